#pragma once
// The composers' full-screen photo editor: one photo of a post in an
// ImageEditorView and a bar with 取消, a quarter-turn button, 确定 and, for a
// photo already in the post, 删除. The screen changes no draft: it tells its
// delegate each tap (the delegate keeps the photo's turns and list) and then
// closes itself; confirming hands back the stored, unturned photo. It can also
// write the photo into the saved-photos album and report the new address.
//
// Shown either presented over a composer (closing closes it) or pushed onto
// the camera picker's own stack (closing closes the picker with it).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/PreferStatusBarViewController.h"

namespace platform {
class Button;
class Image;
class ImageView;
class View;
}  // namespace platform

namespace vorn {

class ImageEditorView;
class PhotoHandleController;

inline constexpr char kPhotoEditorCancelTitle[] = "取消";
inline constexpr char kPhotoEditorConfirmTitle[] = "确定";
inline constexpr char kPhotoEditorDeleteTitle[] = "删除";
inline constexpr char kPhotoEditorRotatePicture[] = "Forum_Pic_Btn_Revolve.png";
inline constexpr std::int64_t kPhotoEditorCancelTag = 1;
inline constexpr std::int64_t kPhotoEditorRotateTag = 2;
inline constexpr double kPhotoEditorBarHeight = 51;

// What a composer is told; a message it does not take is not sent.
class PhotoHandleControllerDelegate {
 public:
  virtual ~PhotoHandleControllerDelegate() = default;
  virtual void didClickedCancelButton(PhotoHandleController& controller, platform::Button& button) {
    (void)controller, (void)button;
  }
  virtual void didClickedRotateButton(PhotoHandleController& controller, platform::Button& button) {
    (void)controller, (void)button;
  }
  virtual void didClickedDeleteButton(PhotoHandleController& controller, platform::Button& button) {
    (void)controller, (void)button;
  }
  // The stored photo, never a turned copy.
  virtual void didFinishModifyImage(PhotoHandleController& controller, const std::shared_ptr<platform::Image>& image) {
    (void)controller, (void)image;
  }
  // The new asset's address, or nothing when the write failed.
  virtual void didFinishWriteImageToAlbum(PhotoHandleController& controller, const std::optional<std::string>& url) {
    (void)controller, (void)url;
  }
};

class PhotoHandleController : public PreferStatusBarViewController {
 public:
  PhotoHandleController() = default;
  PLATFORM_CLASS_NAME(PhotoHandleController)

  // Set by the opener, in any order; the photo may come after the view loaded.
  const std::shared_ptr<platform::Image>& image() const { return image_; }
  void setImage(std::shared_ptr<platform::Image> image);
  // A platform image orientation the photo is shown turned by.
  std::int32_t imageOrientation() const { return imageOrientation_; }
  void setImageOrientation(std::int32_t orientation);
  // Read once, when the view loads.
  bool showDeleteButton() const { return showDeleteButton_; }
  void setShowDeleteButton(bool show) { showDeleteButton_ = show; }
  bool shouldWriteImageToAlbum() const { return shouldWriteImageToAlbum_; }
  void setShouldWriteImageToAlbum(bool write);
  void setDelegate(std::weak_ptr<PhotoHandleControllerDelegate> delegate) { delegate_ = std::move(delegate); }

  void viewDidLoad() override;

  // The bar's taps.
  void cancelAction();
  void rotateAction();
  void deleteAction();
  void confirmAction();

  const std::shared_ptr<ImageEditorView>& editorView() const { return _imageView; }
  const std::shared_ptr<platform::View>& bottomToolBar() const { return _bottomToolBar; }

 private:
  void buildStatusStrip();
  void buildEditorView();
  void buildBottomBar();
  void layOutButtons();
  void usingTheme();
  void saveImageToAlbum();
  void close();

  std::shared_ptr<platform::Image> image_;
  std::int32_t imageOrientation_ = 0;
  bool showDeleteButton_ = false;
  bool shouldWriteImageToAlbum_ = false;
  std::weak_ptr<PhotoHandleControllerDelegate> delegate_;

  std::shared_ptr<ImageEditorView> _imageView;
  std::shared_ptr<platform::View> _bottomToolBar;
  std::shared_ptr<platform::View> _line;
  std::shared_ptr<platform::Button> _cancelButton;
  std::shared_ptr<platform::Button> _rotateButton;
  std::shared_ptr<platform::Button> _douseButton;
  std::shared_ptr<platform::Button> _deleteButton;
};

}  // namespace vorn
