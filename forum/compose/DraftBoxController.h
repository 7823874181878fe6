#pragma once
// The draft box, "草稿箱": the drafts the send queue keeps, newest first, both
// those the member kept when leaving a composer and posts whose sending
// failed. A tap on a draft opens a tool row under it ("发布", "编辑",
// "删除"); from there the draft is handed to the send queue, reopened in its
// composer, or deleted. A swipe deletes one draft, "清空" all of them. Any
// change of the store reloads the list, and a new thread that went out shows
// a tappable banner under the top bar that opens it.
//
// The list mirrors the table row for row: while a tool row is open, a text
// placeholder stands in the list right after the chosen draft. The screen
// takes the theme once, when its view loads.
//
// A deletion removes the draft the member chose, found by its "temp_id" once
// the rows have slid away: a failing send or a composer may store a draft in
// the meantime, and an index taken at the tap would then name another draft.
// A deletion or a clearing the disk refused leaves the drafts stored and
// listed again, and says it was not kept.
#include <memory>
#include <string>

#include "core/ThemedScreen.h"
#include "forum/compose/DraftBoxNormalCell.h"
#include "forum/compose/DraftBoxToolCell.h"
#include "forum/compose/PostQueueTipView.h"
#include "platform/foundation/Value.h"
#include "platform/ui/AlertDialog.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/TableView.h"

namespace platform {
class Button;
class ImageView;
class Label;
struct Notification;
}  // namespace platform

namespace vorn {

inline constexpr char kDraftBoxTitle[] = "草稿箱";
inline constexpr char kDraftBoxClearTitle[] = "清空";
inline constexpr char kDraftBoxEmptyImage[] = "Forum_Draft.png";
inline constexpr char kDraftBoxEmptyText[] = "取消发布或发送失败的帖子都可以被存为草稿";
inline constexpr char kDraftBoxClearQuestion[] = "确定要清空草稿箱吗?";
inline constexpr char kDraftBoxClearCancel[] = "取消";
inline constexpr char kDraftBoxClearConfirm[] = "确定";
inline constexpr int kDraftBoxClearDialogTag = 171;
inline constexpr char kDraftBoxBusyNotice[] = "发布失败，有内容正在发布";
inline constexpr char kDraftBoxTooSoonNotice[] = "休息一下，稍后再发";
inline constexpr double kDraftBoxNoticeSeconds = 1.5;
inline constexpr char kDraftBoxPostSentText[] = "帖子发布成功! 点击查看";
inline constexpr int kDraftBoxBannerSeconds = 8;
inline constexpr double kDraftBoxBannerHeight = 30;
// The new thread's page on the mobile-web host.
inline constexpr char kDraftBoxThreadPathFormat[] = "/bbs/bbs_iphone_5.php?tid=%@";
// The list's placeholder for the tool row as it opens; "" once it has moved.
inline constexpr char kDraftBoxHolder[] = "Holder";
// selectedIndex while no tool row is open.
inline constexpr int kNoSelectedDraft = 2147483647;

class DraftBoxController : public ThemedScreen,
                           public platform::TableViewDataSource,
                           public platform::TableViewDelegate,
                           public DraftBoxNormalCellDelegate,
                           public DraftBoxToolCellDelegate,
                           public PostQueueTipViewDelegate,
                           public platform::AlertDialogDelegate,
                           public platform::ProgressHudDelegate {
 public:
  // Loads the drafts; no tool row is open.
  DraftBoxController();
  ~DraftBoxController() override;
  PLATFORM_CLASS_NAME(DraftBoxController)

  // The rows: draft records, and the tool row's placeholder after the chosen one.
  const platform::Value& datasource() const { return datasource_; }
  int selectedIndex() const { return selectedIndex_; }

  void backButtonClicked();
  void clearButtonClicked();
  // The list again from the store, every tool row and swipe closed.
  void reloadData();

  void viewDidDisappear(bool animated) override;

  // Table.
  int numberOfRowsInSection(platform::TableView& tableView, int section) override;
  std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView& tableView,
                                                                 const platform::IndexPath& indexPath) override;
  double heightForRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;
  bool canEditRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;
  void commitEditingStyle(platform::TableView& tableView, platform::TableViewCellEditingStyle style,
                          const platform::IndexPath& indexPath) override;
  void didSelectRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;

  // Rows.
  void draftBoxNormalCellDidClicked(DraftBoxNormalCell& cell) override;
  void editButtonClicked(DraftBoxToolCell& cell, platform::Button& button) override;
  void deleteButtonClicked(DraftBoxToolCell& cell, platform::Button& button) override;
  void sendButtonClicked(DraftBoxToolCell& cell, platform::Button& button) override;

  // The result banner, the clear-all question and the notices.
  void postQueueTipViewDidDismissed(PostQueueTipView& banner) override;
  void didClickedViewData(PostQueueTipView& banner, const platform::Value& data) override;
  void didDismissWithButtonIndex(platform::AlertDialog& dialog, int buttonIndex) override;
  void hudWasHidden(platform::ProgressHud& hud) override;

  const std::shared_ptr<platform::View>& topBar() const { return topBar_; }
  const std::shared_ptr<platform::Button>& backButton() const { return backButton_; }
  const std::shared_ptr<platform::Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<platform::Button>& clearButton() const { return clearButton_; }
  const std::shared_ptr<platform::TableView>& tableView() const { return tableView_; }
  const std::shared_ptr<platform::View>& tipView() const { return tipView_; }
  const std::shared_ptr<platform::ProgressHud>& notice() const { return HUD_; }

 protected:
  void setUpScreen() override;
  // The box keeps the theme it was built in.
  void receivedThemeChangeNotify() override {}

 private:
  void initNavBar();
  void initMainView();
  void usingTheme();
  void addNotifications();
  void showTipView(bool shown);
  void selectRow(int row, bool fromMarker);
  std::shared_ptr<DraftBoxToolCell> makeToolRow();
  void closeToolRow();
  void showToolRowIfHidden(int toolRow);
  void clickedCellAtIndexPath(int row);
  void removeDraftAndToolRow(int draftRow);
  void showNotice(const std::string& text);
  void reciveSendPostSuccessNotification(const platform::Notification& n);
  void showSentBanner(const platform::Value& payload);
  // The draft row above a tool row, or -1.
  int draftRowOf(DraftBoxToolCell& cell) const;

  platform::Value datasource_;
  int selectedIndex_ = kNoSelectedDraft;

  std::shared_ptr<platform::View> topBar_;
  std::shared_ptr<platform::Button> backButton_;
  std::shared_ptr<platform::Label> titleLabel_;
  std::shared_ptr<platform::Button> clearButton_;
  std::shared_ptr<platform::TableView> tableView_;
  std::shared_ptr<platform::View> tipView_;
  std::shared_ptr<platform::ProgressHud> HUD_;
};

}  // namespace vorn
