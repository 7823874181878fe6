/*
 * Builds one table row and fills it from a SelfInfoCellModel. The factory makes the cell and then
 * its subviews, so the labels exist before the row is laid out. setModel puts the texts into the
 * labels and asks for a layout pass; layoutSubviews then measures those texts, places the labels
 * side by side and repaints the row. The model is shared with its owner, and setModel may shorten
 * the value inside it.
 */
#include "account/SelfInfoCell.h"

#include "account/SelfInfoCellModel.h"
#include "core/Rgb.h"
#include "core/Theme.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMetrics.h"
#include "ui/ViewMakers.h"

namespace vorn {

namespace {

using platform::Color;

constexpr double kTitleX = 10;
constexpr double kValueGap = 5;
constexpr double kSelfInfoCellFontSize = 15;
constexpr char kLeadingBar[] = "|";

// The width of a label's text on one line, whole points (0 without text).
double textWidth(const platform::Label& label) {
  if (label.text().empty()) return 0;
  return platform::TextMetrics::sizeOfText(label.text(), label.font()).width;
}

}  // namespace

SelfInfoCell::SelfInfoCell(const std::string& reuseIdentifier)
    : platform::TableViewCell(platform::TableViewCellStyle::Default, reuseIdentifier) {}

std::shared_ptr<SelfInfoCell> SelfInfoCell::initWithStyle(const std::string& reuseIdentifier) {
  auto cell = std::make_shared<SelfInfoCell>(reuseIdentifier);
  // The constructor leaves the labels null and layoutSubviews dereferences them, so a usable cell
  // comes from this factory, not from the constructor alone.
  cell->build();
  return cell;
}

void SelfInfoCell::build() {
  auto label = [this] {
    auto made = makeLabel({}, {.fontSize = kSelfInfoCellFontSize});
    contentView()->addSubview(made);
    return made;
  };
  titleLable_ = label();
  contentLabel_ = label();
  accessView_ = platform::ImageView::create({});
  accessView_->setImage(platform::Image::imageNamed(kSelfInfoArrowPicture));
  if (const auto& picture = accessView_->image()) {
    accessView_->setFrame({0, 0, picture->size().width, picture->size().height});
  }
  sepLine_ = platform::View::create({});
  contentView()->addSubview(sepLine_);
  // Kept as a member because usingTheme recolours it at each layout.
  selectionView_ = platform::View::create({});
  setSelectedBackgroundView(selectionView_);
}

void SelfInfoCell::setModel(std::shared_ptr<SelfInfoCellModel> model) {
  model_ = std::move(model);
  if (!model_) return;
  titleLable_->setText(model_->title);
  if (!model_->content) {
    contentLabel_->setHidden(true);
    setNeedsLayout();
    return;
  }
  // Only a leading bar goes, and the shorter text stays in the model.
  std::string& content = *model_->content;
  // "|Beijing" becomes "Beijing", while "Hebei|Baoding" stays whole: searching backwards from
  // position 0 can match only at the start.
  if (content.rfind(kLeadingBar, 0) == 0) content.erase(0, 1);
  contentLabel_->setText(content);
  contentLabel_->setHidden(false);
  setAccessoryView(model_->accessAble ? accessView_ : nullptr);
  setNeedsLayout();
}

void SelfInfoCell::setSepLine(std::shared_ptr<platform::View> line) {
  // The old line has to leave the content view first, or it would stay drawn beside the new one. A
  // null line is allowed and leaves the row without a separator.
  if (sepLine_) sepLine_->removeFromSuperview();
  sepLine_ = std::move(line);
  if (sepLine_) contentView()->addSubview(sepLine_);
}

void SelfInfoCell::layoutSubviews() {
  platform::TableViewCell::layoutSubviews();
  const double titleWidth = textWidth(*titleLable_);
  titleLable_->setFrame({kTitleX, 0, titleWidth, kSelfInfoRowHeight});
  // With a title 60 points wide the value starts at 10 + 60 + 5 = 75.
  contentLabel_->setFrame({kTitleX + titleWidth + kValueGap, 0, textWidth(*contentLabel_), kSelfInfoRowHeight});
  usingTheme();
}

void SelfInfoCell::usingTheme() {
  contentView()->setBackgroundColor(Color::clear());
  setBackgroundColor(byTheme(rgb(241, 241, 241), rgb(49, 50, 55)));
  selectionView_->setBackgroundColor(byTheme(rgb(224, 224, 224), rgb(100, 100, 100)));
  if (sepLine_) sepLine_->setBackgroundColor(byTheme(rgb(211, 211, 211), rgb(36, 37, 41)));
  const Color text = byTheme(rgb(69, 69, 69), rgb(165, 175, 187));
  titleLable_->setTextColor(text);
  contentLabel_->setTextColor(text);
}

}  // namespace vorn
