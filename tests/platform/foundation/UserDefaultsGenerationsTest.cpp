// The preferences are known whole by the digest of what was written, kept in
// two generations: damage that still reads is never taken for the values, a
// start that finds damage and ends at any write leaves everything for the
// next, and only the last few damaged files are kept. Each holds with the
// digest kept with the file and with it kept beside the file, as on a file
// system that keeps no attributes.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Files.h"
#include "platform/foundation/Plist.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sha256.h"
#include "platform/foundation/UserDefaults.h"
#include "DiskWithoutRoom.h"
#include "TempHome.h"

using namespace platform;
using platform::testing::TempHome;

namespace {

// Thrown where a test ends a start: the process is gone from that write on.
struct StartEnded {};

// PreferencesPlace the preferences lie: on a file system that keeps attributes, on one
// that keeps none, or in a home copied by a tool that drops them.
enum class PreferencesPlace { AttributesKept, AttributesRefused, CopiedByCp, CopiedByTar };

// Runs a shell command; whether it ended well.
bool runShell(const std::string& command) { return std::system(command.c_str()) == 0; }

class UserDefaultsGenerationsTest : public ::testing::TestWithParam<PreferencesPlace> {
 protected:
  void SetUp() override {
    refuseFileAttributesForTesting(GetParam() == PreferencesPlace::AttributesRefused);
    defaults().load();
  }
  void TearDown() override {
    defaults().setAfterEachWriteForTesting(nullptr);
    refuseFileAttributesForTesting(false);
    defaults().reset();
    if (!moved_.empty()) removeItem(moved_);
  }
  static UserDefaults& defaults() { return UserDefaults::standardUserDefaults(); }

  // The record the generation at `path` carries inside itself.
  static std::optional<std::string> digestOf(const std::string& path) {
    const auto values = readPlistFile(path);
    if (!values || !values->is_object() || !valueFor(*values, kWriteRecordKey).is_string()) return std::nullopt;
    return valueFor(*values, kWriteRecordKey).get<std::string>();
  }
  // The number of the write a generation's record holds.
  static long long numberOf(const std::string& path) {
    const auto record = digestOf(path);
    return record ? std::atoll(record->c_str() + sizeof(kWriteRecordKey)) : -1;
  }

  // For the copied homes: the home moves to a copy made by the tool, which
  // keeps no attributes, and the defaults read it again.
  void carry() {
    if (GetParam() != PreferencesPlace::CopiedByCp && GetParam() != PreferencesPlace::CopiedByTar) return;
    defaults().finishWrites();
    char pattern[] = "/tmp/vorn-carried-XXXXXX";
    const std::string to = ::mkdtemp(pattern);
    const std::string from = homeDirectory();
    ASSERT_TRUE(GetParam() == PreferencesPlace::CopiedByCp
                    ? runShell("cp -r '" + from + "/.' '" + to + "'")
                    : runShell("tar -C '" + from + "' -cf - . | tar -C '" + to + "' -xf -"));
    ASSERT_TRUE(setHomeDirectory(to));
    if (!moved_.empty()) removeItem(moved_);
    moved_ = to;
    defaults().reset();
    defaults().load();
  }

  // A member's preferences, written whole: both generations and their digests.
  Value written() {
    defaults().setString("selectCityID", "542");
    defaults().setString("selectCityName", "上海");
    defaults().setString("flag", "1");
    defaults().setObject("UserLoginInfo", Value{{"status", "1"}, {"uid", "10002"}, {"uname", "沃恩车友"}});
    defaults().setObject("fid", Value::array({"12", "34", "56"}));
    EXPECT_TRUE(defaults().synchronize());
    carry();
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
  std::string moved_;  // the copy the home moved to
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
    // Kept aside, then the file (and the copy), each with its record inside.
    EXPECT_GE(writes, 1 + (c.copy ? 1 : 2));
  }

