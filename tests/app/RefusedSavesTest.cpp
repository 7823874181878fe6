// What a member did on a full disk: the home lies on a small file system of
// its own, filled before the act. Keeping a draft, deleting one, turning a
// setting, signing out, signing in (after a registration, from a web page's
// login, from the login form), a new head picture, binding and unbinding
// Weibo, the fields a form remembers and the theme taken from the launch's
// offer, a city chosen in the picker, in the first run's chooser or offered as
// the located one each say once that it was not kept, and the screen shows what is
// stored (a form stays with what was typed). Once space returns and the client
// writes what it holds, a restart finds what the screen last said: nothing the
// screen called not kept comes back as done.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "account/HeadImageHelper.h"
#include "account/RegisteredUsersViewController.h"
#include "account/SelfInfoController.h"
#include "account/SettingsViewController.h"
#include "account/UserLoginView.h"
#include "app/DesktopServices.h"
#include "core/ShareKeys.h"
#include "dealers/CityChangViewController.h"
#include "dealers/NewCityChangToolView.h"
#include "dealers/SmsInquiry.h"
#include "dealers/SmsPriceViewController.h"
#include "forum/compose/PhotoHandleViewController.h"
#include "portal/pictures/PictureGenerator.h"
#include "ui/UserLoginViewDelegate.h"
#include "ui/WebViewController.h"
#include "core/AppDelegate.h"
#include "core/DeviceChecks.h"
#include "core/LaunchKeys.h"
#include "core/ModalContainers.h"
#include "core/ModalFlow.h"
#include "core/PhoneData.h"
#include "core/SaveAct.h"
#include "core/Theme.h"
#include "core/ThemeChangeBaseView.h"
#include "core/UserData.h"
#include "forum/compose/DraftBoxCellButton.h"
#include "forum/compose/DraftBoxController.h"
#include "forum/compose/DraftBoxToolCell.h"
#include "forum/compose/PostNewPostViewController2.h"
#include "forum/compose/SendPostQueue.h"
#include "forum/thread/ActivityToSignUpViewController.h"
#include "home/HomeFixture.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/WeiboConnect.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/AlertDialog.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/PatternTextField.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/StatusBarNotice.h"
#include "platform/ui/SystemNotice.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/WebView.h"
#include "support/DraftBoxTools.h"
#include "support/HeadPictureTools.h"
#include "support/PortalClient.h"
#include "support/SignedInMember.h"

namespace vorn::test {
namespace {

using platform::TestDriver;
using platform::Value;

// fillTheDisk and freeTheDisk must agree on this name, since removing this one file is what gives
// the space back.
constexpr char kFullDiskFiller[] = "filler";
// Typed into the composer after the disk is full. composerStaysWithWhatWasTyped compares the
// fields with these texts, and neither may turn up among the stored drafts.
constexpr char kRefusedTitle[] = "满盘时写的标题";
constexpr char kRefusedBody[] = "满盘时写的正文";
// The new member a registration on the full disk makes.
constexpr char kRefusedNewMember[] = "满盘新车友";
// signedOutWithACodeSent asks for a code for this number and registerAndBeSignedIn types it, so
// the two have to stay the same.
constexpr char kRefusedNewMemberPhone[] = "13912345678";
// What the price inquiry remembered before, and what is typed on the full disk.
constexpr char kRememberedName[] = "王伟";
constexpr char kRememberedPhone[] = "13912345678";
// This name and the number below differ from the remembered ones, so a check of the store or of a
// reopened form can tell a value that was kept from one that was refused.
constexpr char kRefusedName[] = "李娜";
constexpr char kRefusedPhone[] = "13800001111";
// The member of the demo portal whose head picture changes.
constexpr char kHeadMember[] = "10001";
constexpr char kWeiboNickname[] = "满盘前的昵称";
// The city chosen before the disk filled, and the one chosen on the full disk.
constexpr char kCityBefore[] = "北京";
// The id and the name above are one pair. signedOutWithRememberedFields writes the same pair out
// as literals, so a change here has to be made there too.
constexpr char kCityBeforeId[] = "475";
constexpr char kRefusedCity[] = "天津";

// The screen a web login reports to.
struct RefusedSavesLoginOwner : UserLoginViewDelegate {
  // Counts the sign-ins reported to this delegate. The web login case expects it to stay 0.
  int succeeded = 0;
  void loginViewSucBack() override { ++succeeded; }
};

// Holds the steps that the table kRefusedActs strings together: what the member had, the act, what
// the screen shows, and what a restart finds. The parameter is a row number in that table. The
// steps share the controllers kept as members, so an act stores the screen it opened and the later
// checks read it. The steps are public because the table takes their addresses outside the class.
class RefusedSavesTest : public HomeTest, public ::testing::WithParamInterface<int> {
 public:
  void SetUp() override {
    // The skip returns before the base's SetUp, so nothing is mounted or opened. TearDown still
    // runs after a skip and has to allow for that.
    if (::geteuid() != 0) GTEST_SKIP() << "mounting a small file system as the home needs root";
    HomeTest::SetUp();
    platform::StatusBarNotice::shared().reset();
  }
  // Releases the case's screens first, then lets the base tear down, and unmounts the home last,
  // when the base is done with it.
  void TearDown() override {
    // After a skip the base was never set up, so its TearDown must not run either.
    if (IsSkipped()) return;
    composer_.reset();
    box_.reset();
    settings_.reset();
    registration_.reset();
    webPage_.reset();
    editor_.reset();
    inquiry_.reset();
    signUp_.reset();
    // The form was added to the home screen's view, so it is taken out of there before this
    // pointer is dropped. The chooser, added to the window, is treated the same way.
    if (loginForm_) loginForm_->removeFromSuperview();
    loginForm_.reset();
    if (chooser_) chooser_->removeFromSuperview();
    chooser_.reset();
    picker_.reset();
    // Pairs with the openData call in signedOutInBeijingLocatedInShanghai. It runs whether or not
    // the case made that call.
    PhoneData::closeData();
    platform::Keyboard::shared().reset();
    platform::StatusBarNotice::shared().reset();
    HomeTest::TearDown();
    // Empty when no mount succeeded, and then there is nothing to unmount or remove.
    if (mounted_.empty()) return;
    // MNT_DETACH takes the mount out of the tree at once, even if a file in it is still open. A
    // plain unmount would fail as busy in that case.
    EXPECT_EQ(::umount2(mounted_.c_str(), MNT_DETACH), 0) << std::strerror(errno);
    std::error_code ignored;
    // The files went with the mount, so what is left here is the mount point's own folder. The
    // error_code overload reports a failure in its argument instead of throwing out of TearDown.
    std::filesystem::remove_all(mounted_, ignored);
  }

