/*
 * Lays out expression pictures as keys on sideways pages and types the text of a tapped one into
 * an input view. init() makes the keyboard and builds it from the expression table, setTextView()
 * connects it to an input, and key taps then reach that input through textView_. A key's tag is
 * its only link to its entry in _faceMap.
 */
#include "ui/PostEmojiKeyBoard.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "core/Theme.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Device.h"
#include "platform/ui/Image.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "ui/ExpressionScrollView.h"
#include "ui/ViewMakers.h"

namespace vorn {

using platform::Rect;

// Sets only the frame: build() calls shared_from_this(), which needs a shared_ptr to own the
// object already, so init() runs it afterwards.
PostEmojiKeyBoard::PostEmojiKeyBoard() : View(Rect(0, 0, kWidth, kHeight)) {}

std::shared_ptr<PostEmojiKeyBoard> PostEmojiKeyBoard::init() {
  auto keyboard = std::make_shared<PostEmojiKeyBoard>();
  keyboard->build();
  return keyboard;
}

void PostEmojiKeyBoard::build() {
  _faceMap = ExpressionTable::load();
  const int faces = static_cast<int>(_faceMap.size());
  const int pages = faces / kFacesPerPage + 1;
  std::weak_ptr<PostEmojiKeyBoard> weak = std::static_pointer_cast<PostEmojiKeyBoard>(shared_from_this());

  faceView_ = platform::ScrollView::create({0, 0, kWidth, 190});
  faceView_->setPagingEnabled(true);
  faceView_->setShowsHorizontalScrollIndicator(false);
  faceView_->setShowsVerticalScrollIndicator(false);
  // Equals pages * kWidth, so the scroll stops match the dots of the page control.
  faceView_->setContentSize({(faces / kFacesPerPage) * kWidth + kWidth, 190});
  faceView_->setDelegate(std::weak_ptr<platform::ScrollViewDelegate>(
      std::static_pointer_cast<PostEmojiKeyBoard>(shared_from_this())));
  for (int k = 0; k < faces; ++k) {
    const int page = k / kFacesPerPage;
    const int r = k % kFacesPerPage;
    // Seven keys to a row: r = 9 gives column 9 % 7 = 2 and row 9 / 7 = 1. Tags start at 1, so a
    // sender with tag 0 yields index -1 and is ignored by characterPressed().
    auto key = makeCustomButton({(r % 7) * kKeySize + page * kWidth + 6, (r / 7) * kKeySize + 8, kKeySize, kKeySize},
                                {.picture = _faceMap[k].name.c_str(), .tag = k + 1});
    key->addAction(
        [weak](platform::Control& sender) {
          if (auto self = weak.lock()) self->characterPressed(sender);
        },
        platform::ControlEvent::TouchUpInside);
    faceView_->addSubview(key);
  }
  addSubview(faceView_);

  facePageControl_ = platform::PageControl::create({110, 185, 100, 20});
  facePageControl_->setNumberOfPages(pages);
  facePageControl_->setCurrentPage(0);
  // The dots only display the page; scrollViewDidEndDecelerating() moves them.
  facePageControl_->setUserInteractionEnabled(false);
  // atoi stops at the first dot, so "6.1" counts as 6 and gets the tints, while "5.1" counts as 5
  // and keeps the default colours.
  if (std::atoi(platform::Device::currentDevice().systemVersion().c_str()) > 5) {
    facePageControl_->setCurrentPageIndicatorTintColor(platform::Color::rgb255(255, 128, 0));
    facePageControl_->setPageIndicatorTintColor(platform::Color::lightGray());
  }
  addSubview(facePageControl_);

  deleteKey_ = makeCustomButton({272, 182, 38, 28}, {.picture = kExpressionDeletePicture});
  deleteKey_->addAction(
      [weak](platform::Control& sender) {
        if (auto self = weak.lock()) self->deletePressed(sender);
      },
      platform::ControlEvent::TouchUpInside);
  addSubview(deleteKey_);

  setBackgroundColor(isDayTheme() ? platform::Color::rgb255(236, 236, 236)
                                                                      : platform::Color::rgb255(27, 28, 31));
}

void PostEmojiKeyBoard::setTextView(const std::shared_ptr<platform::View>& input) {
  auto self = std::static_pointer_cast<PostEmojiKeyBoard>(shared_from_this());
  if (auto view = std::dynamic_pointer_cast<platform::TextView>(input)) view->setInputView(self);
  else if (auto field = std::dynamic_pointer_cast<platform::TextField>(input)) field->setInputView(self);
  // Remembered whatever its kind, though only a text view or text field is given this keyboard. A
  // null input leaves the keys without a target.
  textView_ = input;
}

void PostEmojiKeyBoard::characterPressed(platform::Control& sender) {
  const auto index = sender.tag() - 1;
  auto input = textView_.lock();
  if (!input || index < 0 || index >= static_cast<std::int64_t>(_faceMap.size())) return;
  // Types the entry's show text; its name is only used for the key's picture.
  input->insertText(_faceMap[static_cast<std::size_t>(index)].show);
}

void PostEmojiKeyBoard::deletePressed(platform::Control&) {
  if (auto input = textView_.lock()) input->deleteBackward();
}

void PostEmojiKeyBoard::scrollViewDidEndDecelerating(platform::ScrollView& scrollView) {
  // An offset of 2 * kWidth gives page 2, the third dot.
  facePageControl_->setCurrentPage(static_cast<int>(std::floor(scrollView.contentOffset().x / kWidth)));
  facePageControl_->updateCurrentPageDisplay();
}

}  // namespace vorn
