/*
 * Keeps observers in one list in order of registration and delivers a post in two steps: matching
 * entries are copied under the mutex, then called with it released. The copies share each entry's
 * handler and `alive` flag with the list, so a removal made while a post is under way still
 * reaches it through the flag.
 */
#include "platform/foundation/NotificationCenter.h"

#include <algorithm>

namespace platform {

NotificationCenter& NotificationCenter::defaultCenter() {
  // Never ended: objects that outlive it at exit (a notice panel still up
  // holds its window's screens) take their observers off it as they go.
  static NotificationCenter& center = *new NotificationCenter;
  return center;
}

ObserverToken NotificationCenter::addObserver(const void* owner, const std::string& name,
                                              std::function<void(const Notification&)> handler) {
  std::lock_guard lock(mutex_);
  // Tokens start at 1 and are not rewound by reset(), so an old token cannot match a later
  // observer.
  ObserverToken token = next_++;
  observers_.push_back(Observer{token, owner, name,
                                std::make_shared<std::function<void(const Notification&)>>(std::move(handler)),
                                std::make_shared<bool>(true)});
  return token;
}

void NotificationCenter::removeObserver(ObserverToken token) {
  std::lock_guard lock(mutex_);
  auto it = std::remove_if(observers_.begin(), observers_.end(), [&](Observer& o) {
    if (o.token != token) return false;
    *o.alive = false;
    return true;
  });
  observers_.erase(it, observers_.end());
}

void NotificationCenter::removeObserver(const void* owner) {
  std::lock_guard lock(mutex_);
  auto it = std::remove_if(observers_.begin(), observers_.end(), [&](Observer& o) {
    if (o.owner != owner) return false;
    *o.alive = false;
    return true;
  });
  observers_.erase(it, observers_.end());
}

void NotificationCenter::removeObserver(const void* owner, const std::string& name) {
  std::lock_guard lock(mutex_);
  auto it = std::remove_if(observers_.begin(), observers_.end(), [&](Observer& o) {
    if (o.owner != owner || o.name != name) return false;
    *o.alive = false;
    return true;
  });
  observers_.erase(it, observers_.end());
}

void NotificationCenter::post(const std::string& name, std::any object, Value userInfo) {
  post(Notification{name, std::move(object), std::move(userInfo)});
}

void NotificationCenter::post(const Notification& n) {
  std::vector<Observer> snapshot;
  std::function<void(const Notification&)> listener;
  {
    std::lock_guard lock(mutex_);
    // An observer added by a handler is not in this copy and first runs at the next post of its
    // name.
    for (const auto& o : observers_)
      if (o.name == n.name) snapshot.push_back(o);
    listener = listener_;
  }
  // Runs before the observers, and even when none match the name.
  if (listener) listener(n);
  // With A, B and C copied, if A removes B, B's flag is false when its turn comes and C still
  // runs.
  for (auto& o : snapshot) {
    if (!*o.alive) continue;  // removed by an earlier observer of this post
    (*o.handler)(n);
  }
}

std::size_t NotificationCenter::observerCount(const std::string& name) const {
  std::lock_guard lock(mutex_);
  return static_cast<std::size_t>(
      std::count_if(observers_.begin(), observers_.end(), [&](const Observer& o) { return o.name == name; }));
}

void NotificationCenter::reset() {
  std::lock_guard lock(mutex_);
  for (auto& o : observers_) *o.alive = false;
  observers_.clear();
}

// An empty function turns reporting off; a post that has already copied the old listener still
// calls that one.
void NotificationCenter::setPostListener(std::function<void(const Notification&)> listener) {
  std::lock_guard lock(mutex_);
  listener_ = std::move(listener);
}

}  // namespace platform
