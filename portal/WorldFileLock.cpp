#include "portal/WorldFileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace vorn::portal {
namespace {

constexpr char kWorldLockSuffix[] = ".lock";

}  // namespace

WorldFileLock::Taken WorldFileLock::take(const std::string& worldFile) {
  const std::string file = worldFile + kWorldLockSuffix;
  // Close-on-exec: a program the portal's process starts must not hold the
  // world after the portal has ended.
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return {};
  int locked;
  do {
    locked = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (locked != 0 && errno == EINTR);
  if (locked != 0) {
    const bool held = errno == EWOULDBLOCK;
    ::close(fd);
    return {held ? Taking::InUse : Taking::Unavailable, nullptr};
  }
  return {Taking::Taken, std::unique_ptr<WorldFileLock>(new WorldFileLock(fd))};
}

// Closing the one descriptor lets the lock go.
WorldFileLock::~WorldFileLock() { ::close(fd_); }

}  // namespace vorn::portal
