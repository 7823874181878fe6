/*
 * Lays out and fills one dealer row, in a Series or a Model variant that differ in frames, colours
 * and the way they read the record. The factories create the cell and hand it to buildWithItem(),
 * which makes the views once and fills them; updateWithItem() later refills the same views from
 * another record. Filling sets the texts first and then places the views whose position depends on
 * measured text. A tap on the row opens the dealer page with the record, and a tap on the dial
 * button goes through dialDealerTelephone() with the cell's own copy of the number.
 */
#include "dealers/DealerRowCell.h"

#include "core/AppDelegate.h"
#include "core/ParentViewController.h"
#include "core/Theme.h"
#include "dealers/CarDealerViewController.h"
#include "dealers/CarInforCell.h"
#include "dealers/CarSeriesDealerCell.h"
#include "dealers/DealerDialing.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/ObjectFormat.h"
#include "platform/foundation/Text.h"
#include "platform/services/UsageAnalytics.h"
#include "platform/ui/AlertDialog.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMetrics.h"
#include "ui/ButtonPr.h"
#include "ui/ViewMakers.h"

namespace vorn {
namespace {

using platform::Color;

constexpr double kRowNoticeSeconds = 1.5;
constexpr std::int64_t kBackgroundTag = 2;
constexpr char kModelUnit[] = "万";
constexpr char kSeriesUnit[] = "万起";
// Compared as text with the record's kDealerBtnClickTypeKey value. It is a separate numbering from
// kDealerOrderDistance, which is 1.
constexpr char kDistanceOrder[] = "2";

// Measures `text` wrapped at `width`; the height of 5000 is there only so that it does not limit
// the result. Callers pass the font size of the label they are placing, or the measured width
// would not match what is drawn.
double textWidth(const std::string& text, double fontSize, double width) {
  return platform::TextMetrics::sizeOfText(text, platform::Font::systemFont(fontSize), {width, 5000},
                                           platform::LineBreakMode::WordWrap)
      .width;
}

// Uses the name label's font size, 15. The callers need the height as well as the width, to tell a
// name that fits on one line from one that wraps.
platform::Size nameSize(const std::string& name, platform::LineBreakMode mode) {
  return platform::TextMetrics::sizeOfText(name, platform::Font::systemFont(15), {260, 5000}, mode);
}

// The picture is made at the button's present size, so the button needs its final frame before
// this is called.
void paintSolid(platform::Button& button, const Color& color, unsigned state) {
  button.setImage(solidColorPicture(button.frame().size, float(color.red), float(color.green), float(color.blue),
                                    float(color.alpha)),
                  state);
}

}  // namespace

DealerRowCell::DealerRowCell(Variant variant, const std::string& reuseIdentifier)
    : platform::TableViewCell(platform::TableViewCellStyle::Default, reuseIdentifier), variant_(variant) {}

// Only a Series row registers as an observer, but the removal runs for both variants.
DealerRowCell::~DealerRowCell() { platform::NotificationCenter::defaultCenter().removeObserver(this); }

std::shared_ptr<CarSeriesDealerCell> CarSeriesDealerCell::initWithItem(const platform::Value& item,
                                                                       const std::string& reuseIdentifier) {
  // Construction and building are two steps because build() obtains a shared pointer to the cell
  // for the button targets, and none exists while the constructor is still running.
  auto cell = std::make_shared<CarSeriesDealerCell>(reuseIdentifier);
  cell->buildWithItem(item);
  return cell;
}

std::shared_ptr<CarInforCell> CarInforCell::initWithItem(const platform::Value& item,
                                                         const std::string& reuseIdentifier) {
  auto cell = std::make_shared<CarInforCell>(reuseIdentifier);
  cell->buildWithItem(item);
  return cell;
}

void DealerRowCell::buildWithItem(const platform::Value& item) {
  setFrame({0, 0, 320, kDealerRowHeight});
  item_ = item;
  build();
  fill(false);
  // A Series row repaints when the theme notification arrives. A Model row does not listen; fill()
  // repaints it each time instead. The callback is bound weakly, so the registration does not keep
  // the cell alive.
  if (variant_ == Variant::Series) {
    platform::NotificationCenter::defaultCenter().addObserver(
        this, kThemeChangeNotify,
        platform::weakCallback(this, [](DealerRowCell& self, const platform::Notification&) { self.applyTheme(); }));
  }
}

// Creates the views with the fixed parts of their layout and nothing from the record. The x of the
// recommended mark, the distance label and the unit label is provisional: fill() moves them once
// their neighbouring text can be measured. Must run once per cell and before fill(), which uses
// these views without checking them.
void DealerRowCell::build() {
  const bool model = variant_ == Variant::Model;
  setSelectionStyle(platform::TableViewCellSelectionStyle::None);
  auto self = std::static_pointer_cast<DealerRowCell>(platform::weakSelf(this).lock());
  if (model) {
    background_ = platform::ImageView::create({0, 0, 320, kDealerRowHeight});
    background_->setTag(kBackgroundTag);
    contentView()->addSubview(background_);
  }
  // Covers the whole row above the separator line at y 122. It is added before the labels and the
  // dial button, so the dial button lies above it and has its own action.
  rowBtn_ = makeCustomButton({0, 0, 320, 122}, {}, self, &DealerRowCell::Item_Click);
  if (model) {
    setBtnHighlighted(*rowBtn_, rowBtn_->frame().size, 0, 0, 0, kButtonTintAlpha);
  } else {
    setBtnHighlighted(*rowBtn_, rowBtn_->frame().size, 100 / 255.f, 100 / 255.f, 100 / 255.f, kButtonTintAlpha);
  }
  contentView()->addSubview(rowBtn_);

  nameLbl_ = makeLabel(model ? platform::Rect{15, 10, 175, 15} : platform::Rect{15, 9, 175, 17}, {.fontSize = 15});
  if (model) {
    nameLbl_->setMinimumFontSize(15);
  } else {
    nameLbl_->setNumberOfLines(1);
    nameLbl_->setLineBreakMode(platform::LineBreakMode::TruncateTail);
  }
  contentView()->addSubview(nameLbl_);

  recommendedMark_ = platform::View::create({0, 10, 23, 16});
  recommendedLbl_ = makeLabel(model ? platform::Rect{0, 0, 23, 16} : platform::Rect{0, 0, 321, 18},
                              {.fontSize = 11,
                               .alignment = model ? platform::TextAlignment::Center : platform::TextAlignment::Left,
                               .text = kRecommendedMarkText});
  recommendedLbl_->setNumberOfLines(1);
  recommendedMark_->addSubview(recommendedLbl_);
  contentView()->addSubview(recommendedMark_);

  distanceLbl_ = makeLabel({0, 10, 20, 15},
                           {.fontSize = 13, .alignment = platform::TextAlignment::Right, .minimumFontSize = 13});
  contentView()->addSubview(distanceLbl_);

  addressLbl_ = makeLabel({15, 30, 290, 40}, {.fontSize = 14, .minimumFontSize = 14});
  addressLbl_->setNumberOfLines(2);
  addressLbl_->setLineBreakMode(platform::LineBreakMode::TruncateTail);
  contentView()->addSubview(addressLbl_);

  // The mark is 14 wide and starts at 128, so it ends at 142, exactly where the dial button
  // begins; moving one means moving the other.
  certifiedMark_ = platform::View::create({128, 80, 14, 33});
  certifiedLbl_ = makeLabel({1, 0, 14, 33}, {.fontSize = 11, .text = kCertifiedMarkText});
  certifiedLbl_->setNumberOfLines(0);
  certifiedMark_->addSubview(certifiedLbl_);
  contentView()->addSubview(certifiedMark_);

  dialBtn_ = makeCustomButton({142, 80, 163, 33}, {}, self, &DealerRowCell::btn_dailClick);
  dialLbl_ = makeLabel({0, 8, 163, 16}, {.fontSize = 14, .alignment = platform::TextAlignment::Center});
  dialLbl_->setNumberOfLines(1);
  dialLbl_->setLineBreakMode(platform::LineBreakMode::TruncateTail);
  dialBtn_->addSubview(dialLbl_);
  contentView()->addSubview(dialBtn_);

  priceLbl_ = makeLabel({15, 99, 65, 15}, {.fontSize = 17, .minimumFontSize = model ? 0.0 : 17.0});
  contentView()->addSubview(priceLbl_);
  unitLbl_ = makeLabel({0, 99, 30, 15}, {.fontSize = 13, .minimumFontSize = model ? 0.0 : 13.0});
  contentView()->addSubview(unitLbl_);

  lineImg_ = platform::View::create({0, 122, 320, 1});
  contentView()->addSubview(lineImg_);
}

// Serves a cell that is already built: the views stay and only their content, frames and
// visibility change. The true passed to fill() selects the refill widths in placeNameAndMark() and
// skips the repaint of a Series row.
void DealerRowCell::updateWithItem(const platform::Value& item) {
  item_ = item;
  fill(true);
}

// Decides how the name and the recommended mark are laid out, not whether the distance is visible;
// distanceShown() decides that. A Model row needs a value that reads as a non-zero integer, while
// in a Series row any non-null value counts, even 0.
bool DealerRowCell::hasDistance() const {
  if (variant_ == Variant::Model)
    return platform::intValueOf(platform::Value(platform::plainTextOf(item_, kDealerDistanceKey))) != 0;
  return !platform::valueFor(item_, kDealerDistanceKey).is_null();
}

// A Model row shows its distance only when the record carries the distance order and is not
// blanked, so a row can be laid out for a distance that stays hidden.
bool DealerRowCell::distanceShown() const {
  if (variant_ == Variant::Model) {
    return platform::plainTextOf(item_, kDealerBtnClickTypeKey) == kDistanceOrder &&
           platform::plainTextOf(item_, kDealerHiddenAllKey) != "1";
  }
  return !platform::valueFor(item_, kDealerDistanceKey).is_null();
}

// The order matters: the name must be in its label before placeNameAndMark() reads it back, and
// the blanking of a Model row comes after fillPrice() and the distance step, because both set
// visibility that blanking has to override.
void DealerRowCell::fill(bool refill) {
  const bool model = variant_ == Variant::Model;
  // Anything that is not a dictionary is replaced by an empty one, so the lookups below and the
  // later tap handlers work on a dictionary.
  if (!platform::isDictionary(item_)) item_ = platform::dictionary();
  nameLbl_->setText(platform::plainTextOf(item_, kDealerNameKey));
  addressLbl_->setText(platform::plainTextOf(item_, kDealerAddressKey));
  recommendedMark_->setHidden(platform::intValueOf(platform::valueFor(item_, kDealerPremissionKey)) < 1);
  placeNameAndMark(refill);
  fillPrice();
  placeDistance();
  distanceLbl_->setHidden(!distanceShown());
  certifiedMark_->setHidden(!model && platform::plainTextOf(item_, kDealerValidKey) == "0");
  // Kept apart from the record because dialling under rule "1" rewrites the number it is given.
  // The rewrite stays in this copy, and the next fill takes the record's text again.
  telephone_ = platform::plainTextOf(item_, kDealerTelephoneKey);
  dialLbl_->setText(dialLabelText(telephone_, platform::plainTextOf(item_, kDealerExtKey)));
  if (model) {
    const bool blank = platform::plainTextOf(item_, kDealerHiddenAllKey) == "1";
    // These three are set both ways, so a reused cell shows them again after a blank record. The
    // distance and unit labels are only forced hidden, since their normal visibility was settled
    // above.
    for (const auto& label : {nameLbl_, priceLbl_, addressLbl_}) label->setHidden(blank);
    if (blank) {
      distanceLbl_->setHidden(true);
      unitLbl_->setHidden(true);
    }
    rowBtn_->setEnabled(!blank);
  }
  // A Series row needs painting only at the first fill, as the notification handles later theme
  // changes; a Model row has no other moment to pick up a new theme.
  if (model || !refill) applyTheme();
}

// Puts the recommended mark just behind the name, which starts at x 15, and sizes the name so that
// it leaves room for a distance when there is one.
void DealerRowCell::placeNameAndMark(bool refill) {
  const bool model = variant_ == Variant::Model;
  const std::string name = nameLbl_->text();
  double x = 0;
  if (hasDistance()) {
    const platform::Size size = nameSize(name, platform::LineBreakMode::WordWrap);
    const bool wide = size.width > 185;
    // A name 100 wide ends at 115 and puts the mark at 125. A name wider than 185 is held to 185
    // on a refill, ends at 200 and puts the mark at 205. The first fill leaves the name frame from
    // build() as it is.
    x = wide ? 205 : size.width + 25;
    if (refill) {
      const double width = wide ? 185 : size.width;
      nameLbl_->setFrame(model ? platform::Rect{15, 10, width, 15} : platform::Rect{15, 8, width, 19});
    }
  } else {
    if (model) {
      nameLbl_->setFrame({15, 10, refill ? 265.0 : 225.0, 15});
    } else {
      nameLbl_->setFrame({15, 8, 265, 19});
    }
    const platform::Size size = nameSize(name, platform::LineBreakMode::TruncateTail);
    // A height of up to 20 is taken as one line: a name 100 wide ends at 115 and the mark goes to
    // 120. A taller result uses a fixed place: 282 is 2 past the end of the 265-wide label (15 +
    // 265), and 240 is the end of the 225-wide label of a Model row's first fill.
    x = size.height <= 20 ? size.width + 20 : (refill ? 282 : 240);
  }
  recommendedMark_->setFrame({x, 10, 23, 16});
}

// Splits the price into a number and a unit so that the unit can be drawn smaller. A Model row
// cuts at the first "万" and drops what follows; a Series row cuts only a closing "万起". Either way
// "12.5" is left of "12.5万" or "12.5万起" respectively. A text without the unit is shown whole and
// the unit label is hidden.
void DealerRowCell::fillPrice() {
  std::string text;
  bool unit = false;
  if (variant_ == Variant::Model) {
    text = platform::plainTextOf(item_, kDealerPriceKey);
    const auto at = text.find(kModelUnit);
    if (at != std::string::npos) {
      text = text.substr(0, at);
      unit = true;
    }
    unitLbl_->setText(kModelUnit);
  } else {
    text = platform::plainTextOf(item_, kDealerPriceByDealerKey);
    if (platform::hasSuffix(text, kSeriesUnit)) {
      // std::string counts bytes, not characters, so the length to cut is taken from the unit text
      // itself.
      text = text.substr(0, text.size() - std::string(kSeriesUnit).size());
      unit = true;
    }
    unitLbl_->setText(kSeriesUnit);
  }
  priceLbl_->setText(text);
  unitLbl_->setHidden(!unit);
  const double width = textWidth(text, 17, 65);
  // The price starts at 15, so the unit follows it with a gap of 2: a price 40 wide ends at 55 and
  // the unit starts at 57.
  unitLbl_->setFrame({width + 17, 99, 30, 15});
}

void DealerRowCell::placeDistance() {
  const std::string distance = platform::plainTextOf(item_, kDealerDistanceKey);
  // A Series row adds "km" even when the record has no distance; distanceShown() then hides the
  // label.
  const std::string text = variant_ == Variant::Model ? distance : distance + "km";
  distanceLbl_->setText(text);
  const double width = textWidth(text, 13, 50);
  // Keeps the right edge at 310 whatever the width, since (290 - width) + (width + 20) = 310. A
  // text 30 wide gets x 260 and width 50.
  distanceLbl_->setFrame({290 - width, 10, width + 20, 15});
}

// Follows the same rule as dialString(): under "2" a number with fewer than three parts makes no
// call, and here it gives an empty label. With "010-1234-5" the label is given "010" and "1234",
// leaving out the extension. Under any other rule the whole number is used.
std::string DealerRowCell::dialLabelText(const std::string& telephone, const std::string& ext) {
  if (ext == "2") {
    std::vector<std::string> parts;
    std::size_t at = 0;
    while (true) {
      const auto next = telephone.find('-', at);
      parts.push_back(telephone.substr(at, next == std::string::npos ? std::string::npos : next - at));
      if (next == std::string::npos) break;
      at = next + 1;
    }
    if (parts.size() > 2) return platform::fillObjects(kDialLineLabelFormat, {parts[0], parts[1]});
    return "";
  }
  return platform::fillObjects(kDialLabelFormat, {telephone});
}

// Colours every view for the current theme and touches neither text nor layout, so it can run at
// any time after build().
void DealerRowCell::applyTheme() {
  const bool day = isDayTheme();
  const bool model = variant_ == Variant::Model;
  const Color background = day ? Color::rgb255(236, 236, 236) : Color::rgb255(36, 37, 41);
  // Only a Model row has this view; in a Series row the pointer stays null.
  if (background_) background_->setBackgroundColor(background);
  contentView()->setBackgroundColor(background);
  nameLbl_->setTextColor(day ? Color::rgb255(69, 69, 69) : Color::rgb255(165, 175, 187));
  recommendedMark_->setBackgroundColor(day ? Color::rgb255(255, 198, 0) : Color::rgb255(207, 168, 33));
  recommendedLbl_->setTextColor(day ? Color::white() : Color::rgb255(229, 237, 241));
  priceLbl_->setTextColor(day ? Color::rgb255(53, 160, 217) : Color::rgb255(61, 132, 170));
  unitLbl_->setTextColor(day ? (model ? Color::rgb255(69, 69, 69) : Color::rgb255(91, 94, 101))
                             : Color::rgb255(110, 119, 130));
  const Color grey = day ? (model ? Color::rgb255(148, 148, 148) : Color::rgb255(159, 159, 159))
                         : Color::rgb255(110, 119, 130);
  addressLbl_->setTextColor(grey);
  distanceLbl_->setTextColor(grey);
  certifiedMark_->setBackgroundColor(day ? Color::rgb255(53, 160, 217) : Color::rgb255(61, 132, 170));
  certifiedLbl_->setTextColor(day ? Color::white() : Color::rgb255(209, 216, 220));
  const Color dialFill = day ? Color::rgb255(39, 212, 157) : Color::rgb255(37, 152, 115);
  const Color dialPressed = day ? Color::rgb255(32, 180, 133, kButtonTintAlpha) : Color::rgb255(31, 130, 98);
  // The normal fill is a background colour in a Model row and a picture in a Series row, while the
  // pressed state is a picture in both.
  if (model) {
    dialBtn_->setBackgroundColor(dialFill);
  } else {
    paintSolid(*dialBtn_, dialFill, platform::ControlState::Normal);
  }
  paintSolid(*dialBtn_, dialPressed, platform::ControlState::Highlighted);
  dialLbl_->setTextColor(day ? Color::white() : Color::rgb255(209, 216, 220));
  lineImg_->setBackgroundColor(day ? Color::rgb255(223, 223, 223) : Color::rgb255(55, 57, 62));
}

std::string DealerRowCell::rowEvent() const {
  return variant_ == Variant::Model ? kModelRowDialEvent : kSeriesRowDialEvent;
}

// The page receives all its values before it is pushed. If there is no app delegate or navigation
// controller, the finished page is simply dropped.
void DealerRowCell::Item_Click(platform::Control&) {
  auto page = std::make_shared<CarDealerViewController>();
  page->setCarId(variant_ == Variant::Model
                     ? static_cast<int>(platform::intValueOf(platform::Value(platform::plainTextOf(item_, kDealerCarIdKey))))
                     : 0);
  page->setPassedInfo(item_);
  page->setDealerTitle(platform::plainTextOf(item_, kDealerNameKey));
  page->setCarName(platform::plainTextOf(item_, kDealerCarNameKey));
  page->setSeriesName(platform::plainTextOf(item_, kDealerSeriesNameKey));
  // The null checks on the two ids leave the page's own initial value in place instead of
  // overwriting it with a number read from nothing.
  if (!platform::valueFor(item_, kDealerSeriesIdKey).is_null())
    page->setSeriesId(
        static_cast<int>(platform::intValueOf(platform::Value(platform::plainTextOf(item_, kDealerSeriesIdKey)))));
  if (!platform::valueFor(item_, kDealerIdKey).is_null())
    page->setDealerId(static_cast<int>(platform::intValueOf(platform::Value(platform::plainTextOf(item_, kDealerIdKey)))));
  auto app = AppDelegate::sharedAppDelegate();
  if (!app || !app->homePageNavigationController()) return;
  app->homePageNavigationController()->pushChildViewController(page);
}

void DealerRowCell::btn_dailClick() {
  // Counted before the outcome is known, so taps that lead to no call are included.
  platform::services::UsageAnalytics::shared().event(rowEvent());
  const DialResult result = dialDealerTelephone(telephone_, platform::plainTextOf(item_, kDealerExtKey), dialAlert_);
  // The notice is only for a number that cannot be dialled; the other outcomes end here. A set
  // `HUD_` means a notice is still up, so repeated taps do not stack a second one.
  if (result != DialResult::NotDiallable || HUD_) return;
  HUD_ = platform::ProgressHud::showTextNotice(
      std::static_pointer_cast<platform::View>(platform::weakSelf(this).lock()), kNoTelephoneNotice, kRowNoticeSeconds,
      std::static_pointer_cast<platform::ProgressHudDelegate>(
          std::static_pointer_cast<DealerRowCell>(platform::weakSelf(this).lock())));
}

// Ignores any notice but the cell's own. Clearing `HUD_` lets btn_dailClick() show a notice again;
// it comes last because it may release the object `hud` refers to.
void DealerRowCell::hudWasHidden(platform::ProgressHud& hud) {
  if (HUD_.get() != &hud) return;
  HUD_->removeFromSuperview();
  HUD_.reset();
}

}  // namespace vorn
