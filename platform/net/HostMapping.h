#pragma once
// Hosts reached at another address than their name says: a request for
// HOST:PORT connects to TO-HOST:TO-PORT instead (curl's CURLOPT_CONNECT_TO),
// with its address and Host header unchanged. A server whose port changes
// from run to run is so reached by one stable name, which is also what the
// addresses it hands out, and the client stores, name.
#include <memory>
#include <string>
#include <vector>

namespace platform::net {

// The port of a mapping that takes a host's requests on every port.
inline constexpr int kEveryPort = 0;

// Thread-safe. Requests for `host`:`port` begun from now on connect to
// `toHost`:`toPort`; an empty `toHost` ends the host's mapping. A mapping of
// kEveryPort takes the host's requests on the ports no mapping of its own names.
void connectHostTo(const std::string& host, int port, const std::string& toHost, int toPort);

// The mappings at one moment, as a transfer holds them.
struct HostMappings {
  std::vector<std::string> lines;  // curl's "HOST:PORT:TO-HOST:TO-PORT"
  std::string hosts;               // the mapped hosts, as a list of names that take no proxy
};
// The mappings now; null when there are none.
std::shared_ptr<const HostMappings> hostMappings();

// Whether a request for `host` reaches this machine: a loopback host, or one
// mapped (on any port) to a loopback host.
bool reachesThisMachine(const std::string& host);

}  // namespace platform::net
