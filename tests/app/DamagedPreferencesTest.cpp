// Preferences damaged between two runs (cut short by a full disk, bytes changed
// or put in by another program) lose none of the drafts that can still be read
// from them: the relaunched client keeps the file aside, takes the copy of the
// last good preferences whole when it lies beside them, else carries every
// draft that reads whole (and the login record, when all of it reads) into
// fresh preferences, and the draft box shows them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "VornRunFixture.h"
#include "support/PlistRecordBytes.h"
#include "core/UserData.h"
#include "forum/compose/SendPostQueue.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Value.h"
#include "platform/foundation/UserDefaults.h"

namespace vorn::test {
namespace {

const char* const kKeptTitles[] = {"提车作业一", "自驾游攻略二", "保养心得三"};

std::string draftsJson() {
  platform::Value drafts = platform::Value::array();
  int n = 0;
  for (const char* title : kKeptTitles) {
    ++n;
    drafts.push_back(platform::Value{{kDraftTypeKey, "1"},
                                     {kDraftTitleKey, title},
                                     {kDraftContentKey, std::string(160, char('a' + n))},
                                     {"fid", "12"},
                                     {kDraftTempIdKey, std::to_string(n)},
                                     {"kTimeKey", "2026-12-10 20:0" + std::to_string(n)},
                                     {"PicData", platform::Value::array()}});
  }
  return platform::toJson(drafts);
}

constexpr char kLoginJson[] =
    R"({"status":"1","uid":"10002","uname":"沃恩车友","CookieId":"c0ffee","bbs_auth":"auth-token"})";

struct Damage {
  const char* name;
  std::function<void(platform::Bytes&)> apply;
  std::vector<std::string> titles;  // the drafts the box shows afterwards, in order
  bool login;                       // the login record comes back
  // The copy of the last good preferences still lies beside the file, as the
  // client leaves it; else it is gone too, and the damaged file is all there is.
  bool besideLastGood = false;
};

void cutTo(platform::Bytes& bytes, double share) { bytes.resize(std::size_t(double(bytes.size()) * share)); }

// Cut in the middle of the named draft's text.
void cutInDraft(platform::Bytes& bytes, int n) {
  const std::string text(160, char('a' + n));
  const auto at = std::search(bytes.begin(), bytes.end(), text.begin(), text.end());
  ASSERT_NE(at, bytes.end());
  bytes.resize(std::size_t(at - bytes.begin()) + 80);
}

// A byte inside the named draft's text changed so that the text no longer reads.
void breakDraft(platform::Bytes& bytes, int n) {
  const std::string text(160, char('a' + n));
  auto at = std::search(bytes.begin(), bytes.end(), text.begin(), text.end());
  ASSERT_NE(at, bytes.end());
  at[40] = 0xFF;
}

// Bytes put in the middle of the top dictionary, which names every record,
// and `inDraft` more in the middle of the named draft's text.
void putIn(platform::Bytes& bytes, std::size_t inTop, int draft = 0, std::size_t inDraft = 0) {
  const EntryBytes top = bytesOfEachEntry(bytes).begin()->second.at(1);
  std::vector<vorn::test::Damage> damages{{ByteDamage::Insert, (top.from + top.to) / 2, inTop}};
  if (draft != 0) {
    const std::string text(160, char('a' + draft));
    const auto at = std::search(bytes.begin(), bytes.end(), text.begin(), text.end());
    ASSERT_NE(at, bytes.end());
    damages.push_back({ByteDamage::Insert, std::size_t(at - bytes.begin()) + 80, inDraft});
  }
  std::uint32_t seed = 151;
  bytes = damagedBytes(bytes, damages, seed);
}

std::vector<Damage> damages() {
  return {
      {"CutTo95Percent", [](platform::Bytes& b) { cutTo(b, 0.95); }, {kKeptTitles[0], kKeptTitles[1], kKeptTitles[2]}, true},
      {"CutTo80Percent", [](platform::Bytes& b) { cutTo(b, 0.80); }, {kKeptTitles[0], kKeptTitles[1], kKeptTitles[2]}, true},
      {"CutTo60Percent", [](platform::Bytes& b) { cutTo(b, 0.60); }, {kKeptTitles[0], kKeptTitles[1], kKeptTitles[2]}, true},
      // Without the copy, what lies before the cut: the drafts before the
      // third one's text (cut where that text lies, whatever else the file
      // holds before it).
      {"CutInTheThirdDraft", [](platform::Bytes& b) { cutInDraft(b, 3); }, {kKeptTitles[0], kKeptTitles[1]}, false},
      // What the damaged file cannot name comes from the copy beside it.
      {"CutTo30PercentBesideTheLastGoodCopy", [](platform::Bytes& b) { cutTo(b, 0.30); },
       {kKeptTitles[0], kKeptTitles[1], kKeptTitles[2]}, true, true},
      // The file still reads (the changed character as U+FFFD), but not as it
      // was written: the draft whose text no longer reads whole is set aside.
      {"AByteChangedInTheSecondDraft", [](platform::Bytes& b) { breakDraft(b, 2); }, {kKeptTitles[0], kKeptTitles[2]}, true},
      // Every reference the dictionary held is still there, among them.
      {"BytesPutInTheTopDictionary", [](platform::Bytes& b) { putIn(b, 4096); }, {kKeptTitles[0], kKeptTitles[1], kKeptTitles[2]}, true},
      {"BytesPutInTheTopDictionaryAndTheSecondDraft", [](platform::Bytes& b) { putIn(b, 7, 2, 300); }, {kKeptTitles[0], kKeptTitles[2]}, true},
  };
}

void PrintTo(const Damage& damage, std::ostream* out) { *out << damage.name; }

class DamagedPreferencesTest : public VornRunFixture, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedPreferencesTest, TheDraftsThatStillReadAreInTheDraftBoxAfterARelaunch) {
  auto run = runScript(returningVisitor() + "defaults-set " + kDraftListKey + " " + draftsJson() + "\n" +
                       "defaults-set " + kUserLoginInfo + " " + kLoginJson + "\n" + kLaunchToHome);
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string preferences =
      (dir() / "home" / platform::kPreferencesFolder / platform::kUserDefaultsFileName).string();
  auto bytes = platform::readFile(preferences);
  ASSERT_TRUE(bytes);
  const platform::Bytes whole = *bytes;
  GetParam().apply(*bytes);
  ASSERT_NE(*bytes, whole);
  {
    // Written over the file where it lies, as a disk damages it: the digest
    // kept with the file stays, and no longer matches.
    std::fstream out(preferences, std::ios::binary | std::ios::in | std::ios::out | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
    ASSERT_TRUE(out.good());
  }
  const std::string copy = preferences + platform::kLastGoodFileSuffix;
  ASSERT_EQ(platform::readFile(copy), whole) << "the copy of what was last written whole lies beside the file";
  if (!GetParam().besideLastGood) platform::removeItem(copy);

  std::string script = returningVisitor() + kLaunchToHome + "defaults " + kDraftListKey + "\ndefaults " +
                       kUserLoginInfo + "\n" + "tap #103\nwait 0.6\nsettle\ntap \"我\"\nwait 0.5\n";
  // Signed in again from the kept record, or anew when it was lost.
  if (!GetParam().login)
    script += "tap #101\ntype \"沃恩车友\"\ntap #102\ntype \"vorn1234\"\ntap \"登  录\"\nwait 0.5\nsettle\n";
  script += "tap @94,253\nwait 0.6\nsettle\nexpect-screen DraftBoxController\n";
  for (const auto& title : GetParam().titles) script += "expect-text \"" + title + "\"\n";
  for (const char* title : kKeptTitles)
    if (std::find(GetParam().titles.begin(), GetParam().titles.end(), title) == GetParam().titles.end())
      script += "expect-no-text \"" + std::string(title) + "\"\n";
  script += "screenshot box.png\n";
  run = runScript(script);

  // What the relaunch printed: the box, then the login record.
  std::vector<platform::Value> printed;
  for (std::size_t from = 0, end; (end = run.out.find('\n', from)) != std::string::npos; from = end + 1) {
    if (auto v = platform::parseJson(std::string_view(run.out).substr(from, end - from))) printed.push_back(*v);
  }
  ASSERT_GE(printed.size(), 2u) << run.out << run.err.substr(0, 600);
  std::vector<std::string> titles;
  if (printed[0].is_array())
    for (const auto& draft : printed[0]) titles.push_back(platform::plainTextOf(draft, kDraftTitleKey));
  EXPECT_EQ(titles, GetParam().titles);
  if (GetParam().login) {
    EXPECT_EQ(printed[1], *platform::parseJson(std::string_view(kLoginJson)));
  } else {
    EXPECT_TRUE(printed[1].is_null()) << "no login record with a part missing";
  }
  EXPECT_EQ(platform::readFile(preferences + platform::kDamagedFileSuffix), *bytes) << "the damaged file is kept";
  EXPECT_EQ(run.status, 0) << run.err.substr(0, 400);
}

INSTANTIATE_TEST_SUITE_P(Damages, DamagedPreferencesTest, ::testing::ValuesIn(damages()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vorn::test
