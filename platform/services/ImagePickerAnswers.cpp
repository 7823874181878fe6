/*
 * Pairs answers with the picker that is up: pickerOpened takes the first waiting answer of its
 * kind, while answer hands one over or queues it. Both go through deliverLocked, which posts to
 * the main loop. One mutex guards the state.
 */
#include "platform/services/ImagePickerAnswers.h"

#include "platform/foundation/RunLoop.h"

namespace platform::services {

namespace {
// The library and the saved photos are the same pictures to whoever answers.
bool sameKind(ImagePickerSource a, ImagePickerSource b) {
  // Photo library and saved photos compare false == false and match; camera and library compare
  // true == false and do not.
  return (a == ImagePickerSource::Camera) == (b == ImagePickerSource::Camera);
}
}  // namespace

ImagePickerAnswers& ImagePickerAnswers::shared() {
  static ImagePickerAnswers instance;
  return instance;
}

void ImagePickerAnswers::pickerOpened(ImagePickerSource source, Receiver receiver) {
  std::lock_guard lock(mutex_);
  open_ = source;
  receiver_ = std::move(receiver);
  answered_ = false;
  // Also changed on close and reset: an answer posted at opening 1 is dropped if the number is 2
  // when it runs.
  ++opening_;
  for (auto it = waiting_.begin(); it != waiting_.end(); ++it) {
    if (sameKind(it->first, source)) {
      // Moved out first, because erase destroys the element.
      ImagePickerAnswer answer = std::move(it->second);
      waiting_.erase(it);
      deliverLocked(std::move(answer));
      return;
    }
  }
}

void ImagePickerAnswers::pickerClosed() {
  std::lock_guard lock(mutex_);
  open_.reset();
  receiver_ = nullptr;
  ++opening_;
}

std::optional<ImagePickerSource> ImagePickerAnswers::openPicker() const {
  std::lock_guard lock(mutex_);
  return open_;
}

bool ImagePickerAnswers::answer(ImagePickerSource source, ImagePickerAnswer answer) {
  std::lock_guard lock(mutex_);
  if (open_ && !answered_ && sameKind(*open_, source)) {
    deliverLocked(std::move(answer));
    return true;
  }
  waiting_.emplace_back(source, std::move(answer));
  return false;
}

// The caller holds mutex_. Setting answered_ here, before the receiver has run, makes a second
// answer wait for a later picker.
void ImagePickerAnswers::deliverLocked(ImagePickerAnswer answer) {
  answered_ = true;
  Receiver receiver = receiver_;
  std::uint64_t opening = opening_;
  // Delivered on the main loop, and only to the picker that was up when it was given.
  dispatchMain([this, receiver, opening, answer = std::move(answer)] {
    {
      std::lock_guard lock(mutex_);
      if (opening != opening_) return;
    }
    // Runs without the lock, so the receiver may call back into this object, pickerClosed for
    // instance, without deadlock.
    if (receiver) receiver(answer);
  });
}

std::size_t ImagePickerAnswers::waitingAnswers() const {
  std::lock_guard lock(mutex_);
  return waiting_.size();
}

void ImagePickerAnswers::setAnsweredByPerson(bool byPerson) {
  std::lock_guard lock(mutex_);
  byPerson_ = byPerson;
}

bool ImagePickerAnswers::isAnsweredByPerson() const {
  std::lock_guard lock(mutex_);
  return byPerson_;
}

void ImagePickerAnswers::reset() {
  std::lock_guard lock(mutex_);
  byPerson_ = false;
  open_.reset();
  receiver_ = nullptr;
  answered_ = false;
  ++opening_;
  waiting_.clear();
}

}  // namespace platform::services
