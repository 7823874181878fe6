/*
 * Shows a form with city, name and phone number, checks it, sends it as a price inquiry and turns
 * the answer into a notice, a step back or a success page. setUpScreen builds the views first and
 * then fills them from the stored defaults and the selected city. doSubmit leads through
 * checkFields and send to answerArrived, which waits a moment before NetworkRequests judges the
 * answer. sending_ spans that whole path and blocks a second submit, while the two timer handles
 * let a form that leaves its container drop what is still pending.
 */
#include "dealers/SmsPriceViewController.h"

#include "core/AppDelegate.h"
#include "core/DeviceChecks.h"
#include "core/ParentViewController.h"
#include "core/PhoneData.h"
#include "core/Rgb.h"
#include "core/SaveAct.h"
#include "core/UserData.h"
#include "dealers/AskPriceSuccessViewController.h"
#include "dealers/CityChangViewController.h"
#include "dealers/SmsInquiry.h"
#include "platform/foundation/ObjectFormat.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/UsageAnalytics.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Device.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/PatternTextField.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SwipeGestureRecognizer.h"
#include "core/Theme.h"
#include "core/ThemedKeyboard.h"
#include "ui/ButtonPr.h"
#include "ui/ViewMakers.h"

namespace vorn {
namespace {

using platform::Color;

constexpr double kRowHeight = 50;
constexpr double kFormShortHeight = 460;
constexpr double kFormTallHeight = 548;
// Exactly eleven digits. This pattern is only given to the field; checkFields judges the number
// with kMobileNumberPattern.
constexpr char kPhonePattern[] = "^\\d{11}$";

// The pointer does not own the view, so use it only while the view stays in its hierarchy.
platform::View* viewWithTag(platform::View& root, int tag) {
  auto found = root.viewWithTag(tag);
  return found ? found.get() : nullptr;
}

}  // namespace

SmsPriceViewController::~SmsPriceViewController() {
  // The observers were registered under this raw pointer, so they are removed by the same pointer
  // before it goes stale.
  platform::NotificationCenter::defaultCenter().removeObserver(static_cast<const void*>(this));
  cancelPendingAnswer();
  if (doneInKeyboardButton_) doneInKeyboardButton_->removeFromSuperview();
  // The notice and the city offer can outlive the form, so both lose their delegate here.
  if (HUD_) HUD_->setDelegate({});
  if (auto offer = cityOffer_.lock()) offer->setDelegate({});
}

// ---- Building --------------------------------------------------------------------------------

void SmsPriceViewController::setUpScreen() {
  // Set before the rest because offerLocatedCityAtBuild, the last step of this method, reads the
  // located city through it.
  dataPhone_ = PhoneData::openData();
  isStart_ = !isTallScreen();
  shouldReturnToOrigin_ = false;
  isNum_ = false;
  observeNotifications();

  const double height = byScreenHeight(kFormShortHeight, kFormTallHeight);
  contentView_ = platform::View::create({0, 0, 320, height});
  view()->addSubview(contentView_);
  // These three run in this order: the submit button takes its position from the tip label that
  // buildRows makes.
  buildTitleBar();
  buildRows();
  buildSubmit();

  loadingView_ = platform::ActivityIndicatorView::initWithActivityIndicatorStyle(
      platform::ActivityIndicatorViewStyle::Gray);
  loadingView_->setCenter(view()->center());
  loadingView_->setHidesWhenStopped(true);
  view()->addSubview(loadingView_);

  auto self = platform::weakSelf(this).lock();
  for (unsigned direction : {platform::SwipeDirection::Down, platform::SwipeDirection::Up}) {
    auto swipe = std::make_shared<platform::SwipeGestureRecognizer>();
    swipe->setDirection(direction);
    swipe->addTarget(self, &SmsPriceViewController::handleSwipe);
    contentView_->addGestureRecognizer(swipe);
  }
  // The strip covers the 20 points just above the view's top edge. On other systems topImg_ stays
  // null, which is why UIApply tests it.
  if (isSystemSevenOrEight()) {
    topImg_ = platform::View::create({0, -20, 320, 20});
    view()->addSubview(topImg_);
  }

  fillFields();
  // The selected city is shown before the located one is offered, so the form already has a city
  // while the reader decides.
  takeSelectedCity();
  offerLocatedCityAtBuild();
}

void SmsPriceViewController::observeNotifications() {
  auto self = platform::weakSelf(this);
  auto& center = platform::NotificationCenter::defaultCenter();
  auto observe = [&](const char* name, void (SmsPriceViewController::*handler)(const platform::Notification&)) {
    // Each handler holds the form weakly and does nothing once it is gone; the raw pointer serves
    // only as the key for removal.
    center.addObserver(this, name, [self, handler](const platform::Notification& notification) {
      if (auto form = self.lock()) ((*form).*handler)(notification);
    });
  };
  observe(kGetCityPosition, &SmsPriceViewController::getCityPosition);
  center.addObserver(this, platform::kKeyboardDidShowNotification, [self](const platform::Notification&) {
    if (auto form = self.lock()) form->handleKeyboardDidShow();
  });
  center.addObserver(this, platform::kKeyboardWillHideNotification, [self](const platform::Notification&) {
    if (auto form = self.lock()) form->handleKeyboardWillHide();
  });
  center.addObserver(this, kDisplayKeyboard, [self](const platform::Notification&) {
    if (auto form = self.lock()) form->displayKeyboard();
  });
}

void SmsPriceViewController::buildTitleBar() {
  // A value other than 0 or 1 gives an empty title.
  const char* title = isTitleReplacement_ == 0 ? kSmsPricePromotionTitle
                      : isTitleReplacement_ == 1 ? kSmsPriceNotifyTitle
                                                 : "";
  TitleBar titleBar = makeTitleBar({.title = title, .titleWidth = 170}, platform::weakSelf(this).lock(),
                                   &SmsPriceViewController::doBack);
  titlebgImage_ = titleBar.bar;
  btn_back_ = titleBar.backButton;
  titleLbl_ = titleBar.title;
  view()->addSubview(titlebgImage_);
}

void SmsPriceViewController::buildRows() {
  auto self = platform::weakSelf(this).lock();
  // On these systems the text fields sit 4 points higher in their rows, for example at 11.5
  // instead of 15.5 for the name.
  const bool modern = isSystemSevenOrEight();
  auto label = [](const platform::Rect& frame, const std::string& text, platform::TextAlignment alignment) {
    return makeLabel(frame, {.fontSize = 15, .alignment = alignment, .text = text, .minimumFontSize = 15});
  };
  auto line = [&](const platform::Rect& frame, int tag) {
    auto made = platform::ImageView::create(frame);
    made->setTag(tag);
    contentView_->addSubview(made);
  };
  auto deleteButton = [&](void (SmsPriceViewController::*action)()) {
    auto button = makeCustomButton({278, 10, 30, 30}, {}, self, action);
    button->setHidden(true);
    return button;
  };
  auto field = [&](const platform::Rect& frame, int tag, const std::string& placeholder) {
    auto made = platform::PatternTextField::create(frame);
    made->setCurrentTpye(0);
    made->setTag(tag);
    made->setPlaceholder(placeholder);
    made->setFont(platform::Font::systemFont(15));
    made->setMinimumFontSize(15);
    made->setTextAlignment(platform::TextAlignment::Left);
    made->setBackgroundColor(Color::clear());
    made->setDelegate(std::static_pointer_cast<platform::TextFieldDelegate>(self));
    return made;
  };

  lab_CarName_ = label({14, 60, 292, 35}, carName_, platform::TextAlignment::Left);
  lab_CarName_->setNumberOfLines(2);
  lab_CarName_->setLineBreakMode(platform::LineBreakMode::CharWrap);
  contentView_->addSubview(lab_CarName_);
  // Everything below hangs from this edge, so moving the car name moves all the rows. With the
  // frame above it is 60 + 35 = 95, which puts the first line at 105 and the panel at 106.
  const double top = lab_CarName_->frame().maxY();
  line({0, top + 10, 320, 1}, kSmsNameLineTag);
  // The height holds three rows of 50 and the two lines between them: 50 + 1 + 50 + 1 + 50 = 152.
  // The panel is added before the rows so that it lies behind them.
  panel_ = platform::ImageView::create({0, top + 11, 320, 152});
  panel_->setTag(kSmsPanelTag);
  contentView_->addSubview(panel_);

  btn_city_ = makeCustomButton({0, top + 11, 320, kRowHeight}, {}, self, &SmsPriceViewController::btn_city_cliked);
  contentView_->addSubview(btn_city_);
  nam_city_lbl_ = label({15, 1, 100, 46}, "", platform::TextAlignment::Left);
  btn_city_->addSubview(nam_city_lbl_);
  triangleImg_ = platform::ImageView::create({285, 21, 16, 10});
  btn_city_->addSubview(triangleImg_);
  // The lines get their tags here and their colours in paintLines, which finds them again by tag.
  // A tag changed in only one of the two places leaves a line unpainted.
  line({0, btn_city_->frame().maxY(), 320, 1}, kSmsCityRowLineTag);

  nam_img_ = platform::ImageView::create({0, btn_city_->frame().maxY() + 1, 320, kRowHeight});
  nam_img_->setBackgroundColor(Color::clear());
  // Turned on so that touches can reach the text field and the delete button inside the row.
  nam_img_->setUserInteractionEnabled(true);
  contentView_->addSubview(nam_img_);
  nam_lbl_ = label({15, 2, 90, 46}, kSmsNameLabel, platform::TextAlignment::Left);
  nam_img_->addSubview(nam_lbl_);
  nam_text_ = field({60, modern ? 11.5 : 15.5, 220, 26}, kSmsNameFieldTag, kSmsNamePlaceholder);
  nam_text_->setReturnKeyType(platform::ReturnKeyType::Done);
  nam_text_->addTarget(self, &SmsPriceViewController::nameConfirm, platform::ControlEvent::EditingDidEnd);
  nam_text_->addTarget(self, &SmsPriceViewController::textValueChange, platform::ControlEvent::EditingChanged);
  nam_img_->addSubview(nam_text_);
  btn_delet_name_ = deleteButton(&SmsPriceViewController::doNameDelete);
  nam_img_->addSubview(btn_delet_name_);
  line({15, nam_img_->frame().maxY(), 305, 1}, kSmsNameRowLineTag);

  num_img_ = platform::ImageView::create({0, nam_img_->frame().maxY() + 1, 320, kRowHeight});
  num_img_->setBackgroundColor(Color::clear());
  num_img_->setUserInteractionEnabled(true);
  contentView_->addSubview(num_img_);
  num_lbl_ = label({15, 3, 80, 46}, kSmsPhoneLabel, platform::TextAlignment::Center);
  num_img_->addSubview(num_lbl_);
  num_text_ = field({92, modern ? 12.5 : 16.5, 208, 26}, kSmsPhoneFieldTag, kSmsPhonePlaceholder);
  num_text_->setPattern(kPhonePattern);
  num_text_->setKeyboardType(platform::KeyboardType::NumberPad);
  num_text_->addTarget(self, &SmsPriceViewController::textNumValueChange, platform::ControlEvent::EditingChanged);
  num_text_->addTarget(self, &SmsPriceViewController::patternCallBack, platform::ControlEvent::ValueChanged);
  num_img_->addSubview(num_text_);
  btn_delet_num_ = deleteButton(&SmsPriceViewController::doDelete);
  num_img_->addSubview(btn_delet_num_);
  line({0, num_img_->frame().maxY(), 320, 1}, kSmsPhoneRowLineTag);

  lab_GetPriceTip_ = makeLabel({15, num_img_->frame().maxY() + 1 + 8, 300, 26},
                               {.fontSize = 14, .text = kSmsPriceTip, .minimumFontSize = 14});
  // Hidden but still laid out, so the submit button, placed 24 points below it, stays at the same
  // height for every title type.
  lab_GetPriceTip_->setHidden(isTitleReplacement_ == 1);
  contentView_->addSubview(lab_GetPriceTip_);
}

void SmsPriceViewController::buildSubmit() {
  auto self = platform::weakSelf(this).lock();
  btn_submit_ = makeCustomButton({12, lab_GetPriceTip_->frame().maxY() + 24, 296, 40}, {}, self,
                                 &SmsPriceViewController::doSubmit);
  // Pressing colours the label as held, and a touch that ends outside or is cancelled restores it.
  // A completed tap is not listed because doSubmit calls doLoginUp itself.
  btn_submit_->addTarget(self, &SmsPriceViewController::doLoginDown, platform::ControlEvent::TouchDown);
  btn_submit_->addTarget(self, &SmsPriceViewController::doLoginUp,
                         platform::ControlEvent::TouchUpOutside | platform::ControlEvent::TouchCancel);
  contentView_->addSubview(btn_submit_);
  lab_submitTip_ = makeLabel({100, 10, 100, 20},
                             {.fontSize = 15, .alignment = platform::TextAlignment::Center, .text = kSmsSubmitTitle});
  // The label lies on top of the button and must not take the taps meant for it.
  lab_submitTip_->setUserInteractionEnabled(false);
  btn_submit_->addSubview(lab_submitTip_);
}

void SmsPriceViewController::fillFields() {
  auto& defaults = platform::UserDefaults::standardUserDefaults();
  // With nothing stored the text is empty, so the field starts blank.
  nam_text_->setText(defaults.stringForKey(kSmsNameKey).value_or(""));
  num_text_->setText(defaults.stringForKey(kSmsPhoneDefaultsKey).value_or(""));
}

void SmsPriceViewController::takeSelectedCity() {
  // The reader's "(null)" for a city never stored is not for showing.
  nam_city_lbl_->setText(platform::plainTextOf(platform::Value(CityChangViewController::getCityName())));
  // The id is kept as the reader returns it, unlike the name. With no city stored it may be
  // "(null)", which checkFields reads as 0 and turns down.
  CityId_ = CityChangViewController::getCityID();
}

// ---- The located city ------------------------------------------------------------------------

void SmsPriceViewController::offerLocatedCityAtBuild() {
  // With no located city yet, the form asks for one and leaves the offer to getCityPosition, which
  // handles the notification that brings a city.
  const auto located = dataPhone_->locatedCity();
  if (!located) {
    dataPhone_->askLocationInfo();
    return;
  }
  auto app = AppDelegate::sharedAppDelegate();
  if (located->name == CityChangViewController::getCityName()) {
    // Nothing is offered when the names match, yet the flag is set, so a later location answer
    // brings no offer either while it stays set.
    app->setIsTagFlag(true);
    takeSelectedCity();
  } else if (!app->isTagFlag()) {
    // The flag lives in the app delegate and not in the form, so a form opened later does not
    // repeat the offer while it is set.
    app->setIsTagFlag(true);
    offerLocatedCity(located->name);
  }
}

void SmsPriceViewController::getCityPosition(const platform::Notification& notification) {
  const auto* object = std::any_cast<platform::Value>(&notification.object);
  // An object of another type clears parmInfo_ to an empty value before the method returns.
  parmInfo_ = object ? *object : platform::Value();
  if (!object) return;
  const auto located = PhoneData::locatedCity(platform::plainTextOf(*object, kLocationCityId),
                                              platform::plainTextOf(*object, kLocationCityName));
  auto app = AppDelegate::sharedAppDelegate();
  // A matching city returns here without setting the flag, unlike at build time, so a different
  // city reported later can still be offered.
  if (!located || located->name == CityChangViewController::getCityName() || app->isTagFlag()) return;
  // Set before the dialog is shown, so a second notification does not put another offer on top of
  // it.
  app->setIsTagFlag(true);
  offerLocatedCity(located->name);
}

void SmsPriceViewController::offerLocatedCity(const std::string& cityName) {
  // An earlier offer still on the screen loses its delegate, so its buttons no longer change this
  // form's city.
  if (auto earlier = cityOffer_.lock()) earlier->setDelegate({});
  auto offer = platform::AlertDialog::initWithTitle(
      "", platform::fillObjects(kSmsCityOfferFormat, {cityName, cityName}),
      std::static_pointer_cast<platform::AlertDialogDelegate>(platform::weakSelf(this).lock()), kSmsKeepBrowsing,
      {kSmsSwitchNow});
  offer->show();
  // Held weakly: the form can recognise its dialog later without keeping it alive.
  cityOffer_ = offer;
}

void SmsPriceViewController::willDismissWithButtonIndex(platform::AlertDialog& dialog, int buttonIndex) {
  // Only the current offer counts. Once it has expired the pointer is null and matches no dialog.
  if (&dialog != cityOffer_.lock().get()) return;
  // Index 0 is the button that keeps the present city; the form then reads the stored city again
  // and writes nothing.
  if (buttonIndex == 0) {
    takeSelectedCity();
    return;
  }
  const auto located = dataPhone_ ? dataPhone_->locatedCity() : std::nullopt;
  // The label and CityId_ change only after the city was stored. If it is refused, the form keeps
  // showing and sending the city it had.
  if (!located || !CityChangViewController::setCityId(located->id, located->name)) return;
  nam_city_lbl_->setText(located->name);
  City_Name_ = located->name;
  CityId_ = located->id;
}

// ---- Changing the city -----------------------------------------------------------------------

void SmsPriceViewController::btn_city_cliked() {
  endEditing();
  CityChangViewController::openCityPicker(
      *this, std::static_pointer_cast<CityChangViewControllerDelegate>(platform::weakSelf(this).lock()));
}

void SmsPriceViewController::SelectedCityId(const std::string& cityId, const std::string& cityName,
                                            const std::optional<std::string>&, const std::optional<std::string>&) {
  // Label, name and id change together, so the inquiry goes out for the city the reader sees.
  // Nothing is stored here.
  nam_city_lbl_->setText(cityName);
  City_Name_ = cityName;
  CityId_ = cityId;
}

void SmsPriceViewController::finishCityPicker() {
  if (shouldReturnToOrigin_) downwardsTheView();
}

void SmsPriceViewController::viewWillAppear(bool animated) {
  ThemedScreen::viewWillAppear(animated);
  // The city is read again only when the form is loaded, already has an id, and the app holds a
  // city chooser. The id comparison further down then leaves an unchanged city alone.
  if (!isViewLoaded() || CityId_.empty()) return;
  auto app = AppDelegate::sharedAppDelegate();
  if (!app || !app->modalContainers().cityChangController()) return;
  if (CityId_ == CityChangViewController::getCityID()) return;
  takeSelectedCity();
  // Taken from the label, so it is the name as shown and not the reader's "(null)".
  City_Name_ = nam_city_lbl_->text();
}

// ---- Submitting --------------------------------------------------------------------------------

void SmsPriceViewController::doLoginDown() {
  // Uses day_ as UIApply last set it, so the pressed colour matches the theme the form is painted
  // in.
  lab_submitTip_->setTextColor(themeBlueTitleColor(buttonThemeFor(day_), /*held=*/true));
}

void SmsPriceViewController::doLoginUp() {
  lab_submitTip_->setTextColor(themeBlueTitleColor(buttonThemeFor(day_), /*held=*/false));
}

bool SmsPriceViewController::nameDidAccept(const std::string& name) const {
  return AppDelegate::numberIsValid(name, kSmsNamePattern);
}

// The notice the fields and the city call for, or none when the inquiry may go.
std::optional<std::string> SmsPriceViewController::checkFields() const {
  const std::string& name = nam_text_->text();
  const std::string& phone = num_text_->text();
  const bool phoneValid =
      platform::utf16Length(phone) == kSmsPhoneLength && AppDelegate::numberIsValid(phone, kMobileNumberPattern);
  // The first three tests sort out an empty name and a bad number. A name with the number "123"
  // stops here, no name with a good number stops at the second, and no name with "123" at the
  // third. Past them the name is not empty and the number is valid, so only the name's pattern and
  // the city remain.
  if (!name.empty() && !phoneValid) return kSmsBadPhone;
  if (name.empty() && phoneValid) return kSmsNoName;
  if (name.empty()) return kSmsNoNameBadPhone;
  if (!nameDidAccept(name)) return kSmsBadName;
  // A city id that reads as no number ("", or "(null)" with no city stored) names no city.
  if (platform::intValueOf(platform::Value(CityId_)) == 0) return kSmsSubmitFailedNoCity;
  return std::nullopt;
}

void SmsPriceViewController::doSubmit() {
  // Ignores further taps from the moment an inquiry is out until its answer has been dealt with,
  // including the delay before the result is shown.
  if (sending_) return;
  platform::services::UsageAnalytics::shared().event(kSmsSubmitEvent);
  doLoginUp();
  endEditing();
  btn_delet_name_->setHidden(true);
  btn_delet_num_->setHidden(true);
  if (shouldReturnToOrigin_) downwardsTheView();
  // A failed check ends here, before anything is stored or sent, so the defaults keep the last
  // name and number that passed.
  if (auto notice = checkFields()) return showNotice(*notice, kNoticeSeconds);

  // The name and number are remembered for the next form. Ones the disk
  // refused to keep are told, and the next form offers what it kept before;
  // the inquiry goes all the same.
  saveAct([this] {
    auto& defaults = platform::UserDefaults::standardUserDefaults();
    defaults.setObject(kSmsPhoneDefaultsKey, platform::Value(num_text_->text()));
    defaults.setObject(kSmsNameKey, platform::Value(nam_text_->text()));
  });
  loadingView_->startAnimating();
  auto& user = UserData::userDataInit();
  // A reader who is not logged in is sent as user "0".
  userID_ = user.checkLogin() ? user.getUserID() : "0";
  send();
}

void SmsPriceViewController::send() {
  SmsInquiry inquiry{.name = nam_text_->text(),
                     .phoneNum = num_text_->text(),
                     .cityId = CityId_,
                     .seriesId = seriesID_,
                     .carId = carID_,
                     .uid = userID_,
                     .dealerId = dealeraID_};
  // The result becomes the guard: true blocks doSubmit until the answer clears it, false means
  // nothing went out and the form is free again at once. The callback is weak, so an answer to a
  // form that is gone is dropped.
  sending_ = sendSmsInquiry(inquiry, true, platform::weakCallback(this, [](SmsPriceViewController& self,
                                                                           const ApiAnswer& answer,
                                                                           const std::optional<ApiError>&) {
    self.answerArrived(answer);
  }));
  if (sending_) return;
  // Nobody could answer an inquiry about neither a series nor a model.
  loadingView_->stopAnimating();
  showNotice(kSmsSubmitFailed, kNoticeSeconds);
}

void SmsPriceViewController::answerArrived(const ApiAnswer& answer) {
  loadingView_->stopAnimating();
  // Without an answer the form shows no notice of its own and can be submitted again at once.
  if (answer.is_null()) {
    sending_ = false;
    return;
  }
  // Parsed now and copied into the delayed call, because the answer is only a reference for the
  // length of this callback.
  const auto parsed = parsedAnswer(answer);
  // showNotice drops a text while another is up, so kSmsAnswerDelaySeconds has to outlast this
  // notice, or a result notice would not be seen.
  showNotice(kSmsSubmitting, kSmsSubmittingSeconds);
  // After a press on back, or outside a container, the answer is not judged; only the guard is
  // released.
  if (isBackBtnCilked_ || !parentViewController()) {
    sending_ = false;
    return;
  }
  answerTimer_ = platform::dispatchAfter(
      kSmsAnswerDelaySeconds, platform::weakCallback(this, [parsed](SmsPriceViewController& self) {
        // The handle is cleared first, since the timer has fired and cancelPendingAnswer must not
        // cancel it again.
        self.answerTimer_ = 0;
        self.sending_ = false;
        self.NetworkRequests(parsed);
      }));
}

void SmsPriceViewController::NetworkRequests(const ParsedAnswer& answer) {
  // The text reading accepts only the strings "1" and "0" as first element; an answer that is
  // empty or no array counts as failed.
  if (!inquiryAccepted(answer, InquiryAnswerReading::Text)) return showNotice(kSmsSubmitFailed, kNoticeSeconds);
  // This title type ends with a notice and a step back; the others go on to the success page.
  if (isTitleReplacement_ == 1) {
    showNotice(kSmsSubmitSucceeded, kNoticeSeconds);
    // The step back waits so that the notice can be read. Its handle is kept so that leaving the
    // container earlier cancels it.
    backTimer_ = platform::dispatchAfter(kSmsBackAfterNoticeSeconds,
                                         platform::weakCallback(this, [](SmsPriceViewController& self) {
                                           self.backTimer_ = 0;
                                           self.doBack();
                                         }));
    return;
  }
  openSuccessPage();
}

void SmsPriceViewController::openSuccessPage() {
  auto container = ParentViewController::containerOf(*this);
  // The reader may have opened another page during the delay; the success page is pushed only from
  // the form on top.
  if (!container || !isTopChild()) return;
  auto page = std::make_shared<AskPriceSuccessViewController>();
  // The page takes whole numbers, so an id without digits becomes 0.
  page->setCarSeriesId(static_cast<int>(platform::intValueOf(platform::Value(seriesID_))));
  page->setCarId(static_cast<int>(platform::intValueOf(platform::Value(carID_))));
  page->setMySuperController(std::static_pointer_cast<platform::ViewController>(platform::weakSelf(this).lock()));
  page->setUserId(static_cast<int>(platform::intValueOf(platform::Value(userID_))));
  page->setSerirsCarName(seriesNam_);
  page->setEntryType(1);
  container->pushChildViewController(page);
}

void SmsPriceViewController::doBack() {
  // Set even when nothing is popped below, so an answer that arrives after this press is not acted
  // on.
  isBackBtnCilked_ = true;
  // doBack can come from both the back button and backTimer_. A form that is no longer on top pops
  // nothing, so the second call does not take another page away.
  if (!isTopChild()) return;
  if (auto container = ParentViewController::containerOf(*this)) container->popChildViewController();
}

bool SmsPriceViewController::isTopChild() const {
  auto container = ParentViewController::containerOf(*this);
  if (!container) return false;
  const auto& children = container->childViewControllers();
  const int index = container->currentChildIndex();
  // The index is checked against both ends before it is used, so an empty container gives false.
  return index >= 0 && static_cast<std::size_t>(index) < children.size() && children[index].get() == this;
}

void SmsPriceViewController::willMoveToParentViewController(platform::ViewController* parent) {
  ThemedScreen::willMoveToParentViewController(parent);
  // A form taken out of its container no longer acts on an answer.
  if (!parent) cancelPendingAnswer();
}

void SmsPriceViewController::cancelPendingAnswer() {
  // Zero means that no timer is waiting. Clearing sending_ as well lets a form that is put back
  // into a container submit again.
  if (answerTimer_) platform::cancelDispatch(answerTimer_);
  if (backTimer_) platform::cancelDispatch(backTimer_);
  answerTimer_ = 0;
  backTimer_ = 0;
  sending_ = false;
}

// ---- Notices ---------------------------------------------------------------------------------

void SmsPriceViewController::showNotice(const std::string& text, double seconds) {
  // One notice at a time: a text that comes while another is up is dropped, not queued.
  if (HUD_) return;
  HUD_ = platform::ProgressHud::showTextNotice(
      view(), text, seconds, std::static_pointer_cast<platform::ProgressHudDelegate>(platform::weakSelf(this).lock()));
}

void SmsPriceViewController::hudWasHidden(platform::ProgressHud& hud) {
  // Only the form's current notice is cleared. Until the reset below, showNotice stays blocked, so
  // each notice has to end here for the next one to appear.
  if (HUD_.get() != &hud) return;
  HUD_->removeFromSuperview();
  HUD_.reset();
}

// ---- Theme -------------------------------------------------------------------------------------

void SmsPriceViewController::receivedThemeChangeNotify() {
  ThemedScreen::receivedThemeChangeNotify();
  UIApply();
}

void SmsPriceViewController::UIApply() {
  // Stored before any painting because doLoginUp, called further down, picks the label's colour
  // from it. The views must be built by now, as nearly all are used without a null test.
  day_ = isDayTheme();
  const bool day = day_;
  const Color background = day ? rgb(236, 236, 236) : rgb(36, 37, 41);
  const Color bar = day ? rgb(53, 160, 217) : rgb(61, 132, 170);
  const Color fieldText = day ? rgb(148, 148, 148) : rgb(110, 119, 130);
  view()->setBackgroundColor(background);
  contentView_->setBackgroundColor(background);
  paintTitleBar(*titlebgImage_);
  if (topImg_) topImg_->setBackgroundColor(bar);
  btn_back_->setAlpha(day ? 1.0 : 0.5);
  if (titleLbl_) titleLbl_->setTextColor(day ? Color::white() : rgb(209, 216, 220));
  lab_CarName_->setTextColor(bar);
  panel_->setBackgroundColor(day ? rgb(244, 244, 244) : rgb(49, 50, 55));
  nam_city_lbl_->setTextColor(day ? rgb(69, 69, 69) : rgb(165, 175, 187));
  triangleImg_->setImage(platform::Image::imageNamed(day ? "5.0_City_Btn_Down.png" : "5.0_City_Btn_Down_night.png"));
  for (const auto& label : {nam_lbl_, num_lbl_}) label->setTextColor(fieldText);
  const auto deletePicture =
      platform::Image::imageNamed(day ? "Forum_Mine_Btn_Delete02.png" : "Forum_Mine_Btn_Delete02_night.png");
  for (const auto& field : {nam_text_, num_text_}) {
    field->setTextColor(fieldText);
    useThemedKeyboard(*field);
  }
  for (const auto& button : {btn_delet_name_, btn_delet_num_}) button->setImage(deletePicture, platform::ControlState::Normal);
  lab_GetPriceTip_->setTextColor(bar);
  setBtnThemeBlue(*btn_submit_, day ? ButtonTheme::Day : ButtonTheme::Night);
  // The button's new picture must not lie over its label.
  btn_submit_->bringSubviewToFront(lab_submitTip_);
  // Gives the submit label its released colour in the new theme.
  doLoginUp();
  loadingView_->setActivityIndicatorViewStyle(day ? platform::ActivityIndicatorViewStyle::Gray
                                                  : platform::ActivityIndicatorViewStyle::White);
  paintLines(day);
}

// The night's hairlines are half a point and the top line sits half a point
// lower; each theme sets the frames it wants, so switching back and forth
// leaves them where the theme puts them.
void SmsPriceViewController::paintLines(bool day) {
  const double top = lab_CarName_->frame().maxY();
  const double hairline = day ? 1.0 : 0.5;
  const Color under = day ? rgb(223, 223, 223) : Color::black();
  if (auto line = viewWithTag(*contentView_, kSmsNameLineTag)) {
    // With the car name ending at 95, this line lies at 105 by day and 105.5 by night. Its height
    // stays 1 in both themes; only the three row lines below become thinner.
    line->setFrame({0, top + 10 + (day ? 0 : 0.5), 320, 1});
    line->setBackgroundColor(day ? rgb(223, 223, 223) : rgb(27, 29, 30));
  }
  const struct {
    int tag;
    double x, y, width;
  } rows[] = {{kSmsCityRowLineTag, 0, btn_city_->frame().maxY(), 320},
              {kSmsNameRowLineTag, 15, nam_img_->frame().maxY(), 305},
              {kSmsPhoneRowLineTag, 0, num_img_->frame().maxY(), 320}};
  for (const auto& row : rows) {
    if (auto line = viewWithTag(*contentView_, row.tag)) {
      line->setFrame({row.x, row.y, row.width, hairline});
      line->setBackgroundColor(under);
    }
  }
}

}  // namespace vorn
