#pragma once
// The home screen: the root child of the home container, which the application
// delegate keeps as viewController. One vertically scrolling page under a fixed
// title bar: the focus-picture carousel, the menu bands (news, search on the
// tall screen, cars, forum, events) that open and close the sections, the
// forum and car shortcut tiles with their add buttons, the head button with the
// signed-in member's picture or the unread count, and the launch-cover panel
// lying off screen to the left.
//
// Sections open through doExpandAnimationWithType and close through it again
// (the section screens' back operations call it with currentType); expand says
// whether a section screen lies above the home screen.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/HomeScreen.h"
#include "core/ThemedScreen.h"
#include "net/ApiAnswer.h"
#include "net/BackgroundPicture.h"
#include "platform/foundation/Value.h"
#include "platform/ui/Control.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ScrollView.h"
#include "ui/ShareActionView.h"

namespace platform {
class Button;
class Image;
class ImageView;
class Label;
class ScrollView;
class View;
struct Notification;
}  // namespace platform

namespace vorn {

class CarSearchView;
class HomePageCellView;
class ModalContainers;
class NewsHotImageView;
class ParentViewController;
class PictureSetPhotos;

// Usage events of the title bar.
inline constexpr char kHomeSettingsEvent[] = "shezhi";
inline constexpr char kHomeSearchEvent[] = "souche";
inline constexpr char kHomeHeadButtonEvent[] = "shouyegerenzhongxin";
// Notifications the home screen follows.
inline constexpr char kHiddenADView[] = "HiddenADView";
// User defaults of the account strip.
inline constexpr char kHomeEventRemoteKey[] = "HomePage_EventRemote";
inline constexpr char kHomeEventLocalKey[] = "HomePage_EventLocal";
inline constexpr char kNewsNumKey[] = "newsNum";
// Portal services of the account strip.
inline constexpr char kUserInfoPath[] = "/app/5/get_user_info.php";
inline constexpr char kSignStatusPath[] = "/app/5/isdaka.php";
inline constexpr char kEventIdsPath[] = "/cms/interface/5.0/getEvent_id.php";
inline constexpr char kNewsCountPath[] = "/cms/interface/5.0/getNewsCount.php";
// Pictures of the head area.
inline constexpr char kDefaultHeadPicture[] = "Index_Head02.png";
inline constexpr char kSignedTipPicture[] = "Index_Icon_Notsign02.png";
inline constexpr char kNotSignedTipPicture[] = "Index_Icon_Notsign.png";
// The focus-picture carousel: its service, the pages (tag 301 the copy of the
// last picture, 302.. the pictures, then the copy of the first) and the dots.
inline constexpr char kFocusPicturesPath[] = "/cms/interface/5.0/getFocusImg.php";
class AnswerKind;
// The kind of its answer: home's focus pictures: a non-empty list of picture records.
extern const AnswerKind kFocusPicturesAnswer;
inline constexpr char kFocusPicturesKey[] = "focusImgs";
inline constexpr int kFocusPageTagBase = 301;
inline constexpr int kFocusPageDotTagBase = 401;
inline constexpr int kFocusPictureLimit = 5;
inline constexpr double kFocusPageWidth = 330;
inline constexpr char kCurrentDotPicture[] = "News_Pic_Number01.png";
inline constexpr char kOtherDotPicture[] = "News_Pic_Number02.png";
// Tags of the shortcut tiles and dotted lines (forum band 501..503, car band 601..603).
inline constexpr int kForumTileTagBase = 501;
inline constexpr int kCarTileTagBase = 601;
// The launch-cover panel: its usage events, the texts it shares, its timings.
inline constexpr char kCoverOpenEvent[] = "qidongtuchakan";
inline constexpr char kCoverCloseEvent[] = "qidongtuguanbijiantou";
inline constexpr char kCoverShareEvent[] = "qidongtufenxiang";
inline constexpr char kCoverTapEvent[] = "qidongtudianji";
inline constexpr char kCoverShareWeiboEvent[] = "xinlangweibo";
inline constexpr char kCoverShareWeChatEvent[] = "weixinhaoyou";
inline constexpr char kCoverShareMomentsEvent[] = "weixinpengyouquan";
inline constexpr char kCoverWeiboText[] = "沃恩汽车启动封面//分享自@沃恩汽车 iPhone客户端，下载地址：";
inline constexpr char kCoverTargetWeiboFormat[] = "%@ %@ //分享自@沃恩汽车 iPhone客户端，下载地址：";
inline constexpr char kCoverTargetDescriptionFormat[] = "点击查看%@详情[分享自沃恩汽车iPhone客户端]";
inline constexpr double kCoverPanelShut = -320;
inline constexpr double kCoverPanelY = 50;
inline constexpr double kCoverPanelWidth = 340;
inline constexpr double kCoverButtonSlideSeconds = 0.3;
inline constexpr double kCoverTapSlideSeconds = 0.7;
inline constexpr double kCoverMoveSeconds = 0.1;
inline constexpr double kCoverHoldSeconds = 0.1;

class RootViewController : public ThemedScreen,
                           public HomeScreen,
                           public platform::ActionHandler,
                           public platform::ScrollViewDelegate,
                           public platform::GestureRecognizerDelegate,
                           public ShareActionViewDelegate {
 public:
  RootViewController() = default;
  ~RootViewController() override;
  PLATFORM_CLASS_NAME(RootViewController)

  // ---- The screen (construction, theme, appearance) ------------------------
  void receivedThemeChangeNotify() override;
  void viewWillAppear(bool animated) override;
  // Coming back here by an edge swipe closes the opened band.
  void revealedBySwipeBack() override { setExpand(false); }

  // ---- HomeScreen ------------------------------------------------------------
  // Focus pictures from the stored answer when there is one (then a refresh as
  // if the page had been pulled), else from the network.
  void getHotImageData() override;
  void doExpandAnimationWithType(int type) override;
  int currentType() const override { return currentType_; }
  void setCurrentType(int type) { currentType_ = type; }
  bool expand() const override { return expand_; }
  void setExpand(bool expand) override { expand_ = expand; }
  void reloadForumShortCutData() override;
  void reloadCarShortCutData() override;
  void callSearchView() override;
  std::shared_ptr<platform::ScrollView> mainScrollView() const override { return mainScrollView_; }

  // ---- Focus-picture carousel -------------------------------------------------
  // Fresh focus pictures; the carousel then stands on the first one.
  void refreshWithDelay();
  // refreshWithDelay half a second later (the page's pull-to-refresh).
  void refreshTriggered();
  // The wrap-around: a carousel coming to rest on a copy stands on the picture it shows.
  void scrollViewDidEndDecelerating(platform::ScrollView& scrollView) override;
  // A page's picture is fetched and decoded only once the page is about to
  // show: when it comes into the carousel's bounds, or is beside the page a
  // finger starts to drag. Until then it keeps its record alone.
  void scrollViewDidScroll(platform::ScrollView& scrollView) override;
  void scrollViewWillBeginDragging(platform::ScrollView& scrollView) override;
  std::shared_ptr<NewsHotImageView> focusPage(int tag) const;
  const std::shared_ptr<platform::Label>& lab_hotImageTitle() const { return lab_hotImageTitle_; }
  const platform::Value& DataInfo() const { return parsedOrNull(DataInfo_); }
  // How many focus pictures the carousel holds (0 before the first answer).
  int focusCount() const { return focusCount_; }

  // ---- Bands and title bar -----------------------------------------------------
  int entryForumType() const { return entryForumType_; }
  void setEntryForumType(int type) { entryForumType_ = type; }
  void clickedSearchBtn();
  void entryAudioSearch();
  void clickedSettingsBtn();
  void clickedICInfoBtn();
  void clickedAddForumBtn();
  void clickedAddCarBtn();
  bool handleAction(const std::string& action, platform::Control& sender) override;

  // ---- Account strip -----------------------------------------------------------
  std::optional<std::string> getUserIconImageURL() const;
  void getUserIconImage(const std::string& address);
  void getICInfo();
  void refreshICIcon();
  void getMsgNumNotfication(const platform::Notification& notification);
  void changeMsgNumNotfication(const platform::Notification& notification);
  void setNumLabPos(const platform::Value& record);
  void getUserSignStatus();
  void getNewEventFlag();
  bool checkEventInfo() const;
  void updateEventInfo();
  void draftListDidChangedNotification();

  // ---- Launch-cover panel -------------------------------------------------------
  // The cover: the launch advert's picture when this launch accepted one, else
  // the default launch picture the launch showed, else one drawn at random.
  void addADImagView();
  void replaceADImg();
  void refrshAdBtnImg();
  // The drag: every change of the pan moves the panel with the finger (within
  // -320..0); the lift opens or shuts it by where it lies.
  void gesturePanMoveEvent(platform::GestureRecognizer& recognizer);
  void doPlayerCenterMove(platform::Point location);
  void doPlayerCenterShow();
  void doPlayerCenterHidden();
  bool gestureRecognizerShouldBegin(platform::GestureRecognizer& recognizer) override;
  bool shouldRecognizeSimultaneouslyWithGestureRecognizer(platform::GestureRecognizer&,
                                                          platform::GestureRecognizer&) override {
    return false;
  }
  void doClickDisplyAD();
  void doHiddenADView();
  // A tap on the cover opens the advert's target and slides the panel shut.
  void onClickAD();
  void getPICData(const std::string& pictureSetId);
  void doShare();
  void didDismissWithIconItemIndex(ShareActionView& sheet, int index) override;
  void didDismissWithButtonIndex(ShareActionView&, int) override {}
  // 0 open, 1 shut.
  int ADState() const { return ADState_; }
  // The number a cover is drawn by when the launch showed none (tests pin it);
  // by default the platform's generator seeded with the current second.
  void setCoverRandomSource(std::function<long()> source) { coverRandom_ = std::move(source); }
  const std::shared_ptr<platform::ImageView>& launchAdImgView() const { return launchAdImgView_; }
  const std::shared_ptr<platform::Button>& btn_hiddenADView() const { return btn_hiddenADView_; }
  const std::shared_ptr<platform::Button>& btn_share() const { return btn_share_; }
  const std::shared_ptr<PictureSetPhotos>& photos() const { return photos_; }

  // ---- Views and state, for whoever looks at the screen ----------------------
  const std::shared_ptr<HomePageCellView>& newsCellView() const { return newsCellView_; }
  const std::shared_ptr<HomePageCellView>& searchCellView() const { return searchCellView_; }
  const std::shared_ptr<HomePageCellView>& carCellView() const { return carCellView_; }
  const std::shared_ptr<HomePageCellView>& forumCellView() const { return forumCellView_; }
  const std::shared_ptr<HomePageCellView>& eventCellView() const { return eventCellView_; }
  const std::shared_ptr<CarSearchView>& searchView() const { return searchView_; }
  const std::shared_ptr<platform::Button>& addForumBtn() const { return addForumBtn_; }
  const std::shared_ptr<platform::Button>& addCarBtn() const { return addCarBtn_; }
  const std::shared_ptr<platform::Button>& settingsBtn() const { return settingsBtn_; }
  const std::shared_ptr<platform::Button>& searchBtn() const { return searchBtn_; }
  const std::shared_ptr<platform::Button>& btn_enterICInfor() const { return btn_enterICInfor_; }
  const std::shared_ptr<platform::ImageView>& img_HeaderIcon() const { return img_HeaderIcon_; }
  const std::shared_ptr<platform::ImageView>& img_HeaderMsgIcon() const { return img_HeaderMsgIcon_; }
  const std::shared_ptr<platform::Label>& lab_noReadMsgNum() const { return lab_noReadMsgNum_; }
  const std::shared_ptr<platform::ImageView>& newsNumImgView() const { return newsNumImgView_; }
  const std::shared_ptr<platform::Label>& newsNumLbl() const { return newsNumLbl_; }
  const std::shared_ptr<platform::ImageView>& img_newPostQueueFlag() const { return img_newPostQueueFlag_; }
  const std::shared_ptr<platform::ImageView>& logoView() const { return logoView_; }
  const std::shared_ptr<platform::Button>& btn_adBtn() const { return btn_adBtn_; }
  const std::shared_ptr<platform::View>& adView() const { return adView_; }
  const std::shared_ptr<platform::ScrollView>& headerScrollView() const { return headerScrollView_; }
  int noReadMsgNums() const { return noReadMsgNums_; }
  bool signFlag() const { return signFlag_; }

 protected:
  void setUpScreen() override;

 private:
  void addObservers();
  void buildPage();
  void buildTitleBar();
  void buildCarousel();
  void fillCarousel(const ApiAnswer& answer, bool firstLoad, bool fromStore);
  void showFocusPage(int page);
  // Loads the pictures of the waiting pages within `reach` points either
  // side of the carousel's bounds.
  void loadFocusPicturesWithin(double reach);
  void buildBands();
  void buildHeadArea();
  void buildCoverPanel();
  void slideCoverPanel(double x, double seconds, unsigned options, std::function<void()> done);
  // Lets the cover's picture go once the panel lies shut with no finger on it.
  void letShutCoverGo();
  void setTopBarButtonsEnabled(bool enabled);
  void showDefaultCover(bool draw);
  // The stored advert, read and decoded on a worker, on the cover; one that has
  // gone or does not decode leaves the default picture (drawn anew when `draw`).
  void loadStoredCover(bool draw);
  void showOpenButtonPicture();
  void shareCoverToWeibo(const platform::Value& record, bool hasTarget);
  void shareCoverToWeChat(const platform::Value& record, bool hasTarget, int scene);
  void layOutShortCuts(const std::shared_ptr<HomePageCellView>& band, int type, int tagBase,
                       std::shared_ptr<platform::Button>& addButton, void (RootViewController::*add)());
  std::shared_ptr<platform::Button> makeAddButton(void (RootViewController::*add)());
  void openSearch(bool fromTitleBar, bool withVoice);
  void checkNewsCount();
  void showNewsCount(long long count);
  void removeNewsCount();
  void showUnreadCount(int total, double centreX);
  void showHeadPicture();
  void reloadHeadPicture();
  void showNewEventMarkIfUnseen();
  void showNewEventMark(bool shown);
  void presentModal(const std::shared_ptr<platform::ViewController>& first,
                    void (ModalContainers::*store)(const std::shared_ptr<ParentViewController>&));

  bool expand_ = false;
  int currentType_ = 0;
  int entryForumType_ = 0;
  int noReadMsgNums_ = 0;
  bool signFlag_ = false;
  int focusCount_ = 0;
  // The tags of the pages whose picture has not been asked for since their record was set.
  std::vector<int> focusPicturesWaiting_;
  ParsedAnswer DataInfo_;  // the carousel's answer, shared with it

  std::shared_ptr<platform::ScrollView> mainScrollView_;
  std::shared_ptr<platform::ImageView> imageTitleView_;
  std::shared_ptr<platform::ImageView> imgTitleLogoView_;
  std::shared_ptr<platform::ScrollView> headerScrollView_;
  std::shared_ptr<platform::Label> lab_hotImageTitle_;
  std::shared_ptr<HomePageCellView> newsCellView_, searchCellView_, carCellView_, forumCellView_, eventCellView_;
  std::shared_ptr<CarSearchView> searchView_;
  std::shared_ptr<platform::Button> addForumBtn_, addCarBtn_;
  std::shared_ptr<platform::Button> settingsBtn_, searchBtn_, btn_enterICInfor_;
  std::shared_ptr<platform::ImageView> img_HeaderIcon_, img_HeaderMsgIcon_;
  std::shared_ptr<platform::Label> lab_noReadMsgNum_;
  std::shared_ptr<platform::ImageView> newsNumImgView_;
  std::shared_ptr<platform::Label> newsNumLbl_;
  std::shared_ptr<platform::ImageView> img_newPostQueueFlag_;
  std::shared_ptr<platform::ImageView> logoView_;
  std::shared_ptr<platform::Button> btn_adBtn_;
  std::shared_ptr<platform::View> adView_;
  std::shared_ptr<platform::ImageView> ImgViewBG_;
  std::shared_ptr<platform::ImageView> launchAdImgView_;
  std::shared_ptr<const platform::Image> adImg_;
  std::shared_ptr<const platform::Image> btnAdImg_;
  LatestPicture coverPicture_;
  LatestPicture buttonPicture_;
  std::shared_ptr<platform::Button> btn_hiddenADView_;
  std::shared_ptr<platform::Button> btn_share_;
  int ADState_ = 1;
  platform::Point panCurPoint_;
  // A finger drags the panel (its pan began and has not ended).
  bool dragged_ = false;
  std::shared_ptr<PictureSetPhotos> photos_;
  std::function<long()> coverRandom_;
};

}  // namespace vorn
