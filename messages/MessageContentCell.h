#pragma once
// A message of a private conversation as a chat bubble: the date centred
// above, the sender's head picture beside the bubble, a message of the other
// member on the left ("receivedbg.png"), one of the reader on the right
// ("sendbg.png"), with a spinner beside it while it is being sent or the
// resend button ("发送失败") when sending failed. A press of a second shows
// "复制" and "删除". The row takes the theme of the moment it is built.
#include <memory>
#include <string>

#include "platform/ui/TableViewCell.h"

namespace platform {
class ActivityIndicatorView;
class Button;
class Control;
class GestureRecognizer;
class ImageView;
class Label;
}  // namespace platform

namespace vorn {

class MessageContentCell;
class MessageContentCellModel;

inline constexpr char kReceivedBubblePicture[] = "receivedbg.png";
inline constexpr char kSentBubblePicture[] = "sendbg.png";
inline constexpr char kSendFailurePicture[] = "Forum_Message_Failure.png";
inline constexpr char kSendFailureTitle[] = "发送失败";
inline constexpr char kBubbleHeadPlaceholder[] = "Forum_Message_Head_Small02.png";
inline constexpr char kCopyMenuTitle[] = "复制";
inline constexpr char kDeleteMenuTitle[] = "删除";
inline constexpr double kBubbleTextWidth = 160;
inline constexpr double kBubblePressSeconds = 1.0;

class MessageContentCellDelegate {
 public:
  virtual ~MessageContentCellDelegate() = default;
  virtual bool canBecomeFirstResponderFormessageContentCell(MessageContentCell& cell) = 0;
  virtual void deleteButtonClicked(MessageContentCell& cell) { (void)cell; }
  virtual void resendButtonClicked(MessageContentCell& cell, platform::Button& button) {
    (void)cell;
    (void)button;
  }
};

class MessageContentCell : public platform::TableViewCell {
 public:
  MessageContentCell(platform::TableViewCellStyle style, const std::string& reuseIdentifier);
  static std::shared_ptr<MessageContentCell> initWithStyle(platform::TableViewCellStyle style,
                                                           const std::string& reuseIdentifier);
  std::string className() const override { return "MessageContentCell"; }

  const std::shared_ptr<MessageContentCellModel>& model() const { return model_; }
  void bindModel(const std::shared_ptr<MessageContentCellModel>& model);
  void setDelegate(std::weak_ptr<MessageContentCellDelegate> delegate) { delegate_ = std::move(delegate); }
  // The row height of a message: its text at 14 points, wrapped at any
  // character within 160 points, plus 68.
  static double heightForModel(const MessageContentCellModel& model);
  // 0: the other member's message on the left; 1: the reader's on the right.
  unsigned cellStyle() const { return cellStyle_; }

  bool canBecomeFirstResponder() const override;
  void mycopy();
  void mydelete();
  void resendButtonClicked(platform::Control& sender);
  void layoutSubviews() override;

  const std::shared_ptr<platform::ImageView>& headImageView() const { return headImageView_; }
  const std::shared_ptr<platform::Label>& dateLabel() const { return dateLabel_; }
  const std::shared_ptr<platform::ImageView>& backgroundImageView() const { return backgroundImageView_; }
  const std::shared_ptr<platform::Label>& contentLabel() const { return contentLabel_; }
  const std::shared_ptr<platform::Button>& resendButton() const { return resendButton_; }
  const std::shared_ptr<platform::ActivityIndicatorView>& activityView() const { return activityView_; }

 private:
  void build();
  void usingTheme();
  void dressBubble(bool received);
  void longPressToDo(platform::GestureRecognizer& recognizer);
  void loadHead(const std::string& address);
  std::shared_ptr<platform::ActivityIndicatorView> spinner();

  std::shared_ptr<MessageContentCellModel> model_;
  std::weak_ptr<MessageContentCellDelegate> delegate_;
  unsigned cellStyle_ = 0;
  unsigned headLoad_ = 0;
  std::shared_ptr<platform::ImageView> headImageView_;
  std::shared_ptr<platform::Label> dateLabel_;
  std::shared_ptr<platform::ImageView> backgroundImageView_;
  std::shared_ptr<platform::Label> contentLabel_;
  std::shared_ptr<platform::Button> resendButton_;
  std::shared_ptr<platform::ActivityIndicatorView> activityView_;
};

}  // namespace vorn
