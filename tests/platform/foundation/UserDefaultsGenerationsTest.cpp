// The preferences are known whole by the digest of what was written, kept in
// two generations: damage that still reads is never taken for the values, a
// start that finds damage and ends at any write leaves everything for the
// next, and only the last few damaged files are kept. Each holds with the
// digest kept with the file and with it kept beside the file, as on a file
// system that keeps no attributes.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Files.h"
#include "platform/foundation/Plist.h"
#include "platform/foundation/Sha256.h"
#include "platform/foundation/UserDefaults.h"
#include "TempHome.h"

using namespace platform;
using platform::testing::TempHome;

namespace {

// Thrown where a test ends a start: the process is gone from that write on.
struct StartEnded {};

// Param: whether the file system refuses attributes.
class UserDefaultsGenerationsTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    refuseFileAttributesForTesting(GetParam());
    defaults().load();
  }
  void TearDown() override {
    defaults().setAfterEachWriteForTesting(nullptr);
    refuseFileAttributesForTesting(false);
  }
  static UserDefaults& defaults() { return UserDefaults::standardUserDefaults(); }

  // The digest record of the generation at `path`, where it is kept.
  static std::optional<std::string> digestOf(const std::string& path) {
    auto record = readFileAttribute(path, kDigestAttribute);
    return record ? record : readFileText(path + kDigestFileSuffix);
  }
  // Gives the generation at `path` the digest `record`, kept as a write keeps it.
  static ::testing::AssertionResult putDigest(const std::string& path, const std::string& record) {
    if (keepsFileAttributes(preferencesDirectory()) ? writeFileAttribute(path, {kDigestAttribute, record})
                                                    : writeFileAtomically(path + kDigestFileSuffix, record))
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "no digest put on " << path;
  }
  // The files a generation's write places: the bytes, and the digest where it
  // lies beside them.
  static int filesOfAGeneration() { return keepsFileAttributes(preferencesDirectory()) ? 1 : 2; }

  // A member's preferences, written whole: both generations and their digests.
  Value written() {
    defaults().setString("selectCityID", "542");
    defaults().setString("selectCityName", "上海");
    defaults().setString("flag", "1");
    defaults().setObject("UserLoginInfo", Value{{"status", "1"}, {"uid", "10002"}, {"uname", "沃恩车友"}});
    defaults().setObject("fid", Value::array({"12", "34", "56"}));
    EXPECT_TRUE(defaults().synchronize());
    return defaults().dictionaryRepresentation();
  }

  std::string file() const { return defaults().filePath(); }
  std::string copy() const { return defaults().lastGoodFilePath(); }

  // The files kept aside from `path`, oldest first.
  std::vector<std::string> keptAside(const std::string& path) const {
    const std::string name = path.substr(path.rfind('/') + 1) + kDamagedFileSuffix;
    std::vector<std::string> kept;
    for (const auto& entry : listDirectory(preferencesDirectory()))
      if (entry.rfind(name, 0) == 0 && (entry.size() == name.size() || entry[name.size()] == '-'))
        kept.push_back(joinPath(preferencesDirectory(), entry));
    std::sort(kept.begin(), kept.end(), [&](const std::string& a, const std::string& b) {
      return a.size() != b.size() ? a.size() < b.size() : a < b;
    });
    return kept;
  }

  // Whether some file kept aside from `path` holds `bytes`.
  bool heldAside(const std::string& path, const Bytes& bytes) const {
    const auto kept = keptAside(path);
    return std::any_of(kept.begin(), kept.end(), [&](const std::string& p) { return readFile(p) == bytes; });
  }

  TempHome home_;
};

