/*
 * Builds, places and animates the popover for one comparison slot and passes the user's choice to
 * a delegate. Showing runs in a fixed order: the history sets the table's height, that height
 * decides which side of the target has room, and the chosen side decides how the arrow and the
 * body are drawn. The frame, arrowDirection_ and arrowPosition_ are shared by placing, drawing and
 * both animations. A button or a row starts the closing first and then calls the delegate, so the
 * delegate runs while the popover may still be shrinking.
 */
#include "cars/compare/CarComparePopView.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "cars/compare/CarCompareHistoryHelper.h"
#include "cars/compare/CarComparePopCell.h"
#include "cars/compare/CarComparePopper.h"
#include "cars/compare/CarComparePopperDelegate.h"
#include "cars/compare/CarComparePopperOverlay.h"
#include "core/Theme.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "ui/ViewMakers.h"

namespace vorn {
namespace {

using platform::Color;
using platform::Point;
using platform::Rect;
namespace ControlState = platform::ControlState;

constexpr double kCornerRadius = 10;
// With the height below, the buttons span 10 to 39 of the header, and the caption from 45 to 66
// fills it to its lower edge.
constexpr double kButtonTop = 10;
constexpr double kButtonHeight = 29;
constexpr double kDrawScale = 2;

// The header, the arrow and the body all take this colour, so that they read as one shape; a
// change to one of them alone would show a seam.
Color bodyColor() { return byTheme(Color::white(), Color::rgb255(59, 61, 67)); }
Color mutedText() { return byTheme(Color::rgb255(153, 153, 153), Color::rgb255(110, 119, 130)); }

// ---- Drawing the arrow ---------------------------------------

struct Triangle {
  Point a, b, c;
  bool contains(Point p) const {
    // The sign tells on which side of the line through p1 and p2 the point q lies; zero means on
    // the line. A point is inside when the three signs do not disagree, so the corners may be
    // given in either winding and the edges count as inside.
    auto side = [](Point p1, Point p2, Point q) { return (q.x - p2.x) * (p1.y - p2.y) - (p1.x - p2.x) * (q.y - p2.y); };
    const double d1 = side(p, a, b), d2 = side(p, b, c), d3 = side(p, c, a);
    const bool negative = d1 < 0 || d2 < 0 || d3 < 0;
    const bool positive = d1 > 0 || d2 > 0 || d3 > 0;
    return !(negative && positive);
  }
};

// The rectangle of the body, beside the arrow.
Rect bodyRect(platform::Size size, int direction) {
  // The arrow's depth of 12 comes off the side it sits on. A popover of 300 by 213 with the arrow
  // on top gives a body at y 12 that is 201 high; without an arrow the body is the whole size.
  const double w = size.width, h = size.height;
  switch (direction) {
    case kPopArrowUp: return {0, kPopArrowDepth, w, h - kPopArrowDepth};
    case kPopArrowDown: return {0, 0, w, h - kPopArrowDepth};
    case kPopArrowLeft: return {kPopArrowDepth, 0, w - kPopArrowDepth, h};
    case kPopArrowRight: return {0, 0, w - kPopArrowDepth, h};
    default: return {0, 0, w, h};
  }
}

// The arrow for a popover of `size`, filled in `colour`, with four samples a
// pixel for smooth edges; none without an arrow.
std::shared_ptr<platform::Image> drawArrow(platform::Size size, int direction, double p, Color colour) {
  // Here p is the tip's place along the arrow's edge, from the left for up and down and from the
  // top for left and right. Each base lies deeper than the 12 points kept for the arrow, at 15 or
  // 17, so the body drawn over it covers the joint.
  const double x = 0, y = 0, w = size.width, h = size.height;
  Triangle arrow{};
  switch (direction) {
    case kPopArrowUp: arrow = {{p, y + 2}, {p + 16, y + 17}, {p - 16, y + 17}}; break;
    case kPopArrowDown: arrow = {{p, y + h}, {p + 12, y + h - 15}, {p - 12, y + h - 15}}; break;
    case kPopArrowLeft: arrow = {{x, p}, {x + 15, p - 12}, {x + 15, p + 12}}; break;
    case kPopArrowRight: arrow = {{x + w, p}, {x + w - 15, p - 12}, {x + w - 15, p + 12}}; break;
    default: return nullptr;
  }
  // The picture has two pixels a point, so 300 points become 600 pixels. The lower limit of 1
  // keeps the buffer from being empty for a collapsed size.
  const int pw = std::max(1, static_cast<int>(std::lround(w * kDrawScale)));
  const int ph = std::max(1, static_cast<int>(std::lround(h * kDrawScale)));
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(pw) * static_cast<std::size_t>(ph) * 4, 0);
  // The samples sit at a quarter and three quarters of a pixel in both directions; for column 0
  // that is 0.125 and 0.375 points.
  const std::array<double, 2> offsets = {0.25, 0.75};
  const auto channel = [](double c) { return static_cast<std::uint8_t>(std::lround(std::clamp(c, 0.0, 1.0) * 255)); };
  for (int row = 0; row < ph; ++row) {
    for (int col = 0; col < pw; ++col) {
      int covered = 0;
      for (double oy : offsets) {
        for (double ox : offsets) {
          const Point sample{(col + ox) / kDrawScale, (row + oy) / kDrawScale};
          if (arrow.contains(sample)) ++covered;
        }
      }
      // Untouched pixels keep the zeros the buffer was filled with and so stay fully transparent.
      if (covered == 0) continue;
      // Pixels lie row by row, four bytes apiece. At 600 pixels a row, row 1 and column 2 start at
      // byte 2408.
      const std::size_t at = (static_cast<std::size_t>(row) * static_cast<std::size_t>(pw) + static_cast<std::size_t>(col)) * 4;
      rgba[at] = channel(colour.red);
      rgba[at + 1] = channel(colour.green);
      rgba[at + 2] = channel(colour.blue);
      // Coverage goes into the alpha alone and the colour bytes stay at full strength. An opaque
      // colour with two of four samples covered gets an alpha of 128.
      rgba[at + 3] = channel(colour.alpha * covered / 4.0);
    }
  }
  return platform::Image::create(pw, ph, kDrawScale, std::move(rgba));
}

}  // namespace

