/*
 * Walks the linked list the system allocates for getifaddrs and copies each entry into a vector,
 * so that the list can be freed before returning.
 */
#include "platform/foundation/NetworkInterfaces.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <cerrno>
#include <cstring>

namespace platform {

std::optional<std::vector<NetworkInterface>> networkInterfaces(std::string* error) {
  struct ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) {
    if (error) *error = std::strerror(errno);
    return std::nullopt;
  }
  std::vector<NetworkInterface> interfaces;
  for (const struct ifaddrs* entry = list; entry; entry = entry->ifa_next) {
    NetworkInterface interface;
    interface.name = entry->ifa_name ? entry->ifa_name : "";
    interface.up = (entry->ifa_flags & IFF_UP) != 0;
    // An entry may carry no address at all, and one of another family, such as IPv6, is still
    // listed, with `ipv4` left unset.
    if (entry->ifa_addr && entry->ifa_addr->sa_family == AF_INET) {
      char text[INET_ADDRSTRLEN] = {};
      const auto* address = reinterpret_cast<const struct sockaddr_in*>(entry->ifa_addr);
      if (inet_ntop(AF_INET, &address->sin_addr, text, sizeof text)) interface.ipv4 = text;
    }
    interfaces.push_back(std::move(interface));
  }
  freeifaddrs(list);
  return interfaces;
}

}  // namespace platform
