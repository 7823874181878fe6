#pragma once
// A private conversation with one member: the messages as bubbles, oldest at
// the top, ten a page from the member host; a pull fetches an older page, the
// refresh button the newest ten again, and the app-wide unread count brings
// the newest unread messages to the foot. The reply bar sends a message, shown
// at once as a local row that turns while it goes and offers a resend when it
// failed. A row's menu copies or deletes its message. Leaving with text in the
// bar asks first.
//
// A message that failed is kept in the home (UnsentMessageStore) with its text
// until a resend is accepted, its row is deleted, or a newest page shows it
// delivered after all, a message of the member's own there under its key (a
// portal that stalled past the client's patience kept it): every newest page,
// and the page opened again after a restart, ends with it, failed and
// resendable. A
// reload of the newest page that fails leaves the rows on screen as they are
// (it is not stored, so no stored page stands in for its answer).
//
// The answer of a send or resend changes the row made for it, wherever later
// rows have put it; a row that is gone is left alone.
//
// A send names the partner as every page's answer (and the inbox's row of the
// conversation, each time the inbox is answered) last named them, and the
// title shows that name: a partner who renamed while the conversation was
// open is still the one written to (see PartnerName).
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "core/ThemedScreen.h"
#include "core/UnsentDraftScreen.h"
#include "messages/MessageContentCell.h"
#include "messages/MessageContentToolBar.h"
#include "messages/PartnerName.h"
#include "net/ApiAnswer.h"
#include "net/WriteKey.h"
#include "platform/foundation/Value.h"
#include "platform/ui/AlertDialog.h"
#include "platform/ui/TableView.h"
#include "ui/LeaveWithDraftPrompt.h"

namespace platform {
class ActivityIndicatorView;
class Button;
class Label;
struct Notification;
}  // namespace platform

namespace vorn {

class MessageContentController2;

inline constexpr char kMsgContentByIdPath[] = "/app/5/getMsgContentById.php";
class AnswerKind;
// The kind of its answer: a page of a conversation: a list of message records.
extern const AnswerKind kConversationPageAnswer;
inline constexpr char kMsgNumByIdPath[] = "/app/5/getMsgNumById.php";
// The kind of its answer: how many new messages a conversation has: "msgNum".
extern const AnswerKind kConversationCountAnswer;
inline constexpr char kResendQuestion[] = "是否重发？";
inline constexpr char kConversationRefreshPicture[] = "Forum_Message_Btn_Fresh_night.png";
inline constexpr char kBubbleCellIdentifier[] = "CellIdentifier";
inline constexpr int kLeaveDialogTag = 101;
inline constexpr int kResendDialogTag = 102;
inline constexpr int kConversationPageSize = 10;
inline constexpr double kConversationPullDelay = 0.5;

class MessageContentController2Delegate {
 public:
  virtual ~MessageContentController2Delegate() = default;
  virtual void messageContentController2WillDisapper(MessageContentController2& page) { (void)page; }
};

class MessageContentController2 : public ThemedScreen,
                                  public UnsentDraftScreen,
                                  public platform::TableViewDataSource,
                                  public platform::TableViewDelegate,
                                  public MessageContentCellDelegate,
                                  public MessageContentToolBarDelegate,
                                  public platform::AlertDialogDelegate {
 public:
  MessageContentController2() = default;
  ~MessageContentController2() override;
  PLATFORM_CLASS_NAME(MessageContentController2)

  void setDelegate(std::weak_ptr<MessageContentController2Delegate> delegate) { delegate_ = std::move(delegate); }
  const std::string& msgId() const { return msgId_; }
  void setMsgId(const std::string& id) { msgId_ = id; }
  // The partner's name a send names now: the one it was opened with until an answer named them.
  std::string username() const { return partner_.name().value_or(""); }
  void setUsername(const std::string& name) { partner_ = PartnerName(name); }
  const std::string& uid() const { return uid_; }
  void setUid(const std::string& uid) { uid_ = uid; }
  const std::string& noReadMsgNum() const { return noReadMsgNum_; }
  void setNoReadMsgNum(const std::string& count) { noReadMsgNum_ = count; }

  void getMsgContentById();
  void refreshTriggered();
  void loadMore();
  void refreshButtonClicked();
  void getMsgNumById();
  void backButtonClicked();
  void doBack();

  // Whether the reply bar holds unsent text.
  bool checkTheDraft() override;
  // The leave request: asks first.
  void onlyDoBack() override;

  const platform::Value& datasource() const { return datasource_; }
  int offset() const { return offset_; }
  bool isLoadMore() const { return isLoadMore_; }
  const std::shared_ptr<platform::TableView>& tableView() const { return tableView_; }
  const std::shared_ptr<MessageContentToolBar>& bottomView() const { return bottomView_; }
  const std::shared_ptr<platform::Button>& refreshButton() const { return refreshButton_; }
  const std::shared_ptr<platform::Label>& titleLabel() const { return titleLabel_; }

  int numberOfRowsInSection(platform::TableView& tableView, int section) override;
  std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView& tableView,
                                                                 const platform::IndexPath& indexPath) override;
  double heightForRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;
  void scrollViewDidScroll(platform::ScrollView& scrollView) override;
  bool canBecomeFirstResponderFormessageContentCell(MessageContentCell& cell) override;
  void deleteButtonClicked(MessageContentCell& cell) override;
  void resendButtonClicked(MessageContentCell& cell, platform::Button& button) override;
  void sendButtonClicked(MessageContentToolBar& bar, platform::Button& button) override;
  void messageContentToolBarViewFirstResponesderStateChanged(MessageContentToolBar& bar) override;
  void didDismissWithButtonIndex(platform::AlertDialog& dialog, int buttonIndex) override;
  void viewWillDisappear(bool animated) override;