CarComparePopView::CarComparePopView() : View(Rect{}) {}

std::shared_ptr<CarComparePopView> CarComparePopView::init() {
  auto popView = std::make_shared<CarComparePopView>();
  popView->setBackgroundColor(Color::clear());
  popView->setOpaque(true);
  // Starts invisible; showMenuInView animates the alpha to 1 and dismissPop takes it back to 0.
  popView->setAlpha(0);
  return popView;
}

// ---- Content ----------------------------------------------------------------

void CarComparePopView::mkContentView() {
  // Works through a copy, since removing a subview changes the list being walked. Clearing first
  // keeps a second showing from stacking a new table and background on the old ones.
  for (const auto& subview : std::vector(subviews())) subview->removeFromSuperview();
  // A snapshot for this showing: the row count, the titles and the row number reported to the
  // delegate refer to it, so later changes to the history do not show here.
  dataSource_ = CarCompareHistoryHelper::sharedHistoryHelper().allHistory();
  // Needs the view to be owned by a shared_ptr already, as init makes it; shared_from_this throws
  // otherwise.
  auto self = std::static_pointer_cast<CarComparePopView>(shared_from_this());

  contentView_ = platform::TableView::create({}, platform::TableViewStyle::Plain);
  contentView_->setDataSource(self);
  contentView_->setDelegate(self);
  contentView_->setBackgroundColor(Color::clear());
  contentView_->setOpaque(false);
  contentView_->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
  contentView_->layer().cornerRadius = kCornerRadius;
  contentView_->setClipsToBounds(true);
  contentView_->setScrollIndicatorInsets({kPopHeaderHeight, 0, kPopEdgeMargin, 0});
  contentView_->setBounces(false);

  const double rows = static_cast<double>(dataSource_.size()) * kPopRowHeight;
  // Three rows are visible at the most and the rest scroll. Two rows give 66 + 90 = 156, five give
  // 66 + 135 = 201, and an empty history gets one row's height for its label, 66 + 45 = 111.
  double height = kPopHeaderHeight + std::min(rows, kPopRowHeight * kPopVisibleRows);
  // Dropped before the check, so that noHistoryLabel() is null whenever there are rows.
  noHistoryLabel_.reset();
  if (dataSource_.empty()) {
    // Under the header, inside the table, where the first row would be.
    noHistoryLabel_ = makeLabel({0, kPopHeaderHeight, kPopContentWidth, kPopRowHeight},
                                {.fontSize = 14,
                                 .alignment = platform::TextAlignment::Center,
                                 .text = kPopNoHistoryText,
                                 .textColor = mutedText()});
    contentView_->addSubview(noHistoryLabel_);
    height += kPopRowHeight;
  }
  // The size is what counts here; setupFrameInView reads it and then sets the origin to leave room
  // for the arrow.
  contentView_->setFrame({0, 0, kPopContentWidth, height});
}

