#include "forum/compose/ComposeTourStops.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "core/AppDelegate.h"
#include "core/ModalContainers.h"
#include "core/ParentViewController.h"
#include "forum/compose/DraftBoxController.h"
#include "forum/compose/PhotoHandleController.h"
#include "forum/compose/PhotoHandleViewController.h"
#include "forum/compose/PostNewPostViewController2.h"
#include "forum/compose/ReplyPostViewController2.h"
#include "forum/compose/SendPostQueue.h"
#include "forum/compose/VornAssetPickerController.h"
#include "forum/compose/VornAssetTableViewController.h"
#include "platform/foundation/Files.h"
#include "platform/services/PhotoLibrary.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImagePickerController.h"

namespace vorn {
namespace {

// A landscape photo of our own: sky over a green field with the sun at the
// top left, so that a turn shows which way the picture stands.
std::shared_ptr<platform::Image> sceneryPicture() {
  constexpr int kWidth = 640, kHeight = 480;
  std::vector<std::uint8_t> rgba(std::size_t(kWidth) * kHeight * 4, 255);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      auto* p = &rgba[(std::size_t(y) * kWidth + x) * 4];
      const int dx = x - 120, dy = y - 100;
      if (dx * dx + dy * dy < 50 * 50) {
        p[0] = 250, p[1] = 200, p[2] = 60;
      } else if (y < 300) {
        p[0] = std::uint8_t(90 + y / 4), p[1] = std::uint8_t(160 + y / 6), p[2] = 230;
      } else {
        p[0] = 70, p[1] = std::uint8_t(150 - (y - 300) / 4), p[2] = 60;
      }
    }
  return platform::Image::create(kWidth, kHeight, 1, std::move(rgba));
}

// The newest picture of the library, as the head-picture picker hands it over;
// a plain one when the library holds none.
std::shared_ptr<platform::Image> demoPicture() {
  for (const auto& asset : platform::services::PhotoLibrary::shared().savedPhotosNewestFirst()) {
    if (auto bytes = asset.readBytes())
      if (auto picture = platform::Image::imageWithData(std::string(bytes->begin(), bytes->end()))) return picture;
  }
  return sceneryPicture();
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

// A photo of a post opened from its row's thumbnail: the composer's photo
// editor presented with its delete button, the photo turned as the row keeps it.
void openPhotoEditor() {
  auto home = AppDelegate::sharedAppDelegate()->homePageNavigationController();
  if (!home) return;
  auto editor = std::make_shared<PhotoHandleController>();
  editor->setShowDeleteButton(true);
  editor->setImage(demoPicture());
  home->presentViewController(editor, true);
}

// The picture attached to a quick reply, tapped: the preview with 删除.
void openPhotoPreview() {
  auto home = AppDelegate::sharedAppDelegate()->homePageNavigationController();
  if (!home) return;
  auto preview = std::make_shared<PhotoHandleViewController>();
  preview->setSelectedImage(demoPicture());
  preview->setMySuperViewController(home);
  preview->setMyType(kPhotoHandleWithDelete);
  home->presentViewController(preview, true);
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

// A few photos of a drive (sky over a road, each in its own light) for a
// library that holds none, as a member's camera roll would.
void fillSavedPhotos() {
  auto& library = platform::services::PhotoLibrary::shared();
  if (!library.savedPhotosNewestFirst().empty()) return;
  constexpr int kWidth = 160;
  constexpr int kHeight = 120;
  constexpr int kPhotos = 9;
  const std::string folder = platform::joinPath(platform::homeDirectory(), "tmp");
  platform::createDirectory(folder);
  for (int n = 0; n < kPhotos; ++n) {
    auto picture = platform::Image::create(kWidth, kHeight);
    auto& px = picture->mutablePixels();
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const std::size_t i = (static_cast<std::size_t>(y) * kWidth + x) * 4;
        const bool sky = y < kHeight * 3 / 5;
        const bool road = !sky && std::abs(x - kWidth / 2) < (y - kHeight * 3 / 5) * 2;
        px[i] = static_cast<std::uint8_t>(sky ? 90 + n * 15 + y / 2 : road ? 70 : 60 + n * 8);
        px[i + 1] = static_cast<std::uint8_t>(sky ? 150 + y / 3 : road ? 72 : 140 - n * 6);
        px[i + 2] = static_cast<std::uint8_t>(sky ? 230 - n * 10 : road ? 80 : 70);
        px[i + 3] = 255;
      }
    const std::string file = platform::joinPath(folder, "drive-" + std::to_string(n) + ".png");
    if (platform::writeFileAtomically(file, picture->pngData())) library.addFile(file);
    platform::removeItem(file);
  }
}

// The picker as the composers open it: ten photos at most, photos only, no
// empty album; the first photo already attached.
void openPhotoPicker() {
  fillSavedPhotos();
  auto home = AppDelegate::sharedAppDelegate()->homePageNavigationController();
  if (!home) return;
  auto picker = VornAssetPickerController::initWithRootViewController(nullptr);
  picker->setMaximumNumberOfSelection(VornAssetPickerController::kDefaultMaximumNumberOfSelection);
  picker->setAssetsFilter(platform::services::AssetsFilter::AllPhotos);
  picker->setShowEmptyGroups(false);
  const auto photos = platform::services::PhotoLibrary::shared().savedPhotosNewestFirst();
  if (!photos.empty()) picker->setSelectedPhotos({photos.front().url});
  home->presentViewController(picker, true);
}

}  // namespace

void addComposeTourStops(TourStops& stops) {
  stops.push_back({"draft-box", "DraftBoxController",
                   std::string("wait 0.5\ntap \"") + kTourFailedTitle + "\"\nwait 0.5\n", openDraftBox,
                   tour::kOwnBackButton, [] { SendPostQueue::shareQueue().clearDraftBox(); }});
  stops.push_back({"photo-handle", "PhotoHandleViewController", "", openPhotoHandle,
                   std::string("tap \"") + kPhotoHandleCancelTitle + "\"\n", {}});
  stops.push_back({"photo-editor", "PhotoHandleController", "", openPhotoEditor,
                   std::string("tap \"") + kPhotoEditorCancelTitle + "\"\nwait 0.5\n", {}});
  stops.push_back({"photo-preview", "PhotoHandleViewController", "", openPhotoPreview,
                   std::string("tap \"") + kPhotoHandleCancelTitle + "\"\nwait 0.5\n", {}});
  stops.push_back(tour::modalStop("new-thread", "PostNewPostViewController2",
                                  [] {
                                    auto composer = std::make_shared<PostNewPostViewController2>();
                                    composer->setForumId("12");
                                    return composer;
                                  },
                                  &ModalContainers::setPostNewPostNavController,
                                  std::string("tap \"") + kComposerCancelTitle + "\"\nwait 0.5\n"));
  // The sheet that asks whether to keep what was written, over the composer
  // and its keyboard.
  TourStop draftsSheet = tour::modalStop(
      "new-thread-drafts-sheet", "PostNewPostViewController2",
      [] {
        auto composer = std::make_shared<PostNewPostViewController2>();
        composer->setForumId("12");
        return composer;
      },
      &ModalContainers::setPostNewPostNavController,
      std::string("tap \"") + kComposerSheetDiscard + "\"\nwait 0.5\n");
  draftsSheet.openScript =
      std::string("wait 0.6\ntype \"川西自驾\"\ntap \"") + kComposerCancelTitle + "\"\nwait 0.5\n";
  stops.push_back(std::move(draftsSheet));
  stops.push_back(tour::modalStop("reply-post", "ReplyPostViewController2",
                                  [] {
                                    auto composer = std::make_shared<ReplyPostViewController2>();
                                    composer->setForumId("12");
                                    composer->setPost_Id(tour::kPostId);
                                    composer->setPost_titleStr("冬季自驾川西，沃恩轿跑四千公里用车心得");
                                    composer->setReplyType(1);
                                    return composer;
                                  },
                                  &ModalContainers::setReplyPostNavController,
                                  std::string("tap \"") + kComposerCancelTitle + "\"\nwait 0.5\n"));
  stops.push_back({"photo-picker", "VornAssetTableViewController", "", openPhotoPicker,
                   std::string("tap \"") + kAssetPickerCancelTitle + "\"\nwait 0.5\n", {}});
}

}  // namespace vorn