  // The home on a file system of 256 KiB of its own, with the sandbox's folders.
  void prepareHome(const std::filesystem::path& home) override {
    // The mount hides whatever the folder held before. 256 KiB is 64 blocks of 4096 bytes, so
    // fillTheDisk needs few turns to reach the end.
    ASSERT_EQ(::mount("tmpfs", home.c_str(), "tmpfs", 0, "size=256k,mode=0700"), 0) << std::strerror(errno);
    // Set only once the mount has succeeded, because a failed ASSERT_EQ returns above. TearDown
    // relies on this to unmount nothing but a real mount.
    mounted_ = home;
    // Made inside the new mount, and while there is still room for them.
    for (const char* folder : {platform::kDocumentsFolder, platform::kCachesFolder, platform::kPreferencesFolder, "tmp"})
      ASSERT_TRUE(platform::createDirectory(platform::joinPath(home.string(), folder))) << folder;
  }

  // Fills the home's file system to its last byte.
  void fillTheDisk() {
    // The acts call this as late as they can, after their screens are open and loaded, so that the
    // write refused is the one the act makes and not one from opening the screen.
    std::ofstream filler(homeDir() / kFullDiskFiller, std::ios::binary);
    const std::string block(4096, 'x');
    // The flush hands each block to the file system at once, so a lack of space puts the stream
    // into its failed state on that very block and ends the loop.
    while (filler.write(block.data(), static_cast<std::streamsize>(block.size())) && filler.flush()) {
    }
    // Closed before the file is opened again, so that the append below starts from the file's
    // final length.
    filler.close();
    // What a block would not hold, byte by byte.
    std::ofstream rest(homeDir() / kFullDiskFiller, std::ios::binary | std::ios::app);
    // Without the flush, put would succeed as long as the stream's buffer had room, which says
    // nothing about the disk.
    while (rest.put('x') && rest.flush()) {
    }
  }
  // A file can be removed from a full file system, so this works however little room is left.
  void freeTheDisk() { std::filesystem::remove(homeDir() / kFullDiskFiller); }

  // The client writes what it holds once it can, then ends; the next start
  // reads the home afresh.
  void spaceReturnsAndTheClientStartsAgain() {
    // Space has to come back before the store is asked to write, or synchronize would meet the
    // same full disk as the act.
    freeTheDisk();
    auto& store = platform::UserDefaults::standardUserDefaults();
    // A fresh change gives the store something to write. If a refused value were still held in
    // memory it would reach the disk along with this one, and the check after the restart would
    // find it.
    store.setBool("RefusedSavesTestWrittenAgain", true);
    ASSERT_TRUE(store.synchronize());
    // Writing ends before reset and load, so that what is read back is the finished file. Without
    // the reset and the new load, the checks would be answered from memory and would prove nothing
    // about the disk.
    store.finishWrites();
    store.reset();
    store.load();
  }

  // The drafts differ in their title alone, which is why the checks compare titles.
  static Value draft(const std::string& title) {
    return Value{{"kTypeKey", "1"}, {"postTitle", title}, {"postContent", "正文"}, {"fid", "12"},
                 {"PicData", Value::array()}};
  }
  // The titles of the draft box as stored, newest first.
  static std::vector<std::string> storedDraftTitles() {
    // Reads through the queue rather than a screen, so it serves the checks after a restart, when
    // no draft box is open.
    std::vector<std::string> titles;
    for (const auto& record : SendPostQueue::shareQueue().loadDraft())
      titles.push_back(platform::plainTextOf(record, "postTitle"));
    return titles;
  }
  // Lists what the open draft box holds, which may differ from storedDraftTitles. Entries that are
  // not dictionaries are passed over, so only draft records count as rows.
  std::vector<std::string> boxRows() const {
    std::vector<std::string> titles;
    for (const auto& record : box_->datasource())
      if (platform::isDictionary(record)) titles.push_back(platform::plainTextOf(record, "postTitle"));
    return titles;
  }
  // Counts the notices that equal the refusal text exactly. The test wants 1: with 0 the member
  // was not told, with 2 the same refusal was repeated.
  long refusalsTold() const { return std::count(notices_.begin(), notices_.end(), std::string(kSaveRefusedNotice)); }

  // ---- What the member had before the disk filled ----
  void signedInWithTwoDrafts() {
    signIn("10002");
    // Saved oldest first, so the box lists them the other way round: 较新的草稿, then 较早的草稿.
    for (const char* title : {"较早的草稿", "较新的草稿"}) SendPostQueue::shareQueue().saveDraft(draft(title));
    // Starts the setting from a known value, the one under which the full screen switch is off.
    // fullScreenReadingStillOff looks for the same value after the restart.
    platform::UserDefaults::standardUserDefaults().setString(kFullScreenKey, kFullScreenShots);
    // The starting state has to be on the disk before it fills, because the restart at the end
    // reads it from there. The other preparations that store something also synchronize before
    // they open the screens.
    ASSERT_TRUE(platform::UserDefaults::standardUserDefaults().synchronize());
    open();
  }