std::shared_ptr<platform::View> CarComparePopView::makeHeader() {
  auto header = platform::View::create({0, 0, kPopContentWidth, kPopHeaderHeight});
  header->setBackgroundColor(bodyColor());
  auto self = std::static_pointer_cast<CarComparePopView>(shared_from_this());
  auto addButton = [&](const char* title, const Rect& frame, Color normal, Color highlighted,
                       void (CarComparePopView::*action)(platform::Control&)) {
    auto button = makeCustomButton(frame, {.title = title, .titleFontSize = 14}, self, action);
    button->setTitleColor(Color::white(), ControlState::Normal);
    button->setBackgroundColor(Color::clear());
    // The colours are one-colour pictures, because a background picture can differ by state while
    // the plain background colour is one for both. Clipping then rounds the pictures with the
    // layer's corners.
    button->setBackgroundImage(platform::Image::imageWithColor(normal), ControlState::Normal);
    button->setBackgroundImage(platform::Image::imageWithColor(highlighted), ControlState::Highlighted);
    button->layer().cornerRadius = 2;
    button->setClipsToBounds(true);
    header->addSubview(button);
  };
  const Color blue = byTheme(Color::rgb255(53, 160, 217), Color::rgb255(61, 131, 168));
  const Color blueDown = byTheme(Color::rgb255(46, 139, 189), Color::rgb255(45, 109, 142));
  // Two buttons of 130 with a gap of 10, or one of 270, fill the same span from 15 to 285 and
  // leave 15 on both sides. Another style gets the caption without buttons.
  if (style_ == 0) {
    addButton(kPopClearTitle, {15, kButtonTop, 130, kButtonHeight},
              byTheme(Color::rgb255(238, 88, 88), Color::rgb255(173, 90, 90)),
              byTheme(Color::rgb255(215, 80, 80), Color::rgb255(143, 75, 75)), &CarComparePopView::clearButtonClicked);
    addButton(kPopReplaceTitle, {155, kButtonTop, 130, kButtonHeight}, blue, blueDown,
              &CarComparePopView::replaceButtonClicked);
  } else if (style_ == 1) {
    addButton(kPopChooseTitle, {15, kButtonTop, 270, kButtonHeight}, blue, blueDown,
              &CarComparePopView::choseButtonClicked);
  }
  header->addSubview(makeLabel({15, 45, 300, 21}, {.fontSize = 13, .text = kPopHistoryTitle, .textColor = mutedText()}));
  return header;
}

// Searches the header of the latest showing by the normal title and gives null before the first
// showing or when the style has no such button.
std::shared_ptr<platform::Button> CarComparePopView::buttonTitled(const std::string& title) const {
  if (!header_) return nullptr;
  for (const auto& subview : header_->subviews()) {
    auto button = std::dynamic_pointer_cast<platform::Button>(subview);
    if (button && button->titleForState(ControlState::Normal) == title) return button;
  }
  return nullptr;
}

