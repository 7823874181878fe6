#include "portal/MemoryMembersStore.h"

namespace vorn::portal {

// Holding the requests would only grow the process: the world they made is
// already in memory, and nothing outlives it.
bool MemoryMembersStore::keep(const KeptRequest&) { return true; }

std::optional<std::vector<KeptRequest>> MemoryMembersStore::kept() { return std::vector<KeptRequest>(); }

bool MemoryMembersStore::noteReplay(const std::vector<KeptRequest>&) { return true; }

// The portal's memory of its keys holds them as long as they are known.
bool MemoryMembersStore::keepRefusal(const KeptRefusal&, std::int64_t) { return true; }

std::optional<std::vector<KeptRefusal>> MemoryMembersStore::refusals() { return std::vector<KeptRefusal>(); }

}  // namespace vorn::portal
