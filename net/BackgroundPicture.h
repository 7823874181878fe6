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
#include <functional>
#include <memory>

namespace platform {
class Image;
}

namespace vorn {

using PictureLoad = std::function<std::shared_ptr<platform::Image>()>;
using PictureDelivery = std::function<void(std::shared_ptr<platform::Image> picture)>;

void loadPictureInBackground(PictureLoad load, PictureDelivery deliver);

}  // namespace vorn
