#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>
#include <string>

#include "platform/foundation/Files.h"
#include "platform/foundation/Text.h"
#include "DiskWithoutRoom.h"
#include "TempHome.h"

using namespace platform;
using platform::testing::TempHome;

namespace {

std::string text(const std::optional<Bytes>& b) {
  return b ? std::string(b->begin(), b->end()) : std::string("<absent>");
}

// Everything in a folder that is not one of the expected names (left-over temporaries).
std::vector<std::string> strays(const std::string& folder, std::vector<std::string> expected) {
  std::vector<std::string> out;
  for (auto& name : listDirectory(folder)) {
    if (std::find(expected.begin(), expected.end(), name) == expected.end()) out.push_back(name);
  }
  return out;
}

}  // namespace

TEST(FilesTest, HomeFolderHasTheSandboxLayout) {
  TempHome home;
  EXPECT_EQ(homeDirectory(), home.path());
  for (const char* sub : {"Documents", "Library/Caches", "Library/Preferences", "tmp"}) {
    EXPECT_TRUE(isDirectory(home / sub)) << sub;
  }
  EXPECT_EQ(cachesDirectory(), home / "Library/Caches");
  EXPECT_EQ(preferencesDirectory(), home / "Library/Preferences");
  EXPECT_FALSE(setHomeDirectory(""));
  EXPECT_EQ(homeDirectory(), home.path());
}

TEST(FilesTest, AtomicWriteReplacesTheWholeFileAndLeavesNoTemporary) {
  TempHome home;
  const std::string path = home / "Documents/list.plist";
  ASSERT_TRUE(writeFileAtomically(path, std::string(5000, 'a')));
  ASSERT_TRUE(writeFileAtomically(path, std::string_view("short")));
  EXPECT_EQ(text(readFile(path)), "short");
  EXPECT_EQ(readFileText(path).value_or(""), "short");
  EXPECT_TRUE(strays(home / "Documents", {"list.plist"}).empty());
  ASSERT_TRUE(writeFileAtomically(path, std::string_view("")));
  EXPECT_EQ(text(readFile(path)), "");  // an empty file is present, not absent
}

TEST(FilesTest, ReadingGivesEveryByteWhateverTheSizeTheSystemReported) {
  TempHome home;
  // Larger than one read of a pipe or a page cache run, with no repeating stretch.
  std::string big(3 * 1024 * 1024 + 17, '\0');
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>((i * 2654435761u) >> 13);
  const std::string path = home / "Documents/big";
  ASSERT_TRUE(writeFileAtomically(path, big));
  EXPECT_TRUE(text(readFile(path)) == big);
  EXPECT_TRUE(readFileText(path).value_or("") == big);
  // The system's own files report a size of 0 and still hold text.
  const std::string status = readFileText("/proc/self/status").value_or("");
  EXPECT_NE(status.find("Name:"), std::string::npos);
  EXPECT_GT(status.size(), 512u);  // more than one small step past the reported size
}

TEST(FilesTest, FailedWriteLeavesTheEarlierFileInPlace) {
  TempHome home;
  const std::string folder = home / "Documents";
  const std::string path = folder + "/draft";
  ASSERT_TRUE(writeFileAtomically(path, std::string_view("earlier")));

  EXPECT_FALSE(platform::testing::writtenWithoutRoom([&] { return writeFileAtomically(path, std::string(64 * 1024, 'x')); }));
  EXPECT_EQ(text(readFile(path)), "earlier");
  EXPECT_TRUE(strays(folder, {"draft"}).empty());
}

