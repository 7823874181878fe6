#include "platform/foundation/UserDefaults.h"

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include "platform/foundation/Files.h"
#include "platform/foundation/Plist.h"
#include "platform/foundation/PlistSalvage.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sha256.h"
#include "platform/foundation/ValueCopy.h"

namespace platform {
namespace {

// What lies beside a generation: the number of the write, then the digest of
// its bytes.
std::string digestRecord(std::string_view bytes, long long generation) {
  return std::to_string(generation) + " " + sha256Hex(bytes) + "\n";
}

// One generation as found on disk.
struct Generation {
  std::optional<Bytes> bytes;
  std::optional<Value> values;  // when whole
  long long number = 0;         // of the write; 0 for a file from before digests
  bool digested = false;        // whether a digest that reads was kept with it
  bool damaged() const { return bytes && !values; }
};

// The digest record kept with the file at `path`: its attribute, else the file
// beside it.
std::optional<std::string> digestRecordOf(const std::string& path) {
  auto record = readFileAttribute(path, kDigestAttribute);
  return record ? record : readFileText(path + kDigestFileSuffix);
}

// `twin`: a generation read before, whose values are taken for the same bytes
// rather than read again (the file and its copy are one write most times).
Generation readGeneration(const std::string& path, const Generation* twin = nullptr) {
  Generation g;
  g.bytes = readFile(path);
  if (!g.bytes) return g;
  const auto record = digestRecordOf(path);
  std::optional<std::string> digest;
  if (record) {
    const auto space = record->find(' ');
    char* end = nullptr;
    const long long number = space == std::string::npos ? -1 : std::strtoll(record->c_str(), &end, 10);
    if (number > 0 && end == record->c_str() + space) {
      g.number = number;
      g.digested = true;
      digest = record->substr(space + 1, record->find_first_of("\n", space + 1) - space - 1);
    }
  }
  // Without a digest (a file written before digests were, or one whose digest
  // does not read) the bytes read as a dictionary are kept; load() weighs them
  // against the other generation's.
  if (digest && *digest != sha256Hex(*g.bytes)) return g;
  if (twin && twin->values && twin->bytes == g.bytes) {
    g.values = twin->values;
    return g;
  }
  auto values = parsePlist(*g.bytes);
  if (values && values->is_object()) g.values = std::move(values);
  return g;
}

// The number of a file set aside from `name`: 1 for the suffix alone, n for
// "-n" after it; 0 for any other name.
int setAsideNumber(std::string_view name, std::string_view base) {
  const std::string prefix = std::string(base) + kDamagedFileSuffix;
  if (name.substr(0, prefix.size()) != prefix) return 0;
  const std::string_view rest = name.substr(prefix.size());
  if (rest.empty()) return 1;
  if (rest.size() < 2 || rest[0] != '-') return 0;
  int n = 0;
  for (char c : rest.substr(1)) {
    if (c < '0' || c > '9' || n > 100000000) return 0;
    n = n * 10 + (c - '0');
  }
  return n >= 2 ? n : 0;
}

// The files set aside from `path`, by number, oldest first.
std::vector<std::pair<int, std::string>> setAsideFiles(const std::string& path) {
  const auto slash = path.rfind('/');
  const std::string folder = path.substr(0, slash), base = path.substr(slash + 1);
  std::vector<std::pair<int, std::string>> found;
  for (const std::string& name : listDirectory(folder))
    if (const int n = setAsideNumber(name, base)) found.emplace_back(n, joinPath(folder, name));
  std::sort(found.begin(), found.end());
  return found;
}

// Keeps a copy of damaged bytes beside `path`, under the next free number,
// synced; where the same bytes are already the last kept, there. Copied rather
// than moved: the damaged file stays where it is until what replaces it is
// written.
std::optional<std::string> keepAside(const std::string& path, const Bytes& bytes,
                                     const std::function<void(const std::string&)>& wrote) {
  const auto kept = setAsideFiles(path);
  if (!kept.empty() && readFile(kept.back().second) == bytes) return kept.back().second;
  const int n = kept.empty() ? 1 : kept.back().first + 1;
  const std::string aside = path + kDamagedFileSuffix + (n == 1 ? std::string() : "-" + std::to_string(n));
  if (!writeFileAtomically(aside, bytes)) return std::nullopt;
  wrote(aside);
  return aside;
}

void removeOlderSetAside(const std::string& path) {
  const auto kept = setAsideFiles(path);
  for (std::size_t i = 0; i + kDamagedFilesKept < kept.size(); ++i) removeItem(kept[i].second);
}

}  // namespace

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

void UserDefaults::setRecordKinds(RecordKinds kinds) {
  std::lock_guard<std::mutex> lock(mutex_);
  kinds_ = std::move(kinds);
}

void UserDefaults::setAfterEachWriteForTesting(std::function<void(const std::string& path)> after) {
  std::lock_guard<std::mutex> lock(mutex_);
  afterWrite_ = std::move(after);
}

void UserDefaults::wrote(const std::string& path) {
  std::function<void(const std::string&)> after;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    after = afterWrite_;
  }
  if (after) after(path);
}

