#pragma once
// The strip of section letters at the brand list's right edge. Letters stand
// evenly from 8 points below the top to 8 points above the bottom (none with
// fewer than two letters); a finger down on the strip shows a stretched
// backing and reports the letter under it at every touch and every move,
// within half a spacing of the letter's centre (the upper letter wins a tie).
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/View.h"

namespace platform {
class ImageView;
}

namespace vorn {

inline constexpr int kIndexBackingTag = 200;
inline constexpr int kIndexLetterTagBase = 300;
inline constexpr char kIndexBackingPicture[] = "Lise_IndexLetter.png";

class indexSelectedDelegate {
 public:
  virtual ~indexSelectedDelegate() = default;
  virtual void selectedStr(const std::string& letter) = 0;
};

class IndexLabelBgView : public platform::View {
 public:
  static std::shared_ptr<IndexLabelBgView> initWithFrame(const platform::Rect& frame,
                                                         const std::vector<std::string>& letterArr);
  using platform::View::View;
  std::string className() const override { return "IndexLabelBgView"; }

  // The letter at that height of the strip, reported to the delegate when found.
  std::optional<std::string> findTheStrWithDistance(double y);

  const std::vector<std::string>& letterArr() const { return letterArr_; }
  double distanceBetweenLabel() const { return distanceBetweenLabel_; }
  void setDelegate(std::weak_ptr<indexSelectedDelegate> delegate) { delegate_ = std::move(delegate); }
  const std::shared_ptr<platform::ImageView>& backing() const { return backing_; }

  void touchesBegan(const platform::TouchSet& touches, const platform::Event& event) override;
  void touchesMoved(const platform::TouchSet& touches, const platform::Event& event) override;
  void touchesEnded(const platform::TouchSet& touches, const platform::Event& event) override;
  void touchesCancelled(const platform::TouchSet& touches, const platform::Event& event) override;

 private:
  void fingerAt(const platform::TouchSet& touches);

  std::vector<std::string> letterArr_;
  double distanceBetweenLabel_ = 0;
  std::weak_ptr<indexSelectedDelegate> delegate_;
  std::shared_ptr<platform::ImageView> backing_;
};

}  // namespace vorn
