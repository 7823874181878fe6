// A member has one head picture everywhere: once they uploaded one, every
// answer of the portal that shows them with a head picture (their profile,
// the sign-ins, the fans and follows lists, a conversation's row and its
// bubbles, the rows of the replies they wrote to others) gives the uploaded
// one, never the face the portal drew of them before. Checked over every
// route of the portal's own table, asked by the members who see them.
#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "PortalMember.h"
#include "WorldFileFixture.h"
#include "platform/foundation/Value.h"
#include "portal/DemoPortal.h"
#include "portal/PrivateMessages.h"
#include "portal/RepliesToMe.h"

namespace vorn::test {
namespace {

using platform::Value;

// The demo member, whose boxes start full: conversations and replies from the
// catalogue's members 60001 on, a fans list that holds 60001.
constexpr char kFaceReader[] = "10001";
// The first of those members, who uploads a head picture.
constexpr char kFaceGenerated[] = "60001";
constexpr char kFaceProfilePath[] = "/app/5/get_user_info.php";
constexpr char kFaceFollowPath[] = "/app/5/setFollow.php";
constexpr char kFaceLoginPath[] = "/bbs/iphone5/login_api.php";
// A thread the demo member started.
constexpr char kFaceReadersThread[] = "3400";

// Whether a key of a record gives a head picture.
bool isFaceKey(const std::string& key) {
  std::string lower = key;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower == "img" || lower.find("icon") != std::string::npos || lower.find("avatar") != std::string::npos ||
         lower.find("head") != std::string::npos || lower.find("face") != std::string::npos;
}

// Whether a key of a record names a member by uid, or by name.
bool isUidKey(const std::string& key) {
  std::string lower = key;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const char* end : {"uid", "userid"})
    if (lower.size() >= std::string(end).size() && lower.compare(lower.size() - std::string(end).size(), std::string::npos, end) == 0)
      return true;
  // The rows of the fans and follows lists.
  return key == "fansId" || key == "followId";
}
bool isNameKey(const std::string& key) {
  return key == "uname" || key == "uName" || key == "username" || key == "fansName" || key == "followName";
}

class OneHeadPictureTest : public WorldFileFixture {
 protected:
  void SetUp() override {
    WorldFileFixture::SetUp();
    ASSERT_TRUE(startPortal());
  }

  static httplib::Headers cookieOf(const std::string& uid) { return {{"Cookie", "iphonecookie=c0ffee" + uid}}; }
  Value getAs(const std::string& uid, const std::string& path, const httplib::Params& params) {
    auto client = portalClient(portal().baseUrl());
    return parsed(answerOf(client.Get(path + "?" + httplib::detail::params_to_query_str(params), cookieOf(uid))));
  }
  Value profileOf(const std::string& uid) { return get(kFaceProfilePath, {{"uid", uid}, {"myuid", uid}}); }
  // The ids of the conversations of `reader`'s inbox with any of `partners`.
  std::vector<std::string> conversationsWith(const std::string& reader, const std::set<std::string>& partners) {
    std::vector<std::string> ids;
    for (const char* page : {"1", "2"})
      for (const auto& row : getAs(reader, portal::kMsgListPath, {{"uid", reader}, {"page", page}}))
        if (partners.count(platform::plainTextOf(row, "uId"))) ids.push_back(platform::plainTextOf(row, "msgid"));
    return ids;
  }

  // Checks every record of `answer` that names one of `faces`' members (by a
  // uid, or by the name they go by, beside a head picture): each of its head
  // pictures is that member's. Notes the path of each record checked.
  void expectFaces(const Value& value, const std::string& where, const std::map<std::string, std::string>& faces,
                   const std::map<std::string, std::string>& names) {
    if (platform::isArray(value)) {
      for (const auto& child : value) expectFaces(child, where, faces, names);
      return;
    }
    if (!platform::isDictionary(value)) return;
    std::set<std::string> named;
    bool hasFace = false;
    for (const auto& [key, child] : value.items()) {
      if (platform::isDictionary(child) || platform::isArray(child)) {
        expectFaces(child, where, faces, names);
        continue;
      }
      const std::string text = platform::plainTextOf(child);
      if (isUidKey(key) && faces.count(text)) named.insert(text);
      if (isNameKey(key) && names.count(text)) named.insert(names.at(text));
      hasFace = hasFace || isFaceKey(key);
    }
    if (named.size() != 1 || !hasFace) return;
    const std::string& uid = *named.begin();
    for (const auto& [key, child] : value.items()) {
      if (!isFaceKey(key) || platform::isDictionary(child) || platform::isArray(child)) continue;
      EXPECT_EQ(platform::plainTextOf(child), faces.at(uid)) << where << " \"" << key << "\" of member " << uid << ": "
                                                              << platform::toJson(value);
      checked.insert(where.substr(0, where.find('?')));
    }
  }

