#pragma once
// The replies-to-me page ("收到的回复"): what other members answered to the
// reader's comments, threads and floors, twenty a page from the member host,
// with pull-to-refresh (which also marks the replies read), the paging footer
// and "没有内容" when there is nothing. A row opens the answered article or
// thread at the answering floor; its head opens the member's centre; "回复"
// writes back. "清空" at the right of the bar clears the list on the portal
// after a question. The opener hears each time the page is about to disappear.
//
// Each load carries its own number: a refresh answer and a next-page answer
// never mix.
#include <memory>
#include <string>

#include "core/ThemedScreen.h"
#include "messages/MessagePagedList.h"
#include "messages/ReplyMeCell.h"
#include "platform/foundation/Value.h"
#include "platform/ui/AlertDialog.h"
#include "platform/ui/TableView.h"
#include "ui/ViewMakers.h"

namespace platform {
class Button;
class Label;
}  // namespace platform

namespace vorn {

class LoadMoreView;
class ReplyCellModel;
class ReplyMeController;

inline constexpr char kReplyMeTitle[] = "收到的回复";
inline constexpr char kReplyListPath[] = "/app/5/getReplyList.php";
class AnswerKind;
// The kind of its answer: a page of the replies to the member: "replyList", a list.
extern const AnswerKind kReplyListAnswer;
inline constexpr char kDeleteNoticeMsgPath[] = "/app/5/deleteNoticeMsg.php";
inline constexpr char kClearRepliesTitle[] = "清空";
inline constexpr char kClearRepliesQuestion[] = "确定要删除所有内容吗？";
inline constexpr char kReplyEmptyPicture[] = "reply_bg.png";
inline constexpr char kReplyEmptyText[] = "没有内容";
inline constexpr char kFloorReplyPathFormat[] = "/bbs/iphone5/reply_api.php?fid=&tid=%@&quote_id=%@&uname=%@";
inline constexpr int kReplyPageSize = 20;

class ReplyMeControllerDelegate {
 public:
  virtual ~ReplyMeControllerDelegate() = default;
  virtual void replyMeControllerWillDisappear(ReplyMeController& page) { (void)page; }
};

class ReplyMeController : public ThemedScreen,
                          public platform::TableViewDataSource,
                          public platform::TableViewDelegate,
                          public platform::AlertDialogDelegate,
                          public ReplyMeCellDelegate {
 public:
  ReplyMeController();
  PLATFORM_CLASS_NAME(ReplyMeController)

  void setDelegate(std::weak_ptr<ReplyMeControllerDelegate> delegate) { delegate_ = std::move(delegate); }

  void getDatasource();
  // A pull: the first page 0.5 s later, and the replies marked read at once.
  void refreshPulled();
  void refreshTriggered();
  void loadMore();
  void cleanMsgStatus(const std::string& type);
  void selectIndexWithModel(const ReplyCellModel& model);
  void clearButtonClicked();
  void backButtonClicked();

  const platform::Value& datasource() const { return list_.datasource(); }
  int offset() const { return list_.offset(); }
  bool isRefreshing() const { return list_.isRefreshing(); }
  bool isLoadingMore() const { return list_.isLoadingMore(); }
  const std::shared_ptr<platform::TableView>& tableView() const { return list_.tableView(); }
  const std::shared_ptr<platform::Button>& clearButton() const { return clearButton_; }
  const std::shared_ptr<platform::View>& tipView() const { return list_.tipView(); }
  const std::shared_ptr<LoadMoreView>& existingLoadMoreView() const { return list_.existingLoadMoreView(); }

  void viewWillDisappear(bool animated) override;
  int numberOfRowsInSection(platform::TableView& tableView, int section) override;
  std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView& tableView,
                                                                 const platform::IndexPath& indexPath) override;
  double heightForRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;
  void didSelectRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;
  void scrollViewDidScroll(platform::ScrollView& scrollView) override;
  void didDismissWithButtonIndex(platform::AlertDialog& dialog, int buttonIndex) override;
  void enterButtonClicked(ReplyMeCell& cell, platform::Button& button) override;
  void replyButtonClicked(ReplyMeCell& cell, platform::Button& button) override;
  void headImageClicked(ReplyMeCell& cell) override;

 protected:
  void setUpScreen() override;
  void receivedThemeChangeNotify() override;

 private:
  void initNavBar();
  void initContentView();
  std::shared_ptr<ReplyCellModel> modelAt(int row) const;

  std::weak_ptr<ReplyMeControllerDelegate> delegate_;
  MessagePagedList list_;

  TitleBar navBar_;
  std::shared_ptr<platform::Button> clearButton_;
};

}  // namespace vorn
