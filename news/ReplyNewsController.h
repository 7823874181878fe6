#pragma once
// The modal screen on which the signed-in reader answers a comment another
// member left under an article (opened from the replies to the reader): a
// blue bar with "取消" and "发送" around the title, a text view that takes the
// keyboard at once with the answered member's name as its placeholder, and a
// tool bar above the keyboard that switches to the face keyboard and back and
// closes the keyboard. Sending posts the text as a reply through the article
// comment service; an accepted reply closes the screen and says so on the
// status bar.
//
// The opener sets the eight texts below, then presents the screen as the root
// of a fresh container kept as the application delegate's
// postNewPostNavController; closing clears it.
#include <memory>
#include <string>

#include "news/NewsCommentSender.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/TextView.h"
#include "platform/ui/ViewController.h"

namespace platform {
class Button;
class Label;
struct Notification;
}  // namespace platform

namespace vorn {

class PostEmojiKeyBoard;

inline constexpr char kReplyNewsTitle[] = "评论";
inline constexpr char kReplyNewsCancelTitle[] = "取消";
inline constexpr char kReplyNewsSendTitle[] = "发送";
inline constexpr char kReplyNewsHolderFormat[] = "回复%@:";
inline constexpr char kReplyNewsHolderToAuthor[] = "回复楼主：";
inline constexpr char kReplyNewsSucceeded[] = "评论成功";
inline constexpr char kReplyNewsFailed[] = "评论失败";
inline constexpr char kReplyFaceImage[] = "Forum_Sent_Btn_Face.png";
inline constexpr char kReplyKeyboardImage[] = "Forum_Sent_Btn_Keyboard.png";
inline constexpr char kReplyHideKeyboardImage[] = "Forum_Sent_Btn_Keyboard01.png";
inline constexpr double kReplyNewsNoticeSeconds = 1.5;
inline constexpr double kReplyNewsStatusSeconds = 2.0;

class ReplyNewsController : public platform::ViewController,
                            public platform::TextViewDelegate,
                            public platform::ProgressHudDelegate {
 public:
  ReplyNewsController() = default;
  ~ReplyNewsController() override;
  PLATFORM_CLASS_NAME(ReplyNewsController)

  // The article the answered comment belongs to.
  void set_id(const std::string& id) { _id = id; }
  // The member whose comment is answered, and their id.
  void setUName(const std::string& name) { uName = name; }
  void setUId(const std::string& id) { uId = id; }
  // The answered comment's text, as the list shows it.
  void setReplyContent(const std::string& text) { replyContent = text; }
  // The reader's own earlier comment (kept; the screen does not show it).
  void setPublishContent(const std::string& text) { publishContent = text; }
  void setCmid(const std::string& id) { cmid = id; }
  void setQuote_id(const std::string& id) { quote_id = id; }
  // The article's web address.
  void setWebLink(const std::string& link) { webLink = link; }

  void cancelButtonClicked();
  void sendButtonClicked();
  void faceButtonClicked();
  void hidenKeyBoardButtonClicked();
  void usingTheme();

  const std::shared_ptr<platform::View>& navBar() const { return navBar_; }
  const std::shared_ptr<platform::Button>& btn_cancel() const { return btn_cancel_; }
  const std::shared_ptr<platform::Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<platform::Button>& btn_send() const { return btn_send_; }
  const std::shared_ptr<platform::TextView>& contentTextView() const { return contentTextView_; }
  const std::shared_ptr<platform::Label>& content_holder_label() const { return content_holder_label_; }
  const std::shared_ptr<platform::View>& inputToolBar();
  const std::shared_ptr<platform::Button>& faceButton() const { return faceButton_; }
  const std::shared_ptr<platform::Button>& hidenKeyBoardButton() const { return hidenKeyBoardButton_; }
  const std::shared_ptr<PostEmojiKeyBoard>& emojiKeyBoard();
  const std::shared_ptr<platform::ProgressHud>& HUD() const { return HUD_; }
  bool isSending() const { return sending_; }

  void viewDidLoad() override;
  void textViewDidChange(platform::TextView& textView) override;
  bool shouldChangeTextInRange(platform::TextView& textView, platform::TextRange range,
                               const std::string& text) override;
  void hudWasHidden(platform::ProgressHud& hud) override;

 private:
  void initNavBar();
  void initMainView();
  void addObservers();
  void keyboardWillShow(const platform::Notification& notification);
  void keyboardWillHide(const platform::Notification& notification);
  void setSending(bool sending);
  void handleAnswer(const NewsCommentAnswer& answer);
  // The screen's one notice over `over`; dropped while another shows.
  void showNotice(const std::string& text, const std::shared_ptr<platform::View>& over);
  double screenHeight() const;

  std::string _id;
  std::string uName;
  std::string uId;
  std::string replyContent;
  std::string publishContent;
  std::string cmid;
  std::string quote_id;
  std::string webLink;

  std::shared_ptr<platform::View> navBar_;
  std::shared_ptr<platform::Button> btn_cancel_;
  std::shared_ptr<platform::Label> titleLabel_;
  std::shared_ptr<platform::Button> btn_send_;
  std::shared_ptr<platform::TextView> contentTextView_;
  std::shared_ptr<platform::Label> content_holder_label_;
  std::shared_ptr<platform::View> inputToolBar_;
  std::shared_ptr<platform::View> toolBarLine_;
  std::shared_ptr<platform::Button> faceButton_;
  std::shared_ptr<platform::Button> hidenKeyBoardButton_;
  std::shared_ptr<PostEmojiKeyBoard> emojiKeyBoard_;
  std::shared_ptr<platform::ProgressHud> HUD_;
  // A reply is out: the controls are off until its answer.
  bool sending_ = false;
};

}  // namespace vorn
