/*
 * Shows one member's centre, a profile header above a table of that member's threads or replies,
 * and hands taps to a delegate. getICInfo settles which member is shown and fills the header from
 * the profile answer; it has to come before a list load, because sendList reads the member's id
 * from shownUserId_. The list loads meet in sendList, which numbers them so that a late answer to
 * a superseded load is dropped. Tab, offset, rows and the isLoading_ flag are shared by the tab
 * bar, the pull to refresh and the paging. The theme methods and the layout can run again at any
 * time after build.
 */
#include "account/ICInfoView.h"

#include <algorithm>
#include <initializer_list>

#include "account/UnansweredRename.h"
#include "core/AppDelegate.h"
#include "core/DeviceChecks.h"
#include "core/ProfileAnswer.h"
#include "core/Theme.h"
#include "core/UserData.h"
#include "forum/compose/SendPostQueue.h"
#include "net/PortalHosts.h"
#include "net/Vorn5APIClient.h"
#include "net/ZorbNetworking.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/ValueCopy.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/UsageAnalytics.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMetrics.h"
#include "ui/TrelixPullToRefreshView.h"
#include "ui/ViewMakers.h"

namespace vorn {
namespace {

using platform::Color;

// The portal's follow state inside the profile record; showFollowPicture reads "1" as not
// following, and changAttentionBtnTitle rewrites it in place.
constexpr char kFollowStatusKey[] = "followStatus";
// Not a field of the portal: profileAnswered writes "YES" or "NO" under it, and setUserInfo reads
// it to decide whether the head picture is fetched again.
constexpr char kRefreshIconKey[] = "refreshIcon";
constexpr char kEditProfileEvent[] = "xiugaigerenxinxi";
constexpr char kFavoritesEvent[] = "shoucangjia";
constexpr char kDefaultHeadPicture[] = "Forum_Mine_Head_Small02.png";
constexpr char kStoredHeadPlaceholder[] = "Forum_Message_Head_Small02.png";
constexpr char kLevelMarkPicture[] = "VIP_BG.png";
constexpr char kMalePicture[] = "male.png";
constexpr char kFemalePicture[] = "female.png";
// What a post's row shows and what tapping it opens: the rest of a record
// stays in the answer.
constexpr const char* kPostRowFields[] = {"closed", "postId", "postLink", "fname", "createDate", "reply", "postTitle"};
// The tab bar starts at 175 and is 35 high, so the header ends at 210; the thin line below the
// tabs is placed at that same height.
constexpr double kHeaderHeight = 210;
// Post rows and the closing "load more" row share this height.
constexpr double kInfoRowHeight = 80;
// A drag that leaves the list's end this far above the view's bottom asks for the next page.
constexpr double kInfoNextPageDrag = 50;
// The marker is 82 wide under a tab of 160, so (160 - 82) / 2 = 39 centres it; the second tab adds
// 160, which gives 199.
constexpr double kTabMarkerThreadsX = 39;
constexpr double kTabMarkerRepliesX = 199;
constexpr double kTabPressSeconds = 0.3;
constexpr double kCentreNoticeSeconds = 1.5;
constexpr double kInfoRefreshDelay = 0.5;
// A stored first page stands just past the pull-to-refresh's line, so a fresh load follows.
constexpr double kStoredPageOffset = -101;

// The members of a profile answer the centre reads, shows, changes or hands its
// delegate; the rest of the answer is never copied.
constexpr std::initializer_list<const char*> kICInfoProfileKeys = {
    "status", "msg", "img", "markLevel", "username", "levelTitle", "gender",
    "location", "regDate", "followNum", "fansNum", kFollowStatusKey};

// A text value as the profile shows it: "" for a missing or null one.
std::string shownText(const platform::Value& record, const char* key) {
  // Null is settled here first, so the header shows an empty text for it whatever the conversion
  // would make of a null.
  const platform::Value& value = platform::valueFor(record, key);
  return value.is_null() ? std::string() : platform::plainTextOf(record, key);
}

// Width of the text in the system font when wrapped inside maxWidth; 5000 is just a height bound
// large enough not to matter for these short labels.
double textWidth(const std::string& text, double fontSize, double maxWidth) {
  return platform::TextMetrics::sizeOfText(text, platform::Font::systemFont(fontSize), {maxWidth, 5000},
                                           platform::LineBreakMode::WordWrap)
      .width;
}

// "province|city" as the header shows it.
std::string cityText(const std::string& location) {
  // Examples: "A|B" gives "A | B", "A|A" gives "A", and "A|B|C" gives the middle part "B". An
  // empty first part leaves the second alone, two empty parts give the unknown-city text, and a
  // text without a bar is shown as it came.
  const auto parts = platform::split(location, "|");
  if (parts.size() < 2) return location;
  if (parts.size() > 2) return parts[1];
  if (parts[0].empty()) return parts[1].empty() ? std::string(kICInfoUnknownCity) : parts[1];
  if (parts[0] == parts[1]) return parts[1];
  return parts[0] + " | " + parts[1];
}

}  // namespace

// Leaves the view without content: build needs shared_from_this, which does not work until a
// shared_ptr owns the object. Create the view through initWithFrame.
ICInfoView::ICInfoView(const platform::Rect& frame) : platform::View(frame) {}

// Undoes what outlives the view's own members: the two observers registered in build and a refresh
// still waiting for its delay.
ICInfoView::~ICInfoView() {
  platform::NotificationCenter::defaultCenter().removeObserver(static_cast<const void*>(this));
  // Zero means that no refresh is waiting.
  if (pendingRefresh_) platform::cancelDispatch(pendingRefresh_);
}

// Construction in two steps: the shared_ptr exists first, then build may hand out weak and shared
// pointers to the view.
std::shared_ptr<ICInfoView> ICInfoView::initWithFrame(const platform::Rect& frame) {
  auto view = std::make_shared<ICInfoView>(frame);
  view->build();
  return view;
}

// Runs once, from initWithFrame. The order matters: the header is made before the table that
// carries it, and the layout and theme come last because they use the child views without testing
// for null.
void ICInfoView::build() {
  auto self = std::static_pointer_cast<ICInfoView>(shared_from_this());
  buildHeader();
  // A first height only; applyLayout at the end of build replaces it with listHeight().
  tableview_ = platform::TableView::create({0, 0, 320, isTallScreen() ? 458.0 : 370.0}, platform::TableViewStyle::Plain);
  tableview_->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
  tableview_->setDataSource(std::weak_ptr<platform::TableViewDataSource>(self));
  tableview_->setDelegate(std::weak_ptr<platform::TableViewDelegate>(self));
  tableview_->setTableHeaderView(headerView_);
  addSubview(tableview_);
  // A child of the table, so the notice scrolls with the list; both heights, 324 and 280, lie
  // below the 210 of the header.
  lab_noDataTip_ = makeLabel({0, isTallScreen() ? 324.0 : 280.0, 320, 15},
                             {.fontSize = 14, .alignment = platform::TextAlignment::Center});
  lab_noDataTip_->setHidden(true);
  tableview_->addSubview(lab_noDataTip_);
  // Added to the centre rather than to the table, so it stays in place while the list scrolls.
  // Profile and list answers both may stop it, see profileAnswered.
  loadView_ = platform::ActivityIndicatorView::initWithActivityIndicatorStyle(platform::ActivityIndicatorViewStyle::Gray);
  loadView_->setFrame({150, (frame().height() - 20) / 2 - 40, 20, 20});
  loadView_->setHidesWhenStopped(true);
  addSubview(loadView_);

  // The handler is given to the view's own table; a strong pointer in it could keep the view alive
  // through its own child.
  std::weak_ptr<ICInfoView> weak = self;
  addPullToRefreshWithActionHandler(tableview_, [weak] {
    platform::dispatchMain([weak] {
      if (auto centre = weak.lock()) centre->refreshTriggered();
    });
  });
  if (auto header = pullToRefreshController(*tableview_)) header->setWaitingAnimation(0);

  auto& center = platform::NotificationCenter::defaultCenter();
  // Both observers are registered under this view's address, which is what the destructor uses to
  // remove them.
  center.addObserver(this, kThemeChangeNotify, platform::weakCallback(this, [](ICInfoView& centre, const platform::Notification&) {
                       centre.applyTheme();
                     }));
  center.addObserver(this, kDraftListDidChangedNotification,
                     platform::weakCallback(this, [](ICInfoView& centre, const platform::Notification&) {
                       centre.changSendPostNums();
                     }));
  // Brings the new view to a complete state before a member is known: the badge, the layout and
  // the colours can be applied without a profile.
  changSendPostNums();
  applyLayout();
  applyTheme();
}

// Makes the header's views at fixed places in a width of 320. The order of addSubview is the order
// of drawing, so views that overlap depend on it. Places that depend on text widths are
// provisional and are set again by setUserInfo and fillCounts.
void ICInfoView::buildHeader() {
  auto self = std::static_pointer_cast<ICInfoView>(shared_from_this());
  headerView_ = platform::View::create({0, 0, 320, kHeaderHeight});
  // The picture the member picked for the centre, over the header's colour.
  backgroundImg_ = platform::ImageView::create({0, 0, 320, 165});
  // Filling with the kept aspect lets a picture grow beyond the frame; clipping stops it from
  // running into the tabs.
  backgroundImg_->setClipsToBounds(true);
  backgroundImg_->setContentMode(platform::ContentMode::ScaleAspectFill);
  const std::string stored =
      platform::joinPath(platform::joinPath(platform::cachesDirectory(), kICInfoBackgroundFolder), kICInfoBackgroundFile);
  // Read and decoded on a worker: a photo the member picked may be large.
  std::weak_ptr<platform::ImageView> background = backgroundImg_;
  // The loading step holds just the path, by value, so it needs nothing of the view. If no picture
  // comes, or the image view is gone, the header's colour stays. changICBtnBG drops this load when
  // a newer picture is set.
  backgroundPicture_.load([stored] { return platform::Image::imageWithContentsOfFile(stored); },
                          [background](std::shared_ptr<platform::Image> picture) {
                            auto view = background.lock();
                            if (view && picture) view->setImage(std::move(picture));
                          });
  headerView_->addSubview(backgroundImg_);
  btn_ICBG_ = makeCustomButton({0, 0, 320, 165}, {}, self, &ICInfoView::doChangeICBG);

  // Two pictures share one frame. The default one is added later and lies on top, so a loaded head
  // picture shows once loadHeadPicture hides the default.
  img_userPic_ = platform::ImageView::create({12, 12, 92, 92});
  img_userPic_->setBackgroundColor(Color::clear());
  headerView_->addSubview(img_userPic_);
  img_userDefaultPic_ = platform::ImageView::create({12, 12, 92, 92});
  img_userDefaultPic_->setBackgroundColor(Color::clear());
  img_userDefaultPic_->setImage(platform::Image::imageNamed(kDefaultHeadPicture));
  headerView_->addSubview(img_userDefaultPic_);
  ICImgloadView_ =
      platform::ActivityIndicatorView::initWithActivityIndicatorStyle(platform::ActivityIndicatorViewStyle::Gray);
  // Centred in the picture: 36 plus half of 20 is 46, half of 92.
  ICImgloadView_->setFrame({36, 36, 20, 20});
  ICImgloadView_->setHidesWhenStopped(true);
  img_userPic_->addSubview(ICImgloadView_);
  // The head picture ends at 12 + 92 = 104, so the mark covers its last 10 points in the lower
  // right corner and stands out by 4.
  img_V1BG_ = platform::ImageView::create({94, 94, 14, 14});
  img_V1BG_->setImage(platform::Image::imageNamed(kLevelMarkPicture));
  img_V1BG_->setHidden(true);
  headerView_->addSubview(img_V1BG_);
  lab_V1_ = makeLabel({0, 1.5, 14, 11}, {.fontSize = 9, .alignment = platform::TextAlignment::Center});
  img_V1BG_->addSubview(lab_V1_);
  nameLbl_ = makeLabel({117, 12, 179, 19}, {.fontSize = 17});
  headerView_->addSubview(nameLbl_);
  img_userSex_ = platform::ImageView::create({200, 12, 14, 14});
  headerView_->addSubview(img_userSex_);
  lab_userLevel_ = makeLabel({117, 34.5, 203, 14}, {.fontSize = 12});
  headerView_->addSubview(lab_userLevel_);
  lab_userPlace_ = makeLabel({117, 54.5, 203, 12}, {.fontSize = 10});
  headerView_->addSubview(lab_userPlace_);
  lab_userRegistTime_ = makeLabel({117, 72.5, 203, 12}, {.fontSize = 10});
  headerView_->addSubview(lab_userRegistTime_);
  // The captions of the two counts stay hidden until fillCounts has numbers to put beside them.
  lab_attentionNumsTip_ = makeLabel({117, 91, 50, 14}, {.fontSize = 12});
  lab_attentionNumsTip_->setText(kICInfoFollowTip);
  lab_attentionNumsTip_->setHidden(true);
  headerView_->addSubview(lab_attentionNumsTip_);
  lab_attentionNums_ = makeLabel({152, 91, 154, 14}, {.fontSize = 12});
  headerView_->addSubview(lab_attentionNums_);
  // The starting x is provisional: fillCounts moves this caption to the right of the follow count,
  // whose width varies.
  lab_fensiShuTip_ = makeLabel({158.5, 91, 50, 14}, {.fontSize = 12});
  lab_fensiShuTip_->setText(kICInfoFansTip);
  lab_fensiShuTip_->setHidden(true);
  headerView_->addSubview(lab_fensiShuTip_);
  lab_fensiShu_ = makeLabel({158.5, 91, 160, 14}, {.fontSize = 12});
  headerView_->addSubview(lab_fensiShu_);
  // Comes before the buttons on purpose: the row that starts at 120 with a height of 47 ends at
  // 167, two points inside this cover, and has to be drawn over it.
  coverView_ = platform::View::create({0, 165, 320, 46});
  headerView_->addSubview(coverView_);

  // Field, frame and handler of the header's buttons. The own page's three and the other page's
  // two occupy the same strip; applyLayout shows one set and hides the other. The first two frames
  // are replaced by fillCounts.
  const std::pair<std::shared_ptr<platform::Button>*, std::pair<platform::Rect, void (ICInfoView::*)()>> buttons[] = {
      {&btn_attentionNums_, {{60, 83.5, 100, 26}, &ICInfoView::doAttentionNums}},
      {&btn_fensiShu_, {{160, 83.5, 100, 26}, &ICInfoView::doClickFans}},
      {&btn_favorite_, {{12, 120, 47, 47}, &ICInfoView::doGetFavorite}},
      {&btn_sendQueue_, {{71, 120, 47, 47}, &ICInfoView::doSendPicQueue}},
      {&btn_modifyICPic_, {{192.5, 120, 115, 46.5}, &ICInfoView::doModfiyICInfo}},
      {&btn_sendMsg_, {{41, 125.5, 100, 32.5}, &ICInfoView::doSendMsg}},
      {&btn_attention_, {{179, 125.5, 100, 32.5}, &ICInfoView::doAttention}},
  };
  for (const auto& [field, entry] : buttons) {
    *field = makeCustomButton(entry.first);
    (*field)->addTarget(self, entry.second, platform::ControlEvent::TouchUpInside);
    headerView_->addSubview(*field);
  }
  // The draft badge sits over the drafts button's corner.
  draftCountLbl_ = makeLabel({111, 113, 16, 16}, {.fontSize = 10, .alignment = platform::TextAlignment::Center});
  // Half of the badge's height of 16, which makes a badge with one digit a full circle.
  draftCountLbl_->layer().cornerRadius = 8;
  draftCountLbl_->setClipsToBounds(true);
  // Stays hidden until changSendPostNums finds drafts on the member's own page.
  draftCountLbl_->setHidden(true);
  headerView_->addSubview(draftCountLbl_);
  // Comes after coverView_, which spans 165 to 211, so that the tab bar at 175 is drawn above it.
  buildTabBar();
  img_postDownLine_ = platform::ImageView::create({0, kHeaderHeight, 320, 1});
  headerView_->addSubview(img_postDownLine_);
}

// Makes two labels in a bar, two transparent buttons over them and the marker. The labels carry
// the text and colours; the buttons just take the touches and report their tag.
void ICInfoView::buildTabBar() {
  img_postBtnBG_ = platform::ImageView::create({0, 175, 320, 35});
  // The tab buttons are children of this image view, and touches reach children only through a
  // parent that accepts them.
  img_postBtnBG_->setUserInteractionEnabled(true);
  headerView_->addSubview(img_postBtnBG_);
  lab_myPost_ = makeLabel({0, 10, 160, 15}, {.fontSize = 14, .alignment = platform::TextAlignment::Center});
  img_postBtnBG_->addSubview(lab_myPost_);
  lab_replyPost_ = makeLabel({160, 10, 160, 15}, {.fontSize = 14, .alignment = platform::TextAlignment::Center});
  img_postBtnBG_->addSubview(lab_replyPost_);
  // The actions belong to buttons that the view itself holds, so they refer back weakly.
  std::weak_ptr<ICInfoView> weak = std::static_pointer_cast<ICInfoView>(shared_from_this());
  for (auto [field, tag, x] : {std::tuple{&threadsTabButton_, kICInfoThreadsTabTag, 0.0},
                               std::tuple{&repliesTabButton_, kICInfoRepliesTabTag, 160.0}}) {
    auto button = makeCustomButton({x, 0, 160, 35});
    button->setTag(tag);
    // The actions run long after this loop, so they carry the tag as a value of their own.
    const int pressed = tag;
    // One press is spread over three events: touch down previews the tab, release inside selects
    // it, and release outside or a cancelled touch restores the selected one.
    button->addAction(
        [weak, pressed](platform::Control&) {
          if (auto centre = weak.lock()) centre->postBtnClick(pressed);
        },
        platform::ControlEvent::TouchUpInside);
    button->addAction(
        [weak, pressed](platform::Control&) {
          if (auto centre = weak.lock()) centre->postBtnDown(pressed);
        },
        platform::ControlEvent::TouchDown);
    button->addAction(
        [weak](platform::Control&) {
          if (auto centre = weak.lock()) centre->postBtnUp();
        },
        platform::ControlEvent::TouchUpOutside | platform::ControlEvent::TouchCancel);
    img_postBtnBG_->addSubview(button);
    *field = button;
  }
  img_btnPostTip_ = platform::ImageView::create({kTabMarkerThreadsX, 33, 82, 2});
  img_postBtnBG_->addSubview(img_btnPostTip_);
}

// Type 1 gives the list the taller height even on the member's own page; listHeight makes no
// difference between the other values.
void ICInfoView::setEntryICViewType(int type) {
  entryICViewType_ = type;
  applyLayout();
}

// Example: on a tall screen the own page gets 458, while entry type 1 or another member's page
// gets 498, 40 more.
double ICInfoView::listHeight() const {
  if (entryICViewType_ == 1 || !ownCentre_) return isTallScreen() ? 498 : 410;
  return isTallScreen() ? 458 : 370;
}

// The own page's entries, or another member's.
void ICInfoView::applyLayout() {
  // Own and other buttons are complements of one flag, so exactly one set is visible in the shared
  // strip.
  for (const auto* own : {&btn_favorite_, &btn_sendQueue_, &btn_modifyICPic_}) (*own)->setHidden(!ownCentre_);
  for (const auto* other : {&btn_sendMsg_, &btn_attention_}) (*other)->setHidden(ownCentre_);
  lab_myPost_->setText(ownCentre_ ? kICInfoOwnThreadsTab : kICInfoOtherThreadsTab);
  lab_replyPost_->setText(ownCentre_ ? kICInfoOwnRepliesTab : kICInfoOtherRepliesTab);
  // Just a starting text: showEmptyNotice picks the wording for the selected tab when a first page
  // arrives.
  lab_noDataTip_->setText(ownCentre_ ? kICInfoOwnNoThreads : kICInfoOtherNoThreads);
  // The height depends on ownCentre_ and entryICViewType_, so whoever changes one of them calls
  // applyLayout again.
  tableview_->setFrame({0, 0, 320, listHeight()});
}

// ---- Profile ---------------------------------------------------------------------------

// The profile as profileAnswerKind reads it (no "status", or "status" "1"),
// with the name the centre shows.
const AnswerKind kICInfoProfileAnswer{"a member's profile", [](const platform::Value& json) {
  return platform::isDictionary(json) &&
         (!platform::hasKey(json, "status") || platform::plainTextOf(json, "status") == "1") &&
         platform::isText(platform::valueFor(json, "username"));
}, {.fields = {"username"}, .single = true}};

// Switches the centre to a member and asks for the profile; the lists are loaded separately. With
// refreshIcon the answer also reloads the head picture.
void ICInfoView::getICInfo(const std::string& userId, bool refreshIcon) {
  // Stored even when empty: answers for the earlier member then no longer match and are dropped,
  // and refreshWithDelay sees that there is nobody to load.
  shownUserId_ = userId;
  if (userId.empty()) return;
  auto& player = UserData::userDataInit();
  // Own means signed in with this very id; a signed-out visitor sees the other member's layout.
  ownCentre_ = player.checkLogin() && player.getUserID() == userId;
  // The buttons, texts and badge depend on the id alone, so they change at once and do not wait
  // for the answer.
  applyLayout();
  changSendPostNums();
  // A signed-out visitor is sent as "0", so the parameter is present in both cases.
  const auto parameters = requestParameters({{"uid", userId},
                                             {"myuid", player.checkLogin() ? player.getUserID() : "0"},
                                             {"ver", AppDelegate::getCurrentVersion()}});
  // The callback keeps the id of this request by value; profileAnswered compares it with the
  // member shown when the answer arrives.
  Vorn5APIClient::fetch(PortalHosts::url(PortalHost::Member, kICInfoProfilePath), parameters,
                        {.loadCache = false, .saveCache = true, .needAlert = true, .answerKind = &kICInfoProfileAnswer},
                        platform::weakCallback(this, [userId, refreshIcon](ICInfoView& self, const ApiAnswer& answer,
                                                                            const std::optional<ApiError>&) {
                          self.profileAnswered(userId, refreshIcon, answer);
                        }));
}

// An answer for a member no longer shown is dropped.
void ICInfoView::profileAnswered(const std::string& userId, bool refreshIcon, const ApiAnswer& answer) {
  if (userId != shownUserId_) return;
  // Exists once moreCell has built a closing row, hence the test.
  if (loadingIndiView_) loadingIndiView_->stopAnimating();
  // The list load uses the same spinner; while isLoading_ is set, the list's own answer has to
  // stop it.
  if (!isLoading_) loadView_->stopAnimating();
  const auto parsed = parsedAnswer(answer);
  const ProfileAnswerKind kind = profileAnswerKind(parsed);
  // Nothing readable came: the header and profile_ keep what they had. A signed-out visitor needs
  // no more than that.
  if (kind == ProfileAnswerKind::Unreadable) {
    auto& player = UserData::userDataInit();
    if (!player.checkLogin()) return;
    // The own page falls back to the head picture address that setUserInfo stored on an earlier
    // load.
    if (ownCentre_) {
      const auto stored = platform::UserDefaults::standardUserDefaults().stringForKey(kICIconURL);
      if (stored && !stored->empty())
        loadHeadPicture(UserData::reachableHeadIcon(*stored), platform::Image::imageNamed(kStoredHeadPlaceholder));
    } else {
      // Without a readable profile the message button of another member is switched off; the next
      // readable answer switches it on again below.
      btn_sendMsg_->setEnabled(false);
    }
    return;
  }
  btn_sendMsg_->setEnabled(true);
  // Replaces the whole record, including a follow status that changAttentionBtnTitle had changed
  // locally.
  profile_ = membersOf(parsed, kICInfoProfileKeys);
  // Has to follow the copy above, which would otherwise wipe it out.
  profile_[kRefreshIconKey] = refreshIcon ? "YES" : "NO";
  // A readable answer without a profile shows its message, and the header's labels keep their
  // present content.
  if (kind == ProfileAnswerKind::NoProfile) return showNotice(platform::plainTextOf(profile_, "msg"));
  // Only the portal's answer now tells the name it holds, never a stored one.
  if (kind == ProfileAnswerKind::Profile && !answer.stored())
    UnansweredRename::shared().profileNamed(userId, platform::plainTextOf(profile_, "username"));
  setUserInfo(profile_);
}

// Writes a profile record into the header. The labels come from the argument, but
// showFollowPicture and the theme methods read profile_, so the two agree as long as the caller
// passes profile_, as profileAnswered does.
void ICInfoView::setUserInfo(const platform::Value& record) {
  // Without the "YES" the current head picture stays and no request goes out for it.
  if (platform::plainTextOf(record, kRefreshIconKey) == "YES") {
    const std::string address = shownText(record, "img");
    auto& player = UserData::userDataInit();
    // Only the signed-in member's own address is stored; another member's must not replace it,
    // since profileAnswered falls back to this value on the own page.
    if (player.checkLogin() && player.getUserID() == shownUserId_) {
      auto& defaults = platform::UserDefaults::standardUserDefaults();
      // Kept by its stable name, as the login record keeps it: it reaches the
      // portal at the next start, whatever its port then.
      defaults.setObject(kICIconURL, platform::Value(PortalHosts::stableAddress(address)));
      defaults.synchronizeInBackground();
    }
    // Posted for whichever member is shown, not just for the signed-in one.
    platform::NotificationCenter::defaultCenter().post(kChangeRefreshICIcon);
    // Cleared before the load, so the earlier picture does not stand under a new name while the
    // request runs.
    img_userPic_->setImage(nullptr);
    loadHeadPicture(address, nullptr);
  }
  const std::string level = shownText(record, "markLevel");
  // "v0" and "V0" both hide the mark; a level such as "v3" is shown as "V3".
  img_V1BG_->setHidden(platform::lowercase(level) == "v0");
  lab_V1_->setText(platform::uppercase(level));
  const std::string name = shownText(record, "username");
  nameLbl_->setText(name);
  lab_userLevel_->setText(shownText(record, "levelTitle"));
  // The gender mark follows the name. A name 60 wide puts it at 117 + 60 + 8 = 185; at the full
  // 179 it starts at 304 and ends at 318, still inside the 320.
  const double nameWidth = textWidth(name, 17, 179);
  img_userSex_->setFrame({nameLbl_->frame().x() + nameWidth + 8, 14, 14, 14});
  // Every value other than "1", a missing one included, takes the second picture and colour.
  const bool male = shownText(record, "gender") == "1";
  img_userSex_->setImage(platform::Image::imageNamed(male ? kMalePicture : kFemalePicture));
  const bool day = isDayTheme();
  // The same four colours stand in whiteTheme and blackTheme, which recolour the name on a theme
  // change; they have to be kept equal.
  nameLbl_->setTextColor(male ? (day ? Color::rgb255(53, 160, 217) : Color::rgb255(61, 132, 170))
                              : (day ? Color::rgb255(245, 156, 160) : Color::rgb255(173, 98, 93)));
  lab_userPlace_->setText(cityText(shownText(record, "location")));
  // The "%@" in the format is replaced as plain text; no formatting function reads it.
  lab_userRegistTime_->setText(platform::replaceAll(kICInfoRegistFormat, "%@", shownText(record, "regDate")));
  fillCounts(record);
  showFollowPicture();
}

// Starts the spinner, asks for the picture and switches between the loaded and the default one by
// the outcome. The placeholder may be null, as setUserInfo passes it.
void ICInfoView::loadHeadPicture(const std::string& address, std::shared_ptr<const platform::Image> placeholder) {
  ICImgloadView_->startAnimating();
  // The request may finish after the centre is gone; both callbacks then do nothing.
  std::weak_ptr<ICInfoView> weak = std::static_pointer_cast<ICInfoView>(shared_from_this());
  setImageWithURLRequest(
      img_userPic_, pictureRequestWithURL(address), std::move(placeholder), true, 0, std::nullopt,
      [weak](const platform::net::HttpRequest*, const platform::net::HttpResponse*,
             std::shared_ptr<const platform::Image> image) {
        auto centre = weak.lock();
        if (!centre) return;
        // Stopped before the image is tested, so a success without an image does not leave it
        // spinning; the two pictures then stay as they were.
        centre->ICImgloadView_->stopAnimating();
        if (!image) return;
        centre->img_userPic_->setImage(image);
        // The default picture lies on top, so without this line the loaded one would remain
        // covered.
        centre->img_userDefaultPic_->setHidden(true);
      },
      [weak](const platform::net::HttpRequest*, const platform::net::HttpResponse*, const platform::net::HttpError&) {
        auto centre = weak.lock();
        if (!centre) return;
        centre->ICImgloadView_->stopAnimating();
        // Brings the default back, which an earlier successful load may have hidden.
        centre->img_userDefaultPic_->setHidden(false);
      });
}

// The follow and fan counts, each with its button over the tip and the number.
void ICInfoView::fillCounts(const platform::Value& record) {
  // The first profile reveals both captions, and they stay visible from then on.
  lab_attentionNumsTip_->setHidden(false);
  lab_fensiShuTip_->setHidden(false);
  const std::string follows = shownText(record, "followNum");
  // The row is laid out from this width. With the follow count at x 152 and 20 wide, the fan
  // caption goes to 152 + 20 + 15 = 187 and the fan count to 187 + 48 = 235.
  const double followWidth = textWidth(follows, 10, 200);
  lab_attentionNums_->setText(follows);
  const auto countFrame = lab_attentionNums_->frame();
  auto tipFrame = lab_fensiShuTip_->frame();
  lab_fensiShuTip_->setFrame({countFrame.x() + followWidth + 15, tipFrame.y(), tipFrame.width(), tipFrame.height()});
  // Covers caption and number: for a width of 20 it runs from 117 to 187. Starting 5 above the
  // text at 91, its height of 26 reaches from 86 to 112.
  btn_attentionNums_->setFrame({117, countFrame.y() - 5, followWidth + 50, 26});
  const auto fansFrame = lab_fensiShu_->frame();
  // Reads the caption's frame after it was moved above, so these two steps cannot change places.
  lab_fensiShu_->setFrame({lab_fensiShuTip_->frame().x() + 48, fansFrame.y(), fansFrame.width(), fansFrame.height()});
  const std::string fans = shownText(record, "fansNum");
  lab_fensiShu_->setText(fans);
  const double fansWidth = textWidth(fans, 10, 200);
  // For a follow width of 20 this starts at 117 + 20 + 55 = 192, 5 points after the follow button
  // ends, so the two do not overlap.
  btn_fensiShu_->setFrame({btn_attentionNums_->frame().x() + followWidth + 55, countFrame.y() - 5, fansWidth + 50, 26});
}

void ICInfoView::showFollowPicture() {
  // Before a profile is there the centre shows the not-following picture; with a profile, just the
  // status "1" does.
  const bool notFollowing = !profile_.is_object() || shownText(profile_, kFollowStatusKey) == "1";
  const bool day = isDayTheme();
  const char* picture = notFollowing ? (day ? "foucus.png" : "foucus_dark.png")
                                     : (day ? "Hit_foucus.png" : "Hit_foucus_dark.png");
  btn_attention_->setImage(platform::Image::imageNamed(picture), platform::ControlState::Normal);
}

// Counts the drafts afresh on each call. It runs at build, when a member is set and on the draft
// list's notification, so no counter has to be kept in step.
void ICInfoView::changSendPostNums() {
  const auto drafts = platform::countOf(SendPostQueue::shareQueue().loadDraft());
  if (drafts == 0) {
    draftCountLbl_->setHidden(true);
    return;
  }
  // 99 drafts show as "99", 100 as "99+", which bounds the badge's width.
  const std::string text = drafts > 99 ? std::string("99+") : std::to_string(drafts);
  draftCountLbl_->setText(text);
  if (platform::utf16Length(text) == 1) {
    draftCountLbl_->setFrame({111, 114, 16, 16});
  } else {
    // Text width plus 8, but at least 23.5, centred on x 117. A text 12 wide gives 20, so 23.5 is
    // used and the badge starts at 117 - 11.75 = 105.25.
    const double width = std::max(textWidth(text, 10, 5000) + 8, 23.5);
    draftCountLbl_->setFrame({117 - width / 2, 114, width, 16});
  }
  auto& player = UserData::userDataInit();
  // Asks the login state again instead of using ownCentre_, which getICInfo alone sets and which
  // may be older than a sign-out.
  draftCountLbl_->setHidden(!(player.checkLogin() && player.getUserID() == shownUserId_));
}

// Takes the status being left and stores its opposite: "1" becomes "2", and other values become
// "1". The picture then follows without a new profile request.
void ICInfoView::changAttentionBtnTitle(const std::string& status) {
  // Writing a key needs an object, and profile_ may not be one before the first answer.
  if (!profile_.is_object()) profile_ = platform::Value::object();
  profile_[kFollowStatusKey] = status == "1" ? "2" : "1";
  showFollowPicture();
}

// Drops the stored picture's load first; if that finished later, it would overwrite the picture
// set here.
void ICInfoView::changICBtnBG(std::shared_ptr<const platform::Image> picture) {
  backgroundPicture_.drop();
  backgroundImg_->setImage(std::move(picture));
}

void ICInfoView::showNotice(const std::string& text) {
  // One notice at a time: a text that arrives while another is on screen is discarded, not queued.
  if (HUD_) return;
  HUD_ = platform::ProgressHud::initWithView(std::static_pointer_cast<platform::View>(shared_from_this()));
  addSubview(HUD_);
  HUD_->setMode(platform::ProgressHudMode::Text);
  HUD_->setLabelText(text);
  // shared_from_this gives a pointer to a base class; the step down to ICInfoView comes first
  // because that base and the delegate interface are related only through it.
  HUD_->setDelegate(std::static_pointer_cast<platform::ProgressHudDelegate>(
      std::static_pointer_cast<ICInfoView>(shared_from_this())));
  HUD_->show(true);
  HUD_->hide(true, kCentreNoticeSeconds);
}

void ICInfoView::hudWasHidden(platform::ProgressHud& hud) {
  // Reacts to the notice held here and ignores another one's end.
  if (HUD_.get() != &hud) return;
  HUD_->removeFromSuperview();
  // Lets showNotice work again. hud may refer to the object released here, so it must not be used
  // after this line.
  HUD_.reset();
}

// ---- Lists -----------------------------------------------------------------------------

void ICInfoView::getCurrentYear() { selectYear_ = platform::formatDate(platform::currentTime(), "yyyy"); }

// Loads the selected tab and accepts a stored first page. Unlike getMyPost it does not give way to
// a running load: it clears the flag, and the new number in sendList makes the older answer void.
void ICInfoView::getData() {
  isLoading_ = false;
  postOffset_ = 0;
  postArray_ = platform::Value();
  // The table is told at once, so it does not ask for rows that the emptied list no longer has.
  tableview_->reloadData();
  isLoading_ = true;
  loadView_->startAnimating();
  if (posttype_ == kICInfoThreadsTab) getCurrentYear();
  sendList(ListLoad::FirstStored, posttype_);
}

// Common start of a fresh first page. On true the caller must send a load, because isLoading_ is
// now set and only an answer to that load, or a new start by tab or getData, clears it.
bool ICInfoView::beginFreshList() {
  // A running load is kept and no second one is sent; the pull is ended here, as the refused
  // request will bring no answer to end it.
  if (isLoading_) {
    if (auto header = pullToRefreshController(*tableview_)) header->didFinishRefresh();
    return false;
  }
  postArray_ = platform::Value();
  tableview_->reloadData();
  isLoading_ = true;
  loadView_->startAnimating();
  return true;
}

void ICInfoView::getMyPost() {
  if (!beginFreshList()) return;
  getCurrentYear();
  postOffset_ = 0;
  sendList(ListLoad::First, kICInfoThreadsTab);
}

// Does not reset postOffset_, to which firstPageAnswered adds a page: refreshWithDelay and
// postBtnClick set it to 0 beforehand, and another caller has to do the same.
void ICInfoView::getMyReplyPost() {
  if (beginFreshList()) sendList(ListLoad::First, kICInfoRepliesTab);
}

// Keeps the rows and the offset. The flag turns several requests for the same page, from a tap and
// a drag for instance, into one.
void ICInfoView::getMoreMyPost() {
  if (isLoading_) return;
  isLoading_ = true;
  getCurrentYear();
  sendList(ListLoad::Next, kICInfoThreadsTab);
}

void ICInfoView::getMoreMyReplyPost() {
  if (isLoading_) return;
  isLoading_ = true;
  sendList(ListLoad::Next, kICInfoRepliesTab);
}

const AnswerKind kICInfoPostListAnswer{"a page of a member's threads", isListOfRecords,
                                       {.fields = {"postId", "postTitle"}}};

// The single way out for list requests: it numbers the load, builds the parameters and passes the
// answer on by the kind of load. The callers set isLoading_ and the list's state before.
void ICInfoView::sendList(ListLoad load, int tab) {
  // Example: load 4 runs and a tab switch sends load 5. Answer 4 finds 5 here and is dropped
  // without touching isLoading_, which by then belongs to load 5.
  const unsigned generation = ++listGeneration_;
  auto& player = UserData::userDataInit();
  const bool own = player.checkLogin() && player.getUserID() == shownUserId_;
  // A first page asks from 0 whatever postOffset_ holds; just a next page uses it.
  const auto parameters = requestParameters({{"uid", shownUserId_},
                                             {"type", tab == kICInfoThreadsTab ? "post" : "reply"},
                                             {"year", selectYear_},
                                             {"limit", std::to_string(kICInfoPageSize)},
                                             {"offset", std::to_string(load == ListLoad::Next ? postOffset_ : 0)},
                                             {"ismyPosts", own ? "myself" : "other"},
                                             {"ver", AppDelegate::getCurrentVersion()}});
  Vorn5APIClient::fetch(
      PortalHosts::url(PortalHost::Member, kICInfoPostListPath), parameters,
      {.loadCache = load == ListLoad::FirstStored, .saveCache = true, .needAlert = true,
       .answerKind = &kICInfoPostListAnswer},
      platform::weakCallback(this, [load, generation](ICInfoView& self, const ApiAnswer& answer,
                                                      const std::optional<ApiError>& error) {
        // Only the latest load owns the list.
        if (generation != self.listGeneration_) return;
        // The kind of load decides whether the rows are replaced or extended.
        if (load == ListLoad::Next)
          self.nextPageAnswered(answer);
        else
          self.firstPageAnswered(load, answer, Vorn5APIClient::isCacheMarker(error));
      }));
}

// Replaces the list with a first page. The spinners, the pull and the flag are cleared before the
// answer is examined, so a refusal or an unreadable body does not block later loads.
void ICInfoView::firstPageAnswered(ListLoad load, const ApiAnswer& answer, bool cached) {
  if (loadingIndiView_) loadingIndiView_->stopAnimating();
  loadView_->stopAnimating();
  if (auto header = pullToRefreshController(*tableview_)) header->didFinishRefresh();
  isLoading_ = false;
  const auto parsed = parsedAnswer(answer);
  if (!parsed) {
    postArray_ = platform::Value();
    tableview_->reloadData();
    return;
  }
  // An object instead of an array is a refusal or a message; with status "0" its text is shown.
  // The list was already emptied when the load began.
  if (parsed->is_object()) {
    if (platform::plainTextOf(*parsed, "status") == "0") showNotice(platform::plainTextOf(*parsed, "msg"));
    return;
  }
  if (!parsed->is_array()) return;
  // Starts from an empty array, so the page replaces what was there instead of being added to it.
  postArray_ = platform::Value::array();
  platform::appendWithOnlyKeys(postArray_, *parsed, kPostRowFields);
  const std::size_t count = postArray_.size();
  // "1" means that more may follow. If a page were 20, 20 posts would give "1", while 13 or 0
  // would give "0".
  newsLast_ = count >= static_cast<std::size_t>(kICInfoPageSize) && count % kICInfoPageSize == 0 ? "1" : "0";
  tableview_->reloadData();
  // Advances by a whole page, not by the number received; after a short page newsLast_ is "0" and
  // askNextPage does not use the offset again.
  postOffset_ += kICInfoPageSize;
  showEmptyNotice();
  // Restricted to an answer from the cache: a fresh one pulled past the line would ask for itself
  // again.
  if (load == ListLoad::FirstStored && cached) tableview_->setContentOffset({0, kStoredPageOffset}, false);
}

void ICInfoView::nextPageAnswered(const ApiAnswer& answer) {
  if (loadingIndiView_) loadingIndiView_->stopAnimating();
  isLoading_ = false;
  const auto parsed = parsedAnswer(answer);
  // A refusal is no page: nothing is added.
  if (!parsed || !parsed->is_array()) return;
  // New rows go to the end, so the positions that the existing rows carry stay right.
  platform::appendWithOnlyKeys(postArray_, *parsed, kPostRowFields);
  // Judged by the total. If a page were 20, 40 + 20 = 60 gives "1". When the next page is empty
  // the total stays 60, still a full multiple, so the test for an empty page is what ends the
  // paging.
  const std::size_t total = postArray_.size();
  newsLast_ = total < static_cast<std::size_t>(kICInfoPageSize) || total % kICInfoPageSize != 0 || parsed->empty()
                  ? "0"
                  : "1";
  tableview_->reloadData();
  postOffset_ += kICInfoPageSize;
}

void ICInfoView::showEmptyNotice() {
  // A list that is no array, as after a reset, counts as empty.
  const bool empty = !postArray_.is_array() || postArray_.empty();
  lab_noDataTip_->setHidden(!empty);
  if (!empty) return;
  // The wording depends on the owner and on the tab, which makes four texts.
  const bool threads = posttype_ == kICInfoThreadsTab;
  lab_noDataTip_->setText(ownCentre_ ? (threads ? kICInfoOwnNoThreads : kICInfoOwnNoReplies)
                                     : (threads ? kICInfoOtherNoThreads : kICInfoOtherNoReplies));
}

// Called by a tap on the closing row and by a drag past the end. It stops when the last answer
// showed that nothing follows.
void ICInfoView::askNextPage() {
  if (newsLast_ == "0") return;
  // If a load is already running, the request below is refused, and that load's answer stops this
  // spinner.
  if (loadingIndiView_) loadingIndiView_->startAnimating();
  if (posttype_ == kICInfoThreadsTab)
    getMoreMyPost();
  else
    getMoreMyReplyPost();
}

// Waits half a second before loading. A second pull within that time replaces the first, so one
// refresh runs.
void ICInfoView::refreshTriggered() {
  if (pendingRefresh_) platform::cancelDispatch(pendingRefresh_);
  pendingRefresh_ = platform::dispatchAfter(kInfoRefreshDelay, platform::weakCallback(this, [](ICInfoView& self) {
                                              // Cleared before the work, so neither a new pull nor
                                              // the destructor tries to cancel a call that has
                                              // already fired.
                                              self.pendingRefresh_ = 0;
                                              self.refreshWithDelay();
                                            }));
}

void ICInfoView::refreshWithDelay() {
  // Without a member there is nothing to load; the pull ends rather than spin.
  if (shownUserId_.empty()) {
    if (auto header = pullToRefreshController(*tableview_)) header->didFinishRefresh();
    return;
  }
  // The pull renews the header too, with the head picture loaded again.
  getICInfo(shownUserId_, true);
  // Needed here for the replies, since getMyReplyPost leaves the offset alone.
  postOffset_ = 0;
  if (posttype_ == kICInfoThreadsTab)
    getMyPost();
  else
    getMyReplyPost();
}

// ---- Tab bar ---------------------------------------------------------------------------

void ICInfoView::colourTabs(int selectedTag) {
  // The tag is passed in rather than read from posttype_, so a press can colour a tab before it is
  // selected.
  const bool day = isDayTheme();
  const Color selected = day ? Color::rgb255(53, 160, 217) : Color::rgb255(61, 132, 170);
  const Color other = day ? Color::rgb255(169, 169, 169) : Color::rgb255(165, 175, 187);
  lab_myPost_->setTextColor(selectedTag == kICInfoThreadsTabTag ? selected : other);
  lab_replyPost_->setTextColor(selectedTag == kICInfoRepliesTabTag ? selected : other);
}

void ICInfoView::placeTabMarker(int selectedTag) {
  img_btnPostTip_->setFrame(
      {selectedTag == kICInfoThreadsTabTag ? kTabMarkerThreadsX : kTabMarkerRepliesX, 33, 82, 2});
}

// Only a preview: posttype_ keeps its value, which lets postBtnUp return to the selected tab when
// the finger leaves the button.
void ICInfoView::postBtnDown(int tag) {
  auto self = std::static_pointer_cast<ICInfoView>(shared_from_this());
  platform::View::animate(kTabPressSeconds, [self, tag] {
    self->placeTabMarker(tag);
    self->colourTabs(tag);
  });
}

// Derives the tag from posttype_, the tab whose list is really shown, and so undoes the preview.
void ICInfoView::postBtnUp() {
  const int tag = posttype_ == kICInfoThreadsTab ? kICInfoThreadsTabTag : kICInfoRepliesTabTag;
  auto self = std::static_pointer_cast<ICInfoView>(shared_from_this());
  platform::View::animate(kTabPressSeconds, [self, tag] {
    self->placeTabMarker(tag);
    self->colourTabs(tag);
  });
}

void ICInfoView::postBtnClick(int tag) {
  // Done before the test for the same tab, so marker and colours are right in either case.
  colourTabs(tag);
  placeTabMarker(tag);
  const int tab = tag == kICInfoThreadsTabTag ? kICInfoThreadsTab : kICInfoRepliesTab;
  // A tap on the selected tab does not reload its list.
  if (tab == posttype_) return;
  tableview_->setContentSize({0, 0});
  // Changed before the load starts, because the paging, the empty notice and the theme colours
  // read the tab from here.
  posttype_ = tab;
  postOffset_ = 0;
  postArray_ = platform::Value();
  tableview_->reloadData();
  // The other tab's load, if one runs, is superseded: its answer is dropped
  // and the new tab asks at once.
  isLoading_ = false;
  if (tab == kICInfoThreadsTab)
    getMyPost();
  else
    getMyReplyPost();
}

// ---- Table -----------------------------------------------------------------------------

int ICInfoView::numberOfSectionsInTableView(platform::TableView&) { return 1; }

int ICInfoView::numberOfRowsInSection(platform::TableView&, int) {
  // One more row than there are posts, for the closing "load more" row: 20 posts make 21 rows. An
  // empty list has no closing row and leaves the space to the empty notice.
  const std::size_t count = postArray_.is_array() ? postArray_.size() : 0;
  return count == 0 ? 0 : static_cast<int>(count) + 1;
}

double ICInfoView::heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) { return kInfoRowHeight; }

