#pragma once
// One photo of a post being written, as a row of the composers' photo tables
// (135 points: the 120-point photo band and a gap strip): the square
// thumbnail turned by the photo's stored quarter turns, a caption with the
// placeholder "写描述", a delete button and an edit mark on the thumbnail's top
// corners, and move-down and move-up buttons on a strip along its bottom. The
// row keeps no draft data: it shows one PostCellModel and hands every tap and
// caption change to its delegate, the composer. It takes the theme's colours
// once, when it is made, and answers the keyboard questions through its caption.
//
// Rows are reused: a photo look-up that answers after the row was bound to
// another model is dropped, so a late answer never paints another photo.
#include <cstdint>
#include <memory>
#include <string>

#include "forum/compose/PostCellModel.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextView.h"

namespace platform {
class Button;
class Control;
class ImageView;
class Label;
}  // namespace platform

namespace vorn {

class PostCell;

inline constexpr char kPostCellIdentifier[] = "cellIdentifier";
inline constexpr double kPostCellHeight = 135;
inline constexpr char kPostCellPlaceholder[] = "写描述";
inline constexpr char kPostCellEditImage[] = "Forum_Message_edit.png";
inline constexpr char kPostCellDeleteImage[] = "Forum_Message_Delete.png";
inline constexpr char kPostCellUpImage[] = "Forum_Message_up.png";
inline constexpr char kPostCellDownImage[] = "Forum_Message_down.png";
inline constexpr char kPostCellBadImage[] = "Forum_Picture_Bad01.png";
inline constexpr char kPostCellBadImageNight[] = "Forum_Picture_Bad02.png";

class PostCellDelegate {
 public:
  virtual ~PostCellDelegate() = default;
  virtual void didClickEditButton(PostCell& cell, platform::Button& button) { (void)cell; (void)button; }
  virtual void didClickedDeleteButton(PostCell& cell, platform::Button& button) { (void)cell; (void)button; }
  virtual void didClickedUpMoveButton(PostCell& cell, platform::Button& button) { (void)cell; (void)button; }
  virtual void didClickedDownMoveButton(PostCell& cell, platform::Button& button) { (void)cell; (void)button; }
  virtual void descriptionDidChanged(PostCell& cell, const std::string& text) { (void)cell; (void)text; }
  virtual void descriptionViewDidBeginEdit(PostCell& cell, platform::TextView& view) { (void)cell; (void)view; }
  virtual void descriptionViewDidEndEdit(PostCell& cell, platform::TextView& view) { (void)cell; (void)view; }
  // Sent as the caption is about to become editable, before did-begin.
  virtual void descriptionViewBeginEdit(PostCell& cell, platform::TextView& view) { (void)cell; (void)view; }
  // Declared for the composers; the row never sends it.
  virtual void didClickedReturnButton(PostCell& cell, platform::Button& button) { (void)cell; (void)button; }
};

class PostCell : public platform::TableViewCell, public platform::TextViewDelegate {
 public:
  PostCell(platform::TableViewCellStyle style, const std::string& reuseIdentifier);
  static std::shared_ptr<PostCell> initWithStyle(platform::TableViewCellStyle style,
                                                 const std::string& reuseIdentifier);
  std::string className() const override { return "PostCell"; }

  void setDelegate(std::weak_ptr<PostCellDelegate> delegate) { delegate_ = std::move(delegate); }
  // The row's place in the photo list, from 1, and the list's length.
  std::int32_t index() const { return index_; }
  void setIndex(std::int32_t index);
  std::int32_t totalIndex() const { return totalIndex_; }
  void setTotalIndex(std::int32_t total);
  const std::shared_ptr<PostCellModel>& model() const { return model_; }
  // Shows the photo of `model`; the very model already bound changes nothing.
  void bindModel(const std::shared_ptr<PostCellModel>& model);

  // The keyboard questions, answered by the caption.
  bool isFirstResponder() const;
  bool becomeFirstResponder() override;
  bool resignFirstResponder() override;

  void editButtonClicked(platform::Control& sender);
  void deleteButtonClicked(platform::Control& sender);
  void upMoveButtonClicked(platform::Control& sender);
  void downMoveButtonClicked(platform::Control& sender);

  // The caption's callbacks.
  bool textViewShouldBeginEditing(platform::TextView& textView) override;
  void textViewDidBeginEditing(platform::TextView& textView) override;
  void textViewDidChange(platform::TextView& textView) override;
  void textViewDidEndEditing(platform::TextView& textView) override;

  const std::shared_ptr<platform::Button>& headerImage() const { return headerImage_; }
  const std::shared_ptr<platform::TextView>& descriptionField() const { return descriptionField_; }
  const std::shared_ptr<platform::Label>& holderLable() const { return holderLable_; }
  const std::shared_ptr<platform::ImageView>& editButton() const { return editButton_; }
  const std::shared_ptr<platform::Button>& delButton() const { return delButton_; }
  const std::shared_ptr<platform::Button>& up_moveButton() const { return up_moveButton_; }
  const std::shared_ptr<platform::Button>& down_moveButton() const { return down_moveButton_; }
  const std::shared_ptr<platform::View>& spaceView() const { return spaceView_; }

 private:
  void build();
  void usingTheme();
  void indexDisplay();
  void showPhoto(const std::shared_ptr<platform::Image>& picture);
  void showMissingPhoto();

  std::weak_ptr<PostCellDelegate> delegate_;
  std::int32_t index_ = 0;
  std::int32_t totalIndex_ = 0;
  std::shared_ptr<PostCellModel> model_;
  // Counts bindings: a look-up answers only the binding that asked.
  std::uint64_t binding_ = 0;

  std::shared_ptr<platform::Button> headerImage_;
  std::shared_ptr<platform::TextView> descriptionField_;
  std::shared_ptr<platform::Label> holderLable_;
  std::shared_ptr<platform::ImageView> editButton_;
  std::shared_ptr<platform::Button> delButton_;
  std::shared_ptr<platform::View> bottomBg_;
  std::shared_ptr<platform::Button> up_moveButton_;
  std::shared_ptr<platform::Button> down_moveButton_;
  std::shared_ptr<platform::View> vLine_;
  std::shared_ptr<platform::View> hLine_;
  std::shared_ptr<platform::View> hLine2_;
  std::shared_ptr<platform::View> spaceView_;
};

}  // namespace vorn
