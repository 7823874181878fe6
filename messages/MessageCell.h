#pragma once
// A row of the message-centre inbox. Style 0 is one of the two fixed rows
// (system notices, replies): an icon, the title in the middle of the row, an
// unread badge ending at x 277 and an arrow. Style 1 is a conversation: the
// other member's head picture with the unread badge over its top right corner,
// the name, the date and the last message. The row repaints itself on
// "ThemeChangeNotify".
#include <memory>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/ui/TableViewCell.h"

namespace platform {
class ImageView;
class Label;
class View;
}  // namespace platform

namespace vorn {

inline constexpr char kDefaultCellIdentifier[] = "DefaultCellIdentifier";
inline constexpr char kCustomerCellIdentifier[] = "CustomertCellIdentifier";
inline constexpr char kMessageCellHeadPlaceholder[] = "Forum_Message_Head_Big02.png";
inline constexpr char kMessageArrowPicture[] = "Setting_Arrow.png";
inline constexpr char kMessageDatePattern[] = "yyyy-MM-dd HH:mm";
inline constexpr char kManyUnreadText[] = "99+";
inline constexpr double kMessageRowHeight = 70;

class MessageCell : public platform::TableViewCell {
 public:
  enum Style { kFixedRow = 0, kConversationRow = 1 };

  MessageCell(int cellStyle, const std::string& reuseIdentifier);
  ~MessageCell() override;
  static std::shared_ptr<MessageCell> initWithMessageCellStyle(int cellStyle, const std::string& reuseIdentifier);
  std::string className() const override { return "MessageCell"; }

  int cellStyle() const { return cellStyle_; }
  const platform::Value& model() const { return model_; }
  // Keeps a copy of the record and fills the row by its style.
  void bindModel(const platform::Value& record);
  void bindDefaultModel(const platform::Value& record);
  void bindCustomerModel(const platform::Value& record);
  // "yyyy-MM-dd HH:mm" of seconds since 1970 in the device's zone.
  static std::string dateStringFromTimeIntervalString(const std::string& seconds);
  void usingTheme();

  void layoutSubviews() override;

  const std::shared_ptr<platform::ImageView>& headImageView() const { return headImageView_; }
  const std::shared_ptr<platform::Label>& usernameLabel() const { return usernameLabel_; }
  const std::shared_ptr<platform::Label>& messageLabel() const { return messageLabel_; }
  const std::shared_ptr<platform::Label>& dateLabel() const { return dateLabel_; }
  const std::shared_ptr<platform::Label>& messageNumLabel() const { return messageNumLabel_; }
  const std::shared_ptr<platform::Label>& messageNumLab() const { return messageNumLab_; }
  const std::shared_ptr<platform::ImageView>& accessImageView() const { return accessImageView_; }

 private:
  void build();
  void loadHead(const std::string& address);

  int cellStyle_;
  platform::Value model_ = platform::Value::object();
  unsigned headLoad_ = 0;
  std::shared_ptr<platform::ImageView> headImageView_;
  std::shared_ptr<platform::Label> usernameLabel_;
  std::shared_ptr<platform::Label> messageLabel_;
  std::shared_ptr<platform::Label> dateLabel_;
  std::shared_ptr<platform::Label> messageNumLabel_;
  std::shared_ptr<platform::Label> messageNumLab_;
  std::shared_ptr<platform::ImageView> accessImageView_;
  std::shared_ptr<platform::View> selectionView_;
  std::shared_ptr<platform::View> sepLine_;
};

}  // namespace vorn