  std::set<std::string> checked;  // the paths whose answers showed an uploader's face
};

TEST_F(OneHeadPictureTest, AfterAMemberUploadedAHeadPictureEveryAnswerShowingThemGivesIt) {
  const std::string joined = registerPortalMember(portal().baseUrl(), "换了头像的车友", "13966660001");
  ASSERT_FALSE(joined.empty());
  const std::string readerName = platform::plainTextOf(profileOf(kFaceReader), "username");
  const std::string generatedName = platform::plainTextOf(profileOf(kFaceGenerated), "username");
  ASSERT_FALSE(readerName.empty() || generatedName.empty());

  // The newcomer writes to both and follows the demo member, and replies to
  // the demo member's thread, so their face shows in those members' boxes.
  for (const std::string& to : {readerName, generatedName})
    ASSERT_EQ(platform::plainTextOf(getAs(joined, portal::kSendMsgPath, {{"uid", joined}, {"uName", to}, {"msgContent", "你好"}}),
                                    "status"),
              "1")
        << to;
  ASSERT_EQ(platform::plainTextOf(get(kFaceFollowPath, {{"uid", joined}, {"followUid", kFaceReader}, {"action", "1"}}), "status"),
            "1");
  ASSERT_EQ(replyToPortalThread(portal().baseUrl(), kFaceReadersThread, joined, "换头像之后的回复"), "1");

  // Both upload a head picture.
  std::map<std::string, std::string> faces, names;
  for (const std::string& uid : {std::string(kFaceGenerated), joined}) {
    ASSERT_EQ(platform::plainTextOf(upload("/app/5/headupload.php?uid=" + uid, everyByteJpeg(uid.back())), "status"), "1");
    faces[uid] = platform::plainTextOf(profileOf(uid), "img");
    EXPECT_EQ(faces[uid].rfind(std::string(portal::kPortalPlaceholder) + "/head/", 0), 0u) << faces[uid];
    names[platform::plainTextOf(profileOf(uid), "username")] = uid;
  }

  // Who asks, and the conversations of theirs that hold an uploader.
  const std::set<std::string> uploaders = {kFaceGenerated, joined};
  const std::map<std::string, std::vector<std::string>> askers = {
      {kFaceReader, conversationsWith(kFaceReader, uploaders)},
      {kFaceGenerated, conversationsWith(kFaceGenerated, uploaders)},
      {joined, conversationsWith(joined, {kFaceReader, kFaceGenerated})}};
  for (const auto& [asker, conversations] : askers) EXPECT_FALSE(conversations.empty()) << asker;

  const auto routes = portal().routePaths();
  ASSERT_GT(routes.size(), 50u) << "the portal's own route table";
  for (const auto& path : routes) {
    for (const auto& [asker, conversations] : askers) {
      for (const auto& conversation : conversations) {
        const httplib::Params params{{"uid", asker},
                                     {"myuid", asker},
                                     {"page", "1"},
                                     {"offset", "0"},
                                     {"limit", "20"},
                                     {"msgid", conversation},
                                     {"msgId", conversation},
                                     {"uname", generatedName},
                                     {"password", "vorn1234"}};
        expectFaces(getAs(asker, path, params), path, faces, names);
      }
    }
  }
  // The answers that show the uploaders were among those walked.
  for (const char* path : {kFaceProfilePath, kFaceLoginPath, portal::kMsgListPath, portal::kMsgContentByIdPath,
                           portal::kReplyListPath, "/app/5/getFansList.php"})
    EXPECT_TRUE(checked.count(path)) << path << " showed no uploader";
}

}  // namespace
}  // namespace vorn::test
