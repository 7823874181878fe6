#pragma once
// The user defaults: small settings and state as property-list values, kept in
// one property-list file under Library/Preferences of the home folder.
//
// The file is read by load(), once the home folder is chosen (and again by tests
// after they change it); until then the defaults are empty. synchronize() writes the whole file atomically and durably, and
// only when something was set or removed and what is held differs from what the
// file was last read or written with. Callers that do not need to know whether
// the write worked ask synchronizeInBackground() instead: every such request made
// within one turn of the main loop becomes one write, made at the end of that
// turn on a worker, writes in the order they were asked.
// Each generation is known whole by a digest of the bytes written, with the
// number of the write, not by whether it parses: bytes another program or the
// disk changed may still read, as the wrong values. Both travel inside the
// file, as the text of its entry kWriteRecordKey (never among the values), so
// every tool that copies files keeps them; the digest is taken over the bytes
// with zeros in its own place. Files an earlier version wrote keep theirs in
// an attribute (kDigestAttribute) or a file beside them (kDigestFileSuffix);
// they are read, and the next write moves the record inside. A generation
// with no digest beside one that has its own is not whole: something else was
// put in its place. Two generations lie on disk: beside the file, a copy
// (kLastGoodFileSuffix added) of the same bytes; a write writes and syncs
// both, then places the copy, then the file, or reports failure, so the copy
// is never the older and a write ended at any point leaves one whole
// generation. load() takes the newest whole one as it is; two whole ones of
// the same write that differ cannot be ordered: the file is taken, the copy
// kept aside. When neither is whole, what can still be read of them is taken
// record by record (the file's first, then the copy's), each record as the
// kind setRecordKinds() says. Whatever load() found damaged or did not take is
// kept aside where it lies, under a second name (kDamagedFileSuffix added,
// then a number), the last kDamagedFilesKept of each; nothing is set aside
// before what replaces it is written and synced, so a start ended at any
// point finds everything the next time. A generation that is there but cannot
// be read (its mode, its owner) is never written over nor set aside: while it
// cannot be, no write is made. A start that could not read a generation, took
// an older one or set one aside says so once on stderr. A file from before
// digests were written is trusted as it reads, once: the next write gives it
// its digest. A write that failed is made again by the next save, by a retry
// kWriteRetrySeconds later on the main loop's clock, and by finishWrites().
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Files.h"
#include "platform/foundation/StoredKind.h"
#include "platform/foundation/Value.h"

namespace platform {

inline constexpr char kUserDefaultsFileName[] = "vorn.plist";
inline constexpr char kDamagedFileSuffix[] = ".damaged";
inline constexpr char kLastGoodFileSuffix[] = ".lastgood";
inline constexpr char kDigestFileSuffix[] = ".sha256";
inline constexpr char kDigestAttribute[] = "vorn.sha256";
inline constexpr int kDamagedFilesKept = 3;
inline constexpr char kWriteRecordKey[] = "vorn-write";
inline constexpr double kWriteRetrySeconds = 30.0;

class UserDefaults {
 public:
  static UserDefaults& standardUserDefaults();

  // What a record holds, by its key (nullptr: a record not to take back), for
  // reading back what damaged preferences still hold; until set, any value.
  using RecordKinds = std::function<const StoredKind*(std::string_view key)>;
  void setRecordKinds(RecordKinds kinds);
  // Reads the file of the current home folder, replacing what is held in memory.
  void load();
  // Forgets everything in memory (the next load reads the file), once the
  // writes already asked for are made.
  void reset();
  // The file the defaults live in.
  std::string filePath() const;
  // The copy of what was last written, beside it.
  std::string lastGoodFilePath() const;
  // Where the last load() kept the damaged file's bytes aside; nullopt when
  // the file was whole (or absent).
  std::optional<std::string> damagedFileSetAside() const;
  // Where the last load() kept a damaged copy's bytes aside; nullopt when the
  // copy was whole (or absent).
  std::optional<std::string> lastGoodCopySetAside() const;
  // Called with each path load() or a write has just written, before the next
  // write: a test ends the start there (by throwing) to see what a process
  // ended at that point leaves on disk.
  void setAfterEachWriteForTesting(std::function<void(const std::string& path)> after);

