#pragma once
// What the city picker and the first-run chooser have in common, as one view:
// the title bar "选择城市" with its close button, and a table whose header offers
// the located city ("您当前的位置可能是") above the provinces of the catalogue
// ("城市列表"), each folding open to show its cities. The panel keeps the
// located-city row up to date from "GetLocationInfo" and turns every tap into
// one of three events for its owner: a city was chosen, the close button was
// tapped, or a location answer named a city. What a choice does is the owner's.
//
// The located city's id and name are kept from the answer that named it, so a
// choice of the located row always carries that answer's city, whatever the
// row shows meanwhile. Any other answer clears the located state at once (a tap
// then locates again) and shows the failure text 1.0 s later, unless an answer
// naming a city comes first.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dealers/CityChangCell.h"
#include "dealers/CityChangHeader.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Value.h"
#include "platform/ui/TableView.h"
#include "platform/ui/View.h"

namespace platform {
class ActivityIndicatorView;
class Button;
class ImageView;
class Label;
struct Notification;
}  // namespace platform

namespace vorn {

class AppInfoData;
class PhoneData;

inline constexpr char kChooseCityTitle[] = "选择城市";
inline constexpr char kLocatedCityPrompt[] = "您当前的位置可能是";
inline constexpr char kCityListTitle[] = "城市列表";
inline constexpr char kLocatingCityText[] = "正在定位城市";
inline constexpr char kLocatingFailedText[] = "定位当前城市失败，点击重试";
inline constexpr char kCityCloseButtonPicture[] = "5.0_City_Close.png";
inline constexpr char kCityTitleBarPicture[] = "5.0_City_TitleBar.png";
inline constexpr int kLocatedBandTag = 116611;
inline constexpr int kLocatedBandLabelTag = 117711;
inline constexpr int kCityListBandTag = 110011;
inline constexpr int kCityListBandLabelTag = 220022;
// Seconds from a location answer to the spinner's stop and the failure text.
inline constexpr double kLocationAnswerDelay = 1.0;

// Where a choice came from.
enum class CityChoiceSource { CityRow, OneCityHeader, LocatedRow };

struct CityChoice {
  std::string cityId;
  std::string cityName;
  std::optional<std::string> provinceId;
  std::optional<std::string> provinceName;
  CityChoiceSource source = CityChoiceSource::CityRow;
};

class CityChoicePanelOwner {
 public:
  virtual ~CityChoicePanelOwner() = default;
  virtual void cityChosen(const CityChoice& choice) = 0;
  virtual void closeTapped() = 0;
  // A location answer named a city (the answer's record).
  virtual void locationNamedCity(const platform::Value&) {}
};

// The picker's look follows theme changes; the first-run chooser's is painted
// once, with picture bands and a table background that stays light.
enum class CityPanelLook { Picker, FirstRun };

class CityChoicePanel : public platform::View,
                        public platform::TableViewDataSource,
                        public platform::TableViewDelegate,
                        public CityChangHeaderDelegate,
                        public CityChangCellDelegate {
 public:
  static std::shared_ptr<CityChoicePanel> create(const platform::Rect& frame, CityPanelLook look);
  CityChoicePanel(const platform::Rect& frame, CityPanelLook look);
  ~CityChoicePanel() override;
  std::string className() const override { return "CityChoicePanel"; }

  void setOwner(std::weak_ptr<CityChoicePanelOwner> owner) { owner_ = std::move(owner); }

  // Shows "正在定位城市" with the spinner, forgets earlier answers and asks the
  // location service again.
  void AgainSatellitePositioning();
  // The located-city row was tapped.
  void btn_cilked();
  void clickOnCancelButton();
  void doGetLocationInfo(const platform::Notification& notification);
  // Paints every part in the current theme.
  void UIApply();

  // State and parts, for the owners and for tests.
  bool isLocationSuccess() const { return isLocationSuccess_; }
  bool Mflag() const { return Mflag_; }
  const std::string& LocationInfoId() const { return LocationInfoId_; }
  const platform::Value& provinces() const { return provinces_; }
  bool isProvinceOpen(int section) const;
  const std::shared_ptr<platform::Label>& titleLal() const { return titleLal_; }
  const std::shared_ptr<platform::Button>& backBtn() const { return backBtn_; }
  const std::shared_ptr<platform::TableView>& myTableView() const { return myTableView_; }
  const std::shared_ptr<platform::View>& headerview() const { return headerview_; }
  const std::shared_ptr<platform::Button>& LocationInfoBtn() const { return LocationInfoBtn_; }
  const std::shared_ptr<platform::Label>& LocationInfoLal() const { return LocationInfoLal_; }
  const std::shared_ptr<platform::ActivityIndicatorView>& loading() const { return loading_; }
  const std::shared_ptr<PhoneData>& phoneRequest() const { return phoneRequest_; }

  // Table.
  int numberOfSectionsInTableView(platform::TableView& tableView) override;
  int numberOfRowsInSection(platform::TableView& tableView, int section) override;
  std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView& tableView,
                                                                 const platform::IndexPath& indexPath) override;
  std::shared_ptr<platform::View> viewForHeaderInSection(platform::TableView& tableView, int section) override;

  // Headers and rows.
  void sectionClosed(CityChangHeader& header, int section) override;
  void sectionOpened(CityChangHeader& header, int section) override;
  void MySuperViewSelectionCityInfo(const platform::Value& info) override;
  void CarChoosResultCell(CityChangCell& cell, const platform::Value& cityInfo,
                          const platform::Value& provincesInfo) override;

 protected:
  // Builds the parts; the factories call it once the panel is shared.
  void build();

 private:
  void buildTitleBar();
  void buildTable();
  void buildLocatedRow();
  std::shared_ptr<platform::ImageView> band(const platform::Rect& frame, int tag, int labelTag, const char* text);
  void StopLoadingView();
  void ChangeTheName();
  void cancelPendingFailureTexts();
  void bringHeaderToTop(int section);
  std::string provinceIdAt(int section) const;
  void choose(CityChoice choice);

  CityPanelLook look_;
  std::weak_ptr<CityChoicePanelOwner> owner_;

  std::shared_ptr<AppInfoData> infoData_;
  platform::Value provinces_;
  platform::Value cityArray_;
  platform::Value openFlagDic_;
  std::vector<std::vector<platform::IndexPath>> indexPathDic_;
  std::string LocationInfoId_;
  // The located city's name as its answer gave it.
  std::string locatedCityName_;
  bool isLocationSuccess_ = false;
  bool Mflag_ = false;
  std::shared_ptr<PhoneData> phoneRequest_;
  std::vector<platform::TimerId> pendingFailureTexts_;
  std::vector<platform::TimerId> pendingSpinnerStops_;

  std::shared_ptr<platform::ImageView> titlBarImg_;
  std::shared_ptr<platform::Label> titleLal_;
  std::shared_ptr<platform::Button> backBtn_;
  std::shared_ptr<platform::TableView> myTableView_;
  std::shared_ptr<platform::View> headerview_;
  std::shared_ptr<platform::ImageView> locatedBand_;
  std::shared_ptr<platform::ImageView> listBand_;
  std::shared_ptr<platform::Button> LocationInfoBtn_;
  std::shared_ptr<platform::Label> LocationInfoLal_;
  std::shared_ptr<platform::ActivityIndicatorView> loading_;
};

}  // namespace vorn
