// The writes the demo portal answers with success are kept and show wherever
// they are read: a member's favourite threads (hand-written, generated and
// their own), boards and articles in their lists, the board page's mark, the
// thread's and the article's, a favourite row's reply count growing with the
// replies; a picture's comments first on its page, counted there; a poll's
// votes after the option voted for, one vote a member. Writes the portal
// refuses (an unknown record, a member it does not know, a second vote)
// change nothing, and only a write that changed something says it kept one.
#include <gtest/gtest.h>
#include <httplib.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"
#include "portal/DemoContent.h"
#include "portal/DemoPortal.h"
#include "portal/MemberFavourites.h"
#include "portal/PictureComments.h"
#include "portal/ThreadPolls.h"
#include "portal/WriteKeys.h"
#include "PortalMember.h"
#include "support/PortalClient.h"

namespace vorn::portal {
namespace {

using platform::Value;

// 2026-12-13 20:00 in Shanghai, after every record of the catalogue.
constexpr std::int64_t kKeptNow = 1797163200;
constexpr char kKeptInfoPath[] = "/bbs/iphone5/bbsGetPostsPageNum.php";
constexpr char kKeptPagePath[] = "/bbs/bbs_iphone_5.php";
// One board query serves two helpers: boardMark reads the "favorites" beside the rows, firstRowOf
// the rows in "posts".
constexpr char kKeptBoardListPath[] = "/bbs/iphone5/bbsGetPostsByForumId.php";
constexpr char kKeptNewsInfoPath[] = "/cms/interface/5.0/getNewsInfo.php";
constexpr char kKeptGeneratedBoard[] = "15";  // a board of the catalogue's own threads
constexpr char kKeptHandWrittenBoard[] = "12";  // a board whose pages the route table holds
// A member who exists without registering. They stand in for "somebody else" when marks are
// checked, and sign their picture comments as 沃恩车友.
constexpr char kKeptHandWrittenMember[] = "10002";
// The picture must already have at least one comment when the portal starts, as the comment test
// asserts before it writes its own.
constexpr char kKeptPicture[] = "5101";
constexpr char kKeptOtherPicture[] = "5001";  // of article 1001

// Every test gets a fixture object of its own, and with it a portal of its own, so a favourite or
// vote in one test is not seen by the next. The helpers stack: text() fetches, json() parses, and
// the named ones pick out the field where that answer keeps its list or mark.
class KeptWritesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The clock is set before the portal starts, so no request is answered at the machine's own
    // time. A failed start is a fatal failure here, and GoogleTest then skips the test's body.
    portal_.setClock([] { return kKeptNow; });
    ASSERT_TRUE(portal_.start());
  }

  // Each call opens a client of its own, so no connection is carried from one request to the next;
  // whoever asks must be named in the parameters or headers. The parameters travel in the query
  // string, for the writes as well as the reads.
  std::string text(const std::string& path, const httplib::Params& params, const httplib::Headers& headers = {}) {
    auto client = test::portalClient(portal_.baseUrl());
    auto res = client.Get(path, params, headers);
    // EXPECT and not ASSERT, because GoogleTest's fatal assertions only work in functions
    // returning void. The test goes on with the body it got, or with an empty text when there was
    // no answer at all.
    EXPECT_TRUE(res && res->status == 200) << path;
    return res ? res->body : std::string();
  }
  Value json(const std::string& path, const httplib::Params& params, const httplib::Headers& headers = {}) {
    // A body that is no JSON becomes a null Value, so the failure shows up in the caller's
    // comparison with the path's own checks already reported.
    return platform::parseJson(text(path, params, headers)).value_or(Value());
  }
  // An answer's "status" and "msg", as one text ("1 收藏成功").
  static std::string said(const Value& answer) {
    // Joining both fields lets one comparison cover the outcome and the wording: a success starts
    // with "1 ", a refusal with "0 ".
    return platform::plainTextOf(answer, "status") + " " + platform::plainTextOf(answer, "msg");
  }

  std::string newMember(const std::string& name, const std::string& telephone) {
    // Gives the new member's uid, which each test asserts is not empty before using it. Each call
    // in these tests passes a different telephone number.
    return test::registerPortalMember(portal_.baseUrl(), name, telephone);
  }

