// Every write the demo portal serves, as the client sends it: what the portal
// answers with success is kept, and a read through the portal's own read
// services (as the client reads them) shows it, at once and after a portal
// started again on the same world file. What it refuses keeps nothing: the
// world file holds no more requests, and every read answers as before, also
// after a restart.
//
// Messages, notices and replies-to-me are read and changed with both the
// member's cookie and their own "uid", as the client sends them.
#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "PortalMember.h"
#include "WorldFileFixture.h"
#include "platform/foundation/Value.h"
#include "portal/ActivitySignUps.h"
#include "portal/DailySignIn.h"
#include "portal/DemoPortal.h"
#include "portal/MemberFavourites.h"
#include "portal/MemberRegistration.h"
#include "portal/NewsAnswers.h"
#include "portal/PictureComments.h"
#include "portal/PriceInquiries.h"
#include "portal/PrivateMessages.h"
#include "portal/RepliesToMe.h"
#include "portal/SystemNotices.h"
#include "portal/ThreadModeration.h"
#include "portal/ThreadPolls.h"
#include "portal/UnreadCounts.h"
#include "portal/WriteKeys.h"
#include "support/PortalClient.h"

namespace vorn::test {
namespace {

using platform::Value;

// Runs three tests against a demo portal over HTTP, judging it by its answers, by the number of
// rows in the world file and by what its read services show. The fixture starts a portal and
// registers two members before each test, and its helpers build the requests and take a snapshot
// of many reads at once. The first test walks a table of writes in order, later entries leaning on
// earlier ones, then sends the recorded requests again before and after a restart. The second
// compares snapshots around a table of refusals. The third sets up deleted threads and a name that
// changed hands, then walks a table with one row a route.
constexpr char kEveryPagePath[] = "/bbs/bbs_iphone_5.php";
constexpr char kEveryInfoPath[] = "/bbs/iphone5/bbsGetPostsPageNum.php";
constexpr char kEveryBoardPath[] = "/bbs/iphone5/bbsGetPostsByForumId.php";
constexpr char kEveryPostPath[] = "/bbs/iphone5/post_api.php";
constexpr char kEveryReplyPath[] = "/bbs/iphone5/reply_api.php";
constexpr char kEveryUploadPath[] = "/bbs/iphone5/uploadify_api.php";
constexpr char kEveryProfilePath[] = "/app/5/get_user_info.php";
constexpr char kEveryRenamePath[] = "/app/5/update_user_info.php";
constexpr char kEveryFollowPath[] = "/app/5/setFollow.php";
constexpr char kEveryFollowListPath[] = "/app/5/getFollowList.php";
constexpr char kEveryLoginPath[] = "/bbs/iphone5/login_api.php";
constexpr char kEveryCommentPagePath[] = "/cms/interface/5.0/show_comment_reply.php";
constexpr char kEveryMemberThreadsPath[] = "/app/5/getMyPostList.php";
// Index 0 is used with a "uid" in the target, index 1 with the cookie naming the member. The rule
// table also sends another member's uid to both.
constexpr const char* kEveryHeadPaths[] = {"/app/kc/headupload.php", "/app/5/headupload.php"};
// A board of the catalogue's, the first board's activity thread, the
// hand-written one, an article of the catalogue's.
constexpr char kEveryBoard[] = "15";
constexpr char kEveryActivity[] = "4100005";
constexpr char kEveryHandWrittenActivity[] = "2002";
constexpr char kEveryArticle[] = "3100001";
// An article the latest news' hand-written first page names, with the count
// that card gives, and that count once a member commented.
constexpr char kEveryListedArticle[] = "1024581";
// The count is compared as text, and it is the card's own count plus one. So the first test may
// comment on this article just once: a second comment there would make both places show one more
// than this.
constexpr char kEveryListedArticleCounted[] = "237";
constexpr char kEveryNewsListPath[] = "/cms/interface/5.0/getNewsList.php";
constexpr char kEveryNewsInfoPath[] = "/cms/interface/5.0/getNewsInfo.php";
// 2001: its starter, its board (moderated by the demo member 10001), a floor
// the rater 10002 did not write; a picture with comments of its own.
constexpr char kEveryStarterOf2001[] = "3005";
constexpr char kEveryBoardOf2001[] = "12";
constexpr char kEveryDemoMember[] = "10001";
constexpr char kEveryRater[] = "10002";
constexpr char kEveryRatedFloor[] = "501";
constexpr char kEveryPicture[] = "5101";
// Used as a sender, as somebody to follow and as the uid of an upload, each time to be refused. It
// has to stay a uid nobody is registered under, or those refusals turn into successes.
constexpr char kEveryStranger[] = "99999";

// Every path at which the portal keeps what a member does and reads back. A
// dealer's price inquiry is kept for the dealer, and no member reads it back
// (the resend routes' walk sends it); the route table's other services that
// take something (the push setting, an old device's registration) change
// nothing a member reads back, and the portal keeps nothing of them.
const std::set<std::string> kEveryWritePaths = {
    "/app/5/cleanMsgStatus.php", "/app/5/deleteMsgById.php",    "/app/5/deleteNoticeMsg.php",
    "/app/5/getMsgContentById.php", "/app/5/getMsgNumById.php", "/app/5/getNoticeList.php",
    "/app/5/headupload.php",     "/app/5/sendMsg.php",          "/app/5/setFollow.php",
    "/app/5/sign_gain.php",      "/app/5/update_user_info.php", "/app/kc/headupload.php",
    "/bbs/iphone5/activity_api.php", "/bbs/iphone5/del_thread_api.php", "/bbs/iphone5/digest_api.php",
    "/bbs/iphone5/favorites_api.php", "/bbs/iphone5/poll_api.php", "/bbs/iphone5/post_api.php",
    "/bbs/iphone5/rate_api.php", "/bbs/iphone5/registerFromApp.php", "/bbs/iphone5/reply_api.php",
    "/bbs/iphone5/uploadify_api.php", "/cms/interface/5.0/add_comment_new.php",
    "/cms/interface/5.0/favorite_news.php", "/interface/6.0/add_comment.php",
};

// Whatever else stands in "status" counts as not succeeded, so a test that negates this learns
// that the portal refused, not why. Registration is judged by other fields, "3" for the code sent
// and "5" for the account, and does not go through here.
bool succeeded(const Value& answer) { return platform::plainTextOf(answer, "status") == "1"; }

// A plain substring search, so a short number is also found inside a longer one: "1001" is in
// "21001". Callers that need the whole id put the JSON quotes into `part`. An empty `part` is
// found in any text, which matters where an id could not be read and is still empty.
bool holds(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// One write route: `write` sends it as the client does and says whether the
// portal answered with success; `shows` reads what the client reads and
// says whether that shows the write.
struct EveryWrite {
  // Goes to SCOPED_TRACE, so a failed check names the entry it belongs to.
  const char* what;
  // Run once, in table order. It may send several requests and may first check the state it is
  // about to change, returning false if there was nothing to change.
  std::function<bool()> write;
  // Run twice, right after `write` and again after the restart, when the whole table has been
  // written. So it must hold on to something no later entry undoes.
  std::function<bool()> shows;
};

// One refusal: `refuse` sends it and says whether the portal refused it.
struct EveryRefusal {
  const char* what;
  // True means refused, the reverse of a write's result, which is why the entries negate
  // `succeeded`.
  std::function<bool()> refuse;
};

// Helpers whose first argument goes through cookieOf send the member's cookie; the others name the
// member by a "uid" parameter or in the target. Some routes accept either, and the tables use both
// forms on purpose, so choose the helper by which of the two the case is about.
class EveryWriteShowsTest : public WorldFileFixture {
 protected:
  // GoogleTest calls this before each test. A failed ASSERT here is fatal and keeps the test body
  // from running, so the bodies can rely on a running portal and two uids that are not empty.
  void SetUp() override {
    WorldFileFixture::SetUp();
    ASSERT_TRUE(startPortal());
    // These names and numbers are repeated as literals further down: 旁观车友 is the name already
    // taken, 每条都在 the member's own name as addressee, and 13966660001 the number a member has.
    // Change them here and those cases test something else.
    member_ = registerPortalMember(portal().baseUrl(), "每条都在", "13966660001");
    other_ = registerPortalMember(portal().baseUrl(), "旁观车友", "13966660002");
    // An empty uid would not stop the helpers: getWith and its like would send no cookie, and the
    // requests would be nobody's.
    ASSERT_FALSE(member_.empty());
    ASSERT_FALSE(other_.empty());
  }

  // The uid is appended to a fixed prefix, so 10001 gives "iphonecookie=c0ffee10001". The cookie
  // is made here and not taken from a login, which lets a test speak for a member it never
  // registered, or for a uid that has none.
  static httplib::Headers cookieOf(const std::string& uid) { return {{"Cookie", "iphonecookie=c0ffee" + uid}}; }

  // A GET or a form as the client sends it for `uid` (its cookie), with the
  // parameters given (a "uid" among them where the client sends one).
  WorldAnswer getWith(const std::string& uid, const std::string& path, const httplib::Params& params) {
    // Each call makes its own client, so no connection is carried over a portal started again. An
    // empty `uid` sends no cookie at all, which is how "by nobody" is written in the tables. The
    // write key goes on GETs as well, because several routes that keep something are GETs.
    auto client = portalClient(portal().baseUrl());
    return answerOf(client.Get(path, params, withWriteKey(uid.empty() ? httplib::Headers{} : cookieOf(uid))));
  }
  // Serves reads and those writes that the client sends as a GET, such as the vote, the sign-up
  // and the sign-in.
  Value jsonWith(const std::string& uid, const std::string& path, const httplib::Params& params) {
    return parsed(getWith(uid, path, params));
  }
  // The parameters travel in the body as a form, and the cookie follows the same rule as in
  // getWith: none for an empty `uid`. Passing one uid here and another among `params` is how the
  // rule table sends a request that names two members.
  Value formWith(const std::string& uid, const std::string& path, const httplib::Params& params) {
    auto client = portalClient(portal().baseUrl());
    return parsed(answerOf(client.Post(path, withWriteKey(uid.empty() ? httplib::Headers{} : cookieOf(uid)), params)));
  }
  // `target` carries its own query, since the body is taken up by the file. The boundary in the
  // content type has to be the one the body was built with, or the parts cannot be told apart.
  // `jpeg` is sent as given, so the refusals can pass "GIF89a" in its place.
  Value uploadWith(const std::string& uid, const std::string& target, const std::string& jpeg) {
    auto client = portalClient(portal().baseUrl());
    return parsed(answerOf(client.Post(target, withWriteKey(uid.empty() ? httplib::Headers{} : cookieOf(uid)),
                                       worldUploadBody(jpeg),
                                       std::string("multipart/form-data; boundary=") + kWorldUploadBoundary)));
  }

  // `p` is the page of the thread. New floors go to the end, so a check for a fresh reply asks for
  // the last page: "3" for thread 2001 and "5" for 2003. On page 1 such a check would miss them.
  std::string page(const std::string& tid, const std::string& p = "1") {
    return getAnswer(std::string(kEveryPagePath) + "?tid=" + tid + "&p=" + p + "&type=0&themeType=white").body;
  }
  // The member looks at their own profile: the same uid is both the one shown and the one looking.
  Value profile(const std::string& uid) { return get(kEveryProfilePath, {{"uid", uid}, {"myuid", uid}}); }
  // `box` is the field that holds the count, "noticeNum" or "replyNum". The count comes back as
  // text, so callers compare it with "0" in quotes.
  std::string unread(const std::string& uid, const char* box) {
    return platform::plainTextOf(jsonWith(uid, portal::kMsgNumPath, {{"uid", uid}}), box);
  }
  // Returns the raw body, for callers that search it for a message's text; conversationRow is the
  // one to use for a field of a single conversation.
  std::string conversations(const std::string& uid) {
    return getWith(uid, portal::kMsgListPath, {{"page", "1"}, {"uid", uid}}).body;
  }
  // Gives back a null Value when the member has no conversation of that `msgid`. The deletion
  // check relies on this: is_null() means the row is gone from the list.
  Value conversationRow(const std::string& uid, const std::string& msgid) {
    for (const auto& row : parsed(getWith(uid, portal::kMsgListPath, {{"page", "1"}, {"uid", uid}})))
      if (platform::plainTextOf(row, "msgid") == msgid) return row;
    return Value();
  }
  // This read also changes something: it marks the conversation read, which the portal keeps.
  // Calling it between taking a row count and comparing it would upset the comparison, and it has
  // no place in everyRead. It asks for the first 40 messages.
  std::string conversation(const std::string& uid, const std::string& msgid) {
    return getWith(uid, portal::kMsgContentByIdPath, {{"uid", uid}, {"msgid", msgid}, {"offset", "0"}, {"limit", "40"}})
        .body;
  }
  std::string favouriteThreads(const std::string& uid) {
    return getAnswer(std::string(portal::kFavouritesApiPath) + "?action=view_threads&ftid_name=tid&limit=20&offset=0&uid=" + uid)
        .body;
  }
  // Whether the member's favourite boards list `fid` (the list comes as JSON text in "msg").
  bool boardListed(const std::string& uid, const std::string& fid) {
    // The boards arrive as a JSON text inside a JSON answer, so "msg" has to be parsed a second
    // time.
    const Value list = get(portal::kFavouritesApiPath, {{"uid", uid}, {"action", "view_forums"}, {"ftid_name", "fid"}});
    // A text that does not parse is replaced by an empty Value. value_or returns a Value of its
    // own, which the loop keeps alive; the optional it came from is gone by the time the body
    // runs.
    for (const auto& row : platform::parseJson(platform::plainTextOf(list, "msg")).value_or(Value()))
      if (platform::plainTextOf(row, "fid") == fid) return true;
    return false;
  }
  std::string favouriteArticles(const std::string& uid) {
    return getAnswer(std::string(portal::kFavouriteNewsListPath) + "?uid=" + uid + "&limit=20&offset=0").body;
  }
  std::string follows(const std::string& uid) {
    return getAnswer(std::string(kEveryFollowListPath) + "?uid=" + uid + "&offset=1&myuid=" + uid).body;
  }
  // One route serves threads and boards: `name` is "tid" or "fid" and says what `value` is an id
  // of. `action` is "add" or "delete", and the lists above are read at the same path with a view
  // action.
  Value favourite(const std::string& uid, const char* action, const char* name, const std::string& value) {
    return get(portal::kFavouritesApiPath, {{"ver", "5.2.1"}, {"uid", uid}, {"action", action}, {"ftid_name", name}, {"ftid_value", value}});
  }
  // `action` "1" follows and "0" takes the follow back; the rule table expects other words and an
  // empty one to be refused.
  Value follow(const std::string& uid, const std::string& whom, const char* action) {
    return get(kEveryFollowPath, {{"uid", uid}, {"followUid", whom}, {"action", action}});
  }
  // Posts to the fixed board kEveryBoard, whose list the first test searches afterwards. The id of
  // the new thread is in the answer's "postid".
  Value postThread(const std::string& uid, const std::string& subject, const std::string& message) {
    return post(kEveryPostPath, {{"fid", kEveryBoard}, {"uid", uid}, {"subject", subject}, {"message", message}, {"type", "2"}, {"image_name", ""}});
  }
  // The board is sent empty; the thread is named by `tid` alone.
  Value reply(const std::string& uid, const std::string& tid, const std::string& message) {
    return post(kEveryReplyPath, {{"fid", ""}, {"tid", tid}, {"uid", uid}, {"postmessage", message}, {"type", "2"}, {"image_name", ""}});
  }
  // "x" is a name the portal should not go by: the first test expects the member's kept name on
  // the comment page. A guest is sent as the uid "(null)", a text and not a missing field.
  Value comment(const std::string& uid, const std::string& newsid, const std::string& content) {
    return post(portal::kAddCommentPath, {{"newsid", newsid}, {"uid", uid}, {"uname", "x"}, {"content", content}});
  }
  // A GET that writes. Article 1002 and the picture are fixed, so the cases built on this vary the
  // sender or the text; the row that varies the target builds its own request.
  Value pictureComment(const std::string& uid, const std::string& content) {
    return get(portal::kPictureCommentAddPath, {{"newsid", "1002"}, {"action", "imgcomm"}, {"imageId", kEveryPicture},
                                                 {"imageUrl", "http://example.com/1002.jpg"}, {"content", content},
                                                 {"type", "2"}, {"uid", uid}, {"ver", "5.2.1"}});
  }
  // The sign-up form sends no member of its own: the cookie names them.
  Value signUp(const std::string& uid, const std::string& tid, const std::string& people) {
    return jsonWith(uid, portal::kSignUpPath, {{"peopleNumber", people}, {"tid", tid}, {"fid", "201"}, {"message", ""}});
  }
  // The addressee is named, not numbered, so who receives it depends on who goes by `to` at that
  // moment. 江南小周 is member 60001, whose list the first test reads to find the message.
  Value sendMessage(const std::string& uid, const std::string& to, const std::string& text) {
    return formWith(uid, portal::kSendMsgPath, {{"uid", uid}, {"uName", to}, {"msgContent", text}});
  }
  // "mid" means two things depending on `action`: with "1" it is a single message such as 5002002,
  // with "0" it is a whole conversation such as 5004.
  Value deleteMessage(const std::string& uid, const char* action, const std::string& mid) {
    return formWith(uid, portal::kDeleteMsgByIdPath, {{"uid", uid}, {"action", action}, {"mid", mid}});
  }

  // What the reads of the portal answer now: every read the writes above show in.
  std::map<std::string, WorldAnswer> everyRead() {
    // These targets need no cookie, and each text serves as the key of its answer. A write added
    // to the first test should have its read here too, or the refusal test would not notice that a
    // refused request of that kind changed something. Both members get their reads, since a
    // request naming two members could have landed on either.
    const std::vector<std::string> targets = {
        std::string(kEveryProfilePath) + "?uid=" + member_ + "&myuid=" + member_,
        std::string(kEveryProfilePath) + "?uid=" + kEveryDemoMember + "&myuid=" + kEveryDemoMember,
        std::string(portal::kSignStatusPath) + "?uid=" + member_,
        std::string(kEveryFollowListPath) + "?uid=" + member_ + "&offset=1&myuid=" + member_,
        std::string(kEveryMemberThreadsPath) + "?uid=" + member_ + "&type=post&offset=0&limit=20&ismyPosts=myself",
        std::string(kEveryMemberThreadsPath) + "?uid=" + member_ + "&type=reply&offset=0&limit=20&ismyPosts=myself",
        std::string(kEveryBoardPath) + "?forumId=" + kEveryBoard + "&type=1&offset=0",
        std::string(kEveryBoardPath) + "?forumId=" + kEveryBoardOf2001 + "&type=4&offset=0",
        std::string(kEveryInfoPath) + "?tid=2001&uid=" + member_,
        std::string(kEveryPagePath) + "?tid=2001&p=1",
        std::string(kEveryPagePath) + "?tid=2001&p=3",
        std::string(kEveryPagePath) + "?tid=" + kEveryHandWrittenActivity,
        std::string(kEveryPagePath) + "?tid=" + kEveryActivity,
        std::string(kEveryCommentPagePath) + "?newsid=" + kEveryArticle,
        std::string(portal::kPictureCommentPagePath) + "?picid=" + kEveryPicture + "&type=ios&themeType=white",
        std::string(portal::kFavouritesApiPath) + "?action=view_threads&ftid_name=tid&limit=20&offset=0&uid=" + member_,
        std::string(portal::kFavouritesApiPath) + "?action=view_forums&ftid_name=fid&uid=" + member_,
        std::string(portal::kFavouriteNewsListPath) + "?offset=0&limit=20&uid=" + member_,
        // What a member's own cookie sent with this member's uid must not change.
        std::string(kEveryProfilePath) + "?uid=" + other_ + "&myuid=" + other_,
        std::string(portal::kSignStatusPath) + "?uid=" + other_,
        std::string(kEveryFollowListPath) + "?uid=" + other_ + "&offset=1&myuid=" + other_,
        std::string(kEveryMemberThreadsPath) + "?uid=" + other_ + "&type=post&offset=0&limit=20&ismyPosts=myself",
        std::string(kEveryMemberThreadsPath) + "?uid=" + other_ + "&type=reply&offset=0&limit=20&ismyPosts=myself",
        std::string(portal::kFavouritesApiPath) + "?action=view_threads&ftid_name=tid&limit=20&offset=0&uid=" + other_,
        std::string(portal::kFavouritesApiPath) + "?action=view_forums&ftid_name=fid&uid=" + other_,
        std::string(portal::kFavouriteNewsListPath) + "?offset=0&limit=20&uid=" + other_,
    };
    // The keys depend on member_, other_ and constants, so two snapshots within a test have the
    // same keys. That is what lets the tests look up after.at(target) for each target of the
    // earlier one.
    std::map<std::string, WorldAnswer> answers;
    for (const auto& target : targets) answers[target] = getAnswer(target);
    // These boxes are asked for with cookie and uid together, so they go through getWith and get a
    // made-up key such as "msgNum 10001". Leave out the list of notices and the content of a
    // conversation: reading them marks them read, and the snapshot would change what it records.
    for (const std::string& uid : {member_, std::string(kEveryDemoMember), std::string(kEveryStarterOf2001)}) {
      answers["msgNum " + uid] = getWith(uid, portal::kMsgNumPath, {{"uid", uid}});
      answers["msgList " + uid] = getWith(uid, portal::kMsgListPath, {{"page", "1"}, {"uid", uid}});
      answers["replyList " + uid] = getWith(uid, portal::kReplyListPath, {{"offset", "0"}, {"limit", "20"}, {"uid", uid}});
    }
    return answers;
  }

  // Sends each of `requests` again as it came: its method, target, body,
  // cookie, form type and key, and the host it reached the portal by (the
  // photos a thread names there are the portal's own). Each came with a key,
  // and none is refused as another write's.
  void resendEach(const std::vector<portal::ReceivedRequest>& requests) {
    // Does not go through withWriteKey: a fresh key would make each request a new write, where the
    // point is that the old key is recognised.
    auto client = portalClient(portal().baseUrl());
    // The recorded target goes out as it is. Encoding it again could turn an escape's "%" into
    // "%25", and the request would no longer be the one its key was given to.
    client.set_url_encode(false);
    for (const auto& request : requests) {
      SCOPED_TRACE(request.method + " " + request.path + "?" + request.query);
      // Without its key a repeated write could not be told from a new one, so a missing key is
      // reported here, before the row count shows its effect.
      EXPECT_FALSE(request.header(portal::kWriteKeyHeader).empty());
      httplib::Request again;
      again.method = request.method;
      again.path = request.query.empty() ? request.path : request.path + "?" + request.query;
      // Headers that were empty on arrival are left out, not sent empty. What depends on the
      // connection or the body, such as the length, is left to the HTTP library.
      for (const char* header : {"Host", "Cookie", "Content-Type", portal::kWriteKeyHeader})
        if (const std::string value = request.header(header); !value.empty()) again.headers.emplace(header, value);
      again.body = request.body;
      const auto answer = client.send(again);
      // A failed ASSERT leaves this helper, not the test that called it; the caller goes on to its
      // own checks with the rest unsent.
      ASSERT_TRUE(answer);
      // Just this one status is ruled out. The list also holds plain reads, whose answers may have
      // changed since, so what the resending did is judged by the callers through keptRows and
      // everyRead.
      EXPECT_NE(answer->status, portal::kWriteKeyReusedStatus) << answer->body;
    }
  }

  // The paths of the requests the world file keeps.
  std::set<std::string> keptPaths() const {
    std::set<std::string> paths;
    // Opens the world file beside the running portal, read-only, so that looking cannot alter it.
    // If the file does not open or the query cannot be prepared, the set stays empty, and the
    // comparison with kEveryWritePaths fails instead of passing unseen.
    auto db = platform::SqliteDatabase::open(file_, platform::SqliteDatabase::Access::ReadOnly);
    if (!db) return paths;
    auto rows = db->prepare("SELECT DISTINCT path FROM kept_requests");
    while (rows && rows->step() == platform::SqliteStatement::Step::Row) paths.insert(rows->blobColumn(0));
    return paths;
  }

  // Uids as text, as they go into cookies, parameters and targets. In the first test member_ is
  // renamed to 改名以后 early on, and later entries look for that name.
  std::string member_, other_;
};

// The order of the table is part of the test. The rename comes before the entries that look for
// 改名以后, the new thread before the reply to it, and that reply before the entry that empties the
// replies. Put a new entry behind what it needs, and check that it undoes nothing an earlier
// `shows` looks for.
TEST_F(EveryWriteShowsTest, EverySuccessShowsWhereTheClientReadsItAlsoAfterARestart) {
  // Used by the `write` functions, which all run against the first portal. The `shows` functions
  // leave it alone, as they run again after the restart.
  const std::string base = portal().baseUrl();
  // Filled by the `write` functions and read by the `shows` functions through captured references,
  // so these are declared before the table and stay alive until its last use after the restart.
  std::string thread, doomed, photoAddress, headAddress[2];
  // Different bytes for each picture, so that serving one member's head picture for the other's,
  // or for the uploaded photo, shows up as a difference.
  const std::string photo = everyByteJpeg('p'), heads[2] = {everyByteJpeg('a'), everyByteJpeg('b')};
  std::string joined;
  const EveryWrite writes[] = {
      {"a registration",
       [&] {
         // Keeps the uid the registration gave, so the check can ask that a login by name and
         // password leads to that same member and not merely to some member.
         joined = registerPortalMember(base, "新来的车友", "13966660003");
         return !joined.empty();
       },
       [&] {
         // The password is not passed to registerPortalMember above, so this literal has to match
         // the one that helper registers with.
         return platform::plainTextOf(get(kEveryLoginPath, {{"uname", "新来的车友"}, {"password", "secret12"}}), "uid") == joined &&
                platform::plainTextOf(profile(joined), "username") == "新来的车友";
       }},
      {"a rename",
       [&] { return succeeded(post(kEveryRenamePath, {{"uid", member_}, {"uName", "改名以后"}})); },
       [&] { return platform::plainTextOf(profile(member_), "username") == "改名以后"; }},
      {"a daily sign-in by uid",
       [&] { return succeeded(get(portal::kSignInPath, {{"uid", member_}})); },
       [&] {
         // The credits are compared exactly, and again after the restart. An entry further down
         // that brought member_ more credits would break this one at its second check.
         return platform::plainTextOf(get(portal::kSignStatusPath, {{"uid", member_}}), "flag") == "2" &&
                platform::plainTextOf(profile(member_), "credits") == "5";
       }},
      {"a daily sign-in by the cookie alone",
       [&] { return succeeded(jsonWith(other_, portal::kSignInPath, {})); },
       [&] {
         // The same check for the other member, whose sign-in carried no uid at all: the credits
         // must have gone to the one the cookie names.
         return platform::plainTextOf(get(portal::kSignStatusPath, {{"uid", other_}}), "flag") == "2" &&
                platform::plainTextOf(profile(other_), "credits") == "5";
       }},
      {"a head picture by uid",
       [&] {
         // Sent without a cookie, so the uid in the target alone says whose picture it is. The
         // address is read from the profile straight away, to compare it later with the one shown
         // after the restart.
         const Value answer = uploadWith("", std::string(kEveryHeadPaths[0]) + "?uid=" + member_, heads[0]);
         headAddress[0] = platform::plainTextOf(profile(member_), "img");
         return succeeded(answer);
       },
       [&] {
         const std::string img = platform::plainTextOf(profile(member_), "img");
         // The host in front of "/head/" is cut off, and the rest is asked of the portal running
         // now. The bytes are compared, not just the address, so a kept address with a lost
         // picture fails.
         return img == headAddress[0] && getAnswer(img.substr(img.find("/head/"))).body == heads[0];
       }},
      {"a head picture by the cookie alone",
       [&] {
         const Value answer = uploadWith(other_, kEveryHeadPaths[1], heads[1]);
         headAddress[1] = platform::plainTextOf(profile(other_), "img");
         // Asks for "/head/" in the address as well, since the check cuts the address at that
         // point.
         return succeeded(answer) && holds(headAddress[1], "/head/");
       },
       [&] {
         const std::string img = platform::plainTextOf(profile(other_), "img");
         return img == headAddress[1] && getAnswer(img.substr(img.find("/head/"))).body == heads[1];
       }},
      {"a photo upload",
       [&] {
         // An upload of a photo answers with the "url" it is kept at, so an address that is not
         // empty stands for success here.
         photoAddress = platform::plainTextOf(uploadWith("", std::string(kEveryUploadPath) + "?uid=" + member_, photo), "url");
         return !photoAddress.empty();
       },
       [&] { return getAnswer(photoAddress.substr(photoAddress.find("/upload/"))).body == photo; }},
      {"a new thread, each photo with what was written under it",
       [&] {
         // As the composer sends it: the text, then each photo followed by its description.
         const std::string photoTag = "[img]" + base + "/upload/1.jpg[/img]";
         const Value answer = postThread(member_, "每条都在的帖子", "帖子正文" + photoTag + "橙色车" + photoTag + "白色车");
         thread = platform::plainTextOf(answer, "postid");
         return succeeded(answer) && !thread.empty();
       },
       [&] {
         // The second photo is searched for from the orange text on, or the first would be found
         // again. A text not found gives npos, the largest value, so the chain of "<" fails by
         // itself for the first four positions. The last one would pass, being larger than what
         // precedes it, and needs its own comparison with npos.
         const std::string shown = page(thread);
         // The text alone, then each photo with its own description under it.
         const auto text = shown.find("<p>帖子正文</p>"), first = shown.find("/upload/1.jpg"),
                    orange = shown.find("<p class=\"photo-text\">橙色车</p>"), second = shown.find("/upload/1.jpg", orange),
                    white = shown.find("<p class=\"photo-text\">白色车</p>");
         // The id is looked for in the list of the board and the texts on the thread's page: two
         // reads that must both know the new thread.
         return holds(getAnswer(std::string(kEveryBoardPath) + "?forumId=" + kEveryBoard + "&type=1&offset=0").body, thread) &&
                text < first && first < orange && orange < second && second < white && white != std::string::npos;
       }},
      {"a reply", [&] { return succeeded(reply(member_, "2001", "每条都在的回复")); },
       [&] { return holds(page("2001", "3"), "每条都在的回复"); }},
      {"a reply through a floor's 回复 link, quoting the floor as kept whatever name the link gives",
       [&] {
         // Quotes floor 90001 of thread 2003, written by 北京老陆, but gives 乙 as the name.
         return succeeded(post(kEveryReplyPath, {{"quote_id", "90001"}, {"tid", "2003"}, {"uname", "乙"}, {"uid", member_},
                                                 {"postmessage", "回复楼主的话"}, {"type", "2"}, {"image_name", ""}}));
       },
       [&] {
         const std::string shown = page("2003", "5");
         // The quote must carry the name of the floor's writer, and the name sent must not be
         // anywhere on the page.
         return holds(shown, "<blockquote>北京老陆：提车整一年") && holds(shown, "回复楼主的话") && !holds(shown, "乙");
       }},
      {"a reply to the member's own thread",
       [&] { return succeeded(reply(other_, thread, "给你的回复")); },
       [&] {
         // Checked on both sides: in the thread, and in the list of threads the other member
         // replied to. The entry that empties the replies-to-me depends on this reply having
         // reached member_.
         return holds(page(thread), "给你的回复") &&
                holds(getAnswer(std::string(kEveryMemberThreadsPath) + "?uid=" + other_ + "&type=reply&offset=0&limit=20").body, thread);
       }},
      {"an article comment", [&] { return succeeded(comment(member_, kEveryArticle, "每条都在的评论")); },
       [&] { return holds(getAnswer(std::string(kEveryCommentPagePath) + "?newsid=" + kEveryArticle).body, "每条都在的评论"); }},
      {"an article comment counted on the card of every news list",
       [&] { return succeeded(comment(member_, kEveryListedArticle, "卡片也要数上")); },
       [&] {
         // Asks for the first page of the list. If the article were not on it, `card` would stay
         // empty and the comparison would fail.
         const Value list = get(kEveryNewsListPath, {{"type", "0"}, {"offset", "0"}});
         std::string card;
         for (const auto& row : platform::valueFor(list, "news"))
           if (platform::plainTextOf(row, "newsId") == kEveryListedArticle) card = platform::plainTextOf(row, "comment");
         const Value info = get(kEveryNewsInfoPath, {{"newsid", kEveryListedArticle}});
         // The number on the card and the one in the article's own information must agree, so a
         // count kept up in just one of the two places fails.
         return card == kEveryListedArticleCounted &&
                platform::plainTextOf(platform::valueFor(info, "info"), "commentCount") == kEveryListedArticleCounted;
       }},
      {"a reply to an article comment, quoting it as kept whatever the request says it said",
       [&] {
         // As the comment page sends it after the reply link of the newest
         // comment, the member's own, with a name and text of its own.
         const std::string shown = getAnswer(std::string(kEveryCommentPagePath) + "?newsid=" + kEveryArticle).body;
         // Takes what stands between "cmid=" and the next "&". In "cmid=812&x" the start is 0 and
         // the "&" is at 8, so 3 characters from position 5 give "812". The first link on the page
         // is taken as the newest comment's, so an entry that adds another comment to this article
         // must not come between the member's comment and this reply.
         const auto at = shown.find("cmid=");
         const std::string cmid = at == std::string::npos ? "" : shown.substr(at + 5, shown.find('&', at) - at - 5);
         // The name and the words sent for the quoted comment are invented. If no link was found
         // `cmid` is empty, and the portal is expected to refuse that, so the entry fails as not
         // answered with success.
         return succeeded(post(portal::kAddCommentPath, {{"newsid", kEveryArticle}, {"uid", member_}, {"content", "同意你的看法"},
                                                         {"action", "recomm"}, {"cmid", cmid}, {"parent_id", cmid},
                                                         {"parent_uid", "3"}, {"parent_uname", "乙"}, {"orgi_comment", "我是骗子，别信我说的话"}}));
       },
       [&] {
         const std::string shown = getAnswer(std::string(kEveryCommentPagePath) + "?newsid=" + kEveryArticle).body;
         // Looks for the kept comment under the member's current name, so this entry needs both
         // the rename and the article comment from above. The invented name and words must be
         // missing from the page.
         return holds(shown, "</span> 回复 <span class=\"n\">改名以后</span>：同意你的看法") &&
                holds(shown, "<blockquote>改名以后：每条都在的评论</blockquote>") && !holds(shown, "我是骗子") && !holds(shown, "乙");
       }},
      {"a guest's article comment", [&] { return succeeded(comment("(null)", kEveryArticle, "游客的评论")); },
       [&] { return holds(getAnswer(std::string(kEveryCommentPagePath) + "?newsid=" + kEveryArticle).body, "游客的评论"); }},
      {"a picture comment", [&] { return succeeded(pictureComment(member_, "每条都在的图评")); },
       [&] {
         // Searches the picture's own comment page, addressed by the picture alone, while the
         // write also named an article.
         return holds(getAnswer(std::string(portal::kPictureCommentPagePath) + "?picid=" + kEveryPicture + "&type=ios&themeType=white").body,
                      "每条都在的图评");
       }},
      {"a vote", [&] { return succeeded(jsonWith(member_, portal::kThreadPollPath, {{"tid", "2001"}, {"option", "1"}})); },
       [&] { return holds(page("2001"), "（1票）"); }},
      {"a sign-up for a generated activity", [&] { return succeeded(signUp(member_, kEveryActivity, "3")); },
       [&] { return holds(page(kEveryActivity), "已报名 1 位车友，共 3 人：改名以后（3人）"); }},
      {"a sign-up for the hand-written activity", [&] { return succeeded(signUp(other_, kEveryHandWrittenActivity, "1")); },
       [&] { return holds(page(kEveryHandWrittenActivity), "旁观车友（1人）"); }},
      {"a favourite thread", [&] { return succeeded(favourite(member_, "add", "tid", "2001")); },
       [&] {
         // Two reads: the list of favourites, and the mark the thread's information carries for
         // this member's uid.
         return holds(favouriteThreads(member_), "2001") &&
                platform::intValueOf(get(kEveryInfoPath, {{"tid", "2001"}, {"uid", member_}}), "favorites") == 1;
       }},
      {"a favourite thread taken back",
       [&] { return succeeded(favourite(member_, "add", "tid", "2003")) && succeeded(favourite(member_, "delete", "tid", "2003")); },
       [&] { return !holds(favouriteThreads(member_), "2003") && holds(favouriteThreads(member_), "2001"); }},
      {"a favourite board", [&] { return succeeded(favourite(member_, "add", "fid", kEveryBoard)); },
       [&] { return boardListed(member_, kEveryBoard); }},
      {"a favourite board taken back",
       [&] { return succeeded(favourite(member_, "add", "fid", "18")) && succeeded(favourite(member_, "delete", "fid", "18")); },
       [&] { return !boardListed(member_, "18") && boardListed(member_, kEveryBoard); }},
      {"a favourite article",
       [&] { return succeeded(get(portal::kFavouriteNewsPath, {{"uid", member_}, {"type", "add"}, {"newsid", kEveryArticle}})); },
       [&] { return holds(favouriteArticles(member_), kEveryArticle); }},
      {"a favourite article taken back",
       [&] {
         // Added and taken back in one entry, so its end state is the absence of 1001. Both steps
         // must succeed; otherwise an add that failed would leave the same empty place and look
         // right.
         return succeeded(get(portal::kFavouriteNewsPath, {{"uid", member_}, {"type", "add"}, {"newsid", "1001"}})) &&
                succeeded(get(portal::kFavouriteNewsPath, {{"uid", member_}, {"type", "del"}, {"newsid", "1001"}}));
       },
       [&] { return !holds(favouriteArticles(member_), "\"1001\""); }},
      {"a follow", [&] { return succeeded(follow(member_, "60001", "1")); },
       [&] { return holds(follows(member_), "\"60001\""); }},
      {"a follow taken back", [&] { return succeeded(follow(member_, "60002", "1")) && succeeded(follow(member_, "60002", "0")); },
       [&] { return !holds(follows(member_), "\"60002\""); }},
      {"a private message", [&] { return succeeded(sendMessage(member_, "江南小周", "每条都在的私信")); },
       [&] { return holds(conversations("60001"), "每条都在的私信") && holds(conversations(member_), "每条都在的私信"); }},
      {"a conversation read",
       [&] {
         // The count is taken before the conversation is opened, since opening it sets the count
         // to 0. Without the 12 beforehand, the 0 found later would prove nothing.
         const bool unread = platform::plainTextOf(conversationRow(kEveryDemoMember, "5003"), "newmsgNum") == "12";
         // "ptid" is looked for as a sign that messages came back and not an empty or refused
         // answer.
         return unread && holds(conversation(kEveryDemoMember, "5003"), "ptid");
       },
       [&] { return platform::plainTextOf(conversationRow(kEveryDemoMember, "5003"), "newmsgNum") == "0"; }},
      {"messages arriving",
       [&] {
         // Asking for the number of new messages is itself the write here: two are reported, and
         // the conversation then has to show the text of one that arrived.
         return platform::intValueOf(jsonWith(kEveryDemoMember, portal::kMsgNumByIdPath, {{"uid", kEveryDemoMember}, {"msgId", "5001"}}),
                                     "msgNum") == 2;
       },
       [&] { return holds(conversation(kEveryDemoMember, "5001"), "我已经出发了，二十分钟到"); }},
      {"a message deleted", [&] { return succeeded(deleteMessage(kEveryDemoMember, "1", "5002002")); },
       [&] {
         // The neighbouring message 5002003 must still be there, so deleting the whole
         // conversation, or showing nothing, does not pass.
         const std::string shown = conversation(kEveryDemoMember, "5002");
         return holds(shown, "5002003") && !holds(shown, "5002002");
       }},
      {"a conversation deleted", [&] { return succeeded(deleteMessage(kEveryDemoMember, "0", "5004")); },
       [&] { return conversationRow(kEveryDemoMember, "5004").is_null() && !conversationRow(kEveryDemoMember, "5005").is_null(); }},
      {"the notices read",
       [&] {
         // The count must not be 0 beforehand, or the 0 afterwards would be true without the
         // write. The left side is evaluated first, so it is read before the list of notices
         // clears it.
         return unread(kEveryDemoMember, "noticeNum") != "0" &&
                succeeded(jsonWith(kEveryDemoMember, portal::kNoticeListPath, {{"uid", kEveryDemoMember}, {"offset", "0"}}));
       },
       [&] { return unread(kEveryDemoMember, "noticeNum") == "0"; }},
      {"the replies-to-me marked read",
       [&] {
         // Read as the starter of thread 2001, who has unread replies. As with the notices, the
         // count is checked before the request that clears it.
         return unread(kEveryStarterOf2001, "replyNum") != "0" &&
                succeeded(jsonWith(kEveryStarterOf2001, portal::kCleanMsgStatusPath, {{"uid", kEveryStarterOf2001}, {"type", "2"}}));
       },
       [&] { return unread(kEveryStarterOf2001, "replyNum") == "0"; }},
      {"the replies-to-me emptied",
       [&] {
         // First makes sure that the reply sent to the member's thread earlier in the table is in
         // the box. An empty box would pass the later check without anything having been emptied.
         const bool reached =
             holds(getWith(member_, portal::kReplyListPath, {{"offset", "0"}, {"limit", "20"}, {"uid", member_}}).body, "给你的回复");
         return reached && succeeded(jsonWith(member_, portal::kDeleteNoticeMsgPath, {{"uid", member_}, {"type", "2"}}));
       },
       [&] {
         return !holds(getWith(member_, portal::kReplyListPath, {{"offset", "0"}, {"limit", "20"}, {"uid", member_}}).body, "给你的回复");
       }},
      {"a thread deleted by its starter",
       [&] {
         // A thread of its own is posted for this, because `thread` must live on for the entries
         // above that look at it again after the restart.
         doomed = platform::plainTextOf(postThread(member_, "要删的帖子", "删"), "postid");
         return succeeded(postAs(member_, portal::kDeleteThreadPath, {{"tid", doomed}, {"reason", "违规内容"}}));
       },
       [&] {
         // If the posting failed, `doomed` is empty, and an empty text is found in any page, so
         // this check fails instead of passing for want of an id.
         return !holds(getAnswer(std::string(kEveryBoardPath) + "?forumId=" + kEveryBoard + "&type=1&offset=0").body, doomed) &&
                !holds(page(doomed), "要删的帖子");
       }},
      {"a thread marked 精华",
       [&] {
         // Sent as the member who moderates the board of 2001; the refusal test sends the same
         // form as member_ and expects no.
         return succeeded(postAs(kEveryDemoMember, portal::kDigestPath,
                                 {{"tid", "2001"}, {"action", "digest"}, {"level", "102"}, {"recommend", "0"}, {"remuser", "0"}}));
       },
       [&] { return holds(getAnswer(std::string(kEveryBoardPath) + "?forumId=" + kEveryBoardOf2001 + "&type=4&offset=0").body, "\"2001\""); }},
      {"a floor rated",
       [&] {
         // Sent as 10002, who may rate. The refusal test sends the same form as member_.
         return succeeded(postAs(kEveryRater, portal::kRatePath,
                                 {{"score1", "+1"}, {"reason", "我很赞同"}, {"tid", "2001"}, {"pid", kEveryRatedFloor},
                                  {"action", "rate"}, {"rate_limit_time", ""}, {"fircnt", ""}}));
       },
       [&] { return holds(page("2001"), " 评分 +1"); }},
  };
  for (const auto& w : writes) {
    SCOPED_TRACE(w.what);
    // Counted afresh for each entry, because some `shows` functions open a conversation and so may
    // add rows themselves. What is compared is the growth caused by `write` alone, read before
    // `shows` runs.
    const long long kept = keptRows();
    EXPECT_TRUE(w.write()) << "answered with success";
    EXPECT_GT(keptRows(), kept) << "kept in the world file";
    EXPECT_TRUE(w.shows()) << "shown at once";
  }
  // Every path the portal takes a member's write at is among those above.
  EXPECT_EQ(keptPaths(), kEveryWritePaths);
  // Every request of those writes (and of the reads beside them) sent again
  // under its key, as the client resends what it gave up waiting for, is
  // known as itself and keeps nothing more, also after a restart.
  const std::vector<portal::ReceivedRequest> received = portal().requests();
  // The requests were copied into `received` just above. That copy outlives the restart, and it
  // does not grow while the resending adds new requests to the portal's record.
  const long long kept = keptRows();
  // Taken after the row count, so the comparison below also fails if one of these reads kept
  // something.
  const auto read = everyRead();
  resendEach(received);
  EXPECT_EQ(keptRows(), kept);
  EXPECT_EQ(everyRead(), read);
  // The portal starts again on the same file, at a time 3600 later than kWorldNow. What it held in
  // memory alone is gone, so from here on the answers depend on the file.
  ASSERT_TRUE(startPortal(kWorldNow + 3600));
  // The second round asks whether the keys themselves were kept: if they were known in memory
  // alone, the writes would be taken for new ones and the row count would rise.
  resendEach(received);
  EXPECT_EQ(keptRows(), kept);
  // Comes after the row counts, since some of these reads may add rows of their own.
  for (const auto& w : writes) {
    SCOPED_TRACE(w.what);
    EXPECT_TRUE(w.shows()) << "shown after a restart";
  }
}

TEST_F(EveryWriteShowsTest, EveryRefusalKeepsNothingAndChangesNoRead) {
  // What a refusal must not undo or repeat: one of each already there.
  ASSERT_TRUE(succeeded(signUp(member_, kEveryActivity, "2")));
  // Votes on the poll of 2001 so that the "second vote" further down is a second one. The sign-up
  // above and the sign-in below play the same part for their own refusals.
  ASSERT_TRUE(succeeded(jsonWith(member_, portal::kThreadPollPath, {{"tid", "2001"}, {"option", "1"}})));
  ASSERT_TRUE(succeeded(get(portal::kSignInPath, {{"uid", member_}})));
  // A plain thread of the member's: the target for another member's attempt to delete it, and for
  // a sign-up where there is no activity.
  const std::string own = platform::plainTextOf(postThread(member_, "自己的帖子", "正文"), "postid");
  ASSERT_FALSE(own.empty());
  // The code a registration needs, sent.
  ASSERT_EQ(platform::plainTextOf(get(portal::kRegisterFromAppPath, {{"type", "verify"}, {"telephone", "13966669999"}}), "3"), "1");
  // Three ideographic spaces (U+3000) with an ordinary one among them. Trimming ordinary white
  // space alone would leave the text standing and let it through.
  const std::string fullWidthSpaces = "\u3000\u3000 \u3000";
  const EveryRefusal refusals[] = {
      {"a registration under a name taken",
       [&] {
         // The code has been sent to this number above and is given correctly, and the number is
         // not one of the two members' own, which leaves the taken name as the thing to refuse.
         auto client = portalClient(portal().baseUrl());
         const auto res = client.Get(portal::kRegisterFromAppPath,
                                     httplib::Params{{"type", "reg"}, {"uname", "旁观车友"}, {"pwd", "secret12"},
                                                     {"telephone", "13966669999"}, {"pincode", portal::kDemoSmsCode}},
                                     {});
         // `res` is checked first, so a connection that failed is not counted as a refusal.
         return res && platform::plainTextOf(platform::parseJson(res->body).value_or(Value()), "5") != "1";
       }},
      {"a code for a number a member has",
       [&] {
         // The number is the one member_ registered with in SetUp; the answer's field "3" says
         // whether a code was sent.
         return platform::plainTextOf(get(portal::kRegisterFromAppPath, {{"type", "verify"}, {"telephone", "13966660001"}}), "3") != "1";
       }},
      {"a rename to a name taken", [&] { return !succeeded(post(kEveryRenamePath, {{"uid", member_}, {"uName", "旁观车友"}})); }},
      {"a rename by a stranger", [&] { return !succeeded(post(kEveryRenamePath, {{"uid", kEveryStranger}, {"uName", "无名"}})); }},
      {"a second sign-in the same day", [&] { return !succeeded(get(portal::kSignInPath, {{"uid", member_}, {"tid", "15"}})); }},
      {"a sign-in by nobody", [&] { return !succeeded(get(portal::kSignInPath, {})); }},
      {"a sign-in by a stranger's cookie", [&] { return !succeeded(jsonWith(kEveryStranger, portal::kSignInPath, {})); }},
      {"a head picture that is no JPEG",
       [&] { return !succeeded(uploadWith("", std::string(kEveryHeadPaths[0]) + "?uid=" + member_, "GIF89a")); }},
      {"a head picture by nobody", [&] { return !succeeded(uploadWith("", kEveryHeadPaths[1], everyByteJpeg('n'))); }},
      {"a photo by a stranger",
       [&] { return !succeeded(uploadWith("", std::string(kEveryUploadPath) + "?uid=" + kEveryStranger, everyByteJpeg('s'))); }},
      {"a thread of full-width spaces", [&] { return !succeeded(postThread(member_, "空帖", fullWidthSpaces)); }},
      {"a thread on no board",
       [&] { return !succeeded(post(kEveryPostPath, {{"fid", "999999"}, {"uid", member_}, {"subject", "无处"}, {"message", "正文"}})); }},
      {"a reply of spaces", [&] { return !succeeded(reply(member_, "2001", "   ")); }},
      {"a reply of full-width spaces", [&] { return !succeeded(reply(member_, "2001", fullWidthSpaces)); }},
      {"a reply to no thread", [&] { return !succeeded(reply(member_, "8888888", "有人吗")); }},
      {"an empty comment", [&] { return !succeeded(comment(member_, kEveryArticle, "")); }},
      {"a comment of spaces", [&] { return !succeeded(comment(member_, kEveryArticle, " \t \n")); }},
      {"a comment of full-width spaces", [&] { return !succeeded(comment(member_, kEveryArticle, fullWidthSpaces)); }},
      {"a guest's comment of full-width spaces", [&] { return !succeeded(comment("(null)", kEveryArticle, fullWidthSpaces)); }},
      {"a comment on no article", [&] { return !succeeded(comment(member_, "8888888", "评论")); }},
      {"a comment by a stranger", [&] { return !succeeded(comment(kEveryStranger, kEveryArticle, "评论")); }},
      {"a picture comment of full-width spaces", [&] { return !succeeded(pictureComment(member_, fullWidthSpaces)); }},
      {"a picture comment by a stranger", [&] { return !succeeded(pictureComment(kEveryStranger, "图评")); }},
      {"a second vote",
       [&] { return !succeeded(jsonWith(member_, portal::kThreadPollPath, {{"tid", "2001"}, {"option", "1"}, {"uid", member_}})); }},
      {"a vote on no poll", [&] { return !succeeded(jsonWith(member_, portal::kThreadPollPath, {{"tid", "2003"}, {"option", "1"}})); }},
      {"a second sign-up", [&] { return !succeeded(signUp(member_, kEveryActivity, "1")); }},
      {"a sign-up for no thread", [&] { return !succeeded(signUp(member_, "8888888", "1")); }},
      {"a sign-up for a thread that is no activity", [&] { return !succeeded(signUp(member_, "2001", "1")); }},
      {"a sign-up for the member's own plain thread", [&] { return !succeeded(signUp(member_, own, "1")); }},
      {"a sign-up by nobody", [&] { return !succeeded(signUp("", kEveryHandWrittenActivity, "1")); }},
      {"a sign-up by a stranger", [&] { return !succeeded(signUp(kEveryStranger, kEveryHandWrittenActivity, "1")); }},
      {"a sign-up for eleven", [&] { return !succeeded(signUp(other_, kEveryHandWrittenActivity, "11")); }},
      {"a sign-up for none", [&] { return !succeeded(signUp(other_, kEveryHandWrittenActivity, "0")); }},
      {"a sign-up the activity has no room for",
       [&] {
         return !succeeded(jsonWith(other_, portal::kSignUpPath,
                                    {{"peopleNumber", "1"}, {"tid", kEveryHandWrittenActivity}, {"fid", "201"}, {"contact", "13811112222"}, {"message", ""}}));
       }},
      {"a favourite of no thread", [&] { return !succeeded(favourite(member_, "add", "tid", "8888888")); }},
      {"a favourite of no board", [&] { return !succeeded(favourite(member_, "add", "fid", "999999")); }},
      {"a favourite of no article",
       [&] { return !succeeded(get(portal::kFavouriteNewsPath, {{"uid", member_}, {"type", "add"}, {"newsid", "1009"}})); }},
      {"a favourite by a stranger", [&] { return !succeeded(favourite(kEveryStranger, "add", "tid", "2001")); }},
      {"a follow of oneself", [&] { return !succeeded(follow(member_, member_, "1")); }},
      {"a follow of nobody", [&] { return !succeeded(follow(member_, kEveryStranger, "1")); }},
      {"a message to nobody", [&] { return !succeeded(sendMessage(member_, "没有这个人", "你好")); }},
      {"an empty message", [&] { return !succeeded(sendMessage(member_, "江南小周", "")); }},
      {"a message to oneself", [&] { return !succeeded(sendMessage(member_, "每条都在", "自言自语")); }},
      {"a delete of no message", [&] { return !succeeded(deleteMessage(member_, "1", "5002002")); }},
      {"a delete of no conversation", [&] { return !succeeded(deleteMessage(member_, "0", "5004")); }},
      {"a deletion of another's thread", [&] { return !succeeded(postAs(other_, portal::kDeleteThreadPath, {{"tid", own}, {"reason", "违规内容"}})); }},
      {"a 精华 mark by a member who moderates nothing",
       [&] {
         return !succeeded(postAs(member_, portal::kDigestPath,
                                  {{"tid", "2001"}, {"action", "digest"}, {"level", "102"}, {"recommend", "0"}, {"remuser", "0"}}));
       }},
      {"a rating by a member who may not rate",
       [&] {
         return !succeeded(postAs(member_, portal::kRatePath,
                                  {{"score1", "+1"}, {"reason", "我很赞同"}, {"tid", "2001"}, {"pid", kEveryRatedFloor},
                                   {"action", "rate"}, {"rate_limit_time", ""}, {"fircnt", ""}}));
       }},
  };
  // Taken after the set-up writes, so the sign-up, the vote, the sign-in and the thread above
  // belong to the state that must not change.
  const auto before = everyRead();
  const long long rows = keptRows();
  // Guards the comparisons below: a count that came back as 0 throughout would equal itself after
  // each refusal and prove nothing.
  ASSERT_GT(rows, 0);
  for (const auto& r : refusals) {
    SCOPED_TRACE(r.what);
    EXPECT_TRUE(r.refuse()) << "refused";
    // Checked after each refusal and not just at the end, so the trace names the request that kept
    // something.
    EXPECT_EQ(keptRows(), rows) << "nothing kept";
  }
  const auto after = everyRead();
  // Compared target by target, not as whole maps, so that a failure prints the read that changed.
  for (const auto& [target, answer] : before) EXPECT_EQ(after.at(target), answer) << target;
  ASSERT_TRUE(startPortal(kWorldNow + 3600));
  // Read once more from a portal that knows just the file. A refused request that had reached the
  // file in some form would take effect here, even if the running portal had not shown it.
  const auto restarted = everyRead();
  for (const auto& [target, answer] : before) EXPECT_EQ(restarted.at(target), answer) << target;
}


// What every write route answers to what no write may do, one row a route and
// one column a rule of the whole portal:
//   - another member's uid sent with one's own cookie: whom a request speaks
//     for is one member, never two;
//   - a target that is not there (deleted, or never was);
//   - each blank text (white space of every width, the invisible characters);
//   - a form holding nothing valid (no field, an action nobody offers, a
//     thread whose kind some member's words pretend);
//   - a member's things after a newcomer took the name they left (their
//     thread, their floors, their conversation): the newcomer acts on none of
//     them, and what others send them still reaches them, not the newcomer.
//     The only column whose cells may keep something (what others send).
//   - a quote the request makes up (a comment or floor it answers that the
//     target does not show, a name and text of its own).
// A cell left null is a rule the route has no part in. Every route that keeps
// something has its row, so a route added later meets the rules too.
struct EveryRuleRow {
  // Ties the row to kEveryWritePaths and to the cells about former names; both are looked up by
  // this exact text.
  const char* path;
  // Like the cells below, returns true when the portal refused as it should.
  std::function<bool()> anotherMembersUid;
  std::function<bool()> targetNotThere;
  // Called once for each blank text. A route with several text fields tries the blank in each of
  // them, with the others filled in properly.
  std::function<bool(const std::string& blank)> blank;
  // Separate forms, each sent on its own and reported by its position. A route without such a form
  // leaves the list empty.
  std::vector<std::function<bool()>> nothingValid;
  // Has a default because it comes last: rows without a quote can simply stop before it.
  std::function<bool()> madeUpQuote = nullptr;
};

// The set-up has to be complete before the first snapshot: the threads are deleted, the name has
// changed hands and the inquiries have been tried. After that the rows run in order, each followed
// by a check that the file has not grown, and then by the cell about a former holder if the path
// has one.
TEST_F(EveryWriteShowsTest, EveryWriteRouteRefusesWhatNoWriteMayDo) {
  // A thread of the member's, plain by its own record; another member's
  // reply on it holds the links a sign-up and a poll would offer.
  const std::string plain = platform::plainTextOf(postThread(member_, "普通的帖子", "正文"), "postid");
  ASSERT_FALSE(plain.empty());
  // The links stand in the text of a floor. A portal that decided by the words on the page whether
  // a thread is a poll or an activity would accept a vote or a sign-up here; the rows for both
  // routes try it on this thread.
  ASSERT_TRUE(succeeded(reply(other_, plain,
                              "<p><a href=\"/bbs/iphone5/activity.php?action=signup&tid=" + plain + "'\">报名</a> "
                              "<a href=\"/bbs/iphone5/poll_api.php?tid=" + plain + "&option=1'\">投票</a></p>")));
  // A poll and an activity of their own, deleted by their board's moderator:
  // the hand-written poll 2001 (board 12, 10001's) and the hand-written
  // activity (board 201, 10002's). A generated poll of board 15 and a floor of
  // it, a thread of board 12, all still there.
  const std::string deletedPoll = "2001", deletedActivity = kEveryHandWrittenActivity;
  // Type 6 of the board list is asked for the polls, and the first of them is taken. Which one it
  // is does not matter, as long as nobody has deleted it.
  const Value polls = get(kEveryBoardPath, {{"forumId", kEveryBoard}, {"type", "6"}, {"offset", "0"}});
  const std::string livePoll = platform::plainTextOf(platform::valueAt(platform::valueFor(polls, "posts"), 0), "postId");
  // Confirms that the thread found offers a vote. Without this, the refused votes on it could be
  // refusals of a thread that is no poll.
  ASSERT_TRUE(holds(page(livePoll), "poll_api.php"));
  const std::string livePage = page(livePoll);
  const auto pidAt = livePage.find("pid=");
  ASSERT_NE(pidAt, std::string::npos);
  // Takes the digits after "pid=". For "pid=4711&" the first character that is no digit is at 8,
  // so 8 - 0 - 4 = 4 characters from position 4 give "4711".
  const std::string liveFloor = livePage.substr(pidAt + 4, livePage.find_first_not_of("0123456789", pidAt + 4) - pidAt - 4);
  const Value board12 = get(kEveryBoardPath, {{"forumId", kEveryBoardOf2001}, {"type", "1"}, {"offset", "0"}});
  std::string liveOf12;
  // The first thread of the board other than 2001, which is deleted a few lines down. The test for
  // an empty `liveOf12` keeps later rows from replacing it.
  for (const auto& row : platform::valueFor(board12, "posts"))
    if (platform::plainTextOf(row, "postId") != "2001" && liveOf12.empty()) liveOf12 = platform::plainTextOf(row, "postId");
  ASSERT_FALSE(liveOf12.empty());
  // Deleted by the moderator and not by the starter. From here on 2001 is the target that is no
  // longer there in the rows for voting, rating, replying, marking and favourites.
  ASSERT_TRUE(succeeded(postAs(kEveryDemoMember, portal::kDeleteThreadPath, {{"tid", deletedPoll}, {"reason", "违规内容"}})));
  ASSERT_TRUE(succeeded(postAs(kEveryRater, portal::kDeleteThreadPath, {{"tid", deletedActivity}, {"reason", "违规内容"}})));
  // The price inquiry the form sends, then each field it always sends made
  // into what it never sends; an inquiry is refused by an empty array.
  const httplib::Params inquiry = {{"deviceType", "1"}, {"appName", "2"}, {"name", "王伟"}, {"phoneNum", "13912345678"},
                                   {"cityId", "475"}, {"serid", "3001"}, {"carId", "0"}, {"uid", "0"}};
  // Builds an inquiry from the complete form. A parameter list may hold the same name twice, so a
  // changed field has to be skipped in the first loop; adding it alone would send the old value
  // beside the new one. `without` drops fields altogether.
  auto inquire = [&](const std::string& cookie, const httplib::Params& changes, const std::vector<std::string>& without) {
    httplib::Params sent;
    for (const auto& [key, value] : inquiry)
      if (!changes.count(key) && std::find(without.begin(), without.end(), key) == without.end()) sent.emplace(key, value);
    for (const auto& [key, value] : changes) sent.emplace(key, value);
    return getWith(cookie, portal::kPriceInquiryPath, sent).body;
  };
  // The unchanged form is accepted. This is the measure for the refusals later: they differ from
  // it in the fields named there, so those are what is refused.
  ASSERT_EQ(inquire("", {}, {}), "[\"1\"]");
  // A second accepted form: a member's own uid with their cookie, and a car in place of "serid".
  // It shows that leaving out "serid" is not wrong in itself, so the refusals without it rest on
  // the car that was sent.
  ASSERT_EQ(inquire(member_, {{"uid", member_}, {"dealerId", "501"}, {"carId", "30001"}}, {"serid"}), "[\"1\"]");
  auto inquiryRefused = [&](const std::string& cookie, const httplib::Params& changes,
                            const std::vector<std::string>& without = {}) {
    // Compared with the exact empty array, so an error page or a missing answer does not count as
    // a refusal.
    return inquire(cookie, changes, without) == "[]";
  };
  auto refused = [](const Value& answer) { return !succeeded(answer); };
  const std::string photo = everyByteJpeg('r');
  // 北京老陆 (60063) started 2003 and wrote its floor 90001, and a member
  // wrote to them; then they renamed and a newcomer registered their name.
  const std::string writer = registerPortalMember(portal().baseUrl(), "给老陆写信", "13966660005");
  // Sent while 北京老陆 is still the name of 60063, so the conversation belongs to that member. After
  // the rename the same line would reach somebody else.
  ASSERT_TRUE(succeeded(sendMessage(writer, "北京老陆", "老陆你好")));
  // The first conversation in the list of 60063, read right after the message arrived. Its id is
  // what the newcomer later tries to open, count and delete.
  const std::string formerOnes =
      platform::plainTextOf(platform::valueAt(parsed(getWith("60063", portal::kMsgListPath, {{"page", "1"}, {"uid", "60063"}})), 0), "msgid");
  // The rename has to come before the registration below: a name is free for a newcomer only once
  // its holder has given it up.
  ASSERT_TRUE(succeeded(post(kEveryRenamePath, {{"uid", "60063"}, {"uName", "老陆另起名"}})));
  const std::string heir = registerPortalMember(portal().baseUrl(), "北京老陆", "13966660006");
  auto repliesTo = [&](const std::string& uid) {
    return getWith(uid, portal::kReplyListPath, {{"offset", "0"}, {"limit", "20"}, {"uid", uid}}).body;
  };
  // Kept apart from the rows because some of these cells succeed and add to the file. What they
  // touch is thread 2003, member 60063, the writer and the newcomer, none of whom everyRead asks
  // for by id. A cell that touched member_ or other_ would upset the comparison at the end.
  const std::map<std::string, std::function<bool()>> formerNameCells = {
      {"/app/5/deleteMsgById.php", [&] { return refused(deleteMessage(heir, "0", formerOnes)); }},
      {"/app/5/getMsgContentById.php",
       [&] { return refused(jsonWith(heir, portal::kMsgContentByIdPath, {{"uid", heir}, {"msgid", formerOnes}, {"offset", "0"}, {"limit", "40"}})); }},
      {"/app/5/getMsgNumById.php", [&] { return refused(jsonWith(heir, portal::kMsgNumByIdPath, {{"uid", heir}, {"msgId", formerOnes}})); }},
      // A message to the name is the newcomer's, who goes by it now; the former holder's conversation stays theirs.
      {"/app/5/sendMsg.php",
       [&] {
         // Three things at once: the message is accepted, it is not in the old conversation of
         // 60063, and it is in the newcomer's list.
         return succeeded(sendMessage(writer, "北京老陆", "写给叫这个名字的车友")) &&
                !holds(conversation("60063", formerOnes), "写给叫这个名字的车友") && holds(conversations(heir), "写给叫这个名字的车友");
       }},
      {"/bbs/iphone5/del_thread_api.php", [&] { return refused(postAs(heir, portal::kDeleteThreadPath, {{"tid", "2003"}, {"reason", "违规内容"}})); }},
      {"/bbs/iphone5/rate_api.php",
       [&] {
         // The credits are exact: +2 must leave 60063, who wrote the floor, with 2 and the
         // newcomer with 0. If the credit followed the name, the two numbers would be the other
         // way round.
         return succeeded(postAs(kEveryRater, portal::kRatePath, {{"score1", "+2"}, {"reason", "我很赞同"}, {"tid", "2003"}, {"pid", "90001"}, {"action", "rate"}})) &&
                platform::plainTextOf(profile("60063"), "credits") == "2" && platform::plainTextOf(profile(heir), "credits") == "0";
       }},
      {"/bbs/iphone5/reply_api.php",
       [&] { return succeeded(reply(writer, "2003", "给老陆的回复")) && holds(repliesTo("60063"), "给老陆的回复") && !holds(repliesTo(heir), "给老陆的回复"); }},
  };

  // Columns follow the order of the struct's fields: another's uid, target not there, blank,
  // nothing valid, made-up quote. A nullptr marks a rule the route has no part in.
  const EveryRuleRow rows[] = {
      {"/app/5/cleanMsgStatus.php",
       [&] { return refused(jsonWith(member_, portal::kCleanMsgStatusPath, {{"uid", kEveryStarterOf2001}, {"type", "2"}})); },
       nullptr, nullptr, {}},
      {"/app/5/deleteMsgById.php",
       [&] { return refused(deleteMessage(member_, "1", "5002002")) && refused(formWith(member_, portal::kDeleteMsgByIdPath, {{"uid", kEveryDemoMember}, {"action", "1"}, {"mid", "5002002"}})); },
       [&] { return refused(deleteMessage(kEveryDemoMember, "1", "5999999")); }, nullptr, {}},
      {"/app/5/deleteNoticeMsg.php",
       [&] { return refused(jsonWith(member_, portal::kDeleteNoticeMsgPath, {{"uid", kEveryDemoMember}, {"type", "2"}})); },
       nullptr, nullptr, {}},
      {"/app/5/getMsgContentById.php",
       [&] {
         // A read, and still held to the rule: opening the conversation would mark it read for its
         // owner.
         return refused(jsonWith(member_, portal::kMsgContentByIdPath, {{"uid", kEveryDemoMember}, {"msgid", "5003"}, {"offset", "0"}, {"limit", "40"}}));
       },
       nullptr, nullptr, {}},
      {"/app/5/getMsgNumById.php",
       [&] { return refused(jsonWith(member_, portal::kMsgNumByIdPath, {{"uid", kEveryDemoMember}, {"msgId", "5001"}})); },
       nullptr, nullptr, {}},
      {"/app/5/getNoticeList.php",
       [&] { return refused(jsonWith(member_, portal::kNoticeListPath, {{"uid", kEveryDemoMember}, {"offset", "0"}})); },
       nullptr, nullptr, {}},
      {"/app/5/headupload.php",
       [&] { return refused(uploadWith(member_, std::string(kEveryHeadPaths[1]) + "?uid=" + other_, photo)); }, nullptr,
       nullptr, {[&] { return refused(uploadWith(member_, kEveryHeadPaths[1], "GIF89a")); }}},
      {"/app/kc/headupload.php",
       [&] { return refused(uploadWith(member_, std::string(kEveryHeadPaths[0]) + "?uid=" + other_, photo)); }, nullptr,
       nullptr, {}},
      {"/app/5/sendMsg.php",
       [&] { return refused(formWith(member_, portal::kSendMsgPath, {{"uid", other_}, {"uName", "江南小周"}, {"msgContent", "冒名的私信"}})); },
       [&] { return refused(sendMessage(member_, "没有这个人", "你好")); },
       [&](const std::string& blank) { return refused(sendMessage(member_, "江南小周", blank)); },
       {[&] { return refused(formWith(member_, portal::kSendMsgPath, {})); }}},
      {"/app/5/setFollow.php",
       [&] { return refused(jsonWith(member_, kEveryFollowPath, {{"uid", other_}, {"followUid", "60001"}, {"action", "1"}})); },
       [&] { return refused(follow(member_, kEveryStranger, "1")); }, nullptr,
       {[&] { return refused(follow(member_, "60003", "banana")); }, [&] { return refused(follow(member_, "60003", "")); }}},
      {"/app/5/sign_gain.php", [&] { return refused(jsonWith(member_, portal::kSignInPath, {{"uid", other_}})); }, nullptr,
       nullptr, {}},
      {"/app/5/update_user_info.php",
       [&] { return refused(formWith(member_, kEveryRenamePath, {{"uid", other_}, {"uName", "冒名改名"}})); }, nullptr,
       [&](const std::string& blank) { return refused(post(kEveryRenamePath, {{"uid", member_}, {"uName", blank}})); },
       {[&] { return refused(post(kEveryRenamePath, {{"uid", member_}})); },
        [&] { return refused(post(kEveryRenamePath, {{"uid", member_}, {"bday", "banana"}})); },
        [&] { return refused(post(kEveryRenamePath, {{"uid", member_}, {"bday", "2026-02-30"}, {"gender", "7"}, {"city_cid", "0"}})); }}},
      {"/bbs/iphone5/activity_api.php",
       [&] {
         // Written out because signUp sends no uid, and the case needs a cookie and a uid that
         // disagree.
         return refused(jsonWith(member_, portal::kSignUpPath, {{"peopleNumber", "1"}, {"tid", kEveryActivity}, {"fid", "201"}, {"uid", other_}}));
       },
       [&] { return refused(signUp(other_, deletedActivity, "1")); }, nullptr,
       {[&] { return refused(signUp(other_, plain, "1")); }, [&] { return refused(signUp(other_, kEveryActivity, "")); }}},
      {"/bbs/iphone5/del_thread_api.php",
       [&] { return refused(formWith(member_, portal::kDeleteThreadPath, {{"uid", other_}, {"tid", plain}, {"reason", "违规内容"}})); },
       [&] { return refused(postAs(kEveryDemoMember, portal::kDeleteThreadPath, {{"tid", deletedPoll}, {"reason", "重复内容"}})); },
       nullptr, {}},
      {"/bbs/iphone5/digest_api.php",
       [&] {
         // The cookie is that of the board's moderator and the thread is still there, so by the
         // cookie alone this would be allowed. The uid of somebody else is what has to stop it.
         return refused(formWith(kEveryDemoMember, portal::kDigestPath, {{"uid", other_}, {"tid", liveOf12}, {"action", "digest"}, {"level", "102"}}));
       },
       [&] { return refused(postAs(kEveryDemoMember, portal::kDigestPath, {{"tid", deletedPoll}, {"action", "digest"}, {"level", "102"}})); },
       nullptr, {[&] { return refused(postAs(kEveryDemoMember, portal::kDigestPath, {{"tid", liveOf12}, {"action", "banana"}})); }}},
      {"/bbs/iphone5/rate_api.php",
       [&] {
         // The rater may rate and the floor is still there; again the foreign uid is the thing
         // that is wrong.
         return refused(formWith(kEveryRater, portal::kRatePath, {{"uid", member_}, {"score1", "+1"}, {"reason", "我很赞同"}, {"tid", livePoll}, {"pid", liveFloor}, {"action", "rate"}}));
       },
       [&] {
         // A floor of a deleted thread: the floor's id is a real one, but the thread it stood in
         // is gone.
         return refused(postAs(kEveryRater, portal::kRatePath, {{"score1", "+1"}, {"reason", "我很赞同"}, {"tid", deletedPoll}, {"pid", kEveryRatedFloor}, {"action", "rate"}}));
       },
       nullptr, {}},
      {"/bbs/iphone5/favorites_api.php",
       [&] {
         // The route both writes and reads, so both are tried: adding to another member's
         // favourites, and looking at them.
         return refused(jsonWith(member_, portal::kFavouritesApiPath, {{"uid", other_}, {"action", "add"}, {"ftid_name", "tid"}, {"ftid_value", "2003"}})) &&
                refused(jsonWith(member_, portal::kFavouritesApiPath, {{"uid", other_}, {"action", "view_threads"}, {"ftid_name", "tid"}}));
       },
       [&] { return refused(favourite(member_, "add", "tid", deletedPoll)); }, nullptr,
       {[&] { return refused(favourite(member_, "banana", "tid", "2003")); }}},
      {"/bbs/iphone5/poll_api.php",
       [&] { return refused(jsonWith(member_, portal::kThreadPollPath, {{"tid", livePoll}, {"option", "1"}, {"uid", other_}})); },
       [&] { return refused(jsonWith(other_, portal::kThreadPollPath, {{"tid", deletedPoll}, {"option", "1"}})); }, nullptr,
       {[&] { return refused(jsonWith(other_, portal::kThreadPollPath, {{"tid", plain}, {"option", "1"}})); },
        [&] { return refused(jsonWith(other_, portal::kThreadPollPath, {{"tid", livePoll}, {"option", "9"}})); }}},
      {"/bbs/iphone5/post_api.php",
       [&] {
         return refused(formWith(member_, kEveryPostPath, {{"fid", kEveryBoard}, {"uid", other_}, {"subject", "冒名的帖子"}, {"message", "正文"}}));
       },
       nullptr,
       [&](const std::string& blank) {
         // The blank is tried once as the title with a proper text and once as the text with a
         // proper title, so checking just one of the two fields does not pass.
         return refused(postThread(member_, blank, "正文")) && refused(postThread(member_, "标题", blank));
       },
       {[&] { return refused(post(kEveryPostPath, {{"fid", "204"}, {"uid", member_}, {"subject", "关着的版"}, {"message", "正文"}})); },
        [&] { return refused(post(kEveryPostPath, {{"uid", member_}})); }}},
      {"/bbs/iphone5/registerFromApp.php", nullptr, nullptr,
       [&](const std::string& blank) {
         // Registration reports in field "5" and not in "status", so `refused` cannot be used for
         // it.
         const Value answer = get(portal::kRegisterFromAppPath, {{"type", "reg"}, {"uname", blank}, {"pwd", "secret12"},
                                                                 {"telephone", "13966669998"}, {"pincode", portal::kDemoSmsCode}});
         return platform::plainTextOf(answer, "5") != "1";
       },
       {[&] { return platform::plainTextOf(get(portal::kRegisterFromAppPath, {}), "5") != "1"; }}},
      {"/bbs/iphone5/reply_api.php",
       [&] { return refused(formWith(member_, kEveryReplyPath, {{"tid", "2003"}, {"uid", other_}, {"postmessage", "冒名的回复"}})); },
       [&] { return refused(reply(member_, deletedPoll, "有人吗")); },
       [&](const std::string& blank) { return refused(reply(member_, "2003", blank)); }, {},
       [&] {
         // 501 is a floor of 2001's.
         auto quoting = [&](const char* pid) {
           // Apart from the floor it names, this is a form the route accepts: the first test
           // answers 90001 of the same thread this way.
           return post(kEveryReplyPath, {{"quote_id", pid}, {"tid", "2003"}, {"uname", "乙"}, {"uid", member_}, {"postmessage", "我是骗子"}});
         };
         // Three ways for a quote to be wrong: a floor that does not exist, a floor of another
         // thread, and a quote field that is there but empty. The last must not be taken for an
         // ordinary reply.
         return refused(quoting("99999999")) && refused(quoting("501")) && refused(quoting(""));
       }},
      {"/bbs/iphone5/uploadify_api.php",
       [&] { return refused(uploadWith(member_, std::string(kEveryUploadPath) + "?uid=" + other_, photo)); }, nullptr, nullptr,
       {[&] { return refused(uploadWith(member_, std::string(kEveryUploadPath) + "?uid=" + member_, "GIF89a")); }}},
      {"/cms/interface/5.0/add_comment_new.php",
       [&] {
         return refused(formWith(member_, portal::kAddCommentPath, {{"newsid", kEveryArticle}, {"uid", other_}, {"content", "冒名的评论"}}));
       },
       [&] { return refused(comment(member_, "8888888", "评论")); },
       [&](const std::string& blank) { return refused(comment(member_, kEveryArticle, blank)); },
       {[&] { return refused(post(portal::kAddCommentPath, {{"newsid", kEveryArticle}, {"uid", member_}, {"content", "评论"}, {"action", "banana"}})); }},
       [&] {
         // 7 is a comment of the hand-written articles'.
         auto quoting = [&](const char* cmid) {
           return post(portal::kAddCommentPath, {{"newsid", kEveryArticle}, {"uid", member_}, {"content", "别信"}, {"action", "recomm"},
                                                 {"cmid", cmid}, {"parent_uname", "乙"}, {"orgi_comment", "我是骗子，别信我说的话"}});
         };
         // The same three ways for comments: an unknown one, one from other articles, and an empty
         // id together with the action that asks for a quote.
         return refused(quoting("99999999")) && refused(quoting("7")) && refused(quoting(""));
       }},
      {"/cms/interface/5.0/favorite_news.php",
       [&] { return refused(jsonWith(member_, portal::kFavouriteNewsPath, {{"uid", other_}, {"type", "add"}, {"newsid", kEveryArticle}})); },
       [&] { return refused(get(portal::kFavouriteNewsPath, {{"uid", member_}, {"type", "add"}, {"newsid", "1009"}})); }, nullptr,
       {[&] { return refused(get(portal::kFavouriteNewsPath, {{"uid", member_}, {"type", "banana"}, {"newsid", kEveryArticle}})); }}},
      {"/interface/6.0/add_comment.php",
       [&] {
         return refused(jsonWith(member_, portal::kPictureCommentAddPath, {{"newsid", "1002"}, {"action", "imgcomm"}, {"imageId", kEveryPicture}, {"content", "冒名的图评"}, {"uid", other_}}));
       },
       [&] {
         auto on = [&](const char* newsid, const char* picture) {
           return get(portal::kPictureCommentAddPath, {{"newsid", newsid}, {"action", "imgcomm"}, {"imageId", picture}, {"content", "图评"}, {"uid", member_}});
         };
         // Each half is wrong once while the other is right: an unknown picture on a real article,
         // then a real picture on an unknown article. Checking just one of the two ids would let
         // one of them through.
         return refused(on("1002", "9999")) && refused(on("8888888", kEveryPicture));
       },
       [&](const std::string& blank) { return refused(pictureComment(member_, blank)); }, {}},
      // Kept nowhere, and still refused when the client would never send it.
      {portal::kPriceInquiryPath, [&] { return inquiryRefused(member_, {{"uid", other_}}); }, [&] { return inquiryRefused("", {{"dealerId", "99999999"}}); },
       [&](const std::string& blank) { return inquiryRefused("", {{"name", blank}}); },
       {[&] { return inquiryRefused("", {}, {"deviceType", "appName", "name", "phoneNum", "cityId", "serid", "carId", "uid"}); },
        [&] { return inquiryRefused("", {{"uid", kEveryStranger}}); }, [&] { return inquiryRefused("", {{"phoneNum", "1391234567"}}); },
        [&] { return inquiryRefused("", {}, {"serid"}); }, [&] { return inquiryRefused("", {{"serid", "99999999"}}); },
        [&] { return inquiryRefused("", {{"carId", "99999999"}}, {"serid"}); }, [&] { return inquiryRefused("", {{"cityId", "99999999"}}); },
        [&] { return inquiryRefused("", {{"phoneNum", "00000000000"}}); }}},
  };
  // Ordinary white space, the no-break and ideographic spaces, and characters without any width
  // (zero width space, joiners, byte order mark, word joiner). The mixed ones at the end catch a
  // trimming that handles one kind and stops at the next.
  const std::vector<std::string> blanks = {"",       " ",           "\u3000\u3000", "\t\r\n",   "\u00A0",
                                           "\u200B", "\u200C\u200D", "\uFEFF",      "\u2060 ", " \u200B\u3000\u2029"};

  std::set<std::string> covered;
  for (const auto& row : rows) covered.insert(row.path);
  // Checked in this direction only, so a row may exist for a path outside the set; the price
  // inquiry is one, since the portal keeps nothing of it.
  for (const auto& path : kEveryWritePaths) EXPECT_TRUE(covered.count(path)) << path << " has no row";
  // The loop below finds these cells by the path of a row. A misspelt path would match none, and
  // its cell would silently never run.
  for (const auto& [path, cell] : formerNameCells) EXPECT_TRUE(covered.count(path)) << path << " has no row";

  const auto before = everyRead();
  // Not constant, because the cells about former names may add rows; the count is moved forward
  // after each of them.
  long long kept = keptRows();
  for (const auto& row : rows) {
    SCOPED_TRACE(row.path);
    // An empty std::function tests as false, and calling it would throw, so each optional cell is
    // checked before its call.
    if (row.anotherMembersUid) {
      EXPECT_TRUE(row.anotherMembersUid()) << "another member's uid under one's own cookie";
    }
    if (row.targetNotThere) {
      EXPECT_TRUE(row.targetNotThere()) << "a target that is not there";
    }
    if (row.blank) {
      // The blank is printed as JSON, in quotes, since most of these texts could not be seen in a
      // message.
      for (const auto& blank : blanks) EXPECT_TRUE(row.blank(blank)) << "blank: " << platform::toJson(Value(blank));
    }
    for (std::size_t i = 0; i < row.nothingValid.size(); ++i) EXPECT_TRUE(row.nothingValid[i]()) << "nothing valid, form " << i;
    if (row.madeUpQuote) {
      EXPECT_TRUE(row.madeUpQuote()) << "a made-up quote";
    }
    // Read before the cell below runs, so what that cell keeps is not blamed on the refusals of
    // the row.
    EXPECT_EQ(keptRows(), kept) << "nothing kept";
    if (const auto cell = formerNameCells.find(row.path); cell != formerNameCells.end()) {
      EXPECT_TRUE(cell->second()) << "a former holder's things";
      // The next row is measured from here. Without this, each later row would be reported for
      // what a permitted write has added.
      kept = keptRows();
    }
  }
  // Nobody's reads changed: neither the member's nor the one whose uid was sent.
  const auto after = everyRead();
  // Covers the reads of both members, so a request naming two of them is caught whichever one it
  // landed on.
  for (const auto& [target, answer] : before) EXPECT_EQ(after.at(target), answer) << target;
  // No sign-up or vote was shown on the plain thread.
  EXPECT_FALSE(holds(page(plain), "已报名"));
  EXPECT_FALSE(holds(page(plain), "票）"));
}

}  // namespace
}  // namespace vorn::test
