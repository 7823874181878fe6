// The start-up answers whose records the client keeps (the launch and news
// adverts in the preferences, the cache stamp and the forum list's checksum in
// the store) carrying a megabyte of records the client does not read: the
// preferences stay small through the launch and a later synchronous write (a
// draft saved), the stored records keep what is read of them, and at the next
// launch the advert still opens its article and the stamp and checksum still
// compare as the same. Records an earlier version kept whole are trimmed.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "application/VornAppDelegate.h"
#include "core/LaunchKeys.h"
#include "core/ParentViewController.h"
#include "core/PhoneData.h"
#include "core/StartupKeys.h"
#include "forum/compose/SendPostQueue.h"
#include "net/PortalTest.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Plist.h"
#include "support/PortalClient.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/ServicesReset.h"
#include "platform/ui/Application.h"
#include "platform/ui/Image.h"

namespace vorn {
namespace {

constexpr std::size_t kPaddingBytes = 1 << 20;
constexpr std::uintmax_t kSmallPreferencesBytes = 256 * 1024;
constexpr char kKeptAnswerKey[] = "datahttp:hostlist";

// Every member the four answers whose records are kept carry in the demo portal.
const std::set<std::string>& startupRecordMembers() {
  static const std::set<std::string> members = {"status", "time",   "msg",   "md5",     "imgUrl",   "imgUrl1",  "type",
                                                "id",     "typeid", "title", "linkUrl", "AdTitle", "AdImgUrl", "AdLinkUrl"};
  return members;
}

bool keepsAStartupRecord(const platform::Value& answer) {
  if (!answer.is_object() || answer.empty()) return false;
  for (auto it = answer.begin(); it != answer.end(); ++it)
    if (!startupRecordMembers().count(it.key())) return false;
  return true;
}

// Some 1 MB of records no screen reads, each text its own (a property list
// keeps a repeated text once, which would hide the bytes).
std::string unreadRecords() {
  std::string filler;
  for (int i = 0; filler.size() < kPaddingBytes; ++i) {
    const std::string n = std::to_string(i);
    if (i) filler += ',';
    filler += R"({"id":")" + n + R"(","title":"沃恩冬季购车节 第)" + n + R"(场","summary":"到店试驾赢好礼，冬季冷启动顺畅 )" + n +
              R"("})";
  }
  return filler;
}

class LargeStartupAnswersTest : public test::PortalTest {
 protected:
  // The stamp and the board list's checksum this portal answers this client.
  std::string portalStamp() {
    return test::portalAnswerText(portal().baseUrl(), "/auto/index.php?r=service/IphoneApi/APPCacheTime", "time");
  }
  std::string portalChecksum() {
    return test::portalAnswerText(portal().baseUrl(), "/interface/vorn/GetForumListMd5.php", "md5");
  }
  void SetUp() override {
    PortalTest::SetUp();
    platform::Application::sharedApplication().reset();
    platform::services::resetAllServices();
  }
  void TearDown() override {
    PhoneData::closeData();
    platform::services::resetAllServices();
    platform::Application::sharedApplication().reset();
    PortalTest::TearDown();
  }

  // The four answers padded, counted as they go out.
  void padStartupAnswers() {
    portal().rewriteEveryAnswer([filler = std::make_shared<const std::string>(unreadRecords()),
                                 padded = padded_](const std::string& contentType, std::string body) {
      if (contentType.find("json") == std::string::npos) return body;
      const auto answer = platform::parseJson(std::string_view(body));
      const auto end = body.find_last_not_of(" \t\r\n");
      if (!answer || !keepsAStartupRecord(*answer) || end == std::string::npos || body[end] != '}') return body;
      body.erase(end);
      body += R"(,"more":[)" + *filler + "]}";
      ++*padded;
      return body;
    });
  }

