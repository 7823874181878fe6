/*
 * Configures MemberListViewController for a member's fans, makes or reuses its rows, and routes
 * their button taps back into the base's follow handling.
 */
#include "messages/FansListViewController.h"

namespace vorn {
namespace {

const MemberListKind kFansList{kFansListTitle, kFansListPath, "fansList", "fansId", "您还没有粉丝", "TA还没有粉丝"};

}  // namespace

FansListViewController::FansListViewController() : MemberListViewController(kFansList) {}

std::shared_ptr<platform::TableViewCell> FansListViewController::dequeueRow(platform::TableView& tableView) {
  auto row = std::dynamic_pointer_cast<FansListViewCell>(tableView.dequeueReusableCellWithIdentifier(kFansListCellIdentifier));
  if (!row) {
    row = FansListViewCell::initWithStyle(platform::TableViewCellStyle::Subtitle, kFansListCellIdentifier);
    row->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
  }
  // The pointer is first cast down to this class because the delegate interface is a separate
  // base, reachable only from here.
  row->setDelegate(std::static_pointer_cast<FansListViewCellDelegate>(
      std::static_pointer_cast<FansListViewController>(shared_from_this())));
  return row;
}

void FansListViewController::fillRow(platform::TableViewCell& row, const platform::Value& item) {
  // The cast is unchecked, so the row must be a FansListViewCell, as the ones from dequeueRow are.
  static_cast<FansListViewCell&>(row).setItemInfo(item);
}

void FansListViewController::clickCellFans(FansListViewCell&, int index) { followButtonTapped(index); }

}  // namespace vorn
