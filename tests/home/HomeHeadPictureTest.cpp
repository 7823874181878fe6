// The head picture on home follows a change made in the profile editor, with
// no restart: the editor uploads a new picture to the demo portal and asks home
// to refresh; home asks for the profile, which the portal answers with its
// "status" beside the fields, and shows the picture the profile names now.
#include <gtest/gtest.h>

#include <string>

#include "account/SelfInfoController.h"
#include "home/HomeFixture.h"
#include "platform/net/HttpUrl.h"
#include "platform/ui/Color.h"
#include "platform/ui/Image.h"
#include "platform/ui/TableView.h"

namespace vorn {
namespace {

constexpr char kHeadMember[] = "10002";
constexpr char kOldHeadPath[] = "/pic/64x64/member-head-10002.png";

class HomeHeadPictureTest : public test::HomeTest {
 protected:
  // The member signed in as the login form leaves one, with the head its
  // login named.
  void signInWithHead() {
    platform::Value record{{"status", "1"},
                           {"uid", kHeadMember},
                           {"uname", "沃恩车友"},
                           {"CookieId", std::string("c0ffee") + kHeadMember},
                           {"icon", portal().baseUrl() + kOldHeadPath}};
    platform::UserDefaults::standardUserDefaults().setObject(kUserLoginInfo, record);
  }
  static bool showsGreen(const std::shared_ptr<const platform::Image>& picture) {
    if (!picture || picture->size().width < 1) return false;
    const platform::Color pixel = picture->pixelAt(1, 1);
    return pixel.green > 0.5 && pixel.red < 0.3 && pixel.blue < 0.4;
  }
};

TEST_F(HomeHeadPictureTest, ANewHeadPictureShowsOnHomeWhenTheEditorIsLeft) {
  signInWithHead();
  open();
  ASSERT_TRUE(runUntil([&] { return !portal().requestsTo(kOldHeadPath).empty(); }));
  settle();
  ASSERT_FALSE(showsGreen(home->img_HeaderIcon()->image()));

  auto editor = std::make_shared<SelfInfoController>();
  container->pushChildViewController(editor);
  settle();
  ASSERT_TRUE(runUntil([&] { return !editor->tableView()->isHidden(); }));
  // The photo screen hands the editor a green picture, which goes up.
  editor->refreshImageWithImg(platform::Image::imageWithColor(platform::Color::rgb255(20, 200, 60), {96, 96}));
  ASSERT_TRUE(runUntil([&] {
    return UserData::userDataInit().getUserHeadIcon() != portal().baseUrl() + kOldHeadPath;
  }));
  const auto newHead = platform::net::HttpUrl::parse(UserData::userDataInit().getUserHeadIcon().value_or(""));
  ASSERT_TRUE(newHead);
  container->popChildViewController();
  settle();

  ASSERT_TRUE(runUntil([&] { return showsGreen(home->img_HeaderIcon()->image()); }))
      << "home still shows the head it had before the change";
  EXPECT_FALSE(portal().requestsTo(newHead->path).empty());
  EXPECT_FALSE(home->img_HeaderIcon()->isHidden());
}

}  // namespace
}  // namespace vorn