// ---- Placing ----------------------------------------------------------------

void CarComparePopView::setupFrameInView(const platform::View& host, const Rect& target) {
  // Tries below the target, above it, right of it and left of it, and takes the first side with
  // strictly more room than needed; failing these, the popover sits in the host's middle without
  // an arrow. The table's frame moves within the popover to leave the arrow its 12 points.
  const double W = host.bounds().width();
  const double H = host.bounds().height();
  const double x = target.minX(), y = target.minY(), w = target.width(), h = target.height();
  const double cw = contentView_->frame().width();
  const double ch = contentView_->frame().height();
  const double ph = ch + kPopArrowDepth;
  const double roomBelow = H - (y + h);
  // Centres the popover on the target, pushes it inside the margins and lets the arrow make up the
  // difference. In a host 320 wide, a target centred at 120 would start at -30, is moved to 10,
  // and the arrow sits at 110. The right margin is checked last, so it wins when both cannot be
  // kept.
  auto horizontalLeft = [&] {
    double px = (x + w / 2) - cw / 2;
    if (px < kPopEdgeMargin) px = kPopEdgeMargin;
    if (px + cw + kPopEdgeMargin > W) px = W - cw - kPopEdgeMargin;
    arrowPosition_ = (x + w / 2) - px;
    return px;
  };
  // A table of 201 needs 213 with the arrow. In a host 480 high, a target ending at 199 leaves 281
  // below, so the popover hangs there.
  if (ph < roomBelow) {
    arrowDirection_ = kPopArrowUp;
    const double px = horizontalLeft();
    contentView_->setFrame({0, kPopArrowDepth, cw, ch});
    setFrame({px, y + h, cw, ph});
    return;
  }
  if (ph < y) {
    arrowDirection_ = kPopArrowDown;
    const double px = horizontalLeft();
    contentView_->setFrame({0, 0, cw, ch});
    setFrame({px, y - ph, cw, ph});
    return;
  }
  // Sideways the arrow adds to the width instead, 312 for a table of 300, and arrowPosition_ is
  // measured down from the popover's top.
  const double pw = cw + kPopArrowDepth;
  const double my = y + h / 2;
  double py = my - ch / 2;
  if (py < kPopEdgeMargin) py = kPopEdgeMargin;
  if (pw < W - (x + w)) {
    arrowDirection_ = kPopArrowLeft;
    if (py + ch + kPopEdgeMargin > H) py = H - ch - kPopEdgeMargin;
    arrowPosition_ = my - py;
    contentView_->setFrame({kPopArrowDepth, 0, cw, ch});
    setFrame({x + w, py, pw, ch});
  } else if (pw < x) {
    arrowDirection_ = kPopArrowRight;
    if (py + ch + 5 > H) py = H - ch - kPopEdgeMargin;
    arrowPosition_ = my - py;
    contentView_->setFrame({0, 0, cw, ch});
    setFrame({x - pw, py, pw, ch});
  } else {
    // arrowPosition_ keeps its old value here, which does no harm: neither the drawing nor
    // arrowPoint reads it for this direction.
    arrowDirection_ = kPopArrowNone;
    contentView_->setFrame({0, 0, cw, ch});
    setFrame({(W - cw) / 2, (H - ch) / 2, cw, ch});
  }
}

// Worked out from the present frame, so it must be read while the popover has its full size. A
// frame at 10, 199 with the arrow on top at 110 has its tip at 120, 199.
Point CarComparePopView::arrowPoint() const {
  const Rect f = frame();
  switch (arrowDirection_) {
    case kPopArrowUp: return {f.minX() + arrowPosition_, f.minY()};
    case kPopArrowDown: return {f.minX() + arrowPosition_, f.maxY()};
    case kPopArrowLeft: return {f.minX(), f.minY() + arrowPosition_};
    case kPopArrowRight: return {f.maxX(), f.minY() + arrowPosition_};
    default: return {f.midX(), f.midY()};
  }
}