  // Stores nothing, so the sign-in checks start from a home with no member and no remembered
  // account name.
  void signedOut() { open(); }
  // The registration's number has been sent its code.
  void signedOutWithACodeSent() {
    open();
    auto client = portalClient(portal().baseUrl());
    // Sent straight to the portal, so the code is asked for before the form exists. The assertion
    // fails both when no answer came and when the answer is not JSON.
    const auto sent = client.Post(kRegisterPath, httplib::Params{{"type", "verify"}, {"telephone", kRefusedNewMemberPhone}});
    ASSERT_TRUE(sent && platform::parseJson(sent->body).has_value()) << "no code sent";
  }
  // The inquiry remembered a name and a number; a city is chosen.
  void signedOutWithRememberedFields() {
    auto& store = platform::UserDefaults::standardUserDefaults();
    // The inquiry keeps its number under kSmsPhoneDefaultsKey, while the activity sign-up uses
    // kSmsPhoneKey. The two cases depend on different entries although both start from
    // kRememberedPhone.
    store.setObject(kSmsNameKey, Value(kRememberedName));
    store.setObject(kSmsPhoneDefaultsKey, Value(kRememberedPhone));
    CityChangViewController::setCityId("475", "北京");
    ASSERT_TRUE(store.synchronize());
    open();
  }
  void signedInAsTheHeadMember() {
    // The cookie is put together from the member's id and comes to c0ffee10001.
    storeSignedInMember(kHeadMember, "车友小王", std::string("c0ffee") + kHeadMember);
    ASSERT_TRUE(platform::UserDefaults::standardUserDefaults().synchronize());
    open();
  }
  void signedInWithWeiboBound() {
    signIn("10002");
    auto& store = platform::UserDefaults::standardUserDefaults();
    // weiboStillBound looks for this token again after the restart, and the nickname stored below
    // is what the settings row has to go on showing.
    store.setObject(kSinaWeiboAuthData, Value{{kSinaAccessTokenKey, shell::kDemoWeiboToken},
                                              {"ExpirationDateKey", 1.9e9},
                                              {kSinaUserIDKey, shell::kDemoWeiboUser}});
    store.setString(kWeiboNiCheng, kWeiboNickname);
    ASSERT_TRUE(store.synchronize());
    platform::services::WeiboConnect::shared().registerApp("refused-saves-test");
    open();
  }
  // The same member as in the bound case, with no Weibo record stored. The app is registered here
  // as well, since bindWeibo needs an authorization to become pending.
  void signedInWithoutWeibo() {
    signIn("10002");
    ASSERT_TRUE(platform::UserDefaults::standardUserDefaults().synchronize());
    platform::services::WeiboConnect::shared().registerApp("refused-saves-test");
    open();
  }

  // The activity sign-up remembered a number.
  void signedInWithARememberedSignUpNumber() {
    storeSignedInMember("10001", "沃恩车友", "c0ffee10001");
    platform::UserDefaults::standardUserDefaults().setObject(kSmsPhoneKey, Value(kRememberedPhone));
    ASSERT_TRUE(platform::UserDefaults::standardUserDefaults().synchronize());
    open();
  }
  // Browsing 北京's dealers, a choice made earlier.
  void signedOutInBeijing() {
    // If the choice is not accepted the assertion returns before any screen opens, and the test
    // then stops at its fatal failure check.
    ASSERT_TRUE(CityChangViewController::setCityId(kCityBeforeId, kCityBefore));
    open();
  }
  // The same, where 上海 was located since.
  void signedOutInBeijingLocatedInShanghai() {
    signedOutInBeijing();
    // The located city goes into PhoneData and not into the chosen city's defaults. The difference
    // between the two is what makes the inquiry form offer a switch.
    auto located = PhoneData::openData();
    located->setCityID("542");
    located->setCityName("上海");
  }
  // The first run's chooser is up over the default city, no choice made yet.
  void atTheFirstRunsChooser() {
    auto& store = platform::UserDefaults::standardUserDefaults();
    // All three entries go, so that what fillDefaultCity puts back counts as a default and not as
    // a choice. The checks expect that default to be 北京 as well, so the flag is what tells the two
    // apart.
    for (const char* key : {kChosenCityFlagKey, kChosenCityIDKey, kChosenCityNameKey}) store.removeObject(key);
    CityChangViewController::fillDefaultCity();
    ASSERT_TRUE(store.synchronize());
    open();
    chooser_ = NewCityChangToolView::initWithFrame({0, 20, 320, screenHeight()});
    // firstRunChooserStays checks that the view still has this type after the refused choice.
    chooser_->setViewType(kCityViewTypeFirstRun);
    window->addSubview(chooser_);
    settle();
  }
  // Late in the evening, in the day theme: the launch offers the night one.
  void inTheDayThemeLateInTheEvening() {
    open();
    // Moves the clock on by (23 - 12) * 3600 = 39600 seconds, eleven hours. From a start at noon
    // that gives 23:00.
    platform::RunLoop::main().useVirtualClock(kTestStartEpochSeconds + (23 - 12) * 3600.0);
    // Asked for again by hand because the hour has changed since open ran.
    delegate().checkChangeThemeNofity();
    settle();
  }

