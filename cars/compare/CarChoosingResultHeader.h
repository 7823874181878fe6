#pragma once
// The header of one series in the condition results: its picture (the small
// logo in a grey frame until the picture comes), its full name over two lines,
// the recommendation mark of the first three series and an arrow. A tap on the
// picture opens the series page; a tap anywhere else opens or closes the
// series' models. It takes the theme's colours when it is made.
#include <memory>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/ui/View.h"

namespace platform {
class ActivityIndicatorView;
class Button;
class ImageView;
class Label;
}  // namespace platform

namespace vorn {

class CarChoosingResultHeader;

class CarChoosingResultHeaderDelegate {
 public:
  virtual ~CarChoosingResultHeaderDelegate() = default;
  virtual void sectionOpened(CarChoosingResultHeader& header, int section) { (void)header, (void)section; }
  virtual void sectionClosed(CarChoosingResultHeader& header, int section) { (void)header, (void)section; }
};

inline constexpr int kResultHeaderBackgroundTag = 100;
inline constexpr int kResultHeaderTitleTag = 101;
inline constexpr double kResultHeaderHeight = 63;
inline constexpr char kResultLogoPicture[] = "Logo_Small.png";
inline constexpr char kRecommendPicture[] = "Recommend.png";
inline constexpr char kArrowDown[] = "5.0_City_Btn_Down.png";
inline constexpr char kArrowUp[] = "5.0_City_Btn_Up.png";
inline constexpr char kArrowDownNight[] = "5.0_City_Btn_Down_night.png";
inline constexpr char kArrowUpNight[] = "5.0_City_Btn_Up_night.png";
// The events of opening the first three series.
inline constexpr const char* kResultSectionEvents[] = {"tiaojianxuanchejieguo1", "tiaojianxuanchejieguo2",
                                                       "tiaojianxuanchejieguo3"};

class CarChoosingResultHeader : public platform::View {
 public:
  explicit CarChoosingResultHeader(const platform::Rect& frame);
  // item: "imgURL", "seriesId", "seriesName" (the cut name); title: the full name.
  static std::shared_ptr<CarChoosingResultHeader> initWithItem(const platform::Value& item, const std::string& title,
                                                               int section, bool opened,
                                                               std::weak_ptr<CarChoosingResultHeaderDelegate> delegate);
  std::string className() const override { return "CarChoosingResultHeader"; }

  int section() const { return section_; }
  bool opened() const { return opened_; }
  bool state() const { return state_; }
  const std::string& seriesId() const { return seriesId_; }
  const std::string& seriesName() const { return seriesName_; }
  const std::string& imgURL() const { return imgURL_; }

  void toggleAction();
  void doEntry();
  void updataImge();

  const std::shared_ptr<platform::ImageView>& tuijianImg() const { return tuijianImg_; }
  const std::shared_ptr<platform::Button>& disclosureButton() const { return disclosureButton_; }
  const std::shared_ptr<platform::Button>& headerOpenButton() const { return headerOpenButton_; }
  const std::shared_ptr<platform::Button>& EntrySeriesButton() const { return EntrySeriesButton_; }
  const std::shared_ptr<platform::Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<platform::ImageView>& imageview() const { return imageview_; }
  const std::shared_ptr<platform::View>& imagebkview() const { return imagebkview_; }
  const std::shared_ptr<platform::ActivityIndicatorView>& loadview() const { return loadview_; }
  const std::shared_ptr<platform::View>& lineImg() const { return lineImg_; }

 private:
  void build(const std::string& title);
  void UIApply();
  void showArrow(bool open);
  void sendSectionEvent() const;

  int section_ = 0;
  bool opened_ = false;
  bool state_ = false;
  std::weak_ptr<CarChoosingResultHeaderDelegate> delegate_;
  std::string seriesId_;
  std::string seriesName_;
  std::string imgURL_;

  std::shared_ptr<platform::ImageView> background_;
  std::shared_ptr<platform::View> imagebkview_;
  std::shared_ptr<platform::ImageView> noimageview_;
  std::shared_ptr<platform::ImageView> imageview_;
  std::shared_ptr<platform::ActivityIndicatorView> loadview_;
  std::shared_ptr<platform::Label> titleLabel_;
  std::shared_ptr<platform::Button> disclosureButton_;
  std::shared_ptr<platform::Button> headerOpenButton_;
  std::shared_ptr<platform::Button> EntrySeriesButton_;
  std::shared_ptr<platform::View> lineImg_;
  std::shared_ptr<platform::ImageView> tuijianImg_;
};

}  // namespace vorn