// The arrow is drawn into a picture; the body is a rounded sheet of the same
// colour, which hides what lies under it.
void CarComparePopView::drawBackground() {
  // Must follow setupFrameInView, whose size and arrow it draws. The flexible masks let the three
  // views shrink and grow with the popover during the animations.
  const unsigned flexible = platform::Autoresizing::FlexibleWidth | platform::Autoresizing::FlexibleHeight;
  background_ = platform::ImageView::create(bounds());
  background_->setBackgroundColor(Color::clear());
  background_->setImage(drawArrow(bounds().size, arrowDirection_, arrowPosition_, bodyColor()));
  background_->setAutoresizingMask(flexible);
  insertSubview(background_, 0);
  body_ = platform::View::create(bodyRect(bounds().size, arrowDirection_));
  body_->setBackgroundColor(bodyColor());
  body_->layer().cornerRadius = kCornerRadius;
  body_->setAutoresizingMask(flexible);
  insertSubview(body_, 1);
  // The shadow lies under the body only, not under the arrow.
  shadow_ = platform::View::create({0, kPopArrowDepth, bounds().width() - 4, bounds().height() - kPopArrowDepth});
  shadow_->setBackgroundColor(Color::clear());
  shadow_->setUserInteractionEnabled(false);
  shadow_->layer().cornerRadius = kCornerRadius;
  shadow_->setAutoresizingMask(flexible);
  // Going in at index 0 pushes the others up, which leaves the order shadow, arrow, body, table
  // from back to front.
  insertSubview(shadow_, 0);
}

void CarComparePopView::showShadow(bool shown) {
  // dismissPop calls this even on a popover that was never shown, which has no shadow view yet.
  if (!shadow_) return;
  auto& layer = shadow_->layer();
  layer.shadowOpacity = shown ? 0.5 : 0;
  layer.shadowOffset = shown ? platform::Size{2, 2} : platform::Size{0, 0};
  layer.shadowRadius = shown ? 2 : 0;
  shadow_->setNeedsDisplay();
}

// ---- Showing and closing ------------------------------------------------------

void CarComparePopView::showMenuInView(const std::shared_ptr<platform::View>& host, const Rect& target) {
  if (!host) return;
  mkContentView();
  // Made anew for this showing, so the buttons match the style and the theme of the moment; the
  // table then receives this same view when it asks for its section header.
  header_ = makeHeader();
  addSubview(contentView_);
  setupFrameInView(*host, target);
  drawBackground();

  // The overlay takes the host's whole bounds, so a touch beside the popover lands on it, and the
  // popover's frame can be read as host coordinates.
  auto overlay = CarComparePopperOverlay::initWithFrame(host->bounds());
  overlay->addSubview(shared_from_this());
  host->addSubview(overlay);

  // The table has no resizing mask and would stand at full size outside the tiny frame, so it
  // stays hidden until the popover has grown.
  contentView_->setHidden(true);
  // The final frame and the tip are taken before the frame shrinks to one point, since arrowPoint
  // depends on it.
  const Rect placed = frame();
  const Point tip = arrowPoint();
  setFrame({tip.x, tip.y, 1, 1});
  auto self = std::static_pointer_cast<CarComparePopView>(shared_from_this());
  std::weak_ptr<CarComparePopView> weak = self;
  platform::View::animate(
      kPopAnimationDuration,
      [&] {
        setAlpha(1);
        setFrame(placed);
      },
      [weak](bool) {
        auto popView = weak.lock();
        // The popover may have been taken away while it was still growing; it then has no
        // superview and must not get its table and shadow back.
        if (!popView || !popView->superview()) return;
        popView->contentView_->setHidden(false);
        popView->contentView_->flashScrollIndicators();
        popView->showShadow(true);
      });
}

