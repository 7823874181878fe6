#pragma once
// The threads of one board, twenty to a page. Openers make it, set the board's
// name and id and push it; its view loads page 1 of list type 1. Pages turn
// with the two buttons of the bottom bar, the page picker behind the page
// label, or by pulling past either end of the list (with a push transition);
// page 1 refreshes with the shared pull-to-refresh; a row opens the thread page.
//
// Several loads may be in flight: an answer is applied only when it belongs to
// the latest load and to the list type and page now on screen.
#include <memory>
#include <optional>
#include <string>

#include "core/ThemedScreen.h"
#include "core/UserLoginViewControllerDelegate.h"
#include "forum/compose/PostQueueTipView.h"
#include "forum/thread/PostPageSelectView.h"
#include "net/ApiAnswer.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Value.h"
#include "platform/ui/Animation.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/TableView.h"
#include "ui/RefreshView.h"

namespace platform {
class ActivityIndicatorView;
class Button;
class Control;
class GestureRecognizer;
class View;
class ImageView;
class Label;
struct Notification;
}  // namespace platform

namespace vorn {

class NewsContentRefreshView;

inline constexpr char kPostListPath[] = "/bbs/iphone5/bbsGetPostsByForumId.php";
inline constexpr int kPostsPerPage = 20;
inline constexpr int kPreviousPageTag = 501;
inline constexpr int kNextPageTag = 502;
// The height of the list's top bar; the type menu and the send banner open below it.
inline constexpr double kPostListTopBarHeight = 51;
inline constexpr char kOnlyOnePage[] = "只有一页哟";
inline constexpr char kFirstPageNotice[] = "这是第一页呦";
inline constexpr char kLastPageNotice[] = "已经是最后一页喽";
inline constexpr char kNoPostsText[] = "暂时没有帖子";
inline constexpr char kClosedBoardText[] = "本论坛只有特定用户组可以访问。";
inline constexpr char kPageLabelFormat[] = "%d/%d";
// Seconds a page notice stays up.
inline constexpr double kPageNoticeSeconds = 1.5;
inline constexpr double kPostListRefreshDelaySeconds = 0.5;
// After a pull to the previous page the list stays busy a little longer.
inline constexpr double kBackTurnSettleSeconds = 0.6;
inline constexpr double kPageTurnSeconds = 0.7;
// The board's own actions in the bottom bar.
inline constexpr char kNewPostEvent[] = "fatie";
inline constexpr char kFavouriteBoardEvent[] = "shoucangluntan";
inline constexpr char kFavouriteAddedText[] = "收藏成功";
inline constexpr char kFavouriteRemovedText[] = "已取消收藏";
inline constexpr char kFavouritePicture[] = "Forum_List_Btn_Fav";
inline constexpr char kNotFavouritePicture[] = "Forum_List_Btn_Fav02";
inline constexpr char kNewPostPicture[] = "Forum_List_Btn_Sent";
inline constexpr int kBoardBannerSeconds = 8;
inline constexpr double kBoardBannerHeight = 30;

// The list-type menu: the types' names in the order of their codes (1 to 6),
// the rows' button and label tags counted from these bases plus the code.
inline constexpr const char* kListTypeNames[] = {"最新回复", "最新发布", "置顶帖", "精华帖", "活动帖", "投票帖"};
inline constexpr int kListTypeCount = 6;
inline constexpr int kListTypeButtonTagBase = 500;
inline constexpr int kListTypeLabelTagBase = 410;
inline constexpr double kTypeMenuSeconds = 0.2;
inline constexpr double kTypeMenuCloseDelay = 0.15;

class PostListViewController : public ThemedScreen,
                               public platform::TableViewDataSource,
                               public platform::TableViewDelegate,
                               public PostPageSelectViewDelegate,
                               public platform::ProgressHudDelegate,
                               public platform::AnimationDelegate,
                               public UserLoginViewControllerDelegate,
                               public PostQueueTipViewDelegate {
 public:
  PostListViewController() = default;
  ~PostListViewController() override;
  PLATFORM_CLASS_NAME(PostListViewController)

  const std::string& forumName() const { return forumName_; }
  void setForumName(const std::string& name) { forumName_ = name; }
  const std::string& forumId() const { return forumId_; }
  void setForumId(const std::string& id) { forumId_ = id; }

  // Loads.
  void getPostListData();
  void GetLastPostListInfo();
  void getPostListDataWithAnimationTag(int tag);
  void refreshTriggered();
  void refreshWithDelay();
  void stopLoading() { isLoading_ = false; }

  // Turning pages.
  void pageBtnClicked(platform::Control& sender);
  void pageBtnClickedWithAnimationTag(int tag);
  void pageTitleClicked();
  void doBack();

  // The board's actions and the send queue's results.
  void newPostBtnClicked();
  void favoriteBtnClicked();
  void loginSucBack() override;
  void addNotifications();
  void reciveSendPostSuccessNotification(const platform::Notification& n);
  void reciveSendPostFaildNotification(const platform::Notification& n);
  void postQueueTipViewWillShow(PostQueueTipView& banner) override;
  void postQueueTipViewDidDismissed(PostQueueTipView& banner) override;
  void didClickedViewData(PostQueueTipView& banner, const platform::Value& data) override;
  bool alreadyAddToFavorite() const { return alreadyAddToFavorite_; }
  const std::shared_ptr<platform::Button>& favoriteBtn() const { return favoriteBtn_; }
  const std::shared_ptr<platform::Button>& newPostBtn() const { return newPostBtn_; }
  // The list-type menu.
  void selectTypeClick();
  void clickMenuBgView();
  void clickBg();
  void typeBtnClick(platform::Control& sender);
  bool menuClickFlag() const { return menuClickFlag_; }
  const std::shared_ptr<platform::View>& menuBgView() const { return menuBgView_; }
  const std::shared_ptr<platform::View>& menuView() const { return menuView_; }
  const std::shared_ptr<platform::Label>& lab_typeBtnTip() const { return lab_typeBtnTip_; }
  const std::shared_ptr<platform::ImageView>& img_btnTip() const { return img_btnTip_; }
  const std::shared_ptr<platform::Button>& btn_selectType() const { return btn_selectType_; }

  void viewWillAppear(bool animated) override;

  // State, for the pull indicators and for tests.
  int listType() const { return listType_; }
  int currentPage() const { return currentPage_; }
  int totalPage() const { return totalPage_; }
  bool isLoading() const { return isLoading_; }
  bool isBackingPrevious() const { return isBackingPrevious_; }
  const platform::Value& postListArr() const { return postListArr_; }
  const std::shared_ptr<platform::TableView>& postListTableView() const { return postListTableView_; }
  const std::shared_ptr<platform::Button>& previousBtn() const { return previousBtn_; }
  const std::shared_ptr<platform::Button>& nextBtn() const { return nextBtn_; }
  const std::shared_ptr<platform::Button>& btn_city() const { return btn_city_; }
  const std::shared_ptr<platform::Label>& pageLbl() const { return pageLbl_; }
  const std::shared_ptr<platform::Label>& lab_title() const { return lab_title_; }
  const std::shared_ptr<platform::Label>& noPostNotifyLbl() const { return noPostNotifyLbl_; }
  const std::shared_ptr<platform::Button>& refresh_btn() const { return refresh_btn_; }
  const std::shared_ptr<platform::Label>& refreshLal() const { return refreshLal_; }
  const std::shared_ptr<platform::ActivityIndicatorView>& postListLoadingView() const { return postListLoadingView_; }
  const std::shared_ptr<NewsContentRefreshView>& topRefreshView() const { return topRefreshView_; }
  const std::shared_ptr<NewsContentRefreshView>& bottomRefreshView() const { return bottomRefreshView_; }

  // Table.
  int numberOfRowsInSection(platform::TableView& tableView, int section) override;
  std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView& tableView,
                                                                 const platform::IndexPath& indexPath) override;
  double heightForRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;
  void didSelectRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;
  void scrollViewDidScroll(platform::ScrollView& scrollView) override;
  void scrollViewWillBeginDragging(platform::ScrollView& scrollView) override;
  void scrollViewDidEndDragging(platform::ScrollView& scrollView, bool willDecelerate) override;
  void scrollViewWillBeginDecelerating(platform::ScrollView& scrollView) override;