bool UserDefaults::writeGenerations(const std::vector<std::string>& paths, std::string_view bytes,
                                    const std::string& record) {
  if (paths.empty()) return true;
  const auto placed = [this](const std::string& p) { wrote(p); };
  if (keepsFileAttributes(paths.front().substr(0, paths.front().rfind('/') + 1))) {
    // Kept with the file, a generation's digest is placed with its bytes:
    // whichever of the renames reach the disk, each name holds a whole
    // generation. All are written and synced, then placed, then their folder
    // synced once.
    std::vector<FileToWrite> files;
    for (const auto& path : paths) files.push_back({path, bytes, FileAttribute{kDigestAttribute, record}});
    if (writeFilesAtomically(files, placed)) {
      // A digest file an earlier write left beside one says nothing now.
      for (const auto& path : paths)
        if (fileExists(path + kDigestFileSuffix)) removeItem(path + kDigestFileSuffix);
      return true;
    }
  }
  // Beside it, a generation's digest is placed after its bytes (until it is,
  // the bytes do not match it), and the generation is on disk before the next
  // is begun: one of them is always whole.
  for (const auto& path : paths)
    if (!writeFilesAtomically({{path, bytes}, {path + kDigestFileSuffix, record}}, placed)) return false;
  return true;
}

void UserDefaults::load() {
  std::lock_guard<std::mutex> writing(writeMutex_);
  // Whatever was asked to be written before is on disk first.
  writeWhatWasAsked();
  RecordKinds kinds;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    kinds = kinds_;
  }
  const std::string path = filePath();
  const std::string copyPath = lastGoodFilePath();
  // The copy first: on a tie (the same write) the file is taken.
  Generation copy = readGeneration(copyPath);
  Generation file = readGeneration(path, &copy);
  // Beside a generation this store wrote, one without a digest was put there
  // by something else (or lost its digest with its place): not taken as it
  // reads. Two without are preferences from before digests.
  for (auto [g, other] : {std::pair{&copy, &file}, std::pair{&file, &copy}})
    if (!g->digested && other->digested && g->values) g->values.reset();
  const Generation* newest = nullptr;
  for (const Generation* g : {&copy, &file})
    if (g->values && (!newest || g->number >= newest->number)) newest = g;

  Value values = Value::object();
  std::string replacement;  // what is written over the damaged generations
  long long number = 0;
  if (newest) {
    values = *newest->values;
    replacement.assign(newest->bytes->begin(), newest->bytes->end());
    // A file from before digests, written again, is given its first number.
    number = std::max(newest->number, 1LL);
  } else if (file.damaged() || copy.damaged()) {
    // No generation is whole: every record that reads whole and as its kind,
    // the file's before the copy's (it is never the older).
    const auto kindOf = [&kinds](std::string_view key) { return kinds ? kinds(key) : &kStoredAnyKind; };
    for (const Generation* g : {&file, &copy}) {
      if (!g->damaged()) continue;
      for (auto& [key, value] : salvageEntries(*g->bytes, kindOf))
        if (!hasKey(values, key)) values[key] = std::move(value);
    }
    const auto bytes = serializePlist(values, PlistFormat::Binary);
    if (bytes) replacement.assign(bytes->begin(), bytes->end());
    number = std::max(file.number, copy.number) + 1;
  }

  // What was damaged is kept aside, then written over with what replaces it:
  // the copy, then the file, each synced with its digest. Ended anywhere in
  // between, the next start finds a whole generation, or the same damage again.
  std::optional<std::string> setAside, lastGoodSetAside;
  bool replaced = !file.damaged() && !copy.damaged();
  if (!replaced) {
    if (copy.damaged()) lastGoodSetAside = keepAside(copyPath, *copy.bytes, [this](const std::string& p) { wrote(p); });
    if (file.damaged()) setAside = keepAside(path, *file.bytes, [this](const std::string& p) { wrote(p); });
    // Both generations hold it afterwards, the one taken as it was.
    const std::string record = replacement.empty() ? std::string() : digestRecord(replacement, number);
    std::vector<std::string> generations;
    if (newest != &copy) generations.push_back(copyPath);
    if (newest != &file) generations.push_back(path);
    replaced = !replacement.empty() && writeGenerations(generations, replacement, record);
    if (replaced) {
      // Only the last few: a disk that keeps damaging the file must not fill up.
      removeOlderSetAside(path);
      removeOlderSetAside(copyPath);
    }
  }
  std::lock_guard<std::mutex> lock(mutex_);
  setAside_ = std::move(setAside);
  lastGoodSetAside_ = std::move(lastGoodSetAside);
  values_ = std::move(values);
  const bool known = replaced && (newest || !replacement.empty());
  onDisk_ = known ? std::make_shared<const Value>(values_) : nullptr;
  expected_ = onDisk_;
  // What could not be written over the damage is written by the next write.
  dirty_ = !replaced;
  generation_ = number;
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
  generation_ = 0;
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
  write.generation = ++generation_;
  expected_ = write.values;
  return true;
}

bool UserDefaults::writeNow(const Write& write) {
  // The copy first, whole and synced with its digest: until the file is
  // replaced, the copy is the newer generation, and the file the whole older
  // one should the copy's write end midway. A copy that cannot be written
  // stays the older whole generation; the file is written all the same.
  const bool folder = createDirectory(write.folder);
  const auto bytes = folder ? serializePlist(*write.values, PlistFormat::Binary) : std::nullopt;
  const std::string_view text =
      bytes ? std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()) : std::string_view();
  // Both generations hold the same bytes: one digest serves both.
  const std::string record = bytes ? digestRecord(text, write.generation) : std::string();
  bool ok = bytes && writeGenerations({write.path + kLastGoodFileSuffix, write.path}, text, record);
  if (bytes && !ok) ok = writeGenerations({write.path}, text, record);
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
