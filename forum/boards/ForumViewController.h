/*
 * Declares the controller that keeps four tabs in one screen and takes the callbacks of the views
 * it embeds. An int holds the current tab, and the private send methods pass a load's kind and
 * number on to the matching answer handlers, which receive both along with the answer. The threads
 * and favourite boards are kept as dynamic values that also feed the table's data source, so a
 * change to them has to be followed by a table update. Logging in, signing out and following a
 * member have callbacks of their own here, because their results affect more than one tab's
 * content.
 */
#pragma once
// The community hub: a top bar and four tabs, featured threads with the
// member's favourite boards, hot threads, the message centre and the member's
// own centre. The home screen opens it from the forum band (the featured tab)
// and from the head button (the message tab, or the member's centre); other
// screens open it as another member's centre (entry type 1: no tab bar).
//
// The featured tab's loads (a first load at each visit, a pull-to-refresh, the
// next page) may overlap: each carries a number, and only the latest load's
// answer changes the threads (likewise for the favourite boards); answers
// arriving on another tab are dropped, their spinners stopped.
#include <cstdint>
#include <memory>
#include <string>

#include "account/ICInfoViewDelegate.h"
#include "core/ThemedScreen.h"
#include "core/UserLoginViewControllerDelegate.h"
#include "messages/FollowService.h"
#include "net/ApiAnswer.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Value.h"
#include "platform/ui/AlertDialog.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/TableView.h"
#include "ui/UserLoginViewDelegate.h"

namespace platform {
// Forward declarations are enough here because the class holds these views through shared_ptr,
// which fixes its deleter where the pointer is first created. Code that calls a method on a view
// taken from a getter must include that view's own header.
class ActivityIndicatorView;
class Button;
class Control;
class ImageView;
class Label;
}  // namespace platform

