#include "platform/foundation/UserDefaults.h"

#include <utility>

#include "platform/foundation/Files.h"
#include "platform/foundation/Plist.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/ValueCopy.h"

namespace platform {

UserDefaults& UserDefaults::standardUserDefaults() {
  // Not read here: the file belongs to a home that may not be chosen yet, and
  // a second read would forget a damaged file the first one set aside.
  static UserDefaults* defaults = new UserDefaults();
  return *defaults;
}

std::string UserDefaults::filePath() const {
  return joinPath(preferencesDirectory(), kUserDefaultsFileName);
}

std::string UserDefaults::lastGoodFilePath() const { return filePath() + kLastGoodFileSuffix; }

void UserDefaults::load() {
  std::lock_guard<std::mutex> writing(writeMutex_);
  // Whatever was asked to be written before is on disk first.
  writeWhatWasAsked();
  const std::string path = filePath();
  auto stored = readPlistFile(path);
  std::optional<std::string> setAside, lastGoodSetAside;
  if (!(stored && stored->is_object())) {
    stored.reset();
    // Kept for whoever wants to look at it (and to read back what can be),
    // out of the way of the next write.
    if (fileExists(path)) setAside = moveItemAside(path, kDamagedFileSuffix);
    // The copy of what the damaged file last held whole goes with it: left
    // where it lies, the first write of the fresh defaults (the launch's
    // carry-over writes some before it reads the copy) would write over it.
    // Named as any file set aside is: its own name and the damaged suffix.
    const std::string copy = lastGoodFilePath();
    if (setAside && fileExists(copy)) lastGoodSetAside = moveItemAside(copy, kDamagedFileSuffix);
  }
  std::lock_guard<std::mutex> lock(mutex_);
  setAside_ = std::move(setAside);
  lastGoodSetAside_ = std::move(lastGoodSetAside);
  values_ = stored ? std::move(*stored) : Value::object();
  onDisk_ = stored ? std::make_shared<const Value>(values_) : nullptr;
  expected_ = onDisk_;
  dirty_ = false;
}

std::optional<std::string> UserDefaults::damagedFileSetAside() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return setAside_;
}

std::optional<std::string> UserDefaults::lastGoodCopySetAside() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return lastGoodSetAside_;
}

void UserDefaults::reset() {
  // Writes asked before are made first (none lands after the reset).
  std::lock_guard<std::mutex> writing(writeMutex_);
  writeWhatWasAsked();
  std::lock_guard<std::mutex> lock(mutex_);
  setAside_.reset();
  lastGoodSetAside_.reset();
  values_ = Value::object();
  onDisk_ = nullptr;
  expected_ = nullptr;
  dirty_ = false;
  requested_ = false;
  queued_.reset();
}

Value UserDefaults::objectForKey(std::string_view key) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return valueFor(values_, key);
}

bool UserDefaults::hasObjectForKey(std::string_view key) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return hasKey(values_, key);
}

std::optional<std::string> UserDefaults::stringForKey(std::string_view key) const {
  Value v = objectForKey(key);
  if (v.is_string()) return v.get<std::string>();
  if (v.is_number() || v.is_boolean()) return textOf(v);
  return std::nullopt;
}

long long UserDefaults::integerForKey(std::string_view key) const {
  Value v = objectForKey(key);
  return (v.is_string() || v.is_number() || v.is_boolean()) ? intValueOf(v) : 0;
}

double UserDefaults::doubleForKey(std::string_view key) const {
  Value v = objectForKey(key);
  return (v.is_string() || v.is_number() || v.is_boolean()) ? doubleValueOf(v) : 0.0;
}

bool UserDefaults::boolForKey(std::string_view key) const {
  Value v = objectForKey(key);
  return (v.is_string() || v.is_number() || v.is_boolean()) ? boolValueOf(v) : false;
}

std::optional<Value> UserDefaults::arrayForKey(std::string_view key) const {
  Value v = objectForKey(key);
  if (!v.is_array()) return std::nullopt;
  return v;
}

std::optional<Value> UserDefaults::dictionaryForKey(std::string_view key) const {
  Value v = objectForKey(key);
  if (!v.is_object()) return std::nullopt;
  return v;
}

std::optional<Value> UserDefaults::dataForKey(std::string_view key) const {
  Value v = objectForKey(key);
  if (!v.is_binary()) return std::nullopt;
  return v;
}

Value UserDefaults::dictionaryRepresentation() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return values_;
}

