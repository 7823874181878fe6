#include "messages/PostNewMsgViewController.h"

#include "core/ParentViewController.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"

namespace vorn {

void PostNewMsgViewController::setUpScreen() {
  contactLbl_ = platform::Label::create({15, 60, 290, 30});
  contactLbl_->setFont(platform::Font::systemFont(15));
  contactLbl_->setText(theContactStr_);
  view()->addSubview(contactLbl_);
}

void PostNewMsgViewController::setTheContactStr(const std::string& name) {
  theContactStr_ = name;
  if (contactLbl_) contactLbl_->setText(name);
}

bool PostNewMsgViewController::checkTheDraft() { return false; }

void PostNewMsgViewController::onlyDoBack() {
  if (auto container = ParentViewController::containerOf(*this)) container->popChildViewController();
}

}  // namespace vorn
