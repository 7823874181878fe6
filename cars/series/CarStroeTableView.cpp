/*
 * Opens a gap in a table by sliding two halves of a photograph of it apart, and closes it again.
 * Opening scrolls the split line into view, takes the picture, cuts it in two, lays out the
 * content and remembers the closed centres. That order matters: the picture has to be taken after
 * the scroll and before the folder's own views are added. Closing animates the pieces back to
 * those centres, and the animations' end callback removes the views and tells the owner. closing_
 * and the two piece pointers together decide whether a close may start.
 */
#include "cars/series/CarStroeTableView.h"

#include <algorithm>
#include <cmath>

#include "cars/series/FolderCoverView.h"
#include "core/DeviceChecks.h"
#include "core/Theme.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Color.h"
#include "platform/ui/EscapeKey.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "ui/ViewScreenshot.h"

namespace vorn {
namespace {

using platform::Color;

constexpr double kTriangleWidth = 14;
constexpr double kTriangleHeight = 7;
// These are the tiles' left edges plus 34, for example 80 + 34 = 114 for column 1, so they have to
// move together with the tile columns.
constexpr double kTriangleLeft[] = {38, 114, 190, 266};
// The row's tiles are this tall; the split line lies 8 points below them.
constexpr double kTileRowPitch = 96;
constexpr double kSplitBelowTiles = 8;
// Room below the split line under which the content hangs from it instead.
constexpr double kLowRoomTall = 146;
constexpr double kLowRoom = 124;
constexpr double kTallContent = 230;
constexpr double kContentDropWhenTall = 90;
constexpr double kContentGap = 2;
constexpr double kNearTopExtra = 22;
constexpr double kShortContent = 182;
constexpr double kHighContentExtra = 17;

}  // namespace

std::shared_ptr<CarStroeTableView> CarStroeTableView::create(const platform::Rect& frame,
                                                             platform::TableViewStyle style) {
  auto table = std::make_shared<CarStroeTableView>(frame, style);
  // An open folder closes at Escape as at a tap on its pieces (the tapped
  // brand's row among them); with none open Escape leaves the list's screen.
  std::weak_ptr<CarStroeTableView> weak = table;
  platform::EscapeKey::leavesBy(
      table,
      [weak] {
        if (auto self = weak.lock()) self->performClose();
      },
      [weak] {
        auto self = weak.lock();
        return self && self->isFolderOpen();
      });
  return table;
}

bool CarStroeTableView::isFolderOpen() const { return top_ && bottom_ && !closing_; }

std::shared_ptr<platform::ImageView> CarStroeTableView::triangle() const {
  // The triangle is found as the strip's first subview, so nothing may be added to the strip ahead
  // of it.
  if (!bg_view_ || bg_view_->subviews().empty()) return nullptr;
  return std::dynamic_pointer_cast<platform::ImageView>(bg_view_->subviews().front());
}

// Call setPositiontye first, since the triangle's column is read here, and call this with no
// folder open: the members holding the pieces, content and strip are simply overwritten.
void CarStroeTableView::openFolderAtIndexPath(const platform::IndexPath& indexPath,
                                              const std::shared_ptr<platform::View>& contentView,
                                              const std::shared_ptr<platform::View>& btnView, FolderBlock openBlock,
                                              FolderBlock, CompletionBlock completionBlock) {
  if (!contentView || !btnView) return;
  subClassContentView_ = contentView;
  openBlock_ = std::move(openBlock);
  completionBlock_ = std::move(completionBlock);
  closing_ = false;
  // Lets go of the pieces that the previous close kept alive.
  closingPieces_.clear();
  const platform::Rect rowRect = rectForRowAtIndexPath(indexPath);
  double y0 = contentOffset().y;

  const bool night = !isDayTheme();
  // The y given here is provisional; the strip is moved once placeContent has settled where the
  // content goes.
  bg_view_ = platform::ImageView::create({0, vorn::top(*contentView) - kFolderStripHeight, 320, kFolderStripHeight});
  bg_view_->setBackgroundColor(Color::clear());
  // The backdrop reaches the table's foot on the taller screen too, so no row
  // shows below the lower piece.
  fourthView_ = platform::ImageView::create({0, 0, 320, std::max(kFolderBackdropHeight, frame().height())});
  fourthView_->setBackgroundColor(night ? Color::rgb255(55, 57, 62) : Color::rgb255(229, 229, 229));
  auto mark = platform::ImageView::create({0, 0, kTriangleWidth, kTriangleHeight});
  mark->setImage(platform::Image::imageNamed(night ? "Models_Index_Triangle_night.png" : "Models_Index_Triangle.png"));
  // A column outside 0 to 3 leaves the triangle at the strip's left edge.
  if (positiontye_ >= 0 && positiontye_ < 4) mark->setFrame({kTriangleLeft[positiontye_], 0, kTriangleWidth, kTriangleHeight});
  bg_view_->addSubview(mark);

  const platform::Rect tile = btnView->frame();
  const double rows = std::floor((tile.y() + tile.height()) / kTileRowPitch);
  // A tile at y 0 and 96 tall gives rows = 1, so a row starting at 300 splits at 300 + 96 + 8 =
  // 404, the foot of a 104-point row.
  const double Y = rowRect.y() + tile.height() * rows + kSplitBelowTiles;
  const double H = frame().height();
  const double W = frame().width();
  // Scrolls just far enough when the split line lies below the visible area. With H 460, y0 100
  // and Y 604 the line is 504 down, so the table moves by 44 and the line lands on the table's
  // foot.
  offsetY_ = Y - y0 > H ? Y - H - y0 : 0;
  // Saved before the scroll below, so that closing also undoes that scroll.
  oldContentOffset_ = contentOffset();
  setContentOffset({0, y0 + offsetY_}, false);
  // The picture, the cut and the layout are all measured from the offset after the scroll.
  y0 = contentOffset().y;

  auto screen = photographRows(y0);
  top_ = buttonForRect({0, y0, W, Y - y0}, screen, {0, Y});
  // The lower piece has no height when the split line was scrolled to the table's foot;
  // placeContent handles that case.
  bottom_ = buttonForRect({0, Y, W, H + y0 - Y}, screen, {0, Y});
  auto self = std::static_pointer_cast<CarStroeTableView>(shared_from_this());
  for (const auto& piece : {top_, bottom_}) {
    piece->addAction(platform::weakCallback(this, [](CarStroeTableView& table, platform::Control&) {
                       table.performClose();
                     }),
                     platform::ControlEvent::TouchUpInside);
    auto tap = std::make_shared<platform::TapGestureRecognizer>();
    tap->addTarget(self, &CarStroeTableView::tapGestureAction);
    piece->cover()->addGestureRecognizer(tap);
  }
  // Added from back to front: the pieces come last, so they hide the content until they slide
  // apart.
  addSubview(fourthView_);
  addSubview(contentView);
  addSubview(bg_view_);
  addSubview(top_);
  addSubview(bottom_);

  placeContent(Y, y0, tile.height());
  // The strip overlaps the content by one point. Being 8 tall, its top lies 7 points above the
  // content, and that is where the upper piece stops.
  setBottom(*bg_view_, vorn::top(*contentView) + 1);
  setTop(*fourthView_, static_cast<float>(y0));
  // The closed positions have to be recorded before the animation below moves the pieces.
  oldTopPoint_ = top_->center();
  oldBottomPoint_ = bottom_->center();
  // The pieces take taps while they slide apart: a tap then closes from where they show.
  platform::View::animate(kFolderSeconds, 0, platform::AnimationOption::AllowUserInteraction,
                          [this, contentView] {
                            setBottom(*top_, vorn::top(*bg_view_));
                            setTop(*bottom_, vorn::bottom(*contentView));
                          },
                          {});
  if (openBlock_) openBlock_(*contentView, kFolderSeconds, platform::TimingFunction::EaseInOut);
}

std::shared_ptr<platform::Image> CarStroeTableView::photographRows(double y0) {
  // Only the rows and their headers go into the picture: a view the list laid
  // over the table (its letter strip) stays whole, behind the open folder.
  std::vector<std::shared_ptr<platform::View>> laidOver;
  // Views that were hidden already are not collected, otherwise the second loop would show them.
  for (const auto& view : subviews())
    if (!view->isHidden() && !isRowLayerView(view.get())) laidOver.push_back(view);
  for (const auto& view : laidOver) view->setHidden(true);
  auto picture = screenshotWithOffset(*this, static_cast<float>(-y0));
  for (const auto& view : laidOver) view->setHidden(false);
  return picture;
}

// Chooses the content's place from the room below the split line (bh) and the room above it (Y -
// y0). The pieces then move to the content's edges, so this also decides how far each one slides.
void CarStroeTableView::placeContent(double Y, double y0, double tileHeight) {
  auto& content = *subClassContentView_;
  const bool tallScreen = isTallScreen();
  const double bh = vorn::height(*bottom_);
  const double room = tallScreen ? kLowRoomTall : kLowRoom;
  const double contentHeight = vorn::height(content);
  const double H = frame().height();
  // No lower piece to speak of: the content ends at the split line and the upper piece makes all
  // the room.
  if (bh <= 1) {
    setBottom(content, static_cast<float>(Y));
  } else if (bh <= room) {
    // On the shorter screen, content of 230 or more with over 90 points below the line reaches 90
    // points past it, so less of it has to fit above.
    const bool drop = !tallScreen && bh > kContentDropWhenTall && contentHeight >= kTallContent;
    setBottom(content, static_cast<float>(Y + (drop ? kContentDropWhenTall : kContentGap)));
  } else if (Y - y0 <= tileHeight + kNearTopExtra) {
    // The tapped row is near the top (within 118 points for a 96-point tile), so the content opens
    // downwards and the upper piece rises by just 7 points.
    setTop(content, static_cast<float>(Y));
  } else if (contentHeight < kShortContent) {
    // Short content starts no lower than mid-screen: with y0 0, H 460 and Y 300 it starts at 230.
    setTop(content, static_cast<float>(std::min(Y, y0 + H / 2)));
  } else {
    // Taller content starts 113 points below the visible top for a 96-point tile, leaving about
    // one row of the upper piece in view.
    setTop(content, static_cast<float>(y0 + tileHeight + kHighContentExtra));
  }
}

std::shared_ptr<FolderCoverView> CarStroeTableView::buttonForRect(const platform::Rect& rect,
                                                                  const std::shared_ptr<const platform::Image>& screen,
                                                                  platform::Point position) {
  const double y0 = contentOffset().y;
  auto piece = FolderCoverView::initWithFrame(rect, 0);
  piece->setPosition(position);
  // The rect is in content coordinates while the picture starts at the scroll offset: y 404 at
  // offset 100 is cut from 304.
  if (screen) piece->layer().contents = screen->cropped({rect.x(), rect.y() - y0, rect.width(), rect.height()});
  return piece;
}

void CarStroeTableView::performClose() {
  if (closing_ || !top_ || !bottom_) return;
  closing_ = true;
  // The pieces outlive their removal until both closing animations have reported.
  closingPieces_ = {top_, bottom_};
  const double now = platform::RunLoop::main().now();
  auto self = std::static_pointer_cast<CarStroeTableView>(shared_from_this());
  const auto slideBack = [&](FolderCoverView& piece, platform::Point to, const char* key) {
    auto animation = platform::Animation::basic("position");
    animation->setValue(kFolderAnimationTypeKey, kFolderCloseAnimation);
    animation->delegate = self;
    animation->timing = platform::TimingFunction::EaseInOut;
    // Read before setCenter below changes the piece, so a close begun during the opening starts
    // from where the piece shows.
    animation->fromValue = piece.presentationCenter(now);
    animation->toValue = to;
    animation->duration = kFolderSeconds;
    piece.layer().addAnimation(animation, key);
  };
  slideBack(*top_, oldTopPoint_, kFolderUpperAnimationKey);
  slideBack(*bottom_, oldBottomPoint_, kFolderLowerAnimationKey);
  platform::View::animate(kFolderSeconds, [this] {
    setContentOffset(oldContentOffset_);
    top_->cover()->setAlpha(0);
    bottom_->cover()->setAlpha(0);
  });
  if (closeBlock_ && subClassContentView_)
    closeBlock_(*subClassContentView_, kFolderSeconds, platform::TimingFunction::EaseInOut);
  // The animations only show the movement; the pieces' own centres are set here so that they rest
  // in the closed position.
  top_->setCenter(oldTopPoint_);
  bottom_->setCenter(oldBottomPoint_);
}

void CarStroeTableView::tapGestureAction(platform::GestureRecognizer& recognizer) {
  const auto state = recognizer.state();
  const auto* tap = dynamic_cast<platform::TapGestureRecognizer*>(&recognizer);
  // A gesture may report more than one of these states; performClose ignores the calls after the
  // first.
  if ((state == platform::GestureRecognizerState::Changed || state == platform::GestureRecognizerState::Ended) &&
      tap && tap->numberOfTapsRequired() != 0)
    performClose();
}

void CarStroeTableView::animationDidStop(platform::Animation& animation, bool) {
  if (animation.valueForKey(kFolderAnimationTypeKey) != kFolderCloseAnimation) return;
  // The first of the two animations to end removes the views and clears the pointers. The second
  // finds them null and just runs the completion block again, so that block must bear two calls.
  for (const auto& view : std::initializer_list<std::shared_ptr<platform::View>>{
           top_, bottom_, subClassContentView_, bg_view_, fourthView_})
    if (view) view->removeFromSuperview();
  // closing_ is left true here; the next open resets it.
  bg_view_ = nullptr;
  top_ = nullptr;
  bottom_ = nullptr;
  subClassContentView_ = nullptr;
  fourthView_ = nullptr;
  if (completionBlock_) completionBlock_();
}

}  // namespace vorn
