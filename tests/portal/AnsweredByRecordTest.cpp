// A reply names whom it answers from the record its id names, never from the
// name its request gives. A comment reply or a floor reply sent from a page
// loaded before the answered member renamed gives the name they left; the
// world's file keeps the reply naming the answered member by their uid,
// whether a newcomer registered that name before the reply or after it, and
// the reply reaches the writer of what it answers, after a restart too, never
// the newcomer. And a member's floor on a hand-written thread holding
// "?uname=" with a name the page was written with, in its text or in a
// photo's address, reads as the member wrote it, also once that writer renamed.
#include <gtest/gtest.h>
#include <httplib.h>

#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "PortalMember.h"
#include "PortalRouteTable.h"
#include "WorldFileFixture.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/SqliteDatabase.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/Value.h"
#include "portal/DemoCatalogue.h"
#include "portal/DemoContent.h"
#include "portal/ForumPosting.h"
#include "portal/NewsAnswers.h"
#include "portal/PortalText.h"
#include "portal/RepliesToMe.h"

namespace vorn::test {
namespace {

using platform::Value;

constexpr char kByRecordRenamePath[] = "/app/5/update_user_info.php";
constexpr char kByRecordPostPath[] = "/bbs/iphone5/post_api.php";
constexpr char kByRecordThreadPage[] = "/bbs/bbs_iphone_5.php";
constexpr char kByRecordThreadInfo[] = "/bbs/iphone5/bbsGetPostsPageNum.php";
constexpr char kByRecordCommentPage[] = "/cms/interface/5.0/show_comment_reply.php";
constexpr char kByRecordArticle[] = "1001";
constexpr char kByRecordBoard[] = "15";

class AnsweredByRecordTest : public WorldFileFixture {
 protected:
  void SetUp() override {
    WorldFileFixture::SetUp();
    ASSERT_TRUE(startPortal());
  }

  std::string join(const std::string& name) {
    return registerPortalMember(portal().baseUrl(), name, "1396677" + std::to_string(1000 + joined_++));
  }
  bool rename(const std::string& uid, const std::string& name) {
    return platform::plainTextOf(post(kByRecordRenamePath, {{"uid", uid}, {"uName", name}}), "status") == "1";
  }
  // How many of `uid`'s replies received hold `text`.
  int heard(const std::string& uid, const std::string& text) {
    int count = 0;
    const Value received = get(portal::kReplyListPath, {{"uid", uid}, {"offset", "0"}, {"limit", "50"}});
    for (const auto& row : platform::valueFor(received, "replyList"))
      if (platform::plainTextOf(row, "replyContent") == text) ++count;
    return count;
  }
  // The parameters of the newest request the world's file keeps for `path`, query and form alike.
  httplib::Params newestKept(const std::string& path) const {
    httplib::Params params;
    auto db = platform::SqliteDatabase::open(file_, platform::SqliteDatabase::Access::ReadOnly);
    if (!db) return params;
    auto row = db->prepare("SELECT query, body FROM kept_requests WHERE path = ? ORDER BY id DESC LIMIT 1");
    if (!row || !row->bindBlob(1, path) || row->step() != platform::SqliteStatement::Step::Row) return params;
    httplib::detail::parse_query_text(row->blobColumn(0), params);
    httplib::detail::parse_query_text(row->blobColumn(1), params);
    return params;
  }
  static std::string valueIn(const httplib::Params& params, const std::string& name) {
    const auto it = params.find(name);
    return it == params.end() ? std::string("(none)") : it->second;
  }

