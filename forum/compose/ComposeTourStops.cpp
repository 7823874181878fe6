#include "forum/compose/ComposeTourStops.h"

#include "core/AppDelegate.h"
#include "core/ParentViewController.h"
#include "forum/compose/DraftBoxController.h"
#include "forum/compose/PhotoHandleViewController.h"
#include "forum/compose/SendPostQueue.h"
#include "platform/services/PhotoLibrary.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImagePickerController.h"

namespace vorn {
namespace {

// The newest picture of the library, as the head-picture picker hands it over;
// a plain one when the library holds none.
std::shared_ptr<platform::Image> demoPicture() {
  for (const auto& asset : platform::services::PhotoLibrary::shared().savedPhotosNewestFirst()) {
    if (auto bytes = asset.readBytes())
      if (auto picture = platform::Image::imageWithData(std::string(bytes->begin(), bytes->end()))) return picture;
  }
  return platform::Image::imageWithColor(platform::Color::rgb255(120, 160, 200), {640, 480});
}

// The profile editor's way: the library picker, its bar hidden, with the photo
// handling screen pushed onto its own stack.
void openPhotoHandle() {
  auto home = AppDelegate::sharedAppDelegate()->homePageNavigationController();
  if (!home) return;
  auto picker = std::make_shared<platform::ImagePickerController>();
  picker->setSourceType(platform::ImagePickerSourceType::PhotoLibrary);
  picker->setAllowsEditing(true);
  home->presentViewController(picker, true);
  picker->setNavigationBarHidden(true);
  auto screen = std::make_shared<PhotoHandleViewController>();
  screen->setSelectedImage(demoPicture());
  screen->setMyPersonType(kPhotoHandleHeadPicture);
  screen->setMyType(kPhotoHandleHeadPicture);
  screen->setPicType(static_cast<int>(platform::ImagePickerSourceType::PhotoLibrary));
  picker->pushViewController(screen, true);
}

// A box as a member finds it: a thread that failed to go out, a kept reply and
// a kept thread, newest first; the tour opens the tool row under the first.
constexpr char kTourFailedTitle[] = "周末自驾去坝上，求推荐路线";

void openDraftBox() {
  auto& queue = SendPostQueue::shareQueue();
  queue.saveDraft(platform::Value{{"kTypeKey", "1"}, {"postTitle", "新车提车作业，附上几张照片"},
                                  {"postContent", "等了两个月终于提车了，说说这几天的感受。"}, {"fid", "12"}});
  queue.saveDraft(platform::Value{{"kTypeKey", "2"}, {"postTitle", "油耗实测"}, {"postContent", "同意楼上，高速能到六个油。"},
                                  {"fid", "12"}, {"postID", tour::kPostId}});
  queue.saveFailDraft(platform::Value{{"kTypeKey", "1"}, {"postTitle", kTourFailedTitle},
                                      {"postContent", "两天时间，从北京出发，想走草原天路。"}, {"fid", "12"}},
                      kSendReasonUploadFailed);
  tour::pushScreen(std::make_shared<DraftBoxController>());
}

}  // namespace

void addComposeTourStops(TourStops& stops) {
  stops.push_back({"draft-box", "DraftBoxController",
                   std::string("wait 0.5\ntap \"") + kTourFailedTitle + "\"\nwait 0.5\n", openDraftBox,
                   tour::kOwnBackButton, [] { SendPostQueue::shareQueue().clearDraftBox(); }});
  stops.push_back({"photo-handle", "PhotoHandleViewController", "", openPhotoHandle,
                   std::string("tap \"") + kPhotoHandleCancelTitle + "\"\n", {}});
}

}  // namespace vorn
