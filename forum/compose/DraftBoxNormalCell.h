#pragma once
// A draft row of the draft box, 105 points high: a "发帖" or "回帖" mark, the
// title, the text, the save time and, at the lower right, why sending failed.
// It only shows its model; the screen decides what a tap on the row does. The
// row takes the theme's colours once, when it is made.
//
// The row also makes a "more" marker button and a top hairline but puts
// neither on screen: the failure reason takes the marker's corner, and no
// finger reaches the marker.
#include <memory>
#include <string>

#include "forum/compose/DraftBoxNormalCellModel.h"
#include "platform/ui/TableViewCell.h"

namespace platform {
class Button;
class Label;
}  // namespace platform

namespace vorn {

class DraftBoxNormalCell;

inline constexpr char kDraftNormalCellIdentifier[] = "normalCellIdentifier";
inline constexpr double kDraftNormalCellHeight = 105;
inline constexpr char kDraftTypeNewThreadTitle[] = "发帖";
inline constexpr char kDraftTypeReplyTitle[] = "回帖";
inline constexpr char kDraftMoreImage[] = "Forum_Draft_Btn_More01.png";
inline constexpr char kDraftMoreImageNight[] = "Forum_Draft_Btn_More01_b.png";
inline constexpr char kDraftMoreSelectedImage[] = "Forum_Draft_Btn_More02.png";
inline constexpr char kDraftMoreSelectedImageNight[] = "Forum_Draft_Btn_More02_b.png";

class DraftBoxNormalCellDelegate {
 public:
  virtual ~DraftBoxNormalCellDelegate() = default;
  virtual void draftBoxNormalCellDidClicked(DraftBoxNormalCell& cell) { (void)cell; }
};

class DraftBoxNormalCell : public platform::TableViewCell {
 public:
  DraftBoxNormalCell(platform::TableViewCellStyle style, const std::string& reuseIdentifier);
  static std::shared_ptr<DraftBoxNormalCell> initWithStyle(platform::TableViewCellStyle style,
                                                           const std::string& reuseIdentifier);
  std::string className() const override { return "DraftBoxNormalCell"; }

  const DraftBoxNormalCellModel& model() const { return model_; }
  // Fills the row from the model.
  void setModel(const DraftBoxNormalCellModel& model);
  int index() const { return index_; }
  void setIndex(int index) { index_ = index; }
  void setDelegate(std::weak_ptr<DraftBoxNormalCellDelegate> delegate) { delegate_ = std::move(delegate); }

  // The marker's action: toggles it and tells the delegate.
  void tapButtonClicked();

  void layoutSubviews() override;

  const std::shared_ptr<platform::Label>& typeLable() const { return typeLable_; }
  const std::shared_ptr<platform::Label>& titleLable() const { return titleLable_; }
  const std::shared_ptr<platform::Label>& contentLable() const { return contentLable_; }
  const std::shared_ptr<platform::Label>& timeLable() const { return timeLable_; }
  const std::shared_ptr<platform::Label>& sendStateLabel() const { return sendStateLabel_; }
  const std::shared_ptr<platform::Button>& tapButton() const { return tapButton_; }
  const std::shared_ptr<platform::View>& line() const { return line_; }
  const std::shared_ptr<platform::View>& line2() const { return line2_; }

 private:
  void build();
  void usingTheme();

  DraftBoxNormalCellModel model_;
  int index_ = 0;
  std::weak_ptr<DraftBoxNormalCellDelegate> delegate_;
  std::shared_ptr<platform::Label> typeLable_;
  std::shared_ptr<platform::Label> titleLable_;
  std::shared_ptr<platform::Label> contentLable_;
  std::shared_ptr<platform::Label> timeLable_;
  std::shared_ptr<platform::Label> sendStateLabel_;
  std::shared_ptr<platform::View> line_;
  std::shared_ptr<platform::View> line2_;
  std::shared_ptr<platform::Button> tapButton_;
};

}  // namespace vorn
