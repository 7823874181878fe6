/*
 * Files a view's animations by key and reports their start and stop to their delegates. Animations
 * other than property ones get run-loop callbacks when added: one for the start and, if they end
 * at all, one that leads to finish. Removal goes through stopped instead, which cancels the timer
 * and settles the animation's group. The animations and their serials sit in two maps that have to
 * change together.
 */
#include "platform/ui/Layer.h"

#include <cmath>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/View.h"

namespace platform {

// Cancels the pending end timers without telling any delegate.
Layer::~Layer() {
  for (auto& [key, animation] : animations_)
    if (animation->timer) RunLoop::main().cancel(animation->timer);
}

void Layer::addAnimation(const std::shared_ptr<Animation>& animation, const std::string& givenKey) {
  if (!animation) return;
  // The serial rises with each addition, so made-up keys do not repeat: the first addition to a
  // layer would get "animation-1".
  std::string key = givenKey.empty() ? "animation-" + std::to_string(nextSerial_) : givenKey;
  removeAnimationForKey(key);
  auto& loop = RunLoop::main();
  double now = loop.now();
  // Written into the caller's object, so adding the same animation again keeps the time set here.
  if (animation->beginTime <= 0) animation->beginTime = now;
  std::uint64_t serial = nextSerial_++;
  animations_[key] = animation;
  serials_[key] = serial;
  noteDisplayChange();
  if (owner_) owner_->forgetDrawingReach();
  if (animation->kind == Animation::Kind::Property) return;  // the block's group ends it
  double end = animation->endTime();
  Transaction::noteAnimationEnd(end);
  // The callbacks hold the view weakly, so a waiting timer neither keeps it alive nor reaches into
  // a destroyed one.
  std::weak_ptr<View> owner;
  if (owner_) owner = owner_->weak_from_this();
  bool owned = !owner.expired();
  if (!owned) return;  // a view outside any shared_ptr is never drawn; nothing to report
  auto start = [owner, animation] {
    if (owner.expired()) return;
    animation->started = true;
    if (auto d = animation->delegate.lock()) d->animationDidStart(*animation);
  };
  loop.schedule(std::max(0.0, animation->beginTime - now), start);
  // An endless animation gets no timer and stays until it is removed.
  if (std::isfinite(end)) {
    animation->timer = loop.schedule(std::max(0.0, end - now), [owner, key, serial] {
      if (auto view = owner.lock()) view->layer().finish(key, serial);
    });
  }
}

void Layer::finish(const std::string& key, std::uint64_t serial) {
  auto it = animations_.find(key);
  // The key may have been reused since the timer was set: a timer for serial 1 must not end the
  // animation filed later under the same key as serial 2.
  if (it == animations_.end() || serials_[key] != serial) return;
  auto animation = it->second;
  // The timer has fired, so clearing it keeps a later removal or the destructor from cancelling a
  // spent one.
  animation->timer = 0;
  if (animation->removedOnCompletion) {
    animations_.erase(it);
    serials_.erase(key);
    noteDisplayChange();
    if (owner_) owner_->forgetDrawingReach();
  }
  // Comes last because the delegate may add or remove animations; the maps are settled by then,
  // and the local pointer keeps the animation alive after the erase.
  if (auto d = animation->delegate.lock()) d->animationDidStop(*animation, true);
}

void Layer::stopped(const std::shared_ptr<Animation>& animation, bool finished) {
  if (animation->timer) RunLoop::main().cancel(animation->timer);
  animation->timer = 0;
  if (auto group = animation->group; group && !finished) {
    group->finished = false;
    // Only the last member to go runs the group's handler: with three running, the first two
    // removals just count down. The handler is moved out before the call, so it cannot run twice
    // if it removes animations itself.
    if (--group->running <= 0 && group->interrupted) {
      auto interrupted = std::move(group->interrupted);
      group->interrupted = nullptr;
      interrupted();
    }
  }
  if (animation->kind == Animation::Kind::Property) return;
  // Asked here to avoid posting for nobody, and again in the posted call, since the delegate may
  // be gone by then.
  if (auto d = animation->delegate.lock()) {
    // The platform reports a removal on a later turn.
    RunLoop::main().post([animation, finished] {
      if (auto d = animation->delegate.lock()) d->animationDidStop(*animation, finished);
    });
  }
}

void Layer::removeAnimationForKey(const std::string& key) {
  auto it = animations_.find(key);
  if (it == animations_.end()) return;
  auto animation = it->second;
  animations_.erase(it);
  serials_.erase(key);
  noteDisplayChange();
  if (owner_) owner_->forgetDrawingReach();
  // A property animation still filed after its end time counts as finished, so removing it does
  // not mark its group as interrupted. Other kinds removed here were cut short.
  bool done = animation->kind == Animation::Kind::Property
                  ? RunLoop::main().now() >= animation->endTime()
                  : false;
  stopped(animation, done);
}

void Layer::removeAllAnimations() {
  // A copy of the key: removing the animation frees the map's own.
  while (!animations_.empty()) removeAnimationForKey(std::string(animations_.begin()->first));
}

std::shared_ptr<Animation> Layer::animationForKey(const std::string& key) const {
  auto it = animations_.find(key);
  return it == animations_.end() ? nullptr : it->second;
}

// In the map's sorted order, not the order of adding.
std::vector<std::string> Layer::animationKeys() const {
  std::vector<std::string> keys;
  for (auto& [key, a] : animations_) keys.push_back(key);
  return keys;
}

}  // namespace platform