// Damaged bytes written over the file where it lies (the digest kept with it
// stays), as a disk or another program damages it.
::testing::AssertionResult overwrite(const std::string& path, const Bytes& bytes) {
  std::fstream out(path, std::ios::binary | std::ios::in | std::ios::out | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (out) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "could not write over " << path;
}

struct Damage {
  const char* what;
  std::function<void(Bytes&)> apply;
  // Whether libplist reads the damaged bytes as a dictionary (nullopt: as the
  // layout of the bytes has it).
  std::optional<bool> stillReads;
};

std::vector<Damage> damagesOfTheFile() {
  return {
      {"one 0x00 byte at offset 10", [](Bytes& b) { b.at(10) = 0x00; }, std::nullopt},
      {"20 bytes of one letter at byte 40", [](Bytes& b) { std::fill_n(b.begin() + 40, 20, 'f'); }, true},
      {"cut to half", [](Bytes& b) { b.resize(b.size() / 2); }, false},
      {"another program's bytes", [](Bytes& b) { b.assign({'\x01', 'g', 'a', 'r', 'b', 'a', 'g', 'e'}); }, false},
  };
}

// Whatever the damage, written where the file lies or as a file put in its
// place, the file's digest fails (or is gone with it) and the copy's holds:
// the copy is taken whole, the damaged bytes are kept aside, the file is whole
// again, and the copy was never written from what the damage reads as.
TEST_P(UserDefaultsGenerationsTest, DamagedFileBesideAWholeCopyGivesBackTheCopyAsItIs) {
  const Value before = written();
  const Bytes whole = *readFile(file());
  ASSERT_EQ(readFile(copy()), whole);
  for (const auto& [damage, inPlace] : [] {
         std::vector<std::pair<Damage, bool>> ways;
         for (const auto& damage : damagesOfTheFile())
           for (const bool inPlace : {true, false}) ways.emplace_back(damage, inPlace);
         return ways;
       }()) {
    SCOPED_TRACE(std::string(damage.what) + (inPlace ? ", written where the file lies" : ", a file put in its place"));
    Bytes bytes = whole;
    damage.apply(bytes);
    const auto reads = parsePlist(bytes);
    if (damage.stillReads) {
      ASSERT_EQ(reads && reads->is_object(), *damage.stillReads);
    }
    ASSERT_TRUE(inPlace ? overwrite(file(), bytes) : writeFileAtomically(file(), bytes));

    defaults().reset();
    defaults().load();
    EXPECT_EQ(defaults().dictionaryRepresentation(), before);
    EXPECT_EQ(readFile(file()), whole) << "the file is written again from the copy";
    EXPECT_EQ(readFile(copy()), whole);
    ASSERT_TRUE(defaults().damagedFileSetAside());
    EXPECT_EQ(readFile(*defaults().damagedFileSetAside()), bytes);
    EXPECT_FALSE(defaults().lastGoodCopySetAside());
    // A write of the same values leaves both alone; the next start reads them.
    EXPECT_TRUE(defaults().synchronize());
    defaults().reset();
    defaults().load();
    EXPECT_EQ(defaults().dictionaryRepresentation(), before);
    EXPECT_FALSE(defaults().damagedFileSetAside());
  }
}

// With no whole generation, each record that still reads is taken, the file's
// before the copy's; both damaged files are kept aside, and what replaces them
// is written whole.
TEST_P(UserDefaultsGenerationsTest, WithNoWholeGenerationWhatStillReadsIsTakenAndBothAreKeptAside) {
  const Value before = written();
  const Bytes whole = *readFile(file());
  Bytes cut = whole;
  cut.resize(whole.size() * 3 / 4);
  const Bytes garbage = {'\x01', 'g', 'a', 'r', 'b', 'a', 'g', 'e'};
  struct Case {
    const char* what;
    std::optional<Bytes> file, copy;
    bool keepsRecords;
  } cases[] = {
      {"the file cut, the copy garbage", cut, garbage, true},
      {"the file garbage, the copy cut", garbage, cut, true},
      {"both garbage", garbage, garbage, false},
      {"the file cut, no copy", cut, std::nullopt, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(writeFileAtomically(file(), *c.file));
    removeItem(copy());
    if (c.copy) {
      ASSERT_TRUE(writeFileAtomically(copy(), *c.copy));
    }
    defaults().reset();
    defaults().load();
    const Value after = defaults().dictionaryRepresentation();
    for (const auto& [key, value] : after.items()) EXPECT_EQ(value, valueFor(before, key)) << key;
    if (c.keepsRecords) {
      EXPECT_EQ(valueFor(after, "selectCityName"), Value("上海"));
    } else {
      EXPECT_TRUE(after.empty());
    }
    EXPECT_TRUE(heldAside(file(), *c.file));
    if (c.copy) {
      EXPECT_TRUE(heldAside(copy(), *c.copy));
    }
    // What replaced them reads whole, as both generations.
    defaults().reset();
    defaults().load();
    EXPECT_EQ(defaults().dictionaryRepresentation(), after);
    EXPECT_FALSE(defaults().damagedFileSetAside());
    EXPECT_FALSE(defaults().lastGoodCopySetAside());
    EXPECT_EQ(readFile(file()), readFile(copy()));
  }
}

// A start that found damage, ended at each of its writes in turn (the process
// gone from there on), and started again, has every record; so has one ended
// at each write of an ordinary save, with the values before or after it.
TEST_P(UserDefaultsGenerationsTest, AStartOrASaveEndedAtAnyWriteLeavesEveryRecordForTheNext) {
  const Value before = written();
  const Bytes whole = *readFile(file());
  const std::vector<std::pair<std::string, std::optional<std::string>>> generations = {{file(), digestOf(file())},
                                                                                         {copy(), digestOf(copy())}};
  Bytes readable = whole;
  std::fill_n(readable.begin() + 40, 20, 'f');
  Bytes cut = whole;
  cut.resize(whole.size() * 3 / 4);

  struct Case {
    const char* what;
    Bytes file;
    std::optional<Bytes> copy;  // nullopt: none
  } cases[] = {{"readable damage beside the copy", readable, whole}, {"the file cut, no copy", cut, std::nullopt}};
  for (const auto& c : cases) {
    // What a start that is not ended leaves.
    const auto damage = [&] {
      for (const auto& aside : keptAside(file())) removeItem(aside);
      ASSERT_TRUE(writeFileAtomically(file(), c.file));
      removeItem(copy());
      if (c.copy) {
        ASSERT_TRUE(writeFileAtomically(copy(), *c.copy));
      }
      // Each generation there with the digest of what was written.
      for (const auto& [path, digest] : generations) {
        if (fileExists(path)) {
          ASSERT_TRUE(putDigest(path, *digest));
        }
      }
      defaults().reset();
    };
    damage();
    defaults().load();
    const Value expected = defaults().dictionaryRepresentation();
    if (c.copy) {
      EXPECT_EQ(expected, before);
    }
    ASSERT_TRUE(hasKey(expected, "UserLoginInfo"));

    int writes = 0;
    for (int endAt = 1;; ++endAt) {
      SCOPED_TRACE(std::string(c.what) + ", ended at write " + std::to_string(endAt));
      damage();
      int write = 0;
      bool ended = false;
      defaults().setAfterEachWriteForTesting([&](const std::string&) {
        if (++write == endAt) throw StartEnded{};
      });
      try {
        defaults().load();
      } catch (const StartEnded&) {
        ended = true;
      }
      defaults().setAfterEachWriteForTesting(nullptr);
      defaults().reset();
      defaults().load();
      EXPECT_EQ(defaults().dictionaryRepresentation(), expected);
      EXPECT_TRUE(heldAside(file(), c.file)) << "the damaged bytes are kept";
      if (!ended) {
        writes = endAt - 1;
        break;
      }
    }
    // Kept aside, then the file (and the copy), each with its digest.
    EXPECT_GE(writes, 1 + (c.copy ? 1 : 2) * filesOfAGeneration());
  }

  // An ordinary save, ended at each of its writes.
  defaults().setString("selectCityName", "广州");
  defaults().setString("selectCityID", "1");
  ASSERT_TRUE(defaults().synchronize());
  const Value older = defaults().dictionaryRepresentation();
  for (int endAt = 1; endAt <= 2 * filesOfAGeneration(); ++endAt) {
    SCOPED_TRACE("a save ended at write " + std::to_string(endAt));
    defaults().setString("selectCityName", "天津" + std::to_string(endAt));
    const Value newer = defaults().dictionaryRepresentation();
    int write = 0;
    defaults().setAfterEachWriteForTesting([&](const std::string&) {
      if (++write == endAt) throw StartEnded{};
    });
    EXPECT_THROW(defaults().synchronize(), StartEnded);
    defaults().setAfterEachWriteForTesting(nullptr);
    defaults().reset();
    defaults().load();
    const Value after = defaults().dictionaryRepresentation();
    EXPECT_TRUE(after == older || after == newer) << toJson(after);
    // The write the end cut short is made again.
    defaults().setString("selectCityName", "天津" + std::to_string(endAt));
    ASSERT_TRUE(defaults().synchronize());
    defaults().reset();
    defaults().load();
    EXPECT_EQ(defaults().dictionaryRepresentation(), newer);
    defaults().setString("selectCityName", "广州");
    ASSERT_TRUE(defaults().synchronize());
  }
}

// Each start that finds the file damaged keeps its bytes aside; the last few
// are kept, the older ones go.
TEST_P(UserDefaultsGenerationsTest, OnlyTheLastFewDamagedFilesAreKept) {
  const Value before = written();
  const Bytes whole = *readFile(file());
  std::vector<Bytes> damaged;
  for (int n = 0; n < kDamagedFilesKept + 3; ++n) {
    Bytes bytes = whole;
    bytes.resize(bytes.size() / 2 + std::size_t(n));
    damaged.push_back(bytes);
    ASSERT_TRUE(writeFileAtomically(file(), bytes));
    defaults().reset();
    defaults().load();
    EXPECT_EQ(defaults().dictionaryRepresentation(), before);
  }
  const auto kept = keptAside(file());
  ASSERT_EQ(kept.size(), std::size_t(kDamagedFilesKept));
  for (int i = 0; i < kDamagedFilesKept; ++i)
    EXPECT_EQ(readFile(kept[i]), damaged[damaged.size() - kDamagedFilesKept + i]);
}

// Preferences written before digests were read as they read, once; the next
// write gives both generations their digests.
TEST_P(UserDefaultsGenerationsTest, PreferencesWithoutADigestAreReadAsTheyReadAndGetOneWhenWritten) {
  const Value old{{"selectCityID", "475"}, {"selectCityName", "北京"}, {"flag", "1"}};
  ASSERT_TRUE(createDirectory(preferencesDirectory()));
  const Bytes oldBytes = *serializePlist(old, PlistFormat::Binary);
  ASSERT_TRUE(writeFileAtomically(file(), oldBytes));
  // Beside it, a copy that does not read: written again from the file, with
  // a digest of its own.
  ASSERT_TRUE(writeFileAtomically(copy(), std::string_view("\x01garbage")));
  defaults().reset();
  defaults().load();
  EXPECT_EQ(defaults().dictionaryRepresentation(), old);
  EXPECT_FALSE(defaults().damagedFileSetAside());
  EXPECT_TRUE(defaults().lastGoodCopySetAside());
  EXPECT_EQ(readFile(copy()), oldBytes);
  EXPECT_EQ(digestOf(copy()), "1 " + sha256Hex(oldBytes) + "\n");

  defaults().setString("newsNum", "3");
  ASSERT_TRUE(defaults().synchronize());
  for (const std::string& path : {file(), copy()}) {
    const auto record = digestOf(path);
    ASSERT_TRUE(record) << path;
    EXPECT_NE(record->find(sha256Hex(*readFile(path))), std::string::npos) << path;
  }
}

// Preferences whose digests lie beside them (written where the file system
// kept no attributes, or by an earlier version) are read whole; once written
// where attributes are kept, the digests go with the files, and none is left
// beside them to contradict them.
TEST_P(UserDefaultsGenerationsTest, DigestsBesideTheFilesMoveIntoThemWhereTheFileSystemKeepsThem) {
  refuseFileAttributesForTesting(true);
  const Value before = written();
  refuseFileAttributesForTesting(GetParam());
  for (const std::string& path : {file(), copy()}) ASSERT_TRUE(fileExists(path + kDigestFileSuffix));
  defaults().reset();
  defaults().load();
  EXPECT_EQ(defaults().dictionaryRepresentation(), before);
  EXPECT_FALSE(defaults().damagedFileSetAside());

  defaults().setString("newsNum", "4");
  ASSERT_TRUE(defaults().synchronize());
  for (const std::string& path : {file(), copy()}) {
    EXPECT_EQ(fileExists(path + kDigestFileSuffix), GetParam()) << path;
    const auto record = digestOf(path);
    ASSERT_TRUE(record) << path;
    EXPECT_NE(record->find(sha256Hex(*readFile(path))), std::string::npos) << path;
  }
  const Value after = defaults().dictionaryRepresentation();
  defaults().reset();
  defaults().load();
  EXPECT_EQ(defaults().dictionaryRepresentation(), after);
}

INSTANTIATE_TEST_SUITE_P(DigestKept, UserDefaultsGenerationsTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "BesideTheFile" : "WithTheFile";
                         });

TEST(Sha256Test, DigestsAreTheStandardOnes) {
  struct Case {
    std::string bytes;
    const char* digest;
  } cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const auto& c : cases) EXPECT_EQ(sha256Hex(c.bytes), c.digest) << c.bytes.substr(0, 20);
}

}  // namespace
