/*
 * Builds the foot row when the table has none to reuse, and on each call writes the text that fits
 * the paging state.
 */
#include "cars/series/SeriesFooterCell.h"

#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "ui/ViewMakers.h"

namespace vorn {

using platform::Color;

std::shared_ptr<platform::TableViewCell> seriesFooterCell(platform::TableView& tableView,
                                                          const SeriesFooterLayout& layout, bool day, bool noMore,
                                                          std::weak_ptr<platform::ActivityIndicatorView>& spinner) {
  auto cell = tableView.dequeueReusableCellWithIdentifier(layout.identifier);
  // Colours, positions and the spinner are set only in this branch; a reused row keeps those it
  // was built with.
  if (!cell) {
    cell = platform::TableViewCell::create(platform::TableViewCellStyle::Subtitle, layout.identifier);
    cell->contentView()->setBackgroundColor(day ? Color::rgb255(236, 236, 236) : Color::rgb255(36, 37, 41));
    auto label =
        makeLabel({15, layout.labelTop, 290, 32}, {.fontSize = 14, .alignment = platform::TextAlignment::Center});
    label->setNumberOfLines(0);
    label->setTextColor(Color::rgb255(91, 94, 101));
    label->setTag(layout.labelTag);
    cell->contentView()->addSubview(label);
    auto turning = platform::ActivityIndicatorView::initWithActivityIndicatorStyle(
        day ? platform::ActivityIndicatorViewStyle::Gray : platform::ActivityIndicatorViewStyle::White);
    turning->setHidesWhenStopped(true);
    turning->setCenter({60, layout.spinnerCenterY});
    cell->contentView()->addSubview(turning);
    // The content view owns the spinner and the caller only watches it. For a reused row this line
    // is not reached, so the caller must keep its pointer from one call to the next.
    spinner = turning;
    cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
  }
  // A reused row comes without a pointer to its label, so it is found by type and tag, which
  // passes over the spinner.
  for (const auto& subview : cell->contentView()->subviews()) {
    if (auto label = std::dynamic_pointer_cast<platform::Label>(subview); label && label->tag() == layout.labelTag)
      label->setText(noMore ? kNoMoreText : kLoadMoreText);
  }
  return cell;
}

}  // namespace vorn