  // Page picker.
  int numberOfRowsInComponent(PostPageSelectView& sheet, int component) override;
  void dismissWithSelectPage(PostPageSelectView& sheet, int page) override;

  void hudWasHidden(platform::ProgressHud& hud) override;
  void animationDidStop(platform::Animation& animation, bool finished) override;

 protected:
  void setUpScreen() override;
  void receivedThemeChangeNotify() override;

 private:
  // One page back or on by a page button's tag, with its notice at either end;
  // true when the page changed.
  bool stepPage(int tag);
  enum class Load { First, Page, Refresh, Last, Turn };

  void buildTable();
  void buildTopBar();
  void buildIndicators();
  void buildPlaceholders();
  void buildBottomBar();
  void buildTypeControls();
  void addTypeBtn();
  void paintTypeControls();
  void closeTypeMenu();
  void send(Load load, int turnTag = 0);
  void answered(Load load, int tag, unsigned generation, int turnTag, const ApiAnswer& answer);
  void applyClosedBoard();
  // False when the page on screen lies beyond the last one and was sent for again.
  bool applyThreadCount(Load load);
  void showPage();
  void startPageTurn(int turnTag);
  void setUpperIndicatorForPage();
  void setLowerIndicatorResting();
  void showNotice(const std::string& text);
  void updatePageLabel();
  int requestTag() const;
  void buildBoardButtons();
  void paintBoardButtons(bool day);
  void takeFavouriteState(const platform::Value& answer);
  void setFavourite(bool favourite);
  void presentNewPostComposer();
  void checkFavouriteState();
  void favouriteAnswered(bool adding, const ApiAnswer& answer);
  void showSendBanner(const std::string& text, const platform::Value& data);

