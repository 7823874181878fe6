#pragma once
// The message-centre inbox, whose view the community hub embeds under its
// message tab: two fixed rows (system notices, replies received) with unread
// badges, then the member's conversations, ten a page, with pull-to-refresh
// and the paging footer. A row opens its page on the home container and the
// inbox refreshes when that page goes; a swipe deletes a conversation after a
// question. The inbox asks for the unread counts itself and posts them.
//
// Each list load carries a generation: a refresh supersedes a pending or
// outstanding next page, and its answer replaces the list. A deletion keeps
// the conversation's id and name from the moment it was confirmed and removes
// the record with that id when the portal agrees, wherever it stands by then.
// Every list the portal answers is posted, so that an open conversation writes to
// its partner as the row names them now.
#include <memory>
#include <optional>
#include <string>

#include "core/ThemedScreen.h"
#include "messages/MessageContentController2.h"
#include "messages/ReplyMeController.h"
#include "messages/SystemNotificationController.h"
#include "net/ApiAnswer.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Value.h"
#include "platform/ui/AlertDialog.h"
#include "platform/ui/TableView.h"

namespace platform {
class ActivityIndicatorView;
struct Notification;
}  // namespace platform

namespace vorn {

class LoadMoreView;

inline constexpr char kGetMessageListNotification[] = "GetMessageList";
inline constexpr char kMessageCentreTitle[] = "消息中心";
inline constexpr char kMsgListPath[] = "/app/5/getMsgList.php";
class AnswerKind;
// The kind of its answer: a page of the inbox: a list of conversation records.
extern const AnswerKind kInboxPageAnswer;
inline constexpr char kCleanMsgStatusPath[] = "/app/5/cleanMsgStatus.php";
inline constexpr char kDeleteMsgByIdPath[] = "/app/5/deleteMsgById.php";
inline constexpr char kDeleteConversationQuestion[] = "是否删除与此人的所有站内信？";
inline constexpr char kNoticeRowTitle[] = "系统通知";
inline constexpr char kReplyRowTitle[] = "收到的回复";
inline constexpr char kNoticeRowIcon[] = "messageIcon1.png";
inline constexpr char kReplyRowIcon[] = "messageIcon2.png";
inline constexpr char kRepliesReadType[] = "2";
inline constexpr double kMessageRefreshDelay = 0.5;
inline constexpr double kMessageMoreDelay = 2.0;
inline constexpr int kMessagePageSize = 10;
inline constexpr int kFixedRowCount = 2;

class MessageViewController : public ThemedScreen,
                              public platform::TableViewDataSource,
                              public platform::TableViewDelegate,
                              public platform::AlertDialogDelegate,
                              public SystemNotificationControllerDelegate,
                              public ReplyMeControllerDelegate,
                              public MessageContentController2Delegate {
 public:
  MessageViewController() = default;
  ~MessageViewController() override;
  PLATFORM_CLASS_NAME(MessageViewController)

  // A refresh from page 1, 0.5 s later (every call runs its own).
  void refreshTriggered();
  void refresh();
  void getDatasource();
  void loadMore();
  void getMsgNum();
  void cleanMsgStatus(const std::string& type);
  void deleteMessageByMsgId(const std::string& msgId, const std::string& uName);

  int pageNums() const { return pageNums_; }
  bool isRefreshing() const { return isRefreshing_; }
  bool isLoadingMore() const { return isLoadingMore_; }
  const platform::Value& datasource() const { return datasource_; }
  const platform::Value& defaultDatasource() const { return defaultDatasource_; }
  const std::shared_ptr<platform::TableView>& tableView() const { return tableView_; }
  const std::shared_ptr<LoadMoreView>& existingLoadMoreView() const { return loadMoreView_; }
  // Refreshes that have reached their reload.
  int reloads() const { return reloads_; }

  int numberOfRowsInSection(platform::TableView& tableView, int section) override;
  std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView& tableView,
                                                                 const platform::IndexPath& indexPath) override;
  double heightForRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;
  void didSelectRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;
  bool canEditRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;
  void commitEditingStyle(platform::TableView& tableView, platform::TableViewCellEditingStyle style,
                          const platform::IndexPath& indexPath) override;
  void scrollViewDidScroll(platform::ScrollView& scrollView) override;
  void didDismissWithButtonIndex(platform::AlertDialog& dialog, int buttonIndex) override;
  void systemNotificationControllerWillDisappear(SystemNotificationController& page) override;
  void replyMeControllerWillDisappear(ReplyMeController& page) override;
  void messageContentController2WillDisapper(MessageContentController2& page) override;

 protected:
  void setUpScreen() override;
  void receivedThemeChangeNotify() override;

 private:
  enum class Load { Refresh, More };
  void buildTable();
  void observeNotifications();
  void makeDefaultDatasource();
  // `ask`: the request's place among those whose answers name conversation partners.
  void answered(Load load, unsigned generation, unsigned ask, const ApiAnswer& answer);
  void getMsgNumNotification(const platform::Notification& notification);
  void getMsgContentByNotification();
  void deleteAnswered(const std::string& msgId, const ApiAnswer& answer);
  void placeFooter();
  void reloadFixedRows();
  void pageReported();
  std::shared_ptr<LoadMoreView> loadMoreView();
  const platform::Value* conversationAt(int row) const;

  bool isLoadingMore_ = false;
  bool isRefreshing_ = false;
  int pageNums_ = 1;
  int reloads_ = 0;
  unsigned generation_ = 0;
  platform::TimerId pendingMore_ = 0;
  platform::Value datasource_ = platform::Value::array();
  platform::Value defaultDatasource_;
  std::optional<platform::IndexPath> delIndexPath_;
  std::shared_ptr<platform::TableView> tableView_;
  std::shared_ptr<platform::ActivityIndicatorView> activityIndicator_;
  std::shared_ptr<LoadMoreView> loadMoreView_;
};

}  // namespace vorn
