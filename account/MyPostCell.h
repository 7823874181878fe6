#pragma once
// One forum thread as a row of a member's lists (the personal centre's threads
// and replies): title (two lines at most), board, date, reply count, and for
// the records that carry them a type mark, a picture mark and, in the edit
// look, a delete button at the left edge. The owner builds a record per row,
// sets itself as the delegate and tells the row when it is selected.
#include <memory>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/ui/TableViewCell.h"

namespace platform {
class Button;
class ImageView;
class Label;
}  // namespace platform

namespace vorn {

class MyPostCell;

inline constexpr double kMyPostCellHeight = 80;
// Keys of the row record.
inline constexpr char kMyPostTitle[] = "title";
inline constexpr char kMyPostBoard[] = "fname";
inline constexpr char kMyPostDate[] = "createDate";
inline constexpr char kMyPostReplies[] = "replyNum";
inline constexpr char kMyPostType[] = "postType";
inline constexpr char kMyPostHasImage[] = "hasImage";
inline constexpr char kMyPostEditing[] = "modfiy";
inline constexpr char kMyPostIndex[] = "index";
inline constexpr char kMyPostRepliesFormat[] = "%@ 回复";
inline constexpr char kMyPostDatePattern[] = "yyyy-MM-dd HH:mm";

class MyPostCellDelegate {
 public:
  virtual ~MyPostCellDelegate() = default;
  // The row was selected in the normal look.
  virtual void index(MyPostCell&, int) {}
  // The row's thread is to be deleted (its delete button, or selected while editing).
  virtual void delCell(MyPostCell&, int) {}
};

class MyPostCell : public platform::TableViewCell {
 public:
  explicit MyPostCell(const std::string& reuseIdentifier);
  ~MyPostCell() override;
  static std::shared_ptr<MyPostCell> initWithItem(const platform::Value& item, const std::string& reuseIdentifier);
  std::string className() const override { return "MyPostCell"; }

  void updateWithItem(const platform::Value& item);
  const platform::Value& info() const { return info_; }
  void setDelegate(std::weak_ptr<MyPostCellDelegate> delegate) { delegate_ = std::move(delegate); }

  void doClickCell();
  void doLeftDel();
  void whiteTheme();
  void blackTheme();

  const std::shared_ptr<platform::View>& content() const { return content_; }
  const std::shared_ptr<platform::Label>& upNameLbl() const { return upNameLbl_; }
  const std::shared_ptr<platform::Label>& lab_Elite() const { return lab_Elite_; }
  const std::shared_ptr<platform::Label>& userNameLbl() const { return userNameLbl_; }
  const std::shared_ptr<platform::Label>& timeLbl() const { return timeLbl_; }
  const std::shared_ptr<platform::Label>& replyLbl() const { return replyLbl_; }
  const std::shared_ptr<platform::ImageView>& img_picFlag() const { return img_picFlag_; }
  const std::shared_ptr<platform::Button>& btn_leftDel() const { return btn_leftDel_; }

 private:
  void build();
  void fill();
  void applyTheme();
  void showTypeMark();
  int rowIndex() const;

  platform::Value info_;
  std::weak_ptr<MyPostCellDelegate> delegate_;
  std::shared_ptr<platform::View> content_;
  std::shared_ptr<platform::Button> btn_leftDel_;
  std::shared_ptr<platform::Label> upNameLbl_;
  std::shared_ptr<platform::Label> lab_Elite_;
  std::shared_ptr<platform::Label> userNameLbl_;
  std::shared_ptr<platform::Label> timeLbl_;
  std::shared_ptr<platform::Label> replyLbl_;
  std::shared_ptr<platform::ImageView> img_picFlag_;
  std::shared_ptr<platform::ImageView> lineImg_;
};

}  // namespace vorn
