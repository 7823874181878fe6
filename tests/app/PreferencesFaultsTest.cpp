// Real launches of `vorn` over preferences a user can still meet in a bad
// state: both generations owned by another user after a run under sudo (the
// start reads neither, writes over neither, and says why once), and a
// sign-out after damaged starts (the login is in no file under the home
// afterwards, the generations kept aside included).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "VornRunFixture.h"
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

  run = runScript(returningVisitor() + kLaunchToHome +
                  "tap #103\nwait 0.6\nsettle\ntap \"我\"\nwait 0.5\nexpect-text \"退出登录\"\n"
                  "tap \"退出登录\"\nwait 0.5\ntap \"退出\"\nwait 0.5\nsettle\nexpect-text \"登  录\"\n");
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

}  // namespace
}  // namespace vorn::test