double ICInfoView::heightForHeaderInSection(platform::TableView&, int) { return 0; }

std::shared_ptr<platform::TableViewCell> ICInfoView::cellForRowAtIndexPath(platform::TableView& tableView,
                                                                           const platform::IndexPath& indexPath) {
  const std::size_t count = postArray_.is_array() ? postArray_.size() : 0;
  // The row after the last post is the closing one.
  if (indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= count) return moreCell(tableView);
  const platform::Value& entry = postArray_[static_cast<std::size_t>(indexPath.row)];
  // The row reads other key names than the list service sends, so the entry is copied under the
  // names MyPostCell expects, with its position added as text.
  platform::Value record = platform::dictionary();
  record["closed"] = platform::valueFor(entry, "closed");
  record["postId"] = platform::valueFor(entry, "postId");
  record["postLink_2_3"] = platform::valueFor(entry, "postLink");
  record[kMyPostBoard] = platform::valueFor(entry, "fname");
  record[kMyPostDate] = platform::valueFor(entry, "createDate");
  record[kMyPostReplies] = platform::valueFor(entry, "reply");
  record[kMyPostTitle] = platform::valueFor(entry, "postTitle");
  record[kMyPostIndex] = std::to_string(indexPath.row);
  // A key the entry lacks is left out, as the row reads a missing key.
  for (auto it = record.begin(); it != record.end();) it = it->is_null() ? record.erase(it) : std::next(it);
  // The cast gives null when no cell is waiting or it is of another type; both cases make a new
  // cell.
  auto cell = std::dynamic_pointer_cast<MyPostCell>(tableView.dequeueReusableCellWithIdentifier(kICInfoPostCellIdentifier));
  if (cell) {
    cell->updateWithItem(record);
  } else {
    cell = MyPostCell::initWithItem(record, kICInfoPostCellIdentifier);
    cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
  }
  // Set for new and reused cells alike, so the row's taps arrive at this view.
  cell->setDelegate(std::static_pointer_cast<MyPostCellDelegate>(std::static_pointer_cast<ICInfoView>(shared_from_this())));
  return cell;
}

