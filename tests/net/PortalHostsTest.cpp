#include <gtest/gtest.h>

#include <string>

#include "net/PortalHosts.h"
#include "net/PortalTest.h"

namespace vorn {
namespace {

class PortalHostsTest : public test::PortalTest {};

// An address the portal named, kept by its stable name, reaches the portal
// at the address it has at a later start (a standalone portal reached with
// --portal listens where it is started); one kept whole, before such names
// were kept, and an outside address read as they were stored.
TEST_F(PortalHostsTest, AnAddressKeptByItsStableNameReachesThePortalWhereItListensNow) {
  PortalHosts::setAllBaseUrls("http://127.0.0.1:8001");
  PortalHosts::setBaseUrl(PortalHost::Member, "http://127.0.0.1:8002/");
  struct Case {
    const char* named;      // as the portal named it
    const char* kept;       // as the client keeps it
    const char* reachedAt;  // where it goes once the portal listens elsewhere
  } cases[] = {
      {"http://127.0.0.1:8001/bbs/r.php?tid=1&uname=%E5%BC%A0", "cardata:/bbs/r.php?tid=1&uname=%E5%BC%A0",
       "http://127.0.0.1:9001/bbs/r.php?tid=1&uname=%E5%BC%A0"},
      {"http://127.0.0.1:8002/msg.php", "member:/msg.php", "http://127.0.0.1:9002/msg.php"},
      {"http://127.0.0.1:8001", "cardata:", "http://127.0.0.1:9001"},
      // A port that only begins like the portal's is another host.
      {"http://127.0.0.1:80012/bbs/r.php", "http://127.0.0.1:80012/bbs/r.php", "http://127.0.0.1:80012/bbs/r.php"},
      {"https://img.example.com/a.jpg", "https://img.example.com/a.jpg", "https://img.example.com/a.jpg"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.named);
    EXPECT_EQ(PortalHosts::stableAddress(c.named), c.kept);
    EXPECT_EQ(PortalHosts::reachableAddress(c.kept), c.named);
  }
  PortalHosts::setAllBaseUrls("http://127.0.0.1:9001");
  PortalHosts::setBaseUrl(PortalHost::Member, "http://127.0.0.1:9002");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kept);
    EXPECT_EQ(PortalHosts::reachableAddress(c.kept), c.reachedAt);
  }
  // A draft kept whole before: read as it was kept.
  EXPECT_EQ(PortalHosts::reachableAddress("http://127.0.0.1:8001/bbs/r.php"), "http://127.0.0.1:8001/bbs/r.php");
}

}  // namespace
}  // namespace vorn
