#pragma once
// Who owns a members' world file: one portal at a time. Two portals on one
// file would each keep a world of their own in memory, hand out the same new
// ids and interleave their journals, so the second one is refused.
//
// The world is held twice, each by an exclusive flock held for as long as
// this object lives:
// - on the world file itself, which goes by the file, not by its name: a
//   hard link, a symbolic link or a folder reached by another path reach the
//   same lock. When a damaged file is set aside and a new one made in its
//   place, the owner takes the new file's lock as well (holdFileNowAt).
// - on FILE + ".lock", a file of its own beside the world's, which goes by
//   the name: a world file deleted or set aside while its portal runs does
//   not let a second portal start on a new file of that name. The lock file
//   stays when its owner ends: removing it would let a portal that has just
//   opened it lock a name nobody else sees any more.
// The kernel drops both when their process ends, however it ends (a kill -9
// included), so there is no stale lock to clear by hand. A flock belongs to
// its open file description: the POSIX locks SQLite takes on the same file
// neither meet it nor drop it, and closing SQLite's descriptor leaves it. The
// other way round, closing any descriptor of the world file drops the POSIX
// locks SQLite holds on it in this process; so the owner's descriptor is
// closed only after its portal closed the database, and one opened by a
// refused portal of the same process waits for the owner to end.
#include <memory>
#include <string>
#include <vector>

namespace vorn::portal {

class WorldFileLock {
 public:
  enum class Taking { Taken, InUse, Unavailable };
  struct Taken {
    Taking state = Taking::Unavailable;
    std::unique_ptr<WorldFileLock> lock;  // set when Taken
    // Why it was not: the file and the system's words ("Permission denied").
    std::string reason;
  };
  // Takes the locks of the world `file` without waiting, making the file
  // (empty, readable by its owner alone) when it is missing: InUse while
  // another holds either (another process, or another portal of this one),
  // Unavailable when the file or the lock file can be neither opened nor made.
  static Taken take(const std::string& worldFile);

  // After the file at the world's path was replaced (a damaged one set
  // aside): holds the file now there as well. InUse when another portal
  // took it meanwhile.
  // `why`, when given, gets the file and the system's words when it is not Taken.
  Taking holdFileNowAt(const std::string& worldFile, std::string* why = nullptr);

  ~WorldFileLock();
  WorldFileLock(const WorldFileLock&) = delete;
  WorldFileLock& operator=(const WorldFileLock&) = delete;

 private:
  explicit WorldFileLock(int nameFd) : nameFd_(nameFd) {}
  int nameFd_ = -1;
  std::vector<int> fileFds_;  // one a file held, the newest last
};

}  // namespace vorn::portal