  // An ordinary save, ended at each of its writes.
  defaults().setString("selectCityName", "广州");
  defaults().setString("selectCityID", "1");
  ASSERT_TRUE(defaults().synchronize());
  const Value older = defaults().dictionaryRepresentation();
  for (int endAt = 1; endAt <= 2; ++endAt) {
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

// Preferences written before digests were read as they read, once; a copy
// beside them that does not read is kept aside, and both generations are
// written again with their records inside.
TEST_P(UserDefaultsGenerationsTest, PreferencesWithoutADigestAreReadAsTheyReadAndGetOneWhenWritten) {
  const Value old{{"selectCityID", "475"}, {"selectCityName", "北京"}, {"flag", "1"}};
  ASSERT_TRUE(createDirectory(preferencesDirectory()));
  const Bytes oldBytes = *serializePlist(old, PlistFormat::Binary);
  ASSERT_TRUE(writeFileAtomically(file(), oldBytes));
  ASSERT_TRUE(writeFileAtomically(copy(), std::string_view("\x01garbage")));
  defaults().reset();
  defaults().load();
  EXPECT_EQ(defaults().dictionaryRepresentation(), old);
  EXPECT_FALSE(defaults().damagedFileSetAside());
  EXPECT_TRUE(defaults().lastGoodCopySetAside());
  EXPECT_EQ(readFile(copy()), readFile(file()));
  EXPECT_EQ(numberOf(copy()), 1);

  defaults().setString("newsNum", "3");
  ASSERT_TRUE(defaults().synchronize());
  for (const std::string& path : {file(), copy()}) EXPECT_EQ(numberOf(path), 2) << path;
  const Value after = defaults().dictionaryRepresentation();
  defaults().reset();
  defaults().load();
  EXPECT_EQ(defaults().dictionaryRepresentation(), after);
}

// Preferences an earlier version wrote, their digests in an attribute or in a
// file beside them, are read whole (a copy that dropped the attributes reads
// them as from before digests); the next write moves each record inside its
// file, and leaves nothing beside them nor on them to contradict it.
TEST_P(UserDefaultsGenerationsTest, DigestsOfAnEarlierVersionMoveIntoTheFiles) {
  const Value before{{"selectCityID", "542"}, {"selectCityName", "上海"}, {"flag", "1"}};
  const Bytes bytes = *serializePlist(before, PlistFormat::Binary);
  const std::string record = "7 " + sha256Hex(bytes) + "\n";
  ASSERT_TRUE(createDirectory(preferencesDirectory()));
  for (const std::string& path : {file(), copy()}) {
    ASSERT_TRUE(writeFileAtomically(path, bytes));
    ASSERT_TRUE(keepsFileAttributes(preferencesDirectory()) ? writeFileAttribute(path, {kDigestAttribute, record})
                                                            : writeFileAtomically(path + kDigestFileSuffix, record));
  }
  defaults().reset();
  defaults().load();
  EXPECT_EQ(defaults().dictionaryRepresentation(), before);
  EXPECT_FALSE(defaults().damagedFileSetAside());
  carry();
  EXPECT_EQ(defaults().dictionaryRepresentation(), before);

  defaults().setString("newsNum", "4");
  ASSERT_TRUE(defaults().synchronize());
  for (const std::string& path : {file(), copy()}) {
    EXPECT_FALSE(fileExists(path + kDigestFileSuffix)) << path;
    EXPECT_FALSE(readFileAttribute(path, kDigestAttribute)) << path;
    EXPECT_GE(numberOf(path), 1) << path;
  }
  const Value after = defaults().dictionaryRepresentation();
  defaults().reset();
  defaults().load();
  EXPECT_EQ(defaults().dictionaryRepresentation(), after);
  EXPECT_FALSE(hasKey(after, kWriteRecordKey));
}

// Two whole generations of the same write that differ cannot be ordered: the
// file is taken, the copy kept aside (never written over), and the start says
// so.
TEST_P(UserDefaultsGenerationsTest, GenerationsOfOneWriteThatDifferAreNeitherWrittenOver) {
  written();
  const Bytes a = *readFile(file());
  // Two starts from the same generation, each writing the next one its way.
  const auto nextFrom = [&](const char* city) {
    for (const std::string& path : {file(), copy()}) EXPECT_TRUE(writeFileAtomically(path, a));
    defaults().reset();
    defaults().load();
    defaults().setString("selectCityName", city);
    EXPECT_TRUE(defaults().synchronize());
    return *readFile(file());
  };
  const Bytes b = nextFrom("广州");
  const Bytes c = nextFrom("天津");
  ASSERT_EQ(numberOf(file()), numberOf(copy()));
  ASSERT_TRUE(writeFileAtomically(copy(), b));
  defaults().reset();
  ::testing::internal::CaptureStderr();
  defaults().load();
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(defaults().stringForKey("selectCityName"), "天津");
  EXPECT_TRUE(heldAside(copy(), b));
  EXPECT_EQ(readFile(copy()), c);
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  EXPECT_NE(said.find(kLastGoodFileSuffix), std::string::npos) << said;
}

// An older backup of the file put back (with its times and modes) after the
// home was copied: what was written since is not lost, and what the backup
// held is not taken.
TEST_P(UserDefaultsGenerationsTest, AnOlderBackupPutBackLosesNothingNewer) {
  written();
  const std::string backup = home_ / "vorn.plist.backup";
  ASSERT_TRUE(runShell("cp -a '" + file() + "' '" + backup + "'"));
  defaults().setString("selectCityName", "广州");
  defaults().removeObject("UserLoginInfo");
  ASSERT_TRUE(defaults().synchronize());
  const Value newer = defaults().dictionaryRepresentation();
  ASSERT_TRUE(runShell("cp -a '" + backup + "' '" + file() + "'"));
  defaults().reset();
  defaults().load();
  EXPECT_EQ(defaults().dictionaryRepresentation(), newer);
  // The file is brought level: damage to the copy later gives nothing older.
  ASSERT_TRUE(overwrite(copy(), {'\x01', 'x'}));
  defaults().reset();
  defaults().load();
  EXPECT_EQ(defaults().dictionaryRepresentation(), newer);
}

// A save the disk refused writes neither generation (the copy never falls
// behind the file); the changes stay, are written by a retry on the main
// loop's clock once there is room, and damage to the file afterwards gives
// back nothing the save removed.
TEST_P(UserDefaultsGenerationsTest, ARefusedSaveWritesNeitherAndIsMadeAgainWhenItCan) {
  RunLoop::main().adoptCurrentThread();
  RunLoop::main().useVirtualClock(1.8e9);
  defaults().setString("draft", std::string(4096, 'd'));
  written();
  const Bytes fileBefore = *readFile(file()), copyBefore = *readFile(copy());
  const long writes = defaults().writeCount();
  // A sign-out on a disk with no room for the new generations.
  defaults().removeObject("UserLoginInfo");
  defaults().removeObject("draft");
  defaults().setString("padding", std::string(8192, 'p'));
  EXPECT_FALSE(platform::testing::writtenWithoutRoom([] { return defaults().synchronize(); }));
  EXPECT_EQ(readFile(file()), fileBefore);
  EXPECT_EQ(readFile(copy()), copyBefore);
  EXPECT_FALSE(defaults().hasObjectForKey("UserLoginInfo"));
  // Room again: the retry writes both.
  RunLoop::main().runFor(kWriteRetrySeconds + 1);
  ASSERT_TRUE(RunLoop::main().settle(10));
  EXPECT_EQ(defaults().writeCount(), writes + 1);
  EXPECT_EQ(readFile(file()), readFile(copy()));
  Bytes damaged = *readFile(file());
  std::fill_n(damaged.begin() + 40, 20, 'f');
  ASSERT_TRUE(overwrite(file(), damaged));
  defaults().reset();
  defaults().load();
  EXPECT_FALSE(defaults().hasObjectForKey("UserLoginInfo"));
  EXPECT_FALSE(defaults().hasObjectForKey("draft"));
  RunLoop::main().useSystemClock();
}

// A save refused, then the process ending: the changes are written as it ends.
TEST_P(UserDefaultsGenerationsTest, ARefusedSaveIsWrittenBeforeTheProcessEnds) {
  written();
  defaults().removeObject("UserLoginInfo");
  defaults().setString("padding", std::string(8192, 'p'));
  EXPECT_FALSE(platform::testing::writtenWithoutRoom([] { return defaults().synchronize(); }));
  defaults().finishWrites();
  EXPECT_FALSE(hasKey(*readPlistFile(file()), "UserLoginInfo"));
  EXPECT_FALSE(hasKey(*readPlistFile(copy()), "UserLoginInfo"));
}

// After damaged starts, removing the generations kept aside (as a sign-out
// does) and writing leaves the member's name in no file under the home.
TEST_P(UserDefaultsGenerationsTest, NoFileKeepsTheLoginOnceTheSetAsideGenerationsAreRemoved) {
  written();
  const Bytes whole = *readFile(file());
  for (int n = 0; n < 2; ++n) {
    Bytes bytes = whole;
    std::fill_n(bytes.begin() + 40 + n, 20, 'f');
    ASSERT_TRUE(overwrite(file(), bytes));
    defaults().reset();
    defaults().load();
  }
  ASSERT_FALSE(keptAside(file()).empty());
  defaults().removeObject("UserLoginInfo");
  defaults().removeSetAsideGenerations();
  ASSERT_TRUE(defaults().synchronize());
  const std::string name = "沃恩车友";
  for (const auto& entry : std::filesystem::recursive_directory_iterator(homeDirectory())) {
    if (!entry.is_regular_file()) continue;
    const auto text = readFileText(entry.path().string());
    EXPECT_EQ(text.value_or("").find(name), std::string::npos) << entry.path();
  }
}

// Whether it is a folder in the file's place (for anyone) or a file this user
// may not read (a user that is not root), a generation that is there but does
// not read is neither written over nor set aside, no write is made while it
// is so, and the start says why once.
TEST_P(UserDefaultsGenerationsTest, AGenerationThatCannotBeReadIsNeitherWrittenOverNorSetAside) {
  written();
  const Bytes whole = *readFile(copy());
  ASSERT_TRUE(removeItem(file()));
  ASSERT_TRUE(createDirectory(file()));
  defaults().reset();
  ::testing::internal::CaptureStderr();
  defaults().load();
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  EXPECT_NE(said.find(std::string(kPreferencesFolder) + "/" + kUserDefaultsFileName + " (not a regular file)"),
            std::string::npos)
      << said;
  EXPECT_EQ(defaults().stringForKey("selectCityName"), "上海") << "the copy that reads is taken";
  defaults().setString("selectCityName", "北京");
  EXPECT_FALSE(defaults().synchronize());
  EXPECT_TRUE(isDirectory(file()));
  EXPECT_EQ(readFile(copy()), whole);
  EXPECT_TRUE(keptAside(file()).empty());
  EXPECT_TRUE(keptAside(copy()).empty());
}

INSTANTIATE_TEST_SUITE_P(Preferences, UserDefaultsGenerationsTest,
                         ::testing::Values(PreferencesPlace::AttributesKept, PreferencesPlace::AttributesRefused, PreferencesPlace::CopiedByCp,
                                           PreferencesPlace::CopiedByTar),
                         [](const ::testing::TestParamInfo<PreferencesPlace>& info) {
                           switch (info.param) {
                             case PreferencesPlace::AttributesKept:
                               return "AttributesKept";
                             case PreferencesPlace::AttributesRefused:
                               return "AttributesRefused";
                             case PreferencesPlace::CopiedByCp:
                               return "CopiedByCp";
                             case PreferencesPlace::CopiedByTar:
                               return "CopiedByTar";
                           }
                           return "";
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
