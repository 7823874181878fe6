#pragma once
// The machine's network interfaces as the system lists them: one entry per
// address, in the system's order, with the interface's name, whether it is up
// and, for an IPv4 address, its dotted-decimal text.
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct NetworkInterface {
  std::string name;
  bool up = false;
  std::optional<std::string> ipv4;
};

// nullopt when the list cannot be read; `error` then gets the system's text.
std::optional<std::vector<NetworkInterface>> networkInterfaces(std::string* error = nullptr);

}  // namespace platform
