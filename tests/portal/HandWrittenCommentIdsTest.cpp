// A comment id names one comment. Every hand-written article shows the
// hand-written comment page's entries; each shows them under ids of its own,
// so that no id of one article's comment pages is another's, and a reply to
// an entry reaches that article's comment and its writer only. A reply kept
// by an earlier portal names an entry by the id the page wrote then (the same
// on every article): with its article it still answers that article's entry,
// across a restart on the world's file.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "PortalMember.h"
#include "WorldFileFixture.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Value.h"
#include "portal/NewsAnswers.h"
#include "portal/RepliesToMe.h"

namespace vorn::test {
namespace {

using platform::Value;

constexpr char kOwnIdsCommentPage[] = "/cms/interface/5.0/show_comment_reply.php";
// The hand-written page's first entry: "Li" (uid 3) writing "ok", its id
// before each article gave it one of its own.
constexpr char kOwnIdsWrittenId[] = "7";
constexpr char kOwnIdsWriter[] = "3";
constexpr char kOwnIdsWritten[] = "ok";

// An entry's reply link: its comment id and its writer.
struct OwnIdsEntry {
  std::string cmid, quoteId, parentUid;
};

class HandWrittenCommentIdsTest : public WorldFileFixture {
 protected:
  void SetUp() override {
    WorldFileFixture::SetUp();
    ASSERT_TRUE(startPortal());
  }

  // The hand-written articles with comments, from their fixtures.
  std::vector<std::string> handWrittenArticles() {
    std::vector<std::string> ids;
    const std::string folder = portal().fixturesDir() + "/article";
    for (const auto& name : platform::listDirectory(folder)) {
      static const std::regex info(R"(info-(\d+)\.json)");
      std::smatch m;
      if (!std::regex_match(name, m, info)) continue;
      const auto text = platform::readFileText(folder + "/" + name);
      const Value fields = platform::valueFor(platform::parseJson(text.value_or("")).value_or(Value()), "info");
      if (platform::intValueOf(fields, "commentCount") > 0) ids.push_back(m[1].str());
    }
    return ids;
  }
  std::string page(const std::string& newsId, int p) {
    return getAnswer(std::string(kOwnIdsCommentPage) + "?newsid=" + newsId + "&p=" + std::to_string(p)).body;
  }
  // Every reply link of every page of the article's comments.
  std::vector<OwnIdsEntry> entries(const std::string& newsId) {
    std::vector<OwnIdsEntry> all;
    static const std::regex link(R"(cmid=(\d+)&amp;quote_id=(\d+)&amp;parent_uid=(\d*))");
    for (int p = 1; p < 50; ++p) {
      const std::string html = page(newsId, p);
      for (std::sregex_iterator it(html.begin(), html.end(), link), end; it != end; ++it)
        all.push_back({(*it)[1].str(), (*it)[2].str(), (*it)[3].str()});
      if (html.find("下一页") == std::string::npos) break;
    }
    return all;
  }
  std::string replyTo(const std::string& uid, const std::string& newsId, const std::string& cmid, const std::string& text) {
    return platform::plainTextOf(postAs(uid, portal::kAddCommentPath,
                                        {{"newsid", newsId}, {"uid", uid}, {"content", text}, {"type", "2"},
                                         {"action", "recomm"}, {"cmid", cmid}, {"parent_uid", kOwnIdsWriter}}),
                                 "status");
  }
  // The rows of the writer's replies that hold `text`, by the article they name.
  std::map<std::string, int> heardByWriter(const std::string& text) {
    std::map<std::string, int> heard;
    const Value rows = platform::valueFor(
        get(portal::kReplyListPath, {{"uid", kOwnIdsWriter}, {"offset", "0"}, {"limit", "50"}}), "replyList");
    for (const auto& row : rows)
      if (platform::plainTextOf(row, "replyContent") == text) {
        ++heard[platform::plainTextOf(row, "id")];
        EXPECT_EQ(platform::plainTextOf(row, "publishContent"), kOwnIdsWritten);
      }
    return heard;
  }
};

TEST_F(HandWrittenCommentIdsTest, EachHandWrittenArticleGivesItsEntriesIdsOfItsOwnAndAReplyReachesOnlyThatOne) {
  const auto articles = handWrittenArticles();
  ASSERT_GE(articles.size(), 2u) << "the fixtures' hand-written articles with comments";
  const std::string replier = registerPortalMember(portal().baseUrl(), "评论编号的车友", "13966660101");
  ASSERT_FALSE(replier.empty());

  // No id on one article's pages is on another's; each names one entry.
  std::map<std::string, std::string> firstEntry;  // article -> its entry of Li's
  const auto expectDistinctIds = [&] {
    std::map<std::string, std::string> articleOf;  // comment id -> article
    for (const auto& article : articles) {
      SCOPED_TRACE("article " + article);
      for (const auto& entry : entries(article)) {
        EXPECT_EQ(entry.quoteId, entry.cmid) << "a link quotes the comment it names";
        const auto [at, fresh] = articleOf.emplace(entry.cmid, article);
        EXPECT_TRUE(fresh) << "comment " << entry.cmid << " is on " << at->second << " too";
        if (entry.parentUid == kOwnIdsWriter && !firstEntry.count(article)) firstEntry[article] = entry.cmid;
      }
      EXPECT_TRUE(firstEntry.count(article)) << "the hand-written entries are on its first page";
    }
  };
  expectDistinctIds();
  ASSERT_EQ(firstEntry.size(), articles.size());

  // A reply to each article's entry: accepted there only, heard by its writer
  // once, as a reply on that article.
  for (const auto& article : articles) {
    SCOPED_TRACE("article " + article);
    const std::string text = "回复第" + article + "篇的评论";
    for (const auto& other : articles) {
      if (other != article) {
        EXPECT_NE(replyTo(replier, other, firstEntry[article], text), "1") << "another article's comment id";
      }
    }
    ASSERT_EQ(replyTo(replier, article, firstEntry[article], text), "1");
    EXPECT_EQ(heardByWriter(text), (std::map<std::string, int>{{article, 1}}));
    for (const auto& other : articles)
      EXPECT_EQ(page(other, 1).find(text) != std::string::npos, other == article) << "on the page of " << other;
  }
  // The replies sent take ids of their own too.
  expectDistinctIds();

  // Replies naming the id the page wrote before, kept as earlier clients sent
  // them, answer each article's own entry, now and after a restart.
  for (const auto& article : articles)
    ASSERT_EQ(replyTo(replier, article, kOwnIdsWrittenId, "旧编号的回复" + article), "1") << article;
  for (const bool restarted : {false, true}) {
    SCOPED_TRACE(restarted ? "after a restart" : "at once");
    if (restarted) {
      ASSERT_TRUE(startPortal(kWorldNow + 3600));
    }
    for (const auto& article : articles) {
      EXPECT_EQ(heardByWriter("旧编号的回复" + article), (std::map<std::string, int>{{article, 1}}));
      const std::string html = page(article, 1);
      EXPECT_NE(html.find("旧编号的回复" + article), std::string::npos) << article;
      EXPECT_NE(html.find("<blockquote>Li：ok</blockquote>"), std::string::npos) << article;
    }
  }
}

}  // namespace
}  // namespace vorn::test
