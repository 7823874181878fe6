#pragma once
// The list of the members a member follows ("关注"; see
// MemberListViewController). The community hub pushes it from a member's
// centre with that member's id.
#include <memory>
#include <string>

#include "messages/AttentionListViewCell.h"
#include "messages/MemberListViewController.h"

namespace vorn {

inline constexpr char kAttentionListTitle[] = "关注";
inline constexpr char kAttentionListPath[] = "/app/5/getFollowList.php";

class AttentionListViewController : public MemberListViewController, public AttentionListViewCellDelegate {
 public:
  AttentionListViewController();
  PLATFORM_CLASS_NAME(AttentionListViewController)

  void clickCellAttention(AttentionListViewCell& cell, int index) override;

 protected:
  std::shared_ptr<platform::TableViewCell> dequeueRow(platform::TableView& tableView) override;
  void fillRow(platform::TableViewCell& row, const platform::Value& item) override;
};

}  // namespace vorn