// Supplies the closing row. Its views are made once and reused with the cell, while the text is
// set on every call.
std::shared_ptr<platform::TableViewCell> ICInfoView::moreCell(platform::TableView& tableView) {
  auto cell = tableView.dequeueReusableCellWithIdentifier(kICInfoMoreCellIdentifier);
  if (!cell) {
    const bool day = isDayTheme();
    cell = platform::TableViewCell::create(platform::TableViewCellStyle::Subtitle, kICInfoMoreCellIdentifier);
    cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    cell->contentView()->setBackgroundColor(day ? Color::rgb255(236, 236, 236) : Color::rgb255(36, 37, 41));
    auto label = makeLabel({15, 32, 290, 16}, {.fontSize = 14, .alignment = platform::TextAlignment::Center});
    label->setNumberOfLines(0);
    label->setTextColor(Color::rgb255(91, 94, 101));
    label->setTag(kICInfoMoreLabelTag);
    cell->contentView()->addSubview(label);
    // Kept as a member so that askNextPage and the answers can reach it; until the first closing
    // row is built it is null, which is why its users test it.
    loadingIndiView_ = platform::ActivityIndicatorView::initWithActivityIndicatorStyle(
        day ? platform::ActivityIndicatorViewStyle::Gray : platform::ActivityIndicatorViewStyle::White);
    loadingIndiView_->setHidesWhenStopped(true);
    // The label's centre is at 15 + 145 = 160, so the spinner's centre lies at 60, on the same
    // height as the text.
    loadingIndiView_->setCenter({label->center().x - 100, label->center().y});
    cell->contentView()->addSubview(loadingIndiView_);
  }
  // Found by tag because a reused cell has no other link to its label; newsLast_ may have changed
  // since the cell was last shown.
  if (auto label = std::dynamic_pointer_cast<platform::Label>(cell->contentView()->viewWithTag(kICInfoMoreLabelTag)))
    label->setText(newsLast_ == "0" ? kICInfoNoMoreText : kICInfoLoadMoreText);
  return cell;
}

