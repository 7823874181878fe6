#pragma once
// The price-inquiry form: the reader's name and mobile number go to the
// dealers of a city for a series or a model ("问促销价"), or ask to be told
// when a series comes on the market ("上市通知我"). It starts from the
// selected city, lets the reader change it with the city picker, offers the
// located city once per run, checks both fields and the city (a failed check
// says what is wrong), remembers the fields for the next
// inquiry (and for the one-tap cards), sends the inquiry and then opens the
// success page, or, for a launch notice, says "提交成功" and goes back.
//
// Openers make it with make_shared, set the series, the model ("0" asks about
// the whole series), the name shown, which form it is and, from the dealer
// page only, the dealer; then push it. While it sends, the submit button
// ignores taps; an answer is handled only while the form is still in its
// container, and it pushes or pops only as the container's top screen. An
// inquiry that got no answer, submitted again unchanged, goes under the key
// of its first try.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "core/ThemedScreen.h"
#include "dealers/CityChangViewControllerDelegate.h"
#include "net/ApiAnswer.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Value.h"
#include "platform/ui/AlertDialog.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/TextField.h"

namespace platform {
class ActivityIndicatorView;
class Button;
class GestureRecognizer;
class ImageView;
class Label;
class PatternTextField;
class View;
}  // namespace platform

