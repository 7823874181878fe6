#pragma once
// A row of the list of members a member follows (see MemberRowCell): the
// followed member's head picture, name, counts and the follow button. A tap on
// the button tells the delegate the row's index.
#include <memory>
#include <string>

#include "messages/MemberRowCell.h"

namespace vorn {

class AttentionListViewCell;

inline constexpr char kAttentionListCellIdentifier[] = "attentionListCellIdentifier";
inline constexpr char kAttentionCountsDayFormat[] =
    "<font color='#AEAEAE'>关注  </font> <font color='#77C2F9'>%@</font> <font color='#AEAEAE'> |   粉丝</font> "
    "<font color='#77C2F9'>%@</font>";
inline constexpr char kAttentionCountsNightFormat[] =
    "<font color='#AEAEAE'>关注  </font> <font color='#3D84AA'>%@</font> <font color='#AEAEAE'> |   粉丝</font> "
    "<font color='#3D84AA'>%@</font>";

class AttentionListViewCellDelegate {
 public:
  virtual ~AttentionListViewCellDelegate() = default;
  // The follow button of the row at `index` was tapped.
  virtual void clickCellAttention(AttentionListViewCell& cell, int index) = 0;
};

class AttentionListViewCell : public MemberRowCell {
 public:
  AttentionListViewCell(platform::TableViewCellStyle style, const std::string& reuseIdentifier);
  static std::shared_ptr<AttentionListViewCell> initWithStyle(platform::TableViewCellStyle style,
                                                              const std::string& reuseIdentifier);
  std::string className() const override { return "AttentionListViewCell"; }

  void setDelegate(std::weak_ptr<AttentionListViewCellDelegate> delegate) { delegate_ = std::move(delegate); }

  const std::shared_ptr<platform::Button>& btn_attention() const { return button(); }
  const std::shared_ptr<platform::Label>& lab_attention() const { return buttonLabel(); }
  const std::shared_ptr<platform::TagRichTextLabel>& lab_attentionNums() const { return countsLabel(); }

 protected:
  void buttonTapped(int index) override;

 private:
  std::weak_ptr<AttentionListViewCellDelegate> delegate_;
};

}  // namespace vorn