  // ---- The acts, as a finger makes them ----
  void keepANewThreadInTheDraftBox() {
    composer_ = std::make_shared<PostNewPostViewController2>();
    composer_->setForumId("12");
    presentModalFlow(*home, composer_, &ModalContainers::setPostNewPostNavController);
    settle();
    // The composer is already up, so the full disk meets the typing and the save but not the
    // opening of the screen.
    fillTheDisk();
    TestDriver::typeText(composer_->titleField(), kRefusedTitle);
    TestDriver::tap(composer_->contentView());
    TestDriver::typeText(composer_->contentView(), kRefusedBody);
    tap(composer_->cancelButton());
    // Cancelling with text typed brings up a sheet. The draft is saved from that sheet's button,
    // not by the cancel button itself.
    auto save = TestDriver::findByText(kComposerSheetSave);
    ASSERT_TRUE(save);
    tap(save);
  }
  void deleteTheNewestDraft() {
    box_ = std::make_shared<DraftBoxController>();
    container->pushChildViewController(box_);
    settle();
    // The delete button belongs to the newest draft's tools, so 较新的草稿 is the row that must come
    // back.
    auto tools = newestDraftsToolsIn(*box_);
    ASSERT_TRUE(tools);
    fillTheDisk();
    tap(tools->deleteButton());
    runFor(0.5);
  }
  void openSettings() {
    tap(home->settingsBtn());
    // The settings screen is the last controller in its modal container. The cast gives null if
    // another class is there, and the assertion catches that.
    settings_ = std::dynamic_pointer_cast<SettingsViewController>(
        delegate().modalContainers().settingsNavController()->childViewControllers().back());
    ASSERT_TRUE(settings_);
  }
  void scrollTo(const std::shared_ptr<platform::View>& view) {
    const auto& scroll = settings_->mainScrollViw();
    const double bottom = scroll->bounds().size.height;
    // Scrolls just far enough to bring the view's lower edge to the bottom of the visible area.
    // With 400 points visible and the edge at 520 the offset is 120; with the edge at 300 the
    // difference is -100 and max keeps the offset at 0.
    scroll->setContentOffset({0, std::max(0.0, view->convertRectToView(view->bounds(), scroll.get()).maxY() - bottom)});
  }
  void turnOnFullScreenReading() {
    openSettings();
    ASSERT_FALSE(settings_->fullScreenSwitch()->isOn());
    // A tap needs the switch within the visible part of the list, so it is scrolled there first.
    scrollTo(settings_->fullScreenSwitch());
    fillTheDisk();
    tap(settings_->fullScreenSwitch());
  }
  void turnOnNightMode() {
    openSettings();
    ASSERT_FALSE(settings_->blackModeSwitch()->isOn());
    fillTheDisk();
    tap(settings_->blackModeSwitch());
  }
  void signOut() {
    openSettings();
    tap(settings_->accountBtn());
    // Filled while the question is on screen, so the refused write is the one the confirmation
    // causes.
    fillTheDisk();
    // The box holds drafts: the screen asks first.
    auto quit = TestDriver::findByText(kSettingsDraftAlertQuit);
    ASSERT_TRUE(quit);
    tap(quit);
  }

  void registerAndBeSignedIn() {
    registration_ = std::make_shared<RegisteredUsersViewController>();
    container->pushChildViewController(registration_);
    settle();
    registration_->userName_textField()->setText(kRefusedNewMember);
    registration_->password_textField()->setText("secret12");
    // The portal was asked for a code for this number, so another number here would not match that
    // request.
    registration_->phone_textField()->setText(kRefusedNewMemberPhone);
    registration_->VerificationCode_textField()->setText("246810");
    fillTheDisk();
    TestDriver::tap(registration_->btn_submit());
    // Waits for the portal's answer first. The time after it leaves room for the sign-in that
    // follows an accepted registration, which is the part the disk refuses.
    ASSERT_TRUE(runUntil([&] { return !registration_->isRegistering(); }));
    runFor(0.6);
  }
  void signInOnAWebPage() {
    webPage_ = std::make_shared<WebViewController>();
    webPage_->setTitleName("QQ登录");
    webPage_->setURL(portal().baseUrl() + "/app/5/qq_login.php");
    webPage_->setDelegate(webLoginOwner_);
    container->pushChildViewController(webPage_);
    // The view may not exist on the first turns, so it is tested before it is asked about loading.
    ASSERT_TRUE(runUntil([&] { return webPage_->webview() && !webPage_->webview()->isLoading(); }));
    runFor(0.5);
    fillTheDisk();
    // Following the link is the login itself. The page was loaded while there was still room.
    ASSERT_TRUE(webPage_->webview()->followLink("授权并登录"));
    ASSERT_TRUE(runUntil([&] { return !webPage_->webview()->isLoading(); }));
    runFor(1.0);
  }
  void signInOnTheLoginForm() {
    loginForm_ = UserLoginView::initWithFrame({0, 39, 320, 370});
    home->view()->addSubview(loginForm_);
    TestDriver::typeText(loginForm_->userNameTextField(), kRefusedNewMember);
    TestDriver::typeText(loginForm_->passwordTextField(), "secret12");
    // The name is typed but not yet remembered. The tap below tries to store it, and
    // loginFormStaysAsTyped expects that refusal to stop the login before any request.
    fillTheDisk();
    tap(loginForm_->btn_userLogin());
    runFor(1.0);
  }
  void changeTheHeadPicture() {
    editor_ = std::make_shared<SelfInfoController>();
    container->pushChildViewController(editor_);
    ASSERT_TRUE(runUntil([&] { return !editor_->tableView()->isHidden(); }));
    // Waits until the stored picture has arrived. Measured earlier, the width could be that of
    // another image.
    ASSERT_TRUE(runUntil([&] { return !editor_->headImageLoadingView()->isAnimating(); }));
    runFor(0.5);
    storedHeadPicture_ = UserData::userDataInit().getUserHeadIcon().value_or("");
    const auto shown = editor_->headImageButton()->backgroundImageForState(platform::ControlState::Normal);
    ASSERT_TRUE(shown);
    // Kept for comparison after the refusal. The picked picture is 64 by 32 and is cut to a
    // square, so its width would give it away if it stayed on the button.
    shownHeadWidth_ = shown->pixelWidth();
    // Written and picked while there is room, since the file lies in the same small home that is
    // filled next.
    const std::string picture = (homeDir() / "head.jpg").string();
    ASSERT_TRUE(platform::writeFileAtomically(picture, portal::PictureGenerator::jpeg(64, 32, "refused-head")));
    ASSERT_TRUE(pickHeadPictureFromTheLibrary(*editor_, *container, picture, [this](double s) { runFor(s); }));
    fillTheDisk();
    TestDriver::tap(TestDriver::findByText(kPhotoHandleAcceptTitle));
    // The portal does receive the upload. What the disk refuses is keeping the new picture
    // locally, so the check has to wait until the request is through and the table takes touches
    // again.
    ASSERT_TRUE(runUntil([&] { return portal().requestsTo(kHeadUploadPath).size() == 1 &&
                                      editor_->tableView()->isUserInteractionEnabled(); }));
    ASSERT_TRUE(runUntil([&] { return !editor_->headImageLoadingView()->isAnimating(); }));
    runFor(0.5);
  }
  void unbindWeibo() {
    openSettings();
    ASSERT_EQ(settings_->weiboNameLbl()->text(), kWeiboNickname);
    tap(settings_->weiboBtn());
    fillTheDisk();
    // In this act btn_vornLogout confirms dropping the Weibo binding. The member's own sign-out
    // goes through accountBtn.
    tap(settings_->btn_vornLogout());
  }
  void bindWeibo() {
    openSettings();
    ASSERT_EQ(settings_->weiboNameLbl()->text(), kSettingsWeiboUnboundText);
    tap(settings_->weiboBtn());
    auto& weibo = platform::services::WeiboConnect::shared();
    ASSERT_TRUE(weibo.isAuthorizationPending());
    // Filled between the request and its answer, so the grant is the thing that cannot be kept.
    fillTheDisk();
    const std::string back = weibo.answerAuthorization(shell::kDemoWeiboToken, shell::kDemoWeiboUser);
    // Hands the answer to the delegate as an opened URL with Weibo as its source, the way a return
    // from the other app would arrive.
    delegate().openURL(platform::Application::sharedApplication(), back, platform::services::kWeiboSourceApplication,
                       Value());
    settle();
  }
  // Leaves a located city offer standing if one appears. switchToTheLocatedCity needs that offer,
  // while openInquiryForm answers it.
  std::shared_ptr<SmsPriceViewController> pushInquiryForm() {
    auto form = std::make_shared<SmsPriceViewController>();
    form->setSeriesNam("沃恩轿跑");
    form->setCarName("沃恩轿跑");
    form->setSeriesID("3001");
    form->setCarID("0");
    container->pushChildViewController(form);
    settle();
    return form;
  }
  static std::shared_ptr<platform::AlertDialog> locatedCityOffer() {
    // Gives null when no dialog is up, so callers can use it to ask whether there is an offer.
    return std::dynamic_pointer_cast<platform::AlertDialog>(TestDriver::findByClass("AlertDialog"));
  }
  std::shared_ptr<SmsPriceViewController> openInquiryForm() {
    auto form = pushInquiryForm();
    // A city located earlier is offered in place of the chosen one: kept as chosen.
    if (const auto offer = locatedCityOffer()) {
      // Button 0 keeps the chosen city and button 1 switches to the located one, as
      // switchToTheLocatedCity uses it.
      offer->tapButtonAtIndex(0);
      runFor(0.5);
    }
    return form;
  }
  void askThePriceWithNewFields() {
    inquiry_ = openInquiryForm();
    ASSERT_EQ(inquiry_->nam_text()->text(), kRememberedName);
    inquiry_->nam_text()->setText(kRefusedName);
    inquiry_->num_text()->setText(kRefusedPhone);
    fillTheDisk();
    TestDriver::tap(inquiry_->btn_submit());
    // Waits for the request to arrive and for the form to stop loading. The check later reads the
    // first recorded request, so it depends on this wait.
    ASSERT_TRUE(runUntil([&] { return portal().requestsTo(kSetSmsApiPath).size() == 1 && !inquiry_->loadingView()->isAnimating(); }));
    // The accepted inquiry's page comes over the form.
    runFor(kSmsSubmittingSeconds + kSmsAnswerDelaySeconds);
    // The next page slides in over the form, which stays in inquiry_ with its fields still
    // readable.
    ASSERT_TRUE(runUntil([&] { return !container->isPushing(); }));
  }

