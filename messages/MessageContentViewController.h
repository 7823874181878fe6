#pragma once
// The older page of one private conversation: the other member's name in the
// title bar with the way back and a refresh button, the messages as bubbles
// (MessageView) oldest at the top, and an input bar at the foot. Made with
// `initWithUname` (the other member's name, the conversation's id, the other
// member's id; any may be missing) and pushed onto the home container.
//
// It shows the newest ten messages, puts older pages of ten on top when the
// view is pulled down or the status bar is tapped ("已经到达顶部" once the
// portal says the top is reached), and every 30 s asks the portal how many
// new messages came, appending them at the foot. A typed message shows at once
// as a bubble and is sent; a failed one gets a marker that offers a resend.
// A long press or a double tap on a bubble opens the copy-and-delete menu; a
// deleted bubble leaves room for one older message, fetched to fill it.
//
// The answer of a send or resend goes to the bubble made for it, wherever
// later bubbles have put it. A send names the partner as the latest page
// named them, and so does the title (see PartnerName).
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/ThemedScreen.h"
#include "core/UnsentDraftScreen.h"
#include "messages/MessageView.h"
#include "messages/PartnerName.h"
#include "net/ApiAnswer.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Value.h"
#include "platform/ui/AlertDialog.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/TextView.h"
#include "ui/LeaveWithDraftPrompt.h"

namespace platform {
class ActivityIndicatorView;
class Button;
class Control;
class ImageView;
class Label;
struct Notification;
}  // namespace platform

