#pragma once
// The news screen (资讯), opened by the home screen's news band. Five channel
// tabs choose which list of the portal's news service fills the scrolling list:
// picture cards in two columns for 最新, 新车, 导购 and 评测, one-line rows for a
// city's 行情 (market prices), whose city comes from the city button or, once per
// run, from where the device is. First pages come from stored answers when
// there are any and are then refreshed; a full page ends with a get-more
// button, and dragging to the end asks for the next page as well.
//
// Several loads of the list can be in flight (tab switches, a refresh, a city
// change); each carries a generation number, and the answer of a load that a
// later one superseded is dropped, as is one for a channel or city no longer on
// screen.
#include <memory>
#include <string>
#include <vector>

#include "core/ThemedScreen.h"
#include "dealers/CityChangViewControllerDelegate.h"
#include "net/Vorn5APIClient.h"
#include "platform/ui/AlertDialog.h"
#include "platform/ui/ScrollView.h"

namespace platform {
class ActivityIndicatorView;
class Button;
class Control;
class ImageView;
class Label;
}  // namespace platform

namespace vorn {

class PhoneData;

inline constexpr char kNewsScreenTitle[] = "资讯";
inline constexpr char kNewsListPath[] = "/cms/interface/5.0/getNewsList.php";
class AnswerKind;
// The kind of its answer: a page of a channel's articles: "news", a list.
extern const AnswerKind kNewsListAnswer;
inline constexpr char kNewsListKey[] = "news";
inline constexpr char kNewsLastKey[] = "newsLast";
inline constexpr char kGetMoreTitle[] = "上拉或点击可以加载更多...";
inline constexpr char kGettingMoreTitle[] = "加载中...";
inline constexpr char kNoMarketText[] = "该地区暂无行情";
inline constexpr char kCityPromptFormat[] = "您当前所在城市是%@，是否切换到%@？";
inline constexpr char kCityPromptStay[] = "继续浏览";
inline constexpr char kCityPromptSwitch[] = "立即切换";
inline constexpr char kTeachingNotification[] = "TeachingMessage";
inline constexpr char kListSwitchTeachingKey[] = "listSwitchTeaching";
inline constexpr char kDefaultMarketCityId[] = "475";
inline constexpr double kRefreshDelay = 0.5;

// The channels as clickType holds them.
enum NewsChannel : int {
  kChannelLatest = 1,
  kChannelNewCars = 2,
  kChannelGuides = 3,
  kChannelReviews = 4,
  kChannelMarket = 5,
};
inline constexpr int kChannelTabTagBase = 500;    // tab of channel n: 500 + n
inline constexpr int kChannelLabelTagBase = 410;  // its label: 410 + n
inline constexpr int kChannelBandTag = 6700701;
inline constexpr int kCityButtonTag = 104;
inline constexpr int kNewsTitleBarTag = 108;

class NewsViewController : public ThemedScreen,
                           public platform::ScrollViewDelegate,
                           public CityChangViewControllerDelegate,
                           public platform::AlertDialogDelegate {
 public:
  NewsViewController() = default;
  ~NewsViewController() override;
  PLATFORM_CLASS_NAME(NewsViewController)

  void typeBtnClick(platform::Control& tab);
  void GetDifferentTypeNewList(int channel);
  void refreshTriggered();
  void refreshWithDelay();
  void getMore();
  void btnCityClick();
  void refreshMarketList();
  void UIApply();
  void doBack();

  // The list layout.
  void removeCurrentCell();
  void setShowRect();
  // Places one page of records as cards under the cards already placed.
  void placeCards(const platform::Value& records);

  // City picker and prompt.
  void SelectedCityId(const std::string& cityId, const std::string& cityName,
                      const std::optional<std::string>& provinceId,
                      const std::optional<std::string>& provinceName) override;
  void finishCityPicker() override {}
  void willDismissWithButtonIndex(platform::AlertDialog& dialog, int buttonIndex) override;

  // The list's scroll ends.
  void scrollViewDidEndDragging(platform::ScrollView& scrollView, bool willDecelerate) override;
  void scrollViewDidEndDecelerating(platform::ScrollView& scrollView) override;

  // What the screen shows and keeps, for those who look at it.
  const std::shared_ptr<platform::ScrollView>& contentScrollView() const { return contentScrollView_; }
  const std::shared_ptr<platform::Button>& getMoreBtn() const { return getMoreBtn_; }
  const std::shared_ptr<platform::Button>& btn_city() const { return btn_city_; }
  const std::shared_ptr<platform::Label>& lab_btnCiytTip() const { return lab_btnCiytTip_; }
  const std::shared_ptr<platform::Label>& marketTipLal() const { return marketTipLal_; }
  const std::shared_ptr<platform::ActivityIndicatorView>& Big_Loading() const { return Big_Loading_; }
  const std::vector<std::shared_ptr<platform::View>>& cellArray() const { return cellArray_; }
  int clickType() const { return clickType_; }
  int currentOffset() const { return currentOffset_; }
  bool lastType1() const { return lastType1_; }
  bool isLoading() const { return isLoading_; }
  int leftHeight() const { return leftHeight_; }
  int rightHeight() const { return rightHeight_; }
  const std::optional<std::string>& currentCityId() const { return currentCityId_; }

  // Places one card of the given height into the shorter column (ties left):
  // its origin, and the column heights after it, fractions dropped.
  struct CardPlace {
    double x, y;
    int leftHeight, rightHeight;
  };
  static CardPlace placeCard(int leftHeight, int rightHeight, double cardHeight);

 protected:
  void setUpScreen() override;
  void receivedThemeChangeNotify() override;

 private:
  // What a load is for; decides how its answer is handled.
  enum class Occasion { FirstLoad, ChannelTap, MarketTap, Refresh, CityChange, GetMore };
  struct Load {
    Occasion occasion;
    int channel;          // clickType when sent
    unsigned generation;  // the list load it belongs to
  };

  void buildTitleBar();
  void addTypeBtn();
  void buildList();
  platform::Value channelParameters(const std::string& offset);
  void send(Occasion occasion, const platform::Value& parameters, bool loadCache, int type);
  void handleAnswer(const Load& load, const ApiAnswer& answer, int type, const std::optional<ApiError>& error);
  void placeRows(const platform::Value& records);
  void askToSwitchCity();
  void showTeachingOnce();

  std::shared_ptr<platform::ImageView> titlebgImage_;
  std::shared_ptr<platform::Button> btn_back_;
  std::shared_ptr<platform::Label> lab_title_;
  std::shared_ptr<platform::Button> btn_city_;
  std::shared_ptr<platform::Label> lab_btnCiytTip_;
  std::shared_ptr<platform::ImageView> img_btnCityTip_;
  std::shared_ptr<platform::View> typeBand_;
  std::vector<std::shared_ptr<platform::View>> separators_;
  std::shared_ptr<platform::ImageView> img_TypeBtnDownLine_;
  std::shared_ptr<platform::ScrollView> contentScrollView_;
  std::shared_ptr<platform::Button> getMoreBtn_;
  std::shared_ptr<platform::ActivityIndicatorView> m_loading_;
  std::shared_ptr<platform::ActivityIndicatorView> Big_Loading_;
  std::shared_ptr<platform::Label> marketTipLal_;
  std::shared_ptr<platform::AlertDialog> cityPrompt_;
  std::shared_ptr<PhoneData> phoneData_;

  int clickType_ = kChannelLatest;
  int currentOffset_ = 10;
  bool isLoading_ = false;
  bool lastType1_ = false;
  int marketType_ = 0;
  std::optional<std::string> currentCityId_;
  int leftHeight_ = 0;
  int rightHeight_ = 0;
  std::vector<std::shared_ptr<platform::View>> cellArray_;
  unsigned generation_ = 0;
};

}  // namespace vorn
