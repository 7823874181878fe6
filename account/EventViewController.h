#pragma once
// The events screen "活动", opened by the home screen's event band: a list with
// the daily sign-in bar ("每日签到领米") at its top and one event card per event
// of the portal's list below it. The list comes from the response cache at
// once when stored and then from the network; a pull reloads it. The sign-in
// button signs the member in for the day (through the login gate when nobody
// is signed in) and tells the coins earned. Its back operation closes the
// section through the home screen.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/ThemedScreen.h"
#include "core/UserLoginViewControllerDelegate.h"
#include "net/ApiAnswer.h"
#include "platform/foundation/NetworkInterfaces.h"
#include "platform/foundation/Value.h"
#include "platform/ui/ProgressHud.h"

namespace platform {
class ActivityIndicatorView;
class AlertDialog;
class Button;
class ImageView;
class Label;
class ScrollView;
}  // namespace platform

namespace vorn {

inline constexpr char kEventScreenTitle[] = "活动";
inline constexpr char kEventSignBarTitle[] = "每日签到领米";
inline constexpr char kEventSignedTitle[] = "已签到";
inline constexpr char kEventSignTitle[] = "签到";
inline constexpr char kEventListPath[] = "/cms/interface/5.0/getEvent.php";
class AnswerKind;
// The kind of its answer: the events: a list of event records.
extern const AnswerKind kEventListAnswer;
inline constexpr char kEventSignInPath[] = "/app/5/sign_gain.php";
inline constexpr char kEventSignInTid[] = "15";
inline constexpr char kEventSignInEvent[] = "qiandaolingmi";
inline constexpr char kEventSignedNoticeFormat[] = "签到成功，沃恩币+%d，现共有沃恩币%d。";
inline constexpr char kEventAlreadySigned[] = "今日已经领过大米";
inline constexpr char kEventSignFailed[] = "签到失败";
inline constexpr char kEventSignFailedButton[] = "确定";
inline constexpr double kEventSignedNoticeSeconds = 3.0;
inline constexpr double kEventAlreadySignedSeconds = 1.5;
inline constexpr int kEventTitleTag = 102;
inline constexpr int kEventSignBarTag = 100;
inline constexpr int kEventSignButtonTag = 101;
inline constexpr int kEventSignLabelTag = 102;
inline constexpr int kEventFirstCardTag = 201;
inline constexpr double kEventCardTop = 80;
inline constexpr double kEventCardStep = 307;
// The list holds at least the sign-in bar and five cards.
inline constexpr double kEventListMinHeight = 1615;
// At most this many interfaces are looked at for the device address.
inline constexpr std::size_t kInterfaceTableSize = 32;

class EventViewController : public ThemedScreen,
                            public UserLoginViewControllerDelegate,
                            public platform::ProgressHudDelegate {
 public:
  EventViewController() = default;
  ~EventViewController() override;
  PLATFORM_CLASS_NAME(EventViewController)

  // Whether today's sign-in is done; read once, while the screen is built.
  bool signFlag() const { return signFlag_; }
  void setSignFlag(bool done) { signFlag_ = done; }
  void doBack();
  void doSignClick();
  void doSignDown();
  void doSignUp();
  void loginSucBack() override;
  void getEventData();
  void refreshTriggered();
  void getRice();
  void hudWasHidden(platform::ProgressHud& hud) override;

  // The device's IPv4 address as the sign-in sends it: the second interface
  // that is up with an IPv4 address, "(null)" with fewer than two.
  static std::string deviceIPAdress();
  static std::string deviceIPAdress(const std::optional<std::vector<platform::NetworkInterface>>& interfaces);

  const std::string& IP() const { return IP_; }
  // The events shown: the list's answer itself (an empty list before one).
  const platform::Value& eventArray() const;
  const std::shared_ptr<platform::ScrollView>& contentScrollView() const { return contentScrollView_; }
  const std::shared_ptr<platform::Button>& btn_sign() const { return btn_sign_; }
  const std::shared_ptr<platform::Label>& lab_signBtnTip() const { return lab_signBtnTip_; }
  const std::shared_ptr<platform::ActivityIndicatorView>& loadview() const { return loadview_; }

 protected:
  void setUpScreen() override;
  void receivedThemeChangeNotify() override;

 private:
  enum class Load { First, Reload };

  void buildTitleBar();
  void buildList();
  void buildSignBar();
  void showSignState(bool signedIn);
  void sendEventList(Load load);
  void eventListAnswered(Load load, const ApiAnswer& answer, bool stored);
  void removeCards();
  // Asks the cards near what the list shows for their pictures.
  void loadPicturesOfCardsNearby();
  void signInAnswered(const ApiAnswer& answer);
  void showNotice(const std::string& text, double seconds);
  void whiteTheme();
  void blackTheme();
  std::shared_ptr<EventViewController> self();

  bool signFlag_ = false;
  bool signedToday_ = false;
  bool signing_ = false;
  std::string IP_;
  ParsedAnswer eventArray_;  // the list's answer, shared with it; none reads as no events
  unsigned listGeneration_ = 0;
  std::shared_ptr<platform::ProgressHud> HUD_;
  std::shared_ptr<platform::AlertDialog> signFailedDialog_;
  std::shared_ptr<platform::ImageView> titlebgImage_;
  std::shared_ptr<platform::Label> lab_title_;
  std::shared_ptr<platform::Button> btn_back_;
  std::shared_ptr<platform::View> contentView_;
  std::shared_ptr<platform::ScrollView> contentScrollView_;
  std::shared_ptr<platform::ImageView> img_signBG_;
  std::shared_ptr<platform::Label> lab_signTip_;
  std::shared_ptr<platform::Button> btn_sign_;
  std::shared_ptr<platform::Label> lab_signBtnTip_;
  std::shared_ptr<platform::ActivityIndicatorView> loadview_;
};

}  // namespace vorn
