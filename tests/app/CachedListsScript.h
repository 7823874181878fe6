#pragma once
// The script that launches a returning visitor and reads the four lists a
// launch and its first taps show from the response cache (home's focus
// pictures, the hub's 社区精选, 车型's brands and the comparison 对比 opens
// with, its list as listTheStoredComparison leaves it), expecting each shown
// and, for each whose stored answer was damaged, asked of the portal: what
// stood in the store for it was not trusted.
#include <filesystem>
#include <set>
#include <string>

#include "VornRunFixture.h"
#include "cars/compare/CarCompareViewController.h"
#include "cars/series/CarCompareManager.h"
#include "cars/series/CarStroe.h"
#include "forum/boards/ForumViewController.h"
#include "forum/boards/HotPostView.h"
#include "home/RootViewController.h"
#include "net/AnswerKind.h"
#include "net/Vorn5CacheClient.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Plist.h"

namespace vorn::test {

// Puts the models of the comparison table stored in `home` into its
// comparison list, which the tour leaves empty, so that 对比 opens on them.
inline bool listTheStoredComparison(const std::filesystem::path& home) {
  const std::string marker = "GetCarParameterListByIdphpcarIddata";
  std::error_code error;
  for (const auto& entry :
       std::filesystem::directory_iterator(home / platform::kCachesFolder / kDataCacheDir, error)) {
    const std::string name = entry.path().filename().string();
    const auto at = name.find(marker);
    if (at == std::string::npos) continue;
    platform::Value list = platform::array();
    std::string ids = name.substr(at + marker.size());
    for (std::size_t start = 0; start < ids.size();) {
      const std::size_t end = std::min(ids.find(kCarIdSeparator, start), ids.size());
      list.push_back(platform::Value{{kCompareIdKey, ids.substr(start, end - start)},
                                     {kCompareNameKey, "沃恩 " + ids.substr(start, end - start)},
                                     {kCompareSeriesIdKey, ""},
                                     {kCompareImgUrlKey, ""}});
      start = end + 1;
    }
    const auto folder = home / platform::kDocumentsFolder / kCompareDir;
    std::filesystem::create_directories(folder);
    return platform::writePlistFile((folder / kCompareListFile).string(), list);
  }
  return false;
}

// Empties the comparison list again, as the tour found it.
inline void clearTheComparison(const std::filesystem::path& home) {
  std::filesystem::remove(home / platform::kDocumentsFolder / kCompareDir / kCompareListFile);
}

// `damaged`: the kinds whose stored answers were damaged, each list of
// which must be asked of the portal again.
inline std::string cachedListsFetchedAgainScript(const std::set<const AnswerKind*>& damaged) {
  const auto askedAgain = [&](const AnswerKind& kind, const std::string& line) {
    return damaged.count(&kind) ? line : std::string();
  };
  return returningVisitor() + kLaunchToHome +
         "expect-text \"全新一代帕萨特上市 限时优惠三万元\"\n" +
         askedAgain(kFocusPicturesAnswer, "expect-request " + std::string(kFocusPicturesPath) + "\n") +
         "tap #103\nwait 0.6\nsettle\nexpect-screen ForumViewController\n"
         "expect-text \"社区精选\"\n"
         "expect-text \"新车提回家，分享一下这一个月的用车感受\"\n" +
         askedAgain(kHotListAnswer, "expect-request " + std::string(kHotListPath) + " {\"type\": \"" +
                                        kFeaturedListType + "\", \"offset\": \"0\"}\n") +
         "tap @25,25\nwait 0.6\nsettle\nexpect-screen RootViewController\n"
         "tap #102\nwait 0.6\nsettle\nexpect-screen CarViewController\n"
         "expect-text \"奥迪\"\n" +
         askedAgain(kBrandListAnswer, "expect-request " + std::string(kGetBrandsPath) + "\n") +
         // The models the tour put into the comparison, their rows filled; the
         // comparison's button stands on the choice by conditions.
         "tap \"条件选车\"\nwait 0.6\nsettle\n"
         "tap .CompareButton\nwait 0.6\nsettle\nwait 2\nsettle\n"
         "expect-screen CarCompareViewController\n"
         "expect-text \"厂商指导价\"\n" +
         askedAgain(kCarParametersAnswer, "expect-request " + std::string(kGetCarParameterListPath) + "\n");
}

// Every list's stored answer damaged.
inline std::string cachedListsFetchedAgainScript() {
  return cachedListsFetchedAgainScript({&kFocusPicturesAnswer, &kHotListAnswer, &kBrandListAnswer, &kCarParametersAnswer});
}

}  // namespace vorn::test
