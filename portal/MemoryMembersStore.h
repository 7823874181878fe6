#pragma once
// The members' store of a portal started without a file: the world lives in
// the portal's memory alone and ends with it, so there is nothing to write
// down and nothing to replay. Every write is accepted at once.
#include "portal/MembersStore.h"

namespace vorn::portal {

class MemoryMembersStore : public MembersStore {
 public:
  bool keep(const KeptRequest& request) override;
  std::optional<std::vector<KeptRequest>> kept() override;
  bool noteReplay(const std::vector<KeptRequest>& learnt) override;
  bool keepRefusal(const KeptRefusal& refusal, std::int64_t forgottenBefore) override;
  std::optional<std::vector<KeptRefusal>> refusals() override;
};

}  // namespace vorn::portal