namespace vorn {

class PhoneData;

inline constexpr char kSmsPricePromotionTitle[] = "问促销价";
inline constexpr char kSmsPriceNotifyTitle[] = "上市通知我";
inline constexpr char kSmsNameKey[] = "SmsName";
inline constexpr char kSmsPhoneDefaultsKey[] = "SmsPhone";
// The length of a mobile number, the one the form sends.
inline constexpr std::size_t kSmsPhoneLength = 11;
inline constexpr char kSmsSubmitEvent[] = "wencuxiaojiatijiao";
inline constexpr char kSmsCityOfferFormat[] = "您当前所在城市是%@，是否切换到%@？";
inline constexpr char kSmsKeepBrowsing[] = "继续浏览";
inline constexpr char kSmsSwitchNow[] = "立即切换";
inline constexpr char kSmsNameLabel[] = "姓名 ：";
inline constexpr char kSmsNamePlaceholder[] = "请输入您的姓名";
inline constexpr char kSmsPhoneLabel[] = "联系电话 ：";
inline constexpr char kSmsPhonePlaceholder[] = "请输入11位电话号码";
inline constexpr char kSmsPriceTip[] = "输入手机号，立即获取最大优惠详情。";
inline constexpr char kSmsSubmitTitle[] = "提    交";
inline constexpr char kSmsDoneKeyTitle[] = "完成";
// The check's notices, and the answer's.
inline constexpr char kSmsBadPhone[] = "请输入正确的手机号码";
inline constexpr char kSmsNoName[] = "请输入您的姓名";
inline constexpr char kSmsNoNameBadPhone[] = "请输入姓名和正确的手机号码";
inline constexpr char kSmsBadName[] = "您的姓名不符合规范";
inline constexpr char kSmsSubmitting[] = "正在提交...";
inline constexpr char kSmsSubmitFailed[] = "提交失败";
// A form without a city sends nothing: no dealer could answer it.
inline constexpr char kSmsSubmitFailedNoCity[] = "提交失败，请选择城市";
inline constexpr char kSmsSubmitSucceeded[] = "提交成功";
// One to four ideographs, underscores or ASCII letters.
inline constexpr char kSmsNamePattern[] = "^[一-龥_a-zA-Z]{1,4}$";

inline constexpr double kSmsSubmittingSeconds = 0.5;
inline constexpr double kSmsAnswerDelaySeconds = 1.0;
inline constexpr double kSmsBackAfterNoticeSeconds = 1.2;
// The content's move out of the keyboard's way: on the short screen at least
// this far, and on any screen far enough that the submit button stays this
// much above the keyboard.
inline constexpr double kSmsContentLift = 50;
inline constexpr double kSmsSubmitAboveKeyboard = 8;
inline constexpr double kSmsContentLiftSeconds = 0.3;
// Tags of the form's lines and panel.
inline constexpr int kSmsNameLineTag = 232323;
inline constexpr int kSmsPanelTag = 232324;
inline constexpr int kSmsNameRowLineTag = 232325;
inline constexpr int kSmsPhoneRowLineTag = 232326;
inline constexpr int kSmsCityRowLineTag = 232329;
inline constexpr int kSmsNameFieldTag = 1000;
inline constexpr int kSmsPhoneFieldTag = 1001;

class SmsPriceViewController : public ThemedScreen,
                               public CityChangViewControllerDelegate,
                               public platform::TextFieldDelegate,
                               public platform::ProgressHudDelegate,
                               public platform::AlertDialogDelegate {
 public:
  SmsPriceViewController() = default;
  ~SmsPriceViewController() override;
  PLATFORM_CLASS_NAME(SmsPriceViewController)

  void setSeriesNam(const std::string& name) { seriesNam_ = name; }
  void setCarName(const std::string& name) { carName_ = name; }
  void setSeriesID(const std::string& id) { seriesID_ = id; }
  void setCarID(const std::string& id) { carID_ = id; }
  // 0: "问促销价"; 1: "上市通知我".
  void setIsTitleReplacement(int replacement) { isTitleReplacement_ = replacement; }
  void setDealeraID(const std::string& id) { dealeraID_ = id; }
  const std::string& seriesNam() const { return seriesNam_; }
  const std::string& carName() const { return carName_; }
  const std::string& seriesID() const { return seriesID_; }
  const std::string& carID() const { return carID_; }
  int isTitleReplacement() const { return isTitleReplacement_; }
  const std::optional<std::string>& dealeraID() const { return dealeraID_; }

  // Controls.
  void doBack();
  void btn_city_cliked();
  void doSubmit();
  void doLoginDown();
  void doLoginUp();
  // The inquiry's answer, a second after it came.
  void NetworkRequests(const ParsedAnswer& answer);

  // Editing.
  void nameConfirm();
  void textValueChange();
  void textNumValueChange();
  void patternCallBack();
  void doNameDelete();
  void doDelete();
  void handleSwipe(platform::GestureRecognizer& recognizer);
  void finishAction();
  void upwardsTheView();
  void downwardsTheView();
  void displayKeyboard();

  // The city picker, the offer, the notices.
  void SelectedCityId(const std::string& cityId, const std::string& cityName,
                      const std::optional<std::string>& provinceId,
                      const std::optional<std::string>& provinceName) override;
  void finishCityPicker() override;
  void willDismissWithButtonIndex(platform::AlertDialog& dialog, int buttonIndex) override;
  void hudWasHidden(platform::ProgressHud& hud) override;

  // Text-field delegate.
  void textFieldDidBeginEditing(platform::TextField& field) override;
  bool shouldChangeCharactersInRange(platform::TextField& field, platform::TextRange range,
                                     const std::string& replacement) override;
  bool textFieldShouldReturn(platform::TextField& field) override;

  void viewWillAppear(bool animated) override;
  void willMoveToParentViewController(platform::ViewController* parent) override;

  // What the form holds, for tests.
  const std::string& CityId() const { return CityId_; }
  const std::shared_ptr<platform::View>& contentView() const { return contentView_; }
  const std::shared_ptr<platform::Label>& titleLbl() const { return titleLbl_; }
  const std::shared_ptr<platform::Label>& nam_city_lbl() const { return nam_city_lbl_; }
  const std::shared_ptr<platform::Button>& btn_city() const { return btn_city_; }
  const std::shared_ptr<platform::PatternTextField>& nam_text() const { return nam_text_; }
  const std::shared_ptr<platform::PatternTextField>& num_text() const { return num_text_; }
  const std::shared_ptr<platform::Button>& btn_delet_name() const { return btn_delet_name_; }
  const std::shared_ptr<platform::Button>& btn_delet_num() const { return btn_delet_num_; }
  const std::shared_ptr<platform::Label>& lab_GetPriceTip() const { return lab_GetPriceTip_; }
  const std::shared_ptr<platform::Button>& btn_submit() const { return btn_submit_; }
  const std::shared_ptr<platform::Label>& lab_submitTip() const { return lab_submitTip_; }
  const std::shared_ptr<platform::ActivityIndicatorView>& loadingView() const { return loadingView_; }
  const std::shared_ptr<platform::Button>& doneInKeyboardButton() const { return doneInKeyboardButton_; }
  const std::shared_ptr<platform::Label>& doneKeyTitle() const { return doneKeyTitle_; }
  bool shouldReturnToOrigin() const { return shouldReturnToOrigin_; }

 protected:
  void setUpScreen() override;
  void receivedThemeChangeNotify() override;

 private:
  double contentLift() const;
  void moveContent(double by);
  void observeNotifications();
  void buildTitleBar();
  void buildRows();
  void buildSubmit();
  void fillFields();
  void offerLocatedCityAtBuild();
  void getCityPosition(const platform::Notification& notification);
  void offerLocatedCity(const std::string& cityName);
  void takeSelectedCity();
  void UIApply();
  void paintLines(bool day);
  bool nameDidAccept(const std::string& name) const;
  std::optional<std::string> checkFields() const;
  void send();
  void answerArrived(const ApiAnswer& answer);
  void openSuccessPage();
  void showNotice(const std::string& text, double seconds);
  void endEditing();
  bool isTopChild() const;
  void cancelPendingAnswer();
  void handleKeyboardDidShow();
  void handleKeyboardWillHide();

  // What the opener set.
  std::string seriesNam_;
  std::string carName_;
  std::string seriesID_;
  std::string carID_;
  int isTitleReplacement_ = 0;
  std::optional<std::string> dealeraID_;

  // Form state.
  std::string CityId_;
  std::string City_Name_;
  std::string userID_;
  platform::Value parmInfo_;
  std::shared_ptr<PhoneData> dataPhone_;
  bool isBackBtnCilked_ = false;
  // From the tap that sent until the answer is handled.
  bool sending_ = false;
  platform::TimerId answerTimer_ = 0;
  platform::TimerId backTimer_ = 0;
  bool day_ = true;

  // Editing state.
  bool isStart_ = false;
  bool shouldReturnToOrigin_ = false;
  bool isNum_ = false;
  // How far the content went up, so that it comes down as far.
  double lifted_ = 0;

  std::shared_ptr<platform::View> contentView_;
  std::shared_ptr<platform::ImageView> titlebgImage_;
  std::shared_ptr<platform::Button> btn_back_;
  std::shared_ptr<platform::Label> titleLbl_;
  std::shared_ptr<platform::Label> lab_CarName_;
  std::shared_ptr<platform::View> panel_;
  std::shared_ptr<platform::Button> btn_city_;
  std::shared_ptr<platform::Label> nam_city_lbl_;
  std::shared_ptr<platform::ImageView> triangleImg_;
  std::shared_ptr<platform::View> nam_img_;
  std::shared_ptr<platform::Label> nam_lbl_;
  std::shared_ptr<platform::PatternTextField> nam_text_;
  std::shared_ptr<platform::Button> btn_delet_name_;
  std::shared_ptr<platform::View> num_img_;
  std::shared_ptr<platform::Label> num_lbl_;
  std::shared_ptr<platform::PatternTextField> num_text_;
  std::shared_ptr<platform::Button> btn_delet_num_;
  std::shared_ptr<platform::Label> lab_GetPriceTip_;
  std::shared_ptr<platform::Button> btn_submit_;
  std::shared_ptr<platform::Label> lab_submitTip_;
  std::shared_ptr<platform::ActivityIndicatorView> loadingView_;
  std::shared_ptr<platform::View> topImg_;
  std::shared_ptr<platform::Button> doneInKeyboardButton_;
  std::shared_ptr<platform::Label> doneKeyTitle_;  // the key's text, coloured for the pad under it
  std::shared_ptr<platform::ProgressHud> HUD_;
  // Held weakly: while it is up, its window holds it (and through the key
  // window, the form).
  std::weak_ptr<platform::AlertDialog> cityOffer_;
};

}  // namespace vorn
