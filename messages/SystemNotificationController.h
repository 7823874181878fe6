#pragma once
// The system notices page ("系统通知"): what the portal told the signed-in
// member about his threads (made a digest, digest taken away, rated up or
// down), ten a page, newest first, with pull-to-refresh and the paging footer.
// "查看原帖" opens the thread (a rated post on its own page); "私信联系TA"
// writes to the member who rated. The inbox opens it and hears each time it
// is about to disappear.
//
// Each load carries its own number: the answer of a superseded first page is
// dropped.
#include <memory>
#include <string>

#include "core/ThemedScreen.h"
#include "messages/MessagePagedList.h"
#include "messages/SystemNotificationCell.h"
#include "platform/foundation/Value.h"
#include "platform/ui/TableView.h"
#include "ui/ViewMakers.h"

namespace platform {
class Button;
class Label;
}  // namespace platform

namespace vorn {

class LoadMoreView;
class SystemNotificationController;

inline constexpr char kSystemNoticesTitle[] = "系统通知";
inline constexpr char kNoticeListPath[] = "/app/5/getNoticeList.php";
class AnswerKind;
// The kind of its answer: a page of the system's notices: "noticeList", a list.
extern const AnswerKind kNoticeListAnswer;
inline constexpr char kNoticeThreadPathFormat[] = "/bbs/bbs_iphone_5.php?tid=%@";
inline constexpr char kNoticeEmptyPicture[] = "notification_bg.png";
inline constexpr char kNoticeEmptyText[] = "没有内容";
inline constexpr char kNoticeCellIdentifier[] = "CellIdentifier";
inline constexpr int kNoticePageSize = 10;
inline constexpr double kNoticeRefreshDelay = 0.5;
inline constexpr double kNoticeMoreDelay = 2.0;
// The table's bottom inset while no footer shows, and the shift of a next page.
inline constexpr double kNoticeBottomInset = 5;
inline constexpr double kNoticeMoreShift = 35;

class SystemNotificationControllerDelegate {
 public:
  virtual ~SystemNotificationControllerDelegate() = default;
  virtual void systemNotificationControllerWillDisappear(SystemNotificationController& page) = 0;
};

class SystemNotificationController : public ThemedScreen,
                                     public platform::TableViewDataSource,
                                     public platform::TableViewDelegate,
                                     public SystemNotificationCellDelegate {
 public:
  SystemNotificationController();
  PLATFORM_CLASS_NAME(SystemNotificationController)

  void setDelegate(std::weak_ptr<SystemNotificationControllerDelegate> delegate) { delegate_ = std::move(delegate); }

  // Sends the list request for `offset`.
  void getDatasource();
  // A pull: the first page, unless a next page is on its way.
  void refreshPulled();
  // The first page, 0.5 s later.
  void refreshTriggered();
  // The next page, 2.0 s later.
  void loadMore();
  void backButtonClicked();

  const platform::Value& datasource() const { return list_.datasource(); }
  int offset() const { return list_.offset(); }
  bool isRefreshing() const { return list_.isRefreshing(); }
  bool isLoadingMore() const { return list_.isLoadingMore(); }
  const std::shared_ptr<platform::TableView>& tableView() const { return list_.tableView(); }
  const std::shared_ptr<platform::View>& tipView() const { return list_.tipView(); }
  const std::shared_ptr<LoadMoreView>& existingLoadMoreView() const { return list_.existingLoadMoreView(); }
  const std::shared_ptr<platform::Label>& titleLabel() const { return navBar_.title; }

  void viewWillDisappear(bool animated) override;

  int numberOfRowsInSection(platform::TableView& tableView, int section) override;
  std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView& tableView,
                                                                 const platform::IndexPath& indexPath) override;
  double heightForRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;
  void scrollViewDidScroll(platform::ScrollView& scrollView) override;
  void checkButtonClicked(SystemNotificationCell& cell, platform::Button& button) override;
  void replyButtonClicked(SystemNotificationCell& cell, platform::Button& button) override;

 protected:
  void setUpScreen() override;
  void receivedThemeChangeNotify() override;

 private:
  void buildNavBar();
  void buildTable();

  std::weak_ptr<SystemNotificationControllerDelegate> delegate_;
  MessagePagedList list_;

  TitleBar navBar_;
};

}  // namespace vorn
