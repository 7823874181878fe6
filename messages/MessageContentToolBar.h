#pragma once
// The reply bar at the foot of a private-message conversation. At rest it is a
// 50-point strip with one wide "写回复" button; tapped, it rides 153 points
// tall on the keyboard with "取消", the tip "回复", "发送" and a text view
// ("输入回复内容" while empty). The bar sends nothing itself: it keeps the
// reply in commentStr (which survives "取消", since the text view is emptied
// whenever the keyboard hides and refilled when editing begins) and tells its
// delegate, 0.3 s after "发送" or Return, that the person asked to send; the
// owner reads commentStr and clears it.
//
// The conversation page makes it with init, becomes its delegate and calls
// showInView with its own view. Keyboards raised by other inputs leave the bar
// where it is. Colours are taken once, as each part is made.
#include <functional>
#include <memory>
#include <string>

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/TextView.h"
#include "platform/ui/View.h"

namespace platform {
class Button;
class Label;
}  // namespace platform

namespace vorn {

inline constexpr char kMessageBarEditTitle[] = "写回复";
inline constexpr char kMessageBarCancelTitle[] = "取消";
inline constexpr char kMessageBarTipTitle[] = "回复";
inline constexpr char kMessageBarSendTitle[] = "发送";
inline constexpr char kMessageBarPlaceholder[] = "输入回复内容";
// Between the request to send and the delegate hearing of it.
inline constexpr double kMessageBarSendDelay = 0.3;

class MessageContentToolBar;

class MessageContentToolBarDelegate {
 public:
  virtual ~MessageContentToolBarDelegate() = default;
  // After every change of the text, once commentStr holds it.
  virtual void textDidChanged(MessageContentToolBar& bar, platform::TextView& textView) {
    (void)bar;
    (void)textView;
  }
  // 0.3 s after "发送" or Return; commentStr still holds the reply.
  virtual void sendButtonClicked(MessageContentToolBar& bar, platform::Button& button) {
    (void)bar;
    (void)button;
  }
  // Editing began or ended; ask isFirstResponder which.
  virtual void messageContentToolBarViewFirstResponesderStateChanged(MessageContentToolBar& bar) { (void)bar; }
};

class MessageContentToolBar : public platform::View, public platform::TextViewDelegate {
 public:
  MessageContentToolBar() = default;
  ~MessageContentToolBar() override;
  static std::shared_ptr<MessageContentToolBar> init();
  static std::shared_ptr<MessageContentToolBar> initWithFrame(const platform::Rect& frame);
  std::string className() const override { return "MessageContentToolBar"; }

  void setDelegate(std::weak_ptr<MessageContentToolBarDelegate> delegate) { delegate_ = std::move(delegate); }
  std::shared_ptr<MessageContentToolBarDelegate> delegate() const { return delegate_.lock(); }

  // Keeps the parent, lays the folded bar out at its foot and adds the bar to it.
  void showInView(const std::shared_ptr<platform::View>& parent);
  void layOutMySubviews();
  // Paints every part made so far in the current theme.
  void usingTheme();

  bool becomeFirstResponder() override;
  bool isFirstResponder() const;
  // Ends editing and tells the delegate; always true.
  bool resignFirstResponder() override;
  // "写回复" and "发送" on or off together.
  void setEnable(bool enabled);
  bool enable() const { return enable_; }
  // Slides the bar below its parent's foot and fades it (or back) over 0.25 s;
  // the view's own hidden flag follows when the slide ends.
  void setHidden(bool hidden) override;
  // The send-progress strip across the top edge.
  void startAnimation();
  void stopAnimationCompleteBlock(std::function<void()> done);
  // Ends editing without telling the delegate.
  void hidenKeyBoard();

  // The reply as typed so far; setting it leaves the text view alone.
  const std::string& commentStr() const { return commentStr_; }
  void setCommentStr(const std::string& text) { commentStr_ = text; }
  // The placeholder of the next opening ("" for the standard one).
  const std::string& holderStr() const { return holderStr_; }
  void setHolderStr(const std::string& text) { holderStr_ = text; }
  double keyBoardHeight() const { return keyBoardHeight_; }

  // Parts (each made on first use).
  const std::shared_ptr<platform::TextView>& comtentView();
  const std::shared_ptr<platform::Label>& placeHolderLabel();
  const std::shared_ptr<platform::Button>& sendButton();
  const std::shared_ptr<platform::Button>& cancelButton();
  const std::shared_ptr<platform::Label>& tipLabel();
  const std::shared_ptr<platform::Button>& editButton() const { return editButton_; }
  const std::shared_ptr<platform::View>& contentView() const { return contentView_; }
  const std::shared_ptr<platform::View>& progressView() const { return progressView_; }

  // Controls.
  void editButtonClicekd();
  void sendButtonClicked();
  void cancelButtonClicked();

  // TextViewDelegate.
  void textViewDidBeginEditing(platform::TextView& textView) override;
  void textViewDidEndEditing(platform::TextView& textView) override;
  void textViewDidChange(platform::TextView& textView) override;
  bool shouldChangeTextInRange(platform::TextView& textView, platform::TextRange range,
                               const std::string& text) override;

 private:
  void build();
  void sendAction();
  void tellStateChanged();
  std::string placeholderText() const;
  double parentWidth() const;
  double parentHeight() const;
  void keyboardWillShowNotification(const platform::Notification& notification);
  void keyboardWillHideNotification(const platform::Notification& notification);

  std::shared_ptr<platform::View> line_;
  std::weak_ptr<platform::View> parentView_;
  double keyBoardHeight_ = 0;
  std::shared_ptr<platform::View> progressView_;
  std::shared_ptr<platform::Button> editButton_;
  std::shared_ptr<platform::View> contentView_;
  std::shared_ptr<platform::View> cline_;
  bool enable_ = true;
  std::string commentStr_;
  std::string holderStr_;
  std::weak_ptr<MessageContentToolBarDelegate> delegate_;
  std::shared_ptr<platform::TextView> comtentView_;
  std::shared_ptr<platform::Label> placeHolderLabel_;
  std::shared_ptr<platform::Button> sendButton_;
  std::shared_ptr<platform::Button> cancelButton_;
  std::shared_ptr<platform::Label> tipLabel_;
  // The bar stands open over the keyboard its own text view raised.
  bool open_ = false;
};

}  // namespace vorn
