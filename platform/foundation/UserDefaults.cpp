#include "platform/foundation/UserDefaults.h"

#include <algorithm>
#include <cstdio>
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

constexpr std::size_t kNumberDigits = 20, kDigestDigits = 64;

// The record a generation carries inside itself, as the text of its entry
// kWriteRecordKey: the key again, the write's number, the digest, the key
// again. Fixed in length, so that the digest can be taken over the bytes
// with zeros in its place and written in after; the key at both ends lets a
// reader find it in bytes whose entry damage has cut.
std::string recordText(long long number, std::string_view digest) {
  char digits[kNumberDigits + 1];
  std::snprintf(digits, sizeof digits, "%020lld", number);
  std::string text = kWriteRecordKey;
  text.append(" ").append(digits).append(" ").append(digest).append(" ").append(kWriteRecordKey);
  return text;
}
const std::size_t kRecordSize = recordText(0, std::string(kDigestDigits, '0')).size();
// Where the digest lies in the record.
const std::size_t kDigestOffset = kRecordSize - kDigestDigits - 1 - (sizeof(kWriteRecordKey) - 1);

std::size_t find(const Bytes& bytes, std::string_view text, std::size_t from = 0) {
  const std::string_view all(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  return all.find(text, from);
}

// The digest of `bytes` with the record at `at` holding zeros for its digest.
std::string digestWithoutItself(Bytes bytes, std::size_t at) {
  std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(at + kDigestOffset), kDigestDigits, '0');
  return sha256Hex(bytes);
}

// The bytes of the generation `number` holding `values`, its record inside.
std::optional<Bytes> serializeGeneration(const Value& values, long long number) {
  const std::string placeholder = recordText(number, std::string(kDigestDigits, '0'));
  auto bytes = serializePlistWithEntry(values, kWriteRecordKey, placeholder);
  if (!bytes) return std::nullopt;
  const std::size_t at = find(*bytes, placeholder);
  if (at == std::string_view::npos) return std::nullopt;
  const std::string digest = sha256Hex(*bytes);
  std::copy(digest.begin(), digest.end(), bytes->begin() + static_cast<std::ptrdiff_t>(at + kDigestOffset));
  return bytes;
}

// The number and digest a record text holds; nullopt when it is not one.
std::optional<std::pair<long long, std::string>> readRecord(std::string_view text) {
  const std::string_view key = kWriteRecordKey;
  if (text.size() != kRecordSize || text.substr(0, key.size()) != key || text.substr(text.size() - key.size()) != key)
    return std::nullopt;
  const std::string_view digits = text.substr(key.size() + 1, kNumberDigits);
  const std::string_view digest = text.substr(kDigestOffset, kDigestDigits);
  long long number = 0;
  for (char c : digits) {
    if (c < '0' || c > '9' || number > 100000000000000000LL) return std::nullopt;
    number = number * 10 + (c - '0');
  }
  for (char c : digest)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return std::nullopt;
  if (number <= 0) return std::nullopt;
  return std::pair{number, std::string(digest)};
}

// What lay beside a generation written by earlier versions: the number of
// the write, then the digest of its bytes.
std::optional<std::pair<long long, std::string>> readOldRecord(const std::string& record) {
  const auto space = record.find(' ');
  char* end = nullptr;
  const long long number = space == std::string::npos ? -1 : std::strtoll(record.c_str(), &end, 10);
  if (number <= 0 || end != record.c_str() + space) return std::nullopt;
  return std::pair{number, record.substr(space + 1, record.find_first_of("\n", space + 1) - space - 1)};
}

// One generation as found on disk.
struct Generation {
  std::string path;
  std::optional<Bytes> bytes;
  std::optional<Value> values;  // when whole (without its record)
  long long number = 0;         // of the write; 0 for a file from before digests
  long long claimed = 0;        // the number a damaged one's record still reads as
  bool digested = false;        // whether a digest that reads was kept with it
  bool inside = false;          // whether that digest lies inside it
  std::optional<std::string> unreadable;  // why it cannot be read
  bool damaged() const { return bytes && !values; }
};

// The digest record earlier versions kept with the file at `path`: its
// attribute, else the file beside it.
std::optional<std::string> oldDigestRecordOf(const std::string& path) {
  auto record = readFileAttribute(path, kDigestAttribute);
  return record ? record : readFileText(path + kDigestFileSuffix);
}

