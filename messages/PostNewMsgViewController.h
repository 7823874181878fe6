#pragma once
// The private-message composer "发站内信": a recipient named by user name
// (preset by the opener, or typed) and a message of at most 300 characters,
// sent to the member host's "/app/5/sendMsg.php". A counter under the message
// shows the characters left; "发送" is on exactly while there is a recipient
// and 1 to 300 characters. A send shows a progress strip for three seconds
// before the request leaves; success posts "GetMessageList" and closes the
// composer a second later, a refusal shows the portal's reason and keeps both
// texts.
//
// Openers go through presentModalFlow with the postNewMsgNavController slot:
// make it, set the recipient (before its view loads), present. While a send
// is under way neither "发送" nor Return starts another, and Return obeys the
// same rule as "发送".
#include <memory>
#include <optional>
#include <string>

#include "core/ThemedScreen.h"
#include "core/UnsentDraftScreen.h"
#include "net/ApiAnswer.h"
#include "platform/foundation/Value.h"
#include "platform/ui/AlertDialog.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "ui/LeaveWithDraftPrompt.h"

namespace platform {
class Button;
class Label;
class PatternTextField;
class View;
}  // namespace platform

namespace vorn {

inline constexpr char kPostNewMsgTitle[] = "发站内信";
inline constexpr char kPostNewMsgSendingTitle[] = "发送中...";
inline constexpr char kPostNewMsgCancel[] = "取消";
inline constexpr char kPostNewMsgSend[] = "发送";
inline constexpr char kPostNewMsgRecipientLabel[] = "发送给：";
inline constexpr char kPostNewMsgRecipientPlaceholder[] = "请输入用户名...";
inline constexpr char kPostNewMsgSucceeded[] = "发送成功";
inline constexpr char kPostNewMsgFailed[] = "发送失败";
inline constexpr char kSendMsgPath[] = "/app/5/sendMsg.php";
inline constexpr char kTextViewShouldBeginEditingNotification[] = "BITextViewTextShouldBeginEditingNotification";

inline constexpr int kPostNewMsgMaxLength = 300;
// From this many characters on the recipient field takes deletions only.
inline constexpr int kPostNewMsgRecipientLimit = 15;
// The strip runs this long before the request leaves.
inline constexpr double kPostNewMsgStripSeconds = 3.0;
// After a success: the strip fills the width, and the composer closes.
inline constexpr double kPostNewMsgSentStripSeconds = 1.0;
inline constexpr double kPostNewMsgCloseSeconds = 1.0;
inline constexpr double kPostNewMsgNoticeSeconds = 1.5;

class PostNewMsgViewController : public ThemedScreen,
                                 public UnsentDraftScreen,
                                 public platform::TextFieldDelegate,
                                 public platform::TextViewDelegate,
                                 public platform::ProgressHudDelegate,
                                 public platform::AlertDialogDelegate {
 public:
  PostNewMsgViewController() = default;
  ~PostNewMsgViewController() override;
  PLATFORM_CLASS_NAME(PostNewMsgViewController)

  // The preset recipient; read once, when the view loads.
  const std::string& theContactStr() const { return theContactStr_; }
  void setTheContactStr(const std::string& name) { theContactStr_ = name; }

  // Whether the message text holds unsent text.
  bool checkTheDraft() override;
  // "取消" and the container's leave request: asks first when the message holds text.
  void onlyDoBack() override;
  // Closes the composer and clears its container's slot.
  void doBack();
  // "发送": starts sending when the send rule allows and no send is under way.
  void doPost();
  // The outcome of a send: a failure told for an answer that refused it, the
  // network notice where none came.
  void getDataCompleted(const ApiAnswer& answer);
  // Closes the discard question when it is up.
  void hideAlerview();
  // Puts the focus in the message text.
  void first();

  // Whether the send rule lets "发送" on: a recipient and 1 to 300 characters.
  bool canSend() const;
  bool isSending() const { return sending_; }

  // Parts, for the screens' checks.
  const std::shared_ptr<platform::PatternTextField>& postNameLabel() const { return postNameLabel_; }
  const std::shared_ptr<platform::TextView>& m_textView() const { return m_textView_; }
  const std::shared_ptr<platform::Label>& countLabel() const { return countLabel_; }
  const std::shared_ptr<platform::Button>& sendButton() const { return sendButton_; }
  const std::shared_ptr<platform::Button>& cancelButton() const { return cancelButton_; }
  const std::shared_ptr<platform::Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<platform::View>& progressStrip() const { return progressStrip_; }

  // TextFieldDelegate.
  bool shouldChangeCharactersInRange(platform::TextField& field, platform::TextRange range,
                                     const std::string& replacement) override;
  bool textFieldShouldReturn(platform::TextField& field) override;
  // TextViewDelegate.
  bool textViewShouldBeginEditing(platform::TextView& textView) override;
  bool shouldChangeTextInRange(platform::TextView& textView, platform::TextRange range,
                               const std::string& text) override;
  void textViewDidChange(platform::TextView& textView) override;
  // ProgressHudDelegate.
  void hudWasHidden(platform::ProgressHud& hud) override;
  // AlertDialogDelegate.
  void didDismissWithButtonIndex(platform::AlertDialog& dialog, int buttonIndex) override;

 protected:
  void setUpScreen() override;
  void receivedThemeChangeNotify() override;

 private:
  void buildTopBar();
  void buildRecipientRow();
  void buildMessage();
  void observeKeyboardRequests();
  void placeFocus();
  void recipientChanged();
  void updateCounter();
  void applySendRule();
  void sendMessage();
  void showNotice(const std::string& text);

  std::string theContactStr_;
  std::string postName_;
  bool sending_ = false;
  bool closed_ = false;
  LeaveWithDraftPrompt leavePrompt_;
  std::shared_ptr<platform::ProgressHud> HUD_;

  std::shared_ptr<platform::View> topBar_;
  std::shared_ptr<platform::Label> titleLabel_;
  std::shared_ptr<platform::Button> cancelButton_;
  std::shared_ptr<platform::Button> sendButton_;
  std::shared_ptr<platform::View> topLine_;
  std::shared_ptr<platform::Label> recipientTitle_;
  std::shared_ptr<platform::View> recipientLine_;
  std::shared_ptr<platform::PatternTextField> postNameLabel_;
  std::shared_ptr<platform::TextView> m_textView_;
  std::shared_ptr<platform::Label> countLabel_;
  std::shared_ptr<platform::View> countLine_;
  std::shared_ptr<platform::View> progressStrip_;
};

}  // namespace vorn
