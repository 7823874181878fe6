#pragma once
// The picture gallery of a series or of one model ("车型图片"): six categories
// of pictures under the title bar (整体外观, 细节外观, 空间座椅, 中控区域, 重要细节,
// 其他), one at a time, in rows of three thumbnails. A tap on a thumbnail opens
// the photo browser at that picture, titled with the category; while the
// browser is up, a black cover lies over the gallery. A category without
// pictures says so; a failed load offers a reload button. The series service
// numbers the last two categories the other way round, so a series gallery
// sends 6 for 重要细节 and 5 for 其他.
#include <cstdint>
#include <memory>
#include <vector>

#include "cars/model/CarInfoImageMoreCell.h"
#include "core/ThemedScreen.h"
#include "net/ApiAnswer.h"
#include "platform/foundation/Value.h"
#include "platform/ui/TableView.h"
#include "ui/PyxoPhotoBrowser.h"

namespace platform {
struct Notification;
class ActivityIndicatorView;
class Button;
class Control;
class ImageView;
class Label;
}  // namespace platform

namespace vorn {

class AnswerKind;
class PyxoPhoto;

inline constexpr char kGalleryTitle[] = "车型图片";
inline constexpr char kGalleryEvent[] = "chexingkutupian";
inline constexpr char kGetImgMoreByModelPath[] = "/interface/vorn/GetImgMoreByModel.php";
// The kind of its answer: a model's pictures of a category: "images", a list.
extern const AnswerKind kModelPicturesAnswer;
inline constexpr char kGetImgMoreBySeriesPath[] = "/interface/vorn/GetImgMoreBySeries.php";
// The kind of its answer: a series' pictures of a category: "images", a list.
extern const AnswerKind kSeriesPicturesAnswer;
inline constexpr char kNoCategoryPicturesText[] = "暂无该类别图片";
inline constexpr char kImagesKey[] = "images";
inline constexpr char kImageBigKey[] = "imageBig";
inline constexpr char kImageDescKey[] = "imageDesc";
inline constexpr int kCategoryCount = 6;
inline constexpr int kCategoryButtonTagBase = 200;  // + category
inline constexpr int kCategoryLabelTagBase = 210;   // + category
inline constexpr int kNoDataTipTag = 200;
inline constexpr double kCategoryPressDuration = 0.3;

// A category of pictures, 1 to 6.
struct PictureCategory {
  const char* name;
  double tipX;
  int modelType;   // "type" sent by a model gallery
  int seriesType;  // "type" sent by a series gallery
};
const PictureCategory& pictureCategory(int category);

class CarInfoImageMoreViewController : public ThemedScreen,
                                       public platform::TableViewDataSource,
                                       public platform::TableViewDelegate,
                                       public CarMoreImageDelegate,
                                       public PyxoPhotoBrowserDelegate {
 public:
  CarInfoImageMoreViewController() = default;
  ~CarInfoImageMoreViewController() override;
  PLATFORM_CLASS_NAME(CarInfoImageMoreViewController)

  // Builds the screen (the ids are not kept: SubSeriesID is what is asked for).
  static std::shared_ptr<CarInfoImageMoreViewController> initWithSeriesId(int seriesId, int carId);
  // The series id in a series gallery, the model id in a model gallery.
  void setSubSeriesID(int id) { SubSeriesID_ = id; }
  // 0 a series gallery; anything else a model gallery.
  void setSeriesOrCarType(int type) { SeriesOrCarType_ = type; }
  int subSeriesID() const { return SubSeriesID_; }
  int seriesOrCarType() const { return SeriesOrCarType_; }

  // Asks for the pictures of the selected category.
  void getImageData();
  void refreshCilked();
  void doBack();

  // The category buttons.
  void typeBtnDown(platform::Control& sender);
  void typeBtnUp(platform::Control& sender);
  void typeBtnClick(platform::Control& sender);
  // The loads of categories 1 to 6 (all alike).
  void btnallClick() { loadSelectedCategory(); }
  void btndetailClick() { loadSelectedCategory(); }
  void btnspaceClick() { loadSelectedCategory(); }
  void btncontrolClick() { loadSelectedCategory(); }
  void btnimportClick() { loadSelectedCategory(); }
  void btnotherClick() { loadSelectedCategory(); }

  // The black cover under an open photo browser.
  void hidordispBGView(const platform::Notification& notification);

  void whiteTheme();
  void blackTheme();

  // Table.
  int numberOfRowsInSection(platform::TableView& tableView, int section) override;
  std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView& tableView,
                                                                 const platform::IndexPath& indexPath) override;
  double heightForRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;

