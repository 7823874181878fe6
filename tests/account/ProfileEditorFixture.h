/*
 * Gives each test a fresh stage: SetUp resets the shared application, services and keyboard,
 * builds the window with its container and starts listening, and TearDown takes it down again.
 * openEditor signs a member in, pushes an editor and runs the clock until the editor shows its
 * table or its placeholder. Tests then touch the screen, wait with awaitChange, and read the
 * outcome from the portal's request log, the rows, and the tallies of notices and notifications.
 * The log and the tallies grow through a test, so a test that works in passes takes a count
 * beforehand or clears the tally.
 */
#pragma once
// The profile editor on screen for tests: a shown key window whose home
// container holds an opener screen, a demo member signed in as the login form
// leaves one, and helpers that open the editor and wait for its requests.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "account/ModifyUserNameController.h"
#include "account/SelfInfoCellModel.h"
#include "account/SelfInfoController.h"
#include "application/ApplicationHooks.h"
#include "core/ParentViewController.h"
#include "core/ProfileNotifications.h"
#include "core/UserData.h"
#include "net/PortalTest.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/ServicesReset.h"
#include "platform/ui/Application.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/Window.h"
#include "support/SignedInMember.h"
#include "ui/WebViewController.h"

namespace vorn::test {

// The demo members: one free rename (10001), renames for coins with 45000
// (10002), no rename with 19999 coins (10003).
inline constexpr char kFreeRenameMember[] = "10001";
inline constexpr char kPaidRenameMember[] = "10002";
inline constexpr char kPoorMember[] = "10003";

class ProfileEditorTest : public PortalTest {
 protected:
  void SetUp() override {
    PortalTest::SetUp();
    platform::Application::sharedApplication().reset();
    platform::services::resetAllServices();
    platform::Keyboard::shared().reset();
    installApplicationHooks();
    window_ = platform::Window::create(platform::Screen::mainScreen().bounds());
    delegate().setWindow(window_);
    container_ = std::make_shared<ParentViewController>();
    opener_ = std::make_shared<platform::ViewController>();
    container_->addChildViewController(opener_);
    container_->view()->addSubview(opener_->view());
    // The margin is 0 for these tests; the one that swipes from the edge sets kNormalMargin
    // itself.
    container_->refreshMarginValue(0);
    window_->setRootViewController(container_);
    delegate().setHomePageNavigationController(container_);
    window_->makeKeyAndVisible();
    // A notice's text may stand in its second label when it is long.
    platform::setSystemNoticeListener([this](const platform::SystemNotice& notice) {
      // Only HUD notices are kept, so a notice of another kind can neither satisfy nor break a
      // noticeShown check.
      if (notice.kind != platform::kNoticeKindHud) return;
      notices_.push_back(notice.title.empty() ? notice.message : notice.title);
    });
    auto& center = platform::NotificationCenter::defaultCenter();
    // The observers are registered under this fixture's address, the key TearDown removes them by.
    // Their callbacks write to its counters, so they must not outlive it.
    center.addObserver(this, kFerreshUserData, [this](const platform::Notification&) { ++userDataRefreshes_; });
    center.addObserver(this, kRefreshICIcon, [this](const platform::Notification&) { ++iconRefreshes_; });
    center.addObserver(this, kUserInfoChanged, [this](const platform::Notification&) { ++userInfoChanges_; });
  }
  void TearDown() override {
    platform::NotificationCenter::defaultCenter().removeObserver(static_cast<const void*>(this));
    container_.reset();
    opener_.reset();
    window_.reset();
    platform::Keyboard::shared().reset();
    platform::services::resetAllServices();
    platform::Application::sharedApplication().reset();
    platform::Screen::mainScreen().reset();
    PortalTest::TearDown();
  }

  // Pushes the editor for `uid` and waits for its profile.
  std::shared_ptr<SelfInfoController> openEditor(const std::string& uid = kFreeRenameMember,
                                                 const std::string& name = "车友小王") {
    storeSignedInMember(uid, name, "c0ffee" + uid);
    auto editor = std::make_shared<SelfInfoController>();
    container_->pushChildViewController(editor);
    runFor(0.5);
    // Loads are counted over the whole test, so on a second opening the first half is already true
    // and answered() does the waiting.
    EXPECT_TRUE(runUntil([&] { return profileLoads() >= 1 && answered(*editor); }));
    runFor(0.1);
    return editor;
  }
  static bool answered(SelfInfoController& editor) {
    // While both views are hidden the load is still open; a profile brings up the table, a failed
    // load the placeholder.
    return !editor.tableView()->isHidden() || !editor.netErrorRefreshView()->isHidden();
  }

  std::size_t profileLoads() { return portal().requestsTo(kGetUserInfoPath).size(); }
  std::size_t changes() { return portal().requestsTo(kUpdateUserInfoPath).size(); }
  // Needs a change in the log, since back() on an empty list is undefined: call awaitChange first.
  portal::ReceivedRequest lastChange() { return portal().requestsTo(kUpdateUserInfoPath).back(); }

  // Waits until the portal has `count` changes and the editor takes touches again.
  void awaitChange(SelfInfoController& editor, std::size_t count) {
    // A request at the portal does not mean its answer was handled, so the count alone is not
    // enough; the table taking touches again marks the end. A failed ASSERT leaves this helper but
    // not the calling test.
    ASSERT_TRUE(runUntil([&] { return changes() >= count && editor.tableView()->isUserInteractionEnabled(); }));
  }

  static std::string rowText(SelfInfoController& editor, int row) {
    // The row is not range-checked, so it must be an index the data source has.
    const auto& content = editor.dataSource()[static_cast<std::size_t>(row)]->content;
    return content.value_or("<none>");
  }

  std::shared_ptr<platform::ViewController> topScreen() const {
    const auto& children = container_->childViewControllers();
    return children.empty() ? nullptr : children.back();
  }

  bool noticeShown(const std::string& text) const {
    return std::find(notices_.begin(), notices_.end(), text) != notices_.end();
  }

  int userDataRefreshes_ = 0;
  int iconRefreshes_ = 0;
  int userInfoChanges_ = 0;
  std::shared_ptr<platform::Window> window_;
  std::shared_ptr<ParentViewController> container_;
  std::shared_ptr<platform::ViewController> opener_;
};

}  // namespace vorn::test