  std::shared_ptr<ActivityToSignUpViewController> openSignUpForm() {
    auto form = std::make_shared<ActivityToSignUpViewController>();
    form->setTid(2002);
    form->setFid(88);
    form->setIsHidePhone(1);
    container->pushChildViewController(form);
    settle();
    return form;
  }
  void signUpWithANewNumber() {
    signUp_ = openSignUpForm();
    ASSERT_EQ(signUp_->phoneNumberTextFild()->text(), kRememberedPhone);
    signUp_->phoneNumberTextFild()->setText(kRefusedPhone);
    fillTheDisk();
    TestDriver::tap(signUp_->submitButton());
    // The sign-up itself succeeds at the portal. Only remembering the new number is refused.
    ASSERT_TRUE(runUntil([&] { return portal().requestsTo(kSignUpPath).size() == 1 && !signUp_->isSending(); }));
    // An accepted sign-up closes the form, a little later.
    runFor(2);
    ASSERT_TRUE(runUntil([&] { return !container->isPushing(); }));
    runFor(0.6);
  }
  void chooseACityForTheInquiry() {
    inquiry_ = openInquiryForm();
    ASSERT_EQ(inquiry_->nam_city_lbl()->text(), kCityBefore);
    tap(inquiry_->btn_city());
    runFor(0.6);
    // Kept so the check can compare identity: the same picker has to be up, not a new one opened
    // in its place.
    picker_ = delegate().modalContainers().cityChangController();
    ASSERT_TRUE(picker_);
    fillTheDisk();
    tap(TestDriver::findByText(kRefusedCity));
    runFor(0.6);
  }
  void switchToTheLocatedCity() {
    inquiry_ = pushInquiryForm();
    const auto offer = locatedCityOffer();
    ASSERT_TRUE(offer) << "the located city is offered";
    fillTheDisk();
    // Button 1 accepts the switch, and storing the new choice is what fails.
    offer->tapButtonAtIndex(1);
    runFor(0.5);
  }
  void chooseTheFirstCity() {
    fillTheDisk();
    // The chooser is already up from atTheFirstRunsChooser, so the act is a single tap on a city.
    tap(TestDriver::findByText(kRefusedCity));
    runFor(0.6);
  }
  void takeTheOfferedNightTheme() {
    ASSERT_EQ(AppDelegate::getCurrentMode(), kThemeModeNormal);
    fillTheDisk();
    ASSERT_TRUE(platform::tapSystemNoticeButton("确定"));
    settle();
  }