  // ---- Favourites, as the client asks them ----
  Value changeThread(const std::string& uid, const std::string& action, const std::string& tid) {
    // Threads and boards share this path. ftid_name says which of the two ftid_value is: "tid" for
    // a thread, "fid" for a board, so tid 15 and fid 15 are different records.
    return json(kFavouritesApiPath,
                {{"ver", "5.2.1"}, {"uid", uid}, {"action", action}, {"ftid_name", "tid"}, {"ftid_value", tid}});
  }
  Value changeBoard(const std::string& uid, const std::string& action, const std::string& fid) {
    return json(kFavouritesApiPath, {{"uid", uid}, {"action", action}, {"ftid_name", "fid"}, {"ftid_value", fid}});
  }
  Value changeArticle(const std::string& uid, const std::string& type, const std::string& newsId) {
    // Articles have their own path and their own words: the action goes in "type", and taking one
    // out is "del", where threads and boards use "delete".
    return json(kFavouriteNewsPath, {{"ver", "5.2.1"}, {"uid", uid}, {"unikey", "k"}, {"uname", "x"}, {"type", type}, {"newsid", newsId}});
  }
  // The member's favourite thread rows, boards and articles.
  Value threadRows(const std::string& uid) {
    // The thread list is JSON inside JSON: json() parses the answer, whose "msg" is itself a text
    // to parse, and the rows are in the "posts" of that. The limit of 20 leaves room for the five
    // threads a test adds.
    const Value list = json(kFavouritesApiPath, {{"uid", uid}, {"action", "view_threads"}, {"ftid_name", "tid"}, {"limit", "20"}, {"offset", "0"}});
    return platform::valueFor(platform::parseJson(platform::plainTextOf(list, "msg")).value_or(Value()), "posts");
  }
  Value boardRows(const std::string& uid) {
    // Also JSON text within "msg", but here the parsed text is the array of rows itself, with no
    // "posts" around it.
    const Value list = json(kFavouritesApiPath, {{"uid", uid}, {"action", "view_forums"}, {"ftid_name", "fid"}});
    return platform::parseJson(platform::plainTextOf(list, "msg")).value_or(Value());
  }
  Value articleRows(const std::string& uid) {
    // The article list is plain JSON: the rows lie directly in "res", with no second parse.
    return platform::valueFor(json(kFavouriteNewsListPath, {{"uid", uid}, {"limit", "20"}, {"offset", "0"}}), "res");
  }
  // The row of that id, null when the list has none.
  static Value rowOf(const Value& rows, const char* key, const std::string& id) {
    // The first match wins. Tests use the null result as the sign that a favourite is not listed,
    // so a list that failed to parse looks the same as an empty one here.
    for (const auto& row : rows)
      if (platform::plainTextOf(row, key) == id) return row;
    return Value();
  }
  // The marks the thread page, the board page and the article page read.
  long long threadMark(const std::string& uid, const std::string& tid) {
    // The uid goes along because the mark belongs to the member who asks: the same tid gives 1 to
    // one member and 0 to another.
    return platform::intValueOf(json(kKeptInfoPath, {{"tid", tid}, {"uid", uid}}), "favorites");
  }
  long long boardMark(const std::string& uid, const std::string& fid) {
    // The mark stands at the top level of the answer, beside the rows, so a single row is enough
    // to ask for.
    return platform::intValueOf(
        json(kKeptBoardListPath, {{"forumId", fid}, {"type", "1"}, {"limit", "1"}, {"offset", "0"}, {"uid", uid}}),
        "favorites");
  }
  long long articleMark(const std::string& uid, const std::string& newsId) {
    // Unlike the other two marks, this one is called "favstat" and lies one level down, inside
    // "info".
    const Value info = json(kKeptNewsInfoPath, {{"newsid", newsId}, {"typeid", "0"}, {"uid", uid}, {"deviceType", "1"}});
    return platform::intValueOf(platform::valueFor(info, "info"), "favstat");
  }
  std::string firstRowOf(const httplib::Params& list, const char* key = "postId") {
    // Lets a test take the id of a generated thread from the portal's own list, so that no
    // generated id is written into the tests. An empty result means the list had no such row,
    // which the callers assert against.
    const Value rows = json(kKeptBoardListPath, list);
    return platform::plainTextOf(platform::valueAt(platform::valueFor(rows, "posts"), 0), key);
  }