  std::string forumName_;
  std::string forumId_;
  int listType_ = 1;
  int currentPage_ = 1;
  int totalPage_ = 0;
  bool isLoading_ = false;
  bool isBackingPrevious_ = false;
  unsigned generation_ = 0;
  platform::Value postListDicInfo_ = platform::Value::object();
  platform::Value postListArr_;
  bool hasPostList_ = false;
  platform::TimerId pendingRefresh_ = 0;

  std::shared_ptr<platform::ImageView> topImg_;
  std::shared_ptr<platform::TableView> postListTableView_;
  std::shared_ptr<platform::ImageView> titlebgImage_;
  std::shared_ptr<platform::Label> lab_title_;
  std::shared_ptr<platform::Button> btn_back_;
  std::shared_ptr<NewsContentRefreshView> topRefreshView_;
  std::shared_ptr<NewsContentRefreshView> bottomRefreshView_;
  std::shared_ptr<platform::ActivityIndicatorView> postListLoadingView_;
  std::shared_ptr<platform::Button> refresh_btn_;
  std::shared_ptr<platform::Label> refreshLal_;
  std::shared_ptr<platform::Label> noPostNotifyLbl_;
  std::shared_ptr<platform::ImageView> bottombgImage_;
  std::shared_ptr<platform::Button> previousBtn_;
  std::shared_ptr<platform::Button> nextBtn_;
  std::shared_ptr<platform::Button> btn_city_;
  std::shared_ptr<platform::Label> pageLbl_;
  std::shared_ptr<platform::ProgressHud> HUD_;
  std::shared_ptr<platform::Button> newPostBtn_;
  std::shared_ptr<platform::Button> favoriteBtn_;
  bool alreadyAddToFavorite_ = false;
  bool favouriteInFlight_ = false;
  // Whether a list answer has been read for the favourite state yet.
  bool favouriteStateTaken_ = false;
  // Whether the login gate was opened by the new-thread button.
  bool composeAfterLogin_ = false;

  // The list-type menu.
  std::shared_ptr<platform::View> menuBgView_;
  std::shared_ptr<platform::View> gestureView_;
  std::shared_ptr<platform::View> menuView_;
  bool menuClickFlag_ = false;
  std::shared_ptr<platform::Label> lab_typeBtnTip_;
  std::shared_ptr<platform::ImageView> img_btnTip_;
  std::shared_ptr<platform::Button> btn_selectType_;
};

}  // namespace vorn
