#pragma once
// Views that float over the scroll views of their screen (a button in a
// corner, over whatever rows scroll under it): over the scroll views its
// superview holds. While one is shown, a list of those (neither a pager nor
// a strip scrolled across) whose frame it reaches into from the lower half
// down, and whose content would end under it, keeps room below its content
// as deep as it reaches past the list's own bottom inset (the keyboard's
// room, where the keyboard covers the same part, counts towards it), so that
// the last of the content scrolls out from under it. Content that ends above
// it leaves the list as it was. A list made, moved or shown after the
// floating view gets its room as well, and a hidden floating view takes none.
#include <memory>

namespace platform {

class ScrollView;
class View;

// `floating` floats over the scroll views beside it for as long as it lives.
void floatOverScrollViews(const std::shared_ptr<View>& floating);

// The room the floating views on `scrollView` take now, beyond its bottom
// inset (0 when none reaches its content).
double floatingRoomIn(const ScrollView& scrollView);

}  // namespace platform
