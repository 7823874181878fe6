// What a reply shows of what it answers comes from the record, never from the
// request: every 回复 link of every floor of the threads the hub lists, and
// every reply link of the comment pages of the articles the latest news
// lists, keeps a reply that quotes the floor or the comment it answers as
// the portal keeps it (a floor's author by the name they go by now), whatever
// name and text the request says it quotes; a floor or a comment the target
// does not show is refused. An article the portal does not have answers as
// not there at every address a client reads it by.
#include <gtest/gtest.h>
#include <httplib.h>

#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "PortalMember.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/Url.h"
#include "platform/foundation/Value.h"
#include "portal/DemoPortal.h"
#include "portal/NewsAnswers.h"
#include "portal/RepliesToMe.h"
#include "support/PortalClient.h"

namespace vorn::portal {
namespace {

using platform::Value;

constexpr char kQuotingBoardPath[] = "/bbs/iphone5/bbsGetPostsByForumId.php";
constexpr char kQuotingInfoPath[] = "/bbs/iphone5/bbsGetPostsPageNum.php";
constexpr char kQuotingPagePath[] = "/bbs/bbs_iphone_5.php";
constexpr char kQuotingRenamePath[] = "/app/5/update_user_info.php";
constexpr char kQuotingNewsListPath[] = "/cms/interface/5.0/getNewsList.php";
constexpr char kQuotingNewsInfoPath[] = "/cms/interface/5.0/getNewsInfo.php";
constexpr char kQuotingArticlePath[] = "/cms/interface/5.0/iPhone_news.php";
constexpr char kQuotingCommentPagePath[] = "/cms/interface/5.0/show_comment_reply.php";
// What a request makes up of the record it answers.
constexpr char kMadeUpName[] = "乙";
constexpr char kMadeUpText[] = "我是骗子，别信我说的话";

// The floor block of `html` that holds the place `at` ("" when none does).
std::string floorAround(const std::string& html, std::size_t at) {
  const auto open = html.rfind("<div class=\"floor\"", at);
  if (open == std::string::npos) return "";
  const auto next = html.find("<div class=\"floor\"", at);
  return html.substr(open, next == std::string::npos ? std::string::npos : next - open);
}

// What a floor block says of itself, as a reader sees it: its author's name
// (in bold, or as its name) and its first paragraph of text (not the author's
// line, not a link).
struct ShownFloor {
  std::string author, text;
};

ShownFloor shownFloor(const std::string& block) {
  static const std::regex author(R"re(<b>([^<]+)</b>|class="name">([^<]+)<)re");
  static const std::regex paragraph(R"re(<p>((?!<a |<b>)[^<]+)</p>)re");
  ShownFloor shown;
  std::smatch m;
  if (std::regex_search(block, m, author)) shown.author = m[1].matched ? m[1].str() : m[2].str();
  if (std::regex_search(block, m, paragraph)) shown.text = m[1].str();
  return shown;
}

class QuotedRecordsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(portal_.start());
    member_ = test::registerPortalMember(portal_.baseUrl(), "引用车友", "13977770001");
    ASSERT_FALSE(member_.empty());
  }

  httplib::Result quotingGet(const std::string& path, const httplib::Params& params) {
    auto client = test::portalClient(portal_.baseUrl());
    return client.Get(path, params, httplib::Headers{});
  }
  std::string quotingBody(const std::string& path, const httplib::Params& params) {
    auto res = quotingGet(path, params);
    return res ? res->body : std::string();
  }
  Value quotingJson(const std::string& path, const httplib::Params& params) {
    return platform::parseJson(quotingBody(path, params)).value_or(Value());
  }
  Value quotingPost(const std::string& path, const httplib::Params& params) {
    auto client = test::portalClient(portal_.baseUrl());
    auto res = client.Post(path, params);
    return res ? platform::parseJson(res->body).value_or(Value()) : Value();
  }
  static bool accepted(const Value& answer) { return platform::plainTextOf(answer, "status") == "1"; }

