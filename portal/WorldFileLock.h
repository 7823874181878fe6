#pragma once
// Who owns a members' world file: one portal at a time. Two portals on one
// file would each keep a world of their own in memory, hand out the same new
// ids and interleave their journals, so the second one is refused.
//
// The lock is an exclusive flock on FILE + ".lock", a file of its own beside
// the world's, held for as long as this object lives:
// - the kernel drops it when its process ends, however it ends (a kill -9
//   included), so there is no stale lock to clear by hand;
// - it names the world by its path, not by the database's inode, so it
//   still holds when a damaged file is set aside and a new one made in its
//   place;
// - it leaves SQLite's own locks alone (a flock and the POSIX locks SQLite
//   takes do not meet), so another program may still read the file.
// The lock file stays when its owner ends: removing it would let a portal
// that has just opened it lock a name nobody else sees any more.
#include <memory>
#include <string>

namespace vorn::portal {

class WorldFileLock {
 public:
  enum class Taking { Taken, InUse, Unavailable };
  struct Taken {
    Taking state = Taking::Unavailable;
    std::unique_ptr<WorldFileLock> lock;  // set when Taken
  };
  // Takes the lock of the world `file` without waiting: InUse while another
  // holds it (another process, or another portal of this one), Unavailable
  // when the lock file can be neither opened nor made (readable by its owner
  // alone).
  static Taken take(const std::string& worldFile);

  ~WorldFileLock();
  WorldFileLock(const WorldFileLock&) = delete;
  WorldFileLock& operator=(const WorldFileLock&) = delete;

 private:
  explicit WorldFileLock(int fd) : fd_(fd) {}
  int fd_ = -1;
};

}  // namespace vorn::portal
