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
// A file another program holds just now (a write of its own in progress, its
// lock held past the wait) opens as Busy, and opens once that lets go. A file
// it cannot open at all (a folder that is not there, a file it may not read)
// opens as Unavailable. Either is left as it is.
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/SqliteDatabase.h"
#include "portal/MembersStore.h"

namespace vorn::portal {

class SqliteMembersStore : public MembersStore {
 public:
  enum class Opening { Opened, Damaged, Busy, Unavailable };
  struct Opened {
    Opening state = Opening::Unavailable;
    std::unique_ptr<SqliteMembersStore> store;  // set when Opened
    // Why it did not open, when Unavailable: the system's or SQLite's words.
    std::string reason;
  };
  // How long a call waits for another program that holds the file, unless
  // told otherwise (waitForOthers): a reader of it lets go within moments.
  static constexpr std::chrono::milliseconds kWaitForOthers{5000};

  // Opens `file`, making it (readable by its owner alone) when it is missing,
  // waiting `wait` for another program that holds it.
  static Opened open(const std::string& file, std::chrono::milliseconds wait = kWaitForOthers);
  // Renames `file` (and what SQLite keeps beside it) to `file` + ".damaged"
  // ("-2", "-3"... when that is taken); the new name, nullopt when it could
  // not be moved.
  static std::optional<std::string> setAside(const std::string& file);

  bool keep(const KeptRequest& request) override;
  std::optional<std::vector<KeptRequest>> kept() override;
  bool noteReplay(const std::vector<KeptRequest>& learnt) override;
  bool keepRefusal(const KeptRefusal& refusal, std::int64_t forgottenBefore) override;
  std::optional<std::vector<KeptRefusal>> refusals() override;
  void waitForOthers(std::chrono::milliseconds wait) override;
  bool failedBusy() const override;
  std::string whyNotKept() const override;

 private:
  SqliteMembersStore(std::string file, platform::SqliteDatabase db) : file_(std::move(file)), db_(std::move(db)) {}
  // A read that SQLite failed: notes whether another program held the file.
  std::nullopt_t readFailed();
  // A write that SQLite failed: notes why, before a rollback
  // clears what the connection says of it. Returns false.
  bool writeFailed();

  std::string file_;
  platform::SqliteDatabase db_;
  bool readBusy_ = false;  // what failedBusy() says
  std::string whyNotKept_;  // what whyNotKept() says
};

}  // namespace vorn::portal