namespace vorn {

class HotPostView;
class ICInfoView;
class MessageViewController;
class UserLoginView;

// The captions are narrow char arrays holding Chinese text, so the source encoding and the
// compiler's literal encoding must match what the labels expect. inline lets the header be
// included in many translation units without duplicate definitions.
inline constexpr char kForumHubTitle[] = "论坛";
inline constexpr char kOtherMemberTitle[] = "个人资料";
inline constexpr char kFeaturedTabTitle[] = "精选";
inline constexpr char kHotTabTitle[] = "热帖";
inline constexpr char kMessageTabTitle[] = "消息中心";
inline constexpr char kMemberTabTitle[] = "我";
inline constexpr char kFindBoardText[] = "查找论坛";
inline constexpr char kWriteMessageText[] = "发站内信";
inline constexpr char kSignOutText[] = "退出登录";
inline constexpr char kSignInPrompt[] = "登录后可以从这里快速进入你收藏的沃恩论坛";
inline constexpr char kRegistText[] = "注册";
inline constexpr char kSignInText[] = "我要登录";
inline constexpr char kFavouriteBoardsHeader[] = "我收藏的论坛";
inline constexpr char kFeaturedHeader[] = "社区精选";
// Takes the place of the board rows when a signed-in member has no favourites. A visitor who is
// not signed in has kSignInPrompt instead, so the two cases must not be merged into one empty
// state.
inline constexpr char kNoFavouriteText[] = "您还没有收藏过论坛，快去收藏一下常逛的论坛吧。";
// Event names are kept apart from the captions above, so rewording a tab's title leaves the
// reported event unchanged.
inline constexpr char kMessageTabEvent[] = "xiaoxi";
inline constexpr char kMemberTabEvent[] = "gerenzhongxin";
inline constexpr char kHotTabEvent[] = "retie";
inline constexpr char kFeaturedRowEvent[] = "jinriretie";
// A character string, not the number 7; comparing it with an int or doing arithmetic on it would
// not do what it seems to.
inline constexpr char kFeaturedListType[] = "7";
inline constexpr char kDotPicture[] = "Index_Point_Forum.png";
// This wording tells the member that the draft box is emptied on signing out, while
// kSignOutQuestion makes no mention of drafts. If signing out ever treats drafts differently, this
// text has to change with it.
inline constexpr char kSignOutWithDraftsText[] = "草稿箱中还有内容，退出后会被清空";
inline constexpr char kSignOutQuestion[] = "是否退出当前账号？";
inline constexpr char kCancelTitle[] = "取消";
inline constexpr char kSignOutButtonTitle[] = "退出";
inline constexpr char kWriteMessageEvent[] = "fazhanneixin";
inline constexpr char kHubRegistEvent[] = "zhuce";
inline constexpr char kHubQQLoginEvent[] = "qqdenglu";
inline constexpr char kDraftBoxEvent[] = "fabuduilie";
inline constexpr char kConfirmTitle[] = "确定";
// Seconds the follow request's spinner stays after the answer, and a refusal's notice.
inline constexpr double kFollowSpinnerHideDelay = 0.3;
inline constexpr double kFollowRefusalSeconds = 1.5;
// Tags of the hub's two questions.
inline constexpr int kSignOutDialogTag = 101;

// Tags of the tab buttons, the tab titles and the right button.
inline constexpr int kFeaturedTabTag = 101;
// Each tab button's tag is its Tab number plus 100: Messages is 2 and 102, Hot is 4 and 104. The
// featured tab's 101 is also the value of kSignOutDialogTag, so a bare 101 means nothing without
// knowing whether it came from a button or a dialog.
inline constexpr int kMessageTabTag = 102;
inline constexpr int kMemberTabTag = 103;
inline constexpr int kHotTabTag = 104;
// Added to the button tags 101 to 104 this gives 201 to 204, a range that meets neither the button
// tags nor the row tags, which start at 301.
inline constexpr int kTabTitleTagOffset = 100;
inline constexpr int kRightButtonTag = 901;

// Row identifiers and the tags of the views inside the featured rows.
inline constexpr char kThreadRowIdentifier[] = "forumHotPostCellIdentifier";
// An identifier stands for one row layout. A reused cell comes back with the subviews it was built
// with, so two layouts sharing an identifier would leave tag lookups finding nothing or the wrong
// view.
inline constexpr char kMoreRowIdentifier[] = "forumHotPostMoreCellIdentifier";
inline constexpr char kBoardRowIdentifier[] = "forumFavoriteCellIdentifier";
inline constexpr char kExpandRowIdentifier[] = "forumFavoriteExtendCellIdentifier";
inline constexpr char kNoBoardRowIdentifier[] = "forumNoFavoriteCellIdentifier";
inline constexpr char kEmptyRowIdentifier[] = "ForumOtherCellIdentifier";
inline constexpr int kRowTitleTag = 301;
// Tags inside a row must stay distinct, since a lookup by tag yields one view. A new subview needs
// a number not yet used in this list.
inline constexpr int kRowDateTag = 303;
inline constexpr int kRowRepliesTag = 304;
inline constexpr int kRowMoreTextTag = 305;
inline constexpr int kRowBadgeTag = 307;
inline constexpr int kRowPictureTag = 308;
inline constexpr int kRowAuthorTag = 309;
inline constexpr int kRowPictureIconTag = 401;
inline constexpr int kRowBoardSeparatorTag = 402;
inline constexpr int kRowLeftBoardTag = 501;
inline constexpr int kRowRightBoardTag = 502;
inline constexpr int kRowExpandFirstTag = 601;
inline constexpr int kRowExpandCountTag = 602;
inline constexpr int kRowExpandRestTag = 603;
inline constexpr int kRowExpandBoxTag = 701;
inline constexpr int kRowExpandArrowTag = 801;
inline constexpr int kRowLogoTag = 1001;
inline constexpr int kRowPictureSpinnerTag = 2001;

// One object answers for the table, the login form, the login gate, the personal centre, the
// dialogs, the progress hud and the picture picker. Different dialogs arrive at the same
// willDismissWithButtonIndex, so the dialog's tag has to be checked before its button index is
// given a meaning.
class ForumViewController : public ThemedScreen,
                            public platform::TableViewDataSource,
                            public platform::TableViewDelegate,
                            public UserLoginViewDelegate,
                            public UserLoginViewControllerDelegate,
                            public ICInfoViewDelegate,
                            public platform::AlertDialogDelegate,
                            public platform::ProgressHudDelegate,
                            public platform::ImagePickerControllerDelegate {
 public:
  // The tabs, by the numbers the hub keeps for them.
  enum class Tab { Home = 1, Messages = 2, PersonalCentre = 3, Hot = 4 };

  // Construction only sets the member defaults below: featured tab, entry type 0, empty lists and
  // null view pointers. Nothing is built or loaded at this point.
  ForumViewController() = default;
  ~ForumViewController() override;
  PLATFORM_CLASS_NAME(ForumViewController)

  // Whether the home screen's forum band showed its new-content mark.
  bool isNewsList() const { return isNewsList_; }
  // Only stores the flag; no view is touched and no load is started.
  void setIsNewsList(bool shown) { isNewsList_ = shown; }
  // 1: opened as another member's centre (no tab bar; back pops the hub).
  int entryForumType() const { return entryForumType_; }
  // Only stores the number. On a hub whose views already exist this does not by itself hide the
  // tab bar; applyEntryType is the separate step for that.
  void setEntryForumType(int type) { entryForumType_ = type; }

  void EnterMsgByRoot();
  // Takes the id of the member whose centre is wanted, which centreUserId reports. That member
  // need not be the one signed in.
  void EnterICByRoot(const std::string& userId);
  // Receives the pressed control, so one handler can serve several buttons, with the tags 101 to
  // 104 telling the tabs apart.
  void switchBtnClicked(platform::Control& sender);
  void getMessageList();
  void doBack();

  // The right button and the sign-in header's buttons.
  void doRightBtnClick();
  // The right button's handlers take no sender, so whatever depends on the situation must come
  // from the hub's own state, such as the current tab.
  void doRightBtnDown();
  void doRightBtnUp();
  // A login can finish in two ways: the embedded form reports through loginViewSucBack and the
  // login gate through loginSucBack. Work that must follow every login has to be reached from
  // both.
  void doLogin();
  void LoginBtnPressDown();
  void LoginBtnReleaseUp();
  void registBtnPressDown();
  void registBtnReleaseUp();

  // The embedded login form's (and the registration's and QQ page's) reports.
  void loginViewSucBack() override;
  void doForgetPassword() override;
  void doRegist() override;
  void doQQLogin() override;
  // The login gate's report.
  void loginSucBack() override;
  // The sign-out and unfollow questions.
  void willDismissWithButtonIndex(platform::AlertDialog& dialog, int buttonIndex) override;

  // What the personal centre asks of the hub.
  void clickICInfo(const platform::Value& record) override;
  void clickFavorite(const platform::Value& record) override;
  void clickSendMorePic(const platform::Value& record) override;
  void clickSendMsg(const platform::Value& record) override;
  void clickAddorCancleAttention(const platform::Value& record) override;
  void clickPostCell(const platform::Value& row) override;
  void clickAttentionList() override;
  void clickFansList() override;
  void clickChangeICBG() override;
  // Not part of the delegate interface, unlike clickAddorCancleAttention, so the hub can call it
  // for itself, for instance once the unfollow question has been answered.
  void addOrCancleAttention(const platform::Value& record);
  void didFinishPickingMediaWithInfo(platform::ImagePickerController& picker,
                                     const platform::ImagePickerMediaInfo& info) override;
  void imagePickerControllerDidCancel(platform::ImagePickerController& picker) override;
  void hudWasHidden(platform::ProgressHud& hud) override;

  // The featured tab's loads.
  void refreshTriggered();
  void refreshWithDelay();
  void getMoreHotPost();
  void forumBtnClicked(platform::Control& sender);
  int forumStatus() const { return forumStatus_; }
  // Not a plain inline store like the setters above, so code inside the class should call this
  // rather than write forumStatus_ directly.
  void setForumStatus(int status);

  void viewWillAppear(bool animated) override;

  // State, for the screens around it and for tests.
  int clickInfoType() const { return clickInfoType_; }
  // The cast does no range check. Values 1 to 4 name a tab; anything else in clickInfoType_ would
  // give a Tab that matches no enumerator, and a switch without a default would skip it silently.
  Tab tab() const { return static_cast<Tab>(clickInfoType_); }
  const std::string& centreUserId() const { return userId_; }
  // Returns a reference to the live list, not a snapshot, so what the caller sees changes when a
  // later answer is taken. Copy what must outlast a load.
  const platform::Value& hotPostArr() const { return hotPostArr_; }
  const platform::Value& forumFavoriteArr() const { return forumFavoriteArr_; }
  bool favoriteIsExtend() const { return favoriteIsExtend_; }
  bool isLoading() const { return isLoading_; }
  bool hotPostIsLoading() const { return hotPostIsLoading_; }
  bool favoriteIsLoading() const { return favoriteIsLoading_; }
  // The view getters return references to the hub's own pointers, which are null until the view is
  // built. Check before use, and copy the pointer if the view must stay alive beyond the hub.
  const std::shared_ptr<platform::TableView>& forumTableView() const { return forumTableView_; }
  const std::shared_ptr<platform::ActivityIndicatorView>& forumLoadingView() const { return forumLoadingView_; }
  const std::shared_ptr<platform::ActivityIndicatorView>& moreInfoLoadingView() const { return moreInfoLoadingView_; }
  const std::shared_ptr<platform::View>& forumHeaderView() const { return forumHeaderView_; }
  const std::shared_ptr<platform::Label>& titleLab() const { return titleLab_; }
  const std::shared_ptr<platform::Label>& lab_rightBtnTip() const { return lab_rightBtnTip_; }
  const std::shared_ptr<platform::Button>& btn_selectForumType() const { return btn_selectForumType_; }
  const std::shared_ptr<platform::View>& switchView() const { return switchView_; }
  const std::shared_ptr<platform::ImageView>& pointImg() const { return pointImg_; }
  const std::shared_ptr<platform::ImageView>& img_newPostQueueFlag() const { return img_newPostQueueFlag_; }
  const std::shared_ptr<UserLoginView>& userLoginView() const { return userLoginView_; }
  const std::shared_ptr<ICInfoView>& userICInfoView() const { return userICInfoView_; }
  const std::shared_ptr<MessageViewController>& messageViewController() const { return messageViewController_; }
  const std::shared_ptr<HotPostView>& HotView() const { return HotView_; }
  const std::shared_ptr<platform::Button>& LoginBtn() const { return LoginBtn_; }
  const std::shared_ptr<platform::Label>& loginLbl() const { return loginLbl_; }
  const std::shared_ptr<platform::Button>& registBtn() const { return registBtn_; }
  const std::shared_ptr<platform::Label>& registLbl() const { return registLbl_; }
  bool clickICInfoFlag() const { return clickICInfoFlag_; }
  bool clickICInfoBtn() const { return clickICInfoBtn_; }
  const std::shared_ptr<platform::ProgressHud>& HUD() const { return HUD_; }
  // Expects a button tag such as 101, not a Tab number such as 1.
  std::shared_ptr<platform::Button> tabButton(int tag) const;
  std::shared_ptr<platform::Label> tabTitle(int tag) const;

  // Table.
  int numberOfSectionsInTableView(platform::TableView& tableView) override;
  // The row count, the cell and the row height must be worked out from the same lists and the same
  // expanded state. If one of them maps an index path differently, the table asks for rows that do
  // not exist or gives them the wrong height.
  int numberOfRowsInSection(platform::TableView& tableView, int section) override;
  std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView& tableView,
                                                                 const platform::IndexPath& indexPath) override;
  double heightForRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;
  double heightForHeaderInSection(platform::TableView& tableView, int section) override;
  std::shared_ptr<platform::View> viewForHeaderInSection(platform::TableView& tableView, int section) override;
  void didSelectRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;
  void scrollViewDidEndDragging(platform::ScrollView& scrollView, bool willDecelerate) override;

