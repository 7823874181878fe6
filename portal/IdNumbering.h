#pragma once
// The numbers the portal hands out as it keeps what members send: thread,
// floor, comment, conversation, message and member ids, the names of uploaded
// pictures. Each service counts its own and shows its counter here by name.
//
// An id is handed out once and stays: the client, other members and later
// writes refer to it. Ids follow the order of the writes, so a write kept
// under earlier rules and left out at a replay would move every later id
// down; the members' store therefore keeps, beside each write, where every
// counter stood after it (written()), and the replay sets the counters there
// again (restore()) after each write, replayed or left out. A write kept
// before the store kept the counters has none beside it: left out, it still
// draws what a kept write of its path draws (drawAsKept()), so no id given
// after it moves.
#include <functional>
#include <initializer_list>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "portal/PortalRequest.h"

namespace vorn::portal {

// How many ids of a counter a kept write of a request drew.
using IdsDrawn = std::function<long long(const ReceivedRequest&)>;

// One id by each write to one of `paths`: how most counters are drawn.
inline IdsDrawn drawnByWritesTo(std::initializer_list<const char*> paths) {
  return [list = std::vector<std::string>(paths.begin(), paths.end())](const ReceivedRequest& request) {
    for (const auto& path : list)
      if (request.path == path) return 1LL;
    return 0LL;
  };
}

// One counter: the number it hands out next (nullopt while it has not begun
// counting), and a way to set that.
struct IdCounter {
  std::function<std::optional<long long>()> next;
  std::function<void(long long)> setNext;
  // How many of its ids a kept write of a request drew, told from the
  // request and the world as the writes before it left it; null: none.
  IdsDrawn drawnBy = {};
  // The first id of a counter that begins at its first write (next() is
  // nullopt until then); null when it counts from the start.
  std::function<long long()> first = {};
};

// The counter of a service that keeps its next id in `next`, under `lock`.
inline IdCounter lockedIdCounter(std::mutex& lock, long long& next) {
  return {[&lock, &next]() -> std::optional<long long> {
            std::lock_guard<std::mutex> guard(lock);
            return next;
          },
          [&lock, &next](long long value) {
            std::lock_guard<std::mutex> guard(lock);
            next = value;
          }};
}

class IdNumbering {
 public:
  // Shows a counter under `name`; replaces one shown under it before.
  void add(const std::string& name, IdCounter counter);
  // Where every counter that has begun stands: "name=next" lines, by name.
  std::string written() const;
  // Sets each counter `written` names and this numbering has to the number
  // written for it; the others stay as they are.
  void restore(std::string_view written) const;
  // Moves every counter on by the ids a kept write of `request` draws from
  // it, as if it had been kept.
  void drawAsKept(const ReceivedRequest& request) const;

 private:
  std::map<std::string, IdCounter> counters_;
};

}  // namespace vorn::portal