TEST(FilesTest, WriteKilledMidwayLeavesATemporaryThatTheNextLaunchRemoves) {
  TempHome home;
  const std::string folder = home / "Library/Preferences";
  const std::string path = folder + "/vorn.plist";
  ASSERT_TRUE(writeFileAtomically(path, std::string_view("earlier")));
  // A child writes a big file over and over and is killed -9 while a temporary exists.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const std::string big(8 * 1024 * 1024, 'x');
    for (;;) writeFileAtomically(path, big);
  }
  bool seen = false;
  for (int i = 0; i < 200000 && !seen; ++i) seen = !strays(folder, {"vorn.plist"}).empty();
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  ASSERT_TRUE(seen) << "the writer never showed a temporary file";

  // Other files that merely look alike stay; the nested leftover goes.
  ASSERT_TRUE(writeFileAtomically(home / "Documents/.tmp-notes", std::string_view("mine")));
  ASSERT_TRUE(writeFileAtomically(home / "Documents/.list.plist.tmp-abc123", std::string_view("half")));
  const auto leftovers = strays(folder, {"vorn.plist"}).size();
  EXPECT_EQ(removeAtomicWriteLeftovers(home.path()), leftovers + 1);
  EXPECT_TRUE(strays(folder, {"vorn.plist"}).empty());
  EXPECT_EQ(listDirectory(home / "Documents"), std::vector<std::string>{".tmp-notes"});
  const auto survivor = readFile(path);
  ASSERT_TRUE(survivor);
  EXPECT_TRUE(text(survivor) == "earlier" || survivor->size() == 8u * 1024 * 1024);
}

TEST(FilesTest, MovingAsideNeverOverwritesAnEarlierCopy) {
  TempHome home;
  const std::string path = home / "Library/Preferences/vorn.plist";
  EXPECT_FALSE(moveItemAside(path, ".damaged"));
  for (const char* content : {"first", "second", "third"}) {
    ASSERT_TRUE(writeFileAtomically(path, std::string_view(content)));
    ASSERT_TRUE(moveItemAside(path, ".damaged"));
  }
  EXPECT_FALSE(fileExists(path));
  EXPECT_EQ(text(readFile(path + ".damaged")), "first");
  EXPECT_EQ(text(readFile(path + ".damaged-2")), "second");
  EXPECT_EQ(text(readFile(path + ".damaged-3")), "third");
}

TEST(FilesTest, WriteThatCannotLandReportsFailure) {
  TempHome home;
  // A folder in the way of the target.
  const std::string blocked = home / "Documents/blocked";
  ASSERT_TRUE(createDirectory(blocked + "/inside"));
  EXPECT_FALSE(writeFileAtomically(blocked, std::string_view("x")));
  EXPECT_TRUE(isDirectory(blocked + "/inside"));
  EXPECT_TRUE(strays(home / "Documents", {"blocked"}).empty());
  // A missing folder, and a file where a folder should be.
  EXPECT_FALSE(writeFileAtomically(home / "Documents/missing/file", std::string_view("x")));
  ASSERT_TRUE(writeFileAtomically(home / "Documents/plain", std::string_view("x")));
  EXPECT_FALSE(writeFileAtomically(home / "Documents/plain/file", std::string_view("x")));
  EXPECT_EQ(text(readFile(home / "Documents/plain")), "x");
}