 protected:
  void setUpScreen() override;
  void receivedThemeChangeNotify() override;

 private:
  // AfterLogin: the favourite boards fetched afresh after a login, applied on any tab.
  enum class Load { First, Refresh, More, AfterLogin };

  void observeNotifications();
  void buildTopBar();
  void buildTabBar();
  void buildLoginForm();
  void buildFeaturedTable();
  void buildSignInHeader();
  void buildCentre();
  void applyEntryType();
  // Separate from buildTabBar, so colours can be set again after a tab switch or a theme change
  // without creating the buttons anew.
  void colourTabs();
  void openMessageTab();
  void getMsgNumNotification(const platform::Value& counts);
  void draftListDidChangedNotification();
  void showDraftDot();
  void statusUpdated();
  void ferreshUserData();
  void signOut();
  void reloadFavouriteBoards();
  void presentMessageComposer(const std::string& recipient);
  void pushOnOwnContainer(const std::shared_ptr<platform::ViewController>& screen);
  // The direction and the member travel with the request, because userId_ may already name someone
  // else when the answer arrives. Use these arguments, not the current state, to decide whose
  // follow mark changes.
  void followAnswered(bool follow, const std::string& member, const ApiAnswer& answer);
  void showFollowRefusal(const std::string& text);

  // Featured and favourite loads.
  void firstLoad();
  // The kind is handed on so that the answer handler can tell a next page from a fresh list, and a
  // login's reload from one tied to the featured tab.
  void sendFavourites(Load load);
  void sendFeatured(Load load);
  void favouritesAnswered(Load load, unsigned generation, const ApiAnswer& answer, bool cached);
  // The generation is the number the load was sent with, to be compared with featuredGeneration_
  // as it stands when the answer arrives. The cached flag lets stored content be treated
  // differently from a fresh answer.
  void featuredAnswered(Load load, unsigned generation, const ApiAnswer& answer, bool cached);
  bool takeFavourites(const ApiAnswer& answer);
  void endPull();
  bool hasMorePages() const;
  int favouriteRows() const;
  void changeTitleColor(const platform::IndexPath& path);

