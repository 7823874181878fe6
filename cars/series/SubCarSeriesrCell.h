#pragma once
// One series row of an opened brand folder (320 x 71): the series logo over
// its placeholder and backing while it loads, the name, the price figure with
// "万" right after it, a button over the whole row under the labels, and on
// the first three rows of the hot-cars list's first section a ranking badge.
//
// A tap does what the car section was opened for (the application delegate's
// currentEntryBrandType): browsing opens the series page on the home container
// and, once it has slid in, puts the series in front of the recently viewed
// list (nothing is written when the row is gone before); picking for the
// comparison opens the comparison page's model picker; adding a shortcut pins
// the series to the home screen and closes the car section.
#include <cstdint>
#include <memory>
#include <string>

#include "core/ParentViewController.h"
#include "platform/foundation/Value.h"
#include "platform/ui/TableViewCell.h"

namespace platform {
class ActivityIndicatorView;
class Button;
class ImageView;
class Label;
}  // namespace platform

namespace vorn {

inline constexpr char kSubCarSeriesrCellIdentifier[] = "cellName";
inline constexpr double kSubCarSeriesrCellHeight = 71;
inline constexpr char kSeriesRowPlaceholderPicture[] = "Logo_Small.png";
inline constexpr char kRankingBadgePicture[] = "Models_Index_Ranking.png";
// The price figure's place; the unit label follows it.
inline constexpr double kSeriesPriceLeft = 129;
inline constexpr double kSeriesPriceTop = 42;
inline constexpr double kSeriesPriceHeight = 16;
inline constexpr double kSeriesUnitWidth = 35;
inline constexpr double kRankingBadgeLeft = 281;
inline constexpr int kRankedRows = 3;

class SubCarSeriesrCell : public platform::TableViewCell, public PushingCompleteDelegate {
 public:
  static std::shared_ptr<SubCarSeriesrCell> create();
  explicit SubCarSeriesrCell(const std::string& reuseIdentifier);
  std::string className() const override { return "SubCarSeriesrCell"; }

  void setIndexPathRow(int row) { indexPathRow_ = row; }
  int indexPathRow() const { return indexPathRow_; }
  void setIndexPathSection(int section) { indexPathSection_ = section; }
  int indexPathSection() const { return indexPathSection_; }
  void setSaveFlagStr(const std::string& name) { SaveFlagStr_ = name; }
  const std::string& SaveFlagStr() const { return SaveFlagStr_; }
  // Stores the flag and shows the badge of the row when it is ranked.
  void setIsShowRecommended(int flag);
  int isShowRecommended() const { return isShowRecommended_; }
  void setCarID(std::uint32_t id) { carID_ = id; }
  std::uint32_t carID() const { return carID_; }
  void setCarCacheTye(int type) { carCacheTye_ = type; }
  void setInfo(const platform::Value& record) { info_ = record; }
  const platform::Value& info() const { return info_; }
  const std::string& ImgURL() const { return ImgURL_; }

  // Starts loading the logo at the address.
  void updownImg(const std::string& url);
  // The row's tap.
  void carSeries();
  void pushCompleted() override;
  void saveCarSeriesHistory();

  const std::shared_ptr<platform::ImageView>& downloadImag() const { return downloadImag_; }
  const std::shared_ptr<platform::ImageView>& secondImg() const { return secondImg_; }
  const std::shared_ptr<platform::ImageView>& img_bg() const { return img_bg_; }
  const std::shared_ptr<platform::ImageView>& img_bgImage() const { return img_bgImage_; }
  const std::shared_ptr<platform::ImageView>& img_line() const { return img_line_; }
  const std::shared_ptr<platform::ActivityIndicatorView>& loadview() const { return loadview_; }
  const std::shared_ptr<platform::Label>& carName_lbl() const { return carName_lbl_; }
  const std::shared_ptr<platform::Label>& dealersOffer_lbl() const { return dealersOffer_lbl_; }
  const std::shared_ptr<platform::Label>& wanzi() const { return wanzi_; }
  const std::shared_ptr<platform::Button>& carSeriesr_btn() const { return carSeriesr_btn_; }
  // The badge of rank 1 to 3, once made.
  std::shared_ptr<platform::ImageView> rankingBadge(int rank) const;

 private:
  void build();
  void openSeriesPage(const std::string& id, const std::string& name);

  std::shared_ptr<platform::ImageView> img_bgImage_;
  std::shared_ptr<platform::ImageView> img_bg_;
  std::shared_ptr<platform::ImageView> secondImg_;
  std::shared_ptr<platform::ImageView> downloadImag_;
  std::shared_ptr<platform::ActivityIndicatorView> loadview_;
  std::shared_ptr<platform::Button> carSeriesr_btn_;
  std::shared_ptr<platform::Label> carName_lbl_;
  std::shared_ptr<platform::Label> dealersOffer_lbl_;
  std::shared_ptr<platform::Label> wanzi_;
  std::shared_ptr<platform::ImageView> img_line_;
  std::shared_ptr<platform::ImageView> iconImg_[kRankedRows];

  std::uint32_t carID_ = 0;
  platform::Value info_ = platform::dictionary();
  int indexPathRow_ = 0;
  int indexPathSection_ = 0;
  std::string SaveFlagStr_;
  int isShowRecommended_ = 0;
  int carCacheTye_ = 0;
  std::string ImgURL_;
};

}  // namespace vorn
