/*
 * Keeps one process-wide table of host mappings behind a mutex and, at each change, renders the
 * whole of it into a snapshot in curl's form. Callers get that snapshot as a shared pointer, so a
 * transfer can go on reading it without the lock while a later change puts a new one in its place.
 * The loopback question is answered from the table itself, not from the snapshot.
 */
#include "platform/net/HostMapping.h"

#include <map>
#include <mutex>
#include <utility>

#include "platform/net/AsciiLowercase.h"
#include "platform/net/HttpUrl.h"

namespace platform::net {
namespace {

struct MappingTable {
  std::mutex mutex;
  std::map<std::pair<std::string, int>, std::pair<std::string, int>> targets;
  // Made again whole at each change: a transfer keeps the one it began with.
  std::shared_ptr<const HostMappings> current;
};

MappingTable& mappingTable() {
  static MappingTable table;
  return table;
}

}  // namespace

void connectHostTo(const std::string& host, int port, const std::string& toHost, int toPort) {
  MappingTable& table = mappingTable();
  std::lock_guard lock(table.mutex);
  const std::pair<std::string, int> from{asciiLowercase(host), port};
  if (toHost.empty()) {
    table.targets.erase(from);
  } else {
    table.targets[from] = {toHost, toPort};
  }
  if (table.targets.empty()) {
    table.current = nullptr;
    return;
  }
  auto mappings = std::make_shared<HostMappings>();
  // curl takes the first line that matches: a host's own ports before its
  // every-port line (an empty port in curl's line).
  for (const bool everyPort : {false, true}) {
    // The map sorts by host and then port, so a kEveryPort entry (0) would come first; the two
    // passes turn that round. With a:80 and a:0 both mapped to b:9000, the lines are "a:80:b:9000"
    // and then "a::b:9000", and `hosts` becomes "a,a".
    for (const auto& [source, target] : table.targets) {
      if ((source.second == kEveryPort) != everyPort) continue;
      const std::string port = everyPort ? std::string() : std::to_string(source.second);
      mappings->lines.push_back(source.first + ":" + port + ":" + target.first + ":" + std::to_string(target.second));
      if (!mappings->hosts.empty()) mappings->hosts += ',';
      mappings->hosts += source.first;
    }
  }
  table.current = std::move(mappings);
}

std::shared_ptr<const HostMappings> hostMappings() {
  MappingTable& table = mappingTable();
  std::lock_guard lock(table.mutex);
  return table.current;
}

bool reachesThisMachine(const std::string& host) {
  if (isLoopbackHost(host)) return true;
  MappingTable& table = mappingTable();
  std::lock_guard lock(table.mutex);
  const std::string name = asciiLowercase(host);
  for (const auto& [source, target] : table.targets)
    if (source.first == name && isLoopbackHost(target.first)) return true;
  return false;
}

}  // namespace platform::net