// Files written together are placed only once every one of them is written:
// one that cannot be written (the disk full midway) leaves every earlier file
// as it was; one that cannot be placed (a folder in its way), or a writer that
// stops between the renames, leaves what was placed before it, and no
// temporary.
TEST(FilesTest, FilesWrittenTogetherArePlacedInOrderOnlyOnceAllAreWritten) {
  TempHome home;
  const std::string folder = home / "Library/Preferences";
  const std::string file = folder + "/vorn.plist", digest = file + ".sha256";
  const auto earlier = [&] {
    ASSERT_TRUE(writeFileAtomically(file, std::string_view("earlier")));
    ASSERT_TRUE(writeFileAtomically(digest, std::string_view("earlier digest")));
  };
  earlier();

  std::vector<std::string> placed;
  const auto note = [&](const std::string& path) { placed.push_back(path); };
  ASSERT_TRUE(createDirectory(folder + "/blocked/inside"));
  // Written, then not placed: what came before it in the order is placed.
  EXPECT_FALSE(writeFilesAtomically({{file, "newer"}, {folder + "/blocked", "x"}}, note));
  EXPECT_EQ(placed, std::vector<std::string>{file});
  EXPECT_TRUE(isDirectory(folder + "/blocked/inside"));
  placed.clear();
  earlier();

  const std::string big(64 * 1024, 'x');
  EXPECT_FALSE(platform::testing::writtenWithoutRoom([&] { return writeFilesAtomically({{file, "newer"}, {digest, big}}, note); }));
  EXPECT_TRUE(placed.empty());
  EXPECT_EQ(text(readFile(file)), "earlier");
  EXPECT_EQ(text(readFile(digest)), "earlier digest");
  EXPECT_TRUE(strays(folder, {"vorn.plist", "vorn.plist.sha256", "blocked"}).empty());

  struct Stopped {};
  EXPECT_THROW(writeFilesAtomically({{file, "newer"}, {digest, "newer digest"}},
                                    [&](const std::string& path) {
                                      note(path);
                                      throw Stopped{};
                                    }),
               Stopped);
  EXPECT_EQ(placed, std::vector<std::string>{file});
  EXPECT_EQ(text(readFile(file)), "newer");
  EXPECT_EQ(text(readFile(digest)), "earlier digest");
  EXPECT_TRUE(strays(folder, {"vorn.plist", "vorn.plist.sha256", "blocked"}).empty());

  placed.clear();
  earlier();
  EXPECT_TRUE(writeFilesAtomically({{file, "newer"}, {digest, "newer digest"}}, note));
  EXPECT_EQ(placed, (std::vector<std::string>{file, digest}));
  EXPECT_EQ(text(readFile(file)), "newer");
  EXPECT_EQ(text(readFile(digest)), "newer digest");
}

// An attribute is written with its file and goes with it: a file put in its
// place has none. Where the file system keeps none, the write fails and the
// earlier file stays, attribute and all.
TEST(FilesTest, AnAttributeIsPlacedWithItsFileAndReplacedWithIt) {
  TempHome home;
  const std::string folder = home / "Library/Preferences";
  const std::string file = folder + "/vorn.plist";
  if (!keepsFileAttributes(folder)) GTEST_SKIP() << "this file system keeps no attributes";
  EXPECT_FALSE(readFileAttribute(file, "vorn.sha256"));
  ASSERT_TRUE(writeFilesAtomically({{file, "first", FileAttribute{"vorn.sha256", "1 digest"}}}));
  EXPECT_EQ(readFileAttribute(file, "vorn.sha256"), "1 digest");
  EXPECT_FALSE(readFileAttribute(file, "another"));
  ASSERT_TRUE(writeFileAttribute(file, {"vorn.sha256", std::string(300, 'd')}));
  EXPECT_EQ(readFileAttribute(file, "vorn.sha256"), std::string(300, 'd'));

  refuseFileAttributesForTesting(true);
  EXPECT_FALSE(keepsFileAttributes(folder));
  EXPECT_FALSE(writeFilesAtomically({{file, "second", FileAttribute{"vorn.sha256", "2 digest"}}}));
  EXPECT_FALSE(writeFileAttribute(file, {"vorn.sha256", "2 digest"}));
  refuseFileAttributesForTesting(false);
  EXPECT_EQ(text(readFile(file)), "first");
  EXPECT_EQ(readFileAttribute(file, "vorn.sha256"), std::string(300, 'd'));
  EXPECT_TRUE(strays(folder, {"vorn.plist"}).empty());

  ASSERT_TRUE(writeFileAtomically(file, std::string_view("another program's")));
  EXPECT_FALSE(readFileAttribute(file, "vorn.sha256"));
}

TEST(FilesTest, UnreadableOrMissingFileCountsAsAbsent) {
  TempHome home;
  EXPECT_FALSE(readFile(home / "Documents/nothing"));
  EXPECT_FALSE(readFile(home / "Documents"));  // a folder is not a file
  ASSERT_EQ(symlink((home / "nowhere").c_str(), (home / "Documents/dangling").c_str()), 0);
  EXPECT_FALSE(readFile(home / "Documents/dangling"));
  EXPECT_TRUE(fileExists(home / "Documents/dangling"));
}