 protected:
  void setUpScreen() override;
  void receivedThemeChangeNotify() override {}

 private:
  void initNavBar();
  void initContentView();
  void usingTheme();
  void addNotifications();
  void enterBusy();
  void leaveBusy();
  void pageAnswered(const ApiAnswer& answer);
  void newestAnswered(const ApiAnswer& answer);
  // Takes the partner's name from an answer to the request placed at `ask`.
  void partnerNamed(unsigned ask, const std::optional<std::string>& name);
  void sendMsg(const std::string& text, unsigned rowId, const WriteKey& key, bool resend);
  void sendAnswered(unsigned rowId, bool resend, const ApiAnswer& answer);
  void deleteMsgById(const std::string& ptid);
  void keyboardWillShow(const platform::Notification& notification);
  void keyboardWillHide(const platform::Notification& notification);
  void scrollTableToFoot(bool animated);
  void hidenKeyboardButtonClicked();
  int indexOfRow(unsigned rowId) const;
  platform::Value localRow(const std::string& text, const std::string& date, unsigned rowId, bool sending) const;
  void appendUnsentRows();
  void keepUnsentUntilAccepted(platform::Value& row, bool accepted);
  unsigned rowIdAt(int index) const;
  static platform::Value keptRecords(const platform::Value& list);

  std::weak_ptr<MessageContentController2Delegate> delegate_;
  std::string msgId_;
  PartnerName partner_;
  std::string uid_;
  std::string noReadMsgNum_;

  platform::Value datasource_ = platform::Value::array();
  int offset_ = 0;
  bool isLoadMore_ = false;
  bool isGetMoreMsgContent_ = false;
  // The last ask for the count of messages due got no answer.
  bool countUnanswered_ = false;
  // Whether a page of messages has been shown (stored or fresh).
  bool pageShown_ = false;
  int selectedRow_ = -1;
  // Rows made during the visit carry a number of their own, so a send's answer
  // finds its row wherever it stands.
  unsigned nextRowId_ = 1;
  LeaveWithDraftPrompt leavePrompt_;
  // A bubble's height depends on its text alone: each text is measured once
  // for the visit, so a reload after a page, a send or a deletion measures
  // only the rows it has not met.
  std::unordered_map<std::string, double> bubbleHeights_;

  std::shared_ptr<platform::View> navBar_;
  std::shared_ptr<platform::Button> btn_back_;
  std::shared_ptr<platform::Label> titleLabel_;
  std::shared_ptr<platform::Button> refreshButton_;
  std::shared_ptr<platform::TableView> tableView_;
  std::shared_ptr<MessageContentToolBar> bottomView_;
  std::shared_ptr<platform::Button> hidenKeyboardButton_;
  std::shared_ptr<platform::ActivityIndicatorView> loadingView_;
};

}  // namespace vorn
