#pragma once
// The members' store in an SQLite database file (vorn-portal --data FILE): one
// table of the requests that changed the world, each row written in a
// transaction of its own and committed with synchronous=FULL before the
// portal answers, so an answer the client got survives a kill of the portal.
// Every value goes in as a bound parameter, the request's bytes as BLOBs (a
// picture upload's body comes back byte for byte).
//
// A file of the first layout, which kept the requests alone, gains the
// columns of the numbering and of the requests left out when it opens. The
// refusals answered under keys are a table of their own, which a file made
// before it gains when it opens; an earlier portal opens such a file as it
// did, and the resends it answers judge afresh.
// A file that is not such a database (garbage, another program's tables, a
// later layout) opens as Damaged: the portal sets it aside and starts afresh.
// A file it cannot open at all (a folder that is not there, a lock another
// process holds) opens as Unavailable and is left as it is.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/SqliteDatabase.h"
#include "portal/MembersStore.h"

namespace vorn::portal {

class SqliteMembersStore : public MembersStore {
 public:
  enum class Opening { Opened, Damaged, Unavailable };
  struct Opened {
    Opening state = Opening::Unavailable;
    std::unique_ptr<SqliteMembersStore> store;  // set when Opened
  };
  // Opens `file`, making it (readable by its owner alone) when it is missing.
  static Opened open(const std::string& file);
  // Renames `file` (and what SQLite keeps beside it) to `file` + ".damaged"
  // ("-2", "-3"... when that is taken); the new name, nullopt when it could
  // not be moved.
  static std::optional<std::string> setAside(const std::string& file);

  bool keep(const KeptRequest& request) override;
  std::optional<std::vector<KeptRequest>> kept() override;
  bool noteReplay(const std::vector<KeptRequest>& learnt) override;
  bool keepRefusal(const KeptRefusal& refusal, std::int64_t forgottenBefore) override;
  std::optional<std::vector<KeptRefusal>> refusals() override;

 private:
  explicit SqliteMembersStore(platform::SqliteDatabase db) : db_(std::move(db)) {}
  platform::SqliteDatabase db_;
};

}  // namespace vorn::portal
