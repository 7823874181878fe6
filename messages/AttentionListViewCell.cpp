/*
 * Supplies MemberRowCell with the record keys, count formats, colour and size of a followed
 * member's row, and passes button taps from the base's hook on to a weakly held delegate.
 */
#include "messages/AttentionListViewCell.h"

#include "platform/ui/Label.h"

namespace vorn {

namespace {

constexpr std::int64_t kAttentionLabelTag = 200;
const MemberRowLook kAttentionRowLook{"followId",
                                      "followName",
                                      "followIcon",
                                      kAttentionCountsDayFormat,
                                      kAttentionCountsNightFormat,
                                      platform::Color::rgb255(165, 175, 187),
                                      14};

}  // namespace

AttentionListViewCell::AttentionListViewCell(platform::TableViewCellStyle style, const std::string& reuseIdentifier)
    : MemberRowCell(style, reuseIdentifier, kAttentionRowLook) {}

std::shared_ptr<AttentionListViewCell> AttentionListViewCell::initWithStyle(platform::TableViewCellStyle style,
                                                                            const std::string& reuseIdentifier) {
  auto cell = std::make_shared<AttentionListViewCell>(style, reuseIdentifier);
  // The constructor does not call build(), so a cell made without this factory would miss both
  // that step and the label's tag.
  cell->build();
  cell->lab_attention()->setTag(kAttentionLabelTag);
  return cell;
}

void AttentionListViewCell::buttonTapped(int index) {
  // Once the delegate has been destroyed, lock() yields null and the tap is dropped.
  if (auto d = delegate_.lock()) d->clickCellAttention(*this, index);
}

}  // namespace vorn