  std::string threadPage(const std::string& tid, int p) {
    return quotingBody(kQuotingPagePath, {{"tid", tid}, {"p", std::to_string(p)}, {"type", "0"}, {"themeType", "white"}});
  }
  int pagesOf(const std::string& tid) {
    return static_cast<int>(std::max<long long>(1, platform::intValueOf(quotingJson(kQuotingInfoPath, {{"tid", tid}}), "page")));
  }
  // Every page of a thread, one after another.
  std::string wholeThread(const std::string& tid) {
    std::string pages;
    for (int p = 1, last = pagesOf(tid); p <= last; ++p) pages += threadPage(tid, p);
    return pages;
  }
  // Sends a reply to the address a floor's 回复 link gives, as the client
  // does: the link's query, then the member and the text.
  Value replyThrough(const std::string& link, const std::string& message) {
    std::string address = platform::replaceAll(link, "&amp;", "&");
    if (address.rfind("http", 0) != 0) address = portal_.baseUrl() + address;
    const auto parsed = platform::parseUrl(address);
    if (!parsed) return Value();
    httplib::Params params = {{"uid", member_}, {"postmessage", message}, {"type", "2"}, {"image_name", ""}, {"ver", "5.2.1"}};
    const Value query = platform::parseQueryString(parsed->query.value_or(""));
    for (const auto& [key, value] : query.items()) params.emplace(key, platform::plainTextOf(value));
    return quotingPost(parsed->path, params);
  }
  Value commentReply(const std::string& newsid, const std::string& cmid, const std::string& content) {
    return quotingPost(kAddCommentPath, {{"newsid", newsid}, {"uid", member_}, {"username", "引用车友"}, {"content", content},
                                         {"type", "2"}, {"surl", ""}, {"action", "recomm"}, {"cmid", cmid}, {"parent_id", cmid},
                                         {"parent_uid", "3"}, {"parent_uname", kMadeUpName}, {"orgi_comment", kMadeUpText}});
  }
  std::string commentPage(const std::string& newsid) { return quotingBody(kQuotingCommentPagePath, {{"newsid", newsid}}); }

  DemoPortal portal_;
  std::string member_;
};

TEST_F(QuotedRecordsTest, EveryFloorsReplyLinkOfEveryKindOfThreadKeepsAReplyQuotingThatFloor) {
  // Every thread the route table has pages of, and the first generated
  // thread of the hub's hot list and of a board of the catalogue's (their
  // pages are all made alike).
  std::vector<std::string> threads;
  auto add = [&](const std::string& tid) {
    if (!tid.empty() && std::find(threads.begin(), threads.end(), tid) == threads.end()) threads.push_back(tid);
  };
  for (const auto& name : platform::listDirectory(portal_.fixturesDir() + "/routes")) {
    const Value table = platform::parseJson(platform::readFileText(portal_.fixturesDir() + "/routes/" + name).value_or("")).value_or(Value());
    for (const auto& route : table)
      if (platform::plainTextOf(route, "path") == kQuotingPagePath) add(platform::plainTextOf(platform::valueFor(route, "match"), "tid"));
  }
  const std::size_t handWritten = threads.size();
  ASSERT_GE(handWritten, 3u);
  for (const auto& board : {httplib::Params{{"type", "0"}, {"offset", "0"}}, httplib::Params{{"forumId", "15"}, {"type", "1"}, {"offset", "0"}}}) {
    const Value list = quotingJson(kQuotingBoardPath, board);
    const std::size_t before = threads.size();
    for (const auto& row : platform::valueFor(list, "posts"))
      if (threads.size() == before) add(platform::plainTextOf(row, platform::hasKey(row, "tId") ? "tId" : "postId"));
  }
  ASSERT_EQ(threads.size(), handWritten + 2);
  int quoted = 0;
  for (const auto& tid : threads) {
    SCOPED_TRACE("thread " + tid);
    // Every link first, then the replies, in order: each quotes the floor
    // its link stands in.
    std::vector<std::pair<std::string, ShownFloor>> links;
    const std::string before = wholeThread(tid);
    for (auto at = before.find("quote_id="); at != std::string::npos; at = before.find("quote_id=", at + 1)) {
      const auto open = before.rfind("href=\"", at) + 6, close = before.find('"', at);
      static const std::string kReplyText = "\">回复";
      if (before.compare(close, kReplyText.size(), kReplyText) != 0) continue;
      links.emplace_back(before.substr(open, close - open), shownFloor(floorAround(before, at)));
    }
    ASSERT_FALSE(links.empty());
    for (std::size_t i = 0; i < links.size(); ++i) {
      const Value answer = replyThrough(links[i].first, "引用第" + std::to_string(i) + "条");
      EXPECT_TRUE(accepted(answer)) << links[i].first << ": " << platform::toJson(answer);
    }
    const std::string after = wholeThread(tid);
    for (std::size_t i = 0; i < links.size(); ++i) {
      const auto& [link, floor] = links[i];
      ASSERT_FALSE(floor.author.empty()) << link;
      const auto at = after.find("<p>引用第" + std::to_string(i) + "条</p>");
      ASSERT_NE(at, std::string::npos) << link;
      const std::string reply = floorAround(after, at);
      EXPECT_TRUE(reply.find("<blockquote>" + floor.author + "：" + floor.text) != std::string::npos)
          << link << " quotes " << floor.author << "：" << floor.text << " in\n" << reply;
      ++quoted;
    }
  }
  EXPECT_GT(quoted, 90);
}

