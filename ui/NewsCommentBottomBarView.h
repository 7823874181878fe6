#pragma once
// The comment input bar along the bottom of the comment page and of the photo
// browser. Collapsed (50 points) it is one wide button "写评论"; tapped, it
// opens a text view with a placeholder and grows above the keyboard to 153
// points with "取消", the title "评论" and "发送", following the keyboard as it
// moves. The typed text stays in commentStr as the draft while the keyboard is
// closed and comes back when it opens again; Return sends. A thin line runs
// along the top edge while the owner sends. The bar sends nothing itself: it
// reports to its delegate.
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/TextView.h"
#include "platform/ui/View.h"

namespace platform {
class Button;
class Label;
struct Notification;
}  // namespace platform

namespace vorn {

class NewsCommentBottomBarView;

inline constexpr char kCommentBarEditTitle[] = "写评论";
inline constexpr char kCommentBarSendTitle[] = "发送";
inline constexpr char kCommentBarCancelTitle[] = "取消";
inline constexpr char kCommentBarTipTitle[] = "评论";
inline constexpr char kCommentBarPlaceholder[] = "输入评论内容";
inline constexpr char kCommentBarPictureHolder[] = "评论图片";
inline constexpr char kCommentBarPictureTip[] = "评图";
inline constexpr double kCommentBarHeight = 50;
inline constexpr double kCommentBarOpenHeight = 153;
inline constexpr double kCommentBarSendDelay = 0.25;
inline constexpr double kCommentBarStripSeconds = 1.5;
inline constexpr double kCommentBarHideSeconds = 0.25;

class NewsCommentBottomBarViewDelegate {
 public:
  virtual ~NewsCommentBottomBarViewDelegate() = default;
  // After every change of the text.
  virtual void textDidChanged(NewsCommentBottomBarView& bar, platform::TextView& textView) { (void)bar; (void)textView; }
  // 0.25 s after "发送" or the return key; editing has ended meanwhile and the
  // draft is still in commentStr.
  virtual void sendButtonClicked(NewsCommentBottomBarView& bar, platform::Button& button) { (void)bar; (void)button; }
  // Editing began, or "发送", "取消" or resignFirstResponder ended it.
  virtual void newsCommentBottomBarViewFirstResponesderStateChanged(NewsCommentBottomBarView& bar) { (void)bar; }
  // "写评论" was tapped, before the keyboard opens.
  virtual void editButtonClicked(NewsCommentBottomBarView& bar, platform::Button& button) { (void)bar; (void)button; }
};

class NewsCommentBottomBarView : public platform::View, public platform::TextViewDelegate {
 public:
  NewsCommentBottomBarView();
  ~NewsCommentBottomBarView() override;
  static std::shared_ptr<NewsCommentBottomBarView> create();
  std::string className() const override { return "NewsCommentBottomBarView"; }

  void setDelegate(std::weak_ptr<NewsCommentBottomBarViewDelegate> d) { delegate_ = std::move(d); }
  std::shared_ptr<NewsCommentBottomBarViewDelegate> delegate() const { return delegate_.lock(); }
  // Keeps the parent view, lays the bar out at rest and adds it there.
  void showInView(const std::shared_ptr<platform::View>& view);
  void layOutMySubviews();

  // "写评论" and "发送" on or off; "发送" stays off while the text view is empty.
  // Nothing is kept: whether the bar takes input is read off "写评论".
  void setEnable(bool enabled);
  bool isEnabled() const;
  // The placeholder for the next edit only ("" or unset: the default one).
  void setHolderStr(const std::string& holder) { holderStr_ = holder; }
  const std::string& holderStr() const { return holderStr_; }
  const std::string& tipText() const;
  const std::string& commentStr() const { return commentStr_; }
  void setCommentStr(const std::string& text) { commentStr_ = text; }

  bool becomeFirstResponder() override;
  bool resignFirstResponder() override;
  bool isFirstResponder() const;

  // Sending: the line grows; then completes, and `done` runs after it.
  void startAnimation();
  void stopAnimationCompleteBlock(std::function<void()> done);
  // Hiding slides the bar below the parent's bottom edge and fades it out.
  void setHidden(bool hidden) override;

  const std::shared_ptr<platform::Button>& editButton() const { return _editButton; }
  const std::shared_ptr<platform::TextView>& comtentView();
  const std::shared_ptr<platform::Label>& placeHolderLabel();
  const std::shared_ptr<platform::Button>& sendButton();
  const std::shared_ptr<platform::Button>& cancelButton();
  const std::shared_ptr<platform::Label>& tipLabel();
  const std::shared_ptr<platform::View>& contentPanel() const { return _contentView; }
  const std::shared_ptr<platform::View>& progressView() const { return _progressView; }
  double keyBoardHeight() const { return keyBoardHeight_; }

  // The text view's reports.
  void textViewDidBeginEditing(platform::TextView& textView) override;
  void textViewDidEndEditing(platform::TextView& textView) override;
  bool shouldChangeTextInRange(platform::TextView& textView, platform::TextRange range,
                               const std::string& text) override;
  void textViewDidChange(platform::TextView& textView) override;

 private:
  void build();
  void usingTheme();
  std::string placeholderText() const;
  void editButtonClicekd();
  void sendButtonClicked();
  void cancelButtonClicked();
  void sendAction();
  void tellStateChanged();
  void keyboardWillShow(const platform::Notification& notification);
  void keyboardWillHide(const platform::Notification& notification);
  double parentWidth() const;
  double parentHeight() const;

  std::weak_ptr<NewsCommentBottomBarViewDelegate> delegate_;
  std::string commentStr_;
  std::string holderStr_;
  double keyBoardHeight_ = 0;
  // The bar stands open above the keyboard (until the keyboard next hides).
  bool open_ = false;

  std::shared_ptr<platform::View> _line;
  std::shared_ptr<platform::Button> _editButton;
  std::shared_ptr<platform::View> _contentView;
  std::shared_ptr<platform::View> _cline;
  std::shared_ptr<platform::View> _progressView;
  // Weak: the parent holds the bar as its subview.
  std::weak_ptr<platform::View> _parentView;
  std::shared_ptr<platform::TextView> comtentView_;
  std::shared_ptr<platform::Label> placeHolderLabel_;
  std::shared_ptr<platform::Button> sendButton_;
  std::shared_ptr<platform::Button> cancelButton_;
  std::shared_ptr<platform::Label> tipLabel_;
};

}  // namespace vorn
