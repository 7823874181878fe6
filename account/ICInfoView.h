#pragma once
// A member's personal centre: the signed-in member's own, or another member's.
// One table: its header shows the member's profile (head picture, level mark,
// name and sex, level title, city, registration date, follow and fan counts)
// with the buttons of the layout (own page: favourites, drafts with their
// count, edit profile; another member's: private message and follow) and a
// tab bar that switches the list below between the member's threads and the
// threads the member replied to, twenty a page for the current year. Every tap
// that leads elsewhere goes to the delegate (the community hub).
//
// List loads may overlap (a first page asked again while one runs, a tab
// change): each carries a number and only the latest load's answer changes
// the list.
#include <memory>
#include <string>
#include <utility>

#include "account/ICInfoViewDelegate.h"
#include "account/MyPostCell.h"
#include "net/ApiAnswer.h"
#include "net/BackgroundPicture.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/TableView.h"
#include "platform/ui/View.h"

namespace platform {
class ActivityIndicatorView;
class Button;
class Image;
class ImageView;
class Label;
}  // namespace platform

namespace vorn {

inline constexpr char kICInfoBackgroundFolder[] = "UserPICBG";
inline constexpr char kICInfoBackgroundFile[] = "UserPICImgBG";
inline constexpr char kICInfoProfilePath[] = "/app/5/get_user_info.php";
class AnswerKind;
// The kind of its answer: a member's profile, with the member's name.
extern const AnswerKind kICInfoProfileAnswer;
inline constexpr char kICInfoPostListPath[] = "/app/5/getMyPostList.php";
// The kind of its answer: a page of a member's threads or replies: a list of records.
extern const AnswerKind kICInfoPostListAnswer;
inline constexpr int kICInfoPageSize = 20;
// Tab buttons of the list's tab bar.
inline constexpr int kICInfoThreadsTabTag = 100;
inline constexpr int kICInfoRepliesTabTag = 101;
inline constexpr int kICInfoThreadsTab = 1;
inline constexpr int kICInfoRepliesTab = 2;
inline constexpr char kICInfoMoreCellIdentifier[] = "UITableNewCell";
inline constexpr char kICInfoPostCellIdentifier[] = "SeriesCell";
inline constexpr int kICInfoMoreLabelTag = 100;
inline constexpr char kICInfoNoMoreText[] = "没有更多内容了";
inline constexpr char kICInfoLoadMoreText[] = "上拉或点击加载更多...";
inline constexpr char kICInfoOwnThreadsTab[] = "我发表的帖子";
inline constexpr char kICInfoOwnRepliesTab[] = "我回复的帖子";
inline constexpr char kICInfoOtherThreadsTab[] = "TA发表的帖子";
inline constexpr char kICInfoOtherRepliesTab[] = "TA回复的帖子";
inline constexpr char kICInfoOwnNoThreads[] = "您还没有发表过帖子";
inline constexpr char kICInfoOwnNoReplies[] = "您还没有回复过帖子";
inline constexpr char kICInfoOtherNoThreads[] = "TA还没有发表过帖子";
inline constexpr char kICInfoOtherNoReplies[] = "TA还没有回复过帖子";
inline constexpr char kICInfoRegistFormat[] = "注册时间：%@";
inline constexpr char kICInfoUnknownCity[] = "未知城市";
inline constexpr char kICInfoFollowTip[] = "关注";
inline constexpr char kICInfoFansTip[] = "|   粉丝";
// The background sheet.
inline constexpr char kICInfoBackgroundCancelTitle[] = "取消";
inline constexpr char kICInfoBackgroundUploadTitle[] = "从相册上传";

class ICInfoView : public platform::View,
                   public platform::TableViewDataSource,
                   public platform::TableViewDelegate,
                   public MyPostCellDelegate,
                   public platform::ProgressHudDelegate,
                   public platform::ActionSheetDelegate {
 public:
  explicit ICInfoView(const platform::Rect& frame);
  ~ICInfoView() override;
  static std::shared_ptr<ICInfoView> initWithFrame(const platform::Rect& frame);
  PLATFORM_CLASS_NAME(ICInfoView)

  void setDelegate(std::weak_ptr<ICInfoViewDelegate> delegate) { delegate_ = std::move(delegate); }
  std::shared_ptr<ICInfoViewDelegate> delegate() const { return delegate_.lock(); }

  // 1: the centre fills a screen of its own (a taller list).
  void setEntryICViewType(int type);
  int entryICViewType() const { return entryICViewType_; }
  // The height of the centre's list for the entry type and layout.
  double listHeight() const;

  // Shows the member and loads the profile.
  void getICInfo(const std::string& userId, bool refreshIcon);
  // Fills the header from a profile record.
  void setUserInfo(const platform::Value& record);
  // The first page of the selected tab, a stored answer allowed.
  void getData();
  // The first page of the threads or the replies, from the network.
  void getMyPost();
  void getMyReplyPost();
  // The next page.
  void getMoreMyPost();
  void getMoreMyReplyPost();
  void getCurrentYear();
  // The number of drafts on the draft-box entry ("99+" above 99); hidden when
  // there are none or the centre is another member's.
  void changSendPostNums();
  void changAttentionBtnTitle(const std::string& status);
  void changICBtnBG(std::shared_ptr<const platform::Image> picture);
  // The pull-to-refresh: the profile and the first page again, half a second on.
  void refreshTriggered();
  void refreshWithDelay();
  // The tab bar: a tap, a finger down on a tab, a finger that left it.
  void postBtnClick(int tag);
  void postBtnDown(int tag);
  void postBtnUp();
  void whiteTheme();
  using ButtonPictures = std::pair<const char*, const char*>;
  void showOwnButtons(const ButtonPictures& favourites, const ButtonPictures& drafts, const ButtonPictures& profile);
  void blackTheme();

  const std::string& shownUserId() const { return shownUserId_; }
  bool isOwnCentre() const { return ownCentre_; }
  // ICInfoDic: the members of the last profile answer the centre reads, with
  // "refreshIcon"; null before one.
  const platform::Value& profile() const { return profile_; }
  int posttype() const { return posttype_; }
  // The entries received so far (null after a reset).
  const platform::Value& postArray() const { return postArray_; }
  int postOffset() const { return postOffset_; }
  const std::string& newsLast() const { return newsLast_; }
  bool isLoading() const { return isLoading_; }
  const std::string& selectYear() const { return selectYear_; }

  const std::shared_ptr<platform::TableView>& tableview() const { return tableview_; }
  const std::shared_ptr<platform::View>& headerView() const { return headerView_; }
  const std::shared_ptr<platform::Label>& draftCountLbl() const { return draftCountLbl_; }
  const std::shared_ptr<platform::Label>& nameLbl() const { return nameLbl_; }
  const std::shared_ptr<platform::ImageView>& img_userPic() const { return img_userPic_; }
  const std::shared_ptr<platform::ImageView>& img_userDefaultPic() const { return img_userDefaultPic_; }
  const std::shared_ptr<platform::ImageView>& img_V1BG() const { return img_V1BG_; }
  const std::shared_ptr<platform::Label>& lab_V1() const { return lab_V1_; }
  const std::shared_ptr<platform::ImageView>& img_userSex() const { return img_userSex_; }
  const std::shared_ptr<platform::Label>& lab_userLevel() const { return lab_userLevel_; }
  const std::shared_ptr<platform::Label>& lab_userPlace() const { return lab_userPlace_; }
  const std::shared_ptr<platform::Label>& lab_userRegistTime() const { return lab_userRegistTime_; }
  const std::shared_ptr<platform::Label>& lab_attentionNums() const { return lab_attentionNums_; }
  const std::shared_ptr<platform::Label>& lab_fensiShuTip() const { return lab_fensiShuTip_; }
  const std::shared_ptr<platform::Label>& lab_fensiShu() const { return lab_fensiShu_; }
  const std::shared_ptr<platform::Label>& lab_myPost() const { return lab_myPost_; }
  const std::shared_ptr<platform::Label>& lab_replyPost() const { return lab_replyPost_; }
  const std::shared_ptr<platform::Label>& lab_noDataTip() const { return lab_noDataTip_; }
  const std::shared_ptr<platform::ActivityIndicatorView>& loadView() const { return loadView_; }
  const std::shared_ptr<platform::ActivityIndicatorView>& loadingIndiView() const { return loadingIndiView_; }
  const std::shared_ptr<platform::ImageView>& backgroundImg() const { return backgroundImg_; }
  // The header's background button opens the sheet; it is kept in no view, so
  // no touch reaches it.
  const std::shared_ptr<platform::Button>& btn_ICBG() const { return btn_ICBG_; }
  const std::shared_ptr<platform::Button>& btn_favorite() const { return btn_favorite_; }
  const std::shared_ptr<platform::Button>& btn_sendQueue() const { return btn_sendQueue_; }
  const std::shared_ptr<platform::Button>& btn_modifyICPic() const { return btn_modifyICPic_; }
  const std::shared_ptr<platform::Button>& btn_sendMsg() const { return btn_sendMsg_; }
  const std::shared_ptr<platform::Button>& btn_attention() const { return btn_attention_; }
  const std::shared_ptr<platform::Button>& btn_attentionNums() const { return btn_attentionNums_; }
  const std::shared_ptr<platform::Button>& btn_fensiShu() const { return btn_fensiShu_; }
  const std::shared_ptr<platform::ImageView>& img_btnPostTip() const { return img_btnPostTip_; }
  const std::shared_ptr<platform::Button>& threadsTabButton() const { return threadsTabButton_; }
  const std::shared_ptr<platform::Button>& repliesTabButton() const { return repliesTabButton_; }

  // The buttons' actions.
  void doModfiyICInfo();
  void doGetFavorite();
  void doSendPicQueue();
  void doAttentionNums();
  void doClickFans();
  void doSendMsg();
  void doAttention();
  // The background sheet: "从相册上传" asks the owner for a new picture.
  void doChangeICBG();
  void didDismissWithButtonIndex(platform::ActionSheet& actionSheet, int buttonIndex) override;

  // The list.
  int numberOfSectionsInTableView(platform::TableView& tableView) override;
  int numberOfRowsInSection(platform::TableView& tableView, int section) override;
  std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView& tableView,
                                                                 const platform::IndexPath& indexPath) override;
  double heightForRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;
  double heightForHeaderInSection(platform::TableView& tableView, int section) override;
  void didSelectRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;
  void scrollViewDidEndDragging(platform::ScrollView& scrollView, bool willDecelerate) override;
  void index(MyPostCell& cell, int index) override;
  void hudWasHidden(platform::ProgressHud& hud) override;

