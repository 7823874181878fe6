// The home folder holds the login record (with the session's cookie) and the
// drafts: after a launch nobody but the user can list or read anything in it,
// whether the launch made it or found it open from an earlier version, and a
// folder that belongs to another user is refused before anything is written.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "VornRunFixture.h"

namespace vorn::test {
namespace {

namespace fs = std::filesystem;

// Every entry under the home that others could reach: a folder not 0700, a file not 0600.
std::vector<std::string> openEntries(const fs::path& home) {
  std::vector<std::string> open;
  auto check = [&](const fs::path& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return;
    const mode_t mode = st.st_mode & 07777;
    if ((S_ISDIR(st.st_mode) && mode != 0700) || (S_ISREG(st.st_mode) && mode != 0600))
      open.push_back(path.string() + " " + std::to_string(mode));
  };
  check(home);
  for (const auto& entry : fs::recursive_directory_iterator(home)) check(entry.path());
  return open;
}

std::size_t fileCount(const fs::path& home) {
  std::size_t n = 0;
  for (const auto& entry : fs::recursive_directory_iterator(home)) n += entry.is_regular_file();
  return n;
}

class PrivateHomeTest : public VornRunFixture {};

TEST_F(PrivateHomeTest, AfterALaunchOnlyTheUserReadsTheHomeMadeNowOrFoundOpen) {
  const fs::path home = dir() / "home";
  const std::string script = returningVisitor() + kLaunchToHome + "tap #103\nwait 0.6\nsettle\n";
  auto run = runScript(script);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_GE(fileCount(home), 3u) << "preferences, caches, the analytics log";
  EXPECT_EQ(openEntries(home), std::vector<std::string>{}) << "a home made by the launch";

  // A home an earlier version wrote, everything open to others.
  for (const auto& entry : fs::recursive_directory_iterator(home)) {
    if (entry.is_symlink()) continue;
    fs::permissions(entry.path(), entry.is_directory() ? fs::perms(0755) : fs::perms(0644));
  }
  fs::permissions(home, fs::perms(0755));
  run = runScript(returningVisitor() + kLaunchToHome);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(openEntries(home), std::vector<std::string>{}) << "a home found open";
}

TEST_F(PrivateHomeTest, AFolderOfAnotherUserIsRefusedWithAClearMessage) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a folder away (the check is tested in FilesTest)";
  const fs::path home = dir() / "home";
  fs::create_directories(home);
  ASSERT_EQ(::chown(home.c_str(), 4242, 4242), 0);
  const auto run = runScript(returningVisitor() + kLaunchToHome);
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("the home folder " + home.string() + " belongs to another user"), std::string::npos) << run.err;
  EXPECT_TRUE(fs::is_empty(home)) << "nothing written there";
}

}  // namespace
}  // namespace vorn::test
