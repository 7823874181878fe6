#include "forum/compose/ReplyPostViewController2.h"

#include "core/AppDelegate.h"
#include "core/ModalContainers.h"
#include "core/ParentViewController.h"
#include "core/Theme.h"
#include "forum/compose/SendPostQueue.h"
#include "platform/foundation/Text.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextView.h"
#include "ui/ViewMakers.h"

namespace vorn {
namespace {

using platform::Color;

constexpr char kReplyTitle[] = "回复";
constexpr char kReplyPlaceholder[] = "回复内容";
constexpr char kCancelTitle[] = "取消";

}  // namespace

void ReplyPostViewController2::setDraft(const platform::Value& draft) {
  draft_ = draft;
  forumId_ = platform::plainTextOf(draft, kDraftForumIdKey);
  post_Id_ = platform::plainTextOf(draft, kDraftPostIdKey);
  post_titleStr_ = platform::plainTextOf(draft, kDraftTitleKey);
  post_link_ = platform::plainTextOf(draft, kDraftPostLinkKey);
  author_ = platform::plainTextOf(draft, kDraftAutherKey);
  replyType_ = platform::plainTextOf(draft, kDraftTypeKey) == kDraftTypeFloorReply ? 2 : 1;
}

platform::Value ReplyPostViewController2::draftRecord() const {
  platform::Value record = platform::isDictionary(draft_) ? draft_ : platform::dictionary();
  record[kDraftTypeKey] = std::to_string(replyType_ + 1);
  record[kDraftForumIdKey] = forumId_;
  record[kDraftPostIdKey] = post_Id_;
  record[kDraftTitleKey] = post_titleStr_;
  record[kDraftContentKey] = contentView_ ? contentView_->text() : std::string();
  return record;
}

std::string ReplyPostViewController2::placeholderText() const {
  if (replyType_ == 2) return platform::replaceAll(kReplyFloorPlaceholderFormat, "%@", author_);
  return kReplyPlaceholder;
}

void ReplyPostViewController2::setUpScreen() {
  auto root = view();
  titleBar_ = platform::View::create({0, 0, 320, 51});
  root->addSubview(titleBar_);
  cancelButton_ = makeCustomButton({5, 5, 50, 40}, {.title = kCancelTitle});
  cancelButton_->addTarget(platform::weakSelf(this).lock(), &ReplyPostViewController2::cancel,
                           platform::ControlEvent::TouchUpInside);
  titleBar_->addSubview(cancelButton_);
  titleLabel_ =
      makeLabel({110, 0, 100, 51}, {.fontSize = 20, .alignment = platform::TextAlignment::Center, .text = kReplyTitle});
  titleBar_->addSubview(titleLabel_);

  contentView_ = platform::TextView::create({10, 61, 300, 150});
  contentView_->setFont(platform::Font::systemFont(15));
  root->addSubview(contentView_);
  placeholder_ = makeLabel({15, 68, 290, 20}, {.fontSize = 15, .text = placeholderText()});
  placeholder_->setUserInteractionEnabled(false);
  root->addSubview(placeholder_);
  const std::string kept = platform::plainTextOf(draft_, kDraftContentKey);
  contentView_->setText(kept);
  placeholder_->setHidden(!kept.empty());
}

void ReplyPostViewController2::receivedThemeChangeNotify() {
  ThemedScreen::receivedThemeChangeNotify();
  const bool day = isDayTheme();
  view()->setBackgroundColor(day ? Color::rgb255(236, 236, 236) : Color::rgb255(36, 37, 41));
  titleBar_->setBackgroundColor(day ? Color::rgb255(53, 160, 217) : Color::rgb255(61, 132, 170));
  titleLabel_->setTextColor(day ? Color::white() : Color::rgb255(209, 216, 220));
  cancelButton_->setTitleColor(day ? Color::white() : Color::rgb255(209, 216, 220), platform::ControlState::Normal);
  contentView_->setBackgroundColor(day ? Color::rgb255(244, 244, 244) : Color::rgb255(49, 50, 55));
  contentView_->setTextColor(day ? Color::rgb255(69, 69, 69) : Color::rgb255(165, 175, 187));
  placeholder_->setTextColor(day ? Color::rgb255(195, 195, 195) : Color::rgb255(110, 119, 130));
}

void ReplyPostViewController2::cancel() {
  auto app = AppDelegate::sharedAppDelegate();
  if (!app) return;
  auto container = app->modalContainers().replyPostNavController();
  if (!container) return;
  app->modalContainers().setReplyPostNavController(nullptr);
  container->dismissViewController(true);
}

}  // namespace vorn
