#include "messages/MessageContentController2.h"

#include "core/ParentViewController.h"

namespace vorn {

bool MessageContentController2::checkTheDraft() { return false; }

void MessageContentController2::onlyDoBack() {
  if (auto container = ParentViewController::containerOf(*this)) container->popChildViewController();
}

void MessageContentController2::viewWillDisappear(bool animated) {
  ThemedScreen::viewWillDisappear(animated);
  if (auto d = delegate_.lock()) d->messageContentController2WillDisapper(*this);
}

}  // namespace vorn