TEST(FilesTest, CreateAndRemoveTrees) {
  TempHome home;
  const std::string deep = home / "Library/Caches/a/b/c";
  EXPECT_TRUE(createDirectory(deep));
  EXPECT_TRUE(createDirectory(deep));  // already there
  ASSERT_TRUE(writeFileAtomically(deep + "/f", std::string_view("1")));
  // A link inside the tree is removed as a link; its target survives.
  ASSERT_TRUE(writeFileAtomically(home / "Documents/keep", std::string_view("k")));
  ASSERT_EQ(symlink((home / "Documents").c_str(), (home / "Library/Caches/a/link").c_str()), 0);
  EXPECT_TRUE(removeItem(home / "Library/Caches/a"));
  EXPECT_FALSE(fileExists(home / "Library/Caches/a"));
  EXPECT_EQ(text(readFile(home / "Documents/keep")), "k");
  EXPECT_TRUE(removeItem(home / "Library/Caches/a"));  // nothing there: nothing to do
  EXPECT_FALSE(createDirectory(home / "Documents/keep/sub"));
  EXPECT_EQ((std::vector<std::string>{"keep"}), listDirectory(home / "Documents"));
}

TEST(FilesTest, FolderSizeCountsFilesLinksAndSubfoldersByLstat) {
  TempHome home;
  const std::string root = home / "Library/Caches/TempCache";
  ASSERT_TRUE(createDirectory(root + "/sub"));
  ASSERT_TRUE(writeFileAtomically(root + "/a.jpg", std::string(100, 'a')));
  ASSERT_TRUE(writeFileAtomically(root + "/sub/b.png", std::string(1000, 'b')));
  // A link to a big file outside counts its own size, not the target's.
  ASSERT_TRUE(writeFileAtomically(home / "Documents/big", std::string(50000, 'c')));
  const std::string target = home / "Documents/big";
  ASSERT_EQ(symlink(target.c_str(), (root + "/link").c_str()), 0);
  // A link to a folder is not followed either.
  ASSERT_EQ(symlink((home / "Documents").c_str(), (root + "/dirlink").c_str()), 0);

  struct stat sub {}, link {}, dirlink {};
  ASSERT_EQ(lstat((root + "/sub").c_str(), &sub), 0);
  ASSERT_EQ(lstat((root + "/link").c_str(), &link), 0);
  ASSERT_EQ(lstat((root + "/dirlink").c_str(), &dirlink), 0);
  const std::uint64_t expected = 100 + 1000 + static_cast<std::uint64_t>(sub.st_size) +
                                 static_cast<std::uint64_t>(link.st_size) +
                                 static_cast<std::uint64_t>(dirlink.st_size);
  EXPECT_EQ(folderSize(root), expected);
  EXPECT_EQ(folderSize(root + "/"), expected);
  EXPECT_EQ(link.st_size, static_cast<off_t>(target.size()));
  EXPECT_EQ(folderSize(home / "Library/Caches/missing"), 0u);
}

TEST(FilesTest, SafeFileNamesNeverLeaveTheirFolder) {
  struct Case { std::string key; std::optional<std::string> name; } cases[] = {
      {"datahttp:hostcmslistphp", "datahttp:hostcmslistphp"},
      {"a/b", "a%2Fb"},
      {"../../etc/passwd", "..%2F..%2Fetc%2Fpasswd"},
      {"100%", "100%25"},
      {std::string("a\0b", 3), "a%00b"},
      {"北京/上海", "北京%2F上海"},
      {"", std::nullopt},
      {".", std::nullopt},
      {"..", std::nullopt},
  };
  for (auto& c : cases) EXPECT_EQ(safeFileName(c.key), c.name) << c.key;
  // Escaping keeps distinct keys distinct.
  EXPECT_NE(safeFileName("a/b"), safeFileName("a%2Fb"));
}

