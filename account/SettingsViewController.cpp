/*
 * Builds the settings page as one scrolling column of rows and runs what a tap or switch on them
 * starts. setUpScreen lays the rows out from top to bottom, each placed from the one before it,
 * then adds a confirmation panel that signing out and unbinding Weibo share. Stored defaults hold
 * the choices: a switch whose change cannot be saved goes back to what is stored. The Weibo
 * nickname, the newest version and the recommended applications come from requests whose answers
 * fill or extend the finished page. Those callbacks are bound weakly, as the screen may close
 * before an answer comes.
 */
#include "account/SettingsViewController.h"

#include "account/AboutUsViewController.h"
#include "account/MoreAppView.h"
#include "account/TuiJianViewController.h"
#include "core/AppDelegate.h"
#include "core/DeviceChecks.h"
#include "core/LaunchKeys.h"
#include "core/LoginGate.h"
#include "core/ParentViewController.h"
#include "core/PushSettingUpload.h"
#include "core/SaveAct.h"
#include "core/ShareKeys.h"
#include "core/StandardDefaults.h"
#include "core/StartupKeys.h"
#include "core/StartupPrompts.h"
#include "core/Theme.h"
#include "core/ThemeChangeBaseView.h"
#include "core/UserData.h"
#include "core/VersionNumber.h"
#include "forum/compose/SendPostQueue.h"
#include "net/PortalHosts.h"
#include "net/Vorn5APIClient.h"
#include "net/Vorn5CacheClient.h"
#include "net/ZorbHTTPClient.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/ObjectFormat.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/UsageAnalytics.h"
#include "platform/services/WeiboConnect.h"
#include "platform/ui/Application.h"
#include "platform/ui/Device.h"
#include "platform/ui/FeedbackScreen.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageDownloadCache.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/Window.h"
#include "ui/ButtonPr.h"
#include "ui/ShareEvents.h"
#include "ui/ViewMakers.h"

