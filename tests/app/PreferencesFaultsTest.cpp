// Real launches of `vorn` over preferences a user can still meet in a bad
// state: both generations owned by another user after a run under sudo (the
// start reads neither, writes over neither, and says why once), and a
// sign-out after damaged starts (the login is in no file under the home
// afterwards, the generations kept aside included), and a sign-out on a disk
// with little room left, the file damaged afterwards (the next start shows what
// the sign-out's screen said).
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "VornRunFixture.h"
#include "core/SaveAct.h"
#include "core/UserData.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/UserDefaults.h"

namespace vorn::test {
namespace {

namespace fs = std::filesystem;

constexpr char kFaultsLoginJson[] =
    R"({"status":"1","uid":"10002","uname":"沃恩车友","CookieId":"c0ffee-member-cookie","bbs_auth":"auth-token-of-the-member"})";

class PreferencesFaultsTest : public VornRunFixture {
 protected:
  fs::path preferences() const { return dir() / "home" / platform::kPreferencesFolder / platform::kUserDefaultsFileName; }
  fs::path copy() const { return fs::path(preferences().string() + platform::kLastGoodFileSuffix); }

  // Twenty bytes of the file changed where it lies, past its header.
  void damage(const fs::path& path) {
    auto bytes = platform::readFile(path.string());
    ASSERT_TRUE(bytes && bytes->size() > 80);
    std::fill_n(bytes->begin() + 40, 20, 'f');
    std::fstream out(path, std::ios::binary | std::ios::in | std::ios::out | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
    ASSERT_TRUE(out.good());
  }
};

// The script that signs the member out from the 我 tab's settings.
constexpr char kSignOutFromSettings[] =
    "tap #103\nwait 0.6\nsettle\ntap \"我\"\nwait 0.5\nexpect-text \"退出登录\"\n"
    "tap \"退出登录\"\nwait 0.5\ntap \"退出\"\nwait 0.5\nsettle\n";

struct Owner {
  uid_t uid;
  gid_t gid;
  bool operator==(const Owner&) const = default;
};
Owner ownerOf(const fs::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return {~0u, ~0u};
  return {st.st_uid, st.st_gid};
}

// After a run under sudo both generations are root's, mode 0600, in the home
// of a user who cannot read them: the start takes neither as absent, writes
// over neither, sets neither aside, and says why once on stderr.
TEST_F(PreferencesFaultsTest, BothGenerationsUnreadableAreNeitherWrittenOverNorSetAside) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give the generations to root and run the client as nobody";
  auto run = runScript(returningVisitor() + "defaults-set " + kUserLoginInfo + " " + kFaultsLoginJson + "\n" +
                       "defaults-set selectCityName \"上海\"\n" + kLaunchToHome);
  ASSERT_EQ(run.status, 0) << run.err;
  const auto fileBytes = platform::readFile(preferences().string()), copyBytes = platform::readFile(copy().string());
  ASSERT_TRUE(fileBytes && copyBytes);
  // The home and the run's folders are nobody's; the generations root's.
  constexpr uid_t kNobody = 65534;
  for (const auto& entry : fs::recursive_directory_iterator(dir()))
    ASSERT_EQ(::lchown(entry.path().c_str(), kNobody, kNobody), 0) << entry.path();
  ASSERT_EQ(::chown(dir().c_str(), kNobody, kNobody), 0);
  for (const auto& path : {preferences(), copy()}) {
    ASSERT_EQ(::chown(path.c_str(), 0, 0), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
  }
  // The client must be reachable and runnable for that user.
  const std::string asNobody = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
  if (std::system((asNobody + "test -x '" + std::string(VORN_BINARY) + "'").c_str()) != 0)
    GTEST_SKIP() << "the built client is not reachable for uid 65534 (" << VORN_BINARY << ")";

  std::ofstream(dir() / "run.vs") << returningVisitor() + kLaunchToHome + "defaults selectCityName\n";
  const std::string command = asNobody + "'" + VORN_BINARY + "' --home '" + (dir() / "home").string() + "' --now " +
                              kRunAfternoon + " --device 568 --os 8.4 --out '" + outDir().string() + "' --script '" +
                              (dir() / "run.vs").string() + "' >'" + (dir() / "stdout.txt").string() + "' 2>'" +
                              (dir() / "stderr.txt").string() + "'";
  const int status = std::system(command.c_str());
  const std::string err = readText((dir() / "stderr.txt").string());
  EXPECT_EQ(status, 0) << err.substr(0, 800);

  for (const auto& [path, bytes] : {std::pair{preferences(), *fileBytes}, std::pair{copy(), *copyBytes}}) {
    EXPECT_EQ(platform::readFile(path.string()), bytes) << path;
    EXPECT_EQ(ownerOf(path), (Owner{0, 0})) << path;
  }
  for (const auto& entry : fs::directory_iterator(preferences().parent_path()))
    EXPECT_EQ(entry.path().filename().string().find(platform::kDamagedFileSuffix), std::string::npos)
        << "nothing set aside: " << entry.path();
  // One line says why.
  std::size_t said = 0;
  for (std::size_t from = 0, end; (end = err.find('\n', from)) != std::string::npos; from = end + 1)
    said += err.substr(from, end - from).find("Permission denied") != std::string::npos;
  EXPECT_EQ(said, 1u) << err.substr(0, 800);
  EXPECT_NE(err.find(std::string(platform::kPreferencesFolder) + "/" + platform::kUserDefaultsFileName), std::string::npos)
      << err.substr(0, 800);
}

// Two starts that found the file damaged kept its bytes aside; a sign-out
// then leaves the member's cookie and auth in no file under the home (the
// portal's own world aside).
TEST_F(PreferencesFaultsTest, ASignOutAfterDamagedStartsLeavesTheLoginInNoFile) {
  auto run = runScript(returningVisitor() + "defaults-set " + kUserLoginInfo + " " + kFaultsLoginJson + "\n" +
                       kLaunchToHome);
  ASSERT_EQ(run.status, 0) << run.err;
  for (int start = 0; start < 2; ++start) {
    damage(preferences());
    run = runScript(returningVisitor() + kLaunchToHome);
    ASSERT_EQ(run.status, 0) << run.err;
  }
  bool keptAside = false;
  for (const auto& entry : fs::directory_iterator(preferences().parent_path()))
    keptAside |= entry.path().filename().string().find(platform::kDamagedFileSuffix) != std::string::npos;
  ASSERT_TRUE(keptAside) << "the damaged starts kept the file aside";

  run = runScript(returningVisitor() + kLaunchToHome + kSignOutFromSettings + "expect-text \"登  录\"\n");
  ASSERT_EQ(run.status, 0) << run.err;
  const fs::path home = dir() / "home";
  const fs::path portal = home / "Library" / "Portal";
  int files = 0;
  for (auto it = fs::recursive_directory_iterator(home); it != fs::recursive_directory_iterator(); ++it) {
    if (it->path() == portal) {
      it.disable_recursion_pending();
      continue;
    }
    if (!it->is_regular_file()) continue;
    ++files;
    const std::string text = readText(it->path().string());
    for (const char* secret : {"c0ffee-member-cookie", "auth-token-of-the-member"})
      EXPECT_EQ(text.find(secret), std::string::npos) << secret << " in " << it->path();
  }
  EXPECT_GT(files, 2);
}

// A sign-out on a home with little room left: none, a few pages either side of
// what the launch's own writes (the portal's world, the caches) and both
// generations take together, and plenty. Whatever the disk kept, the
// sign-out's screen said it (signed out, or told that it was not kept, still
// signed in); with space back and the file then damaged where it lies, the
// next start, from the copy, is what the screen said, never the member signed
// in again after a sign-out shown done.
TEST_F(PreferencesFaultsTest, ASignOutWithLittleRoomLeftThenTheFileDamagedStartsAsTheScreenSaid) {
  if (::geteuid() != 0) GTEST_SKIP() << "mounting a small file system as the home needs root";
  auto run = runScript(returningVisitor() + "defaults-set " + kUserLoginInfo + " " + kFaultsLoginJson + "\n" +
                       kLaunchToHome);
  ASSERT_EQ(run.status, 0) << run.err;
  const fs::path home = dir() / "home", signedIn = dir() / "signed-in";
  fs::rename(home, signedIn);
  fs::create_directories(home);

  int toldNotKept = 0, signedOut = 0;
  for (const std::uintmax_t room : {0u, 45056u, 49152u, 53248u, 1u << 20}) {
    SCOPED_TRACE("room left: " + std::to_string(room) + " bytes");
    ASSERT_EQ(::mount("tmpfs", home.c_str(), "tmpfs", 0, "size=64m,mode=0700"), 0) << std::strerror(errno);
    struct Unmount {
      fs::path at;
      ~Unmount() { ::umount2(at.c_str(), MNT_DETACH); }
    } unmount{home};
    fs::copy(signedIn, home, fs::copy_options::recursive);
    // The disk filled to its last byte, then `room` bytes given back.
    const fs::path filler = home / "filler";
    {
      std::ofstream out(filler, std::ios::binary);
      const std::string block(1 << 16, 'x');
      while (out.write(block.data(), static_cast<std::streamsize>(block.size())) && out.flush()) {
      }
    }
    {
      std::ofstream rest(filler, std::ios::binary | std::ios::app);
      while (rest.put('x') && rest.flush()) {
      }
    }
    fs::resize_file(filler, fs::file_size(filler) - std::min(room, fs::file_size(filler)));

    run = runScript(returningVisitor() + kLaunchToHome + kSignOutFromSettings);
    ASSERT_EQ(run.status, 0) << run.err;
    bool refused = false;
    for (const auto& notice : jsonLines("notices.jsonl"))
      refused |= platform::plainTextOf(notice, "title") == kSaveRefusedNotice ||
                 platform::plainTextOf(notice, "message") == kSaveRefusedNotice;
    toldNotKept += refused;

    fs::remove(filler);
    damage(preferences());
    run = runScript(returningVisitor() + kLaunchToHome + "defaults " + kUserLoginInfo + "\n");
    ASSERT_EQ(run.status, 0) << run.err;
    const bool stillSignedIn = run.out.find("c0ffee-member-cookie") != std::string::npos;
    EXPECT_EQ(stillSignedIn, refused) << (refused ? "told not kept, yet signed out" : "shown signed out, yet signed in")
                                      << "\n" << run.out.substr(0, 400);
    signedOut += !stillSignedIn;
    fs::remove_all(outDir());
  }
  // The table reaches both ends: a disk that kept nothing, and one that kept it.
  EXPECT_GT(toldNotKept, 0);
  EXPECT_GT(signedOut, 0);
}

}  // namespace
}  // namespace vorn::test
