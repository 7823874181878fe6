#include "messages/MessageTourStops.h"

#include "core/AppDelegate.h"
#include "core/ModalContainers.h"
#include "core/ParentViewController.h"
#include "core/Theme.h"
#include "core/ThemedScreen.h"
#include "core/UserData.h"
#include "messages/AttentionListViewController.h"
#include "messages/FansListViewController.h"
#include "messages/ICMessageView.h"
#include "messages/MessageContentController2.h"
#include "messages/MessageContentViewController.h"
#include "messages/MessageViewController.h"
#include "messages/PostNewMsgView.h"
#include "messages/PostNewMsgViewController.h"
#include "messages/ReplyMeController.h"
#include "messages/SystemNotificationController.h"
#include "net/PortalHosts.h"
#include "platform/foundation/UserDefaults.h"
#include "ui/ViewMakers.h"

namespace vorn {
namespace {

// The demo portal's member with a long fans list and a few followed members.
constexpr char kTourMember[] = "20002";
// The demo login member, signed in for the inbox, and the hub's message tab
// opened from the home screen's forum band.
constexpr char kInboxMember[] = "10001";
// The sign-in cookie the portal hands that member: the conversation page asks
// for its messages by that cookie alone.
constexpr char kInboxMemberCookieId[] = "c0ffee10001";
constexpr char kOpenInbox[] = "tap #103\nwait 0.6\nsettle\ntap \"消息中心\"\nwait 1\nsettle\n";

}  // namespace

namespace {

// The view-based composer, which no screen creates: laid over the home
// screen's view, and taken off again once the tour is back home.
std::weak_ptr<PostNewMsgView> tourComposerView;

void layComposerViewOverHome() {
  auto home = AppDelegate::sharedAppDelegate()->homePageNavigationController();
  if (!home) return;
  auto composer = PostNewMsgView::initWithFrame(home->view()->bounds());
  home->view()->addSubview(composer);
  tourComposerView = composer;
}

// The older inbox list, which no screen creates either: a bare titled screen
// made by the tour holds it, with three of the demo portal's conversations
// (the second without a head picture, the third read). Its first row opens the
// older conversation screen; the two back buttons bring the tour home.
platform::Value olderInboxRecord(int n, const char* name, const char* count, bool headIcon) {
  const std::string member = std::to_string(60001 + n);
  platform::Value record{{"uName", name},
                         {"msgid", std::to_string(5001 + n)},
                         {"uId", member},
                         {"newmsgNum", count},
                         {"date", std::to_string(1796860800LL - 3600LL * n)},
                         {"msgContent", n == 0 ? "周末一起去川西吗？" : "保养的清单发你了，看看"}};
  if (headIcon) record["headIcon"] = PortalHosts::url(PortalHost::Member, "/pic/88x88/member-" + member + ".jpg");
  return record;
}

constexpr char kOpenOlderConversation[] = "tap @160,106\nwait 1\nsettle\n";
constexpr char kOlderInboxTitle[] = "站内信";

class OlderInboxScreen : public ThemedScreen {
 public:
  PLATFORM_CLASS_NAME(OlderInboxScreen)

 protected:
  void setUpScreen() override {
    auto self = platform::weakSelf(this).lock();
    const platform::Rect bounds = view()->bounds();
    auto inbox = ICMessageView::initWithFrame(
        {0, kTitleBarHeight, bounds.width(), bounds.height() - kTitleBarHeight});
    inbox->setMessages(platform::Value::array({olderInboxRecord(0, "江南小周", "2", true),
                                               olderInboxRecord(1, "驾驶者阿杰", "0", false),
                                               olderInboxRecord(2, "老陈爱自驾的车友会会长", "12", true)}));
    view()->addSubview(inbox);
    titleBar_ = makeTitleBar({.title = kOlderInboxTitle}, self, &OlderInboxScreen::doBack);
    view()->addSubview(titleBar_.bar);
  }
  void receivedThemeChangeNotify() override {
    ThemedScreen::receivedThemeChangeNotify();
    if (titleBar_.bar) paintTitleBarParts(titleBar_);
  }

 private:
  void doBack() {
    if (auto container = ParentViewController::containerOf(*this)) container->popChildViewController();
  }

