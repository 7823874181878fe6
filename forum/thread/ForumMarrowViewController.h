#pragma once
// The moderator's digest screen "加精华" for one thread, pushed by the thread
// page's digest link. The moderator picks a digest category from the families
// of the "MarrowList" resource, says whether the thread goes to the editors,
// and, when the thread has a recommender, whether that member is rewarded;
// "提    交" sends the marking. After a marking the portal accepted the screen
// goes back and the thread page reloads from its first page.
#include <memory>
#include <string>
#include <vector>

#include "core/ThemedScreen.h"
#include "platform/foundation/Value.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/ProgressHud.h"

namespace platform {
class Button;
class Control;
class ImageView;
class Label;
class ScrollView;
}  // namespace platform

namespace vorn {

inline constexpr char kDigestTitle[] = "加精华";
inline constexpr char kMarrowListResource[] = "MarrowList.plist";
inline constexpr char kDigestApiPath[] = "/bbs/iphone5/digest_api.php";
inline constexpr char kDigestChooseTypeText[] = "选择精华类别";
inline constexpr char kDigestSubmitText[] = "提    交";
inline constexpr char kDigestNoTypeText[] = "请选择精华类别";
inline constexpr char kDigestNoRecommendText[] = "请选择是否把该帖推荐给编辑部";
inline constexpr char kDigestNoRewardText[] = "请选择是否奖励推荐人";
inline constexpr char kDigestFailedText[] = "加精华失败";
inline constexpr char kDigestRewardTitle[] = "奖励推荐人";
inline constexpr double kDigestListSeconds = 0.5;
inline constexpr double kDigestBackSeconds = 1.0;

class ForumMarrowViewController : public ThemedScreen, public platform::ProgressHudDelegate {
 public:
  static std::shared_ptr<ForumMarrowViewController> initWithFrame(const platform::Rect& frame,
                                                                  const std::string& postId);
  PLATFORM_CLASS_NAME(ForumMarrowViewController)

  const std::string& postID() const { return post_ID_; }
  void doBack();
  void changBtn_cilked();
  void PackUpView();
  void button_cilked(platform::Control& familyButton);
  void changLast(platform::Control& categoryButton);
  void Btn1_cilked();
  void Btn2_cilked();
  void Btn3_cilked();
  void Btn4_cilked();
  void Btn5_cilked();
  void Btn6_cilked();
  void entryEssence();
  void doLoginDown();
  void doLoginUp();
  void ISHideScroView();
  void hudWasHidden(platform::ProgressHud& hud) override;

  // State, for tests.
  const std::string& marrowLevel() const { return marrowLevel_; }
  const std::string& recommendFlag() const { return recommendFlag_; }
  const std::string& scroe() const { return scroe_; }
  bool isChooseTheType() const { return isChooseTheType_; }
  bool isListOpen() const;
  const std::shared_ptr<platform::View>& rewardSection() const { return rewardView_; }
  const std::shared_ptr<platform::Label>& categoryLabel() const { return typeLabel_; }
  const std::shared_ptr<platform::View>& listPanel() const { return listPanel_; }
  // The tick of option 1..6 ("推荐", "不推荐", "1沃恩币", "2沃恩币", "3沃恩币", "不奖励").
  bool isTicked(int option) const;

 protected:
  void setUpScreen() override;

 private:
  struct Option {
    std::shared_ptr<platform::Label> label;
    std::shared_ptr<platform::View> tick;
    std::shared_ptr<platform::Button> button;
  };
  void addTitleBar();
  void addCategoryBar();
  void addChangView();
  void fillCategories(int family, bool rebuilt);
  void paintFamilies(int chosen);
  void addRecommendation();
  void addReward();
  void addSubmit();
  Option makeOption(const std::shared_ptr<platform::View>& parent, const char* text, platform::Rect labelFrame,
                    platform::Rect tapFrame, double tickOffset, void (ForumMarrowViewController::*action)());
  void setTicked(Option& option, bool ticked);
  void tapReward(int option, const char* score);
  void closeList();
  void showNotice(const std::string& text);
  void sendDigest(const platform::Value& parameters);

  platform::Rect frame_;
  std::string post_ID_;
  platform::Value marrowListInfo_ = platform::array();
  std::string marrowLevel_ = "0";
  bool isChooseTheType_ = false;
  std::string recommendFlag_ = "0";
  std::string scroe_ = "0";
  bool day_ = true;
  bool submitting_ = false;
  int chosenFamily_ = 0;

  std::shared_ptr<platform::View> titleBar_;
  std::shared_ptr<platform::Button> backButton_;
  std::shared_ptr<platform::Label> titleLabel_;
  std::shared_ptr<platform::Button> typeBar_;
  std::shared_ptr<platform::Label> typeLabel_;
  std::shared_ptr<platform::ImageView> triangle_;
  std::shared_ptr<platform::View> listPanel_;
  std::vector<std::shared_ptr<platform::Button>> familyButtons_;
  std::shared_ptr<platform::View> familyMarker_;
  std::shared_ptr<platform::View> dividerPatch_;
  std::shared_ptr<platform::ScrollView> categoryScroll_;
  std::shared_ptr<platform::Button> packUpButton_;
  std::shared_ptr<platform::View> rewardView_;
  std::vector<Option> options_;  // the six options in handler order
  std::shared_ptr<platform::Button> submitButton_;
  std::shared_ptr<platform::Label> submitLabel_;
  std::shared_ptr<platform::ProgressHud> HUD_;
};

}  // namespace vorn
