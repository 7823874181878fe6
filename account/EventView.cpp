/*
 * Builds an event card, fills it from a record, and opens or shares the event it holds.
 * initWithFrame creates the views and subscribes to theme changes; updateEventData then stores the
 * record's members and sets the texts, and loadPicture fetches the picture at once or on a later
 * request. Taps and share choices work from that stored state: threadId() decides first whether
 * the event is a forum thread, and Web_URL_ serves the others. The share sheet and the copy notice
 * report back through the delegate methods, with HUD_ marking a notice still on show.
 */
#include "account/EventView.h"

#include <algorithm>
#include <utility>

#include "core/AppDelegate.h"
#include "core/ParentViewController.h"
#include "core/ScreenOpeners.h"
#include "core/ShareKeys.h"
#include "core/Theme.h"
#include "net/PortalHosts.h"
#include "net/ZorbNetworking.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/ObjectFormat.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/Pasteboard.h"
#include "platform/services/UsageAnalytics.h"
#include "platform/services/WeChatShare.h"
#include "platform/services/WeiboConnect.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMetrics.h"
#include "ui/ButtonPr.h"
#include "ui/ShareItem.h"
#include "ui/ViewMakers.h"
#include "ui/WebViewController.h"
#include "ui/ShareEvents.h"

namespace vorn {
namespace {

namespace services = platform::services;
using platform::Color;

constexpr char kSharePicture[] = "News_Details_Btn_Share_black.png";
// The middle column of the bottom strip lies between the dividers at x 114 and 228.
constexpr double kMiddleLeft = 114;
// Width reserved for the caption when the count and caption are centred; the caption's text itself
// is not measured.
constexpr double kInterestTipWidth = 60;
// Ends where the bottom strip begins, at y 252, so the tap button and the share button, which
// starts there, do not overlap.
constexpr double kTapAreaHeight = 252;

// A value the record may hold as a number, a text or null, read as an integer (0 for null or missing).
long long integerOf(const platform::Value& record, const char* key) { return platform::intValueOf(record, key); }

}  // namespace

EventView::EventView(platform::ConstructionKey<EventView>, const platform::Rect& frame) : platform::View(frame) {}

// The cast yields the EventView's own address, the same pointer build() registers as observer.
// Keep the two alike, or the registration would not be found.
EventView::~EventView() { platform::NotificationCenter::defaultCenter().removeObserver(static_cast<const void*>(this)); }

// Construction takes two steps because build() hands out self(), and shared_from_this() works only
// once a shared_ptr owns the card.
std::shared_ptr<EventView> EventView::initWithFrame(const platform::Rect& frame) {
  auto card = std::make_shared<EventView>(platform::ConstructionKey<EventView>{}, frame);
  card->build();
  return card;
}

std::shared_ptr<EventView> EventView::self() { return std::static_pointer_cast<EventView>(shared_from_this()); }

void EventView::build() {
  img_MovePic_ = platform::ImageView::create({0, 0, kEventViewWidth, 145});
  img_MovePic_->setBackgroundColor(Color::clear());
  addSubview(img_MovePic_);
  // The spinner's style follows the theme at the time of building; whiteTheme and blackTheme do
  // not change it later. Its frame centres it across the card: 135 + 10 is half of 290.
  loadview_ = platform::ActivityIndicatorView::initWithActivityIndicatorStyle(
      isDayTheme() ? platform::ActivityIndicatorViewStyle::Gray : platform::ActivityIndicatorViewStyle::White);
  loadview_->setFrame({135, 62, 20, 20});
  loadview_->setHidesWhenStopped(true);
  img_MovePic_->addSubview(loadview_);
  loadview_->startAnimating();

  lab_MoveTitle_ = makeLabel({10, 153, 270, 35}, {.fontSize = 14});
  lab_MoveTitle_->setNumberOfLines(2);
  lab_MoveTitle_->setLineBreakMode(platform::LineBreakMode::TruncateTail);
  addSubview(lab_MoveTitle_);
  lab_moveDateTip_ = makeLabel({10, 200, 100, 15}, {.fontSize = 14, .text = kEventEndTimeTip});
  addSubview(lab_moveDateTip_);
  lab_MoveDate_ = makeLabel({105, 200, 145, 15}, {.fontSize = 13});
  addSubview(lab_MoveDate_);
  lab_movePlaceTip_ = makeLabel({10, 225, 70, 15}, {.fontSize = 14, .text = kEventPlaceTip});
  addSubview(lab_movePlaceTip_);
  lab_MovePlace_ = makeLabel({75, 225, 215, 15}, {.fontSize = 13});
  lab_MovePlace_->setNumberOfLines(1);
  lab_MovePlace_->setLineBreakMode(platform::LineBreakMode::TruncateTail);
  addSubview(lab_MovePlace_);
  img_placeDownLine_ = platform::ImageView::create({0, 252, kEventViewWidth, 1});
  addSubview(img_placeDownLine_);
  lab_MoveType_ = makeLabel({0, 265, kMiddleLeft, 15}, {.fontSize = 13, .alignment = platform::TextAlignment::Center});
  addSubview(lab_MoveType_);
  img_MoveTypeRightLine_ = platform::ImageView::create({kMiddleLeft, 265, 1, 14});
  addSubview(img_MoveTypeRightLine_);
  // This x is only a starting place: placeInterest moves the count and its caption at every fill,
  // keeping the y and width given here.
  lab_MoveInterest_ = makeLabel({kMiddleLeft, 265, 114, 15}, {.fontSize = 13});
  addSubview(lab_MoveInterest_);
  lab_MoveInterestip_ = makeLabel({25, 265, kInterestTipWidth, 15},
                                  {.fontSize = 14, .text = kEventInterestTip, .tag = kEventInterestTipTag});
  addSubview(lab_MoveInterestip_);
  img_MoveInteresRightLine_ = platform::ImageView::create({228, 252, 1, 40});
  addSubview(img_MoveInteresRightLine_);
  btn_share_ = makeCustomButton({238, 252, 40, 40}, {.picture = kSharePicture}, self(), &EventView::doShare);
  addSubview(btn_share_);
  // Added last so that it lies above the picture and labels and receives their taps. The strip
  // below y 252 does not open the event.
  btn_moveEvent_ = makeCustomButton({0, 0, kEventViewWidth, kTapAreaHeight}, {}, self(), &EventView::doMoveEventClick);
  addSubview(btn_moveEvent_);

  platform::NotificationCenter::defaultCenter().addObserver(
      this, kThemeChangeNotify, platform::weakCallback(this, [](EventView& card, const platform::Notification&) {
        if (isDayTheme())
          card.whiteTheme();
        else
          card.blackTheme();
      }));
  // The first painting comes after all the views exist, as both theme methods use them without
  // null checks. A new label or line should be created above this point.
  if (isDayTheme())
    whiteTheme();
  else
    blackTheme();
}

// ---- Filling ------------------------------------------------------------------------

platform::Value EventView::cardMembers(const platform::Value& event) {
  // What the card shows, opens and shares, and its place in the list; an
  // event's other members stay with the list's answer.
  static constexpr const char* kCardKeys[] = {"event_title",  "event_endtime", "event_place",  "event_bigimg",
                                              "event_smallimg", "event_status", "event_interest", "event_link",
                                              "event_cateid", "event_bbsid",   "index"};
  platform::Value kept = platform::dictionary();
  if (!platform::isDictionary(event)) return kept;
  for (const char* key : kCardKeys)
    if (const auto found = event.find(key); found != event.end()) kept[key] = *found;
  return kept;
}

void EventView::updateEventData(const platform::Value& record, PictureLoad picture) {
  // Stored before the picture step below, because loadPicture takes its address from DataInfo_ and
  // not from the record passed in.
  DataInfo_ = cardMembers(record);
  // With PictureLoad::WhenAsked the spinner keeps turning until loadPicture is called and its
  // request ends.
  loadview_->startAnimating();
  eventShareInfo_ = DataInfo_;
  if (platform::hasKey(record, "event_link")) Web_URL_ = platform::plainTextOf(record, "event_link");
  // Cleared before loadPicture, which would otherwise return at once on a card that has been
  // filled before.
  pictureAsked_ = false;
  if (picture == PictureLoad::Now) loadPicture();
  lab_MoveTitle_->setText(platform::plainTextOf(record, "event_title"));
  lab_MoveDate_->setText(platform::plainTextOf(record, "event_endtime"));
  lab_MovePlace_->setText(platform::plainTextOf(record, "event_place"));
  imgBigUrl_ = platform::plainTextOf(record, "event_bigimg");
  imgSmallUrl_ = platform::plainTextOf(record, "event_smallimg");
  // Only the text "0" means ended; any other status shows the event as running.
  lab_MoveType_->setText(platform::textOf(record, "event_status") == "0" ? kEventEnded : kEventRunning);
  const std::string interest = platform::plainTextOf(record, "event_interest");
  // The cap goes by length, not value: "999999" has six units and is shown as it is, while
  // "1000000" has seven and becomes "999999+".
  lab_MoveInterest_->setText(platform::utf16Length(interest) >= 7 ? kEventInterestCapped : interest);
  // Has to follow the setText above, since it measures the count's new text.
  placeInterest();
}

void EventView::loadPicture() {
  // Sets the flag and tests its former value in one step, so repeated requests for the same fill
  // start one load. A failed load is not tried again until the next updateEventData.
  if (std::exchange(pictureAsked_, true)) return;
  const std::string address = platform::plainTextOf(DataInfo_, "event_bigimg");
  setImageWithURLRequest(
      img_MovePic_, pictureRequestWithURL(address), nullptr, true, 0, std::nullopt,
      platform::weakCallback(this, [](EventView& card, const platform::net::HttpRequest*,
                                      const platform::net::HttpResponse*, std::shared_ptr<const platform::Image> image) {
        card.loadview_->stopAnimating();
        // A success without an image leaves the view's picture alone; the spinner stops either
        // way.
        if (image) card.img_MovePic_->setImage(std::move(image));
      }),
      platform::weakCallback(this, [](EventView& card, const platform::net::HttpRequest*,
                                      const platform::net::HttpResponse*, const platform::net::HttpError&) {
        card.loadview_->stopAnimating();
      }));
}

// The count and its caption sit centred (plus 2 points) in the middle column.
void EventView::placeInterest() {
  const double w = platform::TextMetrics::sizeOfText(lab_MoveInterest_->text(), platform::Font::systemFont(13),
                                                     {220, 5000}, platform::LineBreakMode::WordWrap)
                       .width;
  const auto count = lab_MoveInterest_->frame();
  // For a count 24 points wide, the pair takes 84 of the column's 114 points: half the remaining
  // 30 is 15, plus 2 and the column's left edge gives x 131. The caption then starts at 131 + 24 =
  // 155.
  const double x = (kMiddleLeft - (w + kInterestTipWidth)) / 2 + 2 + kMiddleLeft;
  lab_MoveInterest_->setFrame({x, count.y(), count.width(), count.height()});
  lab_MoveInterestip_->setFrame({x + w, count.y(), count.width(), count.height()});
}

// Zero doubles as "not a thread", so callers test for it before building a thread address. A
// category other than 2 gives 0 even when a forum id is present.
long long EventView::threadId() const {
  if (integerOf(DataInfo_, "event_cateid") != 2) return 0;
  return integerOf(DataInfo_, "event_bbsid");
}

// ---- Opening ------------------------------------------------------------------------

void EventView::recordClickEventOrder(const std::string& order) {
  // Puts the position into the event name itself, so each list position is counted under its own
  // name: "1" gives "chakanhuodongneirong1".
  services::UsageAnalytics::shared().event(platform::fillObjects(kEventOpenOrderEvent, {order}));
}

void EventView::doMoveEventClick() {
  // The stored index counts from zero and the reported order from one, so index 0 is reported as
  // 1. Both events are sent before the checks below, and count taps that open nothing.
  recordClickEventOrder(std::to_string(platform::intValueOf(eventShareInfo_, "index") + 1));
  services::UsageAnalytics::shared().event(kEventOpenEvent);
  auto home = AppDelegate::sharedAppDelegate()->homePageNavigationController();
  if (!home) return;
  // A thread takes precedence over the link. This branch returns even if no opener is registered,
  // so a thread event does not fall back to its web page.
  if (const long long thread = threadId(); thread != 0) {
    const std::string id = std::to_string(thread);
    const auto& opener = ScreenOpeners::shared().eventThread;
    if (opener)
      home->pushChildViewController(
          opener(id, PortalHosts::urlWithId(PortalHost::MobileWeb, kEventThreadPagePath, id), imgBigUrl_));
    return;
  }
  // An event without a link has no page to open.
  if (Web_URL_.empty()) return;
  auto page = std::make_shared<WebViewController>();
  page->setTitleName(kEventDetailTitle);
  page->setURL(Web_URL_);
  page->setEntryTpye(1);
  // Hands the page the kept members, so it can share the event without coming back to this card.
  page->setEventShareInfo(eventShareInfo_);
  home->pushChildViewController(page);
}

// ---- Sharing ------------------------------------------------------------------------

void EventView::doShare() {
  services::UsageAnalytics::shared().event(kShareEvent);
  // The order of the three items must agree with the kShareIcon constants that
  // didDismissWithIconItemIndex compares against. Copying the link is a button, not an icon, and
  // so arrives through didDismissWithButtonIndex.
  auto sheet = ShareActionView::initWithDelegate(
      std::static_pointer_cast<ShareActionViewDelegate>(self()),
      {ShareItem::initWithTitle(kShareSinaWeiboTitle, kShareSinaWeiboImage),
       ShareItem::initWithTitle(kShareWeChatTitle, kShareWeChatImage),
       ShareItem::initWithTitle(kShareMomentsTitle, kShareMomentsImage)},
      kShareCancelTitle, {kShareCopyLinkTitle});
  sheet->show();
}

// An index that matches none of the three constants does nothing.
void EventView::didDismissWithIconItemIndex(ShareActionView&, int index) {
  if (index == kShareIconSinaWeibo) return shareToWeibo();
  if (index == kShareIconWeChat) return shareToWeChat(services::kWeChatSceneSession);
  if (index == kShareIconMoments) return shareToWeChat(services::kWeChatSceneTimeline);
}

void EventView::shareToWeibo() {
  services::UsageAnalytics::shared().event(kShareWeiboEvent);
  auto& weibo = services::WeiboConnect::shared();
  // With no stored Weibo authorisation, this tap only starts the authorisation request. The
  // message is not built or kept, so the member has to share again afterwards.
  if (platform::UserDefaults::standardUserDefaults().objectForKey(kSinaWeiboAuthData).is_null()) {
    weibo.sendAuthorizeRequest(PortalHosts::url(PortalHost::Forum, "/"), kWeiboScope);
    return;
  }
  services::WeiboMessage message;
  const std::string title = lab_MoveTitle_->text();
  // Both formats are followed by the download page's address and a space. An event without a link
  // uses the format with one placeholder, so no gap is left where the address would stand.
  message.text = (Web_URL_.empty() ? platform::fillObjects(kEventWeiboNoLinkFormat, {title})
                                   : platform::fillObjects(kEventWeiboFormat, {title, Web_URL_})) +
                 PortalHosts::url(PortalHost::MobileWeb, kDownloadPagePath) + " ";
  const auto picture = img_MovePic_->image();
  // If no picture has been set, the bytes stay empty and the text is sent without one.
  const std::string jpeg = picture ? picture->jpegData(1.0) : std::string();
  message.picture = platform::Bytes(jpeg.begin(), jpeg.end());
  weibo.sendMessage(message);
}

// The scene both selects which share event is counted and is passed on as the destination, so one
// method serves chats and Moments.
void EventView::shareToWeChat(int scene) {
  services::UsageAnalytics::shared().event(scene == services::kWeChatSceneSession ? kShareWeChatEvent
                                                                                  : kShareMomentsEvent);
  AppDelegate::sendAppContentWithTitle(lab_MoveTitle_->text(), kEventShareDescription, img_MovePic_->image(),
                                       {Web_URL_}, scene);
}

void EventView::didDismissWithButtonIndex(ShareActionView& sheet, int index) {
  // Cancelling is neither counted nor copied. Every other index is taken as the copy button, so a
  // further button on the sheet would need its own case here.
  if (index == sheet.cancelButtonIndex()) return;
  services::UsageAnalytics::shared().event(kShareCopyLinkEvent);
  // The same precedence as on opening, but the copied address is on the forum host, whereas the
  // opened one is on the mobile-web host.
  if (const long long thread = threadId(); thread != 0) {
    services::Pasteboard::general().setString(
        PortalHosts::urlWithId(PortalHost::Forum, kEventThreadCopyPath, std::to_string(thread)));
  } else if (!Web_URL_.empty()) {
    services::Pasteboard::general().setString(Web_URL_);
  } else {
    // With neither a thread nor a link, nothing was copied, so the notice must not appear.
    return;
  }
  // The pasteboard has been written by now; a second copy during a notice only skips showing
  // another one.
  if (HUD_) return;
  // The notice goes on the card's parent view when there is one, and on the card itself otherwise.
  auto host = superview() ? superview()->shared_from_this() : shared_from_this();
  HUD_ = platform::ProgressHud::showTextNotice(host, kEventCopied, kEventCopiedSeconds,
                                               std::static_pointer_cast<platform::ProgressHudDelegate>(self()));
}

void EventView::hudWasHidden(platform::ProgressHud& hud) {
  // Ignores any notice but the card's own. Resetting HUD_ lets the next copy show a notice again;
  // hud should not be used after that, as HUD_ may have been its last owner.
  if (HUD_.get() != &hud) return;
  HUD_->removeFromSuperview();
  HUD_.reset();
}

// ---- Look ---------------------------------------------------------------------------

void EventView::whiteTheme() {
  setBackgroundColor(Color::white());
  lab_MoveTitle_->setTextColor(Color::rgb255(69, 69, 69));
  for (const auto& caption : {lab_moveDateTip_, lab_movePlaceTip_}) caption->setTextColor(Color::rgb255(69, 69, 69));
  for (const auto& value : {lab_MoveDate_, lab_MovePlace_, lab_MoveType_, lab_MoveInterest_})
    value->setTextColor(Color::rgb255(53, 160, 217));
  lab_MoveInterestip_->setTextColor(Color::rgb255(69, 69, 69));
  for (const auto& line : {img_placeDownLine_, img_MoveTypeRightLine_, img_MoveInteresRightLine_})
    line->setBackgroundColor(Color::rgb255(236, 236, 236));
  // The float divisor matters: 175 / 255 in integers would be 0. The size repeats the tap button's
  // frame from build().
  SetNewListBtnTouchUpInside(*btn_moveEvent_, {kEventViewWidth, kTapAreaHeight}, 175 / 255.f, 175 / 255.f,
                             175 / 255.f, 0.5f);
  btn_moveEvent_->setAlpha(1.0);
  btn_share_->setAlpha(1.0);
}

void EventView::blackTheme() {
  setBackgroundColor(Color::rgb255(49, 50, 55));
  lab_MoveTitle_->setTextColor(Color::rgb255(165, 175, 187));
  for (const auto& caption : {lab_moveDateTip_, lab_movePlaceTip_}) caption->setTextColor(Color::rgb255(110, 119, 130));
  for (const auto& value : {lab_MoveDate_, lab_MovePlace_, lab_MoveType_, lab_MoveInterest_})
    value->setTextColor(Color::rgb255(61, 132, 170));
  lab_MoveInterestip_->setTextColor(Color::rgb255(165, 175, 187));
  for (const auto& line : {img_placeDownLine_, img_MoveTypeRightLine_, img_MoveInteresRightLine_})
    line->setBackgroundColor(Color::rgb255(55, 57, 62));
  // The tint is the card's own night background, 49, 50, 55, at a higher strength than by day (0.7
  // against 0.5).
  SetNewListBtnTouchUpInside(*btn_moveEvent_, {kEventViewWidth, kTapAreaHeight}, 49 / 255.f, 50 / 255.f,
                             55 / 255.f, 0.7f);
  // Only the two buttons are dimmed; the labels and lines get darker colours instead.
  btn_moveEvent_->setAlpha(0.5);
  btn_share_->setAlpha(0.5);
}

}  // namespace vorn
