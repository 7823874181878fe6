#pragma once
// Pictures read and decoded on a worker thread, so that the main loop never
// spends a frame on a large JPEG. Jobs run one at a time, in the order asked
// for. From the asking until its picture is handed back a job counts as
// background work in flight (a settling loop waits for it); the picture comes
// back to the main loop as a task of its own, queued after what it already had.
//
// The load runs on the worker: it may read files and decode, and must touch no
// view. The delivery runs on the main loop, once, with the picture or null; it
// is where the caller checks that the picture is still wanted.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

namespace platform {
class Image;
}

namespace vorn {

using PictureLoad = std::function<std::shared_ptr<platform::Image>()>;
using PictureDelivery = std::function<void(std::shared_ptr<platform::Image> picture)>;

void loadPictureInBackground(PictureLoad load, PictureDelivery deliver);

// The picture a view is waiting for, when it may ask again before the answer
// comes (a cover chosen on every drag event) or be given another picture
// meanwhile: each ask drops the ones before it. A dropped ask's load is skipped
// if the worker has not begun it, and its delivery never runs, so a view never
// gets a stale picture over a newer one. Main loop only.
class LatestPicture {
 public:
  using Ask = std::uint64_t;

  LatestPicture() = default;
  LatestPicture(const LatestPicture&) = delete;
  LatestPicture& operator=(const LatestPicture&) = delete;
  // Loads still waiting when the owner goes are skipped.
  ~LatestPicture() { drop(); }

  // A new ask, for a load started later (once its bytes arrive).
  Ask ask() { return ++*latest_; }
  bool isLatest(Ask ask) const { return *latest_ == ask; }
  // Drops every ask so far: the view was given its picture some other way.
  void drop() { ++*latest_; }

  // Loads for a new ask, or for `ask` taken earlier (nothing happens when a
  // later ask has come since).
  void load(PictureLoad load, PictureDelivery deliver) { this->load(ask(), std::move(load), std::move(deliver)); }
  void load(Ask ask, PictureLoad load, PictureDelivery deliver);

 private:
  std::shared_ptr<std::atomic<Ask>> latest_ = std::make_shared<std::atomic<Ask>>(0);
};

}  // namespace vorn
