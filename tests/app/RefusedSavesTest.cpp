// What a member did on a full disk: the home lies on a small file system of
// its own, filled before the act. Keeping a draft, deleting one, turning a
// setting and signing out each say once that it was not kept, and the screen
// shows what is stored (the composer stays with what was typed). Once space
// returns and the client writes what it holds, a restart finds what the screen
// last said: nothing the screen called not kept comes back as done.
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

#include "account/SettingsViewController.h"
#include "core/AppDelegate.h"
#include "core/LaunchKeys.h"
#include "core/ModalContainers.h"
#include "core/ModalFlow.h"
#include "core/SaveAct.h"
#include "core/Theme.h"
#include "core/ThemeChangeBaseView.h"
#include "core/UserData.h"
#include "forum/compose/DraftBoxCellButton.h"
#include "forum/compose/DraftBoxController.h"
#include "forum/compose/DraftBoxToolCell.h"
#include "forum/compose/PostNewPostViewController2.h"
#include "forum/compose/SendPostQueue.h"
#include "home/HomeFixture.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Button.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/StatusBarNotice.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "support/DraftBoxTools.h"

namespace vorn::test {
namespace {

using platform::TestDriver;
using platform::Value;

constexpr char kFullDiskFiller[] = "filler";
constexpr char kRefusedTitle[] = "满盘时写的标题";
constexpr char kRefusedBody[] = "满盘时写的正文";

class RefusedSavesTest : public HomeTest, public ::testing::WithParamInterface<int> {
 public:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "mounting a small file system as the home needs root";
    HomeTest::SetUp();
    platform::StatusBarNotice::shared().reset();
  }
  void TearDown() override {
    if (IsSkipped()) return;
    composer_.reset();
    box_.reset();
    settings_.reset();
    platform::Keyboard::shared().reset();
    platform::StatusBarNotice::shared().reset();
    HomeTest::TearDown();
    if (mounted_.empty()) return;
    EXPECT_EQ(::umount2(mounted_.c_str(), MNT_DETACH), 0) << std::strerror(errno);
    std::error_code ignored;
    std::filesystem::remove_all(mounted_, ignored);
  }

  // The home on a file system of 256 KiB of its own, with the sandbox's folders.
  void prepareHome(const std::filesystem::path& home) override {
    ASSERT_EQ(::mount("tmpfs", home.c_str(), "tmpfs", 0, "size=256k,mode=0700"), 0) << std::strerror(errno);
    mounted_ = home;
    for (const char* folder : {platform::kDocumentsFolder, platform::kCachesFolder, platform::kPreferencesFolder, "tmp"})
      ASSERT_TRUE(platform::createDirectory(platform::joinPath(home.string(), folder))) << folder;
  }

  // Fills the home's file system to its last byte.
  void fillTheDisk() {
    std::ofstream filler(homeDir() / kFullDiskFiller, std::ios::binary);
    const std::string block(4096, 'x');
    while (filler.write(block.data(), static_cast<std::streamsize>(block.size())) && filler.flush()) {
    }
    filler.close();
    // What a block would not hold, byte by byte.
    std::ofstream rest(homeDir() / kFullDiskFiller, std::ios::binary | std::ios::app);
    while (rest.put('x') && rest.flush()) {
    }
  }
  void freeTheDisk() { std::filesystem::remove(homeDir() / kFullDiskFiller); }

  // The client writes what it holds once it can, then ends; the next start
  // reads the home afresh.
  void spaceReturnsAndTheClientStartsAgain() {
    freeTheDisk();
    auto& store = platform::UserDefaults::standardUserDefaults();
    store.setBool("RefusedSavesTestWrittenAgain", true);
    ASSERT_TRUE(store.synchronize());
    store.finishWrites();
    store.reset();
    store.load();
  }

  static Value draft(const std::string& title) {
    return Value{{"kTypeKey", "1"}, {"postTitle", title}, {"postContent", "正文"}, {"fid", "12"},
                 {"PicData", Value::array()}};
  }
  // The titles of the draft box as stored, newest first.
  static std::vector<std::string> storedDraftTitles() {
    std::vector<std::string> titles;
    for (const auto& record : SendPostQueue::shareQueue().loadDraft())
      titles.push_back(platform::plainTextOf(record, "postTitle"));
    return titles;
  }
  std::vector<std::string> boxRows() const {
    std::vector<std::string> titles;
    for (const auto& record : box_->datasource())
      if (platform::isDictionary(record)) titles.push_back(platform::plainTextOf(record, "postTitle"));
    return titles;
  }
  long refusalsTold() const { return std::count(notices_.begin(), notices_.end(), std::string(kSaveRefusedNotice)); }

  // ---- What the member had before the disk filled ----
  void signedInWithTwoDrafts() {
    signIn("10002");
    for (const char* title : {"较早的草稿", "较新的草稿"}) SendPostQueue::shareQueue().saveDraft(draft(title));
    platform::UserDefaults::standardUserDefaults().setString(kFullScreenKey, kFullScreenShots);
    ASSERT_TRUE(platform::UserDefaults::standardUserDefaults().synchronize());
    open();
  }

