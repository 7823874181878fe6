#pragma once
// A GET of the demo portal's own address, as text or read as JSON: a failure
// of the test when the portal does not answer 200, and null when the body is
// no JSON.
#include <gtest/gtest.h>
#include <httplib.h>

#include <string>

#include "platform/foundation/Value.h"
#include "support/PortalClient.h"

namespace vorn::test {

// The body of a GET of the portal's own address; empty, and a failure of the
// test, when it does not answer 200.
inline std::string portalBodyAt(int port, const std::string& target) {
  auto c = portalClient(port);
  auto res = c.Get(target.c_str());
  if (!res || res->status != 200) {
    ADD_FAILURE() << target << " did not answer 200";
    return {};
  }
  return res->body;
}

inline platform::Value portalJsonAt(int port, const std::string& target) {
  return platform::parseJson(portalBodyAt(port, target)).value_or(platform::Value());
}

}  // namespace vorn::test
