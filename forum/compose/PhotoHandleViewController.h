#pragma once
// The photo handling screen: one picture over the whole screen and a bar with
// "取消", a quarter-turn button and "确定修改". The profile editor pushes it onto
// the image picker's own stack (picker bar hidden) with the picked head picture.
// Each turn shows the picture a further quarter turn clockwise; accepting tells
// the caller the picture drawn upright, saves a camera or turned picture to the
// photo library on a worker, and closes the picker; cancelling only closes it.
//
// The caller is not owned: one gone before the member accepts is told nothing.
// The album write holds its own copy of the picture and orientation, so it
// touches neither this screen nor the caller, whichever of them is gone by then.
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
inline constexpr char kPhotoHandleRotatePicture[] = "Forum_Pic_Btn_Revolve.png";
// The caller kinds of the head picture.
inline constexpr int kPhotoHandleHeadPicture = 3;
// The picker's source type of a picture just taken.
inline constexpr int kPhotoHandleCameraPicture = 1;
inline constexpr double kPhotoHandleBarHeight = 55;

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
  void setMyPersonType(int type) { myPersonType = type; }
  void setMyType(int type) { myType = type; }
  void setPicType(int type) { PicType = type; }

  void viewDidLoad() override;

  // The bar's actions.
  void doRotate();
  void doUse();
  void doCancel();

  // The picture as shown: its bitmap with the orientation the turns gave it.
  const std::shared_ptr<platform::Image>& selectedImage() const { return selectedImage_; }
  // Whether the picture now stands otherwise than it came (four turns do not count).
  bool isTurned() const;
  // The picture drawn upright with the turns applied, at scale 1.
  static std::shared_ptr<platform::Image> rotateImage(const platform::Image& picture);

  void receivedThemeChangeNotify();

 private:
  void buildStatusStrip();
  void buildPictureView();
  void buildBottomBar();
  void saveToAlbumWhenNeeded();
  void closePicker();

  std::shared_ptr<platform::Image> selectedImage_;
  std::weak_ptr<platform::ViewController> mySuperViewController;
  int myPersonType = 0;
  int myType = 0;
  int PicType = 0;
  int currentImgOri = 0;
  int orginImgOri = 0;
  bool rotated = false;
  bool closing_ = false;

  std::shared_ptr<platform::ImageView> selectedImageView;
  std::shared_ptr<platform::ImageView> bottomView;
  std::shared_ptr<platform::Button> cancelBtn;
  std::shared_ptr<platform::Button> rotateBtn;
  std::shared_ptr<platform::Button> okBtn;
};

}  // namespace vorn
