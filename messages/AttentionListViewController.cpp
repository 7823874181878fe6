/*
 * Configures MemberListViewController for followed members and supplies its rows; a tap comes back
 * from the cell through the delegate call and ends in the base's followButtonTapped.
 */
#include "messages/AttentionListViewController.h"

namespace vorn {
namespace {

const MemberListKind kAttentionList{kAttentionListTitle, kAttentionListPath, "followList", "followId",
                                    "您还没有关注任何人", "TA还没有关注任何人"};

}  // namespace

AttentionListViewController::AttentionListViewController() : MemberListViewController(kAttentionList) {}

std::shared_ptr<platform::TableViewCell> AttentionListViewController::dequeueRow(platform::TableView& tableView) {
  // The cast gives null both for an empty reuse queue and for a cell of another type, so either
  // case builds a new row.
  auto row = std::dynamic_pointer_cast<AttentionListViewCell>(
      tableView.dequeueReusableCellWithIdentifier(kAttentionListCellIdentifier));
  if (!row) {
    row = AttentionListViewCell::initWithStyle(platform::TableViewCellStyle::Subtitle, kAttentionListCellIdentifier);
    row->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
  }
  // Set on reused rows as well, so each row returned here reports to this controller.
  row->setDelegate(std::static_pointer_cast<AttentionListViewCellDelegate>(
      std::static_pointer_cast<AttentionListViewController>(shared_from_this())));
  return row;
}

void AttentionListViewController::fillRow(platform::TableViewCell& row, const platform::Value& item) {
  static_cast<AttentionListViewCell&>(row).setItemInfo(item);
}

void AttentionListViewController::clickCellAttention(AttentionListViewCell&, int index) { followButtonTapped(index); }

}  // namespace vorn
