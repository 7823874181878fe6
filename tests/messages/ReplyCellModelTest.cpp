// Cleaning a reply for its row: picture tags out (the last one's address
// kept), emoticons as "[表情]", one line, the sentence of the reader's own item
// by type, and the times.
#include <string>

#include "messages/ReplyCellModel.h"
#include "net/PortalHosts.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Url.h"
#include "support/VornTest.h"

namespace vorn {
namespace {

using platform::Value;

class ReplyCellModelTest : public test::VornTest {};

TEST_F(ReplyCellModelTest, TextsAreCleanedForOneLine) {
  const std::string host = PortalHosts::baseUrl(PortalHost::Forum);
  const std::string hostName = platform::parseUrl(host)->host;
  // Keeps the host name up to and including its last dot: "forum.example.net" would give
  // "forum.example.". One case below adds "com" to it, so that case follows the configured forum
  // host. A name without a dot gives an empty prefix.
  const std::string hostPrefix = hostName.substr(0, hostName.rfind('.') + 1);
  struct Case {
    std::string in;
    std::string out;
    std::string image;
  };
  // In the escaped case the literal stands for three backslashes before each quote, and the tag
  // must still turn into "[表情]" with nothing left over. The "(null)>" case shows that such
  // characters in ordinary text are kept.
  const Case cases[] = {
      {"好<img src=\"http://p.example.com/a.jpg\" width=\"100\">看", "好看", "http://p.example.com/a.jpg"},
      // A src as last attribute keeps the tag's closing ">" in the address.
      {"图<img src=\"http://p.example.com/b.jpg\">", "图", "http://p.example.com/b.jpg>"},
      {"笑<img src=\"images/smilies/1.gif\">了", "笑[表情]了", ""},
      {"笑<img src=\\\\\\\"http://" + hostPrefix + "com/s/2.gif\\\\\\\">了", "笑[表情]了", ""},
      // An emoticon with the picture marker is a picture: removed, its address kept.
      {"哈<img src=\"http://p.example.com/face.gif\" >哈", "哈哈", "http://p.example.com/face.gif"},
      {"第一行\n第二行", "第一行 第二行", ""},
      {"一个 (null)> 字面", "一个 (null)> 字面", ""},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    auto model = ReplyCellModel::modelWithNSDictionary(Value{{"type", "2"}, {"replyContent", c.in}});
    EXPECT_EQ(model->replyContent, c.out);
    EXPECT_EQ(model->replyImage, c.image);
  }
}

// The item's text is cleaned first, "冬季<img …>胎" to "冬季胎", and then set into the sentence for its
// type. Type "5" has no sentence and gives an empty text, yet the picture address is still kept.
TEST_F(ReplyCellModelTest, TheReadersOwnItemTakesTheSentenceOfItsType) {
  struct Case {
    const char* type;
    const char* sentence;
  };
  const Case cases[] = {{"1", "我的评论：冬季胎"}, {"2", "我的帖子:《冬季胎》"}, {"3", "我在《冬季胎》的回帖"}, {"5", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    auto model = ReplyCellModel::modelWithNSDictionary(
        Value{{"type", c.type}, {"publishContent", "冬季<img src=\"http://p.example.com/c.jpg\" >胎"},
              {"replyContent", "回复\n内容"}});
    EXPECT_EQ(model->publishContent, c.sentence);
    EXPECT_EQ(model->publishImage, "http://p.example.com/c.jpg");
    EXPECT_EQ(model->replyContent, "回复 内容");
  }
  // A number is turned into text, and a missing key becomes the text "(null)", so a check for an
  // empty cmid would not notice that it is missing.
  auto model = ReplyCellModel::modelWithNSDictionary(Value{{"id", 42}, {"type", "1"}});
  EXPECT_EQ(model->_id, "42");
  EXPECT_EQ(model->cmid, "(null)");
}

TEST_F(ReplyCellModelTest, TimesReadInTheDevicesZone) {
  // Zero is midnight UTC, which reads 08:00 in the zone eight hours ahead. Text that is not a
  // number is treated as zero.
  EXPECT_EQ(ReplyCellModel::dateStringFromTimeIntervalString("0"), "1970-01-01 08:00");
  EXPECT_EQ(ReplyCellModel::dateStringFromTimeIntervalString("abc"), "1970-01-01 08:00");
  struct Case {
    const char* now;
    const char* then;
    const char* text;
  };
  // The unit comes from the largest calendar field that differs, not from the time gone by.
  // 10:20:05 against 10:05:50 gives 20 − 5 = 15 minutes, though 14 minutes 15 seconds have passed.
  // A different month shows month and day, a different year shows year and month.
  const Case cases[] = {
      {"2026-12-10T10:00:05+08:00", "2026-12-10T09:59:50+08:00", "1小时前"},  // 15 s, but the previous hour
      {"2026-12-10T10:20:05+08:00", "2026-12-10T10:05:50+08:00", "15分钟前"},
      {"2026-12-10T10:00:30+08:00", "2026-12-10T10:00:05+08:00", "25秒前"},
      {"2026-12-10T10:00:00+08:00", "2026-12-09T23:00:00+08:00", "1天前"},
      {"2026-12-10T10:00:00+08:00", "2026-12-08T23:00:00+08:00", "2天前"},
      {"2026-12-01T00:00:30+08:00", "2026-11-30T23:59:10+08:00", "11-30"},  // month end: no "1天前"
      {"2026-01-01T00:00:10+08:00", "2025-12-31T23:59:59+08:00", "2025-12"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.then);
    // timeConvert takes no "now" argument, so the clock is set to the case's moment before the
    // call.
    platform::RunLoop::main().useVirtualClock(*platform::parseIso8601(c.now));
    const auto then = static_cast<long long>(*platform::parseIso8601(c.then));
    EXPECT_EQ(ReplyCellModel::timeConvert(std::to_string(then)), c.text);
  }
}

}  // namespace
}  // namespace vorn
