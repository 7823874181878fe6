// A member is their uid in everything the portal keeps of others: after every
// route the portal answers has been written to, naming a member by name
// wherever the client sends names (their own beside what they write, the
// floor a reply answers, the member a message goes to), and the member has
// renamed and a newcomer has taken their old name, the world's file holds the
// old name in that member's own record of it (their registration) and in the
// newcomer's, and nowhere else. The world replays from that file as it was
// answered: a message sent to the member by their old name still reaches
// them, and their comment is still theirs.
#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "PortalMember.h"
#include "WorldFileFixture.h"
#include "platform/foundation/SqliteDatabase.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/Value.h"
#include "portal/DemoPortal.h"
#include "portal/HeadPictureUpload.h"
#include "portal/MemberRegistration.h"
#include "portal/NewsAnswers.h"
#include "portal/PictureComments.h"
#include "portal/PrivateMessages.h"
#include "portal/RepliesToMe.h"
#include "portal/ThreadModeration.h"
#include "support/PortalClient.h"

namespace vorn::test {
namespace {

using platform::Value;

constexpr char kByUidOldName[] = "改名前的车友";
constexpr char kByUidNewName[] = "改名后的车友";
constexpr char kByUidWriterPhone[] = "13955550001";
constexpr char kByUidReaderPhone[] = "13955550002";
constexpr char kByUidNewcomerPhone[] = "13955550003";
constexpr char kByUidRenamePath[] = "/app/5/update_user_info.php";
constexpr char kByUidCommentPage[] = "/cms/interface/5.0/show_comment_reply.php";
constexpr char kByUidReplyPath[] = "/bbs/iphone5/reply_api.php";
constexpr char kByUidPostPath[] = "/bbs/iphone5/post_api.php";
// An article with pictures members may comment on (the one every write's
// form names).
constexpr char kByUidArticle[] = "1002";
// The moderator of board 12 (and of thread 2001 on it).
constexpr char kByUidModerator[] = "10001";

// What a kept row holds of its request: its path, and its query, headers and
// body as one text to search.
struct KeptRow {
  std::string path, bytes;
};

// A name as a row may hold it: as it is, or percent-encoded either way.
std::vector<std::string> writtenForms(const std::string& name) {
  const std::string upper = platform::percentEscape(name, "");
  std::string lower = upper;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return {name, upper, lower};
}

bool holdsName(const std::string& bytes, const std::string& name) {
  for (const auto& form : writtenForms(name))
    if (bytes.find(form) != std::string::npos) return true;
  return false;
}

class KeptNamesTest : public WorldFileFixture {
 protected:
  void SetUp() override {
    WorldFileFixture::SetUp();
    ASSERT_TRUE(startPortal());
    writer_ = registerPortalMember(portal().baseUrl(), kByUidOldName, kByUidWriterPhone);
    reader_ = registerPortalMember(portal().baseUrl(), "旁边的车友", kByUidReaderPhone);
    ASSERT_FALSE(writer_.empty());
    ASSERT_FALSE(reader_.empty());
  }

  static httplib::Headers cookieOf(const std::string& uid) { return {{"Cookie", "iphonecookie=c0ffee" + uid}}; }

  Value formAs(const std::string& uid, const std::string& path, const httplib::Params& params) {
    auto client = portalClient(portal().baseUrl());
    return parsed(answerOf(client.Post(path, cookieOf(uid), params)));
  }

  // A form to `path` from `uid` with every parameter the portal's writes
  // take, the writer named by their name wherever the client names members.
  void formWithNames(const std::string& uid, const std::string& path, const std::string& action,
                     const std::string& type) {
    formAs(uid, path, everyWriteParameter(uid, kByUidOldName, uid == writer_ ? reader_ : writer_, action, type));
  }

  std::vector<KeptRow> keptRowsRead() const {
    std::vector<KeptRow> rows;
    auto db = platform::SqliteDatabase::open(file_, platform::SqliteDatabase::Access::ReadOnly);
    if (!db) return rows;
    auto select = db->prepare("SELECT path, query, headers, body, numbering, left_out FROM kept_requests ORDER BY id");
    while (select && select->step() == platform::SqliteStatement::Step::Row)
      rows.push_back({select->blobColumn(0), select->blobColumn(1) + "\n" + select->blobColumn(2) + "\n" +
                                                 select->blobColumn(3) + "\n" + select->blobColumn(4) + "\n" +
                                                 select->blobColumn(5)});
    return rows;
  }

  // Whether a row is a member's own record of their name: the writer's or
  // the newcomer's registration, or the writer's change of their profile.
  bool ownNameRecord(const KeptRow& row) const {
    if (row.path == portal::kRegisterFromAppPath)
      return row.bytes.find(std::string("telephone=") + kByUidWriterPhone) != std::string::npos ||
             row.bytes.find(std::string("telephone=") + kByUidNewcomerPhone) != std::string::npos;
    return row.path == kByUidRenamePath && row.bytes.find("uid=" + writer_) != std::string::npos;
  }

  std::string commentPage() { return getAnswer(std::string(kByUidCommentPage) + "?newsid=" + kByUidArticle).body; }

