/*
 * Builds, fills and paints one fixed-layout inbox row. initWithStyle constructs the cell and then
 * builds it; updateInfo stores a record, writes its texts, places the dot, and either loads the
 * head picture through upImg or shows a stock one. The labels, dot and hairline are looked up by
 * tag on each use, so the tags set in build and those in the lookups have to agree. Item_Click
 * works from the record stored last. UIApply needs the views from build, and runs at its end and
 * on theme notifications.
 */
#include "messages/ICMessageViewCell.h"

#include <cmath>
#include <optional>

#include "core/AppDelegate.h"
#include "core/ParentViewController.h"
#include "core/Theme.h"
#include "messages/MessageContentViewController.h"
#include "net/ZorbNetworking.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMetrics.h"
#include "ui/ViewMakers.h"

namespace vorn {
namespace {

using platform::Color;

constexpr double kNameFontSize = 14;
constexpr double kSmallFontSize = 12;
// A name wider than the label counts as a little less, so the dot stays in the row.
constexpr double kNameLabelWidth = 125;
constexpr double kWideNameWidth = 120;
// The name label starts at x 76, so 79 leaves 3 points after the measured text: a name 40 wide
// puts the dot at x 119.
constexpr double kDotOffset = 79;
constexpr double kDotSize = 6;
constexpr char kDatePattern[] = "yyyy-MM-dd HH:mm";

Color themed(Color day, Color night) { return byTheme(day, night); }

// A record's value as the conversation screen takes it: none when missing.
std::optional<std::string> optionalText(const platform::Value& record, const char* key) {
  const platform::Value& value = platform::valueFor(record, key);
  // Null is tested before textOf, which would turn it into a text such as "(null)" and pass that
  // on as a real name or id.
  if (value.is_null()) return std::nullopt;
  return platform::textOf(value);
}

}  // namespace

// The private Key type lets make_shared reach a public constructor while steering callers to
// initWithStyle. No views exist until build has run.
ICMessageViewCell::ICMessageViewCell(Key, platform::TableViewCellStyle style, const std::string& reuseIdentifier)
    : platform::TableViewCell(style, reuseIdentifier) {}

// The pointer is the observer key that build registered with, so it has to be the same one here.
ICMessageViewCell::~ICMessageViewCell() {
  platform::NotificationCenter::defaultCenter().removeObserver(static_cast<const void*>(this));
}

std::shared_ptr<ICMessageViewCell> ICMessageViewCell::initWithStyle(platform::TableViewCellStyle style,
                                                                    const std::string& reuseIdentifier) {
  // Construction and building are separate steps so that a shared_ptr already owns the cell when
  // build registers its weak callback.
  auto cell = std::make_shared<ICMessageViewCell>(Key{}, style, reuseIdentifier);
  cell->build();
  return cell;
}

void ICMessageViewCell::build() {
  setBackgroundColor(Color::clear());
  contentView()->setBackgroundColor(Color::clear());

  UserImg_ = platform::ImageView::create({15, 10, 50, 50});
  UserImg_->setContentMode(platform::ContentMode::ScaleAspectFit);
  addSubview(UserImg_);
  loadingview_ = platform::ActivityIndicatorView::initWithActivityIndicatorStyle(byTheme(
      platform::ActivityIndicatorViewStyle::Gray, platform::ActivityIndicatorViewStyle::White));
  loadingview_->setFrame({10, 10, 20, 20});
  // The centre replaces the origin given just above: the picture's centre is (40, 35), so the 20
  // by 20 spinner ends up at (30, 25).
  loadingview_->setCenter(UserImg_->center());
  addSubview(loadingview_);
  loadingview_->startAnimating();

  contentView()->addSubview(makeLabel(
      {76, 6, kNameLabelWidth, 20},
      {.fontSize = kNameFontSize, .minimumFontSize = kNameFontSize, .tag = kICMessageNameTag}));
  // This position is only a start value. The dot stays hidden until updateInfo places it behind a
  // measured name.
  auto dot = platform::ImageView::create({10, 10, kDotSize, kDotSize});
  dot->setImage(platform::Image::imageNamed(kICMessageDotPicture));
  dot->setTag(kICMessageDotTag);
  dot->setHidden(true);
  addSubview(dot);
  contentView()->addSubview(makeLabel(
      {210, 10, 100, 15}, {.fontSize = kSmallFontSize, .minimumFontSize = kSmallFontSize, .tag = kICMessageDateTag}));
  contentView()->addSubview(makeLabel(
      {76, 45, 220, 15},
      {.fontSize = kSmallFontSize, .minimumFontSize = kSmallFontSize, .tag = kICMessageContentTag}));
  auto line = platform::View::create({0, 69, 320, 1});
  line->setTag(kICMessageLineTag);
  contentView()->addSubview(line);

  platform::NotificationCenter::defaultCenter().addObserver(
      static_cast<const void*>(this), kThemeChangeNotify,
      platform::weakCallback(this, [](ICMessageViewCell& self, const platform::Notification&) { self.UIApply(); }));
  // This comes last because UIApply uses the labels, the hairline and the spinner without checking
  // for null.
  UIApply();
}

std::shared_ptr<platform::Label> ICMessageViewCell::nameLabel() const {
  return std::dynamic_pointer_cast<platform::Label>(contentView()->viewWithTag(kICMessageNameTag));
}
std::shared_ptr<platform::Label> ICMessageViewCell::dateLabel() const {
  return std::dynamic_pointer_cast<platform::Label>(contentView()->viewWithTag(kICMessageDateTag));
}
std::shared_ptr<platform::Label> ICMessageViewCell::contentLabel() const {
  return std::dynamic_pointer_cast<platform::Label>(contentView()->viewWithTag(kICMessageContentTag));
}
// Walks the row's direct subviews because build adds the dot to the row and not to the content
// view. Callers use the result unchecked, so the dot must keep its tag.
std::shared_ptr<platform::ImageView> ICMessageViewCell::dotView() const {
  for (const auto& view : subviews())
    if (view->tag() == kICMessageDotTag) return std::dynamic_pointer_cast<platform::ImageView>(view);
  return nullptr;
}
std::shared_ptr<platform::View> ICMessageViewCell::lineView() const {
  return contentView()->viewWithTag(kICMessageLineTag);
}

void ICMessageViewCell::updateInfo(const platform::Value& record) {
  if (!record.is_object()) return;
  // Kept because a later tap reads the name and ids from it, after this call has returned.
  Iteminfo_ = record;

  auto name = nameLabel();
  name->setText(platform::plainTextOf(record, "uName"));
  // Measured from the label after its text is set, so text and font match what is drawn. Rounding
  // up gives whole points: 40.3 becomes 41 and the dot goes to x 120.
  double width = std::ceil(platform::TextMetrics::lineWidth(name->text(), name->font()));
  // A name 200 wide counts as 120, so the dot spans x 199 to 205 and stays clear of the date label
  // at 210. A width of exactly 125 is kept and ends the dot at 210.
  if (width > kNameLabelWidth) width = kWideNameWidth;

  // "%@" of a missing count is "(null)", not "0": such a row shows the dot.
  auto dot = dotView();
  if (platform::textOf(record, "newmsgNum") == "0") {
    dot->setHidden(true);
  } else {
    dot->setHidden(false);
    // Placed anew on each fill, since a reused row may hold a name of another width.
    dot->setFrame({width + kDotOffset, 6, kDotSize, kDotSize});
  }

  dateLabel()->setText(platform::formatDate(platform::doubleValueOf(record, "date"), kDatePattern));
  contentLabel()->setText(platform::plainTextOf(record, "msgContent"));

  if (platform::hasKey(record, "headIcon")) {
    userImgURL_ = platform::textOf(record, "headIcon");
    upImg();
  } else {
    // Cancelled before the stock picture is set; otherwise a load begun for an earlier record
    // could finish later and replace it.
    cancelImageRequestOperation(*UserImg_);
    UserImg_->setImage(platform::Image::imageNamed(kICMessageHeadBigPicture));
    loadingview_->stopAnimating();
  }
}

void ICMessageViewCell::upImg() {
  // The handlers hold the row weakly, so a slow request does not keep it alive, and an answer
  // after its end does nothing.
  std::weak_ptr<ICMessageViewCell> weak = platform::weakSelf(this);
  platform::net::HttpRequest request = pictureRequestWithURL(userImgURL_);
  request.timeoutSeconds = kImageRequestTimeoutSeconds;
  setImageWithURLRequest(
      UserImg_, std::move(request), platform::Image::imageNamed(kICMessageHeadSmallPicture), true, 0,
      std::nullopt,
      [weak](const platform::net::HttpRequest*, const platform::net::HttpResponse*,
             std::shared_ptr<const platform::Image> image) {
        auto self = weak.lock();
        if (!self) return;
        self->loadingview_->stopAnimating();
        // Without an image the placeholder given to the request stays.
        if (image) self->UserImg_->setImage(std::move(image));
      },
      [weak](const platform::net::HttpRequest*, const platform::net::HttpResponse*, const platform::net::HttpError&) {
        auto self = weak.lock();
        if (!self) return;
        self->loadingview_->stopAnimating();
        // A failed load sets no picture; it only fixes the opacity, 1.0 by day and 0.7 by night.
        self->UserImg_->setAlpha(byTheme(1.0, 0.7));
      });
}

void ICMessageViewCell::Item_Click() {
  // Only the view changes. The stored record keeps its count, so filling the row again from the
  // same record shows the dot again.
  dotView()->setHidden(true);
  auto conversation = MessageContentViewController::initWithUname(
      optionalText(Iteminfo_, "uName"), optionalText(Iteminfo_, "msgid"), optionalText(Iteminfo_, "uId"));
  // Without a home container nothing is pushed, though the dot is already hidden.
  if (auto home = AppDelegate::sharedAppDelegate()->homePageNavigationController())
    home->pushChildViewController(conversation);
}

void ICMessageViewCell::UIApply() {
  UserImg_->setBackgroundColor(themed(Color::rgb255(246, 246, 246), Color::rgb255(65, 65, 65)));
  nameLabel()->setTextColor(themed(Color::rgb255(69, 69, 69), Color::rgb255(165, 175, 187)));
  dateLabel()->setTextColor(themed(Color::rgb255(148, 148, 148), Color::rgb255(165, 175, 187)));
  contentLabel()->setTextColor(themed(Color::rgb255(148, 148, 148), Color::rgb255(110, 119, 130)));
  lineView()->setBackgroundColor(themed(Color::rgb255(223, 223, 223), Color::rgb255(55, 57, 62)));
  loadingview_->setActivityIndicatorViewStyle(
      byTheme(platform::ActivityIndicatorViewStyle::Gray, platform::ActivityIndicatorViewStyle::White));
}

}  // namespace vorn
