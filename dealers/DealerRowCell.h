#pragma once
// One dealer of a dealer list, 320 x 123: name with its "推荐" mark, address,
// price with its unit, distance, the "认证" mark and a button that dials the
// dealer; a tap anywhere else opens the dealer page on the home container.
// Both dealer lists use it: the series page's dealer tab (CarSeriesDealerCell)
// and the model page's dealer quotes (CarInforCell); where they differ is the
// row's Variant. The row reads a DealerItem (dealers/DealerItem.h).
#include <memory>
#include <string>

#include "dealers/DealerItem.h"
#include "platform/foundation/Value.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/TableViewCell.h"

namespace platform {
class AlertDialog;
class Button;
class Control;
class ImageView;
class Label;
class View;
class ViewController;
}  // namespace platform

namespace vorn {

inline constexpr double kDealerRowHeight = 123;
inline constexpr char kNoTelephoneNotice[] = "当前无可拨打的电话号码";
inline constexpr char kDialLabelFormat[] = "拨打 %@";
inline constexpr char kDialLineLabelFormat[] = "拨打 %@-%@";
inline constexpr char kRecommendedMarkText[] = "推荐";
inline constexpr char kCertifiedMarkText[] = "认证";
inline constexpr char kModelRowDialEvent[] = "chexingdadianhua";
inline constexpr char kSeriesRowDialEvent[] = "chexidadianhua";
// Record keys only the model page's rows read.
inline constexpr char kDealerCarIdKey[] = "CarId";
inline constexpr char kDealerBtnClickTypeKey[] = "btnClickType";
inline constexpr char kDealerHiddenAllKey[] = "hiddenAll";

class DealerRowCell : public platform::TableViewCell, public platform::ProgressHudDelegate {
 public:
  enum class Variant { Series, Model };

  DealerRowCell(Variant variant, const std::string& reuseIdentifier);
  ~DealerRowCell() override;

  void updateWithItem(const platform::Value& item);
  void setMySuperViewController(std::weak_ptr<platform::ViewController> page) { mySuperViewController_ = std::move(page); }

  // The row button's and the dial button's actions.
  void Item_Click(platform::Control& sender);
  void btn_dailClick();
  void hudWasHidden(platform::ProgressHud& hud) override;

  Variant variant() const { return variant_; }
  const platform::Value& item() const { return item_; }
  const std::string& telephone() const { return telephone_; }
  const std::shared_ptr<platform::Label>& nameLbl() const { return nameLbl_; }
  const std::shared_ptr<platform::Label>& addressLbl() const { return addressLbl_; }
  const std::shared_ptr<platform::Label>& priceLbl() const { return priceLbl_; }
  const std::shared_ptr<platform::Label>& unitLbl() const { return unitLbl_; }
  const std::shared_ptr<platform::Label>& distanceLbl() const { return distanceLbl_; }
  const std::shared_ptr<platform::Label>& dialLbl() const { return dialLbl_; }
  const std::shared_ptr<platform::View>& recommendedMark() const { return recommendedMark_; }
  const std::shared_ptr<platform::View>& certifiedMark() const { return certifiedMark_; }
  const std::shared_ptr<platform::Button>& rowBtn() const { return rowBtn_; }
  const std::shared_ptr<platform::Button>& dialBtn() const { return dialBtn_; }
  const std::shared_ptr<platform::ProgressHud>& HUD() const { return HUD_; }

  // The dial label of a telephone under a dialling rule.
  static std::string dialLabelText(const std::string& telephone, const std::string& ext);

 protected:
  // Builds the views, fills them from `item` and starts following the theme.
  void buildWithItem(const platform::Value& item);

 private:
  void build();
  void fill(bool refill);
  bool hasDistance() const;
  bool distanceShown() const;
  void placeNameAndMark(bool refill);
  void fillPrice();
  void placeDistance();
  void applyTheme();
  std::string rowEvent() const;

  Variant variant_;
  platform::Value item_;
  std::string telephone_;
  std::weak_ptr<platform::ViewController> mySuperViewController_;
  std::shared_ptr<platform::ImageView> background_;
  std::shared_ptr<platform::Button> rowBtn_;
  std::shared_ptr<platform::Label> nameLbl_;
  std::shared_ptr<platform::View> recommendedMark_;
  std::shared_ptr<platform::Label> recommendedLbl_;
  std::shared_ptr<platform::Label> distanceLbl_;
  std::shared_ptr<platform::Label> addressLbl_;
  std::shared_ptr<platform::View> certifiedMark_;
  std::shared_ptr<platform::Label> certifiedLbl_;
  std::shared_ptr<platform::Button> dialBtn_;
  std::shared_ptr<platform::Label> dialLbl_;
  std::shared_ptr<platform::Label> priceLbl_;
  std::shared_ptr<platform::Label> unitLbl_;
  std::shared_ptr<platform::View> lineImg_;
  std::shared_ptr<platform::ProgressHud> HUD_;
  std::shared_ptr<platform::AlertDialog> dialAlert_;
};

}  // namespace vorn
