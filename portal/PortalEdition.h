#pragma once
// What tells a client that the lists it stored are no longer the portal's: the
// cache stamp and the forum list's checksum. Both follow what the portal
// answers, so a client that stored an earlier portal's lists, or lists naming
// the portal by an address it is no longer reached at, fetches them again; a
// client that stored today's keeps them.
#include <mutex>
#include <string>
#include <string_view>

namespace vorn::portal {

// The placeholders the stamp and checksum fixtures hold.
inline constexpr char kCacheStampPlaceholder[] = "{{cache-stamp}}";
inline constexpr char kForumListMd5Placeholder[] = "{{forum-list-md5}}";
// The forum list whose checksum the second one stands for.
inline constexpr char kForumListAnswerPath[] = "/interface/vorn/GetForumList.php";

class PortalEdition {
 public:
  explicit PortalEdition(std::string fixturesDir);

  // The cache stamp (seconds, as the portal's stamp always read) for a client
  // that reaches the portal at `address`: it changes with every fixture of the
  // portal and with that address.
  std::string stampFor(const std::string& address) const;

  // The lowercase hex MD5 of `bytes`.
  static std::string md5Hex(std::string_view bytes);

 private:
  const std::string& fixturesDigest() const;

  std::string fixturesDir_;
  mutable std::once_flag digested_;
  mutable std::string digest_;
};

}  // namespace vorn::portal