  // ---- Picture comments and votes ----
  Value commentOnPicture(const std::string& uid, const std::string& picture, const std::string& content) {
    // The "uname" sent is deliberately not the member's: the comment has to appear under the name
    // belonging to the uid. The article is 1002 whatever picture is passed, so only imageId
    // chooses the page the comment lands on.
    return json(kPictureCommentAddPath, {{"newsid", "1002"},
                                         {"action", "imgcomm"},
                                         {"surl", "http://example.com/1002.html"},
                                         {"imageId", picture},
                                         {"imageUrl", "http://example.com/1002.jpg"},
                                         {"content", content},
                                         {"type", "2"},
                                         {"uid", uid},
                                         {"uname", "冒名者"},
                                         {"ver", "5.2.1"}});
  }
  std::string picturePage(const std::string& picture, const char* theme = "white") {
    return text(kPictureCommentPagePath, {{"picid", picture}, {"type", "ios"}, {"themeType", theme}});
  }
  // A vote as the client sends it: the page's link, with the member's cookie.
  // Under `key` (portal/WriteKeys.h) unless "".
  Value vote(const std::string& uid, const std::string& tid, const std::string& option, const std::string& key = "") {
    // No uid parameter is sent, so the cookie alone says who votes: for uid 10002 it reads
    // iphonecookie=c0ffee10002.
    httplib::Headers headers{{"Cookie", "iphonecookie=c0ffee" + uid}};
    // An empty key sends no header at all, which makes the request a new vote, not a repeat of an
    // earlier one.
    if (!key.empty()) headers.emplace(kWriteKeyHeader, key);
    return json(kThreadPollPath, {{"tid", tid}, {"option", option}}, headers);
  }
  std::string threadPage(const std::string& tid) {
    return text(kKeptPagePath, {{"tid", tid}, {"p", "1"}, {"type", "0"}, {"themeType", "white"}});
  }

  DemoPortal portal_;
};

// The votes a page shows after an option's link ("（2票）"); 0 when it shows none.
int votesShown(const std::string& page, const std::string& tid, const std::string& option) {
  // The closing quote belongs to the search text: without it, option 1 would also match the link
  // of option 10. The ampersand is written &amp; because this is the page's HTML.
  const std::string link = "poll_api.php?tid=" + tid + "&amp;option=" + option + "\"";
  const auto at = page.find(link);
  // -1 keeps "this option is not on the page" apart from "it has no votes yet", so a test
  // expecting 0 also proves that the option is offered.
  if (at == std::string::npos) return -1;
  const std::string close = "</a>（";
  const auto end = page.find("</a>", at);
  // The bracket must follow the link's end directly, or a count further down the page would be
  // taken for this option's. For "</a>（2票）" the text after the bracket is "2票", and stoi stops at
  // the first character that is no digit, giving 2.
  if (page.compare(end, close.size(), close) != 0) return 0;
  return std::stoi(page.substr(end + close.size()));
}

// "共 N 条评论" under a picture's comments; -1 when the page says none.
int commentsCounted(const std::string& page) {
  // Reads the first "共 " on the page; stoi stops at the space after the number, so "共 12 条评论"
  // gives 12.
  const std::string mark = "共 ";
  const auto at = page.find(mark);
  return at == std::string::npos ? -1 : std::stoi(page.substr(at + mark.size()));
}

// The comments of a picture's page in order, as "name：text".
std::vector<std::string> pictureCommentsOn(const std::string& page) {
  std::vector<std::string> comments;
  const std::string open = "<span class=\"user\">";
  // Searching on from at + 1 moves past the comment just read, which keeps the page's order and
  // ends the loop after the last one.
  for (auto at = page.find(open); at != std::string::npos; at = page.find(open, at + 1)) {
    const auto nameEnd = page.find("</span>", at);
    const auto end = page.find("</p>", nameEnd);
    // The 7 is the length of "</span>". The "：" is not added here: it stands on the page between
    // the name and the text and comes along with the second piece. The text stays as HTML, so a
    // "<" the member typed is compared as "&lt;".
    comments.push_back(page.substr(at + open.size(), nameEnd - at - open.size()) +
                       page.substr(nameEnd + 7, end - nameEnd - 7));
  }
  return comments;
}

