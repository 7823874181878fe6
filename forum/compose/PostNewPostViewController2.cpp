#include "forum/compose/PostNewPostViewController2.h"

#include "core/AppDelegate.h"
#include "core/ModalContainers.h"
#include "core/ParentViewController.h"
#include "core/Theme.h"
#include "forum/compose/PostCellModel.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "ui/ViewMakers.h"

namespace vorn {
namespace {

using platform::Color;

}  // namespace

void PostNewPostViewController2::setDraft(const platform::Value& draft) {
  draft_ = draft;
  forumId_ = platform::plainTextOf(draft, kDraftForumIdKey);
}

void PostNewPostViewController2::setUpScreen() {
  auto self = std::static_pointer_cast<PostNewPostViewController2>(shared_from_this());
  titleBar_ = platform::View::create({0, 0, 320, kTitleBarHeight});
  view()->addSubview(titleBar_);
  titleLabel_ = makeLabel({0, 0, 320, 50},
                          {.fontSize = 20, .alignment = platform::TextAlignment::Center, .text = kNewPostTitle});
  titleBar_->addSubview(titleLabel_);
  cancelButton_ = makeCustomButton({10, 0, 50, 50}, {.title = kNewPostCancelTitle, .titleFontSize = 15}, self,
                                   &PostNewPostViewController2::cancel);
  titleBar_->addSubview(cancelButton_);

  draftTitle_ = makeLabel({10, 61, 300, 20}, {.fontSize = 14, .text = platform::plainTextOf(draft_, kDraftTitleKey)});
  view()->addSubview(draftTitle_);
  draftContent_ = makeLabel({10, 91, 300, 120}, {.fontSize = 15, .text = platform::plainTextOf(draft_, kDraftContentKey)});
  draftContent_->setNumberOfLines(0);
  view()->addSubview(draftContent_);
}

void PostNewPostViewController2::receivedThemeChangeNotify() {
  ThemedScreen::receivedThemeChangeNotify();
  paintTitleBar(*titleBar_);
  const Color barText = byTheme(Color::white(), Color::rgb255(209, 216, 220));
  titleLabel_->setTextColor(barText);
  cancelButton_->setTitleColor(barText, platform::ControlState::Normal);
  draftTitle_->setTextColor(byTheme(Color::rgb255(68, 68, 68), Color::rgb255(165, 175, 187)));
  draftContent_->setTextColor(byTheme(Color::rgb255(69, 69, 69), Color::rgb255(165, 175, 187)));
}

void PostNewPostViewController2::cancel() {
  auto app = AppDelegate::sharedAppDelegate();
  if (!app) return;
  auto container = app->modalContainers().postNewPostNavController();
  if (!container) return;
  app->modalContainers().setPostNewPostNavController(nullptr);
  container->dismissViewController(true);
}

}  // namespace vorn