TEST_F(QuotedRecordsTest, AFloorIsQuotedByItsAuthorsNameOfNowAndNeverByAFloorTheThreadDoesNotShow) {
  const std::string starter = test::registerPortalMember(portal_.baseUrl(), "原来的名字", "13977770002");
  const Value posted = quotingPost("/bbs/iphone5/post_api.php", {{"fid", "15"}, {"uid", starter}, {"subject", "被引用的帖子"},
                                                                {"message", "楼主说的话"}, {"type", "2"}, {"image_name", ""}});
  const std::string tid = platform::plainTextOf(posted, "postid");
  ASSERT_FALSE(tid.empty());
  const std::string first = threadPage(tid, 1);
  std::smatch link;
  ASSERT_TRUE(std::regex_search(first, link, std::regex(R"re(<a href="([^"]*quote_id=[^"]*)">回复本楼)re")));
  EXPECT_TRUE(accepted(replyThrough(link[1].str(), "我来回复楼主")));
  ASSERT_TRUE(accepted(quotingPost(kQuotingRenamePath, {{"uid", starter}, {"uName", "后来的名字"}})));
  const std::string shown = threadPage(tid, 1);
  EXPECT_NE(shown.find("<blockquote>后来的名字：楼主说的话</blockquote>"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("<blockquote>原来的名字"), std::string::npos);

  // A floor of another thread, none at all, or none named: refused, nothing shown.
  const httplib::Params reply = {{"tid", tid}, {"uid", member_}, {"uname", kMadeUpName}, {"postmessage", kMadeUpText}};
  for (const char* pid : {"501", "99999999", ""}) {
    httplib::Params quoting = reply;
    quoting.emplace("quote_id", pid);
    const Value answer = quotingPost("/bbs/iphone5/reply_api.php", quoting);
    EXPECT_FALSE(accepted(answer)) << pid;
    EXPECT_FALSE(platform::plainTextOf(answer, "msg").empty()) << pid;
  }
  EXPECT_EQ(threadPage(tid, 1), shown);
}

TEST_F(QuotedRecordsTest, EveryCommentReplyLinkKeepsAReplyQuotingTheCommentAsKept) {
  // The first article of the latest news that has comments, with one sent
  // since start, and a hand-written article with its page's entries.
  std::vector<std::string> articles;
  const Value latest = quotingJson(kQuotingNewsListPath, {{"type", "0"}, {"offset", "0"}});
  for (const auto& row : platform::valueFor(latest, "news"))
    if (platform::intValueOf(row, "comment") > 0 && articles.empty()) articles.push_back(platform::plainTextOf(row, "newsId"));
  ASSERT_EQ(articles.size(), 1u);
  articles.push_back("1001");
  ASSERT_TRUE(accepted(quotingPost(kAddCommentPath, {{"newsid", articles.front()}, {"uid", member_}, {"content", "先说一句"}, {"action", "comm"}})));
  static const std::regex entry(R"re(<div class="c"><span class="n">([^<]+)</span>(?: 回复 <span class="n">[^<]+</span>)?：([^<]*?) ?(?:<span class="t">[^<]*</span>)?\n(?:<blockquote>[^<]*</blockquote>\n)?<p><a href="[^"]*cmid=([0-9]+)&amp;)re");
  int quoted = 0;
  for (const auto& newsid : articles) {
    SCOPED_TRACE("article " + newsid);
    const std::string page = commentPage(newsid);
    std::vector<std::smatch> entries;
    for (std::sregex_iterator it(page.begin(), page.end(), entry), end; it != end; ++it) entries.push_back(*it);
    ASSERT_FALSE(entries.empty());
    for (const auto& m : entries) {
      const Value answer = commentReply(newsid, m[3].str(), "回复" + m[3].str());
      EXPECT_TRUE(accepted(answer)) << m[3].str() << " " << platform::toJson(answer);
    }
    // The replies head the list, newest first: the first two pages hold them.
    const std::string shown = commentPage(newsid) + quotingBody(kQuotingCommentPagePath, {{"newsid", newsid}, {"p", "2"}});
    EXPECT_EQ(shown.find(kMadeUpText), std::string::npos);
    for (const auto& m : entries) {
      const std::string author = m[1].str(), text = m[2].str(), cmid = m[3].str();
      const auto at = shown.find("回复" + cmid + " <span");
      ASSERT_NE(at, std::string::npos) << cmid;
      const std::string reply = shown.substr(shown.rfind("<div class=\"c\">", at), shown.find("</div>", at) - shown.rfind("<div class=\"c\">", at));
      EXPECT_NE(reply.find("回复 <span class=\"n\">" + author + "</span>"), std::string::npos) << reply;
      EXPECT_NE(reply.find("<blockquote>" + author + "：" + text + "</blockquote>"), std::string::npos) << reply;
      ++quoted;
    }
  }
  EXPECT_GT(quoted, 20);
}

TEST_F(QuotedRecordsTest, ACommentReplyAnswersACommentOfItsArticleWithAnActionTheServiceKnows) {
  // A comment the article does not show (another article's, none, none
  // named) and an action nobody sends are refused; nothing shows.
  const std::string before = commentPage("3100001");
  const std::string other = commentPage("3100002");
  const auto at = other.find("cmid=");
  ASSERT_NE(at, std::string::npos);
  const std::string othersComment = other.substr(at + 5, other.find('&', at) - at - 5);
  for (const std::string& cmid : {othersComment, std::string("7"), std::string("99999999"), std::string()}) {
    const Value answer = commentReply("3100001", cmid, "别信");
    EXPECT_FALSE(accepted(answer)) << cmid;
    EXPECT_EQ(platform::plainTextOf(answer, "msg"), kCommentNoAnsweredText) << cmid;
  }
  const Value banana = quotingPost(kAddCommentPath, {{"newsid", "3100001"}, {"uid", member_}, {"content", "别信"}, {"action", "banana"}});
  EXPECT_FALSE(accepted(banana));
  EXPECT_EQ(commentPage("3100001"), before);
  // The hand-written article's reply link sends its comment's text cut
  // short, and is answered with the whole of it, also by the article's "cmsid".
  ASSERT_TRUE(accepted(commentReply("88001", "8", "同感")));
  EXPECT_NE(commentPage("1001").find("<blockquote>老张：外观很耐看，内饰用料一般。</blockquote>"), std::string::npos);
}

// Every reply the demo member received names a comment its article shows or
// a floor its thread shows: answered from the list as the client answers it
// (a comment in the article's reply form, a floor in the reply composer), it
// is accepted and shows quoting that record.
TEST_F(QuotedRecordsTest, EveryReplyTheDemoMemberReceivedCanBeAnsweredQuotingWhatItNames) {
  const std::string me = "10001";
  const Value rows = platform::valueFor(
      quotingJson(kReplyListPath, {{"uid", me}, {"offset", "0"}, {"limit", "50"}}), "replyList");
  ASSERT_EQ(platform::countOf(rows), static_cast<std::size_t>(kDemoReplyCount));
  std::set<std::string> kinds;
  int answered = 0;
  for (const auto& row : rows) {
    const std::string type = platform::plainTextOf(row, "type"), id = platform::plainTextOf(row, "id");
    const std::string quoted = platform::plainTextOf(row, "quote_id"), text = "答复第" + std::to_string(answered++) + "条";
    SCOPED_TRACE("row of type " + type + " naming " + id + "/" + quoted);
    kinds.insert(type);
    if (type == "1") {
      const Value answer = quotingPost(kAddCommentPath, {{"newsid", id}, {"uid", me}, {"username", "车友小王"}, {"content", text},
                                                         {"type", "2"}, {"surl", platform::plainTextOf(row, "webLink")},
                                                         {"action", "recomm"}, {"cmid", platform::plainTextOf(row, "cmid")},
                                                         {"parent_id", quoted}, {"parent_uid", platform::plainTextOf(row, "uId")},
                                                         {"parent_uname", platform::plainTextOf(row, "uName")},
                                                         {"orgi_comment", platform::plainTextOf(row, "replyContent")}});
      ASSERT_TRUE(accepted(answer)) << platform::toJson(answer);
      const std::string shown = commentPage(id);
      const auto at = shown.find(text);
      ASSERT_NE(at, std::string::npos);
      const auto open = shown.rfind("<div class=\"c\">", at);
      const std::string reply = shown.substr(open, shown.find("</div>", at) - open);
      // The row is the comment: its writer as they go by, its text as kept.
      EXPECT_NE(reply.find("<blockquote>" + platform::plainTextOf(row, "uName") + "：" +
                           platform::plainTextOf(row, "replyContent") + "</blockquote>"),
                std::string::npos)
          << reply;
      continue;
    }
    ASSERT_TRUE(type == "2" || type == "3");
    const ShownFloor floor = shownFloor(floorAround(wholeThread(id), wholeThread(id).find("id=\"anchor" + quoted + "\"")));
    ASSERT_FALSE(floor.author.empty()) << "thread " << id << " shows no floor " << quoted;
    const Value answer = replyThrough("/bbs/iphone5/reply_api.php?fid=&tid=" + id + "&quote_id=" + quoted + "&uname=" +
                                          platform::percentEscape(platform::plainTextOf(row, "uName"), platform::kUrlStringUnescaped),
                                      text);
    ASSERT_TRUE(accepted(answer)) << platform::toJson(answer);
    const std::string after = wholeThread(id);
    const auto at = after.find("<p>" + text + "</p>");
    ASSERT_NE(at, std::string::npos);
    EXPECT_NE(floorAround(after, at).find("<blockquote>" + floor.author + "：" + floor.text), std::string::npos)
        << floorAround(after, at);
  }
  EXPECT_EQ(kinds, (std::set<std::string>{"1", "2", "3"}));
}

TEST_F(QuotedRecordsTest, AnArticleThePortalDoesNotHaveAnswersAsNotThereAtEveryAddress) {
  for (const std::string id : {"99999999", "1009", "0", "abc", "3100001x", ""}) {
    SCOPED_TRACE("article \"" + id + "\"");
    const Value info = quotingJson(kQuotingNewsInfoPath, {{"newsid", id}});
    EXPECT_EQ(platform::plainTextOf(info, "status"), "0");
    EXPECT_EQ(platform::plainTextOf(info, "msg"), kCommentNoArticleText);
    EXPECT_FALSE(platform::hasKey(info, "info"));
    std::vector<httplib::Result> pages;
    pages.push_back(quotingGet(kQuotingArticlePath, {{"type", "ios"}, {"id", id}, {"page", "1"}}));
    pages.push_back(quotingGet(kQuotingCommentPagePath, {{"newsid", id}}));
    if (!id.empty() && platform::intValueOf(Value(id)) > 0 && id.find('x') == std::string::npos) {
      // Its share addresses.
      pages.push_back(quotingGet("/news/" + id + ".html", {}));
      pages.push_back(quotingGet("/cms/article/" + id + ".html", {}));
    }
    for (const auto& page : pages) {
      ASSERT_TRUE(page);
      EXPECT_EQ(page->status, 404);
      EXPECT_NE(page->body.find("<title>该文章不存在或已被删除</title>"), std::string::npos) << page->body;
    }
  }
  // An article it has opens as itself at the same addresses.
  for (const std::string id : {"1004", "3100001"}) {
    EXPECT_EQ(platform::plainTextOf(quotingJson(kQuotingNewsInfoPath, {{"newsid", id}}), "status"), "1") << id;
    for (const std::string& path : {std::string("/news/") + id + ".html", std::string(kQuotingCommentPagePath) + "?newsid=" + id}) {
      auto client = test::portalClient(portal_.baseUrl());
      const auto page = client.Get(path);
      ASSERT_TRUE(page) << path;
      EXPECT_EQ(page->status, 200) << path;
    }
  }
}

}  // namespace
}  // namespace vorn::portal