TEST_F(KeptWritesTest, AFavouriteOfEveryKindOfThreadListsMarksAndCountsItsReplies) {
  // Two members are needed: one keeps the favourites, the other replies and shows that the mark is
  // not theirs.
  const std::string uid = newMember("收藏达人", "13987650101");
  const std::string replier = newMember("回帖达人", "13987650102");
  ASSERT_FALSE(uid.empty());
  ASSERT_FALSE(replier.empty());
  const Value posted = json("/bbs/iphone5/post_api.php", {{"fid", kKeptGeneratedBoard},
                                                          {"uid", uid},
                                                          {"subject", "我的第一帖"},
                                                          {"message", "大家好"},
                                                          {"type", "2"},
                                                          {"image_name", ""}});
  const std::string own = platform::plainTextOf(posted, "postid");
  // Taken from twenty rows down the board's list, not from its top, where a thread posted a moment
  // ago could stand.
  const std::string generated = firstRowOf({{"forumId", kKeptGeneratedBoard}, {"type", "1"}, {"offset", "20"}});
  ASSERT_FALSE(own.empty());
  ASSERT_FALSE(generated.empty());
  const struct {
    const char* what;
    std::string tid;
  } cases[] = {
      {"the hand-written thread of the hub", "2001"},
      {"the hand-written sign-up thread", "2002"},
      {"the hand-written thread of five pages", "2003"},
      {"a generated thread", generated},
      {"the member's own new thread", own},
  };
  // This loop only adds, and the deletes wait for the second loop. The list therefore grows from
  // one row to five, and the check that the newest comes first has older rows to be measured
  // against from the second case on.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The mark is checked before the write too, so the 1 read afterwards can only come from this
    // favourite.
    EXPECT_EQ(threadMark(uid, c.tid), 0);
    EXPECT_EQ(said(changeThread(uid, "add", c.tid)), "1 收藏成功");
    Value row = rowOf(threadRows(uid), "postId", c.tid);
    ASSERT_FALSE(row.is_null());
    EXPECT_EQ(platform::plainTextOf(platform::valueAt(threadRows(uid), 0), "postId"), c.tid) << "the newest first";
    EXPECT_FALSE(platform::plainTextOf(row, "title").empty());
    EXPECT_FALSE(platform::plainTextOf(row, "fname").empty());
    EXPECT_NE(platform::plainTextOf(row, "postLink_2_3").find("tid=" + c.tid), std::string::npos);
    EXPECT_EQ(threadMark(uid, c.tid), 1);
    EXPECT_EQ(threadMark(replier, c.tid), 0) << "another member's mark";
    // The count is compared with what the row showed before the reply, not with a fixed number,
    // since the threads start with different counts: a row showing 3 has to show 4.
    const long long replies = platform::intValueOf(row, "replyNum");
    EXPECT_EQ(test::replyToPortalThread(portal_.baseUrl(), c.tid, replier, "顶一下"), "1");
    // `row` is a copy from an earlier answer, so the list has to be asked again to see the reply
    // counted.
    row = rowOf(threadRows(uid), "postId", c.tid);
    ASSERT_FALSE(row.is_null());
    EXPECT_EQ(platform::intValueOf(row, "replyNum"), replies + 1);
  }
  // Deleting takes it out of the list and the mark.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(said(changeThread(uid, "delete", c.tid)), "1 已取消收藏");
    EXPECT_TRUE(rowOf(threadRows(uid), "postId", c.tid).is_null());
    EXPECT_EQ(threadMark(uid, c.tid), 0);
  }
  // Catches a row left under an id that none of the cases looked for.
  EXPECT_EQ(platform::countOf(threadRows(uid)), 0u);
}