void ICInfoView::didSelectRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) {
  tableView.deselectRowAtIndexPath(indexPath, true);
  // A post's tap is passed to its cell; a tap on the closing row asks for the next page.
  const std::size_t count = postArray_.is_array() ? postArray_.size() : 0;
  if (indexPath.row >= 0 && static_cast<std::size_t>(indexPath.row) < count) {
    if (auto cell = std::dynamic_pointer_cast<MyPostCell>(tableView.cellForRowAtIndexPath(indexPath))) cell->doClickCell();
    return;
  }
  askNextPage();
}

void ICInfoView::scrollViewDidEndDragging(platform::ScrollView& scrollView, bool) {
  // With a view 460 high and 1000 of content this is true from an offset of 590, 50 beyond the 540
  // where the list's end meets the view's bottom. Content shorter than 410 passes without
  // scrolling, and newsLast_ then decides.
  if (scrollView.contentSize().height - scrollView.contentOffset().y <= frame().height() - kInfoNextPageDrag)
    askNextPage();
}

// The entry handed over is the list service's own, not the row's record.
void ICInfoView::index(MyPostCell&, int index) {
  // The position comes from the row and the list may have been emptied meanwhile, so it is checked
  // before use.
  const std::size_t count = postArray_.is_array() ? postArray_.size() : 0;
  if (index >= 0 && static_cast<std::size_t>(index) < count)
    if (auto d = delegate()) d->clickPostCell(postArray_[static_cast<std::size_t>(index)]);
  // Runs whether or not the position was valid, which brings the rows in line with the present
  // list.
  tableview_->reloadData();
}

