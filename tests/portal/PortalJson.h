#pragma once
// A GET of the demo portal's own address, read as JSON: a failure of the test
// when the portal does not answer 200, and null when the body is no JSON.
#include <gtest/gtest.h>
#include <httplib.h>

#include <string>

#include "platform/foundation/Value.h"

namespace vorn::test {

inline platform::Value portalJsonAt(int port, const std::string& target) {
  httplib::Client c("127.0.0.1", port);
  auto res = c.Get(target.c_str());
  if (!res || res->status != 200) {
    ADD_FAILURE() << target << " did not answer 200";
    return platform::Value();
  }
  return platform::parseJson(res->body).value_or(platform::Value());
}

}  // namespace vorn::test
