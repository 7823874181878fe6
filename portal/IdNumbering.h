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
// again (restore()) after each write, replayed or left out.
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace vorn::portal {

// One counter: the number it hands out next (nullopt while it has not begun
// counting), and a way to set that.
struct IdCounter {
  std::function<std::optional<long long>()> next;
  std::function<void(long long)> setNext;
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

 private:
  std::map<std::string, IdCounter> counters_;
};

}  // namespace vorn::portal