  std::string writer_, reader_;
};

TEST_F(KeptNamesTest, AfterEveryRouteWasWrittenARenamedMembersOldNameIsKeptOnlyInTheirOwnRecord) {
  const auto routes = portal().routePaths();
  ASSERT_GT(routes.size(), 50u) << "the portal's own route table";
  // Every route the portal answers, written to by the member and by another
  // member naming them, with each action and type its writes take.
  for (const auto& path : routes) {
    for (const auto& [action, type] : kPortalWriteShapes) {
      formWithNames(writer_, path, action, type);
      formWithNames(reader_, path, action, type);
    }
  }
  // The writes whose forms hold more than the ones above: a thread of the
  // writer's, replies to it naming them, a reply to their comment, a picture
  // and a head picture, their floor rated and their thread marked.
  const Value thread = formAs(writer_, kByUidPostPath, {{"fid", "12"}, {"uid", writer_}, {"subject", "改名前发的帖"},
                                                       {"message", "正文"}, {"type", "2"}, {"uname", kByUidOldName}});
  const std::string tid = platform::plainTextOf(thread, "postid");
  ASSERT_FALSE(tid.empty());
  EXPECT_EQ(replyToPortalThread(portal().baseUrl(), tid, reader_, "回复楼主"), "1");
  const std::string writerComment = "改名前写的评论";
  ASSERT_EQ(platform::plainTextOf(formAs(writer_, portal::kAddCommentPath,
                                         {{"newsid", kByUidArticle}, {"uid", writer_}, {"username", kByUidOldName},
                                          {"content", writerComment}, {"action", "comm"}}),
                                  "status"),
            "1");
  const std::string shown = commentPage();
  const auto at = shown.find("cmid=");
  ASSERT_NE(at, std::string::npos);
  const std::string cmid = shown.substr(at + 5, shown.find('&', at) - at - 5);
  ASSERT_EQ(platform::plainTextOf(formAs(reader_, portal::kAddCommentPath,
                                         {{"newsid", kByUidArticle}, {"uid", reader_}, {"username", "旁边的车友"},
                                          {"content", "回复你的评论"}, {"action", "recomm"}, {"cmid", cmid},
                                          {"parent_id", cmid}, {"parent_uid", writer_}, {"parent_uname", kByUidOldName},
                                          {"orgi_comment", writerComment}}),
                                  "status"),
            "1");
  EXPECT_EQ(platform::plainTextOf(upload(std::string("/app/5/headupload.php?uid=") + writer_, everyByteJpeg('k')), "status"),
            "1");
  EXPECT_FALSE(
      platform::plainTextOf(upload(std::string("/bbs/iphone5/uploadify_api.php?uid=") + writer_, everyByteJpeg('u')), "url")
          .empty());
  EXPECT_EQ(platform::plainTextOf(postAs(kByUidModerator, portal::kDigestPath,
                                         {{"tid", "2001"}, {"action", "digest"}, {"level", "102"}, {"uname", kByUidOldName}}),
                                  "status"),
            "1");
  // Kept before the rename; the rename and the newcomer after it.
  const auto keptBefore = keptRowsRead();
  std::set<std::string> keptPaths;
  for (const auto& row : keptBefore) keptPaths.insert(row.path);
  for (const auto& path : keptPaths) EXPECT_NE(std::find(routes.begin(), routes.end(), path), routes.end()) << path;
  for (const char* write : {kByUidPostPath, kByUidReplyPath, portal::kAddCommentPath, portal::kPictureCommentAddPath,
                            portal::kSendMsgPath, "/app/5/setFollow.php", "/bbs/iphone5/favorites_api.php"})
    EXPECT_TRUE(keptPaths.count(write)) << write << " was written to";
  ASSERT_EQ(platform::plainTextOf(post(kByUidRenamePath, {{"uid", writer_}, {"uName", kByUidNewName}}), "status"), "1");
  const std::string newcomer = registerPortalMember(portal().baseUrl(), kByUidOldName, kByUidNewcomerPhone);
  ASSERT_FALSE(newcomer.empty());

  int namedIn = 0;
  for (const auto& row : keptRowsRead()) {
    if (!holdsName(row.bytes, kByUidOldName)) continue;
    ++namedIn;
    EXPECT_TRUE(ownNameRecord(row)) << row.path << " keeps the old name: " << row.bytes.substr(0, 600);
  }
  EXPECT_GE(namedIn, 2) << "the writer's registration and the newcomer's";

  // Replayed from the file, the world is the one that was answered.
  ASSERT_TRUE(startPortal(kWorldNow + 60));
  const std::string comments = commentPage();
  EXPECT_NE(comments.find(std::string("<span class=\"n\">") + kByUidNewName + "</span>：" + writerComment),
            std::string::npos)
      << comments;
  EXPECT_NE(comments.find(std::string("回复 <span class=\"n\">") + kByUidNewName + "</span>：回复你的评论"),
            std::string::npos);
  EXPECT_EQ(comments.find(std::string("<span class=\"n\">") + kByUidOldName + "</span>"), std::string::npos)
      << "the newcomer wrote nothing";
  auto client = portalClient(portal().baseUrl());
  auto inbox = client.Get(std::string(portal::kMsgListPath) + "?page=1&uid=" + writer_, cookieOf(writer_));
  ASSERT_TRUE(inbox);
  EXPECT_NE(inbox->body.find("路过的消息"), std::string::npos) << "the message sent to the old name reached the writer";
  auto newcomerInbox = client.Get(std::string(portal::kMsgListPath) + "?page=1&uid=" + newcomer, cookieOf(newcomer));
  ASSERT_TRUE(newcomerInbox);
  EXPECT_EQ(newcomerInbox->body.find("路过的消息"), std::string::npos) << "and never the newcomer";
}

}  // namespace
}  // namespace vorn::test
