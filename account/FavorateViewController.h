#pragma once
// The member's favourites page, "收藏夹": three tabs of favourite threads,
// boards and articles, each from the favourite services. An edit button turns
// on an edit look in which every item deletes on a tap; threads and articles
// also delete by swipe outside it. A thread opens the thread page, a board its
// thread list, an article the article page. The hub pushes the page from the
// personal centre for a signed-in member.
//
// One list request runs at a time. A tab switch supersedes a load still under
// way: the new tab asks at once, and the old answer is dropped by its load's
// number. A delete removes the item with the id it was asked for, wherever
// other deletes have moved it meanwhile.
#include <memory>
#include <string>

#include "account/FavorateNewsCell.h"
#include "account/FavorateViewCell.h"
#include "account/MyPostCell.h"
#include "core/ThemedScreen.h"
#include "net/ApiAnswer.h"
#include "platform/foundation/Value.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/TableView.h"

namespace platform {
class ActivityIndicatorView;
class Control;
class Button;
class ImageView;
class Label;
}  // namespace platform

namespace vorn {

inline constexpr char kFavoritesTitle[] = "收藏夹";
inline constexpr char kFavoritesThreadsTab[] = "帖子";
inline constexpr char kFavoritesBoardsTab[] = "论坛";
inline constexpr char kFavoritesNewsTab[] = "资讯";
inline constexpr char kFavoritesEdit[] = "编辑";
inline constexpr char kFavoritesDone[] = "完成";
inline constexpr char kFavoritesNoThreads[] = "您还没有收藏过帖子";
inline constexpr char kFavoritesNoBoards[] = "您还没有收藏过论坛";
inline constexpr char kFavoritesNoNews[] = "您还没有收藏过资讯";
inline constexpr char kFavoritesNoMore[] = "没有更多内容了";
inline constexpr char kFavoritesLoadMore[] = "上拉或点击加载更多...";
inline constexpr char kFavoritesNewsRemoved[] = "已取消收藏";
inline constexpr char kFavoritesNewsFailed[] = "操作失败";
inline constexpr int kFavoritesThreadsTabTag = 101;
inline constexpr int kFavoritesBoardsTabTag = 102;
inline constexpr int kFavoritesNewsTabTag = 103;
inline constexpr int kFavoritesEditTag = 200;
inline constexpr int kFavoritesFooterLabelTag = 100;
inline constexpr double kFavoritesNoticeSeconds = 1.5;

class FavorateViewController : public ThemedScreen,
                               public platform::TableViewDataSource,
                               public platform::TableViewDelegate,
                               public MyPostCellDelegate,
                               public FavorateViewCellDelegate,
                               public FavorateNewsCellDelegate,
                               public platform::ProgressHudDelegate {
 public:
  FavorateViewController() = default;
  ~FavorateViewController() override;
  PLATFORM_CLASS_NAME(FavorateViewController)

  void doBack();
  void switchBtnClicked(platform::Control& sender);
  void selectTab(int tag);
  void doRightBtnClick();
  void getPostInfo();
  void getForumInfo();
  void getNewsInfo();
  void getMorePostInfo();
  void getMoreNewsInfo();
  void delPostCell(const std::string& postId);
  void delFourmCell(const std::string& fid);
  void delFavorateNewsData(const std::string& newsId);

  int infoType() const { return infoType_; }
  const platform::Value& postArray() const { return postArray_; }
  const platform::Value& fourmArray() const { return fourmArray_; }
  const platform::Value& newsArray() const { return newsArray_; }
  int offset() const { return offset_; }
  const std::string& lastFlag() const { return lastFlag_; }
  bool isLoading() const { return isLoading_; }
  bool modfiyFlag() const { return modfiyFlag_; }
  const std::shared_ptr<platform::TableView>& tableview() const { return tableview_; }
  const std::shared_ptr<platform::Label>& lab_noDataTip() const { return lab_noDataTip_; }
  const std::shared_ptr<platform::Button>& btn_selectType() const { return btn_selectType_; }

  void viewWillAppear(bool animated) override;

  // Table.
  int numberOfRowsInSection(platform::TableView& tableView, int section) override;
  std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView& tableView,
                                                                 const platform::IndexPath& indexPath) override;
  double heightForRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;
  double heightForHeaderInSection(platform::TableView& tableView, int section) override;
  void didSelectRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;
  bool canEditRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;
  void commitEditingStyle(platform::TableView& tableView, platform::TableViewCellEditingStyle style,
                          const platform::IndexPath& indexPath) override;
  void scrollViewDidEndDragging(platform::ScrollView& scrollView, bool willDecelerate) override;

  // Rows.
  void index(MyPostCell& cell, int index) override;
  void delCell(MyPostCell& cell, int index) override;
  void ClickItem(FavorateViewCell& cell, int index, int row) override;
  void deleteBoard(FavorateViewCell& cell, int index, int row) override;
  void delNewsCell(FavorateNewsCell& cell, int index) override;
  void hudWasHidden(platform::ProgressHud& hud) override;

 protected:
  void setUpScreen() override;
  void receivedThemeChangeNotify() override;

 private:
  enum class Load { First, Next };

  void buildTitleBar();
  void buildTabBar();
  void buildList();
  void whiteTheme();
  void blackTheme();
  void colourTabs();

  void sendList(Load load);
  void listAnswered(Load load, int type, const ApiAnswer& answer);
  void threadsAnswered(Load load, const ApiAnswer& answer);
  void boardsAnswered(const ApiAnswer& answer);
  void newsAnswered(Load load, const ApiAnswer& answer);
  void askNextPage();
  void stopSpinners();

  platform::Value& listOf(int type);
  std::size_t countOf(int type) const;
  bool isFooterRow(int row) const;
  // The selected tab's empty text and edit button, by what its list holds.
  void showListState();
  void deleteAnswered(int type, const std::string& key, const std::string& id, bool done,
                      const std::string& notice);
  void showNotice(const std::string& text);
  std::shared_ptr<FavorateViewController> self();

  int infoType_ = 1;
  platform::Value postArray_ = platform::Value::array();
  platform::Value fourmArray_ = platform::Value::array();
  platform::Value newsArray_ = platform::Value::array();
  int offset_ = 0;
  std::string lastFlag_ = "0";
  bool isLoading_ = false;
  bool modfiyFlag_ = false;
  unsigned listGeneration_ = 0;

  std::shared_ptr<platform::ProgressHud> HUD_;
  std::shared_ptr<platform::TableView> tableview_;
  std::shared_ptr<platform::ActivityIndicatorView> loadview_;
  std::shared_ptr<platform::ActivityIndicatorView> loadingIndiView_;
  std::shared_ptr<platform::Label> lab_noDataTip_;
  std::shared_ptr<platform::Button> btn_selectType_;
  std::shared_ptr<platform::ImageView> titlebgImage_;
  std::shared_ptr<platform::Label> titleLbl_;
  std::shared_ptr<platform::Button> btn_back_;
  std::shared_ptr<platform::View> switchView_;
  std::shared_ptr<platform::Label> forumLbl_;
  std::shared_ptr<platform::Label> msgLbl_;
  std::shared_ptr<platform::Label> meLbl_;
  std::shared_ptr<platform::ImageView> verticalLine_;
  std::shared_ptr<platform::ImageView> secondverticalLine_;
  std::shared_ptr<platform::ImageView> switchDownLine_;
};

}  // namespace vorn