  // A thumbnail was tapped.
  void CarMoreImage(CarInfoImageMoreCell& cell, int index, int row) override;

  // Photo browser.
  unsigned numberOfPhotosInPhotoBrowser(PyxoPhotoBrowser& browser) override;
  std::shared_ptr<PyxoPhotoProtocol> photoAtIndex(PyxoPhotoBrowser& browser, unsigned index) override;
  void didDisplayPhotoAtIndex(PyxoPhotoBrowser&, unsigned) override {}

  bool shouldAutorotateToInterfaceOrientation(platform::InterfaceOrientation o) const override {
    return o == platform::InterfaceOrientation::Portrait;
  }
  unsigned supportedInterfaceOrientations() const override { return platform::OrientationMask::Portrait; }

  // What the screen shows.
  int clickImageType() const { return clickImageType_; }
  const platform::Value& picImageArr() const { return picImageArr_; }
  const std::vector<std::shared_ptr<PyxoPhoto>>& photos() const { return photos_; }
  const std::shared_ptr<platform::View>& bigBGView() const { return bigBGView_; }
  const std::shared_ptr<platform::TableView>& tableview() const { return tableview_; }
  const std::shared_ptr<platform::Label>& noDataTip() const { return noDataTip_; }
  const std::shared_ptr<platform::ActivityIndicatorView>& loadingview() const { return loadingview_; }
  const std::shared_ptr<platform::ImageView>& img_btnTypeTip() const { return img_btnTypeTip_; }
  const std::shared_ptr<platform::Button>& refresh_btn() const { return refresh_btn_; }
  const std::shared_ptr<platform::Label>& refreshLal() const { return refreshLal_; }
  const std::shared_ptr<platform::Label>& titleLbl() const { return titleLbl_; }
  std::shared_ptr<platform::Button> categoryButton(int category) const;
  std::shared_ptr<platform::Label> categoryLabel(int category) const;

 protected:
  void setUpScreen() override;
  void receivedThemeChangeNotify() override;

 private:
  void observeCover();
  void buildTitleBar();
  void buildTable();
  void buildCategoryStrip();
  void buildRefresh();
  void loadSelectedCategory();
  void imagesArrived(const ApiAnswer& answer, int type, std::uint64_t generation);
  void rebuildPhotos();
  void paintCategories();
  void placeTip(int category);
  void showRefresh(bool shown);

  int SubSeriesID_ = 0;
  int SeriesOrCarType_ = 0;
  int clickImageType_ = 1;
  platform::Value picImageArr_ = platform::array();
  std::vector<std::shared_ptr<PyxoPhoto>> photos_;
  std::uint64_t generation_ = 0;

  std::shared_ptr<platform::View> bigBGView_;
  std::shared_ptr<platform::ImageView> img_bgImageView_;
  std::shared_ptr<platform::ImageView> titlebgImage_;
  std::shared_ptr<platform::Button> btn_back_;
  std::shared_ptr<platform::Label> titleLbl_;
  std::shared_ptr<platform::TableView> tableview_;
  std::shared_ptr<platform::Label> noDataTip_;
  std::shared_ptr<platform::ActivityIndicatorView> loadingview_;
  std::shared_ptr<platform::ImageView> img_btnImageBG_;
  std::vector<std::shared_ptr<platform::Button>> categoryButtons_;
  std::vector<std::shared_ptr<platform::Label>> categoryLabels_;
  std::shared_ptr<platform::ImageView> img_btnTypeTip_;
  std::shared_ptr<platform::ImageView> img_typeBtnDownLine_;
  std::shared_ptr<platform::Button> refresh_btn_;
  std::shared_ptr<platform::Label> refreshLal_;
};

}  // namespace vorn