  // The stored value (a copy); null when absent.
  Value objectForKey(std::string_view key) const;
  bool hasObjectForKey(std::string_view key) const;
  // A text as it is, a number as its decimal text; nullopt for anything else.
  std::optional<std::string> stringForKey(std::string_view key) const;
  // Numbers convert; texts give their leading number ("12abc" -> 12); else 0.
  long long integerForKey(std::string_view key) const;
  double doubleForKey(std::string_view key) const;
  // Numbers: non-zero. Texts: "YES", "true", "1"... (a leading non-zero digit or
  // Y/y/T/t, as the platform read them). Anything else: false.
  bool boolForKey(std::string_view key) const;
  // The value when it is an array / a dictionary / data; nullopt otherwise.
  std::optional<Value> arrayForKey(std::string_view key) const;
  std::optional<Value> dictionaryForKey(std::string_view key) const;
  std::optional<Value> dataForKey(std::string_view key) const;
  // Everything, as one dictionary.
  Value dictionaryRepresentation() const;

  // Stores a copy. A null value is refused (nothing changes), and so is a value
  // with a null inside it, which a property list cannot hold.
  void setObject(std::string_view key, const Value& value);
  // The same, taking the value over instead of copying it (a large list).
  void setObject(std::string_view key, Value&& value);
  // Changes the stored value of `key` where it lies (null when absent), so
  // that a long list (the draft box) is neither copied out nor replaced whole.
  // A change that leaves it null, or with a null inside, which a property
  // list cannot hold, is not kept: the record is again what the file holds.
  // The change runs under the store's lock: it must not call the store.
  void updateObject(std::string_view key, const std::function<void(Value&)>& change);
  void setString(std::string_view key, const std::string& value);
  void setInteger(std::string_view key, long long value);
  void setBool(std::string_view key, bool value);
  void setDouble(std::string_view key, double value);
  void removeObject(std::string_view key);

  // Writes the file whole and atomically when something changed, after any
  // write already handed to the worker. Returns false when the write failed (the
  // earlier file stays and the changes stay pending).
  bool synchronize();
  // The same write, not waited for: it is made once at the end of the current
  // turn of the main loop, on a worker (in flight as background work, so the
  // loop's settle waits for it). A failed write keeps the changes pending for
  // the next request; synchronize() then writes them and reports.
  void synchronizeInBackground();
  // Writes now what was asked and is not yet in the file (a request of this
  // turn, a write the worker has not taken up), after a write under way ends.
  // Before the process ends, and where a reader of the file must see it.
  void finishWrites();
  // Removes every generation kept aside (damaged or not taken), as a sign-out
  // does: what they hold is not to be found on the disk afterwards.
  void removeSetAsideGenerations();
  // How many times the file was written (successfully) by this process.
  long writeCount() const;

 private:
  UserDefaults() = default;
  struct Write {
    std::string folder;
    std::string path;
    std::shared_ptr<const Value> values;
    long long generation = 0;
  };
  using Held = std::shared_ptr<const Value>;
  bool takeSnapshot(const std::string& folder, Write& write);  // under mutex_
  bool writeNow(const Write& write);                            // under writeMutex_
  // Writes `bytes` (a generation, its record inside) at each of `paths`,
  // synced, placed in order; false when one could not be.
  bool writeGenerations(const std::vector<std::string>& paths, const Bytes& bytes);
  // Sets aside the generations load() could not; false when one still cannot be.
  bool setAsideWhatMustBe();   // under writeMutex_
  void retryWrite();           // main loop, kWriteRetrySeconds after a failed write
  void wrote(const std::string& path);
  void writeWhatWasAsked();                                     // under writeMutex_
  void handOver();  // main loop, at the end of the turn that asked

  mutable std::mutex mutex_;
  Value values_ = Value::object();
  Held onDisk_;    // what the file holds as last read or written (null: unknown or none)
  Held expected_;  // what it will hold once the writes handed over end
  bool dirty_ = false;            // changed since the last snapshot
  bool requested_ = false;        // a background write was asked and not yet handed over
  std::string requestedFolder_;   // the preferences folder when it was asked
  std::optional<Write> queued_;   // handed over, not yet taken by the writer
  bool writerAsked_ = false;      // a background writer is asked for or writing: it takes queued_
  long writes_ = 0;
  long long generation_ = 0;  // the number of the generation last read or written
  RecordKinds kinds_;
  std::function<void(const std::string&)> afterWrite_;
  std::optional<std::string> setAside_;
  std::optional<std::string> lastGoodSetAside_;
  std::vector<std::string> mustSetAside_;  // generations to set aside before the next write
  bool writesOff_ = false;                 // a generation cannot be read: nothing is written
  bool failed_ = false;                    // the last write failed: its changes are pending
  std::string failedFolder_;
  std::optional<std::uint64_t> retry_;     // the main loop's timer for the retry
  // Held while the file is written: one write at a time, in the order asked.
  std::mutex writeMutex_;
};

}  // namespace platform
