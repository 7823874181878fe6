#pragma once
// The thread page: one page of one thread, drawn by the portal as HTML and shown
// in a web view between a top bar (back, the tabs "全部内容" and "只看楼主",
// share) and a bottom bar (reply, favourite, previous page, page number, next
// page).
//
// Openers make it with make_shared, set post_Id, post_link and current_page
// (and, for a floor, pid with m_page and ReplyTypeFloor_PostID; for an event
// card, enterType) and push it. The page asks the forum host for the thread's
// page information (page count, favourite, pictures, title, web link, author),
// then fetches the page's HTML through the API client and shows it with the
// page's own address as base. Links in the page are commands (floor reply, vote,
// sign-up, member centre, rating, pictures, digest, deletion, other threads,
// adverts), run by the page instead of being followed. The reply button and the
// commands that need a member open the login gate and resume after a login.
//
// Each load carries a generation: an answer that a later load has superseded
// is dropped, so the page shown is always the one last asked for.
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/ThemedScreen.h"
#include "core/UnsentDraftScreen.h"
#include "core/UserLoginViewControllerDelegate.h"
#include "core/WriteOutcome.h"
#include "forum/compose/PostQueueTipView.h"
#include "net/ApiAnswer.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"
#include "platform/ui/AlertDialog.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/WebView.h"
#include "ui/PyxoPhotoBrowser.h"
#include "ui/FailedPage.h"
#include "ui/RefreshView.h"
#include "ui/ShareActionView.h"
#include "forum/thread/PostPageSelectView.h"
#include "forum/thread/PostScoreView.h"
#include "platform/ui/Animation.h"
#include "platform/ui/GestureRecognizer.h"

namespace platform {
class ActivityIndicatorView;
class Button;
class Control;
class GestureRecognizer;
class ImageView;
class Label;
class TextField;
}  // namespace platform