  int joined_ = 0;
};

TEST_F(AnsweredByRecordTest, AReplyFromAPageLoadedBeforeARenameIsKeptAsAnsweringTheWriterNeverTheNewcomer) {
  const std::string replier = join("byRecordReplier");
  ASSERT_FALSE(replier.empty());
  struct Case {
    const char* what;
    bool comment;
    bool newcomerFirst;  // the newcomer takes the name before the reply is sent, else after
  };
  const Case cases[] = {
      {"a comment reply, the newcomer first", true, true},
      {"a comment reply, the newcomer after", true, false},
      {"a floor reply, the newcomer first", false, true},
      {"a floor reply, the newcomer after", false, false},
  };
  struct Sent {
    std::string writer, newcomer, text;
  };
  std::vector<Sent> sent;
  int k = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string left = "改名前的车友" + std::to_string(k);
    const std::string writer = join(left);
    ASSERT_FALSE(writer.empty());
    // The writer's record, and its reply link as the replier's page shows it before the rename.
    std::string link;
    if (c.comment) {
      ASSERT_EQ(platform::plainTextOf(post(portal::kAddCommentPath, {{"newsid", kByRecordArticle}, {"uid", writer},
                                                                       {"content", "被回复的评论" + std::to_string(k)}}),
                                      "status"),
                "1");
      const std::string page = getAnswer(std::string(kByRecordCommentPage) + "?newsid=" + kByRecordArticle).body;
      std::smatch m;
      ASSERT_TRUE(std::regex_search(page, m, std::regex("cmid=([0-9]+)&amp;quote_id=[0-9]+&amp;parent_uid=" + writer +
                                                        "&amp;anthor=([^&\"]*)")))
          << page;
      link = m[1].str();
      ASSERT_EQ(platform::percentUnescape(m[2].str()).value_or(""), left);
    } else {
      const std::string tid = platform::plainTextOf(
          post(kByRecordPostPath, {{"fid", kByRecordBoard}, {"uid", replier}, {"subject", "改名前后的帖子" + std::to_string(k)},
                                   {"message", "楼主的话"}, {"type", "2"}, {"image_name", ""}}),
          "postid");
      ASSERT_FALSE(tid.empty());
      ASSERT_EQ(replyToPortalThread(portal().baseUrl(), tid, writer, "被回复的楼层"), "1");
      const std::string page = getAnswer(std::string(kByRecordThreadPage) + "?tid=" + tid).body;
      std::smatch m;
      ASSERT_TRUE(std::regex_search(page, m, std::regex("href=\"(/bbs/iphone5/reply_api.php\\?quote_id=[0-9]+&amp;tid=" + tid +
                                                        "&amp;uname=" + portal::queryValue(left) + ")\"")))
          << page;
      link = platform::replaceAll(m[1].str(), "&amp;", "&");
    }
    ASSERT_TRUE(rename(writer, "改名后的车友" + std::to_string(k)));
    std::string newcomer;
    if (c.newcomerFirst) newcomer = join(left);
    const std::string text = std::string("回复改名前的页面") + std::to_string(k);
    if (c.comment) {
      ASSERT_EQ(platform::plainTextOf(post(portal::kAddCommentPath,
                                           {{"newsid", kByRecordArticle}, {"uid", replier}, {"username", "byRecordReplier"},
                                            {"content", text}, {"type", "2"}, {"action", portal::kReplyCommentAction},
                                            {"cmid", link}, {"parent_uid", writer}, {"parent_uname", left}}),
                                      "status"),
                "1");
    } else {
      ASSERT_EQ(platform::plainTextOf(post(link, {{"uid", replier}, {"postmessage", text}, {"type", "2"}, {"image_name", ""}}),
                                      "status"),
                "1");
    }
    if (!c.newcomerFirst) newcomer = join(left);
    ASSERT_FALSE(newcomer.empty());
    // The file names the answered member by their uid, whoever goes by the name the page gave.
    const auto kept = newestKept(c.comment ? portal::kAddCommentPath : portal::kThreadReplyPath);
    EXPECT_EQ(valueIn(kept, c.comment ? portal::kAnsweredCommenterParam : portal::kQuotedWriterParam), writer);
    EXPECT_EQ(valueIn(kept, c.comment ? "content" : "postmessage"), text);
    sent.push_back({writer, newcomer, text});
    ++k;
  }
  for (const bool restarted : {false, true}) {
    SCOPED_TRACE(restarted ? "after a restart" : "at once");
    if (restarted) {
        ASSERT_TRUE(startPortal(kWorldNow + 3600));
      }
    for (const auto& one : sent) {
      EXPECT_EQ(heard(one.writer, one.text), 1) << one.text;
      EXPECT_EQ(heard(one.newcomer, one.text), 0) << one.text;
    }
  }
}

TEST_F(AnsweredByRecordTest, AFloorNamingAHandWrittenWriterInItsLinksReadsAsWritten) {
  // The hand-written threads, each with a name its pages were written with.
  static const std::regex written(R"re(<b>([^<]+)</b> (?:楼主|[0-9]+楼)|<span class="name">([^<]+)</span>)re");
  std::map<std::string, std::string> writerOf;  // thread id -> a name written on its pages
  const std::string fixtures = portal::DemoPortal::defaultFixturesDir();
  for (const auto& [table, route] : portalRouteEntries()) {
    const std::string tid = platform::plainTextOf(platform::valueFor(route, "match"), "tid");
    if (platform::plainTextOf(route, "path") != kByRecordThreadPage || tid.empty() || writerOf.count(tid)) continue;
    const std::string html = platform::readFileText(fixtures + "/" + platform::plainTextOf(route, "file")).value_or("");
    std::smatch m;
    if (std::regex_search(html, m, written)) writerOf[tid] = portal::htmlPlainText(m[1].matched ? m[1].str() : m[2].str());
  }
  ASSERT_GE(writerOf.size(), 3u) << "the hand-written threads";

  const portal::DemoContent content(fixtures);
  const std::string member = join("byRecordLinker");
  ASSERT_FALSE(member.empty());
  std::map<std::string, std::string> texts;  // thread id -> the floor's text as written
  int k = 0;
  for (const auto& [tid, name] : writerOf) {
    const std::string text = "看这个 http://example.com/a?uname=" + name + "&b=1 和图片";
    const std::string photo = "http://example.com/p.jpg?uname=" + name;
    ASSERT_EQ(replyToPortalThread(portal().baseUrl(), tid, member, text + "[img]" + photo + "[/img]?uname=" + name), "1") << tid;
    texts[tid] = text;
    // The writer renames: nothing the member wrote names them anew.
    const portal::DemoMember* writer = content.catalogue().memberNamed(name);
    ASSERT_NE(writer, nullptr) << name;
    ASSERT_TRUE(rename(writer->uid, "改名的手写车友" + std::to_string(k++)));
  }
  for (const bool restarted : {false, true}) {
    SCOPED_TRACE(restarted ? "after a restart" : "at once");
    if (restarted) {
        ASSERT_TRUE(startPortal(kWorldNow + 3600));
      }
    for (const auto& [tid, name] : writerOf) {
      SCOPED_TRACE("thread " + tid);
      const std::string pages = platform::plainTextOf(get(kByRecordThreadInfo, {{"tid", tid}}), "page");
      const std::string page = getAnswer(std::string(kByRecordThreadPage) + "?tid=" + tid + "&p=" + pages).body;
      EXPECT_NE(page.find("<p>" + portal::escapeHtml(texts[tid]) + "</p>"), std::string::npos) << page;
      EXPECT_NE(page.find("src=\"" + portal::escapeHtml("http://example.com/p.jpg?uname=" + name) + "\""), std::string::npos)
          << page;
      EXPECT_NE(page.find(">" + portal::escapeHtml("?uname=" + name) + "</p>"), std::string::npos) << page;
    }
  }
}

}  // namespace
}  // namespace vorn::test
