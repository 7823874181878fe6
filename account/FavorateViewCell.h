#pragma once
// A row of the favourites page's boards: two favourite boards side by side,
// each a tappable name, and in the edit look a delete button beside each name.
// The row asks no question: a delete (or a name tapped while its delete button
// shows) goes straight to the page, which deletes at once.
#include <memory>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/ui/TableViewCell.h"

namespace platform {
class Button;
class ImageView;
}  // namespace platform

namespace vorn {

class FavorateViewCell;

inline constexpr double kFavorateViewCellHeight = 48;
inline constexpr int kFavorateLeftNameTag = 100;
inline constexpr int kFavorateRightNameTag = 101;
// Keys of the row records.
inline constexpr char kFavorateEditing[] = "modfiy";
inline constexpr char kFavorateIndex[] = "index";

class FavorateViewCellDelegate {
 public:
  virtual ~FavorateViewCellDelegate() = default;
  // The board at `index` + `row` is to be deleted (row 0 the left board, 1 the right).
  virtual void deleteBoard(FavorateViewCell&, int index, int row) { (void)index, (void)row; }
  // The board at `index` + `row` is to be opened.
  virtual void ClickItem(FavorateViewCell&, int index, int row) { (void)index, (void)row; }
};

class FavorateViewCell : public platform::TableViewCell {
 public:
  explicit FavorateViewCell(const std::string& reuseIdentifier);
  ~FavorateViewCell() override;
  // `right` may be null: a row with one board.
  static std::shared_ptr<FavorateViewCell> initWithLeftItem(const platform::Value& left, const platform::Value& right,
                                                            const std::string& reuseIdentifier, int row);
  std::string className() const override { return "FavorateViewCell"; }

  void updateWithLeftItem(const platform::Value& left, const platform::Value& right, int row);
  void setDelegate(std::weak_ptr<FavorateViewCellDelegate> delegate) { delegate_ = std::move(delegate); }
  int index() const { return index_; }

  void leftItem_Click();
  void rightItem_Click();
  void delLeft_Click();
  void delRight_Click();
  void whiteTheme();
  void blackTheme();

  const std::shared_ptr<platform::Button>& favoriteLeftBtn() const { return favoriteLeftBtn_; }
  const std::shared_ptr<platform::Button>& favoriteRightBtn() const { return favoriteRightBtn_; }
  const std::shared_ptr<platform::Button>& leftDelBtn() const { return leftDelBtn_; }
  const std::shared_ptr<platform::Button>& rightDelBtn() const { return rightDelBtn_; }
  const std::shared_ptr<platform::ImageView>& verticalLine() const { return verticalLine_; }

 private:
  void build();
  void fill();
  void applyTheme();

  int index_ = 0;
  platform::Value leftInfoDic_;
  platform::Value rightInfoDic_;
  std::weak_ptr<FavorateViewCellDelegate> delegate_;
  std::shared_ptr<platform::Button> favoriteLeftBtn_;
  std::shared_ptr<platform::Button> favoriteRightBtn_;
  std::shared_ptr<platform::Button> leftDelBtn_;
  std::shared_ptr<platform::Button> rightDelBtn_;
  std::shared_ptr<platform::ImageView> verticalLine_;
};

}  // namespace vorn