  // ---- What the screen shows right after ----
  void composerStaysWithWhatWasTyped() {
    EXPECT_TRUE(delegate().modalContainers().postNewPostNavController()) << "the composer stayed open";
    EXPECT_EQ(composer_->titleField()->text(), kRefusedTitle);
    EXPECT_EQ(composer_->contentView()->text(), kRefusedBody);
    // The draft box, opened now, lists what the disk holds.
    box_ = std::make_shared<DraftBoxController>();
    // This is a new box, so it shows what was stored. A draft wrongly kept would appear as a third
    // row.
    EXPECT_EQ(boxRows(), (std::vector<std::string>{"较新的草稿", "较早的草稿"}));
  }
  // Reads the very box in which the row was deleted, so it proves that the open screen took the
  // row back.
  void deletedDraftIsListedAgain() { EXPECT_EQ(boxRows(), (std::vector<std::string>{"较新的草稿", "较早的草稿"})); }
  void fullScreenSwitchShowsStoredChoice() { EXPECT_FALSE(settings_->fullScreenSwitch()->isOn()); }
  // Checks three things that could drift apart: the switch, the mode the app reports and the theme
  // the screens are drawn in.
  void nightModeSwitchShowsStoredChoice() {
    EXPECT_FALSE(settings_->blackModeSwitch()->isOn());
    EXPECT_EQ(AppDelegate::getCurrentMode(), kThemeModeNormal);
    EXPECT_TRUE(isDayTheme()) << "the screens stay in the stored theme";
  }
  void accountStaysSignedIn() {
    EXPECT_NE(settings_->vornNameLbl()->text(), kSettingsSignedOutText);
    EXPECT_EQ(settings_->vornNameLbl()->text(), kSettingsLogoutText);
    EXPECT_TRUE(UserData::userDataInit().checkLogin());
  }

  void registrationFormStaysSignedOut() {
    EXPECT_FALSE(UserData::userDataInit().checkLogin());
    EXPECT_EQ(top(), registration_) << "the form stays";
    EXPECT_EQ(registration_->userName_textField()->text(), kRefusedNewMember);
    EXPECT_EQ(registration_->phone_textField()->text(), kRefusedNewMemberPhone);
    EXPECT_EQ(std::count(notices_.begin(), notices_.end(), std::string(kRegistrationSucceeded)), 0);
    // The first check could pass simply because a delayed closing had not come yet, so the form is
    // looked at again three seconds later.
    runFor(3);
    EXPECT_EQ(top(), registration_) << "the form does not leave as after a sign-in";
  }
  void webLoginLeavesTheMemberSignedOut() {
    EXPECT_FALSE(UserData::userDataInit().checkLogin());
    EXPECT_EQ(webLoginOwner_->succeeded, 0) << "the screen that asked for a member is not told of one";
    EXPECT_EQ(std::count(notices_.begin(), notices_.end(), std::string(kWebLoginSucceededText)), 0);
    // The page does close after the refusal. The case differs from a real sign-in by the missing
    // report to the owner and the missing success notice.
    EXPECT_EQ(top(), home) << "the page closes as after any answer";
  }
  void loginFormStaysAsTyped() {
    EXPECT_FALSE(UserData::userDataInit().checkLogin());
    EXPECT_EQ(loginForm_->userNameTextField()->text(), kRefusedNewMember);
    EXPECT_EQ(loginForm_->passwordTextField()->text(), "secret12");
    EXPECT_TRUE(portal().requestsTo(kPasswordLoginPath).empty()) << "a login the disk cannot keep is not asked for";
  }
  void headPictureShownAsStored() {
    EXPECT_EQ(UserData::userDataInit().getUserHeadIcon().value_or(""), storedHeadPicture_);
    const auto shown = editor_->headImageButton()->backgroundImageForState(platform::ControlState::Normal);
    ASSERT_TRUE(shown);
    EXPECT_NE(shown, platform::Image::imageNamed(kHeadPicturePlaceholder));
    // The picked file is 64 by 32 and would be shown cut square, so an unchanged width means the
    // earlier picture is back.
    EXPECT_EQ(shown->pixelWidth(), shownHeadWidth_) << "the stored picture, not the square copy of the new one";
    EXPECT_EQ(std::count(notices_.begin(), notices_.end(), std::string("头像修改成功")), 0);
  }
  void weiboRowShowsTheBinding() {
    EXPECT_EQ(settings_->weiboNameLbl()->text(), kWeiboNickname);
    EXPECT_FALSE(platform::UserDefaults::standardUserDefaults().objectForKey(kSinaWeiboAuthData).is_null());
  }
  void weiboRowShowsNoBinding() {
    EXPECT_EQ(settings_->weiboNameLbl()->text(), kSettingsWeiboUnboundText);
    // Looks at the store as well as the row, because a grant left in memory would be written once
    // space returns.
    EXPECT_TRUE(platform::UserDefaults::standardUserDefaults().objectForKey(kSinaWeiboAuthData).is_null());
    EXPECT_TRUE(portal().requestsTo(kWeiboUserShowPath).empty()) << "no nickname asked for a binding not kept";
  }
  void inquiryFormKeepsWhatWasTyped() {
    EXPECT_EQ(inquiry_->nam_text()->text(), kRefusedName);
    EXPECT_EQ(inquiry_->num_text()->text(), kRefusedPhone);
    EXPECT_EQ(portal().requestsTo(kSetSmsApiPath).front().param("name"), kRefusedName) << "the inquiry went all the same";
    auto& store = platform::UserDefaults::standardUserDefaults();
    // The form keeps the new text while the store already answers with the old. If the new values
    // stayed in the store's memory, the next successful write would save them after the member was
    // told otherwise.
    EXPECT_EQ(store.stringForKey(kSmsNameKey), kRememberedName);
    EXPECT_EQ(store.stringForKey(kSmsPhoneDefaultsKey), kRememberedPhone);
  }

  void signUpWentWithTheTypedNumber() {
    // Reading the first request is valid because signUpWithANewNumber waited for exactly one, and
    // the test stops earlier if that wait failed.
    EXPECT_EQ(portal().requestsTo(kSignUpPath).front().param("contact"), kRefusedPhone) << "the sign-up went all the same";
    EXPECT_EQ(platform::UserDefaults::standardUserDefaults().stringForKey(kSmsPhoneKey), kRememberedPhone);
  }
  void screensStayInTheDayTheme() {
    EXPECT_EQ(AppDelegate::getCurrentMode(), kThemeModeNormal);
    EXPECT_TRUE(isDayTheme()) << "the screens stay in the stored theme";
  }

