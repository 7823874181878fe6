#include "net/BackgroundPicture.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/Image.h"

namespace vorn {
namespace {

// Jobs run one at a time, in the order they were asked for, on one worker
// started when jobs arrive: a list that asks for twenty pictures at once gets
// them back in its own order, without twenty threads each holding a
// screen-sized picture at the same moment. The worker stays a few seconds for
// more (a launch or a scrolling list asks in bursts) before it ends.
struct Job {
  PictureLoad load;
  PictureDelivery deliver;
  std::unique_ptr<platform::BackgroundWork> work;  // held from the asking until the delivery is queued
};

constexpr auto kIdleWorkerLinger = std::chrono::seconds(5);

struct PictureJobs {
  std::mutex mutex;
  std::condition_variable arrived;
  std::deque<Job> waiting;
  bool draining = false;
};

PictureJobs& pictureJobs() {
  static auto* jobs = new PictureJobs();  // lives for the process; its worker may outlive main()
  return *jobs;
}

void drainPictureJobs() {
  auto& jobs = pictureJobs();
  for (;;) {
    Job job;
    {
      std::unique_lock lock(jobs.mutex);
      if (!jobs.arrived.wait_for(lock, kIdleWorkerLinger, [&] { return !jobs.waiting.empty(); })) {
        jobs.draining = false;
        return;
      }
      job = std::move(jobs.waiting.front());
      jobs.waiting.pop_front();
    }
    // Marked again as it starts: a loop on a virtual clock waits a bounded
    // real time for work started recently, and a job that waited behind a
    // long queue is just starting.
    job.work = std::make_unique<platform::BackgroundWork>();
    auto picture = job.load();
    job.load = nullptr;
    // Named pictures decode when first drawn: here, not on the main loop.
    if (picture) picture->decode();
    // The delivery (and what it holds of views) lives and dies on the main loop.
    platform::dispatchMain([deliver = std::move(job.deliver), picture = std::move(picture)]() mutable {
      deliver(std::move(picture));
    });
    // Released only once the delivery is queued, so a settling loop never sees
    // a moment with neither the job nor its delivery pending.
    job.work.reset();
  }
}

}  // namespace

void loadPictureInBackground(PictureLoad load, PictureDelivery deliver) {
  auto& jobs = pictureJobs();
  Job job{std::move(load), std::move(deliver), std::make_unique<platform::BackgroundWork>()};
  bool startWorker = false;
  {
    std::lock_guard lock(jobs.mutex);
    jobs.waiting.push_back(std::move(job));
    startWorker = !jobs.draining;
    jobs.draining = true;
  }
  if (startWorker) {
    platform::dispatchBackground(drainPictureJobs);
  } else {
    jobs.arrived.notify_one();
  }
}

void LatestPicture::load(Ask ask, PictureLoad load, PictureDelivery deliver) {
  if (!isLatest(ask)) return;
  loadPictureInBackground(
      [latest = latest_, ask, load = std::move(load)]() -> std::shared_ptr<platform::Image> {
        return *latest == ask ? load() : nullptr;
      },
      [latest = latest_, ask, deliver = std::move(deliver)](std::shared_ptr<platform::Image> picture) {
        if (*latest == ask) deliver(std::move(picture));
      });
}

}  // namespace vorn
