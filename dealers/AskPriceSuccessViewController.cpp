#include "dealers/AskPriceSuccessViewController.h"

#include "core/AppDelegate.h"
#include "core/ParentViewController.h"
#include "core/Rgb.h"
#include "net/PortalHosts.h"
#include "net/Vorn5APIClient.h"
#include "platform/foundation/ObjectFormat.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "core/Theme.h"
#include "ui/ButtonPr.h"
#include "ui/ViewMakers.h"

namespace vorn {
namespace {

using platform::Color;

constexpr double kHeadingWidth = 290;
constexpr double kHeadingHeight = 16;
constexpr double kHeadingCentreX = 165;
constexpr double kHeadingAfterCards = 19;
constexpr double kCardsAfterHeading = 10;
constexpr double kButtonAfterCards = 40;
constexpr double kContentAfterButton = 40;
// Leaving goes past the form under the page.
constexpr int kPastTheForm = 2;

std::shared_ptr<platform::Label> pageLabel(const platform::Rect& frame, double fontSize, const std::string& text,
                                           platform::TextAlignment alignment = platform::TextAlignment::Left) {
  return makeLabel(frame, {.fontSize = fontSize, .alignment = alignment, .text = text});
}

}  // namespace

AskPriceSuccessViewController::~AskPriceSuccessViewController() {
  if (HUD_) HUD_->setDelegate({});
}

// ---- Building ----------------------------------------------------------------------------------

void AskPriceSuccessViewController::setUpScreen() {
  auto self = platform::weakSelf(this).lock();
  const platform::Rect bounds = view()->bounds();
  img_bg_ = platform::ImageView::create(bounds);
  img_bg_->setUserInteractionEnabled(true);
  view()->addSubview(img_bg_);
  myScrollerView_ = std::make_shared<platform::ScrollView>(bounds);
  myScrollerView_->setBackgroundColor(Color::clear());
  myScrollerView_->setDelegate(std::static_pointer_cast<platform::ScrollViewDelegate>(self));
  myScrollerView_->setShowsVerticalScrollIndicator(false);
  view()->addSubview(myScrollerView_);

  TitleBar titleBar = makeTitleBar({.title = entryType_ == 2 ? kSuccessTitleDirect : kSuccessTitle, .titleWidth = 170},
                                   self, &AskPriceSuccessViewController::doBack);
  title_img_ = titleBar.bar;
  backBtn_ = titleBar.backButton;
  labelName_ = titleBar.title;
  view()->addSubview(title_img_);

  buildTexts();
  buildSuggestions();
  buildBigButton();
  loading_ = platform::ActivityIndicatorView::initWithActivityIndicatorStyle(platform::ActivityIndicatorViewStyle::Gray);
  loading_->setCenter(platform::Screen::mainScreen().applicationFrame().center());
  loading_->setHidesWhenStopped(true);
  view()->addSubview(loading_);
  loading_->startAnimating();
  getCompetingInfo();
}

void AskPriceSuccessViewController::buildTexts() {
  Success_lal_ = pageLabel({125, 68, 80, 20}, 18, kSuccessText);
  myScrollerView_->addSubview(Success_lal_);
  instructions_lal_ = pageLabel({20, 95, 292, 50}, 14, kSuccessInstructions);
  instructions_lal_->setNumberOfLines(2);
  instructions_lal_->setLineBreakMode(platform::LineBreakMode::WordWrap);
  myScrollerView_->addSubview(instructions_lal_);
}

void AskPriceSuccessViewController::buildSuggestions() {
  TitlrBar_ = platform::ImageView::create({0, 162, 320, 30});
  TitlrBar_->setHidden(true);
  auto strip = pageLabel({0, 5, 320, 20}, 14, kSuggestionStripText, platform::TextAlignment::Center);
  strip->setTag(kSuggestionStripLabelTag);
  TitlrBar_->addSubview(strip);
  myScrollerView_->addSubview(TitlrBar_);
  auto heading = [&](const char* format) {
    auto label = pageLabel({20, 0, kHeadingWidth, kHeadingHeight}, 14, platform::fillObjects(format, {SerirsCarName_}));
    label->setHidden(true);
    myScrollerView_->addSubview(label);
    return label;
  };
  Interest_lal_ = heading(kSameBrandFormat);
  sameLevelLal_ = heading(kSameLevelFormat);
  sameStyleLal_ = heading(kSameStyleFormat);
}

void AskPriceSuccessViewController::buildBigButton() {
  auto self = platform::weakSelf(this).lock();
  backCarSeriesBtn_ =
      makeCustomButton({14, 200, 292, 35}, {}, self, &AskPriceSuccessViewController::backMyQiuShaJia);
  backCarSeriesBtn_->addTarget(self, &AskPriceSuccessViewController::doLoginDown, platform::ControlEvent::TouchDown);
  backCarSeriesBtn_->addTarget(self, &AskPriceSuccessViewController::doLoginUp,
                               platform::ControlEvent::TouchDragExit | platform::ControlEvent::TouchCancel);
  myScrollerView_->addSubview(backCarSeriesBtn_);
  lab_ = pageLabel({0, 0, 296, 35}, 15, kKeepLookingText, platform::TextAlignment::Center);
  lab_->setUserInteractionEnabled(false);
  backCarSeriesBtn_->addSubview(lab_);
}

// ---- The offered series ------------------------------------------------------------------------

void AskPriceSuccessViewController::getCompetingInfo() {
  Vorn5APIClient::fetch(
      PortalHosts::url(PortalHost::CarData, kCompareListPath),
      requestParameters({{"seriesId", std::to_string(CarSeriesId_)}}), {.needAlert = true},
      platform::weakCallback(this, [](AskPriceSuccessViewController& self, const ApiAnswer& answer,
                                      const std::optional<ApiError>&) {
        self.loading_->stopAnimating();
        if (answer.is_null()) return self.didDealerInfoRequestFailed();
        self.didDealerInfoRequestSucceed(parsedAnswer(answer));
      }));
}

void AskPriceSuccessViewController::didDealerInfoRequestFailed() {}

void AskPriceSuccessViewController::didDealerInfoRequestSucceed(const ParsedAnswer& answer) {
  loading_->stopAnimating();
  if (!answer) return;
  std::optional<double> lastBottom;
  if (platform::intValueOf(*answer, "result") == 1) {
    const std::pair<const char*, std::shared_ptr<platform::Label>> groups[] = {
        {"sameBrand", Interest_lal_}, {"sameLevel", sameLevelLal_}, {"sameStyle", sameStyleLal_}};
    for (const auto& [key, heading] : groups) {
      const platform::Value& records = platform::valueFor(*answer, key);
      if (!platform::isArray(records) || records.empty()) continue;
      const bool brand = heading == Interest_lal_;
      const double centreY = brand || !lastBottom ? kFirstHeadingCentreY : *lastBottom + kHeadingAfterCards;
      const double firstCardY = brand ? kFirstBrandCardY : centreY + kHeadingHeight / 2 + kCardsAfterHeading;
      lastBottom = placeGroup(records, heading, centreY, firstCardY);
    }
    if (lastBottom) backCarSeriesBtn_->setCenter({160, *lastBottom + kButtonAfterCards});
  }
  myScrollerView_->setContentSize({320, backCarSeriesBtn_->frame().maxY() + kContentAfterButton});
  if (SerirsCarName_.empty())
    for (const auto& heading : {Interest_lal_, sameLevelLal_, sameStyleLal_}) heading->setHidden(true);
}

// Shows the strip and the heading, adds the group's cards from `firstCardY`
// down and a line under the last; the bottom of the last card.
double AskPriceSuccessViewController::placeGroup(const platform::Value& records,
                                                 const std::shared_ptr<platform::Label>& heading,
                                                 double headingCentreY, double firstCardY) {
  TitlrBar_->setHidden(false);
  heading->setHidden(false);
  heading->setCenter({kHeadingCentreX, headingCentreY});
  auto self = std::static_pointer_cast<AskPriceSuccessViewController>(platform::weakSelf(this).lock());
  double y = firstCardY;
  for (const auto& record : records) {
    auto card = MoreCompetingGoodsBrand::initWithInfo(record, entryType_);
    card->setUserID(UserId_);
    card->setFrame({0, y, 320, card->NewCarHigh()});
    card->setDelegate(std::static_pointer_cast<MoreCompetingGoodsBrandDelegate>(self));
    myScrollerView_->addSubview(card);
    cards_.push_back(card);
    y = card->frame().maxY();
  }
  auto line = platform::View::create({0, y, 320, 1});
  myScrollerView_->addSubview(line);
  groupLines_.push_back(line);
  UIApply();
  return y;
}

// ---- Leaving -----------------------------------------------------------------------------------

void AskPriceSuccessViewController::doBack() { leavePastForm(); }

void AskPriceSuccessViewController::backMyQiuShaJia() {
  doLoginUp();
  leavePastForm();
}

void AskPriceSuccessViewController::leavePastForm() {
  if (auto container = ParentViewController::containerOf(*this))
    container->popToChildViewControllerWithOffset(kPastTheForm);
}

void AskPriceSuccessViewController::doLoginDown() {
  lab_->setTextColor(themeBlueTitleColor(buttonThemeFor(day_), /*held=*/true));
}

void AskPriceSuccessViewController::doLoginUp() {
  lab_->setTextColor(themeBlueTitleColor(buttonThemeFor(day_), /*held=*/false));
}

// ---- Card reports ------------------------------------------------------------------------------

void AskPriceSuccessViewController::ReturnTheWenJiaDataSucceed() { showNotice(kCardSucceededText); }

void AskPriceSuccessViewController::ReturnTheWenJiaDataFailed() { showNotice(kCardFailedText); }

void AskPriceSuccessViewController::showNotice(const std::string& text) {
  if (HUD_) return;
  HUD_ = platform::ProgressHud::showTextNotice(
      view(), text, kNoticeSeconds,
      std::static_pointer_cast<platform::ProgressHudDelegate>(
          std::static_pointer_cast<AskPriceSuccessViewController>(platform::weakSelf(this).lock())));
}

void AskPriceSuccessViewController::hudWasHidden(platform::ProgressHud& hud) {
  if (HUD_.get() != &hud) return;
  HUD_->removeFromSuperview();
  HUD_.reset();
}

// ---- Theme -------------------------------------------------------------------------------------

void AskPriceSuccessViewController::receivedThemeChangeNotify() {
  ThemedScreen::receivedThemeChangeNotify();
  UIApply();
}

void AskPriceSuccessViewController::UIApply() {
  day_ = isDayTheme();
  const bool day = day_;
  const Color blue = day ? rgb(53, 160, 217) : rgb(61, 132, 170);
  img_bg_->setBackgroundColor(day ? rgb(236, 236, 236) : rgb(36, 37, 41));
  paintTitleBar(*title_img_);
  labelName_->setTextColor(day ? Color::white() : rgb(209, 216, 220));
  backBtn_->setAlpha(day ? 1.0 : 0.5);
  Success_lal_->setTextColor(blue);
  instructions_lal_->setTextColor(day ? rgb(69, 69, 69) : rgb(165, 175, 187));
  TitlrBar_->setBackgroundColor(day ? Color::white() : rgb(49, 50, 55));
  if (auto strip = std::dynamic_pointer_cast<platform::Label>(TitlrBar_->viewWithTag(kSuggestionStripLabelTag)))
    strip->setTextColor(day ? rgb(69, 69, 69) : rgb(110, 119, 130));
  for (const auto& heading : {Interest_lal_, sameLevelLal_, sameStyleLal_})
    heading->setTextColor(day ? rgb(148, 148, 148) : rgb(165, 175, 187));
  for (const auto& line : groupLines_) line->setBackgroundColor(day ? rgb(223, 223, 223) : rgb(27, 29, 30));
  setBtnThemeBlue(*backCarSeriesBtn_, day ? ButtonTheme::Day : ButtonTheme::Night);
  // The button's new picture must not lie over its label.
  backCarSeriesBtn_->bringSubviewToFront(lab_);
  doLoginUp();
  if (!day) loading_->setActivityIndicatorViewStyle(platform::ActivityIndicatorViewStyle::White);
}

}  // namespace vorn
