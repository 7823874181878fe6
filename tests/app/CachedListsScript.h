#pragma once
// The script that launches a returning visitor and reads the three lists a
// launch and its first taps show from the response cache (home's focus
// pictures, the hub's 社区精选 and 车型's brands), expecting each shown and
// asked of the portal: what stood in the store for them was not trusted.
#include <string>

#include "VornRunFixture.h"
#include "cars/series/CarStroe.h"
#include "forum/boards/ForumViewController.h"
#include "forum/boards/HotPostView.h"
#include "home/RootViewController.h"

namespace vorn::test {

inline std::string cachedListsFetchedAgainScript() {
  return returningVisitor() + kLaunchToHome +
         "expect-text \"全新一代帕萨特上市 限时优惠三万元\"\n"
         "expect-request " + std::string(kFocusPicturesPath) + "\n"
         "tap #103\nwait 0.6\nsettle\nexpect-screen ForumViewController\n"
         "expect-text \"社区精选\"\n"
         "expect-text \"新车提回家，分享一下这一个月的用车感受\"\n"
         "expect-request " + std::string(kHotListPath) + " {\"type\": \"" + kFeaturedListType + "\", \"offset\": \"0\"}\n"
         "tap @25,25\nwait 0.6\nsettle\nexpect-screen RootViewController\n"
         "tap #102\nwait 0.6\nsettle\nexpect-screen CarViewController\n"
         "expect-text \"奥迪\"\n"
         "expect-request " + std::string(kGetBrandsPath) + "\n";
}

}  // namespace vorn::test