TEST_F(KeptWritesTest, AFavouriteBoardOrArticleListsAndMarksItsPageUntilDeleted) {
  const std::string uid = newMember("收藏小能手", "13987650103");
  ASSERT_FALSE(uid.empty());
  // Both boards are added before either is deleted, so each must be found by its fid in a list
  // holding the other as well.
  for (const std::string fid : {kKeptGeneratedBoard, kKeptHandWrittenBoard}) {
    SCOPED_TRACE("board " + fid);
    EXPECT_EQ(boardMark(uid, fid), 0);
    EXPECT_EQ(said(changeBoard(uid, "add", fid)), "1 收藏成功");
    Value row = rowOf(boardRows(uid), "fid", fid);
    ASSERT_FALSE(row.is_null());
    EXPECT_FALSE(platform::plainTextOf(row, "name").empty());
    EXPECT_EQ(boardMark(uid, fid), 1);
    EXPECT_EQ(boardMark(kKeptHandWrittenMember, fid), 0) << "another member's mark";
  }
  for (const std::string fid : {kKeptGeneratedBoard, kKeptHandWrittenBoard}) {
    SCOPED_TRACE("board " + fid);
    // The board's wording differs from the thread's "已取消收藏", although both deletes go to the same
    // path.
    EXPECT_EQ(said(changeBoard(uid, "delete", fid)), "1 取消收藏成功");
    EXPECT_TRUE(rowOf(boardRows(uid), "fid", fid).is_null());
    EXPECT_EQ(boardMark(uid, fid), 0);
  }

  const Value latest = json("/cms/interface/5.0/getNewsList.php", {{"type", "0"}, {"offset", "0"}});
  // The id comes from the news list itself, so the article is one a reader can reach from there.
  const std::string listed = platform::plainTextOf(platform::valueAt(platform::valueFor(latest, "news"), 0), "newsId");
  ASSERT_FALSE(listed.empty());
  const struct {
    const char* what;
    std::string newsId;
  } articles[] = {
      {"a hand-written article", "1001"},
      {"the hand-written article that said it was kept by everyone", "1002"},
      {"an article of a hand-written list", listed},
      {"a generated article", "3100001"},
  };
  // Each article is added and deleted within one pass, so the list holds just the one under test.
  // Both writes answer "1 ok", which leaves the list and the mark to show which of them took
  // effect.
  for (const auto& a : articles) {
    SCOPED_TRACE(a.what);
    EXPECT_EQ(articleMark(uid, a.newsId), 0);
    EXPECT_EQ(said(changeArticle(uid, "add", a.newsId)), "1 ok");
    Value row = rowOf(articleRows(uid), "newsId", a.newsId);
    ASSERT_FALSE(row.is_null());
    EXPECT_FALSE(platform::plainTextOf(row, "newsTitle").empty());
    EXPECT_NE(platform::plainTextOf(row, "newsLink").find("id=" + a.newsId), std::string::npos);
    EXPECT_EQ(articleMark(uid, a.newsId), 1);
    EXPECT_EQ(articleMark(kKeptHandWrittenMember, a.newsId), 0) << "another member's mark";
    EXPECT_EQ(said(changeArticle(uid, "del", a.newsId)), "1 ok");
    EXPECT_TRUE(rowOf(articleRows(uid), "newsId", a.newsId).is_null());
    EXPECT_EQ(articleMark(uid, a.newsId), 0);
  }
}