void UserDefaults::setObject(std::string_view key, const Value& value) {
  if (holdsNull(value)) return;
  std::lock_guard<std::mutex> lock(mutex_);
  values_[std::string(key)] = value;
  dirty_ = true;
}

void UserDefaults::setObject(std::string_view key, Value&& value) {
  if (holdsNull(value)) return;
  std::lock_guard<std::mutex> lock(mutex_);
  values_[std::string(key)] = std::move(value);
  dirty_ = true;
}

void UserDefaults::setString(std::string_view key, const std::string& value) {
  setObject(key, Value(value));
}
void UserDefaults::setInteger(std::string_view key, long long value) { setObject(key, Value(value)); }
void UserDefaults::setBool(std::string_view key, bool value) { setObject(key, Value(value)); }
void UserDefaults::setDouble(std::string_view key, double value) { setObject(key, Value(value)); }

void UserDefaults::removeObject(std::string_view key) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = values_.find(key);
  if (it == values_.end()) return;
  values_.erase(it);
  dirty_ = true;
}

// What is held, when a write must put it into the file of `folder`; also
// what the file will then hold.
bool UserDefaults::takeSnapshot(const std::string& folder, Write& write) {
  if (!dirty_) return false;
  dirty_ = false;
  // Values set back to what the file holds (or will hold) need no write.
  if (expected_ && sameContent(values_, *expected_)) return false;
  write.folder = folder;
  write.path = joinPath(folder, kUserDefaultsFileName);
  write.values = std::make_shared<const Value>(values_);
  expected_ = write.values;
  return true;
}

bool UserDefaults::writeNow(const Write& write) {
  // The copy first: were the process to end between the two, the copy is the
  // newer, never the older. One that fails to be written goes, for the same
  // reason; the file is written all the same. Both are the same bytes, made
  // once. Only the file waits for the disk: a copy the system had not yet
  // written back when it stopped is whole or absent, and the file beside it
  // is then the last good one itself.
  const bool folder = createDirectory(write.folder);
  const auto bytes = folder ? serializePlist(*write.values, PlistFormat::Binary) : std::nullopt;
  const std::string copy = write.path + kLastGoodFileSuffix;
  if (bytes && !writeFileAtomically(copy, *bytes, Durability::Cache)) removeItem(copy);
  const bool ok = bytes && writeFileAtomically(write.path, *bytes);
  std::lock_guard<std::mutex> lock(mutex_);
  if (ok) {
    onDisk_ = write.values;
    ++writes_;
  } else {
    // The earlier file stays; what was to be written is still to be written.
    expected_ = onDisk_;
    dirty_ = true;
  }
  return ok;
}

void UserDefaults::writeWhatWasAsked() {
  std::optional<Write> write;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    write = std::move(queued_);
    queued_.reset();
    if (requested_) {
      requested_ = false;
      Write newer;
      // The newer values supersede the write handed over.
      if (takeSnapshot(requestedFolder_, newer)) write = std::move(newer);
    }
  }
  if (write) writeNow(*write);
}

bool UserDefaults::synchronize() {
  std::lock_guard<std::mutex> writing(writeMutex_);
  Write write;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    requested_ = false;
    if (queued_) {
      // Superseded by this write, which compares with what the file holds.
      queued_.reset();
      expected_ = onDisk_;
      dirty_ = true;
    }
    if (!takeSnapshot(preferencesDirectory(), write)) return true;
  }
  return writeNow(write);
}

void UserDefaults::synchronizeInBackground() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (requested_) return;
    requested_ = true;
    requestedFolder_ = preferencesDirectory();
  }
  RunLoop::main().post([this] { handOver(); });
}

void UserDefaults::handOver() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!requested_) return;
    requested_ = false;
    Write write;
    if (!takeSnapshot(requestedFolder_, write)) return;
    queued_ = std::move(write);
    // The writer asked for before takes the newer values, once it has written
    // what it holds: one background thread writes them all, in order.
    if (writerAsked_) return;
    writerAsked_ = true;
  }
  auto inFlight = std::make_shared<BackgroundWork>();
  dispatchBackground([this, inFlight] {
    std::lock_guard<std::mutex> writing(writeMutex_);
    for (;;) {
      std::optional<Write> write;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        write = std::move(queued_);
        queued_.reset();
        if (!write) {
          writerAsked_ = false;
          return;
        }
      }
      writeNow(*write);
    }
  });
}

void UserDefaults::finishWrites() {
  std::lock_guard<std::mutex> writing(writeMutex_);
  writeWhatWasAsked();
}

long UserDefaults::writeCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return writes_;
}

}  // namespace platform
