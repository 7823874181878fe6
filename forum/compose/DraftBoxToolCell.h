#pragma once
// The tool row that opens under the draft the user tapped, 58 points high:
// "发布", "编辑" and "删除" side by side, spread over the screen's width. It
// only hands the tapped button to its delegate. The row takes the theme's
// colours once, when it is made.
#include <memory>
#include <string>

#include "platform/ui/TableViewCell.h"

namespace platform {
class Button;
class Control;
}  // namespace platform

namespace vorn {

class DraftBoxCellButton;
class DraftBoxToolCell;

inline constexpr char kDraftToolCellIdentifier[] = "toolCellIdentifier";
inline constexpr double kDraftToolCellHeight = 58;
inline constexpr char kDraftSendTitle[] = "发布";
inline constexpr char kDraftEditTitle[] = "编辑";
inline constexpr char kDraftDeleteTitle[] = "删除";
inline constexpr char kDraftSendImage[] = "Forum_Draft_Btn_Sent.png";
inline constexpr char kDraftEditImage[] = "Forum_Draft_Btn_Edit.png";
inline constexpr char kDraftDeleteImage[] = "Forum_Draft_Btn_Del.png";
inline constexpr int kDraftSendButtonTag = 3;
inline constexpr int kDraftEditButtonTag = 4;
inline constexpr int kDraftDeleteButtonTag = 5;

class DraftBoxToolCellDelegate {
 public:
  virtual ~DraftBoxToolCellDelegate() = default;
  virtual void editButtonClicked(DraftBoxToolCell& cell, platform::Button& button) {
    (void)cell;
    (void)button;
  }
  virtual void deleteButtonClicked(DraftBoxToolCell& cell, platform::Button& button) {
    (void)cell;
    (void)button;
  }
  virtual void sendButtonClicked(DraftBoxToolCell& cell, platform::Button& button) {
    (void)cell;
    (void)button;
  }
};

class DraftBoxToolCell : public platform::TableViewCell {
 public:
  // The row always takes the default style, whatever style is asked for.
  DraftBoxToolCell(platform::TableViewCellStyle style, const std::string& reuseIdentifier);
  static std::shared_ptr<DraftBoxToolCell> initWithStyle(platform::TableViewCellStyle style,
                                                         const std::string& reuseIdentifier);
  std::string className() const override { return "DraftBoxToolCell"; }

  void setDelegate(std::weak_ptr<DraftBoxToolCellDelegate> delegate) { delegate_ = std::move(delegate); }

  void sendButtonClicked(platform::Control& sender);
  void editButtonClicked(platform::Control& sender);
  void deleteButtonClicked(platform::Control& sender);

  const std::shared_ptr<DraftBoxCellButton>& sendButton() const { return sendButton_; }
  const std::shared_ptr<DraftBoxCellButton>& editButton() const { return editButton_; }
  const std::shared_ptr<DraftBoxCellButton>& deleteButton() const { return deleteButton_; }
  const std::shared_ptr<platform::View>& line() const { return line_; }

 private:
  void build();
  void attachActions();
  void usingTheme();

  std::weak_ptr<DraftBoxToolCellDelegate> delegate_;
  std::shared_ptr<DraftBoxCellButton> sendButton_;
  std::shared_ptr<DraftBoxCellButton> editButton_;
  std::shared_ptr<DraftBoxCellButton> deleteButton_;
  std::shared_ptr<platform::View> line_;
};

}  // namespace vorn
