/*
 * Computes what an animation shows at a given time from its timing fields alone, and keeps the
 * stack of open transactions. For a value, progressAt turns time into an eased fraction of the
 * current cycle, and interpolate mixes the two end values or the two keyframes around that
 * fraction. A frame interval, held in a side table keyed by address, first snaps the time down to
 * a step. Transactions gather the latest end time noted while they are open and use it at commit
 * to time their completion. The table and the stack are shared and unlocked, so they belong to one
 * thread.
 */
#include "platform/ui/Animation.h"
#include "platform/ui/AnimationFrames.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "platform/foundation/RunLoop.h"

namespace platform {
namespace {

double lerp(double a, double b, double f) { return a + (b - a) * f; }

// A timing curve from (0,0) to (1,1) with two control points. Progress is y as a function of x,
// but both are given by a parameter t, so at() first finds the t that belongs to x.
struct Cubic {
  double x1, y1, x2, y2;
  static double bez(double a, double b, double t) {  // endpoints 0 and 1
    double u = 1 - t;
    return 3 * u * u * t * a + 3 * u * t * t * b + t * t * t;
  }
  double at(double x) const {
    double lo = 0, hi = 1, t = x;
    // Bisection needs x to rise with t, which holds while x1 and x2 lie in 0..1. Sixty halvings go
    // beyond the precision of a double. For ease in-out at x = 0.5 it closes in on t = 0.5 and
    // returns 0.5.
    for (int i = 0; i < 60; ++i) {
      t = (lo + hi) / 2;
      if (bez(x1, x2, t) < x) lo = t; else hi = t;
    }
    return bez(y1, y2, t);
  }
};

}  // namespace

AnimationValue interpolate(const AnimationValue& from, const AnimationValue& to, double f) {
  // This check lets the std::get calls below rely on both values having the same kind; without it
  // they could throw.
  if (from.index() != to.index()) return to;
  if (auto* a = std::get_if<double>(&from)) return lerp(*a, std::get<double>(to), f);
  if (auto* a = std::get_if<Point>(&from)) {
    auto& b = std::get<Point>(to);
    return Point{lerp(a->x, b.x, f), lerp(a->y, b.y, f)};
  }
  if (auto* a = std::get_if<Size>(&from)) {
    auto& b = std::get<Size>(to);
    return Size{lerp(a->width, b.width, f), lerp(a->height, b.height, f)};
  }
  if (auto* a = std::get_if<Rect>(&from)) {
    auto& b = std::get<Rect>(to);
    return Rect{lerp(a->x(), b.x(), f), lerp(a->y(), b.y(), f), lerp(a->width(), b.width(), f),
                lerp(a->height(), b.height(), f)};
  }
  if (auto* a = std::get_if<AffineTransform>(&from)) {
    auto& b = std::get<AffineTransform>(to);
    return AffineTransform{lerp(a->a, b.a, f), lerp(a->b, b.b, f),   lerp(a->c, b.c, f),
                           lerp(a->d, b.d, f), lerp(a->tx, b.tx, f), lerp(a->ty, b.ty, f)};
  }
  if (auto* a = std::get_if<Color>(&from)) {
    auto& b = std::get<Color>(to);
    // Patterns have no components to mix, so the old colour stays until the fraction reaches 1.
    if (a->pattern || b.pattern) return f < 1 ? from : to;
    return Color::rgba(lerp(a->red, b.red, f), lerp(a->green, b.green, f), lerp(a->blue, b.blue, f),
                       lerp(a->alpha, b.alpha, f));
  }
  return to;
}

double applyTiming(TimingFunction fn, double t) {
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  switch (fn) {
    case TimingFunction::Default:
    case TimingFunction::Linear: return t;
    case TimingFunction::EaseIn: return Cubic{0.42, 0, 1, 1}.at(t);
    case TimingFunction::EaseOut: return Cubic{0, 0, 0.58, 1}.at(t);
    case TimingFunction::EaseInOut: return Cubic{0.42, 0, 0.58, 1}.at(t);
  }
  return t;
}

TimingFunction timingForCurve(AnimationCurve curve) {
  switch (curve) {
    case AnimationCurve::EaseInOut: return TimingFunction::EaseInOut;
    case AnimationCurve::EaseIn: return TimingFunction::EaseIn;
    case AnimationCurve::EaseOut: return TimingFunction::EaseOut;
    case AnimationCurve::Linear: return TimingFunction::Linear;
  }
  return TimingFunction::EaseInOut;
}

std::shared_ptr<Animation> Animation::basic(const std::string& keyPath) {
  auto a = std::make_shared<Animation>();
  a->kind = Kind::Basic;
  a->keyPath = keyPath;
  return a;
}

std::shared_ptr<Animation> Animation::keyframe(const std::string& keyPath) {
  auto a = std::make_shared<Animation>();
  a->kind = Kind::Keyframe;
  a->keyPath = keyPath;
  return a;
}

std::shared_ptr<Animation> Animation::transition(const std::string& type, const std::string& subtype) {
  auto a = std::make_shared<Animation>();
  a->kind = Kind::Transition;
  a->type = type;
  a->subtype = subtype;
  return a;
}

std::string Animation::valueForKey(const std::string& key) const {
  auto it = tags.find(key);
  return it == tags.end() ? std::string() : it->second;
}

double Animation::totalDuration() const {
  double count = repeatCount > 0 ? repeatCount : 1;
  // An infinite length keeps endTime out of reach, and lets commit recognise an end that never
  // comes.
  if (count >= kRepeatForever) return INFINITY;
  // With autoreverses, one repeat is a run there and back: 0.5 seconds repeated 3 times lasts 3
  // seconds.
  return duration * count * (autoreverses ? 2 : 1);
}

namespace {

// The intervals set, by animation (few: an animation without one is shown at
// every frame). An entry whose animation has gone is never matched again
// (its address may be taken by another) and is dropped at the next setting.
struct FrameIntervalEntry {
  std::weak_ptr<const Animation> animation;
  double seconds = 0;
};
// Allocated once and never freed, so the table stays usable while other static objects are
// destroyed at exit.
std::unordered_map<const Animation*, FrameIntervalEntry>& frameIntervals() {
  static auto* intervals = new std::unordered_map<const Animation*, FrameIntervalEntry>();
  return *intervals;
}

// Intervals counted from the begin; the rounding of a sum of many intervals
// must not put a moment it reaches into the interval before.
constexpr double kIntervalSlack = 1e-6;
// In doubles 0.3 / 0.1 comes out just below 3 and would floor to 2; the slack makes it 3.
double intervalsSince(double local, double interval) { return std::floor(local / interval + kIntervalSlack); }

}  // namespace

void setFrameInterval(const std::shared_ptr<Animation>& animation, double seconds) {
  if (!animation) return;
  auto& intervals = frameIntervals();
  std::erase_if(intervals, [](const auto& entry) { return entry.second.animation.expired(); });
  if (seconds > 0) intervals[animation.get()] = {animation, seconds};
  else intervals.erase(animation.get());
}

double frameIntervalOf(const Animation& animation) {
  const auto& intervals = frameIntervals();
  if (intervals.empty()) return 0;
  auto it = intervals.find(&animation);
  if (it == intervals.end() || it->second.animation.lock().get() != &animation) return 0;
  return it->second.seconds;
}

double nextFrameAt(const Animation& animation, double time) {
  if (time < animation.beginTime) return animation.beginTime;
  const double interval = frameIntervalOf(animation);
  if (interval <= 0) return time;
  // The next step after the current one: begun at 10 with an interval of 0.5, time 10.7 is in step
  // 1, so the answer is 11.
  return animation.beginTime + (intervalsSince(time - animation.beginTime, interval) + 1) * interval;
}

double Animation::progressAt(double time) const {
  double local = time - beginTime;
  // Counted from the begin, not through the clock's large numbers, so that
  // each moment shown is the same value every time it comes round.
  if (const double interval = frameIntervalOf(*this); interval > 0 && local > 0) {
    local = intervalsSince(local, interval) * interval;
    // The time moves with the snapped local value, so the end test below also works in steps: an
    // end that falls inside a step shows at the next one.
    time = beginTime + local;
  }
  if (local <= 0 || duration <= 0) return local <= 0 ? applyTiming(timing, 0) : 1.0;
  // Must come before the cycle arithmetic: exactly at the end the fraction wraps to 0, and a
  // one-way animation would jump back to its start. An autoreversing one does finish where it
  // began.
  if (time >= endTime()) return autoreverses ? applyTiming(timing, 0) : applyTiming(timing, 1);
  double cycles = local / duration;
  double n = std::floor(cycles);
  double frac = cycles - n;
  // Odd cycles run backwards: with a duration of 2, local time 2.5 is 1.25 cycles, and 0.25
  // becomes 0.75.
  if (autoreverses && static_cast<long long>(n) % 2 == 1) frac = 1 - frac;
  return applyTiming(timing, frac);
}

AnimationValue Animation::valueAt(double time, const AnimationValue& model) const {
  double p = progressAt(time);
  if (kind == Kind::Keyframe) {
    if (values.empty()) return model;
    if (values.size() == 1) return values.front();
    std::vector<double> times = keyTimes;
    // Key times that do not match the values in number are replaced by even ones, so three values
    // get 0, 0.5 and 1. The single value returned above would make this divide by zero.
    if (times.size() != values.size()) {
      times.clear();
      for (std::size_t i = 0; i < values.size(); ++i) times.push_back(double(i) / double(values.size() - 1));
    }
    if (p <= times.front()) return values.front();
    for (std::size_t i = 1; i < values.size(); ++i) {
      if (p <= times[i]) {
        double span = times[i] - times[i - 1];
        // With times 0, 0.5 and 1, progress 0.75 lies halfway through the second span. The span is
        // positive for rising times; the check covers times out of order.
        double f = span > 0 ? (p - times[i - 1]) / span : 1.0;
        return interpolate(values[i - 1], values[i], f);
      }
    }
    return values.back();
  }
  AnimationValue from = std::holds_alternative<std::monostate>(fromValue) ? model : fromValue;
  AnimationValue to = toValue;
  if (std::holds_alternative<std::monostate>(to)) {
    if (!std::holds_alternative<std::monostate>(byValue)) {
      to = interpolate(from, byValue, 1.0);
      // For numbers and points byValue is an offset from the start: from 10 by 5 ends at 15.
      if (auto* a = std::get_if<double>(&from); a && std::holds_alternative<double>(byValue))
        to = *a + std::get<double>(byValue);
      if (auto* a = std::get_if<Point>(&from); a && std::holds_alternative<Point>(byValue))
        to = Point{a->x + std::get<Point>(byValue).x, a->y + std::get<Point>(byValue).y};
    } else {
      // With only fromValue set, the motion runs from it to the model value, which already holds
      // the final state.
      to = model;
    }
  }
  return interpolate(from, to, p);
}

// Transactions.
namespace {
struct OpenTransaction {
  bool disableActions = false;
  double duration = 0.25;
  std::function<void()> completion;
  double lastEnd = 0;
};
std::vector<OpenTransaction>& transactions() {
  static std::vector<OpenTransaction> stack;
  return stack;
}
}  // namespace

void Transaction::begin() { transactions().push_back({}); }

void Transaction::commit() {
  auto& stack = transactions();
  if (stack.empty()) return;
  // Taken off the stack before scheduling, so the completion belongs to no open transaction when
  // it runs.
  OpenTransaction t = std::move(stack.back());
  stack.pop_back();
  if (!t.completion) return;
  double now = RunLoop::main().now();
  // A last end of 12.3 at time 12 waits 0.3 seconds. With no animation noted the delay is 0, but
  // the completion still goes through the loop instead of running inside commit.
  double delay = std::max(0.0, t.lastEnd - now);
  // An animation that repeats forever gives an infinite end, so the completion is never scheduled.
  if (!std::isfinite(delay)) return;
  RunLoop::main().schedule(delay, std::move(t.completion));
}

void Transaction::setDisableActions(bool disable) {
  if (!transactions().empty()) transactions().back().disableActions = disable;
}

bool Transaction::disableActions() {
  // One disabling transaction anywhere on the stack is enough, so a nested one cannot turn actions
  // back on. The duration, by contrast, is read from the innermost alone.
  for (auto& t : transactions())
    if (t.disableActions) return true;
  return false;
}

void Transaction::setAnimationDuration(double duration) {
  if (!transactions().empty()) transactions().back().duration = duration;
}

double Transaction::animationDuration() {
  return transactions().empty() ? 0.25 : transactions().back().duration;
}

void Transaction::setCompletionBlock(std::function<void()> completion) {
  if (!transactions().empty()) transactions().back().completion = std::move(completion);
}

void Transaction::noteAnimationEnd(double endTime) {
  // Noted in outer transactions too, so their completions also wait for animations added inside
  // nested ones.
  for (auto& t : transactions()) t.lastEnd = std::max(t.lastEnd, endTime);
}

}  // namespace platform
