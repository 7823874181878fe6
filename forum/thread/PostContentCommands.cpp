// The thread page's links: every address the page's web view is about to load
// is tested against the portal's command markers, in a fixed order, and either
// run as a command by the page or let through to the web view.
#include "core/ParentViewController.h"
#include "core/ScreenOpeners.h"
#include "core/UserData.h"
#include "forum/thread/ActivityToSignUpViewController.h"
#include "forum/thread/ForumMarrowViewController.h"
#include "forum/thread/PostContentViewController.h"
#include "net/PortalHosts.h"
#include "net/Vorn5APIClient.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/Url.h"
#include "platform/services/UsageAnalytics.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"
#include "ui/PyxoPhoto.h"
#include "ui/WebViewController.h"

namespace vorn {
namespace {

using platform::contains;

// Markers of the page's command links.
constexpr char kFloorReplyMark[] = "quote_id";
// The markers are looked for anywhere in the address, not just in its path, so a marker must not
// turn up in links meant for another command that is tested after it.
constexpr char kVoteMark[] = "poll_api";
constexpr char kSignUpMark[] = "signup";
constexpr char kMemberMark[] = "type=sendMsg";
constexpr char kRatingMark[] = "rate_api";
constexpr char kAuthorPictureMark[] = "type=authorPic";
constexpr char kOtherPictureMark[] = "type=otherPic";
constexpr char kAddDigestMark[] = "add_digest";
constexpr char kDeleteThreadMark[] = "del_thread";
constexpr char kOtherThreadMark[] = "urlType=post";
constexpr char kAdvertMark[] = "type=adURL";
constexpr char kCancelDigestMark[] = "cancel_digest";
constexpr char kThreadIdMark[] = "tid=";
constexpr char kAppStoreScheme[] = "itms-apps";
constexpr char kErrorMark[] = "error";
// kErrorMark only tells that a vote link carries a message; this longer form, with the equals
// sign, is where vote() cuts the message off.
constexpr char kErrorPrefix[] = "error=";
constexpr char kAuthorPicturesTitle[] = "楼主图片";

// Falls back on the text before the first colon when the address does not parse, so an
// "itms-apps:" link is still recognised if the rest of it is malformed. Without a colon the result
// is empty.
std::string schemeOf(const std::string& address) {
  if (auto parsed = platform::parseUrl(address)) return parsed->scheme;
  const auto colon = address.find(':');
  return colon == std::string::npos ? std::string() : address.substr(0, colon);
}

// Without the separator the whole text comes back: "tid=12" cut at '=' gives "12", while "tid"
// gives "tid". afterMark differs in this and gives an empty text.
std::string afterLast(const std::string& text, char separator) {
  const auto at = text.rfind(separator);
  return at == std::string::npos ? text : text.substr(at + 1);
}

std::string afterMark(const std::string& text, const std::string& mark) {
  const auto at = text.find(mark);
  return at == std::string::npos ? std::string() : text.substr(at + mark.size());
}

// Without the separator find gives npos, and substr then returns the whole text.
std::string beforeFirst(const std::string& text, char separator) { return text.substr(0, text.find(separator)); }

}  // namespace

// Returning true lets the web view load the address; false stops it, because the page has run it
// as a command, handed it to the system or dropped it. The first marker that matches wins, so the
// order matters: a "cancel_digest" link that also holds "tid=" must meet its own test before the
// one for "tid=", or it would load as a page.
bool PostContentViewController::shouldStartLoadWithRequest(platform::WebView&, const platform::UrlRequest& request,
                                                           platform::WebViewNavigationType) {
  if (isScrolling_) return true;
  const std::string& raw = request.url;
  const std::string scheme = schemeOf(raw);
  // Commands are read from http addresses alone. Any other scheme, https among them, goes to the
  // web view, except the App Store's, which the system opens.
  if (scheme != "http") {
    if (scheme == kAppStoreScheme) {
      platform::Application::sharedApplication().openURL(raw);
      return false;
    }
    return true;
  }
  // Replies and votes are tested on the address as it came, and before the decoding below can drop
  // it: both also work with an address that does not decode, by falling back on the raw text.
  if (contains(raw, kFloorReplyMark)) {
    floorReply(raw, platform::percentUnescape(raw).value_or(raw));
    return false;
  }
  if (contains(raw, kVoteMark)) {
    vote(raw);
    return false;
  }
  // A link whose escapes do not decode as UTF-8 names no command and no page.
  const auto decodedForm = platform::percentUnescape(raw);
  if (!decodedForm) return false;
  const std::string& decoded = *decodedForm;
  if (contains(decoded, kSignUpMark)) {
    signUp(decoded);
    return false;
  }
  if (contains(decoded, kMemberMark)) {
    openMemberCentre(decoded);
    return false;
  }
  // Counted only for links that got past the four tests above; votes and the member centre have
  // events of their own.
  platform::services::UsageAnalytics::shared().event(kThreadCommandEvent);
  if (contains(decoded, kRatingMark)) {
    rate(decoded);
    return false;
  }
  if (contains(decoded, kAuthorPictureMark)) {
    showPictures(decoded, true);
    return false;
  }
  if (contains(decoded, kOtherPictureMark)) {
    showPictures(decoded, false);
    return false;
  }
  if (contains(decoded, kAddDigestMark)) {
    openDigest();
    return false;
  }
  if (contains(decoded, kDeleteThreadMark)) {
    showDeletionReasons();
    return false;
  }
  // A link of this kind without "tid=" opens nothing, and the tests below go on with it.
  if (contains(decoded, kOtherThreadMark) && openOtherThread(decoded)) return false;
  if (contains(decoded, kAdvertMark)) {
    openAdvert(decoded);
    return false;
  }
  if (contains(decoded, kCancelDigestMark)) {
    confirmCancelDigest();
    return false;
  }
  // A thread address that matched no command is an ordinary page for the web view.
  if (contains(decoded, kThreadIdMark)) return true;
  // What is left goes to the system if it parses and is dropped if not; in neither case does the
  // web view load it.
  if (platform::parseUrl(decoded)) platform::Application::sharedApplication().openURL(decoded);
  return false;
}

void PostContentViewController::floorReply(const std::string& raw, const std::string& decoded) {
  // The link is kept as it came, still escaped; only the member's name is taken from the decoded
  // form.
  commentStr_ = raw;
  BtnCilkedType_ = 0;
  replyType_ = 2;
  clickFavorateBtnFlag_ = kResumeNothing;
  // The member answered is this link's "uname" value: none gives "", never an
  // earlier floor's name.
  static constexpr char kNameKey[] = "uname";
  UNameStr_.clear();
  for (const std::string& piece : platform::split(decoded, "&")) {
    const auto at = piece.find(kNameKey);
    if (at == std::string::npos) continue;
    // sizeof counts the closing null character, so it is 6, the length of "uname=". For "uname=Li"
    // the value starts at 6 and the character before it is '=', which gives "Li"; a bare "uname"
    // is shorter than 6 and gives an empty name.
    const auto valueAt = at + sizeof(kNameKey);  // past "uname="
    UNameStr_ = valueAt <= piece.size() && piece[valueAt - 1] == '=' ? piece.substr(valueAt) : std::string();
  }
  if (UserData::userDataInit().checkLogin())
    presentComposer(commentStr_, UNameStr_);
  else
    ThePopUpUserView();
}

void PostContentViewController::vote(const std::string& raw) {
  platform::services::UsageAnalytics::shared().event(kThreadVoteEvent);
  if (!UserData::userDataInit().checkLogin()) {
    // Records the vote as the action to resume only when login is missing; rate(), by contrast,
    // sets its flag in either case.
    clickFavorateBtnFlag_ = kResumeVote;
    return ThePopUpUserView();
  }
  if (!contains(raw, kErrorMark)) return GetPollInfoRefresh(raw);
  // One "error=" cuts the link into exactly two parts, the second being the message. Any other
  // number of parts gives an empty message.
  const auto parts = platform::split(raw, kErrorPrefix);
  const std::string message = parts.size() == 2 ? parts[1] : std::string();
  showNotice(platform::percentUnescape(message).value_or(message));
}

void PostContentViewController::signUp(const std::string& decoded) {
  // Only the text behind the last '?' is split; an address without one is split whole. The values
  // go into fields before the login test, so they are in place whether the sign-up runs now or
  // after a login.
  for (const std::string& piece : platform::split(afterLast(decoded, '?'), "&")) {
    if (contains(piece, "tid")) ActivityTid_ = afterLast(piece, '=');
    if (contains(piece, "fid")) ActivityFid_ = afterLast(piece, '=');
    if (contains(piece, "needPhone")) ActivityNeedPhone_ = afterLast(piece, '=');
  }
  if (UserData::userDataInit().checkLogin()) return entryActivity();
  clickFavorateBtnFlag_ = kResumeSignUp;
  ThePopUpUserView();
}

void PostContentViewController::openMemberCentre(const std::string& decoded) {
  platform::services::UsageAnalytics::shared().event(kThreadMemberEvent);
  std::string text = decoded;
  // With the decoding already done by the caller, the text is unescaped up to three times:
  // "uid%25253D7" arrives as "uid%253D7" and becomes "uid%3D7", then "uid=7". A round that fails
  // leaves the text as it is.
  for (int i = 0; i < 2; ++i) text = platform::percentUnescape(text).value_or(text);
  platform::Value pairs = platform::dictionary();
  for (const std::string& piece : platform::split(text, "&")) {
    const auto parts = platform::split(piece, "=");
    // Only pieces of the form name=value are kept, and a repeated name keeps its last value. The
    // first piece still has the address in front of its name, so "uid" is found only behind an
    // '&'.
    if (parts.size() == 2) pairs[parts[0]] = parts[1];
  }
  const auto& memberCentre = ScreenOpeners::shared().memberCentre;
  // The opener is a function set from elsewhere; while it is empty the link does nothing.
  if (!memberCentre) return;
  if (auto centre = memberCentre(platform::plainTextOf(pairs, "uid"))) pushScreen(centre);
}

void PostContentViewController::rate(const std::string& decoded) {
  // Cleared first, so a link without "pid=" does not rate the floor of an earlier link.
  pid_.clear();
  std::string threadId;
  for (const std::string& piece : platform::split(decoded, "&")) {
    if (contains(piece, "tid=")) threadId = afterMark(piece, "tid=");
    if (contains(piece, "pid=")) pid_ = afterMark(piece, "pid=");
  }
  // Kept in a field, so the same request is at hand after a login. The limit time is the one the
  // last rating's answer brought.
  scoreParam_ = requestParameters(
      {{"action", "viewrate"}, {"tid", threadId}, {"pid", pid_}, {"rate_limit_time", ratelimittime_}});
  clickFavorateBtnFlag_ = kResumeRating;
  if (UserData::userDataInit().checkLogin())
    getScore(scoreParam_);
  else
    ThePopUpUserView();
}

void PostContentViewController::showPictures(const std::string& decoded, bool author) {
  auto& analytics = platform::services::UsageAnalytics::shared();
  if (author) analytics.event(kThreadPictureEvent);
  picFlag_ = author;
  if (!bigBGView_) {
    // Reaches from -500 to 1000 across and from 0 to 1500 down, well past the edges of a phone's
    // screen in either orientation.
    bigBGView_ = platform::View::create({-500, 0, 1500, 1500});
    bigBGView_->setBackgroundColor(platform::Color::black());
  }
  if (!author) analytics.event(kThreadPictureEvent);
  // The query is cut off because the author's pictures are compared with the bare address.
  const std::string address = beforeFirst(decoded, '?');
  unsigned index = 0;
  if (author) {
    // Starts one past the last picture and keeps that value if none matches; with three pictures,
    // 3 means not found and 0 to 2 are places in the list.
    index = static_cast<unsigned>(picDic_.size());
    for (std::size_t i = 0; i < picDic_.size(); ++i)
      if (platform::textOf(picDic_[i]) == address) {
        index = static_cast<unsigned>(i);
        break;
      }
  } else {
    auto photo = PyxoPhoto::photoWithURL(address);
    photo->setCaption(std::string());
    // Replaces the list of an earlier link, so the browser shows this one picture at index 0.
    otherphotos_ = {photo};
  }
  auto browser = PyxoPhotoBrowser::initWithDelegate(
      std::static_pointer_cast<PyxoPhotoBrowserDelegate>(platform::weakSelf(this).lock()));
  browser->setDisplayActionButton(true);
  browser->setDisplayNavArrows(false);
  browser->setZoomPhotosToFill(true);
  browser->setCurrentPhotoIndex(index);
  browser->setCommentNums("");
  browser->setUpCaptionTitle(author ? kAuthorPicturesTitle : "");
  browser->setDisplayCommentButton(false);
  browser->setNewsID(post_Id_);
  browser->setCommentURL(post_link_);
  pushScreen(browser);
  KeepOutView_->setHidden(true);
}

// Opens the thread named in the link on a page of its own. Returns false, with nothing opened,
// when the link holds no "tid=".
bool PostContentViewController::openOtherThread(const std::string& decoded) {
  std::string threadId;
  std::string pageText = "1";
  bool found = false;
  for (const std::string& part : platform::split(decoded, "?")) {
    if (!contains(part, "tid=")) continue;
    for (const std::string& piece : platform::split(part, "&")) {
      if (contains(piece, "tid=")) {
        threadId = afterMark(piece, "tid=");
        found = true;
      }
      if (contains(piece, "p=")) pageText = afterMark(piece, "p=");
    }
  }
  if (!found) return false;
  auto page = std::make_shared<PostContentViewController>();
  page->setPost_Id(threadId);
  page->setPost_link(PortalHosts::urlWithId(PortalHost::MobileWeb, kThreadPagePathFormat, threadId));
  // Pages count from 1, so a page that reads as 0 becomes the first.
  if (platform::intValueOf(platform::Value(pageText)) == 0) pageText = "1";
  if (contains(pageText, "anchor")) {
    const auto parts = platform::split(pageText, "#");
    if (parts.size() > 1) {
      // "3#anchor88" becomes page "3" and floor "88". The cut must come before the page number is
      // read below.
      pageText = parts[0];
      const std::string floor = platform::replaceAll(parts[1], "anchor", "");
      page->setReplyTypeFloor_PostID(floor);
      page->setPid(floor);
    }
  }
  const int number = static_cast<int>(platform::intValueOf(platform::Value(pageText)));
  page->setCurrent_page(number);
  page->setM_page(number);
  pushScreen(page);
  return true;
}

void PostContentViewController::openAdvert(const std::string& decoded) {
  auto page = std::make_shared<WebViewController>();
  page->setURL(decoded);
  pushScreen(page);
}

void PostContentViewController::openDigest() {
  pushScreen(ForumMarrowViewController::initWithFrame(platform::Screen::mainScreen().bounds(), post_Id_));
}

void PostContentViewController::pushScreen(const std::shared_ptr<platform::ViewController>& screen) {
  // A page that sits in no container pushes nothing, and the caller is not told.
  if (auto container = ParentViewController::containerOf(*this)) container->pushChildViewController(screen);
}

}  // namespace vorn
