/*
 * Places one tagged label per letter at equal distances and turns a finger's height on the strip
 * into a letter. Touches that begin or move go through fingerAt to findTheStrWithDistance, which
 * looks the labels up by tag and tells the delegate. The backing is visible only while a finger is
 * down. The spacing is measured once in initWithFrame and later serves as the hit range.
 */
#include "cars/series/IndexLabelBgView.h"

#include <cmath>

#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Touch.h"
#include "ui/ViewMakers.h"

namespace vorn {
namespace {

constexpr double kBackingWidth = 20;
constexpr int kBackingTopCap = 20;
constexpr double kLetterSize = 12;
constexpr double kLetterInset = 8;

}  // namespace

std::shared_ptr<IndexLabelBgView> IndexLabelBgView::initWithFrame(const platform::Rect& frame,
                                                                  const std::vector<std::string>& letterArr) {
  auto strip = std::make_shared<IndexLabelBgView>(frame);
  strip->letterArr_ = letterArr;
  const double W = frame.width();
  const double H = frame.height();
  strip->backing_ = platform::ImageView::create({0, 0, kBackingWidth, H});
  strip->backing_->setCenter({W / 2, H / 2});
  strip->backing_->setTag(kIndexBackingTag);
  if (auto picture = platform::Image::imageNamed(kIndexBackingPicture))
    strip->backing_->setImage(picture->stretchableImage(0, kBackingTopCap));
  strip->backing_->setHidden(true);
  // Added before the letters, so it lies behind them.
  strip->addSubview(strip->backing_);
  const std::size_t n = letterArr.size();
  // With one letter the division by n - 1 below would be by zero. The spacing stays 0, and
  // findTheStrWithDistance applies the same limit.
  if (n < 2) return strip;
  for (std::size_t i = 0; i < n; ++i) {
    auto label = makeLabel({0, 0, kLetterSize, kLetterSize}, {.fontSize = 12,
                                                              .alignment = platform::TextAlignment::Center,
                                                              .text = letterArr[i],
                                                              .textColor = platform::Color::rgb255(177, 177, 177)});
    label->setTag(kIndexLetterTagBase + static_cast<int>(i));
    // For H = 216 and 26 letters the step is (216 - 16) / 25 = 8, so the centres run from 8 to
    // 208.
    label->setCenter({W / 2, static_cast<double>(i) * (H - 2 * kLetterInset) / static_cast<double>(n - 1) + kLetterInset});
    strip->addSubview(label);
  }
  strip->distanceBetweenLabel_ =
      strip->viewWithTag(kIndexLetterTagBase + 1)->center().y - strip->viewWithTag(kIndexLetterTagBase)->center().y;
  return strip;
}

std::optional<std::string> IndexLabelBgView::findTheStrWithDistance(double y) {
  if (letterArr_.size() < 2) return std::nullopt;
  for (std::size_t i = 0; i < letterArr_.size(); ++i) {
    auto label = std::dynamic_pointer_cast<platform::Label>(viewWithTag(kIndexLetterTagBase + static_cast<int>(i)));
    // With a spacing of 8 the range is 4 either side: y = 20 is 4 from both 16 and 24, and the
    // lower index, at 16, is met first. y = 3 is 5 from the first centre at 8, so nothing is
    // reported.
    if (!label || std::fabs(label->center().y - y) > distanceBetweenLabel_ / 2) continue;
    const std::string letter = label->text();
    if (auto delegate = delegate_.lock()) delegate->selectedStr(letter);
    return letter;
  }
  return std::nullopt;
}

// Nothing remembers the last letter, so a finger moving within one letter's range reports it again
// at each move.
void IndexLabelBgView::fingerAt(const platform::TouchSet& touches) {
  backing_->setHidden(false);
  if (touches.empty() || !touches.front()) return;
  findTheStrWithDistance(touches.front()->locationInView(this).y);
}

void IndexLabelBgView::touchesBegan(const platform::TouchSet& touches, const platform::Event&) { fingerAt(touches); }

void IndexLabelBgView::touchesMoved(const platform::TouchSet& touches, const platform::Event&) { fingerAt(touches); }

void IndexLabelBgView::touchesEnded(const platform::TouchSet& touches, const platform::Event& event) {
  backing_->setHidden(true);
  platform::View::touchesEnded(touches, event);
}

// A cancelled touch gets no touchesEnded, so the backing has to be hidden here as well.
void IndexLabelBgView::touchesCancelled(const platform::TouchSet& touches, const platform::Event& event) {
  backing_->setHidden(true);
  platform::View::touchesCancelled(touches, event);
}

}  // namespace vorn
