// The thread page's actions on the thread as a whole: the favourite button, the
// share sheet, the rating exchange, taking the digest mark away and the panel
// of reasons from which a moderator deletes the thread; also the backdrop the
// navigation container shows behind the photo browser.
#include "core/AppDelegate.h"
#include "core/DeviceChecks.h"
#include "core/FavoriteServices.h"
#include "core/ForumFlowState.h"
#include "core/ParentViewController.h"
#include "core/ShareKeys.h"
#include "core/Theme.h"
#include "core/UserData.h"
#include "core/WriteOutcome.h"
#include "forum/thread/PostContentViewController.h"
#include "net/PortalHosts.h"
#include "net/Vorn5APIClient.h"
#include "platform/foundation/ObjectFormat.h"
#include "platform/foundation/Url.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/Pasteboard.h"
#include "platform/services/UsageAnalytics.h"
#include "platform/services/WeChatShare.h"
#include "platform/services/WeiboConnect.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/EscapeKey.h"
#include "platform/ui/Font.h"
#include "platform/ui/SwipeGestureRecognizer.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "ui/ShareItem.h"
#include "ui/WebViewController.h"
#include "ui/ViewMakers.h"
#include "ui/ShareEvents.h"

namespace vorn {
namespace {

namespace services = platform::services;
using platform::Color;

// Favourites.
constexpr char kFavouriteEvent[] = "shoucangtiezi";

// Sharing.
constexpr char kThreadShareDescription[] = "点击查看帖子详情[分享自沃恩汽车iPhone客户端]";
// The two %@ take the thread's title and then its link. shareToWeibo adds the address of the
// download page behind the closing words, so this text has to stay at the end of the format.
constexpr char kThreadWeiboFormat[] = "%@ %@ //分享自@沃恩汽车 iPhone客户端，下载地址：";
constexpr char kMomentsThumbnail[] = "Icon-72.png";

// Deletion.
constexpr char kDeleteThreadPath[] = "/bbs/iphone5/del_thread_api.php";
constexpr char kDeleteFailedText[] = "删除失败";
// The portal's answer for a thread that is not there: for the member who
// deleted it, the deletion they asked for stands already.
constexpr char kThreadGoneText[] = "该帖子不存在或已被删除";
constexpr char kDeleteReasonsTitle[] = "请选择操作原因";
// The six reasons get the tags 3700 to 3705 in the order of the panel's rows.
constexpr int kDeleteReasonTag = 3700;
constexpr double kDelPanelSeconds = 0.4;
constexpr double kLeaveAfterSeconds = 1.0;

// Rating and digest.
constexpr char kScoreFailedText[] = "获取数据失败!";
constexpr char kDigestPath[] = "/bbs/iphone5/digest_api.php";
constexpr char kCancelDigestQuestion[] = "确定要将此帖取消精华?";
constexpr char kCancelDigestFailedText[] = "解除精华失败";
constexpr double kScoreFadeSeconds = 0.3;
constexpr double kDigestReloadSeconds = 1.0;

// The order here is the order of the rows in the panel. Each text is both the button's title and
// the "reason" sent to the portal, so a change of wording changes the request too. The panel's
// fixed height holds six rows; a seventh would end at 342 in a panel 310 high.
const std::vector<std::string>& deleteReasons() {
  static const std::vector<std::string> reasons{"商业广告", "恶意灌水", "违规内容", "文不对题", "重复发贴", "其他"};
  return reasons;
}

// True only for an address that parses and whose scheme is http or https; withEventPicture fetches
// nothing else.
bool isWebAddress(const std::string& address) {
  const auto parsed = platform::parseUrl(address);
  return parsed && (parsed->scheme == "http" || parsed->scheme == "https");
}

// Gives the parsed answer only when it is a dictionary. An absent answer, one that does not parse
// and one of another shape, such as a list, all come back as null, so callers need a single test
// before they read members by name.
ParsedAnswer answerObject(const ApiAnswer& answer) {
  if (platform::isNull(answer)) return nullptr;
  auto parsed = parsedAnswer(answer);
  if (!parsed || !platform::isDictionary(*parsed)) return nullptr;
  return parsed;
}

}  // namespace

// ---- Favourite --------------------------------------------------------------------

void PostContentViewController::collectionPost() {
  // Counted before the login test, so a tap by someone not logged in is counted as well.
  services::UsageAnalytics::shared().event(kFavouriteEvent);
  // Set before the login test, so that the action to take up again is already recorded when the
  // login view opens.
  clickFavorateBtnFlag_ = kResumeFavourite;
  if (!UserData::userDataInit().checkLogin()) return ThePopUpUserView();
  // One change at a time: a second tap while one runs would ask the same again.
  if (favouriteInFlight_) return;
  // The flag tells how the star stands now, so its opposite is the change to ask for: a favourite
  // (true) asks for removal (false). The flag itself is left alone until the portal's answer is
  // in.
  AddorDeleteFavoratePost(!favorateFlag_);
}

// Sends one change, adding when add is true and removing otherwise, and moves the star only once
// the portal's answer shows that the change holds.
void PostContentViewController::AddorDeleteFavoratePost(bool add) {
  favouriteInFlight_ = true;
  FavoriteServices::sendThreadChange(
      add, post_Id_,
      platform::weakCallback(this, [add](PostContentViewController& self, const ApiAnswer& answer,
                                         const std::optional<ApiError>&) {
        // Cleared before any early return. If an unreadable answer left it set, collectionPost
        // would ignore every later tap on the star.
        self.favouriteInFlight_ = false;
        const auto result = answerObject(answer);
        // Without a readable answer the star stays as it was, and this callback shows no notice.
        if (!result) return;
        // "Already a favourite" is the star the member asked for.
        if (FavoriteServices::changeHolds(answer, add)) {
          // The flag and the image must change together: the flag decides what the next tap asks
          // for, and the image is what the member sees.
          self.favorateFlag_ = add;
          self.collection_Btn_->setImage(
              platform::Image::imageNamed(add ? kThreadFavouriteImage : kThreadNotFavouriteImage),
              platform::ControlState::Normal);
        }
        // Outside the test above, so a change that did not hold is told to the member too.
        self.showNotice(FavoriteServices::changeMessage(answer));
      }));
}

// Asks the portal how the star should stand for this member and thread. It sets the same flag and
// image as AddorDeleteFavoratePost but sends no change.
void PostContentViewController::getFavoratePostInfo() {
  const platform::Value parameters = requestParameters({{"tid", post_Id_},
                                                        {"type", std::to_string(myPostTpye_)},
                                                        {"version", AppDelegate::getCurrentVersion()},
                                                        {"uid", UserData::userDataInit().getUserIDForRequest()}});
  Vorn5APIClient::fetch(PortalHosts::url(PortalHost::Forum, kPostsPageNumPath), parameters, {.needAlert = true},
                        platform::weakCallback(this, [](PostContentViewController& self, const ApiAnswer& answer,
                                                        const std::optional<ApiError>&) {
                          const auto info = answerObject(answer);
                          if (!info) return;
                          // Only the number 1 counts as a favourite; any other number turns the
                          // star off.
                          self.favorateFlag_ = platform::intValueOf(*info, "favorites") == 1;
                          self.collection_Btn_->setImage(
                              platform::Image::imageNamed(self.favorateFlag_ ? kThreadFavouriteImage
                                                                             : kThreadNotFavouriteImage),
                              platform::ControlState::Normal);
                        }));
}

// ---- Sharing ------------------------------------------------------------------------

void PostContentViewController::share_btn_cilked() {
  // Counts the opening of the sheet. The way chosen is counted on its own later, by the method
  // that carries it out.
  services::UsageAnalytics::shared().event(kShareEvent);
  // The order of the three icons must agree with kShareIconSinaWeibo, kShareIconWeChat and
  // kShareIconMoments, since didDismissWithIconItemIndex gets only an index. The copy-link button
  // is no icon, so its press arrives in didDismissWithButtonIndex.
  auto sheet = ShareActionView::initWithDelegate(
      std::static_pointer_cast<ShareActionViewDelegate>(platform::weakSelf(this).lock()),
      {ShareItem::initWithTitle(kShareSinaWeiboTitle, kShareSinaWeiboImage),
       ShareItem::initWithTitle(kShareWeChatTitle, kShareWeChatImage),
       ShareItem::initWithTitle(kShareMomentsTitle, kShareMomentsImage)},
      kShareCancelTitle, {kShareCopyLinkTitle});
  sheet->show();
}

// Every index but the cancel button's is taken as "copy link", because share_btn_cilked gives the
// sheet just that one other button. A second one would need a test of its own here.
void PostContentViewController::didDismissWithButtonIndex(ShareActionView& sheet, int index) {
  if (index == sheet.cancelButtonIndex()) return;
  services::UsageAnalytics::shared().event(kShareCopyLinkEvent);
  // With no link the pasteboard keeps what it holds, and the member is not told that something was
  // copied.
  if (m_PostWebURL_.empty()) return;
  services::Pasteboard::general().setString(m_PostWebURL_);
  showNotice(kCopiedText);
}

void PostContentViewController::didDismissWithIconItemIndex(ShareActionView&, int index) {
  // An enterType_ above 1 shares nothing through the icons. Of the values that pass, 0 shares
  // without the event's picture and 1 shares with it when there is one.
  if (enterType_ > 1) return;
  if (index == kShareIconSinaWeibo) return shareToWeibo();
  if (index == kShareIconWeChat) return shareToWeChat(services::kWeChatSceneSession);
  if (index == kShareIconMoments) return shareToWeChat(services::kWeChatSceneTimeline);
}

// Fetches the picture at imgBigUrl_ and hands the answer to use. The address must be set, as it is
// read without a test; both callers test it first. For an address that is not a web address use
// runs before this method returns, with a null value, so it must cope with an empty answer.
void PostContentViewController::withEventPicture(std::function<void(const platform::Value& answer)> use) {
  // Only web addresses are fetched; anything else is a fetch that failed.
  if (!isWebAddress(*imgBigUrl_)) return use(platform::Value());
  auto& client = Vorn5APIClient::sharedClient();
  // The callback holds its own copy of use, because the answer may come after this method and its
  // caller have returned.
  client.postPath(*imgBigUrl_, platform::Value(), false, false, nullptr, client, false,
                  [use](const ApiAnswer& answer, const std::optional<ApiError>&) { use(answer); });
}

void PostContentViewController::shareToWeibo() {
  services::UsageAnalytics::shared().event(kShareWeiboEvent);
  auto& weibo = services::WeiboConnect::shared();
  // With no stored authorisation this press only asks for it. The message is not built or kept
  // here, so the member has to share again afterwards.
  if (platform::UserDefaults::standardUserDefaults().objectForKey(kSinaWeiboAuthData).is_null()) {
    weibo.sendAuthorizeRequest(PortalHosts::url(PortalHost::Forum, "/"), kWeiboScope);
    return;
  }
  services::WeiboMessage message;
  // A title "A" and a link "L" give "A L //分享自@…下载地址：" followed by the address of the download
  // page. The closing space keeps that address apart from whatever follows it.
  message.text = platform::fillObjects(kThreadWeiboFormat, {m_PostTitle_, m_PostWebURL_}) +
                 PortalHosts::url(PortalHost::MobileWeb, kDownloadPagePath) + " ";
  // Without a picture to fetch, the text goes out at once.
  if (enterType_ == 0 || !imgBigUrl_) {
    weibo.sendMessage(message);
    return;
  }
  // The callback changes its own copy of the message, hence mutable. The message is sent whatever
  // the fetch brought, so a failed picture does not hold back the text.
  withEventPicture([message](const platform::Value& answer) mutable {
    message.picture = platform::bytesOf(answer);
    services::WeiboConnect::shared().sendMessage(message);
  });
}

// Shares to a chat or to Moments, as scene says. With enterType_ 0 the request is built here as a
// web page; otherwise AppDelegate::sendAppContentWithTitle sends it, with the event's picture if
// it can be had.
void PostContentViewController::shareToWeChat(int scene) {
  services::UsageAnalytics::shared().event(scene == services::kWeChatSceneSession ? kShareWeChatEvent : kShareMomentsEvent);
  if (enterType_ == 0) {
    auto& wechat = services::WeChatShare::shared();
    if (!wechat.isInstalled()) platform::Application::sharedApplication().openURL(wechat.installUrl());
    services::WeChatSendRequest request;
    request.message.title = m_PostTitle_;
    request.message.description = kThreadShareDescription;
    request.message.webPageUrl = m_PostWebURL_;
    // Only a share to Moments gets the icon as its thumbnail. If the image cannot be loaded, the
    // thumbnail stays empty and the request still goes out.
    if (scene == services::kWeChatSceneTimeline)
      if (auto thumbnail = platform::Image::imageNamed(kMomentsThumbnail)) {
        // Kept in a local because assign needs both iterators from one string; two calls of
        // pngData() could give the ends of two different strings.
        const std::string png = thumbnail->pngData();
        request.message.thumbnail.assign(png.begin(), png.end());
      }
    // The message carries a page and not bare text, so it must not be marked as text only.
    request.textOnly = false;
    request.scene = scene;
    wechat.sendRequest(request);
    return;
  }
  // Copies for the callback below, which then needs nothing from the page and can finish the share
  // after the page has gone.
  const std::string title = m_PostTitle_;
  const std::string link = m_PostWebURL_;
  // With no picture address the share goes out at once, with a null image.
  if (!imgBigUrl_) return AppDelegate::sendAppContentWithTitle(title, kThreadShareDescription, nullptr, {link}, scene);
  withEventPicture([title, link, scene](const platform::Value& answer) {
    // No bytes, as after a failed fetch, give a null image instead of an attempt to decode
    // nothing; title and link are shared all the same.
    const std::string bytes = platform::bytesAsString(answer);
    AppDelegate::sendAppContentWithTitle(title, kThreadShareDescription,
                                         bytes.empty() ? nullptr : platform::Image::imageWithData(bytes), {link},
                                         scene);
  });
}

// ---- Deleting the thread ---------------------------------------------------------------

void PostContentViewController::showDeletionReasons() {
  // The gestures are attached along with the building, so later openings do not add a second set.
  if (!ToUndertakeDelView_) {
    ToUndertakeDelView_ = platform::View::create(view()->bounds());
    ToUndertakeDelView_->setBackgroundColor(Color::black());
    ToUndertakeDelView_->setAlpha(0);
    ToUndertakeDelView_->setUserInteractionEnabled(true);
    view()->addSubview(ToUndertakeDelView_);
    auto self = std::static_pointer_cast<PostContentViewController>(platform::weakSelf(this).lock());
    // One recognizer for each direction; both lead to handleDelView, so a swipe up or down closes
    // the panel as a tap on the backdrop does.
    for (unsigned direction : {platform::SwipeDirection::Up, platform::SwipeDirection::Down}) {
      auto swipe = std::make_shared<platform::SwipeGestureRecognizer>();
      swipe->setDirection(direction);
      swipe->addTarget(self, &PostContentViewController::handleDelView);
      ToUndertakeDelView_->addGestureRecognizer(swipe);
    }
    auto tap = std::make_shared<platform::TapGestureRecognizer>();
    tap->setNumberOfTapsRequired(1);
    tap->addTarget(self, &PostContentViewController::singleTapDelView);
    ToUndertakeDelView_->addGestureRecognizer(tap);
  }
  ToUndertakeDelView_->setHidden(false);
  // The panel must be built after the backdrop. Being added to the view later, it lies above it,
  // and a press on a reason reaches its button and not the backdrop's tap gesture.
  if (!delView_) buildDelView();
  // Starts the fade from nothing. It is needed after delBtn_cilked, which hides the panel while
  // its alpha is still 1. The backdrop is not reset: once an earlier closing has finished it
  // stands at 0.5, so on later openings only the panel fades in.
  delView_->setAlpha(0);
  delView_->setHidden(false);
  // The animation works on local copies of the pointers and does not reach back into the page.
  auto panel = delView_;
  auto backdrop = ToUndertakeDelView_;
  platform::View::animate(kDelPanelSeconds, [panel, backdrop] {
    panel->setAlpha(1);
    backdrop->setAlpha(0.5);
  });
}

// Builds the panel once, in the colours of the theme in force at that moment, and leaves
// showDeletionReasons to set its alpha and start the fade.
void PostContentViewController::buildDelView() {
  const bool day = isDayTheme();
  delView_ = platform::View::create({0, 0, 250, 310});
  delView_->setCenter(view()->bounds().center());
  delView_->setBackgroundColor(day ? Color::rgb255(250, 250, 250) : Color::rgb255(49, 50, 55));
  delView_->setUserInteractionEnabled(true);
  view()->addSubview(delView_);

  auto title = makeLabel({0, 15, 250, 20},
                         {.fontSize = 16, .alignment = platform::TextAlignment::Center, .text = kDeleteReasonsTitle,
                          .textColor = day ? Color::rgb255(69, 69, 69) : Color::rgb255(165, 175, 187)});
  delView_->addSubview(title);
  // The title runs from 15 to 35, so the divider lies at 50. The rows of reasons are placed from
  // this value too.
  const double dividerY = title->frame().maxY() + 15;
  auto divider = platform::View::create({15, dividerY, 220, 1});
  divider->setBackgroundColor(day ? Color::rgb255(223, 223, 223) : Color::rgb255(74, 75, 83));
  delView_->addSubview(divider);

  auto self = std::static_pointer_cast<PostContentViewController>(platform::weakSelf(this).lock());
  // The button's centre is on the panel's top right corner: 230 + 20 = 250 across and -20 + 20 = 0
  // down.
  auto close = makeCustomButton({230, -20, 40, 40});
  close->setImage(platform::Image::imageNamed(day ? "Push_Btn_Close.png" : "Push_Btn_Close_black.png"),
                  platform::ControlState::Normal);
  close->addTarget(self, &PostContentViewController::canledDelView, platform::ControlEvent::TouchUpInside);
  delView_->addSubview(close);
  platform::EscapeKey::pressesControl(close);

  const auto& reasons = deleteReasons();
  for (std::size_t j = 0; j < reasons.size(); ++j) {
    // Each row is 40 high with a gap of 1. The first starts at 50 + 1 + 5 = 56 and the sixth at 56
    // + 5 * 41 = 261, ending at 301 inside the panel's 310. The factor 41.0 makes the sum a double
    // before the index is multiplied.
    auto button = makeCustomButton({0, dividerY + 1 + 5 + 41.0 * j, 250, 40});
    button->setTag(kDeleteReasonTag + static_cast<int>(j));
    button->setBackgroundColor(Color::clear());
    // The title is also the data: delBtn_cilked reads it back for the Normal state and sends it as
    // the reason. A title shortened for display would shorten what the portal gets.
    button->setTitle(reasons[j], platform::ControlState::Normal);
    button->titleLabel()->setFont(platform::Font::systemFont(16));
    button->setTitleColor(day ? Color::rgb255(148, 148, 148) : Color::rgb255(110, 119, 130),
                          platform::ControlState::Normal);
    button->setTitleColor(day ? Color::rgb255(226, 226, 226) : Color::rgb255(74, 80, 87),
                          platform::ControlState::Highlighted);
    button->addTarget(self, &PostContentViewController::delBtn_cilked, platform::ControlEvent::TouchUpInside);
    delView_->addSubview(button);
  }
}

// Fades panel and backdrop out together, for a swipe or a tap on the backdrop. The close button
// goes through canledDelView, which fades the panel alone.
void PostContentViewController::hideDelView() {
  auto panel = delView_;
  auto backdrop = ToUndertakeDelView_;
  if (!panel || !backdrop) return;
  platform::View::animate(
      kDelPanelSeconds,
      [panel, backdrop] {
        panel->setAlpha(0);
        backdrop->setAlpha(0);
      },
      [panel, backdrop](bool) {
        // Hidden only when the fade has ended; hiding them earlier would cut it short. The alpha
        // of 0 is not enough to close the panel, since showDeletionReasons and the other closers
        // work with the hidden flag.
        panel->setHidden(true);
        backdrop->setHidden(true);
        // Put back while the backdrop is hidden, so nobody sees the jump, and the next opening
        // finds it at its usual dimness.
        backdrop->setAlpha(0.5);
      });
}

void PostContentViewController::handleDelView(platform::GestureRecognizer&) { hideDelView(); }

void PostContentViewController::singleTapDelView(platform::GestureRecognizer&) { hideDelView(); }

// The close button's way out: the panel fades, and the backdrop keeps its dimness until it is
// hidden at the end. For that reason its alpha needs no restoring here, unlike in hideDelView.
void PostContentViewController::canledDelView() {
  auto panel = delView_;
  auto backdrop = ToUndertakeDelView_;
  if (!panel) return;
  platform::View::animate(
      kDelPanelSeconds, [panel] { panel->setAlpha(0); },
      [panel, backdrop](bool) {
        panel->setHidden(true);
        if (backdrop) backdrop->setHidden(true);
      });
}

// Sends the deletion with the reason that was pressed. Panel and backdrop vanish at once, without
// a fade, so no second reason can be pressed while the request is under way unless the panel is
// opened again.
void PostContentViewController::delBtn_cilked(platform::Control& sender) {
  if (ToUndertakeDelView_) ToUndertakeDelView_->setHidden(true);
  if (delView_) delView_->setHidden(true);
  // The sender is known only as a control. If it is not a button, the cast gives null and the
  // reason goes out as empty text.
  auto* button = dynamic_cast<platform::Button*>(&sender);
  const std::string reason = button ? button->titleForState(platform::ControlState::Normal) : std::string();
  const platform::Value parameters = requestParameters({{"tid", post_Id_}, {"reason", reason}});
  Vorn5APIClient::write(
      PortalHosts::url(PortalHost::Forum, kDeleteThreadPath), parameters,
      {},
      platform::weakCallback(this, [](PostContentViewController& self, const ApiAnswer& answer,
                                      const std::optional<ApiError>&) {
        // A deletion pressed again whose first press the portal kept hears
        // that the thread is not there: the page goes as after the first.
        const WriteOutcome outcome =
            self.tellWriteOutcome(answer, {.refusedText = kDeleteFailedText, .alreadySo = {kThreadGoneText}});
        // The page leaves only when the deletion stands. After a refusal or no answer it stays,
        // and the panel can be opened again for another try.
        if (worldHoldsIt(outcome)) self.threadDeleted();
      }));
}

void PostContentViewController::threadDeleted() {
  // Done at once and not after the delay, so the thread list learns of the deletion even if the
  // member leaves the page within that second. Without an app delegate this step is skipped and
  // the page still goes back.
  if (auto app = AppDelegate::sharedAppDelegate()) {
    app->forumFlow().setShouRefreshPostList(true);
    app->forumFlow().countDeletedThread();
  }
  // The wait leaves the notice shown by tellWriteOutcome on the page for a second before it goes.
  platform::dispatchAfter(kLeaveAfterSeconds, platform::weakCallback(this, [](PostContentViewController& page) {
    page.doBack();
  }));
}

// ---- The photo browser's backdrop ----------------------------------------------------------

void PostContentViewController::hidordispBGView(const platform::Notification& n) {
  // The pointer form of any_cast gives null when the notification carries another type, where the
  // reference form would throw.
  const auto* info = std::any_cast<platform::Value>(&n.object);
  if (!info || !bigBGView_) return;
  // Only the exact word "hidden" hides the backdrop; any other text shows it.
  bigBGView_->setHidden(platform::plainTextOf(*info, kBGViewFlagKey) == "hidden");
  // showPictures creates the backdrop without putting it into a view; it joins this page's view
  // here, when the notification asks for it.
  if (platform::plainTextOf(*info, kBGViewAddViewKey) == "YES") view()->addSubview(bigBGView_);
}

// ---- Rating ----------------------------------------------------------------------------

// The scores are numbered members of "ratelist"; none at all is said with a notice.
const AnswerKind kRateChoicesAnswer{"the scores a member may give", {.at = {"ratelist"}, .single = true}};

// Fetches the scores the member may give for one floor and opens the rating panel with them. The
// parameters are those that rate() put together, with the thread in "tid" and the floor in "pid".
void PostContentViewController::getScore(const platform::Value& parameters) {
  loadingView_->startAnimating();
  // Keeps the member from following another link, such as a second rating, while the choices load.
  // The callback must undo it on every path.
  m_webView_->setUserInteractionEnabled(false);
  // The choices a member may give are stored answers: a failed network falls
  // back on the last answer for the same floor.
  Vorn5APIClient::fetch(
      PortalHosts::url(PortalHost::Forum, kRatePath), parameters, {.saveCache = true, .needAlert = true,
                                                                   .answerKind = &kRateChoicesAnswer},
      platform::weakCallback(this, [parameters](PostContentViewController& self, const ApiAnswer& answer,
                                                const std::optional<ApiError>&) {
        // Both are restored before the first return below; after a null answer the page would
        // otherwise stay blocked under a running spinner.
        self.m_webView_->setUserInteractionEnabled(true);
        self.loadingView_->stopAnimating();
        if (platform::isNull(answer)) return;
        const auto result = answerObject(answer);
        // Status "0" is a refusal with the portal's own words. It is tested before the scores, so
        // no panel opens for a refused request.
        if (result && platform::textOf(*result, "status") == "0") {
          self.showNoticeIfFree(platform::plainTextOf(*result, "msg"));
          // Rated already, perhaps by a rating kept though its answer never
          // came: the page loads again and shows the rating that stands.
          if (writeOutcomeOf(answer, {kFloorRatedAlreadyText}) == WriteOutcome::AlreadySo) {
            // Started again because it was stopped when the answer came, and now the page itself
            // is loading.
            self.loadingView_->startAnimating();
            self.TheEditorWebLinkAndRequst();
          }
          return;
        }
        std::vector<std::string> scores;
        if (result) {
          // The members are read by number, "1", "2" and so on up to the size of the list, which
          // keeps the scores in numeric order; in text order "10" would come before "2". A number
          // that is missing is passed over.
          const platform::Value& list = platform::valueFor(*result, "ratelist");
          if (platform::isDictionary(list))
            for (std::size_t key = 1; key <= list.size(); ++key) {
              const platform::Value& score = platform::valueFor(list, std::to_string(key));
              if (platform::isNull(score)) continue;
              scores.push_back(platform::plainTextOf(score));
            }
        }
        // Covers an unreadable answer, a "ratelist" that is absent or no dictionary, and a list
        // without scores.
        if (scores.empty()) return self.showNoticeIfFree(kScoreFailedText);
        // The panel starts 20 above the view's top, so its height is 20 more than the space it
        // covers below: 588 - 20 = 568 on a tall screen, 500 - 20 = 480 otherwise.
        const double height = isTallScreen() ? 588 : 500;
        auto panel = PostScoreView::initWithFrame({0, -20, 320, height});
        // Thread and floor are taken from the request that was answered and not from the page's
        // fields, so the panel rates the floor whose scores it shows.
        panel->setForumId(platform::plainTextOf(parameters, "tid"));
        panel->setPostId(platform::plainTextOf(parameters, "pid"));
        panel->setDelegate(std::static_pointer_cast<PostScoreDelegate>(platform::weakSelf(&self).lock()));
        panel->setScoreArray(scores);
        panel->setAlpha(0);
        self.view()->addSubview(panel);
        platform::View::animate(kScoreFadeSeconds, [panel] { panel->setAlpha(1); });
      }));
}

// Sends the rating chosen in the panel to the address the choices came from; here the parameters
// come from the panel.
void PostContentViewController::postScoreViewdidClickOkButton(PostScoreView&, const platform::Value& parameters) {
  loadingView_->startAnimating();
  Vorn5APIClient::write(PortalHosts::url(PortalHost::Forum, kRatePath), parameters,
                        {.needAlert = true},
                        platform::weakCallback(this, [](PostContentViewController& self, const ApiAnswer& answer,
                                                        const std::optional<ApiError>&) {
                          self.loadingView_->stopAnimating();
                          // Any answer the page can read, refusal or not, is shown and the page
                          // reloads with the ratings that stand.
                          self.tellWriteOutcome(answer, {.clientTellsNoAnswer = true});
                          // Parsed again only to learn whether the answer can be read; without a
                          // readable answer the page is not reloaded.
                          const auto result = answerObject(answer);
                          if (!result) return;
                          // Kept for the next rating: rate() sends this value back as
                          // "rate_limit_time".
                          self.ratelimittime_ = platform::plainTextOf(*result, "rate_limit_time");
                          self.loadingView_->startAnimating();
                          self.TheEditorWebLinkAndRequst();
                        }));
}

void PostContentViewController::postScoreViewdidClickCancelButton(PostScoreView&) {}

// ---- Taking the digest mark away ---------------------------------------------------------

void PostContentViewController::confirmCancelDigest() {
  // Nothing is sent yet. The member's choice comes back through the didDismissWithButtonIndex that
  // takes an AlertDialog; the one with the same name for a ShareActionView serves the share sheet.
  auto dialog = platform::AlertDialog::initWithTitle(
      "", kCancelDigestQuestion,
      std::static_pointer_cast<platform::AlertDialogDelegate>(platform::weakSelf(this).lock()), "取消", {"确定"});
  dialog->show();
}

void PostContentViewController::didDismissWithButtonIndex(platform::AlertDialog&, int buttonIndex) {
  // Index 0 is the cancel button, 取消; in the dialog above 确定 has index 1.
  if (buttonIndex == 0) return;
  sendCancelDigest();
}

void PostContentViewController::sendCancelDigest() {
  // The mark is taken away by setting the digest level to "0".
  Vorn5APIClient::write(
      PortalHosts::url(PortalHost::Forum, kDigestPath),
      requestParameters({{"tid", post_Id_}, {"action", "digest"}, {"level", "0"}}), {},
      platform::weakCallback(this, [](PostContentViewController& self, const ApiAnswer& answer,
                                      const std::optional<ApiError>&) {
        // The portal answers a mark taken away already as taken away now.
        if (self.tellWriteOutcome(answer, {.refusedText = kCancelDigestFailedText}) != WriteOutcome::Done) return;
        // The reload starts from the first page, wherever the member was reading. It waits a
        // second, during which the notice of the change can be read.
        self.current_page_ = 1;
        platform::dispatchAfter(kDigestReloadSeconds, platform::weakCallback(&self, [](PostContentViewController& page) {
          page.TheEditorWebLinkAndRequst();
        }));
      }));
}

// ---- Answers to the page's writes -------------------------------------------------------

// No answer is not known to have failed: the portal may have kept the write.
// The page says the network was unsteady and keeps the control that sent it
// for another press; a write's failure words are for an answer that refused.
WriteOutcome PostContentViewController::tellWriteOutcome(const ApiAnswer& answer, const ThreadWrite& write) {
  // Three ways lead from here. No answer gives Unknown and the network notice; an answer that is
  // no dictionary gives Refused and the write's own failure words; a readable one gives the
  // outcome as judged and the portal's own "msg". Callers act on the returned outcome and need not
  // show a notice themselves.
  const WriteOutcome outcome = writeOutcomeOf(answer, write.alreadySo);
  if (outcome == WriteOutcome::Unknown) {
    // A write whose client already tells the member about a missing answer sets this flag, as the
    // rating does, so that the same news is not told twice.
    if (!write.clientTellsNoAnswer) showNoticeIfFree(kNetworkNoticeText);
    return outcome;
  }
  const auto record = answerObject(answer);
  if (!record) {
    // Looks at the first character: an empty text means that there is nothing to say. The pointer
    // itself must not be null.
    if (*write.refusedText) showNoticeIfFree(write.refusedText);
    return WriteOutcome::Refused;
  }
  // Shown for success and refusal alike, as both carry their words in "msg".
  showNoticeIfFree(platform::plainTextOf(*record, "msg"));
  return outcome;
}

void PostContentViewController::showNoticeIfFree(const std::string& text) {
  // While a HUD is up the text is dropped, not kept for later.
  if (HUD_) return;
  showNotice(text);
}

}  // namespace vorn
