/*
 * Shows a scrolling list of event cards under a daily sign-in bar. Building the screen starts a
 * first request that may use the stored list; each answer replaces the cards, and card pictures
 * are asked for as scrolling brings them near. A pull goes through two timed waits to a reload,
 * and a generation count drops answers that a newer request has overtaken. The sign-in button
 * leads to getRice directly or by way of the login gate, and signInAnswered settles the button and
 * the message. Cards are found again by tag, counted from eventArray_, so the two must change in
 * step.
 */
#include "account/EventViewController.h"

#include <algorithm>
#include <cstdio>

#include "account/EventView.h"
#include "core/DeviceChecks.h"
#include "core/HomeScreen.h"
#include "core/LoginGate.h"
#include "core/Theme.h"
#include "core/UserData.h"
#include "net/PortalHosts.h"
#include "net/Vorn5APIClient.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Text.h"
#include "platform/services/UsageAnalytics.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/AlertDialog.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "ui/ButtonPr.h"
#include "ui/TrelixPullToRefreshView.h"
#include "ui/ViewMakers.h"

namespace vorn {
namespace {

using platform::Color;

// The two waits follow each other: a pull waits 1 second here, then refreshTriggered waits
// kEventRefreshDelay, so the reload goes out about 2 seconds after the pull.
constexpr double kPullWait = 1.0;
constexpr double kEventRefreshDelay = 1.0;
// One point past the pull-to-refresh threshold: a stored list starts a refresh at once.
constexpr double kStoredListOffset = -101;
// Used for the button's frame and for its highlighted and disabled looks in both themes, so that
// these keep one size.
constexpr platform::Size kSignButtonSize{70, 34};
// Sent as the sign-in's "ip" value when no address is chosen.
constexpr char kNoAddress[] = "(null)";

// "%d" twice, filled in order.
std::string fillNumbers(std::string text, long long first, long long second) {
  // Each search starts from the beginning, which is enough because a written number never contains
  // "%d". With 5 and 120, "+%d, %d" becomes "+5, %d" and then "+5, 120". A text with fewer places
  // leaves the remaining numbers out.
  for (long long number : {first, second}) {
    const auto at = text.find("%d");
    if (at == std::string::npos) break;
    text.replace(at, 2, std::to_string(number));
  }
  return text;
}

// The sign-in button's title at rest (white by day, as a finger lets go of it).
Color restingSignTitle() { return isDayTheme() ? Color::white() : Color::rgb255(209, 216, 220); }

}  // namespace

EventViewController::~EventViewController() {
  platform::NotificationCenter::defaultCenter().removeObserver(static_cast<const void*>(this));
}

// Gives button targets and delegates a pointer of this class. It needs a shared_ptr that already
// owns the screen, so it can't be used in the constructor.
std::shared_ptr<EventViewController> EventViewController::self() {
  return std::static_pointer_cast<EventViewController>(shared_from_this());
}

// ---- Building -----------------------------------------------------------------------

void EventViewController::setUpScreen() {
  // The order matters: buildSignBar puts its bar into the scroll view made by buildList, and
  // showSignState needs the button and label made by buildSignBar.
  buildTitleBar();
  buildList();
  buildSignBar();
  showSignState(signFlag_);
  loadview_ = platform::ActivityIndicatorView::initWithActivityIndicatorStyle(
      isDayTheme() ? platform::ActivityIndicatorViewStyle::Gray : platform::ActivityIndicatorViewStyle::White);
  loadview_->setFrame({150, byScreenHeight(235.0, 279.0), 20, 20});
  loadview_->setHidesWhenStopped(true);
  // The spinner belongs to the screen's view and not to the scroll view, so it stays visible while
  // the list is hidden before the first answer.
  view()->addSubview(loadview_);
  contentScrollView_->setHidden(true);
  loadview_->startAnimating();
  sendEventList(Load::First);
  // Read once while building; getRice sends this kept value.
  IP_ = deviceIPAdress();
}

void EventViewController::buildTitleBar() {
  TitleBar bar = makeTitleBar({.title = kEventScreenTitle, .titleFrame = platform::Rect{63, 13, 50, 24}}, self(),
                              &EventViewController::doBack);
  titlebgImage_ = bar.bar;
  btn_back_ = bar.backButton;
  lab_title_ = bar.title;
  lab_title_->setTextAlignment(platform::TextAlignment::Center);
  lab_title_->setTag(kEventTitleTag);
  view()->addSubview(titlebgImage_);
}

void EventViewController::buildList() {
  const double height = byScreenHeight(409.0, 497.0);
  contentView_ = platform::View::create({0, kTitleBarHeight, 320, height});
  view()->addSubview(contentView_);
  contentScrollView_ = platform::ScrollView::create({0, 0, 320, height});
  contentScrollView_->setBackgroundColor(Color::clear());
  contentScrollView_->setPagingEnabled(false);
  contentScrollView_->setShowsHorizontalScrollIndicator(false);
  contentScrollView_->setShowsVerticalScrollIndicator(false);
  contentScrollView_->setClipsToBounds(true);
  contentScrollView_->setContentSize({320, kEventListMinHeight});
  contentView_->addSubview(contentScrollView_);
  // The screen owns the scroll view, which keeps this callback. A strong pointer in it would form
  // a cycle and keep a closed screen alive.
  contentScrollView_->observeContentOffset([weak = platform::weakSelf(this)](platform::Point, platform::Point) {
    if (auto screen = weak.lock()) screen->loadPicturesOfCardsNearby();
  });
  // The pull waits a second before the reload is scheduled.
  addPullToRefreshWithActionHandler(
      contentScrollView_, platform::weakCallback(this, [](EventViewController& screen) {
        // The reference to the screen holds only during this call, so the delayed step takes a
        // weak one of its own: the screen may be closed within the second.
        platform::dispatchAfter(kPullWait, platform::weakCallback(&screen, [](EventViewController& waited) {
                                  waited.refreshTriggered();
                                }));
      }));
  if (auto header = pullToRefreshController(*contentScrollView_)) header->setWaitingAnimation(0);
}

void EventViewController::buildSignBar() {
  img_signBG_ = platform::ImageView::create({15, 15, 290, 50});
  // The sign-in button is a child of this image view, so the image view has to accept touches for
  // the button to get them.
  img_signBG_->setUserInteractionEnabled(true);
  img_signBG_->setTag(kEventSignBarTag);
  contentScrollView_->addSubview(img_signBG_);
  lab_signTip_ = makeLabel({15, 18, 150, 16}, {.fontSize = 15, .text = kEventSignBarTitle});
  img_signBG_->addSubview(lab_signTip_);
  btn_sign_ = makeCustomButton({210, 8, kSignButtonSize.width, kSignButtonSize.height}, {.tag = kEventSignButtonTag},
                               self(), &EventViewController::doSignClick);
  // The title is a separate label laid over the button, so its colour has to follow the finger by
  // hand: doSignDown tints it, doSignUp restores it when the finger leaves or the touch is
  // cancelled, and doSignClick sets it itself.
  btn_sign_->addTarget(self(), &EventViewController::doSignDown, platform::ControlEvent::TouchDown);
  btn_sign_->addTarget(self(), &EventViewController::doSignUp,
                       platform::ControlEvent::TouchDragExit | platform::ControlEvent::TouchCancel);
  img_signBG_->addSubview(btn_sign_);
  // 50 wide at x 10 in a button 70 wide, which leaves 10 on either side.
  lab_signBtnTip_ = makeLabel({10, 10, 50, 15}, {.fontSize = 14,
                                                 .alignment = platform::TextAlignment::Center,
                                                 .tag = kEventSignLabelTag});
  btn_sign_->addSubview(lab_signBtnTip_);
}

// The button only goes from 签到 to 已签到 during a visit.
void EventViewController::showSignState(bool signedIn) {
  // Remembered apart from the button's enabled state, because getRice disables the button during a
  // request and signInAnswered needs to know whether to enable it again.
  signedToday_ = signedIn;
  btn_sign_->setEnabled(!signedIn);
  lab_signBtnTip_->setText(signedIn ? kEventSignedTitle : kEventSignTitle);
}

void EventViewController::doBack() {
  if (auto home = homeScreen()) home->doExpandAnimationWithType(home->currentType());
}

// ---- The list ----------------------------------------------------------------------------

const AnswerKind kEventListAnswer{"the events", isListOfRecords, {.fields = {"event_title"}}};

void EventViewController::sendEventList(Load load) {
  // Every request takes a new number. If a reload takes 2 while request 1 is still open, a later
  // answer to 1 no longer matches and touches neither the cards nor the spinner.
  const unsigned generation = ++listGeneration_;
  Vorn5APIClient::fetch(PortalHosts::url(PortalHost::MobileWeb, kEventListPath), platform::Value(),
                        {.loadCache = load == Load::First, .saveCache = true, .needAlert = true,
                         .answerKind = &kEventListAnswer},
                        platform::weakCallback(this, [load, generation](EventViewController& screen,
                                                                        const ApiAnswer& answer,
                                                                        const std::optional<ApiError>& error) {
                          if (generation != screen.listGeneration_) return;
                          // The error argument also carries the mark of a stored answer, so an
                          // error that is present does not by itself mean failure.
                          screen.eventListAnswered(load, answer, Vorn5APIClient::isCacheMarker(error));
                        }));
}

void EventViewController::refreshTriggered() {
  platform::dispatchAfter(kEventRefreshDelay,
                          platform::weakCallback(this, [](EventViewController& screen) { screen.getEventData(); }));
}

// Clears the cards at once, but eventArray_ keeps the old list until an answer replaces it.
void EventViewController::getEventData() {
  removeCards();
  loadview_->startAnimating();
  sendEventList(Load::Reload);
}

const platform::Value& EventViewController::eventArray() const {
  // The method returns a reference, so the empty list has to outlive the call.
  static const platform::Value none = platform::Value::array();
  return eventArray_ ? *eventArray_ : none;
}

// Visits tags from kEventFirstCardTag upwards, as many as eventArray_ has events. A tag without a
// card is passed over, as happens when getEventData has already removed them.
void EventViewController::removeCards() {
  for (std::size_t i = 0; i < eventArray().size(); ++i)
    if (auto card = contentScrollView_->viewWithTag(kEventFirstCardTag + static_cast<int>(i))) card->removeFromSuperview();
}

void EventViewController::eventListAnswered(Load load, const ApiAnswer& answer, bool stored) {
  // The waiting state ends before the answer is examined, so a request that brought nothing also
  // stops the spinner and closes the pull header.
  loadview_->stopAnimating();
  contentScrollView_->setHidden(false);
  if (auto header = pullToRefreshController(*contentScrollView_)) header->didFinishRefresh();
  if (answer.is_null()) return;
  // Has to run before eventArray_ changes, as the old list's size tells which tags to remove. With
  // 5 old cards and 2 new events, a later call would reach only tags 201 and 202 and leave three
  // old cards.
  removeCards();
  const auto parsed = parsedAnswer(answer);
  // An answer that is not a list is dropped, and the screen then shows no events.
  eventArray_ = parsed && parsed->is_array() ? parsed : nullptr;
  const platform::Value& events = eventArray();
  for (std::size_t i = 0; i < events.size(); ++i) {
    platform::Value record = EventView::cardMembers(events[i]);
    // Written into the card's own record, so the shared answer stays as it came. The position is
    // stored as text: the first event gets "0".
    record["index"] = std::to_string(i);
    // Cards lie 307 apart from 80 down: the first at 80, the second at 387. Five end at 80 + 5 ×
    // 307 = 1615, exactly the minimum height; a sixth makes the content 1922 high.
    auto card = EventView::initWithFrame(
        {15, kEventCardTop + kEventCardStep * static_cast<double>(i), kEventViewWidth, kEventViewHeight});
    card->updateEventData(record, EventView::PictureLoad::WhenAsked);
    card->setTag(kEventFirstCardTag + static_cast<int>(i));
    contentScrollView_->addSubview(card);
  }
  // Every card can be scrolled to, however many there are.
  contentScrollView_->setContentSize(
      {320, std::max(kEventListMinHeight, kEventCardTop + kEventCardStep * static_cast<double>(events.size()))});
  // Limited to the first load's stored answer. A reload never moves the list this way, so one
  // refresh can't set off another.
  if (load == Load::First && stored) contentScrollView_->setContentOffset({0, kStoredListOffset}, false);
  // Asked for here as well, because new cards need pictures even when the offset doesn't change.
  loadPicturesOfCardsNearby();
}

// A card's picture is as large as the card: the list holds those of the cards
// within a screen of what it shows, each loaded as its card comes near, rather
// than all of a long list at once.
void EventViewController::loadPicturesOfCardsNearby() {
  const platform::Rect shown = contentScrollView_->bounds();
  // One list height above and one below what is visible. At the top of a list 497 high this runs
  // from -497 to 994, so the cards at 80, 387 and 694 load and the one at 1001 waits.
  const platform::Rect nearby{shown.x(), shown.y() - shown.height(), shown.width(), shown.height() * 3};
  for (std::size_t i = 0; i < eventArray().size(); ++i) {
    // Null while a reload is under way, when the cards are gone but eventArray_ still counts them.
    auto card = std::dynamic_pointer_cast<EventView>(contentScrollView_->viewWithTag(kEventFirstCardTag + static_cast<int>(i)));
    if (card && card->frame().intersects(nearby)) card->loadPicture();
  }
}

// ---- Daily sign-in --------------------------------------------------------------------------

void EventViewController::doSignDown() {
  lab_signBtnTip_->setTextColor(
      titleColorWhileHeld(buttonThemeFor(isDayTheme()), restingSignTitle(), Color::rgb255(53, 160, 217)));
}

void EventViewController::doSignUp() { lab_signBtnTip_->setTextColor(restingSignTitle()); }

void EventViewController::doSignClick() {
  platform::services::UsageAnalytics::shared().event(kEventSignInEvent);
  lab_signBtnTip_->setTextColor(Color::white());
  // A member already signed in goes straight on. Otherwise the login gate gets this screen as its
  // delegate, and loginSucBack continues with the same sign-in without a second tap.
  if (UserData::userDataInit().checkLogin()) return getRice();
  presentLoginGate(*this, std::static_pointer_cast<UserLoginViewControllerDelegate>(self()));
}

void EventViewController::loginSucBack() { getRice(); }

void EventViewController::getRice() {
  // The disabled button alone doesn't prevent a second request, since loginSucBack comes here
  // without it. signInAnswered clears the flag for every answer, a null one included.
  if (signing_) return;
  signing_ = true;
  const auto parameters = requestParameters(
      {{"uid", UserData::userDataInit().getUserID()}, {"ip", IP_}, {"tid", kEventSignInTid}});
  btn_sign_->setEnabled(false);
  loadview_->startAnimating();
  // A sign-in never takes a stored answer for its result.
  Vorn5APIClient::write(PortalHosts::url(PortalHost::Member, kEventSignInPath), parameters,
                        {.needAlert = true},
                        platform::weakCallback(this, [](EventViewController& screen, const ApiAnswer& answer,
                                                        const std::optional<ApiError>&) {
                          screen.signInAnswered(answer);
                        }));
}

void EventViewController::signInAnswered(const ApiAnswer& answer) {
  signing_ = false;
  loadview_->stopAnimating();
  // Undoes getRice's disabling unless the day's sign-in is done, so a failed attempt can be
  // repeated.
  btn_sign_->setEnabled(!signedToday_);
  if (answer.is_null()) return;
  const auto parsed = parsedAnswer(answer);
  const platform::Value& record = dictionaryOrEmpty(parsed);
  const std::string status = platform::textOf(record, "status");
  // Both values mean that the day is signed. "1" tells the coins earned and the new total, so rice
  // 5 and currentRice 120 fill the notice in that order; "2" says it was done before. Anything
  // else ends in the failure dialog.
  if (status == "1" || status == "2") {
    showSignState(true);
    lab_signBtnTip_->setTextColor(Color::rgb255(148, 148, 148));
    if (status == "1")
      showNotice(fillNumbers(kEventSignedNoticeFormat, platform::intValueOf(record, "rice"),
                             platform::intValueOf(record, "currentRice")),
                 kEventSignedNoticeSeconds);
    else
      showNotice(kEventAlreadySigned, kEventAlreadySignedSeconds);
    return;
  }
  signFailedDialog_ = platform::AlertDialog::initWithTitle("", kEventSignFailed, {}, kEventSignFailedButton);
  signFailedDialog_->show();
}

void EventViewController::showNotice(const std::string& text, double seconds) {
  // One notice at a time: a text that comes while another is held is dropped, not queued.
  // hudWasHidden makes room for the next.
  if (HUD_) return;
  HUD_ = platform::ProgressHud::showTextNotice(view(), text, seconds,
                                               std::static_pointer_cast<platform::ProgressHudDelegate>(self()));
}

void EventViewController::hudWasHidden(platform::ProgressHud& hud) {
  // Only the notice held now may clear the slot. `hud` must not be used after the reset, which may
  // release the last reference to it.
  if (HUD_.get() != &hud) return;
  HUD_->removeFromSuperview();
  HUD_.reset();
}

// ---- Device address ---------------------------------------------------------------------------

std::string EventViewController::deviceIPAdress() {
  std::string error;
  auto interfaces = platform::networkInterfaces(&error);
  // A failure is only logged; the empty result goes on and yields "(null)".
  if (!interfaces) std::fprintf(stderr, "ioctl error: %s\n", error.c_str());
  return deviceIPAdress(interfaces);
}

std::string EventViewController::deviceIPAdress(
    const std::optional<std::vector<platform::NetworkInterface>>& interfaces) {
  if (!interfaces) return kNoAddress;
  std::vector<std::string> recorded;
  std::string previous;
  for (const auto& entry : *interfaces) {
    // The limit counts recorded addresses, so entries that are skipped don't use it up.
    if (recorded.size() == kInterfaceTableSize) break;
    if (!entry.ipv4) continue;
    // An alias ("eth0:1") counts as its interface; a second address of the
    // interface just examined is skipped.
    const std::string name = entry.name.substr(0, entry.name.find(':'));
    if (name == previous) continue;
    // Set before the check for being up, so the aliases following an interface that is down are
    // skipped with it.
    previous = name;
    if (!entry.up) continue;
    recorded.push_back(*entry.ipv4);
  }
  // With lo, eth0, eth0:1 and wlan0 all up, the record holds lo, eth0 and wlan0, and eth0's
  // address is returned.
  return recorded.size() >= 2 ? recorded[1] : kNoAddress;
}

// ---- Look ---------------------------------------------------------------------------------

void EventViewController::receivedThemeChangeNotify() {
  ThemedScreen::receivedThemeChangeNotify();
  if (isDayTheme())
    whiteTheme();
  else
    blackTheme();
}

void EventViewController::whiteTheme() {
  // Both themes have to set the same properties: one set in only one of them would keep its old
  // colour after a switch.
  view()->setBackgroundColor(Color::rgb255(236, 236, 236));
  contentScrollView_->setBackgroundColor(Color::rgb255(236, 236, 236));
  paintTitleBar(*titlebgImage_);
  lab_title_->setTextColor(Color::rgb255(250, 250, 250));
  btn_back_->setAlpha(1.0);
  img_signBG_->setBackgroundColor(Color::white());
  lab_signTip_->setTextColor(Color::rgb255(69, 69, 69));
  btn_sign_->setBackgroundColor(Color::rgb255(53, 160, 217));
  setBtnHighlighted(*btn_sign_, kSignButtonSize, 185 / 255.f, 222 / 255.f, 242 / 255.f, 1.0f);
  setBtnDisabled(*btn_sign_, kSignButtonSize, 221 / 255.f, 221 / 255.f, 221 / 255.f, 1.0f);
  lab_signBtnTip_->setTextColor(Color::rgb255(250, 250, 250));
  loadview_->setActivityIndicatorViewStyle(platform::ActivityIndicatorViewStyle::Gray);
}

void EventViewController::blackTheme() {
  view()->setBackgroundColor(Color::rgb255(36, 37, 41));
  contentScrollView_->setBackgroundColor(Color::rgb255(36, 37, 41));
  paintTitleBar(*titlebgImage_);
  lab_title_->setTextColor(Color::rgb255(209, 216, 220));
  btn_back_->setAlpha(0.5);
  img_signBG_->setBackgroundColor(Color::rgb255(49, 50, 55));
  lab_signTip_->setTextColor(Color::rgb255(165, 175, 187));
  btn_sign_->setBackgroundColor(Color::rgb255(61, 132, 170));
  setBtnHighlighted(*btn_sign_, kSignButtonSize, 36 / 255.f, 110 / 255.f, 149 / 255.f, 1.0f);
  setBtnDisabled(*btn_sign_, kSignButtonSize, 64 / 255.f, 66 / 255.f, 72 / 255.f, 1.0f);
  lab_signBtnTip_->setTextColor(Color::rgb255(209, 216, 220));
  // setUpScreen picks the style only for the theme at that moment, so a later switch has to change
  // it here.
  loadview_->setActivityIndicatorViewStyle(platform::ActivityIndicatorViewStyle::White);
}

}  // namespace vorn