namespace vorn {

class LaunchScrollView;

// Posted (object: the screen) whenever the screen is left, and when it is left
// after a message was sent or the newest one deleted; the home screen's.
inline constexpr char kDispNewMessageFlagNotification[] = "dispNewMessageFlag";
inline constexpr char kGetMessageListforDelNotification[] = "GetMessageListforDel";
inline constexpr char kReachTopText[] = "已经到达顶部";
inline constexpr char kRefreshDoneText[] = "刷新成功";
inline constexpr char kDeleteFailedText[] = "删除失败";
inline constexpr char kSendFailedText[] = "发送失败";
inline constexpr int kConversationViewTag = 6000;
inline constexpr int kSendFailureTagBase = 5000;
inline constexpr int kFailurePromptTag = 2013;
inline constexpr int kMessageTextViewTag = 1000;
inline constexpr int kMessagePlaceholderButtonTag = 303303;
inline constexpr double kPollInterval = 30.0;
// A message longer than this takes only deletions.
inline constexpr std::size_t kMessageLengthLimit = 300;

class MessageContentViewController : public ThemedScreen,
                                     public UnsentDraftScreen,
                                     public MessageViewOwner,
                                     public platform::TextViewDelegate,
                                     public platform::AlertDialogDelegate,
                                     public platform::ProgressHudDelegate {
 public:
  MessageContentViewController() = default;
  ~MessageContentViewController() override;
  PLATFORM_CLASS_NAME(MessageContentViewController)

  // Builds the whole screen and, when the conversation's id is given, starts
  // loading its newest messages.
  static std::shared_ptr<MessageContentViewController> initWithUname(std::optional<std::string> uname,
                                                                     std::optional<std::string> msgId,
                                                                     std::optional<std::string> uId);

  // Whether the message text holds unsent text.
  bool checkTheDraft() override;
  // Leaves the screen, asking first when the message text is not empty.
  void onlyDoBack() override;
  void leftBySwipeBack() override;

  // What the bubbles ask.
  void hideMenuview() override;
  platform::Point getScrollViewOffSet() override;
  std::shared_ptr<platform::View> menuView() override { return menuView_; }
  std::shared_ptr<platform::View> secondMenuView() override { return secondMenuView_; }
  std::shared_ptr<platform::ScrollView> bubbleScrollView() override;
  int getBubbleIndex(const MessageView& bubble) override;

  // The title bar's refresh: a poll at once, or the first page again when empty.
  void doRefresh();
  // One poll of the unread count (the timer's and the refresh button's).
  void checkUnreadMsg();
  // Sends the typed text.
  void doSend();
  void doCopy();
  void doDelete();
  void doSendFailedNotifyed(platform::Control& marker);

  // The conversation view's and the text view's delegate calls.
  void scrollViewDidScroll(platform::ScrollView& scrollView) override;
  void scrollViewWillBeginDragging(platform::ScrollView& scrollView) override;
  void scrollViewDidEndDecelerating(platform::ScrollView& scrollView) override;
  void scrollViewDidScrollToTop(platform::ScrollView& scrollView) override;
  bool textViewShouldBeginEditing(platform::TextView& textView) override;
  bool shouldChangeTextInRange(platform::TextView& textView, platform::TextRange range,
                               const std::string& text) override;
  void textViewDidChange(platform::TextView& textView) override;
  void didDismissWithButtonIndex(platform::AlertDialog& dialog, int buttonIndex) override;
  void hudWasHidden(platform::ProgressHud& hud) override;

  // The partner's name a send names now: the one it was opened with until a page named them.
  const std::optional<std::string>& uName() const { return partner_.name(); }
  const std::optional<std::string>& msgId() const { return msgId_; }
  const std::optional<std::string>& uId() const { return uId_; }
  const std::vector<std::shared_ptr<MessageView>>& currentCellArr() const { return currentCellArr_; }
  const std::vector<std::shared_ptr<platform::Button>>& currentSendFailBtnArr() const { return currentSendFailBtnArr_; }
  int currentOffset() const { return currentOffset_; }
  bool isLoading() const { return isLoading_; }
  bool isHideLoading() const { return isHideLoading_; }
  bool refreshFlag() const { return refreshFlag_; }
  bool isPolling() const { return timer_ != 0; }
  double bubbleHeight() const { return BubbleHeight_; }
  const std::string& myHeadIcon() const { return myHeadIcon_; }
  const std::shared_ptr<platform::Button>& backButton() const { return btn_back_; }
  const std::shared_ptr<platform::Button>& refreshButton() const { return refreshBtn_; }
  const std::shared_ptr<platform::Label>& nameLabel() const { return nameLabel_; }
  const std::shared_ptr<platform::Label>& reachTopLabel() const { return reachTopLabel_; }
  const std::shared_ptr<platform::ActivityIndicatorView>& indiView() const { return indiView_; }
  const std::shared_ptr<platform::ActivityIndicatorView>& deleteIndiView() const { return deleteIndiView_; }
  const std::shared_ptr<platform::ActivityIndicatorView>& sendingIndiView() const { return sendingIndiView_; }
  const std::shared_ptr<platform::ImageView>& bottomCommentView() const { return bottomCommentView_; }
  const std::shared_ptr<platform::TextView>& inputtextView() const { return inputtextView_; }
  const std::shared_ptr<platform::Button>& sendButton() const { return btn_send_; }
  const std::shared_ptr<platform::Button>& hideButtom() const { return hideButtom_; }
  const std::shared_ptr<platform::ProgressHud>& HUD() const { return HUD_; }

 protected:
  void setUpScreen() override;
  void receivedThemeChangeNotify() override;

 private:
  void observe();
  void buildMenus();
  void buildInputBar();
  void UIApply();
  void disableControls();
  void enableControls();

  // Pages.
  void requestPage(int offset, int limit, void (MessageContentViewController::*answered)(const ApiAnswer&));
  void firstPageAnswered(const ApiAnswer& answer);
  void getContentCompleted(const ParsedAnswer& records);
  void requestOlderPage();
  void olderPageAnswered(const ApiAnswer& answer);
  void showReachTop();
  // Takes the partner's name from a page answering the request placed at `ask`.
  void partnerNamed(unsigned ask, const ApiAnswer& answer);
  void estimateCenter();
  void scrollToLastPos();
  std::shared_ptr<MessageView> bubbleFor(const platform::Value& record);
  void appendBubble(const std::shared_ptr<MessageView>& bubble, bool animated);
  void relayout();

  // Polling.
  void startPolling();
  void countAnswered(const ApiAnswer& answer);
  // The count of unread messages is known (0 for a conversation not yet numbered).
  void countSettled(long long count);
  void newMessagesAnswered(const ApiAnswer& answer);

  // Input bar and keyboard.
  void doInputtextView();
  void hideTextView();
  void keyboardWillShow(const platform::Notification& notification);
  void keyboardWillHide(const platform::Notification& notification);
  void fitConversationAboveBar(double limit);
  void placeBarBottom(double bottom);
  void resetInputBar();

  // Sending, resending, deleting.
  void sendAnswered(const std::weak_ptr<MessageView>& sent, const ApiAnswer& answer);
  void markSendFailure(const std::shared_ptr<MessageView>& bubble, const ParsedAnswer& answer);
  void reSendConfirm();
  void resendAnswered(const std::weak_ptr<MessageView>& sent, const ApiAnswer& answer);
  std::shared_ptr<platform::Button> markerTagged(int tag) const;
  void deleteAnswered(const ApiAnswer& answer);
  void removeBubbleAt(std::size_t index);
  void loadOneOlder();
  void getLoadOneCompleted(const ApiAnswer& answer);
  void showNotice(const std::string& text);
  void doBack();
  void leave();

  PartnerName partner_;
  std::optional<std::string> msgId_;
  std::optional<std::string> uId_;

  int currentOffset_ = 0;
  bool isLoading_ = false;
  bool shouldNotify_ = false;
  bool isHideLoading_ = false;
  bool refreshFlag_ = false;
  bool shouldKeepRunning_ = false;
  bool isExitCurrentViewController_ = false;
  bool left_ = false;
  int diffBetweenLoadMore_ = 0;
  int currentSendNotifyNumber_ = -1;
  double BubbleHeight_ = 5;
  double saveBottom_ = 0;
  std::string myHeadIcon_;
  platform::TimerId timer_ = 0;
  std::vector<std::shared_ptr<MessageView>> currentCellArr_;
  std::vector<std::shared_ptr<platform::Button>> currentSendFailBtnArr_;
  // The bubble a resend is for, while its question or request is open.
  std::weak_ptr<MessageView> resending_;
  LeaveWithDraftPrompt leavePrompt_;

  std::shared_ptr<platform::ImageView> titlebgImage_;
  std::shared_ptr<platform::Button> btn_back_;
  std::shared_ptr<platform::Button> refreshBtn_;
  std::shared_ptr<platform::Label> nameLabel_;
  std::shared_ptr<platform::View> statusBarView_;
  std::shared_ptr<LaunchScrollView> bubbleScrollView_;
  std::shared_ptr<platform::ActivityIndicatorView> indiView_;
  std::shared_ptr<platform::ActivityIndicatorView> deleteIndiView_;
  std::shared_ptr<platform::ActivityIndicatorView> sendingIndiView_;
  std::shared_ptr<platform::Button> hideButtom_;
  std::shared_ptr<platform::View> menuView_;
  std::shared_ptr<platform::View> secondMenuView_;
  std::shared_ptr<platform::Label> reachTopLabel_;
  std::shared_ptr<platform::ImageView> bottomCommentView_;
  std::shared_ptr<platform::View> hairline_;
  std::shared_ptr<platform::ImageView> commentViewBG_;
  std::shared_ptr<platform::TextView> inputtextView_;
  std::shared_ptr<platform::Button> placeholderButton_;
  std::shared_ptr<platform::Button> btn_send_;
  std::shared_ptr<platform::ProgressHud> HUD_;
  std::shared_ptr<platform::AlertDialog> tsalert_;
};

}  // namespace vorn
