// A members' world whose file cannot take a write while `vorn-portal --data
// FILE` runs: its folder may not be written in (SQLite makes each write's
// journal there), or its disk filled up. Every write is answered busy (503)
// meanwhile, and stderr says why in one line naming FILE and the cause: once
// a spell, not once a write; a write kept ends the spell, and a spell that
// comes back is said again. A start that fails for its world says that cause
// alone and blames no port; a port it cannot listen on is said as such.
//
// Root alone mounts: a read-only view of a folder (the world's file and its
// lock file mounted into it writable, as a person's files in a folder they
// may not write in), and a small disk of its own.
#include <gtest/gtest.h>
#include <httplib.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "PortalMember.h"
#include "PortalProgram.h"
#include "WorldFileFixture.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Value.h"
#include "support/PortalClient.h"

namespace vorn::test {
namespace {

constexpr char kUnkeptSaid[] = "demo portal: writes cannot be kept in the members' world in ";
constexpr char kCannotListenSaid[] = "cannot listen on";
constexpr char kWorldCannotBeKeptSaid[] = "demo portal: cannot keep the members' world in ";
constexpr char kUnwritableThread[] = "2001";

int unwritableTimesIn(const std::string& text, const std::string& part) {
  int times = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++times;
  return times;
}

// A reply to the thread as the client sends it, under a key of its own: its
// status, and whether the portal says it was written.
struct UnwritableReply {
  int status = 0;
  bool written = false;
};

UnwritableReply replyOnUnwritable(const std::string& baseUrl, const std::string& text) {
  auto client = portalClient(baseUrl);
  auto res = client.Post("/bbs/iphone5/reply_api.php", withWriteKey(),
                         httplib::Params{{"fid", ""}, {"tid", kUnwritableThread}, {"uid", "10002"},
                                         {"postmessage", text}, {"type", "2"}, {"image_name", ""}, {"ver", "5.2.1"}});
  if (!res) return {};
  const auto answer = platform::parseJson(res->body).value_or(platform::Value());
  return {res->status, platform::plainTextOf(answer, "status") == "1"};
}

class UnwritableWorldTest : public WorldFileFixture {
 protected:
  void SetUp() override {
    if (::geteuid() != 0)
      GTEST_SKIP() << "mounting a read-only view of a folder and a small disk takes root (CI runs as root)";
    WorldFileFixture::SetUp();
  }
  void TearDown() override {
    for (auto point = mounts_.rbegin(); point != mounts_.rend(); ++point) ::umount2(point->c_str(), MNT_DETACH);
    mounts_.clear();
    if (!folder_.empty()) WorldFileFixture::TearDown();
  }

  // Mounts `from` (a folder or a file) at `onto` as well.
  void bindMount(const std::filesystem::path& from, const std::filesystem::path& onto) {
    ASSERT_EQ(::mount(from.c_str(), onto.c_str(), nullptr, MS_BIND, nullptr), 0) << onto << ": " << std::strerror(errno);
    mounts_.push_back(onto);
  }
  // Makes the bound folder `point` read-only, or writable again.
  static void setReadOnly(const std::filesystem::path& point, bool readOnly) {
    const unsigned long flags = MS_REMOUNT | MS_BIND | (readOnly ? MS_RDONLY : 0);
    ASSERT_EQ(::mount(nullptr, point.c_str(), nullptr, flags, nullptr), 0) << point << ": " << std::strerror(errno);
  }
  // A disk of its own at `onto`, `size` bytes big.
  void smallDisk(const std::filesystem::path& onto, const std::string& size) {
    std::filesystem::create_directories(onto);
    const std::string options = "size=" + size + ",mode=0700";
    ASSERT_EQ(::mount("tmpfs", onto.c_str(), "tmpfs", 0, options.c_str()), 0) << onto << ": " << std::strerror(errno);
    mounts_.push_back(onto);
  }

  // The folder `view` shows what `real` holds, with the world's file and its
  // lock file mounted writable into it, so that the portal's own descriptors
  // never hold the view (which turns read-only) for writing. The world's file
  // in the view.
  std::string worldInAView(const std::filesystem::path& real, const std::filesystem::path& view) {
    std::filesystem::create_directories(real);
    std::filesystem::create_directories(view);
    const std::string name = "world.sqlite3";
    for (const std::string& file : {name, name + ".lock"}) std::ofstream(real / file).flush();
    bindMount(real, view);
    for (const std::string& file : {name, name + ".lock"}) bindMount(real / file, view / file);
    return (view / name).string();
  }

