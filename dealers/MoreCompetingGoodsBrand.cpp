/*
 * Builds a card from one record, sends its inquiry and repaints it when the theme changes. The
 * layout is computed once, from the measured height of the name downwards, and two clear buttons
 * laid over it take the taps and carry the series id and name in their tag and unused titles. A
 * tap on the inquiry button puts it into a waiting state, and the answer then leads to one of
 * three ends: usable again, accepted or refused. That state is not stored in a field: the spinner
 * and the label's text hold it, and the theme code reads it back from them.
 */
#include "dealers/MoreCompetingGoodsBrand.h"

#include "core/AppDelegate.h"
#include "core/ParentViewController.h"
#include "core/Rgb.h"
#include "core/ScreenOpeners.h"
#include "dealers/CityChangViewController.h"
#include "dealers/SmsInquiry.h"
#include "dealers/SmsPriceViewController.h"
#include "net/ZorbNetworking.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/ObjectFormat.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/UsageAnalytics.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMetrics.h"
#include "core/Theme.h"
#include "ui/ButtonPr.h"
#include "ui/ViewMakers.h"

namespace vorn {
namespace {

using platform::Color;

// The name wraps within this box; its measured height, not this limit, decides where the price
// starts.
constexpr double kNameWidth = 128;
constexpr double kNameHeight = 55;
constexpr double kPriceHeight = 15;

std::shared_ptr<platform::Label> cardLabel(const platform::Rect& frame, double fontSize, int tag) {
  return makeLabel(frame, {.fontSize = fontSize, .tag = tag});
}

std::optional<std::string> storedString(const char* key) {
  return platform::UserDefaults::standardUserDefaults().stringForKey(key);
}

}  // namespace

// Leaves the card empty: build() and loadPicture() need a shared pointer that already owns the
// card, so initWithInfo calls build() after construction.
MoreCompetingGoodsBrand::MoreCompetingGoodsBrand(platform::ConstructionKey<MoreCompetingGoodsBrand>,
                                                 const platform::Rect& frame)
    : platform::View(frame) {}

// The observer is registered under the card's own address, so the same address takes it out again.
MoreCompetingGoodsBrand::~MoreCompetingGoodsBrand() {
  platform::NotificationCenter::defaultCenter().removeObserver(static_cast<const void*>(this));
}

// The order matters: the record is stored before build() reads it, and UIApply() runs last because
// it uses the label and the spinner that build() creates. A record that is not a dictionary leaves
// the empty object in place, so the card is still built, only without data.
std::shared_ptr<MoreCompetingGoodsBrand> MoreCompetingGoodsBrand::initWithInfo(const platform::Value& info, int type) {
  auto card = std::make_shared<MoreCompetingGoodsBrand>(platform::ConstructionKey<MoreCompetingGoodsBrand>{},
                                                        platform::Rect{0, 0, 320, 0});
  if (platform::isDictionary(info)) card->myInfo_ = info;
  card->nowEntryViewType_ = type;
  card->build();
  std::weak_ptr<MoreCompetingGoodsBrand> weak = card;
  // The observer holds the card weakly; a strong pointer here would keep the card alive, and its
  // destructor, which removes the observer, would never run.
  platform::NotificationCenter::defaultCenter().addObserver(card.get(), kThemeChangeNotify,
                                                            [weak](const platform::Notification&) {
                                                              if (auto self = weak.lock()) self->UIApply();
                                                            });
  card->UIApply();
  return card;
}

// Lays the parts out from top to bottom, each placed by the one above. With a name 17 high, the
// name ends at 23, the price runs from 28 to 43, the discount from 48 to 63, the bottom line sits
// at 68 and the card is 69 high.
void MoreCompetingGoodsBrand::build() {
  auto self = platform::weakSelf(this).lock();
  auto topLine = platform::ImageView::create({0, 0, 320, 1});
  topLine->setTag(kCardTopLineTag);
  addSubview(topLine);
  // The logo on this frame lies under the picture view, which has the same rectangle and a clear
  // background, so it can show through until a picture has loaded.
  auto pictureFrame = platform::ImageView::create({7, 8, 86, 53});
  pictureFrame->setTag(kCardPictureFrameTag);
  auto logo = platform::ImageView::create({20, 18.5, 47, 17});
  logo->setImage(platform::Image::imageNamed("Logo_Small.png"));
  pictureFrame->addSubview(logo);
  addSubview(pictureFrame);
  picture_ = platform::ImageView::create({7, 8, 86, 53});
  picture_->setBackgroundColor(Color::clear());
  picture_->setContentMode(platform::ContentMode::Center);
  addSubview(picture_);
  // Called only once picture_ exists, since the request is handed that view.
  loadPicture();

  const std::string name = platform::plainTextOf(myInfo_, "name");
  const platform::Font nameFont = platform::Font::systemFont(14);
  const platform::Size nameSize =
      platform::TextMetrics::sizeOfText(name, nameFont, {kNameWidth, kNameHeight}, platform::LineBreakMode::WordWrap);
  auto nameLabel = cardLabel({100, 6, nameSize.width, nameSize.height}, 14, kCardNameTag);
  nameLabel->setNumberOfLines(0);
  nameLabel->setLineBreakMode(platform::LineBreakMode::WordWrap);
  nameLabel->setText(name);
  addSubview(nameLabel);

  // The price shows up to its first "万", which follows in a label of its own.
  const std::string price = platform::plainTextOf(myInfo_, "price");
  // Without a "万" the search gives npos and substr keeps the whole text, so "暂无报价" stays complete
  // for the comparison below. "12.58-20.30万" is cut to "12.58-20.30".
  const auto unitAt = price.find(kPriceUnit);
  const std::string shownPrice = price.substr(0, unitAt);
  const platform::Font priceFont = platform::Font::systemFont(12);
  const double priceWidth = platform::TextMetrics::sizeOfText(shownPrice, priceFont).width;
  auto priceLabel = cardLabel({100, nameLabel->frame().maxY() + 5, priceWidth, kPriceHeight}, 12, kCardPriceTag);
  priceLabel->setText(shownPrice);
  addSubview(priceLabel);
  if (unitAt != std::string::npos) {
    // The unit starts where the measured price ends, so the two never meet.
    auto unit = cardLabel({priceLabel->frame().maxX(), priceLabel->frame().y(), 70, kPriceHeight}, 12,
                          kCardUnitTag);
    unit->setText(kPriceUnit);
    addSubview(unit);
  }
  const platform::Value& discount = platform::valueFor(myInfo_, "discountPrice");
  auto discountLabel = cardLabel({100, priceLabel->frame().maxY() + 5, 125, kPriceHeight}, 12, kCardDiscountTag);
  discountLabel->setText(platform::fillObjects(kDiscountFormat, {platform::plainTextOf(discount)}));
  // A discount says nothing beside a missing price, so it is hidden then as well as when it is 0.
  discountLabel->setHidden(platform::doubleValueOf(discount) == 0 || shownPrice == kNoPriceText);
  addSubview(discountLabel);

  // The 25 covers the discount line: a gap of 5, its height of 15 and 5 below it. The space is
  // kept when the discount is hidden, so the height depends on the name alone.
  carHigh_ = priceLabel->frame().maxY() + 25;
  auto separator = platform::ImageView::create({249, 6, 1, carHigh_ - 10});
  separator->setTag(kCardSeparatorTag);
  addSubview(separator);
  auto bottomLine = platform::ImageView::create({0, carHigh_, 320, 1});
  bottomLine->setTag(kCardBottomLineTag);
  bottomLine->setUserInteractionEnabled(true);
  addSubview(bottomLine);

  const std::string seriesId = platform::plainTextOf(myInfo_, "id");
  // Added after the labels so that it lies above them and gets their taps; its clear background
  // lets them show. It ends at x 250, where the inquiry button begins.
  seriesArea_ = makeCustomButton({0, 0.5, 250, carHigh_ + 0.5}, {}, self, &MoreCompetingGoodsBrand::entrySeriesCarBtn_cilked);
  // The tag holds the series id and the title for the disabled state holds the name;
  // entrySeriesCarBtn_cilked reads both back. This file never disables the button, so that title
  // does not appear.
  seriesArea_->setTag(platform::intValueOf(platform::Value(seriesId)));
  seriesArea_->setBackgroundColor(Color::clear());
  setBtnHighlighted(*seriesArea_, seriesArea_->frame().size, 0, 0, 0);
  seriesArea_->setTitle(name, platform::ControlState::Disabled);
  addSubview(seriesArea_);

  submitBtn_ = makeCustomButton({250, 0.5, 70, carHigh_ + 0.5}, {.tag = kCardInquiryButtonTag}, self,
                                &MoreCompetingGoodsBrand::moreCarBtn_cilked);
  submitBtn_->setBackgroundColor(Color::clear());
  setBtnHighlighted(*submitBtn_, submitBtn_->frame().size, 0, 0, 0);
  // The series id travels as the title for the selected state, because the tag is already taken by
  // kCardInquiryButtonTag. moreCarBtn_cilked reads it from there.
  submitBtn_->setTitle(seriesId, platform::ControlState::Selected);
  addSubview(submitBtn_);
  inquiryLabel_ = makeLabel({15, 14, 40, 40}, {.fontSize = 15,
                                                .alignment = platform::TextAlignment::Center,
                                                .text = kOneTapInquiryTitle,
                                                .tag = kCardInquiryLabelTag});
  inquiryLabel_->setNumberOfLines(0);
  inquiryLabel_->setLineBreakMode(platform::LineBreakMode::WordWrap);
  // The label lies on the button and would otherwise catch the taps meant for it.
  inquiryLabel_->setUserInteractionEnabled(false);
  submitBtn_->addSubview(inquiryLabel_);
  loadview_ = platform::ActivityIndicatorView::initWithActivityIndicatorStyle(
      byTheme(platform::ActivityIndicatorViewStyle::Gray, platform::ActivityIndicatorViewStyle::White));
  loadview_->setCenter({35.5, 33});
  loadview_->setHidesWhenStopped(true);
  submitBtn_->addSubview(loadview_);
  // Needs the final carHigh_. The origin is only a starting point; the height includes the bottom
  // line.
  setFrame({0, 0, 320, NewCarHigh()});
}

// The placeholder is shown centred at its own size, while a loaded picture is scaled to fit. Both
// callbacks hold the card weakly, as the answer may come after the card is gone.
void MoreCompetingGoodsBrand::loadPicture() {
  auto request = pictureRequestWithURL(platform::plainTextOf(myInfo_, "imgUrl"));
  std::weak_ptr<MoreCompetingGoodsBrand> weak = std::static_pointer_cast<MoreCompetingGoodsBrand>(shared_from_this());
  setImageWithURLRequest(
      picture_, std::move(request), platform::Image::imageNamed("Default_SmallPic.png"), true, 0, std::nullopt,
      [weak](const auto*, const auto*, std::shared_ptr<const platform::Image> image) {
        auto self = weak.lock();
        if (!self) return;
        self->picture_->setContentMode(platform::ContentMode::ScaleAspectFit);
        self->picture_->setImage(std::move(image));
        // The frame with its logo would otherwise show around a picture that does not fill the
        // view.
        if (auto frame = self->viewWithTag(kCardPictureFrameTag)) frame->setHidden(true);
      },
      [weak](const auto*, const auto*, const auto&) {
        if (auto self = weak.lock()) self->picture_->setContentMode(platform::ContentMode::Center);
      });
}

// ---- Taps --------------------------------------------------------------------------------------

void MoreCompetingGoodsBrand::entrySeriesCarBtn_cilked() {
  const auto& open = ScreenOpeners::shared().seriesPage;
  auto app = AppDelegate::sharedAppDelegate();
  // Without a registered opener or a running app the tap does nothing.
  if (!open || !app) return;
  auto home = app->homePageNavigationController();
  auto page = open(std::to_string(seriesArea_->tag()), seriesArea_->titleForState(platform::ControlState::Disabled));
  if (home && page) home->pushChildViewController(page);
}

void MoreCompetingGoodsBrand::moreCarBtn_cilked() {
  platform::services::UsageAnalytics::shared().event(kOneTapInquiryEvent);
  showInquiryPicture(kInquirySentPicture);
  // Disabled before the request goes out, so a second tap cannot send the inquiry twice. The whole
  // waiting look is set first because bySMSRequests may refuse at once and must be able to undo
  // it.
  submitBtn_->setEnabled(false);
  loadview_->startAnimating();
  colourInquiryLabel(true);
  inquiryLabel_->setText("");
  bySMSRequests(submitBtn_->titleForState(platform::ControlState::Selected));
}

// Asks about the series as a whole: the car id is "0" and no dealer is named. Name and number come
// from the user defaults, and the city is read at the moment of the tap.
void MoreCompetingGoodsBrand::bySMSRequests(const std::string& seriesId) {
  SmsInquiry inquiry{.name = storedString(kSmsNameKey),
                     .phoneNum = storedString(kSmsPhoneDefaultsKey),
                     .cityId = CityChangViewController::getCityID(),
                     .seriesId = seriesId,
                     .carId = "0",
                     .uid = std::to_string(userID_),
                     .dealerId = std::nullopt};
  const bool sent = sendSmsInquiry(inquiry, false,
                                   platform::weakCallback(this, [](MoreCompetingGoodsBrand& self,
                                                                   const ApiAnswer& answer,
                                                                   const std::optional<ApiError>&) {
                                     self.inquiryAnswered(answer);
                                   }));
  // A card without a series has nobody to ask: a refusal.
  if (!sent) {
    // No answer will arrive for an inquiry that was not sent, so the spinner is stopped here
    // instead of in inquiryAnswered.
    loadview_->stopAnimating();
    inquiryRefused();
  }
}

void MoreCompetingGoodsBrand::inquiryAnswered(const ApiAnswer& answer) {
  loadview_->stopAnimating();
  // Checked before parsing: a null answer means no reply, not a refusal. This is the only outcome
  // that enables the button again, and the delegate is not told of it.
  if (answer.is_null()) {
    submitBtn_->setEnabled(true);
    showInquiryPicture(kInquiryReadyPicture);
    colourInquiryLabel(false);
    inquiryLabel_->setText(kOneTapInquiryTitle);
    return;
  }
  if (inquiryAccepted(parsedAnswer(answer), InquiryAnswerReading::Integer)) {
    colourInquiryLabel(true);
    // UIApply compares the label with this very text to keep an accepted card grey.
    inquiryLabel_->setText(kOneTapInquiryDone);
    if (auto delegate = delegate_.lock()) delegate->ReturnTheWenJiaDataSucceed();
    return;
  }
  inquiryRefused();
}

// The button keeps refusing taps: the portal will not take this inquiry.
void MoreCompetingGoodsBrand::inquiryRefused() {
  // Puts back the picture, colour and title from before the tap, but leaves the button disabled.
  showInquiryPicture(kInquiryReadyPicture);
  colourInquiryLabel(false);
  inquiryLabel_->setText(kOneTapInquiryTitle);
  if (auto delegate = delegate_.lock()) delegate->ReturnTheWenJiaDataFailed();
}

// The button's picture frames its label and indicator, never covers them.
void MoreCompetingGoodsBrand::showInquiryPicture(const char* name) {
  submitBtn_->setImage(platform::Image::imageNamed(name), platform::ControlState::Normal);
  submitBtn_->bringSubviewToFront(inquiryLabel_);
  submitBtn_->bringSubviewToFront(loadview_);
}

// ---- Theme -------------------------------------------------------------------------------------

// Grey while the inquiry is out and after it was accepted; the theme's blue otherwise.
void MoreCompetingGoodsBrand::colourInquiryLabel(bool waiting) {
  const bool day = isDayTheme();
  if (waiting)
    inquiryLabel_->setTextColor(day ? rgb(148, 148, 148) : rgb(110, 119, 130));
  else
    inquiryLabel_->setTextColor(day ? rgb(53, 160, 217) : rgb(61, 132, 170));
}

// Runs once after building and again on each theme change. Most parts are found by tag, and one
// that is absent is skipped, such as the unit label of a price without "万".
void MoreCompetingGoodsBrand::UIApply() {
  const bool day = isDayTheme();
  const Color line = day ? rgb(223, 223, 223) : rgb(27, 29, 30);
  const Color blue = day ? rgb(53, 160, 217) : rgb(61, 132, 170);
  auto paint = [this](int tag, const Color& colour) {
    if (auto view = viewWithTag(tag)) view->setBackgroundColor(colour);
  };
  auto colourText = [this](int tag, const Color& colour) {
    if (auto label = std::dynamic_pointer_cast<platform::Label>(viewWithTag(tag))) label->setTextColor(colour);
  };
  if (auto top = viewWithTag(kCardTopLineTag)) {
    top->setFrame({0, 0, 320, day ? 1.0 : 0.5});
    top->setBackgroundColor(day ? line : Color::black());
  }
  paint(kCardPictureFrameTag, day ? rgb(246, 246, 246) : rgb(36, 37, 41));
  colourText(kCardNameTag, day ? rgb(69, 69, 69) : rgb(165, 175, 187));
  colourText(kCardPriceTag, blue);
  colourText(kCardUnitTag, day ? rgb(69, 69, 69) : rgb(110, 119, 130));
  colourText(kCardDiscountTag, blue);
  paint(kCardSeparatorTag, line);
  paint(kCardBottomLineTag, line);
  // Reads the inquiry's state back, so a theme change halfway keeps the label grey while the
  // spinner turns or after success. After a refusal neither holds, and the label turns blue.
  const bool done = inquiryLabel_->text() == kOneTapInquiryDone;
  colourInquiryLabel(loadview_->isAnimating() || done);
  loadview_->setActivityIndicatorViewStyle(day ? platform::ActivityIndicatorViewStyle::Gray
                                               : platform::ActivityIndicatorViewStyle::White);
}

}  // namespace vorn
