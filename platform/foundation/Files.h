#pragma once
// Files and folders: the app's home folder (laid out like the phone's sandbox),
// the read-only resources folder, whole-file atomic writes, and the few tree
// operations the caches need. Nothing here throws; failures are return values.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

using Bytes = std::vector<std::uint8_t>;

inline constexpr char kDocumentsFolder[] = "Documents";
inline constexpr char kLibraryFolder[] = "Library";
inline constexpr char kCachesFolder[] = "Library/Caches";
inline constexpr char kPreferencesFolder[] = "Library/Preferences";
inline constexpr char kTemporaryFolder[] = "tmp";

// The home folder, the user's alone: its folders are made 0700 and its files
// written 0600. setHomeDirectory creates it with Documents/, Library/Caches/,
// Library/Preferences/ and tmp/, and closes a home an earlier version left open
// (group and others lose every permission on everything under it). It refuses (false, the reason in `why`)
// an empty path, a folder it cannot make, and a folder another user owns.
// Without a call, the home is $XDG_DATA_HOME/vorn (or ~/.local/share/vorn, with
// the home folder of the user's account when HOME is not set), created on
// first use.
bool setHomeDirectory(const std::string& path, std::string* why = nullptr);
// Why a folder owned by `ownerUid` cannot be the home of the user `userUid`;
// nullopt when it can (the same user).
std::optional<std::string> homeOwnerRefusal(const std::string& path, unsigned ownerUid, unsigned userUid);
std::string homeDirectory();
std::string documentsDirectory();
std::string cachesDirectory();
std::string preferencesDirectory();
std::string temporaryDirectory();

// The source tree the program was built from (its fixtures and goldens live there).
std::string sourceDirectory();
// The read-only resources folder (sourceDirectory() + "/resources" unless set).
void setResourcesDirectory(const std::string& path);
std::string resourcesDirectory();
// resourcesDirectory()/name.
std::string resourcePath(std::string_view name);

// `folder` + "/" + `name` (no doubled "/").
std::string joinPath(std::string_view folder, std::string_view name);

// How far a write waits for the disk. Synced: the file and the rename are on
// the disk before the write returns (files whose loss loses the user's data:
// preferences, drafts). Cache: the system writes them back when it likes
// (files that can be fetched again); they are still whole or absent.
enum class Durability { Synced, Cache };

// Writes the whole file or nothing, readable by its owner only (0600): a temporary file in the same folder, fsync
// (when synced), rename over the target. On failure the earlier file (if any)
// is untouched and the result is false. The folder must exist.
bool writeFileAtomically(const std::string& path, std::string_view bytes, Durability durability = Durability::Synced);
bool writeFileAtomically(const std::string& path, const Bytes& bytes, Durability durability = Durability::Synced);

// Files written together, synced, each whole or not at all: every one is
// written and synced under its temporary name first, then each is renamed
// over its target in the order given (`placed` called after each rename),
// then each folder is synced once. False when one could not be written or
// placed: those not renamed keep their earlier files.
// A file's `attribute`, when given, is set on its temporary before the sync,
// so that it is placed and replaced with the bytes; a file system that keeps
// no attributes fails the write.
struct FileAttribute {
  std::string name;
  std::string_view value;
};
struct FileToWrite {
  std::string path;
  std::string_view bytes;
  std::optional<FileAttribute> attribute = std::nullopt;
};
bool writeFilesAtomically(const std::vector<FileToWrite>& files,
                          const std::function<void(const std::string&)>& placed = nullptr);

// Attributes kept with a file, in the file system's own record of it (extended
// attributes of the user's namespace: "user." + name): they go with the file
// through a rename, and are gone with it when something else takes its place.
// Whether files written in `folder` can keep them:
bool keepsFileAttributes(const std::string& folder);
// The attribute `name` of the file at `path`; nullopt when the file has none
// of that name, or is absent.
std::optional<std::string> readFileAttribute(const std::string& path, const std::string& name);
// Sets it on a file already there; false where it cannot be kept.
bool writeFileAttribute(const std::string& path, const FileAttribute& attribute);
// Makes every file system refuse attributes, as some do (tests of what is kept
// without them).
void refuseFileAttributesForTesting(bool refuse);

// The temporary files of atomic writes are named "." + target + kAtomicWriteMarker
// + six characters. A write cut short by a kill leaves one behind; at launch,
// before anything writes, removeAtomicWriteLeftovers deletes every such file
// under a folder (links not followed) and returns how many it removed.
inline constexpr char kAtomicWriteMarker[] = ".tmp-";
bool isAtomicWriteLeftover(std::string_view name);
std::size_t removeAtomicWriteLeftovers(const std::string& folder);

// Renames a file that must not be lost (a damaged one the client cannot read)
// to path + suffix, or path + suffix + "-2", "-3"... when that is taken; the new
// path, or nullopt when nothing was there or the rename failed.
std::optional<std::string> moveItemAside(const std::string& path, std::string_view suffix);

// The whole file; nullopt when it is absent, not a regular file, or unreadable.
std::optional<Bytes> readFile(const std::string& path);
std::optional<std::string> readFileText(const std::string& path);

// What reading a file the client keeps (and would otherwise write over or set
// aside) found: nothing there, something there that cannot be read (a mode or
// owner that refuses this user, a folder in its place, a read error), or its
// bytes. Only an absent file may be written as a first one.
struct KeptFile {
  enum class State { Absent, Unreadable, Read };
  State state = State::Absent;
  Bytes bytes;    // when read
  int error = 0;  // when unreadable: the errno (EISDIR for anything not a regular file)
  bool absent() const { return state == State::Absent; }
  bool unreadable() const { return state == State::Unreadable; }
  bool read() const { return state == State::Read; }
  // Why it cannot be read, in the system's words ("Permission denied").
  std::string reason() const;
};
KeptFile readKeptFile(const std::string& path);

// A second name for the file at `from` (a hard link: it takes no room), its
// folder synced; false when `to` is taken or the file system refuses links.
bool linkFile(const std::string& from, const std::string& to);

bool fileExists(const std::string& path);   // anything at the path (a dangling link counts)
bool isDirectory(const std::string& path);  // a folder (links followed)
bool isRegularFile(const std::string& path);

// Creates the folder and any missing parent (0700); true when it exists as a folder afterwards.
bool createDirectory(const std::string& path);
// Removes a file, a link (not its target) or a whole tree. True when nothing is
// left at the path (also when nothing was there).
bool removeItem(const std::string& path);
// Entry names of a folder (no "." and ".."), sorted; empty when it cannot be listed.
std::vector<std::string> listDirectory(const std::string& path);

// Bytes under a folder: every regular file and symbolic link adds its own lstat
// size (links are not followed), every sub-folder adds its contents and its own
// entry size, other entries add nothing. A folder that cannot be opened counts 0.
std::uint64_t folderSize(const std::string& path);

// A file name for a key made from outside text, that always stays inside its
// folder: "%" , "/" and NUL are escaped as "%25", "%2F", "%00"; a name longer
// than kMaxSafeFileNameBytes becomes the start of the name, "#" and the SHA-1
// hex digest of the key. Empty, "." and ".." cannot be stored: nullopt.
inline constexpr std::size_t kMaxSafeFileNameBytes = 200;
std::optional<std::string> safeFileName(std::string_view key);

}  // namespace platform
