#pragma once
// The composers' toolbar, 40 points high along the bottom of the screen (or on
// the keyboard while one is up): camera, album, emoji and hide-keyboard
// buttons. The composer says which show through four flags; the bar reports
// taps and decides nothing but the camera permission: on systems 7 and 8 a
// refused camera shows the platform alert and tells nobody.
#include <memory>
#include <string>

#include "platform/ui/AlertView.h"
#include "platform/ui/View.h"

namespace platform {
class Button;
}

namespace vorn {

class PostNewPostBottomBar;

inline constexpr char kBottomBarCameraImage[] = "Forum_Sent_Btn_Camera.png";
inline constexpr char kBottomBarAlbumImage[] = "Forum_Sent_Btn_Pic.png";
inline constexpr char kBottomBarFaceImage[] = "Forum_Sent_Btn_Face.png";
inline constexpr char kBottomBarKeyboardImage[] = "Forum_Sent_Btn_Keyboard.png";
inline constexpr char kBottomBarHideKeyboardImage[] = "Forum_Sent_Btn_Keyboard01.png";
inline constexpr char kCameraRefusedTitle[] = "无法使用相机";
inline constexpr char kCameraRefusedMessage[] = "请在iphone的“设置-隐私-相机”中允许访问相机";
inline constexpr char kCameraRefusedButton[] = "确定";

class PostNewPostBottomBarDelegate {
 public:
  virtual ~PostNewPostBottomBarDelegate() = default;
  virtual void didClickedCameraButton(PostNewPostBottomBar& bar, platform::Button& button) {
    (void)bar;
    (void)button;
  }
  virtual void didClickedPhotoAlumbButton(PostNewPostBottomBar& bar, platform::Button& button) {
    (void)bar;
    (void)button;
  }
  // The button is already toggled: selected asks for the emoji keyboard.
  virtual void didClickedFaceButton(PostNewPostBottomBar& bar, platform::Button& button) {
    (void)bar;
    (void)button;
  }
  virtual void didClickedHidenKeyBoardButton(PostNewPostBottomBar& bar, platform::Button& button) {
    (void)bar;
    (void)button;
  }
};

class PostNewPostBottomBar : public platform::View, public platform::AlertViewDelegate {
 public:
  static constexpr double kHeight = 40;

  // Keeps only the frame's y: the bar spans the screen's width, 40 high.
  explicit PostNewPostBottomBar(const platform::Rect& frame = {});
  static std::shared_ptr<PostNewPostBottomBar> initWithFrame(const platform::Rect& frame = {});
  std::string className() const override { return "PostNewPostBottomBar"; }

  void setFrame(const platform::Rect& frame) override;

  void setDelegate(std::weak_ptr<PostNewPostBottomBarDelegate> delegate) { delegate_ = std::move(delegate); }

  bool showFace() const { return showFace_; }
  bool showCamera() const { return showCamera_; }
  bool showAlumb() const { return showAlumb_; }
  bool showHidenKeyBoard() const { return showHidenKeyBoard_; }
  // The camera and the album show and hide together.
  void setShowCamera(bool on);
  void setShowAlumb(bool on);
  void setShowFace(bool on);
  // Takes effect at the next reloadButtons.
  void setShowHidenKeyBoard(bool on) { showHidenKeyBoard_ = on; }
  void reloadButtons();

  void cameraButtonClicked();
  void photoAlumbButtonClicked();
  void faceButtonClicked();
  void hidenKeyBoardButtonClicked();

  const std::shared_ptr<platform::View>& line() const { return line_; }
  const std::shared_ptr<platform::Button>& camerButton() const { return camerButton_; }
  const std::shared_ptr<platform::Button>& photoAlumbButton() const { return photoAlumbButton_; }
  const std::shared_ptr<platform::Button>& faceButton() const { return faceButton_; }
  const std::shared_ptr<platform::Button>& hidenKeyboardButton() const { return hidenKeyboardButton_; }

 private:
  void build();
  void usingTheme();

  std::weak_ptr<PostNewPostBottomBarDelegate> delegate_;
  bool showFace_ = false;
  bool showCamera_ = false;
  bool showAlumb_ = false;
  bool showHidenKeyBoard_ = false;
  std::shared_ptr<platform::View> line_;
  std::shared_ptr<platform::Button> camerButton_;
  std::shared_ptr<platform::Button> photoAlumbButton_;
  std::shared_ptr<platform::Button> faceButton_;
  std::shared_ptr<platform::Button> hidenKeyboardButton_;
};

}  // namespace vorn
