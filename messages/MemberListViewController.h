#pragma once
// What the fans list and the follow list share: the list of one member's fans,
// or of the members he follows, paged by 20 from the member host, with
// pull-to-refresh, the paging footer, a reload placeholder after a failed first
// page and an empty-list text. A tap on a row opens that member's centre; the
// row's button follows or (after a question) stops following that member.
//
// The two screens differ in the service, the record keys, the texts and the row
// class: each names them in its MemberListKind and makes its own rows.
//
// A tap remembers the row's member, not its place: the question, the follow
// answer and "ChangeAttentionStatus" act on the row that holds that member
// when they arrive, wherever it stands by then. A member's button ignores taps
// while its own follow request is out.
#include <memory>
#include <set>
#include <string>

#include "core/ThemedScreen.h"
#include "core/UserLoginViewControllerDelegate.h"
#include "net/ApiAnswer.h"
#include "platform/foundation/Value.h"
#include "platform/ui/AlertDialog.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/TableView.h"

namespace platform {
class ActivityIndicatorView;
class Button;
class Label;
struct Notification;
}  // namespace platform

namespace vorn {

class LoadMoreView;

inline constexpr char kReloadTitle[] = "点击重新加载";
inline constexpr char kReloadPicture[] = "Other_Btn_Fresh.png";
inline constexpr int kMemberListPageSize = 20;
inline constexpr double kMemberRowHeight = 70;
inline constexpr double kMemberListRefreshDelay = 0.5;
inline constexpr double kMemberListMoreDelay = 2.0;
inline constexpr double kMemberListNoticeSeconds = 1.5;

// What tells one member list from the other.
struct MemberListKind {
  const char* title;
  const char* path;         // the member host's list service
  const char* listKey;      // the answer's list
  const char* idKey;        // a record's member id
  const char* ownEmptyText;
  const char* otherEmptyText;
};

class MemberListViewController : public ThemedScreen,
                                 public UserLoginViewControllerDelegate,
                                 public platform::TableViewDataSource,
                                 public platform::TableViewDelegate,
                                 public platform::AlertDialogDelegate,
                                 public platform::ProgressHudDelegate {
 public:
  explicit MemberListViewController(const MemberListKind& kind);
  ~MemberListViewController() override;

  const std::string& userID() const { return userID_; }
  void setUserID(const std::string& id) { userID_ = id; }

  // The first page: at load, after a pull and from the reload placeholder.
  void getUserListData();
  void refreshTriggered();
  void refreshCilked();
  void getMore();
  void doBack();
  // A row's follow button.
  void followButtonTapped(int index);
  void loginSucBack() override {}

  const platform::Value& members() const { return members_; }
  int iOffset() const { return iOffset_; }
  bool isLoading() const { return isLoading_; }
  bool lastFlag() const { return lastFlag_; }
  const std::shared_ptr<platform::TableView>& tableView() const { return tableView_; }
  const std::shared_ptr<LoadMoreView>& loadMoreView() const { return loadMoreView_; }
  const std::shared_ptr<platform::Label>& emptyLabel() const { return lab_empty_; }
  const std::shared_ptr<platform::Button>& refreshButton() const { return refresh_btn_; }
  const std::shared_ptr<platform::Label>& refreshLabel() const { return refreshLal_; }
  const std::shared_ptr<platform::ProgressHud>& HUD() const { return HUD_; }

  int numberOfRowsInSection(platform::TableView& tableView, int section) override;
  std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView& tableView,
                                                                 const platform::IndexPath& indexPath) override;
  double heightForRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;
  void didSelectRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;
  void scrollViewDidScroll(platform::ScrollView& scrollView) override;
  void didDismissWithButtonIndex(platform::AlertDialog& dialog, int buttonIndex) override;
  void hudWasHidden(platform::ProgressHud& hud) override;

 protected:
  void setUpScreen() override;
  void receivedThemeChangeNotify() override;
  // A reusable row of the list's kind (made when none waits), its delegate set.
  virtual std::shared_ptr<platform::TableViewCell> dequeueRow(platform::TableView& tableView) = 0;
  virtual void fillRow(platform::TableViewCell& row, const platform::Value& item) = 0;

 private:
  void buildTopBar();
  void buildTable();
  void buildPlaceholders();
  void requestPage(int page, bool first);
  void firstPageAnswered(const ApiAnswer& answer);
  void nextPageAnswered(const ApiAnswer& answer);
  void placeFooter();
  void showListNotice(const platform::Value& record);
  std::string memberAt(int index) const;
  int indexOfMember(const std::string& member) const;
  void addOrCancel(const std::string& member);
  void followAnswered(const std::string& member, bool follow, const ApiAnswer& answer);
  void flipRow(int index, bool followed);
  void changeAttentionStatus(const platform::Notification& notification);

  MemberListKind kind_;
  std::string userID_;
  platform::Value members_ = platform::Value::array();
  int iOffset_ = 1;
  bool isLoading_ = false;
  bool lastFlag_ = false;
  int clickCellIndex_ = 0;
  // The member of the row tapped last, and the one the open question is about.
  std::string clickedMember_;
  std::string questionMember_;
  std::set<std::string> followsOut_;

  std::shared_ptr<platform::View> titlebgImage_;
  std::shared_ptr<platform::Button> btn_back_;
  std::shared_ptr<platform::Label> lab_title_;
  std::shared_ptr<platform::TableView> tableView_;
  std::shared_ptr<platform::ActivityIndicatorView> loadingView_;
  std::shared_ptr<platform::Button> refresh_btn_;
  std::shared_ptr<platform::Label> refreshLal_;
  std::shared_ptr<platform::Label> lab_empty_;
  std::shared_ptr<LoadMoreView> loadMoreView_;
  std::shared_ptr<platform::ProgressHud> HUD_;
};

}  // namespace vorn