  std::vector<std::filesystem::path> mounts_;
};

// Fills the disk `filler` lies on, with that file: to its last byte, the
// last write cut short by the disk.
void fillTheDisk(const std::filesystem::path& filler) {
  const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  ASSERT_GE(fd, 0) << std::strerror(errno);
  const std::string block(64 << 10, '\0');
  while (::write(fd, block.data(), block.size()) > 0) {
  }
  const int full = errno;
  ::close(fd);
  EXPECT_EQ(full, ENOSPC) << std::strerror(full);
}

TEST_F(UnwritableWorldTest, WritesThatCannotBeKeptAreAnsweredBusyAndSaidOnceASpell) {
  struct Case {
    const char* what;
    // Makes the world's folder; the world's file.
    std::function<std::string()> make;
    // Takes the file's writes away, and gives them back.
    std::function<void()> takeAway, giveBack;
    std::string cause;
  };
  const auto view = folder_ / "view";
  const auto disk = folder_ / "disk";
  const Case cases[] = {
      {"a folder that may not be written in",
       [&] { return worldInAView(folder_ / "real", view); },
       [&] { setReadOnly(view, true); },
       [&] { setReadOnly(view, false); },
       "its folder may not be written in (Read-only file system), and SQLite makes each write's journal there"},
      {"a disk that filled up",
       [&] {
         smallDisk(disk, "1m");
         return (disk / "world.sqlite3").string();
       },
       [&] { fillTheDisk(disk / "filler"); },
       [&] { std::filesystem::remove(disk / "filler"); },
       "the disk it lies on is full (database or disk is full)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string world = c.make();
    if (HasFatalFailure()) return;
    const std::string errFile = (folder_ / "said").string();
    PortalProgram program(world, errFile);
    ASSERT_EQ(program.address().rfind("http://", 0), 0u) << "vorn-portal did not start";
    auto said = [&errFile] { return platform::readFileText(errFile).value_or(""); };
    const std::string line = kUnkeptSaid + world + ": " + c.cause + "; answering them busy until they can\n";

    UnwritableReply reply = replyOnUnwritable(program.address(), "写得下的回复");
    EXPECT_EQ(reply.status, 200);
    EXPECT_TRUE(reply.written);

    c.takeAway();
    if (HasFatalFailure()) return;
    for (int n = 0; n < 3; ++n) {
      reply = replyOnUnwritable(program.address(), "写不下的回复" + std::to_string(n));
      EXPECT_EQ(reply.status, 503) << n;
      EXPECT_FALSE(reply.written) << n;
    }
    // Said before the first busy answer went out, and not again for the others.
    EXPECT_EQ(unwritableTimesIn(said(), line), 1) << said();
    EXPECT_EQ(unwritableTimesIn(said(), kUnkeptSaid), 1) << said();

    c.giveBack();
    if (HasFatalFailure()) return;
    reply = replyOnUnwritable(program.address(), "又写得下的回复");
    EXPECT_EQ(reply.status, 200);
    EXPECT_TRUE(reply.written);
    EXPECT_EQ(unwritableTimesIn(said(), kUnkeptSaid), 1) << said();

    // The state came back: said again, once.
    c.takeAway();
    if (HasFatalFailure()) return;
    for (int n = 0; n < 2; ++n) EXPECT_EQ(replyOnUnwritable(program.address(), "又写不下了").status, 503);
    EXPECT_EQ(unwritableTimesIn(said(), line), 2) << said();
    c.giveBack();
    if (HasFatalFailure()) return;

    // What was answered busy is nowhere; what was kept is there.
    const auto page = portalClient(program.address()).Get(std::string("/bbs/bbs_iphone_5.php?tid=") + kUnwritableThread + "&p=3");
    ASSERT_TRUE(page);
    EXPECT_NE(page->body.find("又写得下的回复"), std::string::npos);
    EXPECT_EQ(page->body.find("写不下的回复"), std::string::npos);
  }
}

// A start that fails says its one cause: the world's file, or the port.
TEST_F(UnwritableWorldTest, AStartThatFailsSaysItsOneCause) {
  // Another program listens on the port asked for.
  const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(listener, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), length), 0);
  ASSERT_EQ(::listen(listener, 1), 0);
  ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
  const std::string taken = std::to_string(ntohs(address.sin_port));

  const auto readOnly = folder_ / "read-only";
  std::filesystem::create_directories(folder_ / "empty");
  std::filesystem::create_directories(readOnly);
  bindMount(folder_ / "empty", readOnly);
  setReadOnly(readOnly, true);
  if (HasFatalFailure()) return;

  struct Case {
    const char* what;
    std::string world;
    std::vector<std::string> moreArgs;
    std::string line;  // all it says
  } cases[] = {
      {"a folder that is not there", (folder_ / "missing" / "world.sqlite3").string(), {},
       kWorldCannotBeKeptSaid + (folder_ / "missing" / "world.sqlite3").string() + ": " +
           (folder_ / "missing" / "world.sqlite3.lock").string() + ": No such file or directory\n"},
      {"a read-only folder", (readOnly / "world.sqlite3").string(), {},
       kWorldCannotBeKeptSaid + (readOnly / "world.sqlite3").string() + ": " +
           (readOnly / "world.sqlite3.lock").string() + ": Read-only file system\n"},
      {"a port another program listens on", file_, {"--port", taken},
       "demo portal: cannot listen on 127.0.0.1 port " + taken + ": Address already in use\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string errFile = (folder_ / "said").string();
    PortalProgram program(c.world, errFile, c.moreArgs);
    EXPECT_EQ(program.address(), "");
    EXPECT_EQ(program.exitStatus(), 1);
    const std::string said = platform::readFileText(errFile).value_or("");
    EXPECT_EQ(said, c.line);
    if (c.moreArgs.empty()) {
      EXPECT_EQ(said.find(kCannotListenSaid), std::string::npos) << said;
    }
  }
  ::close(listener);
}

}  // namespace
}  // namespace vorn::test
