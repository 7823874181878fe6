#include "portal/WorldFileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <utility>

namespace vorn::portal {
namespace {

constexpr char kWorldLockSuffix[] = ".lock";

using WorldFileKey = std::pair<dev_t, ino_t>;

// The world files the portals of this process hold, each with the
// descriptors that refused portals opened on it: closing one of those while
// the holder's database is open would drop the holder's SQLite locks, so
// they are closed when the holder lets the file go.
struct HeldWorldFiles {
  std::mutex mutex;
  std::map<WorldFileKey, std::vector<int>> files;
};

HeldWorldFiles& heldWorldFiles() {
  static HeldWorldFiles held;
  return held;
}

bool flockAtOnce(int fd) {
  int locked;
  do {
    locked = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (locked != 0 && errno == EINTR);
  return locked == 0;
}

// Close-on-exec, both: a program the portal's process starts must not hold
// the world after the portal has ended. A symbolic link in the file's place
// is not followed: the members' store refuses it too.
int openForLocking(const std::string& file) {
  return ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
}

// "FILE: the system's words for errno".
std::string systemReason(const std::string& file) { return file + ": " + std::strerror(errno); }

// The world file's own lock; `fd` holds it when Taken, `why` says why not.
WorldFileLock::Taking lockWorldFile(const std::string& worldFile, int& fd, std::string& why) {
  fd = openForLocking(worldFile);
  if (fd < 0) {
    why = systemReason(worldFile);
    return WorldFileLock::Taking::Unavailable;
  }
  struct stat file {};
  if (::fstat(fd, &file) != 0) {
    why = systemReason(worldFile);
    ::close(fd);
    fd = -1;
    return WorldFileLock::Taking::Unavailable;
  }
  auto& held = heldWorldFiles();
  std::lock_guard<std::mutex> guard(held.mutex);
  const auto holder = held.files.find({file.st_dev, file.st_ino});
  if (holder != held.files.end()) {
    holder->second.push_back(fd);
    fd = -1;
    why = worldFile + ": held by another portal of this process";
    return WorldFileLock::Taking::InUse;
  }
  if (!flockAtOnce(fd)) {
    const bool inUse = errno == EWOULDBLOCK;
    why = inUse ? worldFile + ": held by another process" : systemReason(worldFile);
    ::close(fd);
    fd = -1;
    return inUse ? WorldFileLock::Taking::InUse : WorldFileLock::Taking::Unavailable;
  }
  held.files[{file.st_dev, file.st_ino}];
  return WorldFileLock::Taking::Taken;
}

void releaseWorldFile(int fd) {
  struct stat file {};
  if (::fstat(fd, &file) == 0) {
    auto& held = heldWorldFiles();
    std::lock_guard<std::mutex> guard(held.mutex);
    if (auto holder = held.files.find({file.st_dev, file.st_ino}); holder != held.files.end()) {
      for (int refused : holder->second) ::close(refused);
      held.files.erase(holder);
    }
  }
  ::close(fd);
}

}  // namespace

WorldFileLock::Taken WorldFileLock::take(const std::string& worldFile) {
  const std::string lockFile = worldFile + kWorldLockSuffix;
  const int nameFd = openForLocking(lockFile);
  if (nameFd < 0) return {Taking::Unavailable, nullptr, systemReason(lockFile)};
  if (!flockAtOnce(nameFd)) {
    const bool held = errno == EWOULDBLOCK;
    std::string why = held ? lockFile + ": held by another process" : systemReason(lockFile);
    ::close(nameFd);
    return {held ? Taking::InUse : Taking::Unavailable, nullptr, std::move(why)};
  }
  std::unique_ptr<WorldFileLock> lock(new WorldFileLock(nameFd));
  std::string why;
  const Taking file = lock->holdFileNowAt(worldFile, &why);
  if (file != Taking::Taken) return {file, nullptr, std::move(why)};
  return {Taking::Taken, std::move(lock), {}};
}

WorldFileLock::Taking WorldFileLock::holdFileNowAt(const std::string& worldFile, std::string* why) {
  int fd = -1;
  std::string reason;
  const Taking taking = lockWorldFile(worldFile, fd, reason);
  if (why) *why = std::move(reason);
  if (taking == Taking::Taken) fileFds_.push_back(fd);
  return taking;
}

// Closing the descriptors lets the locks go; the portal closed its database first.
WorldFileLock::~WorldFileLock() {
  for (int fd : fileFds_) releaseWorldFile(fd);
  ::close(nameFd_);
}

}  // namespace vorn::portal
