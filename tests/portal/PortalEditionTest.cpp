// The cache stamp and the board list's checksum tell a client whether the lists
// it stored are still the portal's: the same while the portal answers the same,
// new when what it answers changes, or the address it is reached at (which the
// stored lists name).
#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/foundation/Value.h"
#include "portal/DemoPortal.h"
#include "portal/PortalEdition.h"
#include "support/PortalClient.h"

namespace vorn::portal {
namespace {

namespace fs = std::filesystem;

constexpr char kStampQuery[] = "/auto/index.php?r=service/IphoneApi/APPCacheTime&operation=2";
constexpr char kChecksumPath[] = "/interface/vorn/GetForumListMd5.php";
constexpr char kStableHost[] = "vorn-portal.invalid";

struct Edition {
  std::string stamp;
  std::string checksum;
  std::string list;  // the board list's bytes as answered
};

// What a client reaching the portal at `base` by the name `host` is told.
Edition editionOf(const std::string& base, const std::string& host) {
  auto client = test::portalClient(base);
  const httplib::Headers headers{{"Host", host}};
  Edition edition;
  auto text = [&](const std::string& path, const char* field) {
    const auto answer = client.Get(path, headers);
    if (!answer) return std::string();
    return platform::textOf(platform::parseJson(answer->body).value_or(platform::Value()), field);
  };
  edition.stamp = text(kStampQuery, "time");
  edition.checksum = text(kChecksumPath, "md5");
  if (const auto list = client.Get(kForumListAnswerPath, headers)) edition.list = list->body;
  return edition;
}

TEST(PortalEditionTest, StampAndChecksumFollowWhatThePortalAnswersAndWhereItIsReached) {
  DemoPortal portal;
  ASSERT_TRUE(portal.start());
  const Edition stable = editionOf(portal.baseUrl(), kStableHost);
  ASSERT_FALSE(stable.stamp.empty());
  EXPECT_GT(std::stoll(stable.stamp), 1796832000LL) << "later than the stamp the portal always answered";
  EXPECT_LT(std::stoll(stable.stamp), 2147483647LL) << "read as an int";
  EXPECT_EQ(stable.checksum, PortalEdition::md5Hex(stable.list)) << "the checksum of the very list answered";
  EXPECT_NE(stable.list.find(kStableHost), std::string::npos);

  const Edition again = editionOf(portal.baseUrl(), kStableHost);
  EXPECT_EQ(again.stamp, stable.stamp);
  EXPECT_EQ(again.checksum, stable.checksum);

  // Reached at its port, its lists name that port: a client that stored them
  // under the stable name stores them again.
  const Edition byPort = editionOf(portal.baseUrl(), "127.0.0.1:" + std::to_string(portal.port()));
  EXPECT_NE(byPort.stamp, stable.stamp);
  EXPECT_NE(byPort.checksum, stable.checksum);
  EXPECT_EQ(byPort.checksum, PortalEdition::md5Hex(byPort.list));

  // A portal whose board list has changed, reached by the same name.
  char pattern[] = "/tmp/vorn-edition-test-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const fs::path fixtures = fs::path(pattern) / "fixtures";
  fs::copy(portal.fixturesDir(), fixtures, fs::copy_options::recursive);
  const fs::path listFile = fixtures / "startup" / "forum-list.json";
  std::string list;
  {
    std::ifstream in(listFile, std::ios::binary);
    list.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  const auto renamed = list.find("奥迪A4L论坛");
  ASSERT_NE(renamed, std::string::npos);
  list.replace(renamed, std::string("奥迪A4L论坛").size(), "奥迪A4L车友会");
  std::ofstream(listFile, std::ios::binary | std::ios::trunc) << list;
  DemoPortal changed(fixtures.string());
  ASSERT_TRUE(changed.start());
  const Edition next = editionOf(changed.baseUrl(), kStableHost);
  EXPECT_NE(next.stamp, stable.stamp);
  EXPECT_NE(next.checksum, stable.checksum);
  EXPECT_EQ(next.checksum, PortalEdition::md5Hex(next.list));
  changed.stop();
  fs::remove_all(pattern);
}

}  // namespace
}  // namespace vorn::portal