namespace vorn {
namespace {

using platform::Color;

// The rows share this height, and the layout sums below build on it: a name label fills it, and
// centres are worked out from it.
constexpr double kSettingsRowHeight = 46;
constexpr double kRowGap = 10;
constexpr double kTipHeight = 28;
// The version answer nests its value: "app" is looked up inside the dictionary under "ver", as in
// {"ver": {"app": "5.2"}}.
constexpr char kVersionAnswerKey[] = "ver";
constexpr char kVersionAppKey[] = "app";
// The push answer carries "status", where the text "1" means accepted, and "msg", the reason shown
// to the member when the status is anything else.
constexpr char kPushStatusKey[] = "status";
constexpr char kPushMessageKey[] = "msg";
constexpr char kPushAccepted[] = "1";

// Colours are functions rather than constants because byTheme has to be asked again at each
// repaint.
Color nameColour() { return byTheme(Color::rgb255(69, 69, 69), Color::rgb255(165, 175, 187)); }
Color valueColour() { return byTheme(Color::rgb255(53, 160, 217), Color::rgb255(61, 132, 170)); }
// By night the muted grey is lighter than 53585e, which does not read (under
// 3 to 1) on the rows' 49,50,55 nor on the page.
Color tipColour() { return byTheme(AppDelegate::getColor("9fa0a0"), Color::rgb255(128, 137, 148)); }

// The stored authorisation is itself the mark of a binding; there is no separate flag. Removing
// kSinaWeiboAuthData in weiboRevoked is therefore what makes the account unbound for addWeiboRow
// and bindSinaWeibo.
bool weiboBound() { return !defaults().objectForKey(kSinaWeiboAuthData).is_null(); }

// What the switches show of the stored choices.
bool storedPushSwitch() { return defaults().stringForKey(kReceivedPushOrNot).value_or("") != kReceivedPushOff; }
// Exactly the kFullScreenShots text shows this switch off, and any other stored text shows it on.
// storedPushSwitch follows the same rule with kReceivedPushOff.
bool storedFullScreenSwitch() { return defaults().stringForKey(kFullScreenKey).value_or("") != kFullScreenShots; }

// Whether the system lets the application show remote notifications.
bool notificationsAllowed() { return platform::Application::sharedApplication().enabledRemoteNotificationTypes() != 0; }

}  // namespace

// Gives one of three texts, which compareVersionNo shows and also compares to decide whether the
// row takes touches. An answer that does not parse, or lacks the nested value, gives the unknown
// text rather than the latest one. A portal version older than the installed one counts as latest:
// "5.1" against an installed "5.2" offers nothing.
std::string versionStateOf(const ApiAnswer& answer, std::string_view installed) {
  const auto parsed = parsedAnswer(answer);
  if (!parsed || !platform::isDictionary(*parsed)) return kVersionUnknownText;
  const platform::Value ver = platform::valueFor(*parsed, kVersionAnswerKey);
  if (!platform::isDictionary(ver)) return kVersionUnknownText;
  const platform::Value app = platform::valueFor(ver, kVersionAppKey);
  if (app.is_null()) return kVersionUnknownText;
  const std::string portal = platform::plainTextOf(app);
  if (portal == installed) return kVersionLatestText;
  // Compared component by component: "5.2.0" and "5.2" are one version, and
  // "5.10" is newer than "5.9".
  return isNewerVersion(portal, installed) ? kVersionNewText : kVersionLatestText;
}

// Looks at the first character alone: "7.1.2" gives 7. An empty text, or one that does not start
// with a digit, gives 0, which checkVersion treats as below 6 and toComment sends to its last
// branch.
int firstDigitOfSystemVersion() {
  const std::string& version = platform::Device::currentDevice().systemVersion();
  if (version.empty() || version[0] < '0' || version[0] > '9') return 0;
  return version[0] - '0';
}

SettingsViewController::SettingsViewController() = default;

// The observer added in setUpScreen is registered under this pointer, so it has to be taken off
// before the object is gone.
SettingsViewController::~SettingsViewController() { platform::NotificationCenter::defaultCenter().removeObserver(this); }

// ---- Building ------------------------------------------------------------------

void SettingsViewController::setUpScreen() {
  // Hears of a Weibo binding finished outside this screen. The nickname is then fetched, and
  // nicknameArrived updates the row.
  platform::NotificationCenter::defaultCenter().addObserver(
      this, kSinaLogIn, platform::weakCallback(this, [](SettingsViewController& self, const platform::Notification&) {
        self.getUserInfo();
      }));
  // The order of these calls is the order on the screen, because a row takes its position from
  // rows_.back() or from the tip above it. Moving a call moves the row and shifts the ones after
  // it.
  buildTitleBar();
  buildScrollView();
  addAccountRow();
  addWeiboRow();
  addNightModeRow();
  addNotificationRow();
  addDisturbRows();
  addFullScreenRows();
  addClearCacheRow();
  addVersionRow();
  // Has to follow addVersionRow, since the answer writes to the status label made there.
  checkIsNewVersion();
  addPlainRows();
  getMoreApp();
  // Leaves a margin of one row gap under the last fixed row. moreAppsArrived sets a larger size
  // once there are recommended applications to show.
  mainScrollViw_->setContentSize({0, aboutBtn()->frame().maxY() + kRowGap});
  // Added last, so that the dimming view and the panel lie above the title bar and the scroll
  // view.
  addAccount();
}

void SettingsViewController::buildTitleBar() {
  titleBar_ = makeTitleBar({.title = kSettingsScreenTitle,
                            .titleFrame = platform::Rect{63, 0, 42, kTitleBarHeight},
                            .titleFontSize = 19,
                            .backPicture = kSettingsClosePicture},
                           std::static_pointer_cast<SettingsViewController>(shared_from_this()),
                           &SettingsViewController::doBack);
  view()->addSubview(titleBar_.bar);
}

void SettingsViewController::buildScrollView() {
  mainScrollViw_ = platform::ScrollView::create({0, kTitleBarHeight, 320, byScreenHeight(419.0, 507.0)});
  mainScrollViw_->setBackgroundColor(Color::clear());
  view()->addSubview(mainScrollViw_);
}

// Gives the centre for a view below another. With two rows of 46 the visible space equals the gap:
// a centre at 33 and a gap of 10 give 89, so the first ends at 56 and the next starts at 66. Under
// a 28-point tip the space is 9 points less than the gap, because the tip's height is added where
// half of each height would be exact: a gap of 20 shows as 11.
double SettingsViewController::centreBelow(const platform::View& above, double gap) const {
  return above.center().y + above.frame().size.height + gap;
}

// Makes a full-width row and records it twice over: in rows_, from which later rows are placed,
// and its label in nameLabels_, which the theme change repaints. The label is also handed back
// through nameLbl, normally a member that other methods rewrite.
std::shared_ptr<ThemeChangeBaseView> SettingsViewController::addRow(double centreY, const std::string& name,
                                                                    std::shared_ptr<platform::Label>& nameLbl,
                                                                    void (SettingsViewController::*action)()) {
  auto row = ThemeChangeBaseView::initWithFrame({0, 10, 320, kSettingsRowHeight});
  // Replaces the position given in the frame above; the size is what stays of it.
  row->setCenter({160, centreY});
  setBtnHighlighted(*row, {320, kSettingsRowHeight}, 0, 0, 0);
  // Rows that carry a switch, and the notifications row, pass no action, so a tap on the row
  // itself does nothing.
  if (action)
    row->addTarget(std::static_pointer_cast<SettingsViewController>(shared_from_this()), action,
                   platform::ControlEvent::TouchUpInside);
  nameLbl = makeLabel({15, 0, 145, kSettingsRowHeight}, {.fontSize = 15, .text = name});
  row->addSubview(nameLbl);
  nameLabels_.push_back(nameLbl);
  mainScrollViw_->addSubview(row);
  rows_.push_back(row);
  return row;
}

// The text is right-aligned and ends at 142 + 145 = 287, ten points before the arrow that addArrow
// puts at 297.
std::shared_ptr<platform::Label> SettingsViewController::addValueLabel(ThemeChangeBaseView& row, const std::string& text) {
  auto label = makeLabel({142, 0, 145, kSettingsRowHeight},
                         {.fontSize = 15, .alignment = platform::TextAlignment::Right, .text = text});
  row.addSubview(label);
  return label;
}

std::shared_ptr<platform::ImageView> SettingsViewController::addArrow(ThemeChangeBaseView& row) {
  auto arrow = platform::ImageView::create({297, 16, 8, 15});
  arrow->setImage(platform::Image::imageNamed(kSettingsArrowPicture));
  row.addSubview(arrow);
  return arrow;
}

std::shared_ptr<platform::Switch> SettingsViewController::addSwitch(
    ThemeChangeBaseView& row, bool on, void (SettingsViewController::*action)(platform::Control&)) {
  // Systems whose version starts with 7 or 8 get the switch 25 points further right. There its
  // frame ends at 255 + 50 = 305, the same edge as the arrows' 297 + 8.
  const double x = platform::Device::currentDevice().systemVersionStartsWithAnyOf("78") ? 255 : 230;
  auto toggle = platform::Switch::create({x, 9, 50, 27});
  // The stored state is set before the action is attached, so that building the page cannot run
  // the action.
  toggle->setOn(on);
  toggle->addTarget(std::static_pointer_cast<SettingsViewController>(shared_from_this()), action,
                    platform::ControlEvent::ValueChanged);
  row.addSubview(toggle);
  return toggle;
}

std::shared_ptr<platform::Label> SettingsViewController::addTip(double centreY, const std::string& text) {
  auto tip = makeLabel({0, 0, 320, kTipHeight}, {.fontSize = 11, .alignment = platform::TextAlignment::Center, .text = text});
  tip->setNumberOfLines(2);
  tip->setCenter({160, centreY});
  mainScrollViw_->addSubview(tip);
  return tip;
}

// The first row starts 10 points down: its centre is 10 + 23 = 33. It is built as signed out, and
// loginSucBack rewrites both labels when a member is signed in.
void SettingsViewController::addAccountRow() {
  auto row = addRow(10 + kSettingsRowHeight / 2, kSettingsAccountText, accountLbl_, &SettingsViewController::bindVorn);
  vornNameLbl_ = addValueLabel(*row, kSettingsSignedOutText);
  accountArrow_ = addArrow(*row);
  if (UserData::userDataInit().checkLogin())
    loginSucBack();
}

// The row has three states. Without a binding it keeps the unbound text and its arrow. With a
// binding and a stored nickname it shows the name and hides the arrow. With a binding alone it
// shows a stand-by text while getUserInfo asks Weibo for the name.
void SettingsViewController::addWeiboRow() {
  auto row = addRow(centreBelow(*rows_.back(), kRowGap), kSettingsWeiboText, weiboLbl_,
                    &SettingsViewController::bindSinaWeibo);
  weiboNameLbl_ = addValueLabel(*row, kSettingsWeiboUnboundText);
  weiboArrow_ = addArrow(*row);
  if (!weiboBound()) return;
  if (auto nickname = defaults().stringForKey(kWeiboNiCheng)) {
    weiboNameLbl_->setText(*nickname);
    weiboArrow_->setHidden(true);
  } else {
    weiboNameLbl_->setText(kSettingsWeiboNoNameText);
    getUserInfo();
  }
}

void SettingsViewController::addNightModeRow() {
  auto row = addRow(centreBelow(*rows_.back(), kRowGap), kSettingsNightModeText, blackModeLbl_, nullptr);
  blackModeSwitch_ = addSwitch(*row, AppDelegate::getCurrentMode() == kThemeModeBlack,
                               &SettingsViewController::switchBlackModeAction);
}

// The name label of this row is kept in disturbLbl_, while the "do not disturb" row built next
// uses pushLbl_; check the text constant before changing either.
void SettingsViewController::addNotificationRow() {
  auto row = addRow(centreBelow(*rows_.back(), kRowGap), kSettingsNotificationsText, disturbLbl_, nullptr);
  // Read once: a change in the system's settings shows when the screen opens again.
  newsLbl_ = addValueLabel(*row, notificationsAllowed() ? kSettingsNotificationsOnText : kSettingsNotificationsOffText);
}

// The tip explains the notifications row above it and is centred 18 points under that row's end.
// With a height of 28 it starts 4 points below the row.
void SettingsViewController::addDisturbRows() {
  pushLabTip_ = addTip(rows_.back()->frame().maxY() + 18, kSettingsPushTip);
  auto row = addRow(centreBelow(*pushLabTip_, 20), kSettingsDisturbText, pushLbl_, nullptr);
  pushSwitch_ = addSwitch(*row, storedPushSwitch(), &SettingsViewController::switchAction);
}

// This tip belongs to the switch row above and sits closer than the first one: its centre is 12
// points under the row, so the 28-point label reaches 2 points into it.
void SettingsViewController::addFullScreenRows() {
  disturbLblTip_ = addTip(rows_.back()->frame().maxY() + 12, kSettingsDisturbTip);
  auto row = addRow(centreBelow(*disturbLblTip_, 15), kSettingsFullScreenText, fullScreenLbl_, nullptr);
  fullScreenSwitch_ = addSwitch(*row, storedFullScreenSwitch(), &SettingsViewController::switchFullScreen);
}

void SettingsViewController::addClearCacheRow() {
  auto row = addRow(centreBelow(*rows_.back(), kRowGap), kSettingsClearCacheText, clearCacheLbl_,
                    &SettingsViewController::clearCache);
  // The size is read once here and again in clearCache; pictures stored while the page is open do
  // not change it.
  cacheSizeLbl_ = addValueLabel(*row, Vorn5CacheClient::sharedClient().getImgCacheSize());
}

void SettingsViewController::addVersionRow() {
  auto row = addRow(centreBelow(*rows_.back(), kRowGap),
                    platform::fillObjects(kSettingsVersionFormat, {AppDelegate::getCurrentVersion()}),
                    currentVersionLbl_, &SettingsViewController::checkVersion);
  // Takes touches only once a newer version is known.
  row->setUserInteractionEnabled(false);
  // Stands until compareVersionNo has an outcome, and returns when the request fails.
  versionStatusLbl_ = addValueLabel(*row, kVersionUnknownText);
}

void SettingsViewController::addPlainRows() {
  // These rows overlap by a point, so that their hairlines coincide.
  const double overlap = kSettingsRowHeight - 1;
  // Centres lie 45 points apart instead of 46 plus a gap: under a version row centred at 480 they
  // come to 525, 570, 615 and 660.
  addRow(rows_.back()->center().y + overlap, kSettingsCommentText, commentLbl_, &SettingsViewController::toComment);
  addRow(rows_.back()->center().y + overlap, kSettingsFeedbackText, feedbackLbl_, &SettingsViewController::toFeedBack);
  auto recommend = addRow(rows_.back()->center().y + overlap, kSettingsRecommendText, recommendLbl_,
                          &SettingsViewController::toRecommend);
  recommentArrow_ = addArrow(*recommend);
  addRow(rows_.back()->center().y + overlap, kSettingsAboutText, aboutLbl_, &SettingsViewController::entryAboutUs);
}

// Builds the dimming view and the panel once, hidden and fully transparent, so that showPanel can
// fade them in from zero. bindVorn and bindSinaWeibo fill in the heading, the name and the title
// of the second button each time before showing it.
void SettingsViewController::addAccount() {
  auto self = std::static_pointer_cast<SettingsViewController>(shared_from_this());
  const double height = platform::Screen::mainScreen().bounds().size.height;
  alterView_ = platform::View::create({0, -20, 320, height});
  alterView_->setBackgroundColor(Color::black());
  alterView_->setHidden(true);
  alterView_->setAlpha(0);
  // A tap beside the panel does the same as its cancel button. The recogniser sits on the dimming
  // view, which is a sibling of the panel and not its parent, so touches on the panel do not reach
  // it.
  auto tap = std::make_shared<platform::TapGestureRecognizer>();
  tap->addTarget(platform::weakCallback(this, [](SettingsViewController& screen, platform::GestureRecognizer&) {
    screen.doCancle();
  }));
  alterView_->addGestureRecognizer(tap);
  view()->addSubview(alterView_);

  alterViewBG_ = platform::View::create({25, byScreenHeight(160.0, 204.0), 270, 137});
  alterViewBG_->layer().cornerRadius = 10;
  alterViewBG_->setHidden(true);
  alterViewBG_->setAlpha(0);
  view()->addSubview(alterViewBG_);

  lab_alterTip_ = makeLabel({0, 20, 270, 20}, {.fontSize = 17, .alignment = platform::TextAlignment::Center});
  alterViewBG_->addSubview(lab_alterTip_);
  lab_alterName_ = makeLabel({0, 55, 270, 17}, {.fontSize = 16, .alignment = platform::TextAlignment::Center});
  alterViewBG_->addSubview(lab_alterName_);
  img_Line1_ = platform::ImageView::create({0, 93, 270, 1});
  alterViewBG_->addSubview(img_Line1_);
  // The lower strip divides the panel exactly: 135 for cancel, 1 for the upright line and 134 for
  // the second button make 270, and 93 + 44 is the panel's height of 137.
  btn_vornCancle_ = makeCustomButton({0, 93, 135, 44}, {.title = kSettingsPanelCancelText, .titleFontSize = 15}, self,
                                     &SettingsViewController::doCancle);
  alterViewBG_->addSubview(btn_vornCancle_);
  img_Line2_ = platform::ImageView::create({135, 93, 1, 44});
  alterViewBG_->addSubview(img_Line2_);
  btn_vornLogout_ = makeCustomButton({136, 93, 134, 44},
                                     {.title = kSettingsPanelLogoutDefault, .titleFontSize = 15, .tag = kSettingsLogoutButtonTag},
                                     self, &SettingsViewController::doLogout);
  alterViewBG_->addSubview(btn_vornLogout_);
  for (const auto& button : {btn_vornCancle_, btn_vornLogout_}) {
    button->setBackgroundColor(Color::clear());
    button->setContentHorizontalAlignment(platform::ControlContentHorizontalAlignment::Center);
  }
}

// ---- Account and Weibo ---------------------------------------------------------

void SettingsViewController::loginSucBack() {
  // Once signed in, the left label holds the member's name instead of the row's title, and the
  // right one offers the sign-out. bindVorn later reads the name for the panel from this label.
  accountLbl_->setText(UserData::userDataInit().getUserName());
  vornNameLbl_->setText(kSettingsLogoutText);
  accountArrow_->setHidden(false);
}

void SettingsViewController::showSignedOutAccount() {
  accountLbl_->setText(kSettingsAccountText);
  vornNameLbl_->setText(kSettingsSignedOutText);
  accountArrow_->setHidden(false);
}

void SettingsViewController::showWeiboUnbound() {
  weiboNameLbl_->setText(kSettingsWeiboUnboundText);
  weiboArrow_->setHidden(false);
}

// Signed out, a tap opens the login. Signed in, it leads to a sign-out by one of two ways: with
// stored drafts an alert warns about them, since signing out empties the draft box; without drafts
// the panel asks. One confirmation is enough, so the alert's way never shows the panel.
void SettingsViewController::bindVorn() {
  if (!UserData::userDataInit().checkLogin()) {
    presentLoginGate(*this, std::static_pointer_cast<SettingsViewController>(shared_from_this()));
    return;
  }
  // The button is shared with the Weibo unbinding, whose title may still be on it from an earlier
  // use.
  btn_vornLogout_->setTitle(kSettingsLogoutText, platform::ControlState::Normal);
  const platform::Value drafts = SendPostQueue::shareQueue().loadDraft();
  if (drafts.is_array() && !drafts.empty()) {
    auto dialog = platform::AlertDialog::initWithTitle(
        "", kSettingsDraftAlertMessage, std::static_pointer_cast<SettingsViewController>(shared_from_this()),
        kSettingsDraftAlertCancel, {kSettingsDraftAlertQuit});
    dialog->setTag(kSettingsDraftAlertTag);
    dialog->show();
    return;
  }
  lab_alterTip_->setText(kSettingsAccountText);
  lab_alterName_->setText(accountLbl_->text());
  showPanel();
}

void SettingsViewController::didDismissWithButtonIndex(platform::AlertDialog& dialog, int buttonIndex) {
  // Index 0 is the alert's cancel button, which leaves both the member and the drafts as they are.
  if (dialog.tag() != kSettingsDraftAlertTag || buttonIndex == 0) return;
  // doLogout chooses what to end by this heading. The panel was not shown on this way, so the
  // label may still hold the Weibo heading from earlier, and without this line the Weibo binding
  // would be revoked instead of the member signed out.
  lab_alterTip_->setText(kSettingsAccountText);
  doLogout();
}

// For a bound account it asks in the panel before unbinding. Otherwise it starts the authorisation
// and returns at once; the row changes later, when the notification observed in setUpScreen leads
// to getUserInfo.
void SettingsViewController::bindSinaWeibo() {
  if (weiboBound()) {
    btn_vornLogout_->setTitle(kSettingsUnbindText, platform::ControlState::Normal);
    lab_alterTip_->setText(kSettingsWeiboAccountText);
    lab_alterName_->setText(weiboNameLbl_->text());
    showPanel();
    return;
  }
  // The answer is stored by the application delegate, which posts "SinaLogIn".
  platform::services::WeiboConnect::shared().sendAuthorizeRequest(PortalHosts::url(PortalHost::Forum, "/"),
                                                                  kWeiboScope);
}

// Serves both uses of the panel and tells them apart by the heading text, so whoever calls it must
// have set lab_alterTip_ first. Any heading other than the account one means Weibo. When it is
// reached from the draft alert the panel is already hidden, and hidePanel leaves it so.
void SettingsViewController::doLogout() {
  if (lab_alterTip_->text() == kSettingsAccountText)
    logoutAccount();
  else
    revokeWeibo();
  hidePanel();
}

// The sign-out and the emptied draft box are one act: refused by the disk,
// the member stays signed in, with the drafts, and is told.
void SettingsViewController::logoutAccount() {
  const bool signedOut = saveAct([] {
    UserData::userDataInit().Logout();
    SendPostQueue::shareQueue().clearDraftBox();
  });
  if (signedOut) showSignedOutAccount();
}

// Asks Weibo to withdraw the token and leaves the stored binding alone. It is removed in
// weiboRevoked after Weibo has confirmed, so a failed request leaves the account bound and the
// member can try again.
void SettingsViewController::revokeWeibo() {
  const std::string token = platform::plainTextOf(defaults().objectForKey(kSinaWeiboAuthData), kSinaAccessTokenKey);
  platform::services::WeiboConnect::shared().revokeToken(
      token, platform::weakCallback(this, [](SettingsViewController& self, const std::optional<std::string>& error) {
        self.weiboRevoked(error);
      }));
}

void SettingsViewController::weiboRevoked(const std::optional<std::string>& error) {
  // On a failure the stored binding and the shown name both stay. The arrow is hidden, as it is
  // for a bound account with a name.
  if (error) {
    weiboArrow_->setHidden(true);
    showNotice(kSettingsUnbindFailedText, kSettingsUnbindFailedSeconds);
    return;
  }
  // The nickname stays stored; a new binding asks for it again. An unbinding
  // the disk refused leaves the row showing the binding stored.
  if (!saveAct([] { defaults().removeObject(kSinaWeiboAuthData); })) return;
  // The labels are changed on the main queue in a later turn. The screen may be closed by then, so
  // it is held weakly and looked up again.
  platform::dispatchMain([weak = platform::weakSelf(this)] {
    if (auto self = weak.lock()) self->showWeiboUnbound();
  });
}

void SettingsViewController::doCancle() { hidePanel(); }

// Both views must be made visible before the fade, because a hidden view would not show it. The
// dimming view stops at half strength, so the page stays visible behind the panel.
void SettingsViewController::showPanel() {
  alterView_->setHidden(false);
  alterViewBG_->setHidden(false);
  platform::View::animate(kSettingsPanelFadeSeconds, [this] {
    alterView_->setAlpha(0.5);
    alterViewBG_->setAlpha(1.0);
  });
}

// Hiding the views waits for the end of the fade; done earlier, it would cut the fade off. The
// completion tests the panel's alpha because showPanel may have run in the meantime, and hiding
// then would take away a panel just opened.
void SettingsViewController::hidePanel() {
  platform::View::animate(
      kSettingsPanelFadeSeconds,
      [this] {
        alterView_->setAlpha(0);
        alterViewBG_->setAlpha(0);
      },
      platform::weakCallback(this, [](SettingsViewController& self, bool) {
        // A panel shown again meanwhile stays.
        if (self.alterViewBG_->alpha() > 0) return;
        self.alterView_->setHidden(true);
        self.alterViewBG_->setHidden(true);
      }));
}

// Called when a binding is reported and when the row is built with a binding but no nickname. The
// user id and the token come from the stored authorisation. The error is not looked at:
// nicknameArrived judges by the answer alone.
void SettingsViewController::getUserInfo() {
  const platform::Value authorisation = defaults().objectForKey(kSinaWeiboAuthData);
  // Weibo is an outside service: the member's portal cookie never goes there.
  Vorn5APIClient::fetch(PortalHosts::url(PortalHost::WeiboApi, kWeiboUserShowPath),
                        requestParameters({{"uid", platform::plainTextOf(authorisation, kSinaUserIDKey)},
                                           {"access_token", platform::plainTextOf(authorisation, kSinaAccessTokenKey)}}),
                        {.outsideService = true},
                        platform::weakCallback(this, [](SettingsViewController& self, const ApiAnswer& answer,
                                                        const std::optional<ApiError>&) { self.nicknameArrived(answer); }));
}

// An answer that does not parse, is no dictionary or has no name ends the same way: nothing is
// stored and the label keeps its text, with the arrow shown. If no earlier nickname is stored,
// addWeiboRow asks again the next time the page is built.
void SettingsViewController::nicknameArrived(const ApiAnswer& answer) {
  const auto parsed = parsedAnswer(answer);
  const std::string nickname =
      parsed && platform::isDictionary(*parsed) ? platform::plainTextOf(*parsed, kWeiboScreenName) : "";
  if (nickname.empty()) {
    weiboArrow_->setHidden(false);
    return;
  }
  defaults().setString(kWeiboNiCheng, nickname);
  defaults().synchronizeInBackground();
  weiboNameLbl_->setText(nickname);
  weiboArrow_->setHidden(true);
}

// ---- Switches --------------------------------------------------------------------

void SettingsViewController::switchBlackModeAction(platform::Control&) {
  platform::services::UsageAnalytics::shared().event(kSettingsNightModeEvent);
  // A mode the disk refused leaves the switch showing the stored one.
  if (!AppDelegate::switchThemeMode(blackModeSwitch_->isOn() ? kThemeModeBlack : kThemeModeNormal, this))
    blackModeSwitch_->setOn(AppDelegate::getCurrentMode() == kThemeModeBlack, true);
}

// The new choice goes to the portal first and is stored only after it is accepted. The value sent
// is captured with the callback, so pushSettingAnswered works with what was asked for and does not
// read the switch again.
void SettingsViewController::switchAction(platform::Control&) {
  const bool on = pushSwitch_->isOn();
  // One change at a time: the switch waits for the portal's answer.
  pushSettingInFlight_ = true;
  pushSwitch_->setEnabled(false);
  uploadPushSetting(on ? 1 : 0, PushSettingAlert::NetworkNotice,
                    platform::weakCallback(this, [on](SettingsViewController& self, const ApiAnswer& answer) {
                      self.pushSettingAnswered(on, answer);
                    }));
}

// There are three outcomes. Status "1" stores the choice. Another status shows the portal's
// message and turns the switch back. No status at all turns it back without a message from here,
// as the upload was started with its own network notice. A status that is not null implies that
// the answer parsed, which is why the message can be read from it without another test.
void SettingsViewController::pushSettingAnswered(bool on, const ApiAnswer& answer) {
  pushSettingInFlight_ = false;
  pushSwitch_->setEnabled(true);
  const auto parsed = parsedAnswer(answer);
  const platform::Value status =
      parsed && platform::isDictionary(*parsed) ? platform::valueFor(*parsed, kPushStatusKey) : platform::Value();
  if (!status.is_null() && platform::textOf(status) == kPushAccepted) {
    // The portal took it; a choice the disk refused shows as stored, and the
    // member may turn it again.
    if (!saveAct([on] { defaults().setString(kReceivedPushOrNot, on ? kReceivedPushOn : kReceivedPushOff); }))
      pushSwitch_->setOn(storedPushSwitch(), true);
    return;
  }
  // Anything but an acceptance puts the switch back, so that it and the stored
  // choice agree; a refusal says why.
  if (!status.is_null()) showNotice(platform::plainTextOf(*parsed, kPushMessageKey), kSettingsNoticeSeconds);
  // Goes back to the opposite of what was sent, which is where the switch stood before the member
  // turned it.
  pushSwitch_->setOn(!on, true);
}

// A choice the disk refused leaves the switch showing the stored one.
void SettingsViewController::switchFullScreen(platform::Control&) {
  const bool on = fullScreenSwitch_->isOn();
  if (!saveAct([on] { defaults().setString(kFullScreenKey, on ? kFullScreenOn : kFullScreenShots); }))
    fullScreenSwitch_->setOn(storedFullScreenSwitch(), true);
}

// ---- Caches, feedback and the pushed screens ------------------------------------

void SettingsViewController::clearCache() {
  platform::services::UsageAnalytics::shared().event(kSettingsClearCacheEvent);
  // The pictures only: the stored answers stay.
  platform::ImageDownloadCache::sharedManager().clearDisk();
  auto& cache = Vorn5CacheClient::sharedClient();
  cache.clearImgCache();
  cache.clearAdImgCache();
  // Asks the cache for its size again instead of writing a zero, so the row shows what the
  // clearing left behind.
  cacheSizeLbl_->setText(cache.getImgCacheSize());
  showNotice(kSettingsClearedText, kSettingsNoticeSeconds);
}

void SettingsViewController::toFeedBack() { platform::FeedbackScreen::showFeedback(shared_from_this(), kFeedbackAppKey); }

// The pushed screen needs the container this page sits in; without one the tap is counted but
// opens nothing. entryAboutUs follows the same rule.
void SettingsViewController::toRecommend() {
  platform::services::UsageAnalytics::shared().event(kSettingsRecommendEvent);
  if (auto container = ParentViewController::containerOf(*this))
    container->pushChildViewController(std::make_shared<TuiJianViewController>());
}

void SettingsViewController::entryAboutUs() {
  if (auto container = ParentViewController::containerOf(*this))
    container->pushChildViewController(std::make_shared<AboutUsViewController>());
}

void SettingsViewController::doBack() {
  // Clearing the delegate's reference below may release the container and, with it, this screen.
  // This reference keeps the object alive until the method returns.
  auto protector = shared_from_this();
  auto app = AppDelegate::sharedAppDelegate();
  // Fetched before the delegate's reference is cleared, because the local copy is then what the
  // dismissal works on.
  auto container = app->modalContainers().settingsNavController();
  app->modalContainers().setSettingsNavController(nullptr);
  if (container) container->dismissViewController(true);
}

// ---- Version and rating ----------------------------------------------------------

void SettingsViewController::checkIsNewVersion() {
  // A plain request of its own, never answered from a cache and without the
  // API client's notices.
  versionClient_ = std::make_unique<ZorbHTTPClient>(PortalHosts::baseUrl(PortalHost::CarData), false);
  auto request = versionClient_->requestWithMethod("GET", PortalHosts::url(PortalHost::CarData, kLatestVersionPath),
                                                   platform::Value());
  versionClient_->enqueueOperation(versionClient_->operationWithRequest(
      std::move(request),
      platform::weakCallback(this, [](SettingsViewController& self, platform::net::HttpOperation& operation,
                                      const platform::Value&) {
        // The answer is kept in versionData_ and then evaluated. A failure empties that member
        // instead, so both outcomes pass through compareVersionNo and an older answer cannot be
        // shown as current.
        self.versionData_ = ApiAnswer(operation.sharedAnswer(), operation.answerJson());
        self.compareVersionNo();
      }),
      platform::weakCallback(this, [](SettingsViewController& self, platform::net::HttpOperation&,
                                      const platform::net::HttpError&) {
        self.versionData_.reset();
        self.compareVersionNo();
      })));
}

// Brings the text and the row's touches into line together: the row can be tapped just when the
// text says that there is a newer version.
void SettingsViewController::compareVersionNo() {
  const std::string state =
      versionData_ ? versionStateOf(*versionData_, AppDelegate::getCurrentVersion()) : kVersionUnknownText;
  versionStatusLbl_->setText(state);
  versionBtn()->setUserInteractionEnabled(state == kVersionNewText);
}

void SettingsViewController::checkVersion() {
  // The in-app store page exists from system version 6 on, so older systems open the store's web
  // page instead.
  if (firstDigitOfSystemVersion() < 6)
    platform::Application::sharedApplication().openURL(kAppStoreChinaWebPage);
  else
    openStoreProductPage(kAppStoreId);
  // The launch count of the rating prompt starts again.
  defaults().removeObject(kLaunchTimesKey);
  defaults().synchronizeInBackground();
}

// Picks the way to the store by the first digit of the system version: "6.1" opens the store page
// inside the application, "7.1" and "8.0" open the web page, and others, such as "5.1", open the
// review page. The prompt counts as done from the tap on, whether or not the member goes on to
// write a review.
void SettingsViewController::toComment() {
  const int major = firstDigitOfSystemVersion();
  if (major == 6)
    openStoreProductPage(kAppStoreId);
  else if (major == 7 || major == 8)
    platform::Application::sharedApplication().openURL(kAppStoreChinaWebPage);
  else
    platform::Application::sharedApplication().openURL(kAppStoreReviewPage);
  // The rating prompt is not shown again.
  defaults().setString(kLaunchTimesKey, kLaunchTimesDone);
  defaults().synchronizeInBackground();
}

// The page is presented without waiting for the product to load, and the outcome of the loading is
// ignored. The delegate has to be set, because the page does not close by itself:
// productViewControllerDidFinish dismisses it.
void SettingsViewController::openStoreProductPage(const std::string& identifier) {
  auto page = platform::StoreProductViewController::create();
  page->setDelegate(std::static_pointer_cast<SettingsViewController>(shared_from_this()));
  platform::Value parameters = platform::dictionary();
  parameters[platform::kStoreProductParameterITunesItemIdentifier] = identifier;
  page->loadProductWithParameters(parameters, [](bool, const std::string&) {});
  presentViewController(page, true);
}

void SettingsViewController::productViewControllerDidFinish(platform::StoreProductViewController& controller) {
  controller.dismissViewController(true);
}

// ---- Recommended applications ------------------------------------------------------

void SettingsViewController::getMoreApp() {
  Vorn5APIClient::fetch(PortalHosts::url(PortalHost::Recommend, kRecommendedAppsPath), platform::Value(),
                        {.needAlert = true},
                        platform::weakCallback(this, [](SettingsViewController& self, const ApiAnswer& answer,
                                                        const std::optional<ApiError>&) { self.moreAppsArrived(answer); }));
}

// Adds the section under the fixed rows after the page is already up. An answer that is no list,
// or an empty one, leaves the page as it was, and an existing moreAppBtn_ keeps a second answer
// from adding the section twice.
void SettingsViewController::moreAppsArrived(const ApiAnswer& answer) {
  const auto apps = parsedAnswer(answer);
  if (!apps || !apps->is_array() || apps->empty() || moreAppBtn_) return;

  moreAppBtn_ = ThemeChangeBaseView::initWithFrame({0, 10, 320, kSettingsRowHeight});
  moreAppBtn_->setCenter({160, centreBelow(*aboutBtn(), kRowGap)});
  setBtnHighlighted(*moreAppBtn_, {320, kSettingsRowHeight}, 0, 0, 0);
  moreAppLbl_ = makeLabel({15, 0, 145, kSettingsRowHeight}, {.fontSize = 15, .text = kSettingsMoreAppText});
  moreAppBtn_->addSubview(moreAppLbl_);

  // Starts at the lower edge of the heading row. The height of 117 is provisional, as the loop
  // below sets it from the tiles. The background is added before the heading, so the heading lies
  // above it.
  moreAppBgView_ = platform::View::create({0, moreAppBtn_->frame().maxY(), 320, 117});
  mainScrollViw_->addSubview(moreAppBgView_);
  mainScrollViw_->addSubview(moreAppBtn_);

  auto self = std::static_pointer_cast<SettingsViewController>(shared_from_this());
  for (std::size_t i = 0; i < apps->size(); ++i) {
    auto tile = MoreAppView::initWithFrame({16.0 + 76.0 * static_cast<double>(i % 4), 15.0 + 91.0 * static_cast<double>(i / 4), 60, 75});
    tile->setMySuperSettingsViewController(self);
    tile->updateDataInfor((*apps)[i]);
    moreAppBgView_->addSubview(tile);
    auto area = moreAppBgView_->frame();
    // The background grows with the tiles, and the scrolling height with it. For the sixth tile
    // that is 106 + 75 + 16 = 197; tiles on the same line give the same height, so the last one
    // settles it.
    area.size.height = tile->frame().maxY() + 16;
    moreAppBgView_->setFrame(area);
    mainScrollViw_->setContentSize({0, area.maxY() + 44});
  }

  endingImgLineView_ = platform::ImageView::create({0, moreAppBgView_->frame().maxY(), 320, 0.5});
  mainScrollViw_->addSubview(endingImgLineView_);
  // The section comes after the page was built and is in neither rows_ nor nameLabels_, so it has
  // to be painted here; later theme changes reach it through receivedThemeChangeNotify.
  paintMoreApps();
}

// Collects the tiles from the background's subviews instead of keeping a second list, in the order
// they were added. Before the applications arrive the result is empty.
std::vector<std::shared_ptr<MoreAppView>> SettingsViewController::moreAppTiles() const {
  std::vector<std::shared_ptr<MoreAppView>> tiles;
  if (!moreAppBgView_) return tiles;
  for (const auto& view : moreAppBgView_->subviews())
    if (auto tile = std::dynamic_pointer_cast<MoreAppView>(view)) tiles.push_back(tile);
  return tiles;
}

// ---- Notices and theme -------------------------------------------------------------

void SettingsViewController::showNotice(const std::string& text, double seconds) {
  // One notice at a time: a text that comes while another is still up is dropped, not queued.
  // hudWasHidden clears the member, and without that no further notice would appear.
  if (HUD_) return;
  HUD_ = platform::ProgressHud::showTextNotice(view(), text, seconds,
                                               std::static_pointer_cast<SettingsViewController>(shared_from_this()));
}

void SettingsViewController::hudWasHidden(platform::ProgressHud& hud) {
  // The comparison makes sure that the report of some other notice does not release the one now
  // showing.
  if (HUD_.get() == &hud) HUD_.reset();
}

void SettingsViewController::paintMoreApps() {
  // The theme can change before the applications have arrived, and then there is nothing to paint
  // yet.
  if (!moreAppBtn_) return;
  moreAppLbl_->setTextColor(nameColour());
  moreAppBgView_->setBackgroundColor(byTheme(Color::rgb255(244, 244, 244), Color::rgb255(49, 50, 55)));
  endingImgLineView_->setBackgroundColor(byTheme(Color::rgb255(209, 209, 209), Color::rgb255(27, 29, 30)));
}

void SettingsViewController::receivedThemeChangeNotify() {
  ThemedScreen::receivedThemeChangeNotify();
  // The notification may come before the page is built. Past this test the labels, arrows and
  // panel parts are used without further checks, so they must all exist by the time the theme is
  // applied; a part added to setUpScreen and painted here needs the same.
  if (!mainScrollViw_) return;
  const bool day = isDayTheme();
  if (auto window = AppDelegate::sharedAppDelegate()->window()) window->setBackgroundColor(titleBarColor());
  paintTitleBarParts(titleBar_);
  for (const auto& label : nameLabels_) label->setTextColor(nameColour());
  for (const auto& label : {vornNameLbl_, weiboNameLbl_, cacheSizeLbl_, versionStatusLbl_})
    label->setTextColor(valueColour());
  // The colour follows the text chosen in addNotificationRow: muted when notifications are off,
  // and the value colour otherwise.
  newsLbl_->setTextColor(newsLbl_->text() == kSettingsNotificationsOffText ? tipColour() : valueColour());
  pushLabTip_->setTextColor(tipColour());
  disturbLblTip_->setTextColor(tipColour());
  const double opacity = day ? 1.0 : 0.5;
  for (const auto& view : std::initializer_list<std::shared_ptr<platform::View>>{accountArrow_, weiboArrow_, recommentArrow_})
    view->setAlpha(opacity);

  alterViewBG_->setBackgroundColor(day ? Color::white() : Color::rgb255(49, 50, 55));
  lab_alterTip_->setTextColor(nameColour());
  lab_alterName_->setTextColor(day ? Color::rgb255(52, 160, 217) : Color::rgb255(61, 132, 170));
  const Color rule = day ? Color::rgb255(223, 223, 223) : Color::rgb255(65, 69, 76);
  img_Line1_->setBackgroundColor(rule);
  img_Line2_->setBackgroundColor(rule);
  for (const auto& button : {btn_vornCancle_, btn_vornLogout_}) {
    button->setTitleColor(nameColour(), platform::ControlState::Normal);
    button->setTitleColor(Color::rgb255(162, 218, 247), platform::ControlState::Highlighted);
  }
  paintMoreApps();
}

}  // namespace vorn
