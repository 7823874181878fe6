/*
 * Keeps one process-wide base address per portal role and converts addresses to and from it.
 * Setters trim and store bases under the table's mutex; readers copy them out, so an address built
 * earlier does not follow a later change. stableAddress swaps a base for its role's name and
 * reachableAddress swaps it back, which lets a stored address outlive a change of base. For the
 * bundled portal, host mappings carry the changing port while the bases hold one fixed name.
 */
#include "net/PortalHosts.h"

#include "platform/foundation/Text.h"

#include <mutex>

#include "platform/net/HostMapping.h"
#include "platform/net/HttpUrl.h"

namespace vorn {
namespace {

// Indexed by PortalHost's value, so the order must match the enum. Stored addresses begin with
// these names: renaming one orphans them, and a name must hold no ':' because reachableAddress
// splits at the first.
constexpr std::array<std::string_view, kPortalHostCount> kRoleNames = {
    "cardata", "mobileweb", "forum", "member", "comment", "newcar", "dealer", "weiboapi", "recommend"};

// Until the command line or a test says otherwise, every role points at the
// loopback address where the app starts its bundled portal.
constexpr char kDefaultBase[] = "http://127.0.0.1";

struct Table {
  std::mutex mutex;
  std::array<std::string, kPortalHostCount> bases;
  Table() { bases.fill(kDefaultBase); }
};

Table& table() {
  static Table t;
  return t;
}

std::string trimmed(std::string_view base) {
  std::string text(base);
  while (!text.empty() && text.back() == '/') text.pop_back();
  return text;
}

}  // namespace

std::string PortalHosts::baseUrl(PortalHost role) {
  std::lock_guard lock(table().mutex);
  return table().bases[static_cast<std::size_t>(role)];
}

std::string PortalHosts::url(PortalHost role, std::string_view path) {
  return baseUrl(role) + std::string(path);
}

void PortalHosts::setBaseUrl(PortalHost role, std::string_view base) {
  std::lock_guard lock(table().mutex);
  table().bases[static_cast<std::size_t>(role)] = trimmed(base);
}

void PortalHosts::setAllBaseUrls(std::string_view base) {
  std::lock_guard lock(table().mutex);
  table().bases.fill(trimmed(base));
}

bool PortalHosts::reachBundledPortalAt(std::string_view listening) {
  const auto target = platform::net::HttpUrl::parse(std::string(listening));
  const auto stable = platform::net::HttpUrl::parse(kBundledPortalBase);
  if (!target || !stable || target->scheme != "http") return false;
  // Mapped before the bases change, so no role names the stable host before it leads anywhere.
  platform::net::connectHostTo(stable->host, stable->port, target->host, target->port);
  // Homes written before the stable name keep addresses of the loopback port
  // of their day. Nothing but the bundled portal answers this client on this
  // machine, so those reach today's portal, never whatever listens there now.
  for (const char* loopback : kStoredLoopbackHosts)
    platform::net::connectHostTo(loopback, platform::net::kEveryPort, target->host, target->port);
  setAllBaseUrls(kBundledPortalBase);
  return true;
}

// Uses the same host and port pairs as reachBundledPortalAt, with an empty target. The bases stay
// at kBundledPortalBase until set again.
void PortalHosts::stopReachingBundledPortal() {
  if (const auto stable = platform::net::HttpUrl::parse(kBundledPortalBase))
    platform::net::connectHostTo(stable->host, stable->port, "", 0);
  for (const char* loopback : kStoredLoopbackHosts) platform::net::connectHostTo(loopback, platform::net::kEveryPort, "", 0);
}

std::string_view PortalHosts::roleName(PortalHost role) {
  return kRoleNames[static_cast<std::size_t>(role)];
}

std::optional<PortalHost> PortalHosts::roleNamed(std::string_view name) {
  for (std::size_t i = 0; i < kRoleNames.size(); ++i)
    if (kRoleNames[i] == name) return static_cast<PortalHost>(i);
  return std::nullopt;
}

bool PortalHosts::isPortalUrl(std::string_view url) {
  const auto target = platform::net::HttpUrl::parse(std::string(url));
  if (!target) return false;
  for (std::size_t i = 0; i < kPortalHostCount; ++i) {
    if (static_cast<PortalHost>(i) == PortalHost::WeiboApi) continue;
    // baseUrl takes the mutex itself, and that mutex is not recursive, so this loop must not hold
    // it.
    const auto base = platform::net::HttpUrl::parse(baseUrl(static_cast<PortalHost>(i)));
    if (base && base->scheme == target->scheme && base->host == target->host &&
        base->port == target->port)
      return true;
  }
  return false;
}

std::string PortalHosts::stableAddress(std::string_view url) {
  std::lock_guard lock(table().mutex);
  for (std::size_t i = 0; i < kPortalHostCount; ++i) {
    const std::string& base = table().bases[i];
    if (base.empty() || url.substr(0, base.size()) != base) continue;
    const std::string_view rest = url.substr(base.size());
    // The base ends where the address's host and port do.
    if (!rest.empty() && rest.front() != '/' && rest.front() != '?' && rest.front() != '#') continue;
    std::string stable(kRoleNames[i]);
    stable += ':';
    stable += rest;
    return stable;
  }
  return std::string(url);
}

std::string PortalHosts::reachableAddress(std::string_view stored) {
  const auto colon = stored.find(':');
  if (colon == std::string_view::npos) return std::string(stored);
  const auto role = roleNamed(stored.substr(0, colon));
  if (!role) return std::string(stored);
  return baseUrl(*role) + std::string(stored.substr(colon + 1));
}

std::string PortalHosts::urlWithId(PortalHost role, std::string_view pathFormat, std::string_view id) {
  return url(role, platform::replaceAll(std::string(pathFormat), "%@", platform::escapeQueryComponent(std::string(id))));
}

}  // namespace vorn