// ---- Look ------------------------------------------------------------------------------

void ICInfoView::applyTheme() {
  // Runs at build and on each theme notification. The two methods colour the same set of views, so
  // a view added to one needs its counterpart in the other, or it keeps the earlier theme's look.
  if (isDayTheme())
    whiteTheme();
  else
    blackTheme();
}

void ICInfoView::whiteTheme() {
  const Color header = Color::rgb255(250, 250, 250);
  for (const auto* view : {&headerView_, &coverView_}) (*view)->setBackgroundColor(header);
  img_postBtnBG_->setBackgroundColor(header);
  tableview_->setBackgroundColor(Color::rgb255(236, 236, 236));
  lab_userLevel_->setTextColor(Color::rgb255(69, 69, 69));
  for (const auto* grey : {&lab_userPlace_, &lab_userRegistTime_, &lab_attentionNumsTip_, &lab_fensiShuTip_})
    (*grey)->setTextColor(Color::rgb255(174, 174, 174));
  for (const auto* count : {&lab_attentionNums_, &lab_fensiShu_}) (*count)->setTextColor(Color::rgb255(53, 160, 217));
  lab_V1_->setTextColor(Color::white());
  img_btnPostTip_->setBackgroundColor(Color::rgb255(53, 160, 217));
  img_postDownLine_->setBackgroundColor(Color::rgb255(209, 209, 209));
  lab_noDataTip_->setTextColor(Color::rgb255(192, 197, 205));
  draftCountLbl_->setBackgroundColor(Color::rgb255(255, 0, 0));
  draftCountLbl_->setTextColor(Color::white());
  draftCountLbl_->setAlpha(1.0);
  img_userPic_->setAlpha(1.0);
  img_userDefaultPic_->setAlpha(1.0);
  loadView_->setActivityIndicatorViewStyle(platform::ActivityIndicatorViewStyle::Gray);
  ICImgloadView_->setActivityIndicatorViewStyle(platform::ActivityIndicatorViewStyle::Gray);
  // Without a profile the name takes the neutral blue; with a user name the gender decides, as in
  // setUserInfo.
  if (!profile_.is_object() || profile_.empty()) nameLbl_->setTextColor(Color::rgb255(53, 160, 217));
  if (profile_.is_object() && platform::hasKey(profile_, "username"))
    nameLbl_->setTextColor(shownText(profile_, "gender") == "1" ? Color::rgb255(53, 160, 217)
                                                                 : Color::rgb255(245, 156, 160));
  btn_sendMsg_->setImage(platform::Image::imageNamed("messege.png"), platform::ControlState::Normal);
  showOwnButtons({"favorite.png", "favorite_hit.png"}, {"scratch.png", "scratch_hit.png"}, {"edit.png", "edit_hit.png"});
  // The tabs and the follow button choose their look by the theme in their own methods, so they
  // are run again here.
  colourTabs(posttype_ == kICInfoThreadsTab ? kICInfoThreadsTabTag : kICInfoRepliesTabTag);
  showFollowPicture();
}

