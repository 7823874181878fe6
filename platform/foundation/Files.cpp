#include "platform/foundation/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/foundation/Text.h"

#ifndef VORN_SOURCE_DIR
#define VORN_SOURCE_DIR "."
#endif

namespace platform {

std::string sourceDirectory() { return VORN_SOURCE_DIR; }

namespace {

std::mutex& pathsMutex() {
  static std::mutex m;
  return m;
}
std::string& homeSetting() {
  static std::string home;
  return home;
}
std::string& resourcesSetting() {
  static std::string resources = sourceDirectory() + "/resources";
  return resources;
}

constexpr mode_t kPrivateFileMode = 0600;
constexpr mode_t kPrivateFolderMode = 0700;

std::string defaultHome() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return joinPath(xdg, "vorn");
  if (const char* home = std::getenv("HOME"); home && *home) return joinPath(home, ".local/share/vorn");
  // No environment to go by: the user's own home folder from the account
  // database, else a folder named after the user in the system's temporary
  // folder (one another user made there first is refused by its owner).
  if (const struct passwd* account = ::getpwuid(::geteuid()); account && account->pw_dir && *account->pw_dir)
    return joinPath(account->pw_dir, ".local/share/vorn");
  const char* tmp = std::getenv("TMPDIR");
  return joinPath(tmp && *tmp ? tmp : "/tmp", "vorn-home-" + std::to_string(::geteuid()));
}

const char* const kHomeLayout[] = {kDocumentsFolder, kLibraryFolder, kCachesFolder, kPreferencesFolder,
                                   kTemporaryFolder};

bool makeHomeLayout(const std::string& home) {
  bool ok = createDirectory(home);
  for (const char* sub : kHomeLayout) ok = createDirectory(joinPath(home, sub)) && ok;
  return ok;
}

bool isPrivateFolder(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || (st.st_mode & 077) == 0;
}

// Takes every permission of group and others away from the folder and what is
// under it (the owner's stay as they are; links are neither followed nor changed).
void makePrivate(const std::string& folder) {
  std::vector<std::string> pending{folder};
  struct stat st {};
  if (::lstat(folder.c_str(), &st) == 0 && (st.st_mode & 077) != 0) ::chmod(folder.c_str(), st.st_mode & 0700);
  while (!pending.empty()) {
    const std::string current = std::move(pending.back());
    pending.pop_back();
    for (const std::string& name : listDirectory(current)) {
      const std::string path = joinPath(current, name);
      if (::lstat(path.c_str(), &st) != 0 || !(S_ISDIR(st.st_mode) || S_ISREG(st.st_mode))) continue;
      if ((st.st_mode & 077) != 0) ::chmod(path.c_str(), st.st_mode & 0700);
      if (S_ISDIR(st.st_mode)) pending.push_back(path);
    }
  }
}

// A home written before its files were kept private has a folder of its layout
// open to others: the whole tree is closed then (a home already closed is not
// walked at every launch).
void tightenHome(const std::string& home) {
  bool open = !isPrivateFolder(home);
  for (const char* sub : kHomeLayout) open = open || !isPrivateFolder(joinPath(home, sub));
  if (open) makePrivate(home);
}

std::string parentOf(const std::string& path) {
  auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string baseNameOf(const std::string& path) {
  auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool writeAll(int fd, const std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// Writes the bytes into a fresh temporary file beside `path`, synced when
// asked; its name, or nullopt (and nothing left behind) on a failure.
std::atomic<bool> attributesRefused{false};

std::string attributeKey(const std::string& name) { return "user." + name; }

std::optional<std::string> writeTemporary(const std::string& path, const std::uint8_t* data, std::size_t size,
                                          bool synced, const std::optional<FileAttribute>& attribute = std::nullopt) {
  if (path.empty() || path.back() == '/') return std::nullopt;
  const std::string base = baseNameOf(path);
  // The temporary name stays within the file-name limit of the folder.
  std::string pattern = base.size() <= 200 ? "." + base + kAtomicWriteMarker + "XXXXXX"
                                           : std::string(kAtomicWriteMarker) + "XXXXXX";
  std::string tmp = joinPath(parentOf(path), pattern);
  std::vector<char> name(tmp.begin(), tmp.end());
  name.push_back('\0');
  int fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  bool ok = ::fchmod(fd, kPrivateFileMode) == 0 && writeAll(fd, data, size);
  if (ok && attribute) {
    ok = !attributesRefused &&
         ::fsetxattr(fd, attributeKey(attribute->name).c_str(), attribute->value.data(), attribute->value.size(), 0) == 0;
  }
  ok = ok && (!synced || ::fsync(fd) == 0);
  ok = (::close(fd) == 0) && ok;
  if (!ok) {
    ::unlink(name.data());
    return std::nullopt;
  }
  return std::string(name.data());
}

// Makes the renames inside `folder` durable.
void syncFolder(const std::string& folder) {
  int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

bool writeAtomically(const std::string& path, const std::uint8_t* data, std::size_t size, Durability durability) {
  const bool synced = durability == Durability::Synced;
  const auto tmp = writeTemporary(path, data, size, synced);
  if (!tmp) return false;
  if (::rename(tmp->c_str(), path.c_str()) != 0) {
    ::unlink(tmp->c_str());
    return false;
  }
  if (synced) syncFolder(parentOf(path));
  return true;
}

// The whole file at `path`; nullopt with the reason in `error` (an errno:
// ENOENT or ENOTDIR when nothing is there, EISDIR for anything not a regular
// file) when it cannot be read.
template <typename Buffer>
std::optional<Buffer> readWhole(const std::string& path, int* error = nullptr) {
  const auto fail = [error](int code) -> std::optional<Buffer> {
    if (error) *error = code;
    return std::nullopt;
  };
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return fail(errno);
  struct stat st {};
  const bool stated = ::fstat(fd, &st) == 0;
  if (!stated || !S_ISREG(st.st_mode)) {
    const int code = stated ? EISDIR : errno;
    ::close(fd);
    return fail(code);
  }
  // The bytes go straight into a buffer of the file's size: a chunk on the
  // stack would fault in up to 16 fresh stack pages on each new thread that
  // reads a file, and every byte would be copied once more.
  Buffer out(static_cast<std::size_t>(st.st_size), '\0');
  std::size_t got = 0;
  for (;;) {
    ssize_t n;
    if (got < out.size()) {
      n = ::read(fd, out.data() + got, out.size() - got);
      if (n > 0) got += static_cast<std::size_t>(n);
    } else {
      // Filled: a file that grew since fstat goes on in small steps.
      char more[512];
      n = ::read(fd, more, sizeof more);
      if (n > 0) {
        out.insert(out.end(), more, more + n);
        got = out.size();
      }
    }
    if (n < 0) {
      if (errno == EINTR) continue;
      const int code = errno;
      ::close(fd);
      return fail(code);
    }
    if (n == 0) break;
  }
  out.resize(got);  // a file that shrank since fstat
  ::close(fd);
  return out;
}

// Each entry is looked at from its folder (a picture cache holds thousands):
// the kernel walks one name, not the whole path, for each.
std::uint64_t sizeOfContents(const std::string& path) {
  DIR* dir = ::opendir(path.c_str());
  if (!dir) return 0;
  const int folder = ::dirfd(dir);
  std::uint64_t total = 0;
  while (struct dirent* entry = ::readdir(dir)) {
    if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
    struct stat st {};
    if (::fstatat(folder, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)) {
      total += static_cast<std::uint64_t>(st.st_size);
    } else if (S_ISDIR(st.st_mode)) {
      total += sizeOfContents(joinPath(path, entry->d_name)) + static_cast<std::uint64_t>(st.st_size);
    }
  }
  ::closedir(dir);
  return total;
}

bool removeTree(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT;
  if (!S_ISDIR(st.st_mode)) return ::unlink(path.c_str()) == 0 || errno == ENOENT;
  if (DIR* dir = ::opendir(path.c_str())) {
    while (struct dirent* entry = ::readdir(dir)) {
      if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
      removeTree(joinPath(path, entry->d_name));
    }
    ::closedir(dir);
  }
  return ::rmdir(path.c_str()) == 0 || errno == ENOENT;
}

}  // namespace

std::optional<std::string> homeOwnerRefusal(const std::string& path, unsigned ownerUid, unsigned userUid) {
  if (ownerUid == userUid) return std::nullopt;
  return "the home folder " + path + " belongs to another user (uid " + std::to_string(ownerUid) +
         ", not " + std::to_string(userUid) + "); choose a folder of your own with --home";
}

bool setHomeDirectory(const std::string& path, std::string* why) {
  auto refuse = [&](std::string reason) {
    if (why) *why = std::move(reason);
    return false;
  };
  if (path.empty()) return refuse("no home folder was given");  // a relative home would scatter files into the working folder
  std::string home = path;
  while (home.size() > 1 && home.back() == '/') home.pop_back();
  if (!createDirectory(home)) return refuse("cannot make the home folder " + home + ": " + std::strerror(errno));
  // Another user's folder is never used: its owner could read and change
  // everything written there.
  struct stat st {};
  if (::stat(home.c_str(), &st) != 0) return refuse("cannot use the home folder " + home + ": " + std::strerror(errno));
  if (auto refusal = homeOwnerRefusal(home, st.st_uid, ::geteuid())) return refuse(*refusal);
  {
    std::lock_guard<std::mutex> lock(pathsMutex());
    homeSetting() = home;
  }
  if (!makeHomeLayout(home)) return refuse("cannot lay out the home folder " + home);
  tightenHome(home);
  return true;
}

std::string homeDirectory() {
  std::string home;
  bool fresh = false;
  {
    std::lock_guard<std::mutex> lock(pathsMutex());
    if (homeSetting().empty()) {
      homeSetting() = defaultHome();
      fresh = true;
    }
    home = homeSetting();
  }
  if (fresh) makeHomeLayout(home);
  return home;
}

std::string documentsDirectory() { return joinPath(homeDirectory(), kDocumentsFolder); }
std::string cachesDirectory() { return joinPath(homeDirectory(), kCachesFolder); }
std::string preferencesDirectory() { return joinPath(homeDirectory(), kPreferencesFolder); }
std::string temporaryDirectory() { return joinPath(homeDirectory(), kTemporaryFolder); }

void setResourcesDirectory(const std::string& path) {
  std::lock_guard<std::mutex> lock(pathsMutex());
  resourcesSetting() = path;
}

std::string resourcesDirectory() {
  std::lock_guard<std::mutex> lock(pathsMutex());
  return resourcesSetting();
}

std::string resourcePath(std::string_view name) { return joinPath(resourcesDirectory(), name); }

std::string joinPath(std::string_view folder, std::string_view name) {
  if (folder.empty()) return std::string(name);
  std::string out(folder);
  if (out.back() != '/') out += '/';
  while (!name.empty() && name.front() == '/') name.remove_prefix(1);
  out += name;
  return out;
}

bool writeFileAtomically(const std::string& path, std::string_view bytes, Durability durability) {
  return writeAtomically(path, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), durability);
}

bool writeFileAtomically(const std::string& path, const Bytes& bytes, Durability durability) {
  return writeAtomically(path, bytes.data(), bytes.size(), durability);
}

bool writeFilesAtomically(const std::vector<FileToWrite>& files, const std::function<void(const std::string&)>& placed) {
  std::vector<std::string> temporary;
  // Whatever is not renamed goes, however this ends.
  struct Leftovers {
    std::vector<std::string>& names;
    std::size_t placed = 0;
    ~Leftovers() {
      for (std::size_t i = placed; i < names.size(); ++i) ::unlink(names[i].c_str());
    }
  } leftovers{temporary};
  for (const auto& file : files) {
    const auto tmp = writeTemporary(file.path, reinterpret_cast<const std::uint8_t*>(file.bytes.data()),
                                    file.bytes.size(), true, file.attribute);
    if (!tmp) return false;
    temporary.push_back(*tmp);
  }
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (::rename(temporary[i].c_str(), files[i].path.c_str()) != 0) return false;
    leftovers.placed = i + 1;
    if (placed) placed(files[i].path);
  }
  std::vector<std::string> folders;
  for (const auto& file : files) folders.push_back(parentOf(file.path));
  std::sort(folders.begin(), folders.end());
  folders.erase(std::unique(folders.begin(), folders.end()), folders.end());
  for (const auto& folder : folders) syncFolder(folder);
  return true;
}

bool keepsFileAttributes(const std::string& folder) {
  if (attributesRefused) return false;
  // Asking the folder for an attribute it has not says whether there are any.
  return ::getxattr(folder.c_str(), attributeKey("vorn.none").c_str(), nullptr, 0) >= 0 ||
         (errno != ENOTSUP && errno != EOPNOTSUPP);
}

std::optional<std::string> readFileAttribute(const std::string& path, const std::string& name) {
  if (attributesRefused) return std::nullopt;
  const std::string key = attributeKey(name);
  // Sized first; set again between the two calls, it is asked again.
  for (int tries = 0; tries < 4; ++tries) {
    const ssize_t size = ::getxattr(path.c_str(), key.c_str(), nullptr, 0);
    if (size < 0) return std::nullopt;
    std::string value(static_cast<std::size_t>(size), '\0');
    const ssize_t got = ::getxattr(path.c_str(), key.c_str(), value.data(), value.size());
    if (got >= 0) {
      value.resize(static_cast<std::size_t>(got));
      return value;
    }
    if (errno != ERANGE) return std::nullopt;
  }
  return std::nullopt;
}

bool writeFileAttribute(const std::string& path, const FileAttribute& attribute) {
  return !attributesRefused && ::setxattr(path.c_str(), attributeKey(attribute.name).c_str(), attribute.value.data(),
                                          attribute.value.size(), 0) == 0;
}

void refuseFileAttributesForTesting(bool refuse) { attributesRefused = refuse; }

std::optional<Bytes> readFile(const std::string& path) { return readWhole<Bytes>(path); }
std::optional<std::string> readFileText(const std::string& path) { return readWhole<std::string>(path); }

std::string KeptFile::reason() const {
  switch (state) {
    case State::Absent:
      return "absent";
    case State::Read:
      return "read";
    case State::Unreadable:
      break;
  }
  return error == EISDIR ? std::string("not a regular file") : std::string(std::strerror(error));
}

KeptFile readKeptFile(const std::string& path) {
  KeptFile file;
  int error = 0;
  if (auto bytes = readWhole<Bytes>(path, &error)) {
    file.state = KeptFile::State::Read;
    file.bytes = std::move(*bytes);
    return file;
  }
  // A dangling link is something there that cannot be read, not nothing.
  struct stat st {};
  const bool nothing = (error == ENOENT || error == ENOTDIR) && ::lstat(path.c_str(), &st) != 0;
  file.state = nothing ? KeptFile::State::Absent : KeptFile::State::Unreadable;
  file.error = nothing ? 0 : error;
  return file;
}

bool linkFile(const std::string& from, const std::string& to) {
  if (::link(from.c_str(), to.c_str()) != 0) return false;
  syncFolder(parentOf(to));
  return true;
}

bool fileExists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

bool isDirectory(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool isRegularFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool createDirectory(const std::string& path) {
  if (path.empty()) return false;
  if (isDirectory(path)) return true;
  std::string parent = parentOf(path);
  if (parent != path && !isDirectory(parent)) createDirectory(parent);
  if (::mkdir(path.c_str(), kPrivateFolderMode) != 0 && errno != EEXIST) return false;
  return isDirectory(path);
}

bool removeItem(const std::string& path) {
  if (path.empty()) return false;
  return removeTree(path);
}

std::vector<std::string> listDirectory(const std::string& path) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(path.c_str());
  if (!dir) return names;
  while (struct dirent* entry = ::readdir(dir)) {
    if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
    names.emplace_back(entry->d_name);
  }
  ::closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

std::uint64_t folderSize(const std::string& path) { return sizeOfContents(path); }

std::optional<std::string> moveItemAside(const std::string& path, std::string_view suffix) {
  if (!fileExists(path)) return std::nullopt;
  std::string aside = path + std::string(suffix);
  for (int n = 2; fileExists(aside); ++n) aside = path + std::string(suffix) + "-" + std::to_string(n);
  if (::rename(path.c_str(), aside.c_str()) != 0) return std::nullopt;
  return aside;
}

bool isAtomicWriteLeftover(std::string_view name) {
  // "." + the target's name + ".tmp-" + six characters, or ".tmp-" + six.
  constexpr std::size_t kMarker = sizeof(kAtomicWriteMarker) - 1, kUnique = 6;
  if (name.size() < kMarker + kUnique || name.front() != '.') return false;
  return name.substr(name.size() - kUnique - kMarker, kMarker) == kAtomicWriteMarker;
}

std::size_t removeAtomicWriteLeftovers(const std::string& folder) {
  std::size_t removed = 0;
  std::vector<std::string> pending{folder};
  while (!pending.empty()) {
    const std::string current = std::move(pending.back());
    pending.pop_back();
    for (const std::string& name : listDirectory(current)) {
      const std::string path = joinPath(current, name);
      struct stat st {};
      if (::lstat(path.c_str(), &st) != 0) continue;
      if (S_ISDIR(st.st_mode)) {
        pending.push_back(path);
      } else if (S_ISREG(st.st_mode) && isAtomicWriteLeftover(name) && ::unlink(path.c_str()) == 0) {
        ++removed;
      }
    }
  }
  return removed;
}

std::optional<std::string> safeFileName(std::string_view key) {
  if (key.empty() || key == "." || key == "..") return std::nullopt;
  std::string name;
  name.reserve(key.size());
  for (char c : key) {
    switch (c) {
      case '%': name += "%25"; break;
      case '/': name += "%2F"; break;
      case '\0': name += "%00"; break;
      default: name += c;
    }
  }
  if (name.size() <= kMaxSafeFileNameBytes) return name;
  // Keep a readable start, cut on a character boundary and never inside an escape.
  std::size_t keep = 150;
  while (keep > 0 && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80) --keep;
  if (keep >= 1 && name[keep - 1] == '%') keep -= 1;
  else if (keep >= 2 && name[keep - 2] == '%') keep -= 2;
  return name.substr(0, keep) + "#" + sha1Hex(key);
}

}  // namespace platform
