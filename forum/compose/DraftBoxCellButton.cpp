/*
 * Returns fixed rectangles and ignores the content rectangle: the picture ends at y 36, the title
 * runs from 37 to 52.
 */
#include "forum/compose/DraftBoxCellButton.h"

namespace vorn {

DraftBoxCellButton::DraftBoxCellButton(const platform::Rect& frame) : platform::Button(frame) {}

platform::Rect DraftBoxCellButton::imageRectForContentRect(const platform::Rect&) const { return {10, 6, 30, 30}; }

platform::Rect DraftBoxCellButton::titleRectForContentRect(const platform::Rect&) const { return {10, 37, 30, 15}; }

}  // namespace vorn