  void pickerStaysOverTheKeptCity() {
    // The picker closes after a choice that is kept, so its staying up is part of telling the
    // member that this one was not.
    EXPECT_EQ(delegate().modalContainers().cityChangController(), picker_) << "the picker stays up";
    EXPECT_EQ(inquiry_->nam_city_lbl()->text(), kCityBefore) << "the form shows the city kept";
    EXPECT_EQ(CityChangViewController::getCityName(), kCityBefore);
  }
  void inquiryFormStaysInTheKeptCity() {
    EXPECT_EQ(inquiry_->nam_city_lbl()->text(), kCityBefore);
    EXPECT_EQ(CityChangViewController::getCityName(), kCityBefore);
  }
  void firstRunChooserStays() {
    EXPECT_TRUE(chooser_->superview()) << "the first run is not over";
    EXPECT_EQ(chooser_->viewType(), kCityViewTypeFirstRun);
    auto& store = platform::UserDefaults::standardUserDefaults();
    // A missing flag reads as empty here, so an absent flag and any value other than 1 both count
    // as no choice made.
    EXPECT_NE(store.stringForKey(kChosenCityFlagKey).value_or(""), "1");
    EXPECT_EQ(CityChangViewController::getCityName(), kCityBefore);
  }

  // ---- What a start after space returned finds ----
  void theDraftBoxAsBefore() { EXPECT_EQ(storedDraftTitles(), (std::vector<std::string>{"较新的草稿", "较早的草稿"})); }
  void fullScreenReadingStillOff() {
    theDraftBoxAsBefore();
    // Compares with the value written before the disk filled, so a setting that was changed or
    // lost would both fail.
    EXPECT_EQ(platform::UserDefaults::standardUserDefaults().stringForKey(kFullScreenKey), kFullScreenShots);
  }
  void dayModeStill() {
    theDraftBoxAsBefore();
    EXPECT_EQ(AppDelegate::getCurrentMode(), kThemeModeNormal);
  }
  void stillSignedInWithTheDrafts() {
    theDraftBoxAsBefore();
    EXPECT_TRUE(UserData::userDataInit().checkLogin());
    EXPECT_EQ(UserData::userDataInit().getUserID(), "10002");
  }
  void stillSignedOutWithNoNameRemembered() {
    EXPECT_FALSE(UserData::userDataInit().checkLogin());
    // The name typed on the form must be gone too, not just the login, or the next start would
    // offer an account name the disk had refused.
    EXPECT_FALSE(platform::UserDefaults::standardUserDefaults().hasObjectForKey(kUserAccountNameKey));
  }
  void theEarlierHeadPictureStill() {
    EXPECT_EQ(UserData::userDataInit().getUserID(), kHeadMember);
    // storedHeadPicture_ was read before the disk filled and lives in the fixture, so it outlasts
    // the reset of the store.
    EXPECT_EQ(UserData::userDataInit().getUserHeadIcon().value_or(""), storedHeadPicture_);
  }
  void weiboStillBound() {
    EXPECT_EQ(platform::textOf(platform::UserDefaults::standardUserDefaults().objectForKey(kSinaWeiboAuthData),
                               kSinaAccessTokenKey),
              shell::kDemoWeiboToken);
  }
  void weiboStillUnbound() {
    EXPECT_TRUE(platform::UserDefaults::standardUserDefaults().objectForKey(kSinaWeiboAuthData).is_null());
  }
  // The next sign-up form offers the number remembered before the full disk.
  void theNextSignUpOffersTheEarlierNumber() {
    // Opens a new form, since the old one still shows the number that was typed.
    signUp_ = openSignUpForm();
    EXPECT_EQ(signUp_->phoneNumberTextFild()->text(), kRememberedPhone);
  }
  void stillInTheDayTheme() { EXPECT_EQ(AppDelegate::getCurrentMode(), kThemeModeNormal); }
  void theCityChosenBefore() {
    EXPECT_EQ(CityChangViewController::getCityID(), kCityBeforeId);
    EXPECT_EQ(CityChangViewController::getCityName(), kCityBefore);
  }
  // The next start offers the first run's chooser again.
  void noCityChosenYet() {
    // The default city has the same id and name as kCityBefore, so that check fits here as well.
    // The flag below is what shows that nobody chose it.
    theCityChosenBefore();
    EXPECT_NE(platform::UserDefaults::standardUserDefaults().stringForKey(kChosenCityFlagKey).value_or(""), "1");
  }
  // The next inquiry form offers what was remembered before the full disk.
  void theNextInquiryOffersTheEarlierFields() {
    inquiry_ = openInquiryForm();
    EXPECT_EQ(inquiry_->nam_text()->text(), kRememberedName);
    EXPECT_EQ(inquiry_->num_text()->text(), kRememberedPhone);
  }

  // These pointers are filled by an act or its preparation and read by the checks that follow.
  // They keep a screen alive after its container lets go of it, and TearDown releases them.
  std::shared_ptr<PostNewPostViewController2> composer_;
  std::shared_ptr<DraftBoxController> box_;
  std::shared_ptr<SettingsViewController> settings_;
  std::shared_ptr<RegisteredUsersViewController> registration_;
  std::shared_ptr<WebViewController> webPage_;
  // Made with the fixture and held for the whole case, as the web page gets it as its delegate and
  // the check reads its counter afterwards.
  std::shared_ptr<RefusedSavesLoginOwner> webLoginOwner_ = std::make_shared<RefusedSavesLoginOwner>();
  std::shared_ptr<UserLoginView> loginForm_;
  std::shared_ptr<SelfInfoController> editor_;
  std::shared_ptr<SmsPriceViewController> inquiry_;
  std::shared_ptr<platform::ViewController> picker_;
  std::shared_ptr<NewCityChangToolView> chooser_;
  std::shared_ptr<ActivityToSignUpViewController> signUp_;
  // The stored picture's address before the change, with an empty text standing for none.
  std::string storedHeadPicture_;
  double shownHeadWidth_ = 0;