 private:
  // Empties the list and starts the spinner for a fresh first page; false (the
  // pull ended) while a load is out.
  bool beginFreshList();
  enum class ListLoad { FirstStored, First, Next };
  void build();
  void buildHeader();
  void buildTabBar();
  void applyLayout();
  void applyTheme();
  void profileAnswered(const std::string& userId, bool refreshIcon, const ApiAnswer& answer);
  void loadHeadPicture(const std::string& address, std::shared_ptr<const platform::Image> placeholder);
  void fillCounts(const platform::Value& record);
  void showFollowPicture();
  void sendList(ListLoad load, int tab);
  void firstPageAnswered(ListLoad load, const ApiAnswer& answer, bool cached);
  void nextPageAnswered(const ApiAnswer& answer);
  void askNextPage();
  void showEmptyNotice();
  void colourTabs(int selectedTag);
  void placeTabMarker(int selectedTag);
  void showNotice(const std::string& text);
  std::shared_ptr<platform::TableViewCell> moreCell(platform::TableView& tableView);

  std::weak_ptr<ICInfoViewDelegate> delegate_;
  int entryICViewType_ = 0;
  std::string shownUserId_;
  bool ownCentre_ = false;
  platform::Value profile_;
  int posttype_ = kICInfoThreadsTab;
  platform::Value postArray_;
  int postOffset_ = 0;
  std::string newsLast_ = "0";
  bool isLoading_ = false;
  std::string selectYear_;
  unsigned listGeneration_ = 0;
  platform::TimerId pendingRefresh_ = 0;
  std::shared_ptr<platform::ProgressHud> HUD_;

