#pragma once
// What the thread page's and the thread list's page-turn indicators share: a
// line of text, an arrow that turns over once the page is pulled far enough,
// and a spinner while the page the pull asked for loads. Each kind numbers its
// own label states (their texts and what the arrow does); the picture states
// are common: 0 none, 1 the up arrow, 2 the down arrow, 3 the spinner.
//
// The arrow shown is a sub-view that takes the holder's picture only when the
// label state changes, so a picture change on its own shows at the next label
// change. Colours and the spinner's style are those of the theme in which the
// indicator was built.
#include <memory>
#include <string>

#include "platform/ui/View.h"

namespace platform {
class ActivityIndicatorView;
class ImageView;
class Label;
class ScrollView;
}  // namespace platform

namespace vorn {

inline constexpr char kPullIconUp[] = "Forum_Icon_Up";
inline constexpr char kPullIconDown[] = "Forum_Icon_Down";

inline constexpr int kPullPictureNone = 0;
inline constexpr int kPullPictureUp = 1;
inline constexpr int kPullPictureDown = 2;
inline constexpr int kPullPictureLoading = 3;

class PagePullIndicator : public platform::View {
 public:
  static constexpr double kArrowTurnSeconds = 0.18;
  // Text moves right by the picture's width while a picture or spinner shows.
  static constexpr double kTextShift = 11;

  void setRefreshImgType(int type);
  void setRefreshLblType(int type);
  int imgType() const { return imgType_; }
  int lblType() const { return lblType_; }

  const std::shared_ptr<platform::Label>& refreshLbl() const { return refreshLbl_; }
  const std::shared_ptr<platform::ImageView>& arrow() const { return arrow_; }
  const std::shared_ptr<platform::ActivityIndicatorView>& loadingView() const { return loadingView_; }

 protected:
  enum class Arrow { Unchanged, Upright, Turned };
  struct LabelState {
    const char* text;
    Arrow arrow;
  };

  explicit PagePullIndicator(const platform::Rect& frame) : platform::View(frame) {}
  // Builds the parts, the picture and spinner centred `pictureOffset` points
  // left of the middle.
  void build(double pictureOffset);
  virtual LabelState labelState(int type) const = 0;

  // Insets of the scroll view the indicator hangs in, by its own height.
  void setTopInsetToOwnHeight(platform::ScrollView& scrollView) const;
  void growBottomInsetByOwnHeight(platform::ScrollView& scrollView) const;

 private:
  std::shared_ptr<platform::Label> refreshLbl_;
  std::shared_ptr<platform::ImageView> refreshImgView_;
  std::shared_ptr<platform::ImageView> arrow_;
  std::shared_ptr<platform::ActivityIndicatorView> loadingView_;
  int imgType_ = 0;
  int lblType_ = 0;
};

}  // namespace vorn