TEST(FilesTest, LongKeysBecomeAPrefixAndADigest) {
  const std::string longKey = "data" + std::string(300, 'x');
  auto name = safeFileName(longKey);
  ASSERT_TRUE(name);
  EXPECT_LE(name->size(), 200u);
  EXPECT_TRUE(hasPrefix(*name, "dataxxx"));
  EXPECT_TRUE(hasSuffix(*name, "#" + sha1Hex(longKey)));
  auto other = safeFileName(longKey + "y");
  ASSERT_TRUE(other);
  EXPECT_NE(*name, *other);
  // Cut inside multi-byte text or an escape: the prefix stays whole characters.
  std::string cjk;
  for (int i = 0; i < 100; ++i) cjk += "车/";
  auto cut = safeFileName(cjk);
  ASSERT_TRUE(cut);
  EXPECT_TRUE(isValidUtf8(*cut));
  std::string prefix = cut->substr(0, cut->find('#'));
  EXPECT_TRUE(percentUnescape(prefix).has_value()) << prefix;
  EXPECT_EQ(safeFileName(std::string(200, 'z')), std::string(200, 'z'));
  // The result is always usable as a real file name.
  TempHome home;
  EXPECT_TRUE(writeFileAtomically(joinPath(home.path(), *cut), std::string_view("ok")));
}

namespace {

mode_t modeOf(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : mode_t(07777);
}

}  // namespace

// The login record and the drafts live in the home: nobody but its owner reads
// or lists anything there, in a home made now or one an earlier version left open.
TEST(FilesTest, TheHomeIsReadableByItsOwnerOnly) {
  {
    TempHome fresh;
    ASSERT_TRUE(createDirectory(fresh / "Documents/forum/list"));
    ASSERT_TRUE(writeFileAtomically(fresh / "Documents/forum/list/a.plist", std::string("x")));
    ASSERT_TRUE(writeFileAtomically(fresh / "Library/Caches/b", std::string("y"), Durability::Cache));
    for (const char* folder : {"", "Documents", "Documents/forum", "Documents/forum/list", "Library", "Library/Caches",
                               "Library/Preferences", "tmp"})
      EXPECT_EQ(modeOf(fresh / folder), 0700u) << folder;
    EXPECT_EQ(modeOf(fresh / "Documents/forum/list/a.plist"), 0600u);
    EXPECT_EQ(modeOf(fresh / "Library/Caches/b"), 0600u);
  }

  TempHome outside;  // holds what the old home links to, and a home of its own
  const std::string old = outside / "old";
  ASSERT_EQ(::mkdir(old.c_str(), 0755), 0);
  for (const char* folder : {"Documents", "Documents/drafts", "Library", "Library/Preferences", "Library/Caches", "tmp"}) {
    ASSERT_EQ(::mkdir(joinPath(old, folder).c_str(), 0755), 0) << folder;
  }
  struct OldFile {
    const char* path;
    mode_t before, after;
  } files[] = {
      {"Library/Preferences/vorn.plist", 0644, 0600},
      {"Documents/drafts/1.plist", 0664, 0600},
      {"Library/Caches/tool", 0755, 0700},  // the owner's own rights stay
      {"tmp/mine", 0600, 0600},
  };
  for (const auto& f : files) {
    ASSERT_TRUE(writeFileAtomically(joinPath(old, f.path), std::string("z")));
    ASSERT_EQ(::chmod(joinPath(old, f.path).c_str(), f.before), 0);
  }
  const std::string target = outside / "shared.txt";
  ASSERT_TRUE(writeFileAtomically(target, std::string("shared")));
  ASSERT_EQ(::chmod(target.c_str(), 0644), 0);
  ASSERT_EQ(::symlink(target.c_str(), joinPath(old, "Documents/link").c_str()), 0);

  std::string why;
  ASSERT_TRUE(setHomeDirectory(old, &why)) << why;
  for (const char* folder : {"", "Documents", "Documents/drafts", "Library", "Library/Preferences", "Library/Caches", "tmp"})
    EXPECT_EQ(modeOf(joinPath(old, folder)), 0700u) << folder;
  for (const auto& f : files) EXPECT_EQ(modeOf(joinPath(old, f.path)), f.after) << f.path;
  EXPECT_EQ(modeOf(target), 0644u) << "a link's target is not the home's";
  setHomeDirectory(outside.path());
}