// The member's own buttons: favourites, drafts and the profile editor, each
// with its picture and its pressed picture.
void ICInfoView::showOwnButtons(const ButtonPictures& favourites, const ButtonPictures& drafts,
                                const ButtonPictures& profile) {
  // Plain pointers are enough, as the table lives no longer than this call while the members own
  // the buttons.
  const std::pair<platform::Button*, const ButtonPictures*> buttons[] = {
      {btn_favorite_.get(), &favourites}, {btn_sendQueue_.get(), &drafts}, {btn_modifyICPic_.get(), &profile}};
  for (const auto& [button, pictures] : buttons) {
    button->setImage(platform::Image::imageNamed(pictures->first), platform::ControlState::Normal);
    button->setImage(platform::Image::imageNamed(pictures->second), platform::ControlState::Highlighted);
  }
}

void ICInfoView::blackTheme() {
  const Color header = Color::rgb255(36, 37, 41);
  for (const auto* view : {&headerView_, &coverView_}) (*view)->setBackgroundColor(header);
  img_postBtnBG_->setBackgroundColor(header);
  tableview_->setBackgroundColor(Color::rgb255(36, 37, 41));
  lab_userLevel_->setTextColor(Color::rgb255(110, 119, 130));
  for (const auto* grey : {&lab_userPlace_, &lab_userRegistTime_, &lab_attentionNumsTip_, &lab_fensiShuTip_})
    (*grey)->setTextColor(Color::rgb255(174, 174, 174));
  for (const auto* count : {&lab_attentionNums_, &lab_fensiShu_}) (*count)->setTextColor(Color::rgb255(61, 132, 170));
  lab_V1_->setTextColor(Color::rgb255(229, 237, 241));
  img_btnPostTip_->setBackgroundColor(Color::rgb255(61, 132, 170));
  img_postDownLine_->setBackgroundColor(Color::rgb255(55, 57, 62));
  lab_noDataTip_->setTextColor(Color::rgb255(110, 119, 130));
  draftCountLbl_->setBackgroundColor(Color::rgb255(185, 15, 15));
  draftCountLbl_->setTextColor(Color::white());
  // The dark look dims the badge and both head pictures; whiteTheme sets the same alphas back to
  // 1.0.
  draftCountLbl_->setAlpha(0.85);
  img_userPic_->setAlpha(0.5);
  img_userDefaultPic_->setAlpha(0.5);
  loadView_->setActivityIndicatorViewStyle(platform::ActivityIndicatorViewStyle::White);
  ICImgloadView_->setActivityIndicatorViewStyle(platform::ActivityIndicatorViewStyle::White);
  // The gender colour needs a profile with a user name; otherwise the name keeps the dark theme's
  // blue.
  if (!profile_.is_object() || !platform::hasKey(profile_, "username")) nameLbl_->setTextColor(Color::rgb255(61, 132, 170));
  else
    nameLbl_->setTextColor(shownText(profile_, "gender") == "1" ? Color::rgb255(61, 132, 170)
                                                                 : Color::rgb255(173, 98, 93));
  btn_sendMsg_->setImage(platform::Image::imageNamed("messege_dark.png"), platform::ControlState::Normal);
  showOwnButtons({"fav_dark.png", "fav_dark_hit.png"}, {"skt_dark.png", "skt_dark_hit.png"},
                 {"idet_dark.png", "idet_dark_hit.png"});
  colourTabs(posttype_ == kICInfoThreadsTab ? kICInfoThreadsTabTag : kICInfoRepliesTabTag);
  showFollowPicture();
}

