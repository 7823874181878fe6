#pragma once
// The page after an accepted price inquiry: it confirms the submission, says
// that dealers will call, and offers the series that readers who asked about
// this one also asked about, in up to three groups (same brand, same level,
// same style), each series a card with its own one-tap inquiry. Its back
// button and its big button both return past the form to the screen that
// opened the form.
//
// The form makes it with make_shared, sets the series, the model, itself, the
// user and the entry type, then pushes it. The layout is built once, from one
// answer.
#include <memory>
#include <optional>
#include <string>

#include "core/ThemedScreen.h"
#include "dealers/MoreCompetingGoodsBrand.h"
#include "net/ApiAnswer.h"
#include "platform/foundation/Value.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/ScrollView.h"

namespace platform {
class ActivityIndicatorView;
class Button;
class ImageView;
class Label;
}  // namespace platform

namespace vorn {

inline constexpr char kCompareListPath[] = "/interface/vorn/GetCompareList.php";
inline constexpr char kSuccessTitleDirect[] = "直接问价";
inline constexpr char kSuccessTitle[] = "问促销价";
inline constexpr char kSuccessText[] = "提交成功";
inline constexpr char kSuccessInstructions[] = "经销商将在近日告知您优惠促销信息，请您保持手机畅通。";
inline constexpr char kSuggestionStripText[] = "问过该车的人还问过";
inline constexpr char kSameBrandFormat[] = "与%@同品牌";
inline constexpr char kSameLevelFormat[] = "与%@同级别";
inline constexpr char kSameStyleFormat[] = "与%@同风格";
inline constexpr char kKeepLookingText[] = "我知道了，继续看车";
inline constexpr char kCardSucceededText[] = "提交成功";
inline constexpr char kCardFailedText[] = "提交失败";
inline constexpr int kSuggestionStripLabelTag = 447700;
// Where the first heading's centre and the first brand card sit.
inline constexpr double kFirstHeadingCentreY = 213;
inline constexpr double kFirstBrandCardY = 230;
// The content's height when no series are offered.
inline constexpr double kSuccessPlainHeight = 275;

class AskPriceSuccessViewController : public ThemedScreen,
                                      public platform::ScrollViewDelegate,
                                      public platform::ProgressHudDelegate,
                                      public MoreCompetingGoodsBrandDelegate {
 public:
  AskPriceSuccessViewController() = default;
  ~AskPriceSuccessViewController() override;
  PLATFORM_CLASS_NAME(AskPriceSuccessViewController)

  void setCarSeriesId(int id) { CarSeriesId_ = id; }
  void setCarId(int id) { CarId_ = id; }
  void setMySuperController(std::weak_ptr<platform::ViewController> form) { mySuperController_ = std::move(form); }
  void setUserId(int id) { UserId_ = id; }
  void setSerirsCarName(const std::string& name) { SerirsCarName_ = name; }
  // 2 titles the page "直接问价", any other value "问促销价".
  void setEntryType(int type) { entryType_ = type; }
  int CarSeriesId() const { return CarSeriesId_; }
  int CarId() const { return CarId_; }
  int UserId() const { return UserId_; }
  const std::string& SerirsCarName() const { return SerirsCarName_; }
  int entryType() const { return entryType_; }

  // The competing-series request, sent once when the view loads.
  void getCompetingInfo();
  void didDealerInfoRequestSucceed(const ParsedAnswer& answer);
  void didDealerInfoRequestFailed();

  // Leaving, past the form.
  void doBack();
  void backMyQiuShaJia();
  void doLoginDown();
  void doLoginUp();

  // A card's one-tap inquiry.
  void ReturnTheWenJiaDataSucceed() override;
  void ReturnTheWenJiaDataFailed() override;
  void hudWasHidden(platform::ProgressHud& hud) override;

  // Views, for tests.
  const std::shared_ptr<platform::ScrollView>& myScrollerView() const { return myScrollerView_; }
  const std::shared_ptr<platform::ImageView>& TitlrBar() const { return TitlrBar_; }
  const std::shared_ptr<platform::Label>& Interest_lal() const { return Interest_lal_; }
  const std::shared_ptr<platform::Label>& sameLevelLal() const { return sameLevelLal_; }
  const std::shared_ptr<platform::Label>& sameStyleLal() const { return sameStyleLal_; }
  const std::shared_ptr<platform::Button>& backCarSeriesBtn() const { return backCarSeriesBtn_; }
  const std::shared_ptr<platform::ActivityIndicatorView>& loading() const { return loading_; }
  const std::vector<std::shared_ptr<MoreCompetingGoodsBrand>>& cards() const { return cards_; }

 protected:
  void setUpScreen() override;
  void receivedThemeChangeNotify() override;

 private:
  void buildTexts();
  void buildSuggestions();
  void buildBigButton();
  double placeGroup(const platform::Value& records, const std::shared_ptr<platform::Label>& heading,
                    double headingCentreY, double firstCardY);
  void leavePastForm();
  void showNotice(const std::string& text);
  void UIApply();

  int CarSeriesId_ = 0;
  int CarId_ = 0;
  std::weak_ptr<platform::ViewController> mySuperController_;
  int UserId_ = 0;
  std::string SerirsCarName_;
  int entryType_ = 0;
  bool day_ = true;

  std::shared_ptr<platform::ImageView> img_bg_;
  std::shared_ptr<platform::ScrollView> myScrollerView_;
  std::shared_ptr<platform::ImageView> title_img_;
  std::shared_ptr<platform::Button> backBtn_;
  std::shared_ptr<platform::Label> labelName_;
  std::shared_ptr<platform::Label> Success_lal_;
  std::shared_ptr<platform::Label> instructions_lal_;
  std::shared_ptr<platform::ImageView> TitlrBar_;
  std::shared_ptr<platform::Label> Interest_lal_;
  std::shared_ptr<platform::Label> sameLevelLal_;
  std::shared_ptr<platform::Label> sameStyleLal_;
  std::shared_ptr<platform::Button> backCarSeriesBtn_;
  std::shared_ptr<platform::Label> lab_;
  std::shared_ptr<platform::ActivityIndicatorView> loading_;
  std::vector<std::shared_ptr<MoreCompetingGoodsBrand>> cards_;
  std::vector<std::shared_ptr<platform::View>> groupLines_;
  std::shared_ptr<platform::ProgressHud> HUD_;
};

}  // namespace vorn
