#include "forum/compose/ComposeTourStops.h"

#include "core/AppDelegate.h"
#include "core/ParentViewController.h"
#include "forum/compose/DraftBoxController.h"
#include "forum/compose/PhotoHandleViewController.h"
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

}  // namespace

void addComposeTourStops(TourStops& stops) {
  stops.push_back({"draft-box", "DraftBoxController", "",
                   [] { tour::pushScreen(std::make_shared<DraftBoxController>()); }, tour::kSwipeBack, {}});
  stops.push_back({"photo-handle", "PhotoHandleViewController", "", openPhotoHandle,
                   std::string("tap \"") + kPhotoHandleCancelTitle + "\"\n", {}});
}

}  // namespace vorn