  TitleBar titleBar_;
};

// The demo member signed in, as the portal's sign-in leaves it: a conversation
// is read only by a member who is party to it.
void signInInboxMember() {
  platform::UserDefaults::standardUserDefaults().setObject(
      kUserLoginInfo, platform::Value{{"status", "1"}, {"uid", kInboxMember}, {"uname", "沃恩车友"},
                                      {"CookieId", kInboxMemberCookieId}});
}

// The older conversation screen with the demo member signed in.
void openOlderConversation() {
  signInInboxMember();
  tour::pushScreen(MessageContentViewController::initWithUname("江南小周", "5001", "60001"));
}
void signOutMember() { UserData::userDataInit().Logout(); }

// Three pulls from wherever the view is to past its top: two older pages,
// then the top.
constexpr char kPullToTheTop[] =
    "wait 0.6\nsettle\n"
    "drag #6000 0 3000 1\nwait 3\nsettle\nwait 1\n"
    "drag #6000 0 3000 1\nwait 3\nsettle\nwait 1\n"
    "drag #6000 0 3000 1\nwait 3\nsettle\nwait 1\n";
// A message with a web address, which the demo portal refuses (typed once a
// network notice of a failed first page has gone).
constexpr char kSendRefused[] =
    "wait 3\nsettle\n"
    "tap #303303\nwait 0.5\n"
    "type \"路线在这里 https://vorn.example/route\"\n"
    "return\nwait 1\nsettle\n";
// A long press on the newest bubble opens its menu.
constexpr char kPressABubble[] = "wait 0.6\nsettle\nlongpress @200,420\nwait 0.5\n";

}  // namespace

void addMessageTourStops(TourStops& stops) {
  stops.push_back({"hub-inbox", "ForumViewController", kOpenInbox, signInInboxMember, "tap @25,45\n", signOutMember});
  // The demo portal's longest conversation, as its inbox row opens it.
  stops.push_back({"messages", "MessageContentController2", "",
                   [] {
                     signInInboxMember();
                     auto conversation = std::make_shared<MessageContentController2>();
                     conversation->setMsgId("5001");
                     conversation->setUsername("江南小周");
                     conversation->setUid("60001");
                     tour::pushScreen(conversation);
                   },
                   tour::kOwnBackButton, signOutMember});
  // The older conversation screen, as the older inbox row opens it: the demo
  // portal's longest conversation (three pages), by day; pulled down to its
  // top; a message the portal refuses, with its marker and reason; by night
  // with a bubble's menu open.
  stops.push_back({"message-history", "MessageContentViewController", "", openOlderConversation,
                   tour::kOwnBackButton, signOutMember});
  stops.push_back({"message-history-top", "MessageContentViewController", kPullToTheTop, openOlderConversation,
                   tour::kOwnBackButton, signOutMember});
  stops.push_back({"message-history-failed", "MessageContentViewController", kSendRefused, openOlderConversation,
                   tour::kOwnBackButton, signOutMember});
  stops.push_back({"message-history-night", "MessageContentViewController", kPressABubble,
                   [] {
                     AppDelegate::switchThemeMode(kThemeModeBlack);
                     openOlderConversation();
                   },
                   tour::kOwnBackButton,
                   [] {
                     AppDelegate::switchThemeMode(kThemeModeNormal);
                     signOutMember();
                   }});
  stops.push_back(tour::modalStop("new-message", "PostNewMsgViewController",
                                  [] { return std::make_shared<PostNewMsgViewController>(); },
                                  &ModalContainers::setPostNewMsgNavController, "tap \"取消\"\n"));
  stops.push_back({"system-notices", "SystemNotificationController", "",
                   [] { tour::pushScreen(std::make_shared<SystemNotificationController>()); }, tour::kOwnBackButton,
                   {}});
  stops.push_back({"replies-to-me", "ReplyMeController", "",
                   [] { tour::pushScreen(std::make_shared<ReplyMeController>()); }, tour::kOwnBackButton, {}});
  stops.push_back({"fans-list", "FansListViewController", "",
                   [] {
                     auto list = std::make_shared<FansListViewController>();
                     list->setUserID(kTourMember);
                     tour::pushScreen(list);
                   },
                   tour::kOwnBackButton, {}});
  stops.push_back({"follow-list", "AttentionListViewController", "",
                   [] {
                     auto list = std::make_shared<AttentionListViewController>();
                     list->setUserID(kTourMember);
                     tour::pushScreen(list);
                   },
                   tour::kOwnBackButton, {}});
  stops.push_back({"message-inbox-older", "OlderInboxScreen", "",
                   [] { tour::pushScreen(std::make_shared<OlderInboxScreen>()); }, kOpenOlderConversation, {}});
  stops.push_back({"message-inbox-older-night", "OlderInboxScreen", "",
                   [] {
                     AppDelegate::switchThemeMode(kThemeModeBlack);
                     tour::pushScreen(std::make_shared<OlderInboxScreen>());
                   },
                   tour::kOwnBackButton, [] { AppDelegate::switchThemeMode(kThemeModeNormal); }});
  stops.push_back({"message-composer-view", "RootViewController", "", layComposerViewOverHome, "",
                   [] {
                     if (auto composer = tourComposerView.lock()) composer->removeFromSuperview();
                   }});
}

}  // namespace vorn