  // Rows.
  std::shared_ptr<platform::TableViewCell> threadRow(platform::TableView& tableView, const platform::Value& item);
  std::shared_ptr<platform::TableViewCell> moreRow(platform::TableView& tableView);
  // A board row has a left and a right place, so the row number is not an index into
  // forumFavoriteArr_, and with an odd number of boards one place stays empty.
  std::shared_ptr<platform::TableViewCell> boardRow(platform::TableView& tableView, int row);
  std::shared_ptr<platform::TableViewCell> expandRow(platform::TableView& tableView);
  std::shared_ptr<platform::TableViewCell> noBoardRow(platform::TableView& tableView);
  std::shared_ptr<platform::TableViewCell> emptyRow(platform::TableView& tableView);

  bool isNewsList_ = false;
  int entryForumType_ = 0;
  // Holds a Tab number as an int; 1 is Tab::Home, so a new hub starts on the featured tab.
  int clickInfoType_ = 1;
  // The member's deleted threads counted when their list was last asked for.
  std::uint64_t deletedThreadsSeen_ = 0;
  int forumStatus_ = 0;
  std::string userId_;
  bool clickICInfoFlag_ = false;
  bool clickICInfoBtn_ = false;
  platform::Value userInfo_ = platform::Value::object();
  std::shared_ptr<platform::ProgressHud> HUD_;
  // Marks a follow request that is still unanswered. It has to be cleared on failure as well as
  // success, or later follow attempts would stay blocked.
  bool followInFlight_ = false;

