#pragma once
// One row of the picture gallery: three thumbnails side by side (left, middle
// and right at x 16, 116 and 216). Each position shows a box with the small
// logo and a spinner while its thumbnail loads, the picture alone once it has
// come, and the box with the logo when it could not be loaded; a position
// without a record shows nothing. A tap on a position reaches the delegate a
// tenth of a second later with the position and the row's index; the buttons
// of empty positions report too (the gallery ignores them). Rows are reused:
// a refill replaces every position's record and load.
#include <array>
#include <memory>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/ui/TableViewCell.h"

namespace platform {
class ActivityIndicatorView;
class Button;
class Control;
class ImageView;
}  // namespace platform

namespace vorn {

class CarInfoImageMoreCell;

inline constexpr char kImageMoreCellIdentifier[] = "ImageMoreCell";
inline constexpr char kImageSmallKey[] = "imageSmall";
inline constexpr char kSmallLogoPicture[] = "Logo_Small.png";
inline constexpr double kImageMoreRowHeight = 80;
inline constexpr int kImagesPerRow = 3;
// Between a tap on a thumbnail and its report.
inline constexpr double kThumbnailTapDelay = 0.1;

class CarMoreImageDelegate {
 public:
  virtual ~CarMoreImageDelegate() = default;
  // `index`: the tapped position, 0 left, 1 middle, 2 right; `row`: the row's index.
  virtual void CarMoreImage(CarInfoImageMoreCell& cell, int index, int row) = 0;
};

class CarInfoImageMoreCell : public platform::TableViewCell {
 public:
  // One thumbnail position: its record (null when empty) and its views.
  struct Position {
    platform::Value info;
    std::shared_ptr<platform::ImageView> NoImg;
    std::shared_ptr<platform::ImageView> DefaultImg;
    std::shared_ptr<platform::ImageView> Img;
    std::shared_ptr<platform::ActivityIndicatorView> Wait;
    std::shared_ptr<platform::Button> Btn;
  };

  // The middle and right records may be null.
  static std::shared_ptr<CarInfoImageMoreCell> initWithLeftItem(const platform::Value& left,
                                                                const platform::Value& middle,
                                                                const platform::Value& right,
                                                                const std::string& reuseIdentifier, int row);
  explicit CarInfoImageMoreCell(const std::string& reuseIdentifier);
  ~CarInfoImageMoreCell() override;
  std::string className() const override { return "CarInfoImageMoreCell"; }

  void updateWithLeftItem(const platform::Value& left, const platform::Value& middle, const platform::Value& right,
                          int row);

  void setDelegate(std::weak_ptr<CarMoreImageDelegate> delegate) { delegate_ = std::move(delegate); }
  std::shared_ptr<CarMoreImageDelegate> delegate() const { return delegate_.lock(); }
  int currentRow() const { return currentRow_; }

  void Item_Click(platform::Control& sender);
  void Item_Call(int tag);

  void whiteTheme();
  void blackTheme();

  // 0 left, 1 middle, 2 right.
  const Position& position(int index) const { return positions_[static_cast<std::size_t>(index)]; }

 private:
  void build();
  void observeTheme();
  void loadThumbnail(int index);

  std::array<Position, kImagesPerRow> positions_;
  int currentRow_ = 0;
  std::weak_ptr<CarMoreImageDelegate> delegate_;
};

}  // namespace vorn