void CarComparePopView::dismissPop(bool animated) {
  showShadow(false);
  // Outside a view there is nothing to remove or animate, so a repeated dismissal ends here.
  if (!superview()) return;
  if (!animated) {
    removeWithOverlay();
    return;
  }
  contentView_->setHidden(true);
  const Point tip = arrowPoint();
  auto self = std::static_pointer_cast<CarComparePopView>(shared_from_this());
  // The completion holds the popover strongly, because the popper may let go of it before the
  // animation ends and the overlay must still be removed.
  platform::View::animate(
      kPopAnimationDuration,
      [&] {
        setAlpha(0);
        setFrame({tip.x, tip.y, 1, 1});
      },
      [self](bool) { self->removeWithOverlay(); });
}

void CarComparePopView::removeWithOverlay() {
  // Leaving the overlay can release the last other owner, and this method goes on afterwards.
  auto held = shared_from_this();
  if (auto overlay = std::dynamic_pointer_cast<CarComparePopperOverlay>(superview())) overlay->removeFromSuperview();
  removeFromSuperview();
}

// ---- Choices ------------------------------------------------------------------

void CarComparePopView::clearButtonClicked(platform::Control& sender) {
  // Keeps the popover alive should the delegate's call drop it. The cast relies on the sender
  // being one of the header's buttons, and the delegate gets a bare pointer meant for the length
  // of the call.
  auto held = shared_from_this();
  auto button = std::static_pointer_cast<platform::Button>(sender.shared_from_this());
  dismissPop(true);
  if (auto delegate = delegate_.lock()) delegate->didselectClearButton(CarComparePopper::sharedPopper(), button.get());
}

void CarComparePopView::replaceButtonClicked(platform::Control& sender) {
  auto held = shared_from_this();
  auto button = std::static_pointer_cast<platform::Button>(sender.shared_from_this());
  dismissPop(true);
  if (auto delegate = delegate_.lock()) delegate->didselectReplaceButton(CarComparePopper::sharedPopper(), button.get());
}

void CarComparePopView::choseButtonClicked(platform::Control& sender) {
  auto held = shared_from_this();
  auto button = std::static_pointer_cast<platform::Button>(sender.shared_from_this());
  dismissPop(true);
  // The page takes a non-null button here as a sign that the user pressed this one; it passes null
  // when it comes by way of the replace button.
  if (auto delegate = delegate_.lock()) delegate->didselectChooseButton(CarComparePopper::sharedPopper(), button.get());
}

// ---- Table --------------------------------------------------------------------

int CarComparePopView::numberOfRowsInSection(platform::TableView&, int) { return static_cast<int>(dataSource_.size()); }

std::shared_ptr<platform::TableViewCell> CarComparePopView::cellForRowAtIndexPath(platform::TableView& tableView,
                                                                                  const platform::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<CarComparePopCell>(tableView.dequeueReusableCellWithIdentifier(kPopCellIdentifier));
  if (!cell) cell = CarComparePopCell::initWithStyle(platform::TableViewCellStyle::Default, kPopCellIdentifier);
  const auto row = static_cast<std::size_t>(indexPath.row);
  // Set on each request, as a reused cell still carries the title of its former row. A row outside
  // the snapshot gets an empty title.
  cell->titleLabel()->setText(row < dataSource_.size() ? dataSource_[row].title : std::string());
  return cell;
}

std::shared_ptr<platform::View> CarComparePopView::viewForHeaderInSection(platform::TableView&, int) {
  // The same header is handed out on each request, so that buttonTitled searches the buttons that
  // are on screen.
  if (!header_) header_ = makeHeader();
  return header_;
}

void CarComparePopView::didSelectRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) {
  auto held = shared_from_this();
  tableView.deselectRowAtIndexPath(indexPath, true);
  dismissPop(true);
  // The page looks this row number up in the history again, so the history must still be in the
  // order read by mkContentView.
  if (auto delegate = delegate_.lock()) delegate->didselectIndexPath(CarComparePopper::sharedPopper(), indexPath.row);
}

}  // namespace vorn
