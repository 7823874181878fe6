#pragma once
// A row of a member's fans list (see MemberRowCell): the fan's head picture,
// name, counts and the follow button. A tap on the button tells the delegate
// the row's index.
#include <memory>
#include <string>

#include "messages/MemberRowCell.h"

namespace vorn {

class FansListViewCell;

inline constexpr char kFansListCellIdentifier[] = "fansListCellIdentifier";
// The counts, follows first; by night there is one blank fewer before the bar.
inline constexpr char kFansCountsDayFormat[] =
    "<font color='#AEAEAE'>关注  </font><font color='#77C2F9'>%@</font><font color='#AEAEAE'>  |   粉丝  </font>"
    "<font color='#77C2F9'>%@</font>";
inline constexpr char kFansCountsNightFormat[] =
    "<font color='#AEAEAE'>关注  </font><font color='#3D84AA'>%@</font><font color='#AEAEAE'> |   粉丝  </font>"
    "<font color='#3D84AA'>%@</font>";

class FansListViewCellDelegate {
 public:
  virtual ~FansListViewCellDelegate() = default;
  // The follow button of the row at `index` was tapped.
  virtual void clickCellFans(FansListViewCell& cell, int index) = 0;
};

class FansListViewCell : public MemberRowCell {
 public:
  FansListViewCell(platform::TableViewCellStyle style, const std::string& reuseIdentifier);
  static std::shared_ptr<FansListViewCell> initWithStyle(platform::TableViewCellStyle style,
                                                         const std::string& reuseIdentifier);
  std::string className() const override { return "FansListViewCell"; }

  void setDelegate(std::weak_ptr<FansListViewCellDelegate> delegate) { delegate_ = std::move(delegate); }

  const std::shared_ptr<platform::Button>& btn_fans() const { return button(); }
  const std::shared_ptr<platform::Label>& lab_fans() const { return buttonLabel(); }
  const std::shared_ptr<platform::TagRichTextLabel>& lab_fansNums() const { return countsLabel(); }

 protected:
  void buttonTapped(int index) override;

 private:
  std::weak_ptr<FansListViewCellDelegate> delegate_;
};

}  // namespace vorn
