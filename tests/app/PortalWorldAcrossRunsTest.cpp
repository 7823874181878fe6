// The client's own demo portal keeps its world in the client's home: a reader
// who registers in one run of `vorn --script` finds themselves in the centre
// when `vorn` runs again with the same home, as any reader finds the thread
// they sent; the world's file is theirs alone; a new home starts with a fresh
// world.
#include <gtest/gtest.h>

#include <httplib.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <thread>

#include "VornRunFixture.h"
#include "app/PortalProcess.h"
#include "core/AppDelegate.h"
#include "net/PortalHosts.h"
#include "portal/DemoPortal.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/UserDefaults.h"
#include "portal/MemberFavourites.h"

namespace vorn::test {
namespace {

constexpr char kTwiceName[] = "twice2026";
// What the centre says of a member the portal does not know.
constexpr char kNoSuchMember[] = "该用户不存在";

class PortalWorldAcrossRunsTest : public VornRunFixture {
 protected:
  std::filesystem::path worldFile() const {
    return dir() / "home" / shell::kPortalWorldFolder / shell::kPortalWorldFile;
  }
  // How many notices of the last run said `text`.
  int noticesSaying(const std::string& text) const {
    int n = 0;
    for (const auto& notice : jsonLines("notices.jsonl"))
      if (platform::toJson(notice).find(text) != std::string::npos) ++n;
    return n;
  }
  // Launches and opens the community hub's member tab.
  static std::string toTheMemberTab() {
    return returningVisitor() + kLaunchToHome + "tap #103\nwait 0.6\nsettle\ntap \"我\"\nwait 0.5\nsettle\n";
  }
};

TEST_F(PortalWorldAcrossRunsTest, AMemberRegisteredInOneRunIsThereInTheNext) {
  // Each field is tapped once the form has moved it into sight.
  const std::string registration =
      toTheMemberTab() +
      "tap \"注册沃恩账号\"\nwait 0.6\n"
      "tap #80080080\nwait 0.5\ntype \"" + kTwiceName + "\"\n"
      "tap #80080081\nwait 0.5\ntype \"vorn1234\"\n"
      "tap #80080082\nwait 0.5\ntype \"13911112222\"\ntap \"完成\"\nwait 0.5\n"
      "tap \"获取验证码\"\nwait 0.5\nsettle\n"
      "tap #80080083\nwait 0.5\ntype \"246810\"\ntap \"完成\"\nwait 0.5\n"
      "tap \"注  册\"\nwait 0.5\nsettle\nwait 2\n"
      "expect-text \"" + kTwiceName + "\"\n"
      "defaults UserLoginInfo\n";
  auto first = runScript(registration);
  ASSERT_EQ(first.status, 0) << first.err;
  ASSERT_NE(first.out.find(kTwiceName), std::string::npos) << "registered and signed in: " << first.out;
  ASSERT_TRUE(std::filesystem::exists(worldFile()));
  const auto others = std::filesystem::perms::group_all | std::filesystem::perms::others_all;
  EXPECT_EQ(std::filesystem::status(worldFile()).permissions() & others, std::filesystem::perms::none);
  EXPECT_EQ(std::filesystem::status(worldFile().parent_path()).permissions() & others, std::filesystem::perms::none);

  // The same home: the centre shows the member the portal still knows.
  auto second = runScript(toTheMemberTab() + "expect-text \"" + kTwiceName + "\"\n" +
                          "expect-text \"注册时间：2026-12-10\"\n");
  EXPECT_EQ(second.status, 0) << second.err;
  EXPECT_EQ(noticesSaying(kNoSuchMember), 0) << second.out;

  // Its file deleted, the world starts afresh: the portal knows no such member,
  // and the centre says so rather than blaming the network.
  std::filesystem::remove(worldFile());
  auto afresh = runScript(toTheMemberTab());
  EXPECT_EQ(afresh.status, 0) << afresh.err;
  EXPECT_GT(noticesSaying(kNoSuchMember), 0);
  EXPECT_EQ(noticesSaying(kNetworkNoticeText), 0) << afresh.out;
}

// What a member sends in one run is on the portal in the next: a thread sent
// from the draft box heads its board and opens, its first floor the member's.
TEST_F(PortalWorldAcrossRunsTest, AThreadSentInOneRunHeadsItsBoardInTheNext) {
  const std::string sent =
      returningVisitor() +
      "defaults-set DraftListKeyDraftListKey [{\"kTypeKey\":\"1\",\"postTitle\":\"跨次启动的新帖\","
      "\"postContent\":\"重启之后还在。\",\"fid\":\"12\",\"temp_id\":\"1\","
      "\"kTimeKey\":\"2026-12-10 20:00\",\"PicData\":[]}]\n" +
      kLaunchToHome +
      "tap #103\nwait 0.6\nsettle\ntap \"我\"\nwait 0.5\n"
      "tap #101\ntype \"沃恩车友\"\ntap #102\ntype \"vorn1234\"\ntap \"登  录\"\nwait 0.5\nsettle\n"
      // The drafts button of the hub's member tab opens the box.
      "tap @94,253\nwait 0.6\nsettle\nexpect-screen DraftBoxController\n"
      "tap \"跨次启动的新帖\"\nwait 0.5\ntap \"编辑\"\nwait 0.8\nsettle\n"
      "tap \"发送\"\nwait 10\nsettle\n"
      "expect-request /bbs/iphone5/post_api.php {\"fid\": \"12\"}\n";
  auto first = runScript(sent);
  ASSERT_EQ(first.status, 0) << first.err;
  ASSERT_EQ(noticesSaying("发帖成功") + noticesSaying("帖子发布成功"), 1) << first.out;

  // Another member reads it, from a board their hub keeps among its favourites.
  auto second = runScript(
      returningVisitor() + "defaults-set UserLoginInfo {\"status\": \"1\", \"uid\": \"" +
      std::string(portal::kDemoFavouritesMember) + "\", \"CookieId\": \"c0ffee\"}\n" + kLaunchToHome +
      "tap #103\nwait 0.6\nsettle\ntap \"奥迪A4L论坛\"\nwait 0.6\nsettle\nexpect-screen PostListViewController\n"
      "expect-text \"跨次启动的新帖\"\n"
      "tap \"跨次启动的新帖\"\nwait 0.6\nsettle\nwait 0.2\nexpect-screen PostContentViewController\n"
      // Its first floor is the member's: their page opens from it.
      "tap-link \"楼主资料\"\nwait 0.6\nsettle\nwait 0.2\nexpect-text \"沃恩车友\"\n");
  EXPECT_EQ(second.status, 0) << second.err << second.out;
}

// The portal takes a new loopback port at every start; what the client keeps
// names it by its stable name, never by a port: the member's head picture in
// the login record, the boards' icons, the stored lists. The next run on the
// home asks the portal of that run for them, and for nothing at another address.
TEST_F(PortalWorldAcrossRunsTest, APictureStoredInOneRunLoadsFromThePortalOfTheNext) {
  const std::string head = "/pic/64x64/member-head-10002.png";
  auto first = runScript(toTheMemberTab() +
                         "tap #101\ntype \"沃恩车友\"\ntap #102\ntype \"vorn1234\"\ntap \"登  录\"\nwait 0.5\nsettle\n"
                         "expect-request " + head + "\n"
                         "defaults UserLoginInfo\n");
  ASSERT_EQ(first.status, 0) << first.err << first.out;
  // The record names the picture by a stable name: a role's ("cardata:/pic/…")
  // or the bundled portal's own, never a port.
  const auto iconAt = first.out.find("\"icon\":\"");
  ASSERT_NE(iconAt, std::string::npos) << first.out;
  const std::string icon = first.out.substr(iconAt + 8, first.out.find('"', iconAt + 8) - iconAt - 8);
  EXPECT_TRUE(icon.ends_with(head)) << icon;
  EXPECT_TRUE(icon.rfind(kBundledPortalBase, 0) == 0 || icon.find("://") == std::string::npos) << icon;
  // No file of the home but the portal's own world names a loopback port.
  const auto world = worldFile().parent_path();
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir() / "home")) {
    if (!entry.is_regular_file() || entry.path().string().rfind(world.string(), 0) == 0) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes.find("127.0.0.1"), std::string::npos) << entry.path();
  }

  // The pictures' cache is let go between runs (it is a cache): signed in
  // from the record, the next run loads the head picture by the address it keeps.
  std::filesystem::remove_all(dir() / "home" / "Library" / "Caches" / "TempCache");
  auto second = runScript(toTheMemberTab() + "expect-text \"沃恩车友\"\nexpect-request " + head + "\n");
  EXPECT_EQ(second.status, 0) << second.err << second.out;
  const auto requests = jsonLines("requests.jsonl");
  EXPECT_FALSE(requests.empty());
  for (const auto& request : requests) {
    const std::string url = platform::textOf(request, "url");
    EXPECT_EQ(url.rfind(std::string(kBundledPortalBase) + "/", 0), 0u) << url;
  }
}

