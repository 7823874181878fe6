#pragma once
// The header of one province in the city lists: the province's name on a band
// 320 x 50, an arrow showing whether its cities are open (none for a province of
// one city) and a line at its foot. A tap anywhere on it opens or closes the
// province, or, for a province of one city, chooses that city at once; either
// way the delegate is told and decides what the list does.
#include <memory>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/ui/View.h"

namespace platform {
class Button;
class ImageView;
class Label;
}  // namespace platform

namespace vorn {

class CityChangHeader;

// Keys of the item a header is made from ("pid", "pName"; a province of one
// city also brings that city's "cityName" and "cityID") and of the choice it
// reports.
inline constexpr char kHeaderProvinceId[] = "pid";
inline constexpr char kHeaderProvinceName[] = "pName";
inline constexpr char kHeaderCityName[] = "cityName";
inline constexpr char kHeaderCityId[] = "cityID";

inline constexpr char kCityOpenArrowPicture[] = "5.0_City_Btn_Up.png";
inline constexpr char kCityClosedArrowPicture[] = "5.0_City_Btn_Down.png";
inline constexpr char kCityOpenArrowPictureNight[] = "5.0_City_Btn_Up_night.png";
inline constexpr char kCityClosedArrowPictureNight[] = "5.0_City_Btn_Down_night.png";
inline constexpr int kCityHeaderLineTag = 960096;
inline constexpr int kCityHeaderButtonTag = 345345;
inline constexpr double kCityHeaderHeight = 50;

class CityChangHeaderDelegate {
 public:
  virtual ~CityChangHeaderDelegate() = default;
  virtual void sectionClosed(CityChangHeader&, int) {}
  virtual void sectionOpened(CityChangHeader&, int) {}
  // A province of one city was tapped: {"cityID", "cityName", "pid", "pName"}.
  virtual void MySuperViewSelectionCityInfo(const platform::Value&) {}
};

// Whether a header stands for a province of exactly one city.
enum class OneCityProvince { No, Yes };

class CityChangHeader : public platform::View {
 public:
  // `title` carries the province's name too; the label shows the item's "pName".
  static std::shared_ptr<CityChangHeader> initWithItem(const platform::Value& item, const std::string& title,
                                                       int section, bool opened,
                                                       std::weak_ptr<CityChangHeaderDelegate> delegate,
                                                       OneCityProvince isHiddenBtn);
  explicit CityChangHeader(const platform::Rect& frame);
  std::string className() const override { return "CityChangHeader"; }

  bool isOpen() const { return isOpen_; }
  int setion() const { return setion_; }
  bool DistinguishDetween() const { return DistinguishDetween_; }
  const platform::Value& myInfo() const { return myInfo_; }

  // A tap anywhere on the header.
  void btn_cilked();

  const std::shared_ptr<platform::Label>& cityName() const { return cityName_; }
  // Null for a province of one city.
  const std::shared_ptr<platform::ImageView>& triangleImg() const { return triangleImg_; }

 private:
  void build(const std::string& name);
  void UIApply();
  void showArrow();

  bool isOpen_ = false;
  int setion_ = 0;
  bool DistinguishDetween_ = false;
  platform::Value myInfo_;
  std::weak_ptr<CityChangHeaderDelegate> delegate_;
  std::shared_ptr<platform::Label> cityName_;
  std::shared_ptr<platform::ImageView> arrowImg_;
  std::shared_ptr<platform::ImageView> triangleImg_;
  std::shared_ptr<platform::View> line_;
  std::shared_ptr<platform::Button> button_;
};

}  // namespace vorn