  std::shared_ptr<platform::TableView> tableview_;
  std::shared_ptr<platform::View> headerView_;
  std::shared_ptr<platform::ImageView> backgroundImg_;
  std::shared_ptr<platform::Button> btn_ICBG_;
  LatestPicture backgroundPicture_;
  std::shared_ptr<platform::ImageView> img_userPic_;
  std::shared_ptr<platform::ImageView> img_userDefaultPic_;
  std::shared_ptr<platform::ActivityIndicatorView> ICImgloadView_;
  std::shared_ptr<platform::ImageView> img_V1BG_;
  std::shared_ptr<platform::Label> lab_V1_;
  std::shared_ptr<platform::Label> nameLbl_;
  std::shared_ptr<platform::ImageView> img_userSex_;
  std::shared_ptr<platform::Label> lab_userLevel_;
  std::shared_ptr<platform::Label> lab_userPlace_;
  std::shared_ptr<platform::Label> lab_userRegistTime_;
  std::shared_ptr<platform::Label> lab_attentionNumsTip_;
  std::shared_ptr<platform::Label> lab_attentionNums_;
  std::shared_ptr<platform::Label> lab_fensiShuTip_;
  std::shared_ptr<platform::Label> lab_fensiShu_;
  std::shared_ptr<platform::View> coverView_;
  std::shared_ptr<platform::Label> draftCountLbl_;
  std::shared_ptr<platform::Button> btn_favorite_;
  std::shared_ptr<platform::Button> btn_sendQueue_;
  std::shared_ptr<platform::Button> btn_modifyICPic_;
  std::shared_ptr<platform::Button> btn_sendMsg_;
  std::shared_ptr<platform::Button> btn_attention_;
  std::shared_ptr<platform::Button> btn_attentionNums_;
  std::shared_ptr<platform::Button> btn_fensiShu_;
  std::shared_ptr<platform::ImageView> img_postBtnBG_;
  std::shared_ptr<platform::Label> lab_myPost_;
  std::shared_ptr<platform::Label> lab_replyPost_;
  std::shared_ptr<platform::Button> threadsTabButton_;
  std::shared_ptr<platform::Button> repliesTabButton_;
  std::shared_ptr<platform::ImageView> img_btnPostTip_;
  std::shared_ptr<platform::ImageView> img_postDownLine_;
  std::shared_ptr<platform::Label> lab_noDataTip_;
  std::shared_ptr<platform::ActivityIndicatorView> loadView_;
  std::shared_ptr<platform::ActivityIndicatorView> loadingIndiView_;
};

}  // namespace vorn
