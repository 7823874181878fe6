// The favourite services as every sender uses them: the exact parameters of
// each request (the thread lists with the short version, the board changes
// without any), ids sent as their decimal text, the list answers read twice,
// and the paging rule.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "core/FavoriteServices.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Value.h"
#include "support/SignedInMember.h"
#include "support/VornTest.h"

namespace vorn::test {
namespace {

using platform::Value;

class FavoriteServicesTest : public VornTest {
 protected:
  // A bundle whose version ("5.2.1") and short version ("5.2") differ.
  void SetUp() override {
    VornTest::SetUp();
    resources_ = platform::resourcesDirectory();
    const auto folder = homeDir() / "bundle";
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(platform::writeFileAtomically(folder / "Info.plist", std::string_view(
        "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
        "<key>CFBundleVersion</key><string>5.2.1</string>"
        "<key>CFBundleShortVersionString</key><string>5.2</string></dict></plist>")));
    platform::setResourcesDirectory(folder.string());
    platform::Bundle::mainBundle().reload();
    storeSignedInMember("777", "车友甲");
  }
  void TearDown() override {
    platform::setResourcesDirectory(resources_);
    platform::Bundle::mainBundle().reload();
    VornTest::TearDown();
  }
  std::string resources_;
};

TEST_F(FavoriteServicesTest, EachRequestCarriesExactlyItsParameters) {
  struct Case {
    const char* name;
    Value parameters;
    Value expected;
  };
  const Case cases[] = {
      {"thread list", FavoriteServices::threadListParameters(40),
       Value{{"ver", "5.2"}, {"uid", "777"}, {"action", "view_threads"}, {"ftid_name", "tid"}, {"limit", "20"},
             {"offset", "40"}}},
      {"board list", FavoriteServices::boardListParameters(),
       Value{{"ver", "5.2.1"}, {"uid", "777"}, {"action", "view_forums"}, {"ftid_name", "fid"}}},
      {"article list", FavoriteServices::newsListParameters(0),
       Value{{"ver", "5.2.1"}, {"uid", "777"}, {"unikey", "a91c4f58e2d073b"}, {"limit", "20"}, {"offset", "0"}}},
      {"thread add", FavoriteServices::threadChangeParameters(true, Value(2002)),
       Value{{"ver", "5.2.1"}, {"uid", "777"}, {"action", "add"}, {"ftid_name", "tid"}, {"ftid_value", "2002"}}},
      {"thread delete", FavoriteServices::threadChangeParameters(false, Value("2002")),
       Value{{"ver", "5.2.1"}, {"uid", "777"}, {"action", "delete"}, {"ftid_name", "tid"}, {"ftid_value", "2002"}}},
      {"board add", FavoriteServices::boardChangeParameters(true, Value(12)),
       Value{{"uid", "777"}, {"action", "add"}, {"ftid_name", "fid"}, {"ftid_value", "12"}}},
      {"board delete", FavoriteServices::boardChangeParameters(false, Value("12")),
       Value{{"uid", "777"}, {"action", "delete"}, {"ftid_name", "fid"}, {"ftid_value", "12"}}},
      {"article delete", FavoriteServices::newsChangeParameters(false, Value(1001)),
       Value{{"ver", "5.2.1"}, {"uid", "777"}, {"unikey", "a91c4f58e2d073b"}, {"uname", "车友甲"}, {"type", "del"},
             {"newsid", "1001"}}},
  };
  for (const auto& c : cases) EXPECT_EQ(c.parameters, c.expected) << c.name;
}

TEST_F(FavoriteServicesTest, ListAnswersAreReadTwice) {
  auto answer = [](const std::string& json) { return ApiAnswer::fromValue(platform::dataValue(json)); };
  struct Case {
    const char* name;
    std::string body;
    std::optional<std::size_t> threads;
  };
  const Case cases[] = {
      {"two threads", R"({"status": 1, "msg": "{\"posts\": [{\"postId\": 1}, {\"postId\": 2}]}"})", 2},
      {"status as text", R"({"status": "1", "msg": "{\"posts\": [{\"postId\": 1}]}"})", 1},
      {"an object without posts", R"({"status": 1, "msg": "{\"count\": 3}"})", 0},
      {"an inner text that is no JSON", R"({"status": 1, "msg": "您还没有收藏"})", 0},
      {"another status", R"({"status": 0, "msg": "{\"posts\": []}"})", std::nullopt},
      {"no msg", R"({"status": 1})", std::nullopt},
      {"no JSON at all", "<html>", std::nullopt},
  };
  for (const auto& c : cases) {
    const auto records = FavoriteServices::threadRecords(answer(c.body));
    ASSERT_EQ(records.has_value(), c.threads.has_value()) << c.name;
    if (records) {
      EXPECT_EQ(records->size(), *c.threads) << c.name;
    }
  }
  EXPECT_EQ(FavoriteServices::boardRecords(answer(R"({"status": "1", "msg": "[{\"fid\": 12}]"})"))->size(), 1u);
  EXPECT_EQ(FavoriteServices::newsRecords(answer(R"({"res": [{"newsId": "1"}]})")).size(), 1u);
  EXPECT_TRUE(FavoriteServices::newsRecords(answer(R"({"status": "1"})")).empty());
  EXPECT_TRUE(FavoriteServices::changeDone(answer(R"({"status": 1})")));
  EXPECT_FALSE(FavoriteServices::changeDone(answer(R"({"status": "0", "msg": "该帖子已收藏"})")));
}

TEST_F(FavoriteServicesTest, AListHasFurtherPagesByItsCounts) {
  struct Case {
    std::size_t total, page;
    bool first, more;
  };
  const Case cases[] = {
      {20, 20, true, true}, {19, 19, true, false}, {0, 0, true, false},
      {20, 0, false, false}, {40, 20, false, true}, {45, 5, false, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FavoriteServices::hasMorePages(c.total, c.page, c.first), c.more)
        << c.total << " after a page of " << c.page << (c.first ? " (first)" : "");
}

}  // namespace
}  // namespace vorn::test
