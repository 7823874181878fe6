#pragma once
// The pull indicator above and below a thread page's text. It keeps a picture
// state (0 none, 1 arrow up, 2 arrow down, 3 spinner) and a label state that
// say what a pull does; the thread page sets them as it loads and scrolls.
#include <memory>
#include <string>

#include "platform/ui/View.h"

namespace platform {
class ViewController;
}

namespace vorn {

inline constexpr int kRefreshPictureNone = 0;
inline constexpr int kRefreshPictureUp = 1;
inline constexpr int kRefreshPictureDown = 2;
inline constexpr int kRefreshPictureSpinner = 3;

class PostContentRefreshView : public platform::View {
 public:
  explicit PostContentRefreshView(const platform::Rect& frame) : View(frame) {}
  static std::shared_ptr<PostContentRefreshView> initWithFrame(const platform::Rect& frame) {
    return std::make_shared<PostContentRefreshView>(frame);
  }
  std::string className() const override { return "PostContentRefreshView"; }

  void setMySuperViewController(std::weak_ptr<platform::ViewController> controller) {
    mySuperViewController_ = std::move(controller);
  }
  std::shared_ptr<platform::ViewController> mySuperViewController() const { return mySuperViewController_.lock(); }

  int pictureType() const { return pictureType_; }
  void setPictureType(int type) { pictureType_ = type; }
  int labelType() const { return labelType_; }
  void setLabelType(int type) { labelType_ = type; }
  bool showsSpinner() const { return pictureType_ == kRefreshPictureSpinner; }

 private:
  std::weak_ptr<platform::ViewController> mySuperViewController_;
  int pictureType_ = kRefreshPictureNone;
  int labelType_ = 0;
};

}  // namespace vorn
