#include "forum/compose/DraftBoxToolCell.h"

#include "core/Theme.h"
#include "forum/compose/DraftBoxCellButton.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

namespace vorn {
namespace {

using platform::Color;

constexpr double kToolButtonWidth = 50;
constexpr double kFirstButtonLeft = 40;

struct ToolButton {
  const char* title;
  const char* picture;
  int tag;
};
constexpr ToolButton kToolButtons[] = {
    {kDraftSendTitle, kDraftSendImage, kDraftSendButtonTag},
    {kDraftEditTitle, kDraftEditImage, kDraftEditButtonTag},
    {kDraftDeleteTitle, kDraftDeleteImage, kDraftDeleteButtonTag},
};

// The step between the buttons: the room the three leave on the screen, shared
// out, plus a button's width (95 on a 320-point screen).
double buttonStep() { return (platform::Screen::mainScreen().bounds().width() - 150 - 80) / 2 + 50; }

}  // namespace

DraftBoxToolCell::DraftBoxToolCell(platform::TableViewCellStyle, const std::string& reuseIdentifier)
    : platform::TableViewCell(platform::TableViewCellStyle::Default, reuseIdentifier) {}

std::shared_ptr<DraftBoxToolCell> DraftBoxToolCell::initWithStyle(platform::TableViewCellStyle style,
                                                                  const std::string& reuseIdentifier) {
  auto cell = std::make_shared<DraftBoxToolCell>(style, reuseIdentifier);
  cell->build();
  cell->attachActions();
  cell->usingTheme();
  return cell;
}

void DraftBoxToolCell::build() {
  line_ = platform::View::create({0, kDraftToolCellHeight - 0.5, 320, 0.5});
  contentView()->addSubview(line_);
  const double step = buttonStep();
  for (int i = 0; i < 3; ++i) {
    auto button = DraftBoxCellButton::create({kFirstButtonLeft + i * step, 0, kToolButtonWidth, kDraftToolCellHeight});
    button->setExclusiveTouch(true);
    button->setTitle(kToolButtons[i].title, platform::ControlState::Normal);
    button->titleLabel()->setFont(platform::Font::systemFont(12));
    button->titleLabel()->setTextAlignment(platform::TextAlignment::Center);
    button->setContentHorizontalAlignment(platform::ControlContentHorizontalAlignment::Center);
    button->setImage(platform::Image::imageNamed(kToolButtons[i].picture), platform::ControlState::Normal);
    button->setTag(kToolButtons[i].tag);
    contentView()->addSubview(button);
  }
}

void DraftBoxToolCell::attachActions() {
  auto self = std::static_pointer_cast<DraftBoxToolCell>(shared_from_this());
  auto byTag = [this](int tag) { return std::dynamic_pointer_cast<DraftBoxCellButton>(contentView()->viewWithTag(tag)); };
  sendButton_ = byTag(kDraftSendButtonTag);
  editButton_ = byTag(kDraftEditButtonTag);
  deleteButton_ = byTag(kDraftDeleteButtonTag);
  sendButton_->addTarget(self, &DraftBoxToolCell::sendButtonClicked, platform::ControlEvent::TouchUpInside);
  editButton_->addTarget(self, &DraftBoxToolCell::editButtonClicked, platform::ControlEvent::TouchUpInside);
  deleteButton_->addTarget(self, &DraftBoxToolCell::deleteButtonClicked, platform::ControlEvent::TouchUpInside);
}

void DraftBoxToolCell::usingTheme() {
  const Color background = byTheme(Color::rgb255(244, 244, 244), Color::rgb255(49, 50, 55));
  setBackgroundColor(background);
  contentView()->setBackgroundColor(background);
  line_->setBackgroundColor(byTheme(Color::rgb255(211, 211, 211), Color::rgb255(27, 29, 30)));
  const Color title = byTheme(Color::rgb255(53, 160, 217), Color::rgb255(61, 130, 167));
  for (const auto& button : {sendButton_, editButton_, deleteButton_})
    button->setTitleColor(title, platform::ControlState::Normal);
}

void DraftBoxToolCell::sendButtonClicked(platform::Control& sender) {
  if (auto d = delegate_.lock()) d->sendButtonClicked(*this, static_cast<platform::Button&>(sender));
}

void DraftBoxToolCell::editButtonClicked(platform::Control& sender) {
  if (auto d = delegate_.lock()) d->editButtonClicked(*this, static_cast<platform::Button&>(sender));
}

void DraftBoxToolCell::deleteButtonClicked(platform::Control& sender) {
  if (auto d = delegate_.lock()) d->deleteButtonClicked(*this, static_cast<platform::Button&>(sender));
}

}  // namespace vorn