namespace vorn {

class PostContentRefreshView;
class PyxoPhoto;

// The page-information service and the thread page's own address.
inline constexpr char kPostsPageNumPath[] = "/bbs/iphone5/bbsGetPostsPageNum.php";
inline constexpr char kThreadPagePathFormat[] = "/bbs/bbs_iphone_5.php?tid=%@";

// Banners of the send queue's results.
inline constexpr char kPostSentBannerText[] = "帖子发布成功! 点击查看";
inline constexpr char kPostFailedBannerText[] = "有内容发送失败，已存入草稿箱";
inline constexpr int kSendBannerSeconds = 8;

// Texts of the bars.
inline constexpr char kAllPostsTabText[] = "全部内容";
inline constexpr char kAuthorOnlyTabText[] = "只看楼主";
inline constexpr char kPageBarPrefix[] = "当前页：";
inline constexpr char kPageBarFirstText[] = "当前页：1/1";
inline constexpr char kPageBarShowFormat[] = "当前页：%d/%d";

// Paging notices.
inline constexpr char kOnlyOnePageNotice[] = "本文只有一页喔";
inline constexpr char kLastPageReachedNotice[] = "已经是最后一页喽";
inline constexpr char kFirstPageReachedNotice[] = "当前是第一页呦";
inline constexpr char kWrongPageNumberNotice[] = "请输入正确的页码";
// The type of the page's own page-number box ("跳至 [ ] 页" at its foot).
inline constexpr char kPageBoxFieldType[] = "number";
inline constexpr char kSamePageNoticeFormat[] = "您当前正在第%d页";

// Full-screen reading (the settings' value under kFullScreenKey).
inline constexpr char kFullScreenAnimation[] = "fullscreenAni";
inline constexpr double kBarsSeconds = 0.1;
inline constexpr double kTabUnderlineSeconds = 0.4;
// A pull this far past either end arms a page turn.
inline constexpr double kPullReleaseDistance = 50;
// The favourite button's pictures: the thread is a favourite, or not.
// The portal's refusal of a second vote: the member's vote stands.
inline constexpr char kThreadVotedAlreadyText[] = "您已经投过票了";
// The portal's refusal to rate a floor twice: the member's rating stands.
inline constexpr char kFloorRatedAlreadyText[] = "您已经评过分了";
inline constexpr char kThreadFavouriteImage[] = "Forum_List_Btn_Fav.png";
inline constexpr char kThreadNotFavouriteImage[] = "Forum_List_Btn_Fav02.png";
// The container's swipe area while the thread page is on top.
inline constexpr int kThreadSwipeSide = 0;
inline constexpr int kThreadSwipeMargin = 160;

// Tags.
inline constexpr int kThreadTopBarTag = 100;
inline constexpr int kPageBackTag = 201;
inline constexpr int kPageNextTag = 202;
// The bottom bar's page number, which raises the page picker.
inline constexpr int kPagePickerTag = 203;
inline constexpr int kThreadWebScrollTag = 8008;
inline constexpr int kTabDividerTag = 500500;

// Usage events.
inline constexpr char kThreadOpenedEvent[] = "tiezixiangqing";
inline constexpr char kThreadReplyEvent[] = "huitie";
inline constexpr char kThreadVoteEvent[] = "luntantoupiao";
inline constexpr char kThreadCommandEvent[] = "tiezipingfen";
inline constexpr char kThreadMemberEvent[] = "tiezikanyonghuxinxi";
inline constexpr char kThreadPictureEvent[] = "tiezikandatu";

// What a login resumes (the page's resume codes).
inline constexpr int kResumeNothing = 1;
inline constexpr int kResumeFavourite = 2;
inline constexpr int kResumeRating = 3;
inline constexpr int kResumeVote = 5;
inline constexpr int kResumeSignUp = 6;

// What a page address is built from.
struct ThreadPageAddressParts {
  std::string postLink;      // only the text before its first "&" is used
  int page = 1;
  bool authorOnly = false;
  int networkStatus = 0;     // 1 mobile, 2 Wi-Fi, anything else: not sent
  bool night = false;
  std::string version;
  std::string pid;           // a floor to jump to; empty for none
  unsigned anchorNumber = 500;  // 500..1000, drawn afresh for every load
};
std::string threadPageAddress(const ThreadPageAddressParts& parts);

class PostContentViewController : public ThemedScreen,
                                  public UnsentDraftScreen,
                                  public UserLoginViewControllerDelegate,
                                  public platform::WebViewDelegate,
                                  public platform::ScrollViewDelegate,
                                  public platform::ProgressHudDelegate,
                                  public PostQueueTipViewDelegate,
                                  public RefreshViewDelegate,
                                  public PyxoPhotoBrowserDelegate,
                                  public ShareActionViewDelegate,
                                  public platform::AlertDialogDelegate,
                                  public PostScoreDelegate,
                                  public PostPageSelectViewDelegate,
                                  public platform::AnimationDelegate,
                                  public platform::GestureRecognizerDelegate {
 public:
  PostContentViewController() = default;
  ~PostContentViewController() override;
  PLATFORM_CLASS_NAME(PostContentViewController)

  // ---- Entry ----
  const std::string& post_Id() const { return post_Id_; }
  void setPost_Id(const std::string& id) { post_Id_ = id; }
  const std::string& post_link() const { return post_link_; }
  void setPost_link(const std::string& link) { post_link_ = link; }
  int current_page() const { return current_page_; }
  void setCurrent_page(int page) { current_page_ = page; }
  int m_page() const { return m_page_; }
  void setM_page(int pages) { m_page_ = pages; }
  const std::string& pid() const { return pid_; }
  void setPid(const std::string& pid) { pid_ = pid; }
  const std::string& ReplyTypeFloor_PostID() const { return ReplyTypeFloor_PostID_; }
  void setReplyTypeFloor_PostID(const std::string& id) { ReplyTypeFloor_PostID_ = id; }
  unsigned enterType() const { return enterType_; }
  void setEnterType(unsigned type) { enterType_ = type; }
  // The event's large picture, set by an event card: nullopt for pages not
  // opened from an event, "" for an event without one.
  const std::optional<std::string>& imgBigUrl() const { return imgBigUrl_; }
  void setImgBigUrl(std::optional<std::string> address) { imgBigUrl_ = std::move(address); }

  // ---- What the page information told ----
  const std::string& tId() const { return tId_; }
  const std::string& shareAuthor() const { return shareAuthor_; }
  const std::string& shareTime() const { return shareTime_; }
  const std::string& postTitle() const { return m_PostTitle_; }
  const std::string& postWebURL() const { return m_PostWebURL_; }
  bool favorateFlag() const { return favorateFlag_; }
  const std::vector<std::shared_ptr<PyxoPhoto>>& photos() const { return photos_; }
  int myPostTpye() const { return myPostTpye_; }
  int clickFavorateBtnFlag() const { return clickFavorateBtnFlag_; }
  int replyType() const { return replyType_; }
  const platform::Value& scoreParam() const { return scoreParam_; }
  const std::string& ratelimittime() const { return ratelimittime_; }
  bool isScrolling() const { return isScrolling_; }
  bool isOtherScrolling() const { return isOtherScrolling_; }
  int SaveCurrentPage() const { return SaveCurrentPage_; }

  // ---- Loading ----
  void TheEditorWebLinkAndRequst();
  void TheEditorWebLinkAndRequstWithAnimationTag(int tag);
  void getPostInfo();
  void RefreshCurrentView() override;
  void LastPageRefresh();
  void GetPollInfoRefresh(const std::string& address);
  void getSCrollerViewOffice();
  // The address of the page on screen, as the next load would build it.
  std::string currentPageAddress();

  // ---- Reply, login gate, keyboard, leaving ----
  void replyPost();
  void ThePopUpUserView();
  void loginSucBack() override;
  void entryActivity();
  void hideKeyBoardView();
  bool checkTheDraft() override;
  void onlyDoBack() override;
  void doBack();
  unsigned supportedInterfaceOrientations() const override;
  bool shouldAutorotateToInterfaceOrientation(platform::InterfaceOrientation o) const override;

  // ---- Operations the commands start that other parts of the page fill ----
  // The rating choices for a floor.
  virtual void getScore(const platform::Value& parameters);
  // The panel of reasons for deleting the thread.
  virtual void showDeletionReasons();
  // The question before the digest mark is taken away.
  virtual void confirmCancelDigest();

  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;

  // ---- Paging, tabs, full screen ----
  void PageNext();
  void pageBack();
  void pageNextWithAnimationTag(int tag);
  void pageBackWithAnimationTag(int tag);
  void PageChang();
  int numberOfRowsInComponent(PostPageSelectView& picker, int component) override;
  void dismissWithSelectPage(PostPageSelectView& picker, int page) override;
  void pageTitleCandel();
  void pageTitleConfirmed();
  void ALL_Post_Btn_cilked();
  void Marrow_Post_Btn_cilked();
  void animationDidStop(platform::Animation& animation, bool finished) override;
  void gestureRecognizerHandle(platform::GestureRecognizer& recognizer);
  bool shouldRecognizeSimultaneouslyWithGestureRecognizer(platform::GestureRecognizer& recognizer,
                                                          platform::GestureRecognizer& other) override;

  // ---- Web view ----
  bool shouldStartLoadWithRequest(platform::WebView& webView, const platform::UrlRequest& request,
                                  platform::WebViewNavigationType navigationType) override;
  void webViewDidStartLoad(platform::WebView& webView) override;
  void webViewDidFinishLoad(platform::WebView& webView) override;
  void didFailLoadWithError(platform::WebView& webView, const platform::WebViewError& error) override;

  // ---- Scrolling ----
  void scrollViewWillBeginDragging(platform::ScrollView& scrollView) override;
  void scrollViewDidEndDragging(platform::ScrollView& scrollView, bool willDecelerate) override;
  void scrollViewDidEndDecelerating(platform::ScrollView& scrollView) override;
  void scrollViewDidScroll(platform::ScrollView& scrollView) override;
  void scrollViewWillBeginZooming(platform::ScrollView& scrollView, platform::View* view) override;
  void scrollViewDidEndZooming(platform::ScrollView& scrollView, platform::View* view, double scale) override;

  // ---- Favourite, sharing, deletion ----
  void collectionPost();
  void AddorDeleteFavoratePost(bool add);
  void getFavoratePostInfo();
  void share_btn_cilked();
  void didDismissWithIconItemIndex(ShareActionView& sheet, int index) override;
  void didDismissWithButtonIndex(ShareActionView& sheet, int index) override;
  void delBtn_cilked(platform::Control& button);
  void canledDelView();
  void hidordispBGView(const platform::Notification& n);

  // ---- Rating and moderator actions ----
  void postScoreViewdidClickOkButton(PostScoreView& panel, const platform::Value& parameters) override;
  void postScoreViewdidClickCancelButton(PostScoreView& panel) override;
  void didDismissWithButtonIndex(platform::AlertDialog& dialog, int buttonIndex) override;
  void handleDelView(platform::GestureRecognizer& recognizer);
  void singleTapDelView(platform::GestureRecognizer& recognizer);

  // ---- Banners, notices, photo browser ----
  void postQueueTipViewWillShow(PostQueueTipView& view) override;
  void postQueueTipViewDidDismissed(PostQueueTipView& view) override;
  void didClickedViewData(PostQueueTipView& view, const platform::Value& data) override;
  void hudWasHidden(platform::ProgressHud& hud) override;
  unsigned numberOfPhotosInPhotoBrowser(PyxoPhotoBrowser& browser) override;
  std::shared_ptr<PyxoPhotoProtocol> photoAtIndex(PyxoPhotoBrowser& browser, unsigned index) override;

  // ---- Views, for tests ----
  const std::shared_ptr<platform::WebView>& webView() const { return m_webView_; }
  const std::shared_ptr<platform::ActivityIndicatorView>& loadingView() const { return loadingView_; }
  const std::shared_ptr<RefreshView>& refreshPlaceholder() const { return Refreshview_; }
  bool showsFailedPage() const { return showsFailedPage_; }
  const std::shared_ptr<platform::Label>& pageTitle() const { return pageTitle_; }
  const std::shared_ptr<platform::Label>& pageSelectionPageShowLbl() const { return pageSelectionPageShowLbl_; }
  const std::shared_ptr<platform::View>& pageSelectionImgView() const { return pageSelectionImgView_; }
  const std::shared_ptr<platform::TextField>& inputTextField() const { return inputTextField_; }
  const std::shared_ptr<platform::Button>& pageConfirmButton() const { return pageConfirmButton_; }
  const std::shared_ptr<platform::Button>& hideKeyBoardButton() const { return hideKeyBoard_; }
  const std::shared_ptr<platform::Button>& replyButton() const { return reply_Btn_; }
  const std::shared_ptr<platform::Button>& pageNextButton() const { return PageNext_Btn_; }
  const std::shared_ptr<platform::Button>& pageBackButton() const { return PageBack_Btn_; }
  const std::shared_ptr<platform::Button>& pagePicker() const { return pagePicker_; }
  const std::shared_ptr<platform::View>& titlebgImage() const { return titlebgImage_; }
  const std::shared_ptr<platform::View>& bottomBGImg() const { return bottomBGImg_; }
  const std::shared_ptr<platform::Button>& backButton() const { return btn_back_; }
  const std::shared_ptr<platform::Label>& allPostsLabel() const { return ALL_Post_Lab_; }
  const std::shared_ptr<platform::Label>& authorOnlyLabel() const { return Marrow_Post_lab_; }
  const std::shared_ptr<platform::View>& moveLineImg() const { return moveLineImg_; }
  const std::shared_ptr<platform::View>& lineImg() const { return lineImg_; }
  const std::shared_ptr<PostContentRefreshView>& topRefreshView() const { return topRefreshView_; }
  const std::shared_ptr<PostContentRefreshView>& bottomRefreshView() const { return bottomRefreshView_; }
  const std::shared_ptr<platform::View>& keepOutView() const { return KeepOutView_; }
  const std::shared_ptr<PostQueueTipView>& banner() const { return banner_; }
  const std::shared_ptr<platform::Button>& collectionButton() const { return collection_Btn_; }
  const std::shared_ptr<platform::Button>& shareButton() const { return Share_Btn_; }
  const std::shared_ptr<platform::View>& delView() const { return delView_; }
  const std::shared_ptr<platform::View>& ToUndertakeDelView() const { return ToUndertakeDelView_; }
  const std::shared_ptr<platform::View>& bigBGView() const { return bigBGView_; }
  const std::shared_ptr<platform::ProgressHud>& HUD() const { return HUD_; }
  // The eight controls a load disables: share, reply, favourite, page back and
  // next, the page number and both tabs.
  std::vector<std::shared_ptr<platform::Button>> pageControls() const;

 protected:
  void setUpScreen() override;
  void receivedThemeChangeNotify() override;

 private:
  // Building.
  void addTopBar();
  void addBottomBar();
  void addPageSelection();
  void addNotifications();
  void observeKeyboard();
  void setPageControlsEnabled(bool enabled);
  void UIApply();

  // Loading.
  void requestPageInfo(std::function<void(PostContentViewController&, const platform::Value*)> apply);
  void applyPageCount(const platform::Value& info);
  void applyFavourite(const platform::Value& info);
  void applyPictures(const platform::Value& info);
  void applyThreadFields(const platform::Value& info);
  // The reload placeholder; for a page that is not there it offers no reload.
  void showReloadPlaceholder(const FailedPage& failure = {});
  // Fetches the page; an answer that failed but brought a page that says why
  // is shown as that page, and `show` hears of the other failures.
  void fetchPage(std::function<void(PostContentViewController&, const std::string* html, const std::string& address,
                                    const FailedPage& failure)>
                     show);
  void showPage(const std::string& html, const std::string& address);
  // The portal's own page for a page that failed: read, with the page's
  // controls left off and no pull that turns or loads again.
  void showFailedPage(const std::string& html, const std::string& address);
  void BrokenNetworkLoadaFailedForWebView();
  void rewritePageTitle();
  void rewritePageBar();
  void resetPullIndicators();

  // Paging, tabs, full screen.
  // Refuses a step past either end with its notice; true when the step may be taken.
  bool mayTurnForward();
  bool mayTurnBack();
  void switchTab(int type);
  void paintTabLabels();
  void setBarsLayout(bool fullScreen);
  void startBarsAnimation(bool fullScreen);
  // The end of a bar animation or of a page-turn transition.
  void animationEnded(bool finished);
  void placeIndicators(const platform::ScrollView& scrollView);
  void setIndicatorStates(const platform::ScrollView& scrollView);
  void showIndicatorsByPosition(const platform::ScrollView& scrollView);
  // Whether the page's end lies within the web view, where the indicator below it shows.
  bool pageEndInSight(const platform::ScrollView& scrollView) const;
  // A notice of the page-number bar, centred above the bottom bar.
  void showPageBarNotice(const std::string& text);

  // Send-queue results.
  void reciveSendPostSuccessNotification(const platform::Notification& n);
  void reciveSendPostFaildNotification(const platform::Notification& n);
  void showBanner(const std::string& text, const platform::Value& data);

  // Commands.
  void floorReply(const std::string& raw, const std::string& decoded);
  void vote(const std::string& raw);
  void signUp(const std::string& decoded);
  void openMemberCentre(const std::string& decoded);
  void rate(const std::string& decoded);
  void showPictures(const std::string& decoded, bool author);
  bool openOtherThread(const std::string& decoded);
  void openAdvert(const std::string& decoded);
  void openDigest();
  void presentComposerContainer(const std::shared_ptr<platform::ViewController>& screen);
  void presentComposer(const std::string& link, const std::string& author);
  void pushScreen(const std::shared_ptr<platform::ViewController>& screen);
  void showNotice(const std::string& text);
  // A notice only while no other notice of the page is on screen.
  void showNoticeIfFree(const std::string& text);

  // Sharing.
  void shareToWeibo();
  void shareToWeChat(int scene);
  void withEventPicture(std::function<void(const platform::Value& answer)> use);
  void hideDelView();
  void buildDelView();
  void sendCancelDigest();
  // The page leaves as after the thread's deletion, and the lists that showed
  // the thread ask again.
  void threadDeleted();

  // What the page makes of the answer to a write of its own on the thread.
  struct ThreadWrite {
    // The page's words for answer bytes that are no record ("": none).
    const char* refusedText = "";
    // The portal's words that say the world holds what was asked already.
    std::initializer_list<std::string_view> alreadySo = {};
    // The write asked the API client to say that no answer came.
    bool clientTellsNoAnswer = false;
  };
  // Tells the answer to a write on the thread (deleting, taking the digest
  // mark away, rating, voting) one way for every such write, and returns
  // what it says of the world.
  WriteOutcome tellWriteOutcome(const ApiAnswer& answer, const ThreadWrite& write);

  // Keyboard.
  void keyboardWillShow(const platform::Notification& n);
  void keyboardWillHide(const platform::Notification& n);
  // Whether the page's own page-number box has the keyboard.
  bool pageBoxHasKeyboard() const;

  // Entry.
  std::string post_Id_;
  std::string post_link_;
  int current_page_ = 0;
  int m_page_ = 1;
  std::string pid_;
  std::string ReplyTypeFloor_PostID_;
  unsigned enterType_ = 0;
  std::optional<std::string> imgBigUrl_;

  // From the page information.
  std::string tId_;
  std::string shareAuthor_;
  std::string shareTime_;
  std::string m_PostTitle_;
  std::string m_PostWebURL_;
  platform::Value picDic_ = platform::array();
  std::vector<std::shared_ptr<PyxoPhoto>> photos_;
  std::vector<std::shared_ptr<PyxoPhoto>> otherphotos_;
  bool favorateFlag_ = false;

  // Page state.
  int myPostTpye_ = 0;
  int SaveCurrentPage_ = 0;
  bool isSlidedTheBottom_ = false;
  bool isScrolling_ = false;
  bool isOtherScrolling_ = false;
  bool isZooming_ = false;
  double offFloat_ = 0;
  int clickFavorateBtnFlag_ = kResumeNothing;
  int replyType_ = 1;
  int BtnCilkedType_ = 0;
  std::string ratelimittime_;
  std::string commentStr_;
  std::string UNameStr_;
  std::string ActivityTid_;
  std::string ActivityFid_;
  std::string ActivityNeedPhone_;
  platform::Value scoreParam_ = platform::dictionary();
  bool picFlag_ = false;
  // Generations of the page-information requests and of the page fetches.
  std::uint64_t infoGeneration_ = 0;
  std::uint64_t pageGeneration_ = 0;
  bool edgeSwipeFirst_ = false;
  bool favouriteInFlight_ = false;
  // The page shown is the portal's page for a page that failed.
  bool showsFailedPage_ = false;

  // Views.
  std::shared_ptr<platform::View> BGView_;
  std::shared_ptr<platform::WebView> m_webView_;
  std::shared_ptr<platform::View> KeepOutView_;
  std::shared_ptr<platform::View> titlebgImage_;
  std::shared_ptr<platform::Button> btn_back_;
  std::shared_ptr<platform::Button> Share_Btn_;
  std::shared_ptr<platform::Button> ALL_Post_Btn_;
  std::shared_ptr<platform::Button> Marrow_Post_Btn_;
  std::shared_ptr<platform::Label> ALL_Post_Lab_;
  std::shared_ptr<platform::Label> Marrow_Post_lab_;
  std::shared_ptr<platform::View> lineImg_;
  std::shared_ptr<platform::View> moveLineImg_;
  std::shared_ptr<PostContentRefreshView> topRefreshView_;
  std::shared_ptr<PostContentRefreshView> bottomRefreshView_;
  std::shared_ptr<platform::View> bottomBGImg_;
  std::shared_ptr<platform::Button> reply_Btn_;
  std::shared_ptr<platform::Button> collection_Btn_;
  std::shared_ptr<platform::Button> PageBack_Btn_;
  std::shared_ptr<platform::Button> PageNext_Btn_;
  std::shared_ptr<platform::Button> pagePicker_;
  std::shared_ptr<platform::Label> pageTitle_;
  std::shared_ptr<platform::ActivityIndicatorView> loadingView_;
  std::shared_ptr<RefreshView> Refreshview_;
  std::shared_ptr<platform::Button> hideKeyBoard_;
  std::shared_ptr<platform::View> pageSelectionImgView_;
  std::shared_ptr<platform::TextField> inputTextField_;
  std::shared_ptr<platform::Button> cancelAlphaBtn_;
  std::shared_ptr<platform::Label> pageSelectionPageShowLbl_;
  std::shared_ptr<platform::Label> pageFirstLabel_;
  std::shared_ptr<platform::Label> pageLastLabel_;
  std::shared_ptr<platform::Button> pageCancelButton_;
  std::shared_ptr<platform::Button> pageConfirmButton_;
  std::shared_ptr<PostQueueTipView> banner_;
  std::shared_ptr<platform::View> bigBGView_;
  std::shared_ptr<platform::ProgressHud> HUD_;
  std::shared_ptr<platform::View> ToUndertakeDelView_;
  std::shared_ptr<platform::View> delView_;
};

}  // namespace vorn