TEST_F(KeptWritesTest, APictureCommentShowsFirstOnItsPictureUnderTheMembersNameAndIsCounted) {
  const std::string uid = newMember("图片评论家", "13987650104");
  ASSERT_FALSE(uid.empty());
  const std::string before = picturePage(kKeptPicture);
  const int older = commentsCounted(before);
  ASSERT_GT(older, 0);
  // The page's own count and the comments read from it must agree before anything is written;
  // otherwise the "older + 2" below could not be put down to the two new comments.
  ASSERT_EQ(static_cast<int>(pictureCommentsOn(before).size()), older);

  // The <b> is there to show that a member's text is escaped on the page and not taken as markup.
  EXPECT_EQ(said(commentOnPicture(uid, kKeptPicture, "颜色真正<b>")), "1 评论成功");
  EXPECT_EQ(said(commentOnPicture(kKeptHandWrittenMember, kKeptPicture, "同意楼上")), "1 评论成功");
  for (const char* theme : {"white", "black"}) {
    SCOPED_TRACE(theme);
    const std::string page = picturePage(kKeptPicture, theme);
    const auto comments = pictureCommentsOn(page);
    ASSERT_EQ(comments.size(), static_cast<std::size_t>(older + 2));
    // The later comment comes first: the hand-written member wrote second and stands at 0, the new
    // member at 1.
    EXPECT_EQ(comments[0], "沃恩车友：同意楼上");
    EXPECT_EQ(comments[1], "图片评论家：颜色真正&lt;b&gt;") << "signed by the member, never by the name sent";
    EXPECT_EQ(commentsCounted(page), older + 2);
  }
  // `before` is the page of the commented picture, not of this one. The comparison holds because
  // the two pages read alike until one gets a comment, so it would also fail if a page began to
  // show something of its own picture.
  EXPECT_EQ(picturePage(kKeptOtherPicture), before) << "another picture's page";
}

TEST_F(KeptWritesTest, AMemberVotesOnceAPollAndTheOptionsVotesShowOnTheThreadPage) {
  const std::string first = newMember("投票人甲", "13987650105");
  const std::string second = newMember("投票人乙", "13987650106");
  ASSERT_FALSE(first.empty());
  ASSERT_FALSE(second.empty());
  // Type 6 lists the board's vote threads, so its first row is a thread with a poll.
  const std::string generated = firstRowOf({{"forumId", kKeptGeneratedBoard}, {"type", "6"}, {"offset", "0"}});
  ASSERT_FALSE(generated.empty());
  const struct {
    const char* what;
    // An empty `other` skips the check of a second option for that poll.
    std::string tid, option, other;
  } polls[] = {
      {"the hand-written thread's poll", "2001", "1", ""},
      {"a generated vote thread's poll", generated, "2", "1"},
  };
  for (const auto& p : polls) {
    SCOPED_TRACE(p.what);
    EXPECT_EQ(votesShown(threadPage(p.tid), p.tid, p.option), 0);
    // The key is built from the tid, so the two polls are voted on under different keys, the first
    // under "vote-2001".
    const std::string key = std::string("vote-") + p.tid;
    EXPECT_EQ(said(vote(first, p.tid, p.option, key)), "1 投票成功");
    EXPECT_EQ(votesShown(threadPage(p.tid), p.tid, p.option), 1);
    // Sent again under its key, it is the same vote, answered alike and
    // counted once; the member voting again is refused.
    EXPECT_EQ(said(vote(first, p.tid, p.option, key)), "1 投票成功");
    EXPECT_EQ(votesShown(threadPage(p.tid), p.tid, p.option), 1);
    // The same vote without its key is no repeat but a second vote, and is refused.
    EXPECT_EQ(said(vote(first, p.tid, p.option)), std::string("0 ") + kVotedAlreadyText);
    // Naming the member by uid as well as by cookie does not get them a second vote either.
    EXPECT_EQ(said(json(kThreadPollPath, {{"tid", p.tid}, {"option", p.option}, {"uid", first}},
                        {{"Cookie", "iphonecookie=c0ffee" + first}})),
              std::string("0 ") + kVotedAlreadyText);
    // The limit is one vote for the whole poll, not one for each option: the other option is
    // refused and its count stays 0.
    if (!p.other.empty()) {
      EXPECT_EQ(said(vote(first, p.tid, p.other)), std::string("0 ") + kVotedAlreadyText);
      EXPECT_EQ(votesShown(threadPage(p.tid), p.tid, p.other), 0);
    }
    // No cookie this time: the uid parameter alone names the voter. The count goes to 2, the first
    // member's vote and this one, with none of the refused ones in it.
    EXPECT_EQ(said(json(kThreadPollPath, {{"tid", p.tid}, {"option", p.option}, {"uid", second}})), "1 投票成功")
        << "a member named by uid";
    EXPECT_EQ(votesShown(threadPage(p.tid), p.tid, p.option), 2);
  }
}

