#pragma once
// A launched-looking client for the price inquiry: the application delegate
// with its hooks, a shown key window with the home container (a plain opener
// screen at its root), the selected city 北京, and helpers that open the form
// as an opener does and fill it as a reader would.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "application/ApplicationHooks.h"
#include "core/ParentViewController.h"
#include "core/PhoneData.h"
#include "core/UserData.h"
#include "dealers/CityChangViewController.h"
#include "dealers/SmsInquiry.h"
#include "dealers/SmsPriceViewController.h"
#include "net/PortalTest.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/ServicesReset.h"
#include "platform/services/UsageAnalytics.h"
#include "platform/ui/AlertDialog.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/PatternTextField.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/Window.h"

namespace vorn::test {

// A number the demo portal refuses inquiries from (["2"]).
inline constexpr char kRefusedNumber[] = "13900000002";
// The member signed in for an inquiry: one the demo portal has ("沃恩车友"),
// since it refuses an inquiry for a member it does not know.
inline constexpr char kInquiringMember[] = "10002";

struct FormOpening {
  std::string seriesId = "3001";
  std::string carId = "0";
  std::string name = "沃恩轿跑";
  int isTitleReplacement = 0;
  std::optional<std::string> dealerId{};
};

class PriceInquiryTest : public PortalTest {
 protected:
  void SetUp() override {
    PortalTest::SetUp();
    platform::Application::sharedApplication().reset();
    platform::services::resetAllServices();
    platform::Keyboard::shared().reset();
    PhoneData::closeData();
    installApplicationHooks();
    window_ = platform::Window::create(platform::Screen::mainScreen().bounds());
    delegate().setWindow(window_);
    container_ = std::make_shared<ParentViewController>();
    opener_ = std::make_shared<platform::ViewController>();
    container_->addChildViewController(opener_);
    container_->view()->addSubview(opener_->view());
    container_->refreshMarginValue(0);
    window_->setRootViewController(container_);
    delegate().setHomePageNavigationController(container_);
    window_->makeKeyAndVisible();
    CityChangViewController::setCityId("475", "北京");
    platform::setSystemNoticeListener([this](const platform::SystemNotice& notice) {
      if (notice.kind == platform::kNoticeKindHud) notices_.push_back(notice.title);
      if (notice.kind == platform::kNoticeKindDialog) dialogs_.push_back(notice.message);
    });
  }
  void TearDown() override {
    container_.reset();
    window_.reset();
    PhoneData::closeData();
    platform::Keyboard::shared().reset();
    platform::services::resetAllServices();
    platform::Application::sharedApplication().reset();
    platform::Screen::mainScreen().reset();
    PortalTest::TearDown();
  }

  static void signIn(const std::string& uid = kInquiringMember) {
    platform::Value record = platform::dictionary();
    record["status"] = "1";
    record["uid"] = uid;
    record["CookieId"] = "c0ffee";
    platform::UserDefaults::standardUserDefaults().setObject(kUserLoginInfo, record);
  }

  // Opens the form as an opener does and lets the push end.
  std::shared_ptr<SmsPriceViewController> openForm(const FormOpening& opening = {}) {
    auto form = std::make_shared<SmsPriceViewController>();
    form->setSeriesNam(opening.name);
    form->setCarName(opening.name);
    form->setSeriesID(opening.seriesId);
    form->setCarID(opening.carId);
    form->setIsTitleReplacement(opening.isTitleReplacement);
    if (opening.dealerId) form->setDealeraID(*opening.dealerId);
    container_->pushChildViewController(form);
    runFor(0.5);
    return form;
  }

  static void fill(SmsPriceViewController& form, const std::string& name, const std::string& phone) {
    form.nam_text()->setText(name);
    form.num_text()->setText(phone);
  }

  std::size_t inquiries() { return portal().requestsTo(kSetSmsApiPath).size(); }
  portal::ReceivedRequest lastInquiry() { return portal().requestsTo(kSetSmsApiPath).back(); }

  // Submits and waits until the portal has the inquiry.
  void submit(SmsPriceViewController& form, std::size_t expected = 1) {
    platform::TestDriver::tap(form.btn_submit());
    ASSERT_TRUE(runUntil([&] { return inquiries() == expected; }));
  }

  std::shared_ptr<platform::ViewController> topScreen() const {
    const auto& children = container_->childViewControllers();
    return children.empty() ? nullptr : children.back();
  }

  // The messages of the dialogs shown.
  std::vector<std::string> dialogs_;
  std::shared_ptr<platform::Window> window_;
  std::shared_ptr<ParentViewController> container_;
  std::shared_ptr<platform::ViewController> opener_;
};

}  // namespace vorn::test
