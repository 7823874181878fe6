/*
 * Lays out the face panel as two pages side by side in one paging scroll view and forwards its key
 * presses to the host. initWithFrame() stores the host, then build() loads the table, places one
 * picture and one clear key for each face, and adds a delete key to both pages. The panel holds
 * the host weakly, so a press after the host is gone does nothing.
 */
#include "ui/ExpressionScrollView.h"

#include <algorithm>

#include "core/Theme.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"

namespace vorn {

using platform::Rect;

namespace {
// The grid is measured from this fixed width, not from the panel's frame; a cell is 320 / 7, about
// 45.7 wide.
constexpr double kPageWidth = 320;
constexpr double kColumns = 7;
// The delete key sits in the cell of column 7, row 4.
constexpr double kDeleteCentreX = 6.5 * kPageWidth / kColumns;
// Row 4 runs from 144 to 192 with cells 48 high, so its middle is 168.
constexpr double kDeleteCentreY = 168;
}  // namespace

ExpressionScrollView::ExpressionScrollView(const Rect& frame) : View(frame) {}

std::shared_ptr<ExpressionScrollView> ExpressionScrollView::initWithFrame(
    const Rect& frame, const std::shared_ptr<ExpressionScrollViewHost>& host) {
  // build() uses shared_from_this(), which works only once a shared_ptr owns the panel, so it
  // cannot run in the constructor.
  auto panel = std::make_shared<ExpressionScrollView>(frame);
  panel->mySuperReplyview = host;
  panel->build();
  return panel;
}

void ExpressionScrollView::build() {
  expressionArr_ = ExpressionTable::load();
  // Without faces the panel stays bare: scrollView() remains null and both key lists empty.
  if (expressionArr_.empty()) return;

  const Rect area = bounds();
  _scrollView = platform::ScrollView::create({0, 0, area.width(), area.height()});
  _scrollView->setDelegate(std::static_pointer_cast<platform::ScrollViewDelegate>(
      std::static_pointer_cast<ExpressionScrollView>(shared_from_this())));
  _scrollView->setBackgroundColor(isDayTheme()
                                      ? platform::Color::rgb255(236, 236, 236)
                                      : platform::Color::rgb255(36, 37, 41));
  _scrollView->setPagingEnabled(true);
  _scrollView->setShowsHorizontalScrollIndicator(false);
  _scrollView->setContentSize({2 * kPageWidth, 216});
  addSubview(_scrollView);

  const double cellWidth = kPageWidth / kColumns;
  // A shorter table leaves cells free, a longer one is cut at kPanelFaces.
  const int shown = std::min<int>(kPanelFaces, static_cast<int>(expressionArr_.size()));
  // Face 10 gets column 10 % 7 = 3 and row 10 / 7 = 1, so x is about 137 and y is 48. Face 26
  // lands in column 5 of row 3, leaving the last cell to the delete key. Face 28 is the second on
  // page two, at x = 320 + 45.7.
  for (int i = 0; i < shown; ++i) {
    if (i < kFirstPageFaces)
      addFace(i, (i % 7) * kPageWidth / kColumns, (i / 7) * kCellHeight, cellWidth);
    else
      addFace(i, kPageWidth + (i - kFirstPageFaces) * kPageWidth / kColumns, 0, cellWidth);
  }
  addDeleteKey(0);
  addDeleteKey(kPageWidth);

  pageControl = platform::ImageView::create({146, 200, 27, 11});
  addSubview(pageControl);
}

void ExpressionScrollView::addFace(int index, double x, double y, double cellWidth) {
  const Rect cell(x, y, cellWidth, kCellHeight);
  auto picture = platform::ImageView::initWithImage(platform::Image::imageNamed(expressionArr_[index].name));
  picture->setCenter({cell.x() + cell.width() / 2, cell.y() + cell.height() / 2});
  _scrollView->addSubview(picture);

  // The clear key covers the whole cell, so a touch beside a small picture still counts.
  auto key = platform::Button::buttonWithType(platform::ButtonType::Custom);
  key->setFrame(cell);
  key->setBackgroundColor(platform::Color::clear());
  key->setExclusiveTouch(true);
  key->setShowsTouchWhenHighlighted(true);
  // The host receives only the key, so the tag is how it learns which face was pressed.
  key->setTag(index);
  // The panel owns the key and the key owns this action; a strong pointer here would close the
  // circle and the panel would never be freed.
  std::weak_ptr<ExpressionScrollView> weak = std::static_pointer_cast<ExpressionScrollView>(shared_from_this());
  key->addAction(
      [weak](platform::Control& sender) {
        auto self = weak.lock();
        if (!self) return;
        if (auto host = self->mySuperReplyview.lock()) host->ExpressionTouched(sender);
      },
      platform::ControlEvent::TouchUpInside);
  _scrollView->addSubview(key);
  // build() adds faces in rising order, which keeps faceKeys_[i] the key of face i.
  faceKeys_.push_back(key);
}

void ExpressionScrollView::addDeleteKey(double pageX) {
  auto key = platform::Button::buttonWithType(platform::ButtonType::Custom);
  key->setBounds({0, 0, 32, 20});
  key->setCenter({pageX + kDeleteCentreX, kDeleteCentreY});
  key->setImage(platform::Image::imageNamed(kExpressionDeletePicture), platform::ControlState::Normal);
  std::weak_ptr<ExpressionScrollView> weak = std::static_pointer_cast<ExpressionScrollView>(shared_from_this());
  key->addAction(
      [weak](platform::Control& sender) {
        auto self = weak.lock();
        if (!self) return;
        if (auto host = self->mySuperReplyview.lock()) host->ExpressionDelTouched(sender);
      },
      platform::ControlEvent::TouchUpInside);
  _scrollView->addSubview(key);
  deleteKeys_.push_back(key);
}

}  // namespace vorn
