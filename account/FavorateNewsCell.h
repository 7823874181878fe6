#pragma once
// A row of the favourites page's articles: title and date, and in the edit
// look a delete button at the left edge with the rest shifted right. Selected
// in the normal look it opens the article on the home container; in the edit
// look it asks the page to delete it.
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

class FavorateNewsCell;

inline constexpr double kFavorateNewsCellHeight = 60;
inline constexpr char kFavorateNewsDatePattern[] = "yyyy-MM-dd";

class FavorateNewsCellDelegate {
 public:
  virtual ~FavorateNewsCellDelegate() = default;
  // The article at `index` of the page's list is to be deleted.
  virtual void delNewsCell(FavorateNewsCell&, int index) { (void)index; }
};

class FavorateNewsCell : public platform::TableViewCell {
 public:
  explicit FavorateNewsCell(const std::string& reuseIdentifier);
  ~FavorateNewsCell() override;
  static std::shared_ptr<FavorateNewsCell> initWithItem(const platform::Value& item, const std::string& reuseIdentifier);
  std::string className() const override { return "FavorateNewsCell"; }

  void updateWithItem(const platform::Value& item);
  const platform::Value& info() const { return info_; }
  void setDelegate(std::weak_ptr<FavorateNewsCellDelegate> delegate) { delegate_ = std::move(delegate); }

  void doClickCell();
  void doLeftDel();
  void whiteTheme();
  void blackTheme();

  const std::shared_ptr<platform::View>& content() const { return content_; }
  const std::shared_ptr<platform::Label>& nameLbl() const { return nameLbl_; }
  const std::shared_ptr<platform::Label>& timeLbl() const { return timeLbl_; }
  const std::shared_ptr<platform::Button>& btn_leftDel() const { return btn_leftDel_; }
  const std::shared_ptr<platform::ImageView>& lineImg() const { return lineImg_; }

 private:
  void build();
  void fill();
  void applyTheme();
  bool inEditLook() const;

  platform::Value info_;
  std::weak_ptr<FavorateNewsCellDelegate> delegate_;
  std::shared_ptr<platform::View> content_;
  std::shared_ptr<platform::Button> btn_leftDel_;
  std::shared_ptr<platform::Label> nameLbl_;
  std::shared_ptr<platform::Label> timeLbl_;
  std::shared_ptr<platform::ImageView> lineImg_;
};

}  // namespace vorn