  // ---- The acts, as a finger makes them ----
  void keepANewThreadInTheDraftBox() {
    composer_ = std::make_shared<PostNewPostViewController2>();
    composer_->setForumId("12");
    presentModalFlow(*home, composer_, &ModalContainers::setPostNewPostNavController);
    settle();
    fillTheDisk();
    TestDriver::typeText(composer_->titleField(), kRefusedTitle);
    TestDriver::tap(composer_->contentView());
    TestDriver::typeText(composer_->contentView(), kRefusedBody);
    tap(composer_->cancelButton());
    auto save = TestDriver::findByText(kComposerSheetSave);
    ASSERT_TRUE(save);
    tap(save);
  }
  void deleteTheNewestDraft() {
    box_ = std::make_shared<DraftBoxController>();
    container->pushChildViewController(box_);
    settle();
    auto tools = newestDraftsToolsIn(*box_);
    ASSERT_TRUE(tools);
    fillTheDisk();
    tap(tools->deleteButton());
    runFor(0.5);
  }
  void openSettings() {
    tap(home->settingsBtn());
    settings_ = std::dynamic_pointer_cast<SettingsViewController>(
        delegate().modalContainers().settingsNavController()->childViewControllers().back());
    ASSERT_TRUE(settings_);
  }
  void scrollTo(const std::shared_ptr<platform::View>& view) {
    const auto& scroll = settings_->mainScrollViw();
    const double bottom = scroll->bounds().size.height;
    scroll->setContentOffset({0, std::max(0.0, view->convertRectToView(view->bounds(), scroll.get()).maxY() - bottom)});
  }
  void turnOnFullScreenReading() {
    openSettings();
    ASSERT_FALSE(settings_->fullScreenSwitch()->isOn());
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
    fillTheDisk();
    // The box holds drafts: the screen asks first.
    auto quit = TestDriver::findByText(kSettingsDraftAlertQuit);
    ASSERT_TRUE(quit);
    tap(quit);
  }

  // ---- What the screen shows right after ----
  void composerStaysWithWhatWasTyped() {
    EXPECT_TRUE(delegate().modalContainers().postNewPostNavController()) << "the composer stayed open";
    EXPECT_EQ(composer_->titleField()->text(), kRefusedTitle);
    EXPECT_EQ(composer_->contentView()->text(), kRefusedBody);
    // The draft box, opened now, lists what the disk holds.
    box_ = std::make_shared<DraftBoxController>();
    EXPECT_EQ(boxRows(), (std::vector<std::string>{"较新的草稿", "较早的草稿"}));
  }
  void deletedDraftIsListedAgain() { EXPECT_EQ(boxRows(), (std::vector<std::string>{"较新的草稿", "较早的草稿"})); }
  void fullScreenSwitchShowsStoredChoice() { EXPECT_FALSE(settings_->fullScreenSwitch()->isOn()); }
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

  // ---- What a start after space returned finds ----
  static void theDraftBoxAsBefore() { EXPECT_EQ(storedDraftTitles(), (std::vector<std::string>{"较新的草稿", "较早的草稿"})); }
  static void fullScreenReadingStillOff() {
    theDraftBoxAsBefore();
    EXPECT_EQ(platform::UserDefaults::standardUserDefaults().stringForKey(kFullScreenKey), kFullScreenShots);
  }
  static void dayModeStill() {
    theDraftBoxAsBefore();
    EXPECT_EQ(AppDelegate::getCurrentMode(), kThemeModeNormal);
  }
  static void stillSignedInWithTheDrafts() {
    theDraftBoxAsBefore();
    EXPECT_TRUE(UserData::userDataInit().checkLogin());
    EXPECT_EQ(UserData::userDataInit().getUserID(), "10002");
  }

  std::shared_ptr<PostNewPostViewController2> composer_;
  std::shared_ptr<DraftBoxController> box_;
  std::shared_ptr<SettingsViewController> settings_;

 private:
  std::filesystem::path mounted_;
};

struct RefusedAct {
  const char* name;
  const char* what;
  void (RefusedSavesTest::*act)();
  void (RefusedSavesTest::*screenSaysNotDone)();
  void (*storedAfterARestart)();
};

const RefusedAct kRefusedActs[] = {
    {"KeepDraft", "保存到草稿箱", &RefusedSavesTest::keepANewThreadInTheDraftBox, &RefusedSavesTest::composerStaysWithWhatWasTyped,
     &RefusedSavesTest::theDraftBoxAsBefore},
    {"DeleteDraft", "删除 a draft", &RefusedSavesTest::deleteTheNewestDraft, &RefusedSavesTest::deletedDraftIsListedAgain,
     &RefusedSavesTest::theDraftBoxAsBefore},
    {"FullScreen", "正文全屏 on", &RefusedSavesTest::turnOnFullScreenReading, &RefusedSavesTest::fullScreenSwitchShowsStoredChoice,
     &RefusedSavesTest::fullScreenReadingStillOff},
    {"NightMode", "夜间模式 on", &RefusedSavesTest::turnOnNightMode, &RefusedSavesTest::nightModeSwitchShowsStoredChoice,
     &RefusedSavesTest::dayModeStill},
    {"SignOut", "退出登录", &RefusedSavesTest::signOut, &RefusedSavesTest::accountStaysSignedIn,
     &RefusedSavesTest::stillSignedInWithTheDrafts},
};

TEST_P(RefusedSavesTest, AnActTheFullDiskRefusedIsToldOnceAndTheScreensLastWordStandsAfterARestart) {
  const RefusedAct& c = kRefusedActs[GetParam()];
  SCOPED_TRACE(c.what);
  signedInWithTwoDrafts();
  (this->*c.act)();
  if (HasFatalFailure()) return;
  (this->*c.screenSaysNotDone)();
  // Later turns of the loop, on the full disk, say nothing more.
  runFor(1);
  EXPECT_EQ(refusalsTold(), 1) << "told once that it was not kept";
  spaceReturnsAndTheClientStartsAgain();
  c.storedAfterARestart();
}

INSTANTIATE_TEST_SUITE_P(EachAct, RefusedSavesTest, ::testing::Range(0, static_cast<int>(std::size(kRefusedActs))),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::string(kRefusedActs[info.param].name);
                         });

}  // namespace
}  // namespace vorn::test