 private:
  // Empty until the home is mounted, which is how TearDown knows whether it has something to
  // unmount.
  std::filesystem::path mounted_;
};

// One row of the table: the steps are pointers to fixture methods, run in the order they are
// declared, with the restart between the last two. name becomes part of the test's name, so it has
// to be unique and made of letters, digits or underscores. what appears only in failure traces and
// may be any text.
struct RefusedAct {
  const char* name;
  const char* what;
  void (RefusedSavesTest::*before)();
  void (RefusedSavesTest::*act)();
  void (RefusedSavesTest::*screenSaysNotDone)();
  void (RefusedSavesTest::*storedAfterARestart)();
};

using T = RefusedSavesTest;
// A new case needs a new row and no other change, as the number of tests comes from the size of
// this array. Rows may share a preparation or a final check when the starting or stored state is
// the same.
const RefusedAct kRefusedActs[] = {
    {"KeepDraft", "保存到草稿箱", &T::signedInWithTwoDrafts, &T::keepANewThreadInTheDraftBox,
     &T::composerStaysWithWhatWasTyped, &T::theDraftBoxAsBefore},
    {"DeleteDraft", "删除 a draft", &T::signedInWithTwoDrafts, &T::deleteTheNewestDraft, &T::deletedDraftIsListedAgain,
     &T::theDraftBoxAsBefore},
    {"FullScreen", "正文全屏 on", &T::signedInWithTwoDrafts, &T::turnOnFullScreenReading,
     &T::fullScreenSwitchShowsStoredChoice, &T::fullScreenReadingStillOff},
    {"NightMode", "夜间模式 on", &T::signedInWithTwoDrafts, &T::turnOnNightMode, &T::nightModeSwitchShowsStoredChoice,
     &T::dayModeStill},
    {"SignOut", "退出登录", &T::signedInWithTwoDrafts, &T::signOut, &T::accountStaysSignedIn,
     &T::stillSignedInWithTheDrafts},
    {"SignInAfterRegistration", "注册 accepted, then the sign-in it brings", &T::signedOutWithACodeSent,
     &T::registerAndBeSignedIn, &T::registrationFormStaysSignedOut, &T::stillSignedOutWithNoNameRemembered},
    {"WebLogin", "授权并登录 on a web login page", &T::signedOut, &T::signInOnAWebPage,
     &T::webLoginLeavesTheMemberSignedOut, &T::stillSignedOutWithNoNameRemembered},
    {"LoginFormName", "登录 on the form, its name remembered", &T::signedOut, &T::signInOnTheLoginForm,
     &T::loginFormStaysAsTyped, &T::stillSignedOutWithNoNameRemembered},
    {"HeadPicture", "确定修改 a head picture the portal takes", &T::signedInAsTheHeadMember, &T::changeTheHeadPicture,
     &T::headPictureShownAsStored, &T::theEarlierHeadPictureStill},
    {"WeiboUnbind", "解除绑定 of Weibo", &T::signedInWithWeiboBound, &T::unbindWeibo, &T::weiboRowShowsTheBinding,
     &T::weiboStillBound},
    {"WeiboBind", "绑定 Weibo, its grant", &T::signedInWithoutWeibo, &T::bindWeibo, &T::weiboRowShowsNoBinding,
     &T::weiboStillUnbound},
    {"InquiryFields", "询价 with a new name and number to remember", &T::signedOutWithRememberedFields,
     &T::askThePriceWithNewFields, &T::inquiryFormKeepsWhatWasTyped, &T::theNextInquiryOffersTheEarlierFields},
    {"SignUpNumber", "报名 with a new number to remember", &T::signedInWithARememberedSignUpNumber,
     &T::signUpWithANewNumber, &T::signUpWentWithTheTypedNumber, &T::theNextSignUpOffersTheEarlierNumber},
    {"OfferedNightTheme", "确定 on the launch's offer of the night theme", &T::inTheDayThemeLateInTheEvening,
     &T::takeTheOfferedNightTheme, &T::screensStayInTheDayTheme, &T::stillInTheDayTheme},
    {"ChosenCity", "a city chosen in the picker an inquiry opens", &T::signedOutInBeijing, &T::chooseACityForTheInquiry,
     &T::pickerStaysOverTheKeptCity, &T::theCityChosenBefore},
    {"LocatedCity", "立即切换 to the located city an inquiry offers", &T::signedOutInBeijingLocatedInShanghai,
     &T::switchToTheLocatedCity, &T::inquiryFormStaysInTheKeptCity, &T::theCityChosenBefore},
    {"FirstRunCity", "a city chosen in the first run's chooser", &T::atTheFirstRunsChooser, &T::chooseTheFirstCity,
     &T::firstRunChooserStays, &T::noCityChosenYet},
};

// Runs one row of the table. The last check comes after the store was written and read again, so
// it catches a refused change that lingered in memory and was saved late, which the check of the
// screen alone would miss.
TEST_P(RefusedSavesTest, AnActTheFullDiskRefusedIsToldOnceAndTheScreensLastWordStandsAfterARestart) {
  const RefusedAct& c = kRefusedActs[GetParam()];
  SCOPED_TRACE(c.what);
  (this->*c.before)();
  // An ASSERT inside a step returns from that step only. Without this test the act would go on
  // with screens that may be null.
  if (HasFatalFailure()) return;
  (this->*c.act)();
  if (HasFatalFailure()) return;
  (this->*c.screenSaysNotDone)();
  // Later turns of the loop, on the full disk, say nothing more.
  runFor(1);
  // Counted after the extra second, so a refusal repeated by a later attempt to write is caught
  // too.
  EXPECT_EQ(refusalsTold(), 1) << "told once that it was not kept";
  spaceReturnsAndTheClientStartsAgain();
  (this->*c.storedAfterARestart)();
}

// Range leaves out its end: with 17 rows the parameters are 0 to 16, each a valid index.
INSTANTIATE_TEST_SUITE_P(EachAct, RefusedSavesTest, ::testing::Range(0, static_cast<int>(std::size(kRefusedActs))),
                         [](const ::testing::TestParamInfo<int>& info) {
                           // Names each test after its row, so a single act can be picked by name
                           // in a filter, and moving rows does not change what a name stands for.
                           return std::string(kRefusedActs[info.param].name);
                         });

}  // namespace
}  // namespace vorn::test