// ---- Taps, handed to the delegate with the profile record ----------------------------

void ICInfoView::doModfiyICInfo() {
  // The event is counted even when no delegate is set. profile_ is handed over as it stands and
  // need not be an object before the first answer.
  platform::services::UsageAnalytics::shared().event(kEditProfileEvent);
  if (auto d = delegate()) d->clickICInfo(profile_);
}
void ICInfoView::doGetFavorite() {
  platform::services::UsageAnalytics::shared().event(kFavoritesEvent);
  if (auto d = delegate()) d->clickFavorite(profile_);
}
void ICInfoView::doSendPicQueue() {
  if (auto d = delegate()) d->clickSendMorePic(profile_);
}
void ICInfoView::doAttentionNums() {
  // The follow and fan lists are opened without the record.
  if (auto d = delegate()) d->clickAttentionList();
}
void ICInfoView::doClickFans() {
  if (auto d = delegate()) d->clickFansList();
}
void ICInfoView::doSendMsg() {
  if (auto d = delegate()) d->clickSendMsg(profile_);
}
void ICInfoView::doAttention() {
  // Changes nothing in the view itself: the picture turns when changAttentionBtnTitle is called
  // with the status being left.
  if (auto d = delegate()) d->clickAddorCancleAttention(profile_);
}

void ICInfoView::doChangeICBG() {
  // Offers the upload of a new background or a cancel; the choice comes back in
  // didDismissWithButtonIndex.
  auto self = std::static_pointer_cast<ICInfoView>(shared_from_this());
  auto sheet = platform::ActionSheet::initWithTitle("", std::static_pointer_cast<platform::ActionSheetDelegate>(self),
                                                    kICInfoBackgroundCancelTitle, "", {kICInfoBackgroundUploadTitle});
  sheet->showInView(self);
}

void ICInfoView::didDismissWithButtonIndex(platform::ActionSheet&, int buttonIndex) {
  // Button 0 leads on to the delegate; other ways of closing the sheet end here.
  if (buttonIndex != 0) return;
  if (auto d = delegate()) d->clickChangeICBG();
}

}  // namespace vorn
