/*
 * Supplies MemberRowCell with the keys and look of a fan's row, and hands button taps from the
 * base's hook to the delegate.
 */
#include "messages/FansListViewCell.h"

namespace vorn {

namespace {

const MemberRowLook kFansRowLook{"fansId", "fansName", "fansIcon", kFansCountsDayFormat, kFansCountsNightFormat,
                                 platform::Color::rgb255(175, 174, 174), 13};

}  // namespace

FansListViewCell::FansListViewCell(platform::TableViewCellStyle style, const std::string& reuseIdentifier)
    : MemberRowCell(style, reuseIdentifier, kFansRowLook) {}

std::shared_ptr<FansListViewCell> FansListViewCell::initWithStyle(platform::TableViewCellStyle style,
                                                                  const std::string& reuseIdentifier) {
  auto cell = std::make_shared<FansListViewCell>(style, reuseIdentifier);
  // Building is a separate step after construction, so callers need this factory to get a finished
  // row.
  cell->build();
  return cell;
}

void FansListViewCell::buttonTapped(int index) {
  // The weak reference is locked for the length of the call; if the delegate is gone, nothing
  // happens.
  if (auto d = delegate_.lock()) d->clickCellFans(*this, index);
}

}  // namespace vorn
