#pragma once
// The bar along the bottom of an article. Collapsed (50 points) it offers the
// "写评论" button, the favourite toggle and, for an article in sections, the
// contents button "摘要". "写评论" opens the comment input: the bar follows the
// keyboard up to a 153-point panel with "取消", the title "评论", "发送" and a
// text view. Whatever hides the keyboard folds the bar back to its resting
// place; the unsent text stays in commentStr until the host clears it. The bar
// sends nothing itself: it reports every action to its delegate and shows a
// thin progress line while the host sends.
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

class NewsBottomBarView;

inline constexpr char kBottomBarEditTitle[] = "写评论";
inline constexpr char kBottomBarAbstractTitle[] = "摘要";
inline constexpr char kBottomBarCancelTitle[] = "取消";
inline constexpr char kBottomBarTipTitle[] = "评论";
inline constexpr char kBottomBarSendTitle[] = "发送";
inline constexpr char kBottomBarPlaceholder[] = "输入评论内容";
inline constexpr char kBottomBarFavImage[] = "Forum_List_Btn_Fav02.png";
inline constexpr char kBottomBarFavSelectedImage[] = "Forum_List_Btn_Fav.png";
inline constexpr double kBottomBarHeight = 50;
inline constexpr double kBottomBarOpenHeight = 153;
inline constexpr double kBottomBarSendDelay = 0.25;
inline constexpr double kBottomBarProgressSeconds = 1.5;
inline constexpr double kBottomBarHideSeconds = 0.25;

class NewsBottomBarViewDelegate {
 public:
  virtual ~NewsBottomBarViewDelegate() = default;
  virtual void favButtonClicked(NewsBottomBarView& bar, platform::Button& button) { (void)bar; (void)button; }
  virtual void textDidChanged(NewsBottomBarView& bar, platform::TextView& textView) { (void)bar; (void)textView; }
  // 0.25 s after "发送" or the return key.
  virtual void sendButtonClicked(NewsBottomBarView& bar, platform::Button& button) { (void)bar; (void)button; }
  virtual void absButtonClicked(NewsBottomBarView& bar, platform::Button& button) { (void)bar; (void)button; }
  // Editing began or ended, or "取消" was tapped: isFirstResponder tells which.
  virtual void newsBottomBarViewBecomeFirstResponesderStateChanged(NewsBottomBarView& bar) { (void)bar; }
};

class NewsBottomBarView : public platform::View, public platform::TextViewDelegate {
 public:
  NewsBottomBarView();
  ~NewsBottomBarView() override;
  static std::shared_ptr<NewsBottomBarView> create();
  std::string className() const override { return "NewsBottomBarView"; }

  void setDelegate(std::weak_ptr<NewsBottomBarViewDelegate> d) { delegate_ = std::move(d); }
  std::shared_ptr<NewsBottomBarViewDelegate> delegate() const { return delegate_.lock(); }

  // Keeps the host view, lays the bar out at rest and adds it there.
  void showInView(const std::shared_ptr<platform::View>& view);
  void layOutMySubviews();

  const std::string& commentStr() const { return commentStr_; }
  void setCommentStr(const std::string& text) { commentStr_ = text; }
  bool hasAbstract() const { return hasAbstract_; }
  void setHasAbstract(bool on);
  bool hasFav() const { return hasFav_; }
  void setHasFav(bool on);
  bool enable() const { return enable_; }
  void setEnable(bool on);

  // The progress line while the host sends; `done` runs once it has run out.
  void startAnimation();
  void stopAnimationWithBlock(std::function<void()> done);

  bool becomeFirstResponder() override;
  bool isFirstResponder() const;
  bool resignFirstResponder() override;
  // Hiding slides the bar below the host's bottom edge and fades it out.
  void setHidden(bool hidden) override;

  const std::shared_ptr<platform::Button>& editButton() const { return _editButton; }
  const std::shared_ptr<platform::Button>& favButton() const { return _favButton; }
  const std::shared_ptr<platform::Button>& absButton() const { return _absButton; }
  const std::shared_ptr<platform::View>& sepLine() const { return _sepLine; }
  const std::shared_ptr<platform::TextView>& comtentView() const { return comtentView_; }
  const std::shared_ptr<platform::Button>& sendButton() const { return sendButton_; }
  const std::shared_ptr<platform::Button>& cancelButton() const { return cancelButton_; }
  const std::shared_ptr<platform::Label>& tipLabel() const { return tipLabel_; }
  const std::shared_ptr<platform::Label>& placeHolderLabel() const { return placeHolderLabel_; }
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
  void layOutButtons();
  void ensureSendButton();
  void ensureExpandedParts();
  void editButtonClicekd();
  void favButtonClicked();
  void absButtonClicked();
  void sendButtonClicked();
  void cancelButtonClicked();
  void sendAction();
  void keyboardWillShow(const platform::Notification& notification);
  void keyboardWillHide(const platform::Notification& notification);
  double hostHeight() const;

  std::weak_ptr<NewsBottomBarViewDelegate> delegate_;
  std::string commentStr_;
  bool hasAbstract_ = false;
  bool hasFav_ = false;
  bool enable_ = true;
  double keyBoardHeight_ = 0;

  std::shared_ptr<platform::View> _line;
  std::shared_ptr<platform::Button> _editButton;
  std::shared_ptr<platform::Button> _favButton;
  std::shared_ptr<platform::Button> _absButton;
  std::shared_ptr<platform::View> _sepLine;
  std::shared_ptr<platform::View> _contentView;
  std::shared_ptr<platform::View> _cline;
  std::shared_ptr<platform::View> _progressView;
  // Weak: the host holds the view as its subview.
  std::weak_ptr<platform::View> _parentView;
  std::shared_ptr<platform::TextView> comtentView_;
  std::shared_ptr<platform::Button> sendButton_;
  std::shared_ptr<platform::Button> cancelButton_;
  std::shared_ptr<platform::Label> tipLabel_;
  std::shared_ptr<platform::Label> placeHolderLabel_;
};

}  // namespace vorn