// `twin`: a generation read before, whose values are taken for the same bytes
// rather than read and hashed again (the file and its copy are one write most
// times).
Generation readGeneration(const std::string& path, const Generation* twin = nullptr) {
  Generation g;
  g.path = path;
  KeptFile kept = readKeptFile(path);
  if (kept.unreadable()) g.unreadable = kept.reason();
  if (!kept.read()) return g;
  g.bytes = std::move(kept.bytes);
  if (twin && twin->values && twin->bytes == g.bytes) {
    g.values = twin->values;
    g.number = twin->number;
    g.digested = twin->digested;
    g.inside = twin->inside;
    return g;
  }
  auto values = parsePlist(*g.bytes);
  const bool dictionary = values && values->is_object();
  if (dictionary && hasKey(*values, kWriteRecordKey)) {
    const Value text = valueFor(*values, kWriteRecordKey);
    values->erase(kWriteRecordKey);
    const auto record = text.is_string() ? readRecord(text.get<std::string>()) : std::nullopt;
    if (!record) return g;
    g.claimed = record->first;
    const std::size_t at = find(*g.bytes, text.get<std::string>());
    if (at == std::string_view::npos || digestWithoutItself(*g.bytes, at) != record->second) return g;
    g.number = record->first;
    g.digested = g.inside = true;
    g.values = std::move(values);
    return g;
  }
  // Bytes that name the record without holding it whole were written by this
  // version and damaged since: never read as from before digests.
  if (find(*g.bytes, kWriteRecordKey) != std::string_view::npos) return g;
  std::optional<std::string> digest;
  if (const auto old = oldDigestRecordOf(path)) {
    if (const auto record = readOldRecord(*old)) {
      g.number = record->first;
      g.digested = true;
      digest = record->second;
    }
  }
  // Without a digest (a file written before digests were, or one whose digest
  // does not read) the bytes read as a dictionary are kept; load() weighs them
  // against the other generation's.
  if (digest && *digest != sha256Hex(*g.bytes)) {
    g.claimed = g.number;
    g.number = 0;
    return g;
  }
  if (dictionary) g.values = std::move(values);
  return g;
}

