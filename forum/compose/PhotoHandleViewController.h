#pragma once
// The photo preview: one picture over the whole screen and a bar with "取消",
// a quarter-turn button and "确定修改" (and "删除" for a picture already
// attached, `myType` 2). Each turn shows the picture a further quarter turn
// clockwise. Confirming tells the caller the picture drawn upright and, by the
// caller's kind, writes it into the saved-photos album on a worker: the head
// picture (`myPersonType` 3) when it was turned or just taken, the reply kinds
// 1 and 2 with the new address handed back (getImgUrl). Cancelling tells
// nothing. The one screen of the composing screens that follows a theme change.
//
// The caller is not owned, and is told only what it implements: one gone
// before the member confirms, or before a write ends, is told nothing. The
// album writes hold their own copy of the picture and the orientation taken
// at the confirm, so they touch neither this screen nor the caller.
#include <cstdint>
#include <memory>

#include "core/PreferStatusBarViewController.h"

namespace platform {
class Button;
class Image;
class ImageView;
class View;
}  // namespace platform

namespace vorn {

inline constexpr char kPhotoHandleCancelTitle[] = "取消";
inline constexpr char kPhotoHandleAcceptTitle[] = "确定修改";
inline constexpr char kPhotoHandleDeleteTitle[] = "删除";
inline constexpr char kPhotoHandleRotatePicture[] = "Forum_Pic_Btn_Revolve.png";
// `myPersonType`: the head picture; the reply kinds that ask for the album address.
inline constexpr int kPhotoHandleHeadPicture = 3;
inline constexpr int kPhotoHandleReplyWithAddress = 1;
inline constexpr int kPhotoHandleAttachedWithAddress = 2;
// `myType`: pushed onto a container; presented with the delete button.
inline constexpr int kPhotoHandlePushed = 0;
inline constexpr int kPhotoHandleWithDelete = 2;
// The picker's source type of a picture just taken.
inline constexpr int kPhotoHandleCameraPicture = 1;
inline constexpr double kPhotoHandleBarHeight = 55;
// The keys of the address answer.
inline constexpr char kPhotoHandleUrlKey[] = "url";
inline constexpr char kPhotoHandleFlagKey[] = "flag";

class PhotoHandleViewController : public PreferStatusBarViewController {
 public:
  PhotoHandleViewController() = default;
  ~PhotoHandleViewController() override;
  PLATFORM_CLASS_NAME(PhotoHandleViewController)

  // Set before the screen is shown.
  void setSelectedImage(std::shared_ptr<platform::Image> image) { selectedImage_ = std::move(image); }
  void setMySuperViewController(std::weak_ptr<platform::ViewController> caller) {
    mySuperViewController = std::move(caller);
  }
  void setMyPersonType(std::int32_t type) { myPersonType = type; }
  void setMyType(std::int32_t type) { myType = type; }
  void setPicType(std::uint32_t type) { PicType = type; }
  void setShouldPop(bool pop) { shouldPop = pop; }

  void viewDidLoad() override;

  // The bar's actions.
  void doRotate();
  void doUse();
  void doCancel();
  void doDel();

  // The picture as shown: its bitmap with the orientation the turns gave it.
  const std::shared_ptr<platform::Image>& selectedImage() const { return selectedImage_; }
  // Whether the picture now stands otherwise than it came (four turns do not count).
  bool isTurned() const;
  bool wasRotated() const { return rotated; }
  // The picture drawn upright with its orientation applied, at scale 1
  // (mirrored forms flipped as image views show them).
  static std::shared_ptr<platform::Image> rotateImage(const platform::Image& picture);
  // The picture itself when `width` is not below its width, else a copy
  // `width` wide with the same proportions.
  static std::shared_ptr<platform::Image> scaleImage(const std::shared_ptr<platform::Image>& picture, double width);

  void receivedThemeChangeNotify();

 private:
  void buildStatusStrip();
  void buildPictureView();
  void buildBottomBar();
  void placeDeleteButton();
  void writeHeadPictureWhenNeeded();
  void writeToAlbumWithAddress(const char* flag);
  void report();
  void closeModal();

  std::shared_ptr<platform::Image> selectedImage_;
  std::weak_ptr<platform::ViewController> mySuperViewController;
  std::int32_t myPersonType = 0;
  std::int32_t myType = 0;
  std::uint32_t PicType = 0;
  bool shouldPop = false;
  std::int32_t currentImgOri = 0;
  std::int32_t orginImgOri = 0;
  bool rotated = false;
  bool closing_ = false;

  std::shared_ptr<platform::ImageView> selectedImageView;
  std::shared_ptr<platform::ImageView> bottomView;
  std::shared_ptr<platform::Button> cancelBtn;
  std::shared_ptr<platform::Button> rotateBtn;
  std::shared_ptr<platform::Button> okBtn;
  std::shared_ptr<platform::Button> deleteBtn;
};

}  // namespace vorn