  static platform::UserDefaults& defaults() { return platform::UserDefaults::standardUserDefaults(); }
  static void returningUser() {
    defaults().setString(kCityChosenFlag, "1");
    defaults().setString(kChosenCityIDKey, "475");
    defaults().setString(kChosenCityNameKey, "北京");
    defaults().setString(std::string("feature") + AppDelegate::getCurrentVersion(), kFeatureDone);
  }
  // Both advert pictures as an earlier launch left them, so the advert shows
  // as soon as its answer arrives.
  void keepAdvertPictures() {
    const std::string jpeg = platform::Image::imageNamed(kDefaultBootImage1)->jpegData(0.8);
    const platform::Bytes bytes(jpeg.begin(), jpeg.end());
    caches().saveAdCache(bytes, portal().baseUrl() + "/pic/640x916/launch-advert.jpg");
    caches().saveAdCache(bytes, portal().baseUrl() + "/pic/120x120/launch-advert-button.png");
  }
  // A launch of a new process on the same home: the preferences read from
  // their file. With `awaitAdvert`, the clock stands still until the advert's
  // answer has started its display (its pictures are at hand, so that answer
  // alone decides what shows); with `tapAfter`, the advert is tapped that many
  // seconds later. Then runs until the launch picture has gone and nothing is
  // in flight.
  void launch(bool awaitAdvert = false, std::optional<double> tapAfter = std::nullopt) {
    platform::Application::sharedApplication().reset();
    AppDelegate::setSharedAppDelegate(std::make_shared<VornAppDelegate>());
    ASSERT_TRUE(defaults().synchronize());
    defaults().reset();
    defaults().load();
    portal().clearLog();
    auto& app = platform::Application::sharedApplication();
    app.setDelegate(VornAppDelegate::shared());
    ASSERT_TRUE(app.launch(platform::Value()));
    const double start = now();
    if (awaitAdvert) {
      ASSERT_TRUE(awaitWithoutTime([] { return delegate().timeStopFlag(); }));
    }
    if (tapAfter) {
      runFor(*tapAfter);
      delegate().onClickAD();
    }
    runFor(start + 7 - now());
    ASSERT_TRUE(platform::RunLoop::main().settle(30));
  }
  std::uintmax_t preferencesBytes() {
    defaults().finishWrites();
    return std::filesystem::file_size(defaults().filePath());
  }
  static std::optional<platform::Value> storedRecord(CacheShelf shelf, const char* key) {
    const auto bytes = shelf == CacheShelf::Answers ? caches().loadCacheWithKey(key) : caches().loadPermCacheWithKey(key);
    return bytes ? platform::parsePlist(*bytes) : std::nullopt;
  }
  std::string topScreen() const {
    const auto& stack = delegate().homePageNavigationController()->childViewControllers();
    return stack.empty() ? "" : stack.back()->className();
  }

  std::shared_ptr<std::atomic<int>> padded_ = std::make_shared<std::atomic<int>>(0);
};

TEST_F(LargeStartupAnswersTest, PaddedAnswersLeaveThePreferencesSmallAndWhatIsReadOfThemWorks) {
  padStartupAnswers();
  returningUser();
  keepAdvertPictures();
  launch(true);
  ASSERT_GE(padded_->load(), 4) << "the four answers went out padded";
  EXPECT_EQ(delegate().getADImgIndex(), "-1") << "the advert was shown";

  const platform::Value launchAdvert = defaults().objectForKey(kAdInfo);
  EXPECT_EQ(platform::textOf(launchAdvert, "id"), "1024581");
  EXPECT_EQ(platform::textOf(launchAdvert, "type"), "1");
  EXPECT_FALSE(platform::hasKey(launchAdvert, "more"));
  const platform::Value newsAdvert = defaults().objectForKey(kNewsAdvertKey);
  EXPECT_EQ(platform::countOf(newsAdvert), std::size(kNewsAdvertFields));
  EXPECT_EQ(platform::textOf(newsAdvert, "AdTitle"), "沃恩冬季购车节 到店试驾赢好礼");
  EXPECT_EQ(storedRecord(CacheShelf::Answers, kCacheStampRecord), (platform::Value{{"time", portalStamp()}}));
  EXPECT_EQ(storedRecord(CacheShelf::Kept, kForumListRecord), (platform::Value{{"md5", portalChecksum()}}));

  // A draft saved writes the whole preferences on the spot.
  SendPostQueue::shareQueue().saveDraft(platform::Value{{"kTypeKey", "1"}, {"postContent", "提车作业"}, {"kFailReasonKey", ""}});
  EXPECT_LT(preferencesBytes(), kSmallPreferencesBytes);

  // The next launch reads the records back: the same stamp clears nothing, the
  // same checksum fetches no board list, and the advert opens its article.
  caches().saveCache(platform::dataValue(std::string("kept")), kKeptAnswerKey);
  launch(true, 0.5);
  EXPECT_FALSE(delegate().carSection().TimeStampFlag());
  EXPECT_TRUE(caches().loadCacheWithKey(kKeptAnswerKey));
  EXPECT_TRUE(portal().requestsTo(kForumListPath).empty());
  EXPECT_EQ(delegate().getADImgIndex(), "-1");
  EXPECT_EQ(topScreen(), "NewsContentViewController");
  EXPECT_LT(preferencesBytes(), kSmallPreferencesBytes);
}

