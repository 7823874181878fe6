#pragma once
// The list of a member's fans ("粉丝"; see MemberListViewController). The
// community hub pushes it from a member's centre with that member's id.
#include <memory>
#include <string>

#include "messages/FansListViewCell.h"
#include "messages/MemberListViewController.h"

namespace vorn {

inline constexpr char kFansListTitle[] = "粉丝";
inline constexpr char kFansListPath[] = "/app/5/getFansList.php";

class FansListViewController : public MemberListViewController, public FansListViewCellDelegate {
 public:
  FansListViewController();
  PLATFORM_CLASS_NAME(FansListViewController)

  void clickCellFans(FansListViewCell& cell, int index) override;

 protected:
  std::shared_ptr<platform::TableViewCell> dequeueRow(platform::TableView& tableView) override;
  void fillRow(platform::TableViewCell& row, const platform::Value& item) override;
};

}  // namespace vorn
