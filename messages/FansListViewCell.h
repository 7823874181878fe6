#pragma once
// A row of a member's fans list: the fan's head picture, name, follow and fan
// counts, and a button that offers "加关注" (follow) or "取消关注" (stop
// following). The row changes nothing itself: a tap on the button tells the
// delegate the row's index ("row" of the record, added by the list), and the
// list sends the request. The reader's own row has no button. Colours are
// taken when the row is built and, for the counts and the button, at every
// setItemInfo.
#include <memory>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/ui/TableViewCell.h"

namespace platform {
class ActivityIndicatorView;
class Button;
class ImageView;
class Label;
class TagRichTextLabel;
}  // namespace platform

namespace vorn {

class FansListViewCell;

inline constexpr char kFansListCellIdentifier[] = "fansListCellIdentifier";
inline constexpr char kFollowTitle[] = "加关注";
inline constexpr char kUnfollowTitle[] = "取消关注";
inline constexpr char kUnfollowPicture[] = "CancleAtten.png";
inline constexpr char kUnfollowNightPicture[] = "CancleAtten_black.png";
inline constexpr char kFanHeadPlaceholder[] = "Forum_Mine_Head_Small02.png";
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

class FansListViewCell : public platform::TableViewCell {
 public:
  FansListViewCell(platform::TableViewCellStyle style, const std::string& reuseIdentifier);
  static std::shared_ptr<FansListViewCell> initWithStyle(platform::TableViewCellStyle style,
                                                         const std::string& reuseIdentifier);
  std::string className() const override { return "FansListViewCell"; }

  void setDelegate(std::weak_ptr<FansListViewCellDelegate> delegate) { delegate_ = std::move(delegate); }
  // Fills the row from a fan record with "row" added.
  void setItemInfo(const platform::Value& record);
  const platform::Value& itemInfo() const { return itemInfo_; }

  void whiteTheme();
  void blackTheme();
  // The button's action.
  void addOrCancleFans();
  // A pressed and a released look for the button's label.
  void doAttentionDown();
  void doAttentionUp();

  const std::shared_ptr<platform::Button>& btn_fans() const { return btn_fans_; }
  const std::shared_ptr<platform::Label>& lab_fans() const { return lab_fans_; }
  const std::shared_ptr<platform::Label>& lab_name() const { return lab_name_; }
  const std::shared_ptr<platform::TagRichTextLabel>& lab_fansNums() const { return lab_fansNums_; }
  const std::shared_ptr<platform::ImageView>& img_ICImg() const { return img_ICImg_; }
  const std::shared_ptr<platform::ImageView>& img_noimageview() const { return img_noimageview_; }
  const std::shared_ptr<platform::ActivityIndicatorView>& loadingView() const { return loadingView_; }

 private:
  void build();
  void showFollowOffer();
  void showUnfollowOffer();
  void loadHeadPicture(const std::string& address);

  platform::Value itemInfo_ = platform::Value::object();
  std::weak_ptr<FansListViewCellDelegate> delegate_;
  std::shared_ptr<platform::Button> btn_fans_;
  std::shared_ptr<platform::ActivityIndicatorView> loadingView_;
  std::shared_ptr<platform::ImageView> img_ICImg_;
  std::shared_ptr<platform::ImageView> img_noimageview_;
  std::shared_ptr<platform::Label> lab_name_;
  std::shared_ptr<platform::TagRichTextLabel> lab_fansNums_;
  std::shared_ptr<platform::Label> lab_fans_;
  std::shared_ptr<platform::View> separator_;
};

}  // namespace vorn
