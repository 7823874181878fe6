#include "forum/boards/PostListViewController.h"

#include "core/ParentViewController.h"
#include "ui/SectionTitleBar.h"

namespace vorn {

void PostListViewController::setUpScreen() {
  titleBar_ = SectionTitleBar::create(forumName_, platform::weakCallback(this, [](PostListViewController& self) {
                                        self.doBack();
                                      }));
  view()->addSubview(titleBar_);
}

void PostListViewController::doBack() {
  if (auto container = ParentViewController::containerOf(*this)) container->popChildViewController();
}

}  // namespace vorn