// A path as the user knows it: under the home folder, from there.
std::string shown(const std::string& path) {
  const std::string home = homeDirectory() + "/";
  return path.rfind(home, 0) == 0 ? path.substr(home.size()) : path;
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

// Sets the generation at `path` (holding `bytes`) aside under the next free
// number, where it lies: a second name for the same file, which takes no room,
// so that whatever then replaces it at `path` leaves it whole. Where the same
// bytes are already the last kept, there. A file system without links gets a
// copy, if it has room for one; nullopt when neither could be made (the
// generation must then not be written over).
std::optional<std::string> keepAside(const std::string& path, const Bytes& bytes,
                                     const std::function<void(const std::string&)>& wrote) {
  const auto kept = setAsideFiles(path);
  if (!kept.empty() && readFile(kept.back().second) == bytes) return kept.back().second;
  const int n = kept.empty() ? 1 : kept.back().first + 1;
  const std::string aside = path + kDamagedFileSuffix + (n == 1 ? std::string() : "-" + std::to_string(n));
  if (!linkFile(path, aside) && !writeFileAtomically(aside, bytes)) return std::nullopt;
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

bool UserDefaults::writeGenerations(const std::vector<std::string>& paths, const Bytes& bytes) {
  if (paths.empty()) return true;
  // Each generation carries its own record: all are written and synced under
  // their temporary names, then placed in the order given (the copy before
  // the file), then their folder synced once. Whichever of the renames reach
  // the disk, each name holds a whole generation, and the copy is never the
  // older one of the two.
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  std::vector<FileToWrite> files;
  for (const auto& path : paths) files.push_back({path, text});
  if (!writeFilesAtomically(files, [this](const std::string& p) { wrote(p); })) return false;
  // A digest an earlier version left beside one says nothing now.
  for (const auto& path : paths)
    if (fileExists(path + kDigestFileSuffix)) removeItem(path + kDigestFileSuffix);
  return true;
}

bool UserDefaults::setAsideWhatMustBe() {
  std::vector<std::string> paths;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    paths = mustSetAside_;
  }
  for (const auto& path : paths) {
    KeptFile kept = readKeptFile(path);
    if (kept.unreadable()) return false;
    if (kept.read() && !keepAside(path, kept.bytes, [this](const std::string& p) { wrote(p); })) return false;
    std::lock_guard<std::mutex> lock(mutex_);
    mustSetAside_.erase(std::remove(mustSetAside_.begin(), mustSetAside_.end(), path), mustSetAside_.end());
  }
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
    mustSetAside_.clear();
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

  // What the start says, on one line of stderr.
  std::vector<std::string> said;
  std::vector<std::string> unreadable;
  for (const Generation* g : {&file, &copy})
    if (g->unreadable) unreadable.push_back(shown(g->path) + " (" + *g->unreadable + ")");
  if (!unreadable.empty())
    said.push_back("cannot read " + unreadable.front() + (unreadable.size() > 1 ? " nor " + unreadable.back() : "") +
                   (unreadable.size() > 1 ? ": nothing is written over them" : ": nothing is written over it"));

  Value values = Value::object();
  std::optional<Bytes> replacement;  // what is written over the damaged generations
  long long number = 0;
  // Generations set aside before anything is written over them: the damaged
  // ones, and a whole one not taken.
  std::vector<const Generation*> aside;
  for (const Generation* g : {&copy, &file})
    if (g->damaged()) aside.push_back(g);
  std::vector<std::string> generations;  // those written again
  if (newest) {
    values = *newest->values;
    // A file from before digests, written again, is given its first number.
    number = std::max(newest->number, 1LL);
    const Generation* other = newest == &file ? &copy : &file;
    // Two whole generations of one write that differ cannot be ordered: the
    // file is taken, the copy kept aside.
    if (other->values && other->number == newest->number && other->bytes != newest->bytes) {
      aside.push_back(other);
      said.push_back(shown(other->path) + " differs from " + shown(newest->path) + " of the same write; took " +
                     shown(newest->path));
    }
    if (other->damaged() && other->claimed > newest->number)
      said.push_back("took the older write " + std::to_string(newest->number) + " from " + shown(newest->path) +
                     ": write " + std::to_string(other->claimed) + " in " + shown(other->path) + " is damaged");
    // A whole generation older than the one taken (a write ended between
    // its two renames) is brought level, so that damage to the newer later
    // cannot bring back what it no longer holds.
    const bool older = other->values && other->number < newest->number;
    if (!aside.empty() || older) {
      if (newest->inside) {
        replacement = newest->bytes;
        generations.push_back(other->path);
      } else {
        // Bytes of an earlier version's form: both are written in this one's.
        replacement = serializeGeneration(values, number);
        generations = {copyPath, path};
      }
    }
  } else if (file.damaged() || copy.damaged()) {
    // No generation is whole: every record that reads whole and as its kind,
    // the file's before the copy's (it is never the older).
    const auto kindOf = [&kinds](std::string_view key) -> const StoredKind* {
      if (key == kWriteRecordKey) return nullptr;
      return kinds ? kinds(key) : &kStoredAnyKind;
    };
    for (const Generation* g : {&file, &copy}) {
      if (!g->damaged()) continue;
      for (auto& [key, value] : salvageEntries(*g->bytes, kindOf))
        if (key != kWriteRecordKey && !hasKey(values, key)) values[key] = std::move(value);
    }
    number = std::max({file.number, copy.number, file.claimed, copy.claimed}) + 1;
    replacement = serializeGeneration(values, number);
    generations = {copyPath, path};
  }

  // What was set aside, then written over with what replaces it: the copy,
  // then the file, synced. Ended anywhere in between, the next start finds a
  // whole generation, or the same damage again. An unreadable generation
  // stops every write: it would be replaced by the rename.
  const bool writesOff = !unreadable.empty();
  std::optional<std::string> setAside, lastGoodSetAside;
  bool settled = aside.empty() && generations.empty();  // whether the disk holds what was taken, as it will be written
  if (!settled && !writesOff) {
    bool allAside = true;
    for (const Generation* g : aside) {
      auto kept = keepAside(g->path, *g->bytes, [this](const std::string& p) { wrote(p); });
      if (!kept) {
        allAside = false;
        continue;
      }
      (g == &file ? setAside : lastGoodSetAside) = kept;
      said.push_back("kept " + shown(g->path) + " aside as " + shown(*kept));
    }
    settled = allAside && replacement && writeGenerations(generations, *replacement);
    if (settled) {
      // Only the last few: a disk that keeps damaging the file must not fill up.
      removeOlderSetAside(path);
      removeOlderSetAside(copyPath);
    }
  }
  if (!said.empty()) {
    std::string line = "vorn: preferences: ";
    for (std::size_t i = 0; i < said.size(); ++i) line += (i ? "; " : "") + said[i];
    std::fprintf(stderr, "%s\n", line.c_str());
  }
  std::lock_guard<std::mutex> lock(mutex_);
  setAside_ = std::move(setAside);
  lastGoodSetAside_ = std::move(lastGoodSetAside);
  values_ = std::move(values);
  writesOff_ = writesOff;
  failed_ = false;
  // A generation that could not be set aside is, before any write replaces it.
  if (!settled && !writesOff)
    for (const Generation* g : aside)
      if ((g == &file ? setAside_ : lastGoodSetAside_) == std::nullopt) mustSetAside_.push_back(g->path);
  const bool known = settled && !writesOff && (newest || replacement);
  onDisk_ = known ? std::make_shared<const Value>(values_) : nullptr;
  expected_ = onDisk_;
  // What could not be written over the damage is written by the next write.
  dirty_ = !settled && !writesOff;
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
  mustSetAside_.clear();
  writesOff_ = false;
  failed_ = false;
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

void UserDefaults::updateObject(std::string_view key, const std::function<void(Value&)>& change) {
  std::lock_guard<std::mutex> lock(mutex_);
  const bool held = values_.contains(key);
  Value& value = values_[std::string(key)];
  change(value);
  if (!value.is_null() && !holdsNull(value)) {
    dirty_ = true;
    return;
  }
  // Nothing a property list cannot hold is kept. A record held before was
  // changed in place, not copied ahead: it goes back to what the file holds
  // (or will, once the writes handed over end), or goes if it holds none. One
  // not held stays absent, also when a write not yet made still has it.
  const Held& written = expected_ ? expected_ : onDisk_;
  if (held && written && hasKey(*written, key)) {
    value = valueFor(*written, key);
    dirty_ = true;
  } else {
    values_.erase(values_.find(key));
  }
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
  // Both generations or neither: a copy left behind the file would give back,
  // were the file damaged later, what a later write removed.
  bool off;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    off = writesOff_;
  }
  bool ok = false;
  if (!off && createDirectory(write.folder) && setAsideWhatMustBe()) {
    const auto bytes = serializeGeneration(*write.values, write.generation);
    ok = bytes && writeGenerations({write.path + kLastGoodFileSuffix, write.path}, *bytes);
  }
  std::lock_guard<std::mutex> lock(mutex_);
  if (ok) {
    onDisk_ = write.values;
    ++writes_;
    failed_ = false;
  } else {
    // The earlier files stay; what was to be written is still to be written,
    // by the next save, the retry, or before the process ends.
    expected_ = onDisk_;
    dirty_ = true;
    if (!off) {
      failed_ = true;
      failedFolder_ = write.folder;
      if (!retry_ || !RunLoop::main().isScheduled(*retry_))
        retry_ = RunLoop::main().schedule(kWriteRetrySeconds, [this] { retryWrite(); });
    }
  }
  return ok;
}

void UserDefaults::retryWrite() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!failed_ || requested_) return;
    requested_ = true;
    requestedFolder_ = failedFolder_;
  }
  handOver();
}

void UserDefaults::writeWhatWasAsked() {
  std::optional<Write> write;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    write = std::move(queued_);
    queued_.reset();
    if (requested_ || failed_) {
      Write newer;
      // The newer values supersede the write handed over.
      if (takeSnapshot(requested_ ? requestedFolder_ : failedFolder_, newer)) write = std::move(newer);
      requested_ = false;
    }
  }
  if (write) writeNow(*write);
}

void UserDefaults::removeSetAsideGenerations() {
  std::lock_guard<std::mutex> writing(writeMutex_);
  for (const std::string& path : {filePath(), lastGoodFilePath()})
    for (const auto& [n, kept] : setAsideFiles(path)) removeItem(kept);
  std::lock_guard<std::mutex> lock(mutex_);
  setAside_.reset();
  lastGoodSetAside_.reset();
  // A generation still to be set aside is written over as it is.
  mustSetAside_.clear();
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