TEST_F(LargeStartupAnswersTest, RecordsAnEarlierVersionKeptWholeAreTrimmedAtTheNextWriteAndStillRead) {
  const std::string unread = unreadRecords();
  // As an earlier version left them: every record whole, padding included.
  platform::Value launchAdvert{{"status", "1"}, {"type", "1"}, {"id", "1024581"}, {"more", unread}};
  platform::Value newsAdvert{{"status", "1"},
                             {"imgUrl", portal().baseUrl() + "/pic/220x220/news-advert-badge.png"},
                             {"AdTitle", "沃恩冬季购车节 到店试驾赢好礼"},
                             {"AdImgUrl", portal().baseUrl() + "/pic/540x720/news-advert.jpg"},
                             {"AdLinkUrl", portal().baseUrl() + "/event/winter-fair.html"},
                             {"time", portalStamp()},
                             {"more", unread}};
  returningUser();
  defaults().setObject(kAdInfo, launchAdvert);
  defaults().setObject(kNewsAdvertKey, newsAdvert);
  ASSERT_TRUE(defaults().synchronize());
  ASSERT_GT(preferencesBytes(), kPaddingBytes);
  ASSERT_TRUE(caches().saveCache(platform::Value{{"time", portalStamp()}, {"more", unread}}, kCacheStampRecord));
  ASSERT_TRUE(caches().savePermCache(platform::Value{{"md5", portalChecksum()}, {"more", unread}}, kForumListRecord));
  // ... and the board list that checksum describes.
  const std::string boards = platform::joinPath(platform::documentsDirectory(), kForumListDir);
  ASSERT_TRUE(platform::createDirectory(boards));
  ASSERT_TRUE(platform::writePlistFile(platform::joinPath(boards, kForumListFile),
                                       platform::Value{{kForumListArrayKey, platform::array()}},
                                       platform::PlistFormat::Binary));
  caches().saveCache(platform::dataValue(std::string("kept")), kKeptAnswerKey);
  // No launch advert answer this time: its record is not written afresh.
  portal().overrideRoute(kLaunchAdvertPath, portal::RouteOverride{503, ""});

  launch();
  EXPECT_LT(preferencesBytes(), kSmallPreferencesBytes);
  launchAdvert.erase("more");
  newsAdvert.erase("more");
  EXPECT_EQ(defaults().objectForKey(kAdInfo), launchAdvert);
  EXPECT_EQ(defaults().objectForKey(kNewsAdvertKey), newsAdvert);
  EXPECT_FALSE(delegate().carSection().TimeStampFlag()) << "the same stamp, read from the whole record";
  EXPECT_TRUE(caches().loadCacheWithKey(kKeptAnswerKey));
  EXPECT_TRUE(portal().requestsTo(kForumListPath).empty()) << "the same checksum, read from the whole record";
}

// A damaged checksum record heals as the stamp's does, small or far larger
// than what is read at once: the board list is fetched again and the record
// written afresh from the portal's answer.
TEST_F(LargeStartupAnswersTest, ADamagedChecksumRecordFetchesTheBoardListAndIsWrittenAgain) {
  const std::string unread = unreadRecords();
  const struct {
    const char* what;
    platform::Value record;
  } cases[] = {
      {"large, cut short", platform::dataValue("bplist00" + unread)},
      {"large, without its checksum", platform::Value{{"status", "1"}, {"more", unread}}},
      {"small, not a property list", platform::dataValue(std::string("garbage"))},
  };
  returningUser();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(caches().savePermCache(c.record, kForumListRecord));
    launch();
    EXPECT_EQ(portal().requestsTo(kForumListPath).size(), 1u);
    EXPECT_EQ(storedRecord(CacheShelf::Kept, kForumListRecord), (platform::Value{{"md5", portalChecksum()}}));
  }
  // Healed, the record keeps the next launch from fetching the list again.
  launch();
  EXPECT_TRUE(portal().requestsTo(kForumListPath).empty());
}

}  // namespace
}  // namespace vorn
