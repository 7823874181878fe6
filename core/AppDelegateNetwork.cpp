// Small shared services of the application delegate: the read marks by which
// lists colour the titles already opened, the home screen's shortcut lists, the
// network status with its notices, and the photo browser's data source over
// `photos`.
#include <sys/stat.h>

#include <algorithm>
#include <any>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/AppDelegate.h"
#include "core/AppDelegateNetwork.h"
#include "core/SysMsgNumHelper.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Plist.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/Reachability.h"

namespace vorn {
namespace {

constexpr std::size_t kReadMarksLimit = 500;

std::string documentsFolder(const char* name) { return platform::joinPath(platform::documentsDirectory(), name); }

// A read-mark list as its file holds it, kept in memory: a list shows its rows
// without reading the file for each. The file stays the truth: the list is read
// again when the file is no longer the one last read or written (another home
// folder, a file changed under us).
struct FileIdentity {
  std::uintmax_t inode = 0, size = 0;
  std::int64_t modified = 0;
  bool operator==(const FileIdentity&) const = default;
};
std::optional<FileIdentity> identityOf(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  return FileIdentity{static_cast<std::uintmax_t>(info.st_ino), static_cast<std::uintmax_t>(info.st_size),
                      static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
}

struct ReadMarkList {
  std::vector<std::string> ids;  // oldest first
  std::unordered_set<std::string> known;
  std::optional<FileIdentity> file;
  bool unreadable = false;  // the file is there but cannot be read: never written over
};

std::map<std::string, ReadMarkList>& readMarkLists() {
  static auto* lists = new std::map<std::string, ReadMarkList>();
  return *lists;
}

// The list of a file: its ids, or none for an absent file. A file that cannot be
// read as a list is moved aside (".damaged"), never written over.
ReadMarkList& readMarks(const std::string& path) {
  ReadMarkList& list = readMarkLists()[path];
  const auto identity = identityOf(path);
  if (identity && list.file == identity) return list;
  list = {};
  if (!identity) return list;
  const auto stored = platform::readPlistFile(path);
  if (!stored || !platform::isArray(*stored)) {
    // One this user may not read is neither set aside nor replaced.
    if (platform::readKeptFile(path).unreadable()) {
      list.unreadable = true;
      return list;
    }
    platform::moveItemAside(path, platform::kDamagedFileSuffix);
    return list;
  }
  for (const auto& entry : *stored) {
    std::string id = platform::textOf(entry);
    list.known.insert(id);
    list.ids.push_back(std::move(id));
  }
  list.file = identity;
  return list;
}

void writeReadMarks(const std::string& path, ReadMarkList& list) {
  if (list.unreadable) return;
  platform::Value stored = platform::Value::array();
  for (const auto& id : list.ids) stored.push_back(id);
  list.file = platform::writePlistFile(path, stored) ? identityOf(path) : std::nullopt;
}

// Ids of the older form (a dictionary keyed by id, under "ReadHistoryDir") are
// appended in ascending order, and the old file goes.
void migrateOldReadMarks(ReadMarkList& list, const std::string& listFile, const std::string& path) {
  const std::string oldPath = platform::joinPath(documentsFolder(kOldReadHistoryDir), listFile);
  if (!platform::isRegularFile(oldPath)) return;
  const auto old = platform::readPlistFile(oldPath);
  if (!old || !platform::isDictionary(*old)) return;
  std::vector<std::string> ids;
  for (auto it = old->begin(); it != old->end(); ++it) ids.push_back(it.key());
  std::sort(ids.begin(), ids.end());
  platform::removeItem(oldPath);
  for (auto& id : ids) {
    list.known.insert(id);
    list.ids.push_back(std::move(id));
  }
  writeReadMarks(path, list);
}

std::optional<std::string> shortcutFile(int type) {
  if (type == kShortCutTypeBoards) return std::string(kShortCutBoardsFile);
  if (type == kShortCutTypeSeries) return std::string(kShortCutSeriesFile);
  return std::nullopt;
}

const char* networkNoticeText(long long status) {
  switch (status) {
    case platform::net::kReachabilityUnknown: return kNetworkUnknownText;
    case platform::net::kReachabilityNotReachable: return kNetworkNoneText;
    case platform::net::kReachabilityViaMobile: return kNetworkMobileText;
    case platform::net::kReachabilityViaWiFi: return kNetworkWiFiText;
    default: return "";
  }
}

}  // namespace

// ---- Read marks ------------------------------------------------------------------

void AppDelegate::saveNewsIDHistory(const std::string& listFile, const platform::Value& newsID) {
  const std::string folder = documentsFolder(kReadHistoryDir);
  if (!platform::createDirectory(folder)) return;
  const auto name = platform::safeFileName(listFile);
  if (!name) return;
  const std::string path = platform::joinPath(folder, *name);
  ReadMarkList& list = readMarks(path);
  const std::string id = platform::textOf(newsID);
  if (list.known.count(id)) list.ids.erase(std::find(list.ids.begin(), list.ids.end(), id));
  if (list.ids.size() >= kReadMarksLimit) {
    list.known.erase(list.ids.front());
    list.ids.erase(list.ids.begin());
  }
  list.ids.push_back(id);
  list.known.insert(id);
  writeReadMarks(path, list);
}

bool AppDelegate::searchNewsIDHistory(const std::string& listFile, const platform::Value& newsID) {
  const std::string folder = documentsFolder(kReadHistoryDir);
  platform::createDirectory(folder);
  const auto name = platform::safeFileName(listFile);
  if (!name) return false;
  const std::string path = platform::joinPath(folder, *name);
  ReadMarkList& list = readMarks(path);
  migrateOldReadMarks(list, *name, path);
  return list.known.count(platform::textOf(newsID)) > 0;
}

// ---- Shortcuts -------------------------------------------------------------------

std::optional<platform::Value> AppDelegate::loadShortCutArrWithType(int type) {
  const auto file = shortcutFile(type);
  if (!file) return std::nullopt;
  const auto list = platform::readPlistFile(platform::joinPath(documentsFolder(kShortCutDir), *file));
  if (!list || !platform::isArray(*list)) return std::nullopt;
  return list;
}

bool AppDelegate::saveShortCutArr(const platform::Value& array, int type) {
  const auto file = shortcutFile(type);
  if (!file) return false;
  const std::string folder = documentsFolder(kShortCutDir);
  if (!platform::createDirectory(folder)) return false;
  return platform::writePlistFile(platform::joinPath(folder, *file), array);
}

// ---- Network status --------------------------------------------------------------

void AppDelegate::networkChanged(const platform::Notification& notification) {
  const long long status = platform::intValueOf(notification.userInfo, platform::net::kReachabilityStatusKey);
  setNetworkStatus(static_cast<int>(status));
  if (netWorkToastFlag_ && !HUD()) {
    showNotice(networkNoticeText(status));
    if (status == platform::net::kReachabilityViaMobile || status == platform::net::kReachabilityViaWiFi)
      SysMsgNumHelper::shareHelper().reGetmessageNum();
  }
  netWorkToastFlag_ = true;
}

}  // namespace vorn