TEST_F(KeptWritesTest, RefusedWritesSayWhyAndChangeNothing) {
  const std::string uid = newMember("被拒的人", "13987650107");
  ASSERT_FALSE(uid.empty());
  const std::string generatedVote = firstRowOf({{"forumId", kKeptGeneratedBoard}, {"type", "6"}, {"offset", "0"}});
  ASSERT_FALSE(generatedVote.empty());
  // This vote has to come before the pages below are read: it makes the later vote for option 2 a
  // second one, and it belongs to the state that must stay unchanged.
  ASSERT_EQ(said(vote(uid, generatedVote, "1")), "1 投票成功");
  const std::string pictureBefore = picturePage(kKeptPicture);
  const std::string pollBefore = threadPage(generatedVote);
  const struct {
    const char* what;
    // Each write is held as a function and runs in the loop below, not while the table is built,
    // so a failure inside it is reported under its own case. The lambdas refer to the test's
    // locals, which outlive the table. The vote for an option not offered comes from another
    // member, because this one has voted already and would be refused for that.
    std::function<Value()> write;
    std::string refusal;
  } cases[] = {
      {"a thread nobody posted", [&] { return changeThread(uid, "add", "99999999"); }, std::string("0 ") + kFavouriteNoThreadText},
      {"a board nobody made", [&] { return changeBoard(uid, "add", "999999"); }, std::string("0 ") + kFavouriteNoBoardText},
      {"an article nobody wrote", [&] { return changeArticle(uid, "add", "1009"); }, std::string("0 ") + kFavouriteNoArticleText},
      {"a thread favourite by a stranger", [&] { return changeThread("99999", "add", "2001"); }, std::string("0 ") + kFavouriteSignInText},
      {"a board favourite by uid 0", [&] { return changeBoard("0", "add", kKeptGeneratedBoard); }, std::string("0 ") + kFavouriteSignInText},
      {"an article favourite by a stranger", [&] { return changeArticle("99999", "add", "1001"); }, std::string("0 ") + kFavouriteSignInText},
      {"a picture comment by a stranger", [&] { return commentOnPicture("99999", kKeptPicture, "路过"); }, std::string("0 ") + kPictureCommentSignInText},
      {"a picture comment by uid 0", [&] { return commentOnPicture("0", kKeptPicture, "路过"); }, std::string("0 ") + kPictureCommentSignInText},
      {"an empty picture comment", [&] { return commentOnPicture(uid, kKeptPicture, ""); }, std::string("0 ") + kPictureCommentEmptyText},
      {"a second vote", [&] { return vote(uid, generatedVote, "2"); }, std::string("0 ") + kVotedAlreadyText},
      {"a vote by a stranger", [&] { return vote("99999", generatedVote, "1"); }, std::string("0 ") + kVoteSignInText},
      {"a vote by uid 0", [&] { return json(kThreadPollPath, {{"tid", generatedVote}, {"option", "1"}, {"uid", "0"}}); }, std::string("0 ") + kVoteSignInText},
      {"a vote signed out", [&] { return json(kThreadPollPath, {{"tid", generatedVote}, {"option", "1"}}); }, std::string("0 ") + kVoteSignInText},
      {"a vote on a thread without a poll", [&] { return vote(uid, "2003", "1"); }, std::string("0 ") + kNoPollText},
      {"a vote for an option not offered", [&] { return vote(kKeptHandWrittenMember, generatedVote, "3"); }, std::string("0 ") + kNoSuchOptionText},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(said(c.write()), c.refusal);
  }
  // One member who is known but was refused, one unknown and uid 0: their lists have to be
  // readable and empty, so a favourite kept under an unknown uid would show here.
  for (const std::string& member : {uid, std::string("99999"), std::string("0")}) {
    SCOPED_TRACE(member);
    EXPECT_EQ(platform::countOf(threadRows(member)), 0u);
    EXPECT_EQ(platform::countOf(boardRows(member)), 0u);
    EXPECT_EQ(platform::countOf(articleRows(member)), 0u);
    EXPECT_EQ(threadMark(member, "2001"), 0);
    EXPECT_EQ(boardMark(member, kKeptGeneratedBoard), 0);
    EXPECT_EQ(articleMark(member, "1001"), 0);
  }
  // Whole pages are compared, so a refused comment or vote that altered anything on them would be
  // noticed, not only a changed count.
  EXPECT_EQ(picturePage(kKeptPicture), pictureBefore);
  EXPECT_EQ(threadPage(generatedVote), pollBefore);
  // Shows that the page read beforehand did carry the one accepted vote; as the page is the same
  // afterwards, the count is still 1.
  EXPECT_EQ(votesShown(pollBefore, generatedVote, "1"), 1);
}