TEST(FilesTest, AHomeOwnedByAnotherUserIsRefusedWithItsReason) {
  struct Case {
    unsigned owner, user;
    bool refused;
  } cases[] = {{1000, 1000, false}, {0, 0, false}, {1001, 1000, true}, {0, 1000, true}, {1000, 0, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.owner) + " " + std::to_string(c.user));
    const auto refusal = homeOwnerRefusal("/home/x/.local/share/vorn", c.owner, c.user);
    ASSERT_EQ(refusal.has_value(), c.refused);
    if (!refusal) continue;
    EXPECT_NE(refusal->find("/home/x/.local/share/vorn"), std::string::npos) << *refusal;
    EXPECT_NE(refusal->find("belongs to another user"), std::string::npos) << *refusal;
    EXPECT_NE(refusal->find("--home"), std::string::npos) << *refusal;
  }

  // The check itself, where the test may give a folder away.
  if (::geteuid() != 0) return;
  TempHome mine;
  const std::string theirs = mine / "theirs";
  ASSERT_TRUE(createDirectory(theirs));
  ASSERT_EQ(::chown(theirs.c_str(), 4242, 4242), 0);
  std::string why;
  EXPECT_FALSE(setHomeDirectory(theirs, &why));
  EXPECT_NE(why.find("belongs to another user (uid 4242"), std::string::npos) << why;
  EXPECT_EQ(homeDirectory(), mine.path()) << "the home in use stays";
  EXPECT_FALSE(isDirectory(theirs + "/Documents")) << "nothing is made in another user's folder";
}

// Absent, unreadable and read are three answers: only nothing at the path is
// absent; a folder in the file's place, a link to nothing, or a file this user
// may not read are there and unreadable, with the reason.
TEST(FilesTest, AKeptFileIsAbsentUnreadableOrRead) {
  TempHome home;
  const std::string folder = home / "Documents";
  ASSERT_TRUE(writeFileAtomically(folder + "/list.plist", std::string_view("bytes")));
  ASSERT_TRUE(createDirectory(folder + "/folder.plist"));
  ASSERT_EQ(::symlink((folder + "/nowhere").c_str(), (folder + "/dangling.plist").c_str()), 0);
  ASSERT_TRUE(writeFileAtomically(folder + "/locked.plist", std::string_view("secret")));
  ASSERT_EQ(::chmod((folder + "/locked.plist").c_str(), 0), 0);
  const bool root = ::geteuid() == 0;
  struct Case {
    const char* name;
    KeptFile::State state;
    std::string reason;
  } cases[] = {
      {"list.plist", KeptFile::State::Read, "read"},
      {"absent.plist", KeptFile::State::Absent, "absent"},
      {"no-folder/absent.plist", KeptFile::State::Absent, "absent"},
      {"folder.plist", KeptFile::State::Unreadable, "not a regular file"},
      {"dangling.plist", KeptFile::State::Unreadable, std::strerror(ENOENT)},
      // Root reads every mode.
      {"locked.plist", root ? KeptFile::State::Read : KeptFile::State::Unreadable,
       root ? "read" : std::strerror(EACCES)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const KeptFile kept = readKeptFile(joinPath(folder, c.name));
    EXPECT_EQ(kept.state, c.state);
    EXPECT_EQ(kept.reason(), c.reason);
    EXPECT_EQ(readFile(joinPath(folder, c.name)).has_value(), c.state == KeptFile::State::Read);
  }
  EXPECT_EQ(text(std::optional<Bytes>(readKeptFile(folder + "/list.plist").bytes)), "bytes");
}

// A second name for a file takes no room and keeps the bytes when the first
// name is replaced; a name already taken is refused.
TEST(FilesTest, ALinkKeepsAFileWhoseNameIsWrittenOver) {
  TempHome home;
  const std::string path = home / "Library/Preferences/vorn.plist";
  ASSERT_TRUE(writeFileAtomically(path, std::string(64 * 1024, 'd')));
  ASSERT_TRUE(linkFile(path, path + ".damaged"));
  EXPECT_FALSE(linkFile(path, path + ".damaged"));
  EXPECT_TRUE(platform::testing::writtenWithoutRoom([&] { return writeFileAtomically(path, std::string_view("whole")); }));
  EXPECT_EQ(text(readFile(path)), "whole");
  EXPECT_EQ(text(readFile(path + ".damaged")), std::string(64 * 1024, 'd'));
}
