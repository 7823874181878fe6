#pragma once
// A row of the system-notices list: a small time pill, and under it a card
// with the notice's rich text and, along its foot, "查看原帖" across the whole
// card, or "查看原帖" beside "私信联系TA" when the notice comes from another
// member. The row only reports the taps to its delegate, which reads the
// row's model. heigthForModel gives the height a notice needs: the card ends
// at the row's bottom edge.
#include <memory>
#include <string>

#include "platform/ui/TableViewCell.h"

namespace platform {
class Button;
class Control;
class Label;
class TagRichTextLabel;
class View;
}  // namespace platform

namespace vorn {

class SystemNotificationModel;
class SystemNotificationCell;

inline constexpr char kNoticeCheckTitle[] = "查看原帖";
inline constexpr char kNoticeReplyTitle[] = "私信联系TA";
inline constexpr char kNoticeTimePattern[] = "yyyy-MM-dd HH:mm";

class SystemNotificationCellDelegate {
 public:
  virtual ~SystemNotificationCellDelegate() = default;
  // "查看原帖".
  virtual void checkButtonClicked(SystemNotificationCell& cell, platform::Button& button) {
    (void)cell;
    (void)button;
  }
  // "私信联系TA".
  virtual void replyButtonClicked(SystemNotificationCell& cell, platform::Button& button) {
    (void)cell;
    (void)button;
  }
};

class SystemNotificationCell : public platform::TableViewCell {
 public:
  SystemNotificationCell(platform::TableViewCellStyle style, const std::string& reuseIdentifier);
  ~SystemNotificationCell() override;
  static std::shared_ptr<SystemNotificationCell> initWithStyle(platform::TableViewCellStyle style,
                                                               const std::string& reuseIdentifier);
  std::string className() const override { return "SystemNotificationCell"; }

  const std::shared_ptr<SystemNotificationModel>& model() const { return model_; }
  void bindModel(const std::shared_ptr<SystemNotificationModel>& model);
  void setDelegate(std::weak_ptr<SystemNotificationCellDelegate> delegate) { delegate_ = std::move(delegate); }

  // The row height a notice needs: its text's best height plus 99.5.
  static double heigthForModel(const SystemNotificationModel& model);
  // "yyyy-MM-dd HH:mm" of seconds since 1970 (a text that is no number counts as 0).
  static std::string dateStringFromTimeIntervalString(const std::string& seconds);

  void layoutSubviews() override;
  void usingTheme();

  const std::shared_ptr<platform::TagRichTextLabel>& contentLabel() const { return contentLabel_; }
  const std::shared_ptr<platform::Button>& checkButton() const { return checkButton_; }
  const std::shared_ptr<platform::Button>& replyButton() const { return replyButton_; }
  const std::shared_ptr<platform::Label>& timeLabel() const { return timeLabel_; }
  const std::shared_ptr<platform::View>& containerView() const { return containerView_; }

  void checkButtonClicked(platform::Control& sender);
  void replyButtonClicked(platform::Control& sender);

 private:
  void build();

  std::shared_ptr<SystemNotificationModel> model_;
  std::weak_ptr<SystemNotificationCellDelegate> delegate_;
  std::shared_ptr<platform::TagRichTextLabel> contentLabel_;
  std::shared_ptr<platform::Button> checkButton_;
  std::shared_ptr<platform::Button> replyButton_;
  std::shared_ptr<platform::Label> timeLabel_;
  std::shared_ptr<platform::View> containerView_;
};

}  // namespace vorn
