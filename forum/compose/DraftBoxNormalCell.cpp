#include "forum/compose/DraftBoxNormalCell.h"

#include "core/Theme.h"
#include "forum/compose/PostCellModel.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"
#include "ui/ViewMakers.h"

namespace vorn {
namespace {

using platform::Color;

constexpr double kHairline = 0.5;

}  // namespace

DraftBoxNormalCell::DraftBoxNormalCell(platform::TableViewCellStyle style, const std::string& reuseIdentifier)
    : platform::TableViewCell(style, reuseIdentifier) {}

std::shared_ptr<DraftBoxNormalCell> DraftBoxNormalCell::initWithStyle(platform::TableViewCellStyle style,
                                                                      const std::string& reuseIdentifier) {
  auto cell = std::make_shared<DraftBoxNormalCell>(style, reuseIdentifier);
  cell->build();
  cell->usingTheme();
  return cell;
}

void DraftBoxNormalCell::build() {
  auto content = contentView();
  typeLable_ = makeLabel({}, {.fontSize = 11, .alignment = platform::TextAlignment::Center});
  typeLable_->layer().cornerRadius = 2;
  typeLable_->setClipsToBounds(true);
  content->addSubview(typeLable_);
  titleLable_ = makeLabel({}, {.fontSize = 15});
  titleLable_->setNumberOfLines(1);
  content->addSubview(titleLable_);
  contentLable_ = makeLabel({}, {.fontSize = 14});
  contentLable_->setNumberOfLines(1);
  content->addSubview(contentLable_);
  timeLable_ = makeLabel({}, {.fontSize = 13});
  content->addSubview(timeLable_);
  sendStateLabel_ = makeLabel({}, {.fontSize = 12, .alignment = platform::TextAlignment::Right});
  content->addSubview(sendStateLabel_);

  line_ = platform::View::create();
  line2_ = platform::View::create();
  addSubview(line2_);

  auto self = std::static_pointer_cast<DraftBoxNormalCell>(shared_from_this());
  tapButton_ = makeCustomButton({}, {}, self, &DraftBoxNormalCell::tapButtonClicked);
  tapButton_->setBackgroundColor(Color::clear());
}

void DraftBoxNormalCell::usingTheme() {
  const Color background = byTheme(Color::rgb255(250, 250, 250), Color::rgb255(49, 50, 55));
  setBackgroundColor(background);
  contentView()->setBackgroundColor(background);
  const Color hairline = byTheme(Color::rgb255(211, 211, 211), Color::rgb255(27, 29, 30));
  line_->setBackgroundColor(hairline);
  line2_->setBackgroundColor(hairline);
  typeLable_->setBackgroundColor(byTheme(Color::rgb255(39, 212, 157), Color::rgb255(37, 152, 115)));
  typeLable_->setTextColor(byTheme(Color::rgb255(255, 255, 255), Color::rgb255(209, 216, 220)));
  titleLable_->setTextColor(byTheme(Color::rgb255(68, 68, 68), Color::rgb255(165, 175, 187)));
  const Color secondary = byTheme(Color::rgb255(153, 153, 153), Color::rgb255(110, 119, 130));
  contentLable_->setTextColor(secondary);
  timeLable_->setTextColor(secondary);
  sendStateLabel_->setTextColor(byTheme(Color::rgb255(255, 136, 136), Color::rgb255(179, 109, 109)));
  tapButton_->setBackgroundImage(platform::Image::imageNamed(byTheme(kDraftMoreImage, kDraftMoreImageNight)),
                                 platform::ControlState::Normal);
  const auto chosen = platform::Image::imageNamed(byTheme(kDraftMoreSelectedImage, kDraftMoreSelectedImageNight));
  tapButton_->setBackgroundImage(chosen, platform::ControlState::Highlighted);
  tapButton_->setBackgroundImage(chosen, platform::ControlState::Selected);
}

void DraftBoxNormalCell::setModel(const DraftBoxNormalCellModel& model) {
  model_ = model;
  titleLable_->setText(model_.title());
  titleLable_->sizeToFit();
  timeLable_->setText(model_.time());
  contentLable_->setText(model_.content());
  typeLable_->setText(model_.type() == kDraftTypeNewThread ? kDraftTypeNewThreadTitle : kDraftTypeReplyTitle);
  sendStateLabel_->setText(model_.sendState());
  tapButton_->setSelected(model_.selected());
  setNeedsLayout();
}

void DraftBoxNormalCell::tapButtonClicked() {
  tapButton_->setSelected(!tapButton_->isSelected());
  if (auto d = delegate_.lock()) d->draftBoxNormalCellDidClicked(*this);
}

void DraftBoxNormalCell::layoutSubviews() {
  platform::TableViewCell::layoutSubviews();
  const double width = bounds().width();
  const double height = bounds().height();
  typeLable_->setFrame({15, 14, 30, 15});
  titleLable_->setFrame({55, 11, width - 75, 20});
  contentLable_->setFrame({15, 44, width - 30, 20});
  timeLable_->setFrame({15, 81, width / 2, 20});
  sendStateLabel_->setFrame({120, 81, 190, 20});
  line_->setFrame({0, 0, width, kHairline});
  line2_->setFrame({0, height - kHairline, width, kHairline});
  bringSubviewToFront(line2_);
  tapButton_->setFrame({width - 46, 74, 31, 21});
}

}  // namespace vorn
