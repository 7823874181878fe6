#pragma once
// The demo portal's request log as scripts read it (vorn-portal --request-log,
// DemoPortal::writeRequestLog): what `expect-request` finds of the forms that
// reach the portal alone. The log writes a long value cut, as its first bytes
// and its whole length; such a value is never taken for the whole: it matches
// only a text of that length that begins with those bytes. A parameter the
// log had no room for (a request's line is bounded as a whole) is not there,
// and so matches nothing.
#include <string>
#include <vector>

#include "platform/foundation/Value.h"

namespace vorn::shell {

class PortalRequestLog {
 public:
  PortalRequestLog() = delete;

  // The parameters of each request to `path` the log at `file` holds, by
  // name, in the order received; a line still being written is passed over.
  // A value the log wrote cut is {"start": its first bytes, "bytes": its
  // whole length}.
  static std::vector<platform::Value> parametersSentTo(const std::string& file, const std::string& path);
  // Whether `sent` (parameters by name, texts or cut values) includes every
  // name of `expected` with its text.
  static bool includes(const platform::Value& sent, const platform::Value& expected);
};

}  // namespace vorn::shell
