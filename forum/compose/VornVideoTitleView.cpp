#include "forum/compose/VornVideoTitleView.h"

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"

namespace vorn {

VornVideoTitleView::VornVideoTitleView(const platform::Rect& frame) : platform::Label(frame) {}

// The renderer draws labels itself, so the fade is the strip's own half-dark
// background and the mark a picture at its left.
std::shared_ptr<VornVideoTitleView> VornVideoTitleView::initWithFrame(const platform::Rect& frame) {
  auto strip = std::make_shared<VornVideoTitleView>(frame);
  strip->setBackgroundColor(platform::Color::black().withAlpha(0.4));
  auto mark = platform::Image::imageNamed(kAssetVideoImage);
  const platform::Size size = mark ? mark->size() : platform::Size{};
  auto markView = platform::ImageView::create({2, (frame.height() - size.height) / 2, size.width, size.height});
  markView->setImage(mark);
  strip->addSubview(markView);
  return strip;
}

}  // namespace vorn