  // Starts as an empty array rather than a null value, so counting rows before the first answer
  // gives zero. hotPostDicInfo_ likewise starts as an empty object.
  platform::Value hotPostArr_ = platform::Value::array();
  platform::Value hotPostDicInfo_ = platform::Value::object();
  platform::Value forumFavoriteArr_ = platform::Value::array();
  bool favoriteIsExtend_ = false;
  // The three loading flags are separate because a pull, a thread load and a favourites load can
  // be under way at once; the end of one must not clear the flag of another.
  bool isLoading_ = false;
  bool hotPostIsLoading_ = false;
  bool favoriteIsLoading_ = false;
  // With loads 4 and 5 both out, this holds 5, so the answer to 4 is ignored even if it comes
  // last. Unsigned overflow wraps to 0, so numbers should be compared for equality, not by order.
  unsigned featuredGeneration_ = 0;
  // Counted apart from the threads, so fetching the favourites again after a login does not make a
  // thread load in flight look outdated.
  unsigned favouritesGeneration_ = 0;
  // Zero means no delayed refresh is waiting.
  platform::TimerId pendingRefresh_ = 0;

  std::shared_ptr<platform::View> contentView_;
  std::shared_ptr<platform::ImageView> titlebgImage_;
  std::shared_ptr<platform::Label> titleLab_;
  std::shared_ptr<platform::Button> btn_back_;
  std::shared_ptr<platform::Button> btn_selectForumType_;
  std::shared_ptr<platform::Label> lab_rightBtnTip_;
  std::shared_ptr<platform::View> switchView_;
  std::shared_ptr<platform::ImageView> g_line_;
  std::shared_ptr<platform::ImageView> pointImg_;
  std::shared_ptr<platform::ImageView> img_newPostQueueFlag_;
  std::shared_ptr<UserLoginView> userLoginView_;
  std::shared_ptr<platform::TableView> forumTableView_;
  std::shared_ptr<platform::ActivityIndicatorView> forumLoadingView_;
  std::shared_ptr<platform::ActivityIndicatorView> moreInfoLoadingView_;
  std::shared_ptr<platform::View> forumHeaderView_;
  std::shared_ptr<platform::Label> LoginTipsLbl_;
  // The button and its caption are separate views, as with LoginBtn_ and loginLbl_, so a change of
  // look has to reach both.
  std::shared_ptr<platform::Button> registBtn_;
  std::shared_ptr<platform::Label> registLbl_;
  std::shared_ptr<platform::Button> LoginBtn_;
  std::shared_ptr<platform::Label> loginLbl_;
  std::shared_ptr<ICInfoView> userICInfoView_;
  std::shared_ptr<MessageViewController> messageViewController_;
  std::shared_ptr<HotPostView> HotView_;
};

}  // namespace vorn
