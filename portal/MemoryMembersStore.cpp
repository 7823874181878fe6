#include "portal/MemoryMembersStore.h"

namespace vorn::portal {

// Holding the requests would only grow the process: the world they made is
// already in memory, and nothing outlives it.
bool MemoryMembersStore::keep(const KeptRequest&) { return true; }

std::optional<std::vector<KeptRequest>> MemoryMembersStore::kept() { return std::vector<KeptRequest>(); }

bool MemoryMembersStore::noteReplay(const std::vector<KeptRequest>&) { return true; }

}  // namespace vorn::portal
