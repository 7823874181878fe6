// The requests the application sends at every launch, and what their answers
// keep fresh: the news advert record, the response and picture caches (on a
// changed cache stamp), the forum board list (on a changed checksum) and the
// rating and update decision.
#include <span>
#include <string>
#include <utility>

#include "core/AppDelegate.h"
#include "core/ConversionData.h"
#include "core/LaunchKeys.h"
#include "core/StartupKeys.h"
#include "core/UserData.h"
#include "core/VersionNumber.h"
#include "net/PortalHosts.h"
#include "net/Vorn5APIClient.h"
#include "net/Vorn5CacheClient.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Plist.h"
#include "platform/foundation/ValueCopy.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/PushService.h"

namespace vorn {
namespace {

constexpr const char* kAdvertIdentity[] = {"imgUrl", "AdImgUrl", "AdLinkUrl", "AdTitle"};
constexpr char kAdvertStatus[] = "status";
constexpr char kVersionKey[] = "ver";
constexpr char kVersionAppKey[] = "app";

// The stamp and checksum answers' records keep the one field the app reads of
// them, as it came (a null in it is not written, and so counts as not stored).
platform::Value stampRecordOf(const platform::Value& answer, const char* field) {
  platform::Value record = platform::dictionary();
  record[field] = platform::valueFor(answer, field);
  return record;
}

}  // namespace

void AppDelegate::sendStartupRequests() {
  carSection().setTimeStampFlag(false);
  shouldPopUpComment_ = false;
  shouldPopUpUpdate_ = false;
  newsAdvert_pic();
  requestCacheTimeStamp();
  requestForumListMd5();
  requestLatestVersion();
}

// ---- News advert -------------------------------------------------------------

void AppDelegate::newsAdvert_pic() {
  std::weak_ptr<AppDelegate> weak = weak_from_this();
  Vorn5APIClient::fetch(PortalHosts::url(PortalHost::CarData, kNewsAdvertPath), requestParameters({{"type", "1"}}), {},
        [weak](const ApiAnswer& answer, const std::optional<ApiError>&) {
          if (auto self = weak.lock()) self->handleNewsAdvertAnswer(answer);
        });
}

void AppDelegate::trimStoredAnswerRecords() {
  auto& defaults = platform::UserDefaults::standardUserDefaults();
  const std::pair<const char*, std::span<const char* const>> records[] = {{kAdInfo, kLaunchAdvertFields},
                                                                          {kNewsAdvertKey, kNewsAdvertFields},
                                                                          {kUserLoginInfo, kLoginRecordFields}};
  for (const auto& [key, fields] : records) {
    const platform::Value stored = defaults.objectForKey(key);
    if (platform::holdsOtherKeys(stored, fields)) defaults.setObject(key, platform::withOnlyKeys(stored, fields));
  }
}

void AppDelegate::handleNewsAdvertAnswer(const ApiAnswer& answer) {
  const auto parsed = parsedAnswer(answer);
  if (!parsed || !platform::isDictionary(*parsed)) return;
  // The fields the article page reads, each as text; stored records hold ""
  // for a missing field, never "(null)". Nothing else of the answer is kept.
  platform::Value advert = platform::dictionary();
  for (const char* field : kNewsAdvertFields) advert[field] = platform::plainTextOf(*parsed, field);

  auto& defaults = platform::UserDefaults::standardUserDefaults();
  const platform::Value stored = defaults.objectForKey(kNewsAdvertKey);
  bool sameAdvert = true;
  for (const char* field : kAdvertIdentity)
    sameAdvert = sameAdvert && platform::plainTextOf(stored, field) == platform::plainTextOf(advert, field);

  const bool live = platform::plainTextOf(advert, kAdvertStatus) == "1";
  if (sameAdvert) {
    const std::string version = getCurrentVersion();
    const auto seen = defaults.stringForKey(kCFVersionKey);
    if (!seen || *seen != version) {
      defaults.setString(kCFVersionKey, version);
    } else if (!live) {
      defaults.setBool(kNewsAdvertHasNewKey, false);
      defaults.synchronizeInBackground();
    }
    return;
  }
  if (live) {
    defaults.setObject(kNewsAdvertKey, advert);
    defaults.setBool(kNewsAdvertHasNewKey, true);
  } else {
    defaults.setBool(kNewsAdvertHasNewKey, false);
  }
  defaults.synchronizeInBackground();
}

// ---- Cache stamp ---------------------------------------------------------------

void AppDelegate::requestCacheTimeStamp() {
  std::weak_ptr<AppDelegate> weak = weak_from_this();
  Vorn5APIClient::fetch(PortalHosts::url(PortalHost::NewCar, kCacheStampPath), platform::Value(), {},
        [weak](const ApiAnswer& answer, const std::optional<ApiError>&) {
          if (auto self = weak.lock()) self->handleCacheStampAnswer(answer);
        });
}

void AppDelegate::handleCacheStampAnswer(const ApiAnswer& answer) {
  const auto parsed = parsedAnswer(answer);
  if (!parsed || !platform::hasKey(*parsed, kStampTimeKey)) return;
  const std::string stamp =
      std::to_string(static_cast<int>(platform::intValueOf(platform::valueFor(*parsed, kStampTimeKey))));
  std::weak_ptr<AppDelegate> weak = weak_from_this();
  Vorn5APIClient::sharedClient().shouldUpdateTimeStampWithType(
      0, stamp, [weak, record = stampRecordOf(*parsed, kStampTimeKey)](bool changed) {
        auto self = weak.lock();
        if (!self) return;
        if (changed) {
          self->cacheStampChanged(record);
          return;
        }
        // A series table the search set aside as damaged is rebuilt from the
        // next brand list, the stamp changed or not.
        const std::string table = platform::joinPath(platform::documentsDirectory(), kSeriesDatabaseFile);
        if (!platform::fileExists(table) && platform::fileExists(table + platform::kDamagedFileSuffix))
          self->carSection().setTimeStampFlag(true);
      });
}

void AppDelegate::cacheStampChanged(const platform::Value& stampRecord) {
  auto& caches = Vorn5CacheClient::sharedClient();
  caches.clearImgCache();
  caches.clearDataCache();
  carSection().setTimeStampFlag(true);
  // Written after the clearing, so the stamp outlives what it cleared.
  caches.storeRecord(stampRecord, kCacheStampRecord, CacheShelf::Answers);
}

namespace {

std::string storedForumListFile() {
  return platform::joinPath(platform::joinPath(platform::documentsDirectory(), kForumListDir), kForumListFile);
}

// The forum list with each board's initials and pinyin added, written as the
// stored list into `folder`; false when nothing was written.
bool storeForumList(const ApiAnswer& answer, const std::string& folder) {
  const auto parsed = parsedAnswer(answer);
  platform::Value list = parsed && platform::isDictionary(*parsed) ? *parsed : platform::dictionary();

  platform::Value boards = platform::array();
  for (const platform::Value& entry : platform::valueFor(list, kForumListArrayKey)) {
    if (!platform::hasKey(entry, kForumNameKey)) continue;
    platform::Value board = entry;
    const std::string name = platform::plainTextOf(entry, kForumNameKey);
    board[kForumCapKey] = ConversionData::to_Shouzimu(name);
    board[kForumPinYinKey] = ConversionData::pinyinFromChiniseString(name).value_or("");
    boards.push_back(std::move(board));
  }
  list[kForumListArrayKey] = std::move(boards);
  if (!platform::createDirectory(folder)) return false;
  // The list can be fetched again: the write does not wait for the disk.
  return platform::writePlistFile(platform::joinPath(folder, kForumListFile), list, platform::PlistFormat::Binary,
                                  platform::Durability::Cache);
}

}  // namespace

// ---- Forum list ----------------------------------------------------------------

void AppDelegate::requestForumListMd5() {
  std::weak_ptr<AppDelegate> weak = weak_from_this();
  Vorn5APIClient::fetch(PortalHosts::url(PortalHost::CarData, kForumListMd5Path), platform::Value(), {},
        [weak](const ApiAnswer& answer, const std::optional<ApiError>&) {
          if (auto self = weak.lock()) self->handleForumListMd5Answer(answer);
        });
}

void AppDelegate::handleForumListMd5Answer(const ApiAnswer& answer) {
  const auto parsed = parsedAnswer(answer);
  if (!parsed || !platform::hasKey(*parsed, kForumListMd5Key)) return;
  const std::string checksum = platform::textOf(platform::valueFor(*parsed, kForumListMd5Key));
  // The kept checksum vouches for the stored list only while that list reads:
  // one that is gone or damaged (its write cut short, another program's bytes)
  // is fetched again whatever the checksum says. A worker reads it.
  std::weak_ptr<AppDelegate> weak = weak_from_this();
  auto work = std::make_shared<platform::RunLoop::ExternalWork>(platform::RunLoop::main());
  platform::dispatchBackground([file = storedForumListFile(), checksum, record = stampRecordOf(*parsed, kForumListMd5Key),
                                weak, work] {
    const auto stored = platform::readPlistFile(file);
    const bool reads = stored && platform::isArray(platform::valueFor(*stored, kForumListArrayKey));
    platform::dispatchMain([reads, checksum, record, weak, work] {
      auto self = weak.lock();
      if (!self) return;
      if (!reads) return self->requestForumList(record);
      Vorn5APIClient::sharedClient().shouldUpdateForumListTimeStampWithType(1, checksum, [weak, record](bool changed) {
        if (auto again = weak.lock(); again && changed) again->requestForumList(record);
      });
    });
  });
}

void AppDelegate::requestForumList(const platform::Value& checksumRecord) {
  std::weak_ptr<AppDelegate> weak = weak_from_this();
  Vorn5APIClient::fetch(PortalHosts::url(PortalHost::CarData, kForumListPath), platform::Value(), {},
        [weak, checksumRecord](const ApiAnswer& answer, const std::optional<ApiError>&) {
          if (auto self = weak.lock()) self->handleForumListAnswer(answer, checksumRecord);
        });
}

void AppDelegate::handleForumListAnswer(const ApiAnswer& answer, const platform::Value& checksumRecord) {
  if (answer.is_null()) return;
  // Reading a large list, spelling every board's name and writing the file
  // take long: a worker does them, and the checksum is kept back on the main
  // loop only once the list it describes is on disk, so a failed write fetches
  // the list again at the next launch.
  const std::string folder = platform::joinPath(platform::documentsDirectory(), kForumListDir);
  std::weak_ptr<AppDelegate> weak = weak_from_this();
  auto work = std::make_shared<platform::RunLoop::ExternalWork>(platform::RunLoop::main());
  platform::dispatchBackground([answer, checksumRecord, folder, weak, work] {
    const bool stored = storeForumList(answer, folder);
    platform::dispatchMain([stored, checksumRecord, weak, work] {
      if (stored && !weak.expired())
        Vorn5CacheClient::sharedClient().storeRecord(checksumRecord, kForumListRecord, CacheShelf::Kept);
    });
  });
}

// ---- Latest version and the rating count -------------------------------------

void AppDelegate::requestLatestVersion() {
  std::weak_ptr<AppDelegate> weak = weak_from_this();
  Vorn5APIClient::fetch(PortalHosts::url(PortalHost::CarData, kLatestVersionPath), platform::Value(), {},
        [weak](const ApiAnswer& answer, const std::optional<ApiError>&) {
          if (auto self = weak.lock()) self->handleVersionAnswer(answer);
        });
}

void AppDelegate::handleVersionAnswer(const ApiAnswer& answer) {
  if (answer.is_null()) return;
  auto& defaults = platform::UserDefaults::standardUserDefaults();
  const std::string installed = platform::Bundle::mainBundle().bundleVersion();
  const auto counted = defaults.stringForKey(kCurrentVersionKey);
  if (!counted || *counted != installed) {
    defaults.setString(kCurrentVersionKey, installed);
    defaults.removeObject(kLaunchTimesKey);
    defaults.synchronizeInBackground();
  }

  const auto parsed = parsedAnswer(answer);
  if (!parsed) return;
  const platform::Value& latest = platform::valueFor(platform::valueFor(*parsed, kVersionKey), kVersionAppKey);
  if (latest.is_null()) return;
  const std::string portal = platform::textOf(latest);
  if (portal != installed && isNewerVersion(portal, installed)) {
    shouldPopUpUpdate_ = true;
    return;
  }
  countLaunch();
}

void AppDelegate::countLaunch() {
  auto& defaults = platform::UserDefaults::standardUserDefaults();
  const auto times = defaults.stringForKey(kLaunchTimesKey);
  if (times && *times == kLaunchTimesDone) return;
  if (!times) {
    defaults.setString(kLaunchTimesKey, "1");
    defaults.synchronizeInBackground();
    return;
  }
  const long long n = defaults.integerForKey(kLaunchTimesKey);
  defaults.setString(kLaunchTimesKey, std::to_string(n + 1));
  defaults.synchronizeInBackground();
  if (n >= 4) shouldPopUpComment_ = true;
}

// ---- Launch chores -----------------------------------------------------------

void AppDelegate::removeOldVersionPushToken() {
  const auto device = platform::UserDefaults::standardUserDefaults().stringForKey(kDeviceNoKey);
  if (!device || device->empty()) return;
  Vorn5APIClient::write(PortalHosts::url(PortalHost::Forum, kRemoveDevicePath), requestParameters({{"dev_num", *device}}),
                        {},
        [](const platform::Value&, const std::optional<ApiError>&) {});
}

void AppDelegate::observePushServiceLogin() {
  std::weak_ptr<AppDelegate> weak = weak_from_this();
  platform::NotificationCenter::defaultCenter().addObserver(
      static_cast<const void*>(this), platform::services::kPushServiceNetworkDidLoginNotification,
      [weak](const platform::Notification&) {
        if (auto self = weak.lock()) self->removeOldVersionPushToken();
      });
}

void AppDelegate::cleanDatabase(std::function<void()> done) {
  const std::string path = platform::joinPath(platform::documentsDirectory(), kSeriesDatabaseFile);
  platform::dispatchBackground([path, done = std::move(done)] {
    if (platform::fileExists(path)) platform::removeItem(path);
    if (done) platform::dispatchMain(done);
  });
}

}  // namespace vorn