// What the members' store journals: the writes that changed something, and no other.
TEST(KeptWritesJournalTest, OnlyAWriteThatChangedSomethingSaysItKeptOne) {
  // The content is asked directly, without a portal or HTTP, because `kept` is a field of its
  // answer and not something the client reads.
  DemoContent content(DemoPortal::defaultFixturesDir(), [] { return kKeptNow; });
  const std::string generated = content.catalogue().boards().back().threads.front();
  std::string vote;
  for (const auto& board : content.catalogue().boards()) {
    for (const auto& tid : board.threads) {
      // Stops at the first vote thread in the catalogue's order. Each break leaves only its own
      // loop, so the outer one needs the same check again.
      if (content.catalogue().thread(tid)->kind == ThreadKind::Vote) vote = tid;
      if (!vote.empty()) break;
    }
    if (!vote.empty()) break;
  }
  ASSERT_FALSE(vote.empty());
  auto ask = [&](const std::string& path, const std::multimap<std::string, std::string>& params) {
    // Only method, path and parameters are filled in. With no cookie in the request, the uid
    // parameter is what names the member.
    ReceivedRequest request;
    request.method = "GET";
    request.path = path;
    request.params = params;
    return content.answer(request);
  };
  const std::string member = kKeptHandWrittenMember;
  const struct {
    const char* what;
    std::string path;
    std::multimap<std::string, std::string> params;
    // Whether the answer must say that something was kept. The rows run in order against the same
    // content, and later ones rely on earlier ones: the second add keeps nothing because the first
    // did, and the second delete nothing because the first took the thread out.
    bool kept;
  } writes[] = {
      {"a thread added", kFavouritesApiPath, {{"uid", member}, {"action", "add"}, {"ftid_name", "tid"}, {"ftid_value", generated}}, true},
      {"the same thread again", kFavouritesApiPath, {{"uid", member}, {"action", "add"}, {"ftid_name", "tid"}, {"ftid_value", generated}}, false},
      {"the thread deleted", kFavouritesApiPath, {{"uid", member}, {"action", "delete"}, {"ftid_name", "tid"}, {"ftid_value", generated}}, true},
      {"a delete of nothing kept", kFavouritesApiPath, {{"uid", member}, {"action", "delete"}, {"ftid_name", "tid"}, {"ftid_value", generated}}, false},
      {"a board added", kFavouritesApiPath, {{"uid", member}, {"action", "add"}, {"ftid_name", "fid"}, {"ftid_value", kKeptGeneratedBoard}}, true},
      {"an unknown board", kFavouritesApiPath, {{"uid", member}, {"action", "add"}, {"ftid_name", "fid"}, {"ftid_value", "999999"}}, false},
      {"an article added", kFavouriteNewsPath, {{"uid", member}, {"type", "add"}, {"newsid", "3100001"}}, true},
      {"an article by a stranger", kFavouriteNewsPath, {{"uid", "99999"}, {"type", "add"}, {"newsid", "3100001"}}, false},
      {"a list read", kFavouritesApiPath, {{"uid", member}, {"action", "view_threads"}, {"ftid_name", "tid"}}, false},
      {"a vote", kThreadPollPath, {{"uid", member}, {"tid", vote}, {"option", "1"}}, true},
      {"a second vote", kThreadPollPath, {{"uid", member}, {"tid", vote}, {"option", "2"}}, false},
  };
  for (const auto& w : writes) {
    SCOPED_TRACE(w.what);
    const auto answer = ask(w.path, w.params);
    // Every path in the table must be answered, the refused writes too; a missing answer ends the
    // test before it is read.
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->kept, w.kept);
  }
}

}  // namespace
}  // namespace vorn::portal
