#pragma once
// What a member service needs of the portal it is installed in: a path to
// answer, the fixtures it answers from, the address the client reached the
// portal by, and the portal's clock. DemoPortal is one; the services know only
// this, so the portal's front and its services include no header of each other.
#include <cstdint>
#include <string>

#include "portal/IdNumbering.h"
#include "portal/PortalRequest.h"

namespace vorn::portal {

class PortalRoutes {
 public:
  virtual ~PortalRoutes() = default;
  // Answers one path (every method) with C++ code; replaces an earlier handler.
  virtual void addHandler(const std::string& path, PortalHandler handler) = 0;
  // The bytes a fixture file holds ("" when it cannot be read).
  virtual std::string fixture(const std::string& relativePath) const = 0;
  // The same with "{{portal}}" filled in for the client of `request`.
  virtual std::string fixture(const std::string& relativePath, const ReceivedRequest& request) const = 0;
  // The portal's own address as the client of `request` reached it.
  virtual std::string addressFor(const ReceivedRequest& request) const = 0;
  // What the portal dates with (whole seconds since 1970, UTC).
  virtual std::int64_t now() const = 0;
  // Whether the portal knows a member of that uid: only members write
  // (portal/MemberCheck.h).
  virtual bool knowsMember(const std::string& uid) const = 0;
  // Shows the counter of the ids a service hands out, under a name of its
  // own, so that they stay as handed out across restarts (portal/IdNumbering.h).
  virtual void countIds(const std::string& name, IdCounter counter) = 0;
};

}  // namespace vorn::portal