std::string fileText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The files under `folder` that name a loopback address.
std::vector<std::string> filesNamingLoopback(const std::filesystem::path& folder) {
  std::vector<std::string> naming;
  if (!std::filesystem::exists(folder)) return naming;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
    if (entry.is_regular_file() && fileText(entry.path()).find("127.0.0.1") != std::string::npos)
      naming.push_back(entry.path().string());
  return naming;
}

// A home the client wrote before its portal had a stable name (tests/app/old-home:
// a member signed in, the brand and board lists stored, the pictures' cache let
// go), whose addresses name the loopback port of its day. Another program
// listens there now: the next run asks it nothing. The head picture the login
// record names loads from the portal of the day, and the lists the home kept,
// which the portal has changed since, are fetched again.
TEST_F(PortalWorldAcrossRunsTest, AHomeAnEarlierClientWroteAsksNothingOfItsOldPort) {
  const auto home = dir() / "home";
  std::filesystem::copy(platform::sourceDirectory() + "/tests/app/old-home", home,
                        std::filesystem::copy_options::recursive);
  std::smatch named;
  const std::string record = fileText(home / platform::kPreferencesFolder / platform::kUserDefaultsFileName);
  ASSERT_TRUE(std::regex_search(record, named, std::regex(R"(http://127\.0\.0\.1:(\d+)/pic/)")));
  const int oldPort = std::stoi(named[1].str());
  ASSERT_FALSE(filesNamingLoopback(home / "Library" / "Caches").empty()) << "the home keeps lists of its day";

  httplib::Server squatter;
  std::atomic<int> asked{0};
  squatter.Get(".*", [&asked](const httplib::Request&, httplib::Response& res) {
    ++asked;
    res.status = 404;
  });
  if (!squatter.bind_to_port("127.0.0.1", oldPort)) GTEST_SKIP() << "port " << oldPort << " is taken";
  std::thread serving([&squatter] { squatter.listen_after_bind(); });

  auto run = runScript(toTheMemberTab() + "expect-text \"沃恩车友\"\nexpect-request /pic/100x100/member-10002.jpg\n");
  squatter.stop();
  serving.join();
  EXPECT_EQ(run.status, 0) << run.err << run.out;
  EXPECT_EQ(asked.load(), 0) << "requests reached the program at the old port";
  EXPECT_EQ(filesNamingLoopback(home / "Library" / "Caches"), std::vector<std::string>());
  EXPECT_EQ(filesNamingLoopback(home / platform::kDocumentsFolder), std::vector<std::string>());
}

// Another client runs with the home (here: its portal, holding the home's
// world): this run does not start, and says why, rather than letting two
// portals write one world.
TEST_F(PortalWorldAcrossRunsTest, ASecondRunOnTheSameHomeSaysItsWorldIsInUse) {
  std::filesystem::create_directories(worldFile().parent_path());
  portal::DemoPortal other;
  other.keepWorldIn(worldFile().string());
  ASSERT_TRUE(other.start());

  auto second = runScript(returningVisitor() + kLaunchToHome);
  EXPECT_NE(second.status, 0);
  EXPECT_NE(second.err.find("vorn: the demo portal cannot start: " + worldFile().string() +
                            " is in use by another portal"),
            std::string::npos)
      << second.err;
}

}  // namespace
}  // namespace vorn::test
