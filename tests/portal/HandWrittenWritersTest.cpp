// Every name the hand-written world shows belongs to a member, or to nobody
// who can take it. The hand-written comment entries of the articles name
// their writers by uid: after each writer renamed and a newcomer registered
// the name they left, every entry shows its writer by the name they go by now
// and none shows the newcomer, also after a restart. The hand-written picture
// comments are signed by labels that registration and a rename refuse as
// taken. Every floor of the hand-written thread pages shows its writer's one
// head picture: the face drawn of them, and the one they uploaded once they
// did, also after a restart.
#include <gtest/gtest.h>
#include <httplib.h>

#include <map>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "PortalMember.h"
#include "PortalRouteTable.h"
#include "WorldFileFixture.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/Value.h"
#include "portal/DemoCatalogue.h"
#include "portal/DemoContent.h"
#include "portal/MemberNameRule.h"
#include "portal/MemberRegistration.h"
#include "portal/PictureComments.h"
#include "portal/PortalText.h"

namespace vorn::test {
namespace {

using platform::Value;

constexpr char kWritersProfilePath[] = "/app/5/get_user_info.php";
constexpr char kWritersRenamePath[] = "/app/5/update_user_info.php";
constexpr char kWritersNewsInfoPath[] = "/cms/interface/5.0/getNewsInfo.php";
constexpr char kWritersCommentPage[] = "/cms/interface/5.0/show_comment_reply.php";
constexpr char kWritersCommentFixture[] = "comments/comment-list.html";
// A picture of a hand-written article's picture set.
constexpr char kWritersPicture[] = "5101";

// A comment entry as a comment page shows it: its writer's name, the writer
// its reply link names (uid and name) and the name the link's text gives.
struct WritersEntry {
  std::string name, uid, linkName, linkText;
};

// A floor of a thread page as shown: its head picture and its writer's name.
struct WritersFloor {
  std::string picture, name;
};

std::vector<WritersFloor> writersFloorsOf(const std::string& html) {
  static const std::regex floor(
      R"re(<td class="avatar"><img src="([^"]*)"[^>]*></td>\s*<td class="who"><span class="name">([^<]*)</span>)re");
  std::vector<WritersFloor> floors;
  for (std::sregex_iterator it(html.begin(), html.end(), floor), end; it != end; ++it)
    floors.push_back({(*it)[1].str(), (*it)[2].str()});
  return floors;
}

class HandWrittenWritersTest : public WorldFileFixture {
 protected:
  void SetUp() override {
    WorldFileFixture::SetUp();
    ASSERT_TRUE(startPortal());
  }

  std::string nameOf(const std::string& uid) {
    return platform::plainTextOf(get(kWritersProfilePath, {{"uid", uid}}), "username");
  }
  std::string faceOf(const std::string& uid) {
    return platform::plainTextOf(get(kWritersProfilePath, {{"uid", uid}}), "img");
  }
  Value rename(const std::string& uid, const std::string& name) {
    return post(kWritersRenamePath, {{"uid", uid}, {"uName", name}});
  }
  // Registration's judgement of `name` ("1"), sent with the SMS code.
  std::string registrationJudgement(const std::string& name, const std::string& telephone) {
    auto client = portalClient(portal().baseUrl());
    client.Get(portal::kRegisterFromAppPath, httplib::Params{{"type", "verify"}, {"telephone", telephone}}, {});
    const auto res = client.Get(portal::kRegisterFromAppPath,
                                httplib::Params{{"type", "reg"}, {"uname", name}, {"pwd", "secret12"},
                                                {"telephone", telephone}, {"pincode", portal::kDemoSmsCode}},
                                {});
    return res ? platform::plainTextOf(platform::parseJson(res->body).value_or(Value()), "1") : std::string();
  }

  // The hand-written articles (article/info-<id>.json) whose information counts comments.
  std::vector<std::string> commentedArticles() {
    std::vector<std::string> ids;
    static const std::regex written(R"(info-([0-9]+)\.json)");
    for (const auto& name : platform::listDirectory(portal::DemoPortal::defaultFixturesDir() + "/article")) {
      std::smatch m;
      if (!std::regex_match(name, m, written)) continue;
      const Value answer = get(kWritersNewsInfoPath, {{"newsid", m[1].str()}});
      if (platform::intValueOf(platform::valueFor(answer, "info"), "commentCount") > 0) ids.push_back(m[1].str());
    }
    return ids;
  }
  // The writers the hand-written comment page names, by uid.
  static std::set<std::string> handWrittenCommenters() {
    const std::string page =
        platform::readFileText(portal::DemoPortal::defaultFixturesDir() + "/" + kWritersCommentFixture).value_or("");
    std::set<std::string> uids;
    static const std::regex writer("parent_uid=([0-9]+)");
    for (std::sregex_iterator it(page.begin(), page.end(), writer), end; it != end; ++it) uids.insert((*it)[1].str());
    return uids;
  }
  std::vector<WritersEntry> entries(const std::string& newsId) {
    const std::string page = getAnswer(std::string(kWritersCommentPage) + "?newsid=" + newsId).body;
    static const std::regex entry(
        R"re(<div class="c"><span class="n">([^<]*)</span>：[^\n]*\n(?:<blockquote>[^\n]*\n)?<p><a href="[^"]*parent_uid=([0-9]*)&amp;anthor=([^&"]*)[^"]*">回复([^<]*)</a>)re");
    std::vector<WritersEntry> found;
    for (std::sregex_iterator it(page.begin(), page.end(), entry), end; it != end; ++it)
      found.push_back({portal::htmlPlainText((*it)[1].str()), (*it)[2].str(),
                       platform::percentUnescape((*it)[3].str()).value_or(""),
                       portal::htmlPlainText((*it)[4].str())});
    return found;
  }
  // Checks that every entry of every article names its writer as they go by now.
  void expectEntriesNameTheirWriters(const std::vector<std::string>& articles, const std::set<std::string>& writers,
                                     const std::string& when) {
    for (const auto& article : articles) {
      SCOPED_TRACE(when + ", article " + article);
      std::set<std::string> shown;
      for (const auto& entry : entries(article)) {
        const std::string now = nameOf(entry.uid);
        EXPECT_EQ(entry.name, now) << "the writer, member " << entry.uid;
        EXPECT_EQ(entry.linkName, now) << "the reply link's name, member " << entry.uid;
        EXPECT_EQ(entry.linkText, now) << "the reply link's text, member " << entry.uid;
        shown.insert(entry.uid);
      }
      for (const auto& writer : writers) EXPECT_TRUE(shown.count(writer)) << "the hand-written entry of member " << writer;
    }
  }
};

TEST_F(HandWrittenWritersTest, EachHandWrittenCommentShowsItsWriterAsTheyGoByNowAndNeverTheNewcomerToTheirName) {
  const auto articles = commentedArticles();
  ASSERT_GE(articles.size(), 3u) << "the hand-written articles with comments";
  const auto writers = handWrittenCommenters();
  ASSERT_GE(writers.size(), 2u);
  expectEntriesNameTheirWriters(articles, writers, "as written");

  // Each writer renames; a newcomer registers every name they left that the name rule allows.
  std::map<std::string, std::string> newcomers;  // name -> the newcomer's uid
  int joined = 0;
  for (const auto& writer : writers) {
    const std::string left = nameOf(writer);
    ASSERT_EQ(platform::plainTextOf(rename(writer, "改过名的车友" + std::to_string(joined)), "status"), "1") << writer;
    if (portal::judgeMemberName(left, {}) == portal::NameJudgement::Accepted) {
      newcomers[left] = registerPortalMember(portal().baseUrl(), left, "1396666030" + std::to_string(joined));
      ASSERT_FALSE(newcomers[left].empty()) << left;
    }
    ++joined;
  }
  ASSERT_FALSE(newcomers.empty()) << "a newcomer took a name a writer left";
  for (const bool restarted : {false, true}) {
    const std::string when = restarted ? "after a restart" : "after the renames";
    if (restarted) {
      ASSERT_TRUE(startPortal());
    }
    expectEntriesNameTheirWriters(articles, writers, when);
    for (const auto& article : articles)
      for (const auto& entry : entries(article))
        EXPECT_FALSE(newcomers.count(entry.name)) << when << ": article " << article << " shows the newcomer " << entry.name;
  }
}

TEST_F(HandWrittenWritersTest, TheHandWrittenPictureCommentsAreSignedByLabelsNobodyCanTake) {
  const std::string page = getAnswer(std::string(portal::kPictureCommentPagePath) + "?picid=" + kWritersPicture).body;
  std::vector<std::string> signatures;
  static const std::regex signed_(R"re(<span class="user">([^<]*)</span>)re");
  for (std::sregex_iterator it(page.begin(), page.end(), signed_), end; it != end; ++it)
    signatures.push_back(portal::htmlPlainText((*it)[1].str()));
  ASSERT_GE(signatures.size(), 2u) << page;

  const std::string member = registerPortalMember(portal().baseUrl(), "想叫车友甲的人", "13966660400");
  ASSERT_FALSE(member.empty());
  int telephone = 0;
  for (const auto& signature : signatures) {
    SCOPED_TRACE(signature);
    EXPECT_TRUE(portal::isNobodysLabel(signature)) << "a hand-written picture comment is signed by a label";
    EXPECT_EQ(registrationJudgement(signature, "1396666041" + std::to_string(telephone++)), "6") << "taken";
    const Value renamed = rename(member, signature);
    EXPECT_NE(platform::plainTextOf(renamed, "status"), "1");
    EXPECT_EQ(platform::plainTextOf(renamed, "msg"), portal::kNameTakenText);
  }
  // Every label the rule holds is refused alike.
  for (const char* label : portal::kNobodysLabels)
    EXPECT_EQ(registrationJudgement(label, "1396666042" + std::to_string(telephone++)), "6") << label;
  EXPECT_EQ(getAnswer(std::string(portal::kPictureCommentPagePath) + "?picid=" + kWritersPicture).body, page);
}

TEST_F(HandWrittenWritersTest, EveryHandWrittenFloorShowsItsWritersOneHeadPicture) {
  // Every page of the route table that draws its floors' heads, with what it was written with.
  struct WrittenPage {
    std::string target;
    std::vector<WritersFloor> written;
  };
  std::vector<WrittenPage> pages;
  const std::string fixtures = portal::DemoPortal::defaultFixturesDir();
  for (const auto& [table, route] : portalRouteEntries()) {
    const std::string file = platform::plainTextOf(route, "file");
    const auto html = platform::readFileText(fixtures + "/" + file);
    if (!html || html->find("class=\"avatar\"") == std::string::npos) continue;
    std::string target = platform::plainTextOf(route, "path");
    char joint = '?';
    for (const auto& [name, value] : platform::valueFor(route, "match").items()) {
      target += joint + name + "=" + platform::plainTextOf(value);
      joint = '&';
    }
    pages.push_back({target, writersFloorsOf(*html)});
  }
  ASSERT_GE(pages.size(), 4u) << "the hand-written thread pages with heads";

  // Who wrote each floor: the member the catalogue made of the name written there.
  const portal::DemoContent content(fixtures);
  std::set<std::string> writers;
  std::map<std::string, std::vector<std::string>> writersOf;  // page -> each floor's writer
  for (const auto& page : pages) {
    for (const auto& floor : page.written) {
      const portal::DemoMember* writer = content.catalogue().memberNamed(floor.name);
      ASSERT_NE(writer, nullptr) << page.target << ": " << floor.name;
      writersOf[page.target].push_back(writer->uid);
      writers.insert(writer->uid);
    }
  }
  const auto expectOneFace = [&](const std::string& when) {
    for (const auto& page : pages) {
      SCOPED_TRACE(when + ", " + page.target);
      const auto shown = writersFloorsOf(getAnswer(page.target).body);
      ASSERT_EQ(shown.size(), page.written.size());
      for (std::size_t i = 0; i < shown.size(); ++i) {
        const std::string& uid = writersOf[page.target][i];
        EXPECT_EQ(shown[i].name, nameOf(uid)) << "floor " << i;
        EXPECT_EQ(shown[i].picture, faceOf(uid)) << "floor " << i << " of member " << uid;
      }
    }
  };
  expectOneFace("as drawn");

  // Each writer uploads a head of their own.
  char mark = 'a';
  for (const auto& uid : writers) {
    ASSERT_EQ(platform::plainTextOf(upload("/app/5/headupload.php?uid=" + uid, everyByteJpeg(mark++)), "status"), "1");
    EXPECT_EQ(faceOf(uid).rfind(std::string(portal::kPortalPlaceholder) + "/head/", 0), 0u) << uid;
  }
  expectOneFace("after the uploads");
  ASSERT_TRUE(startPortal());
  expectOneFace("after a restart");
}

}  // namespace
}  // namespace vorn::test
