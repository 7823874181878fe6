#pragma once
// What the rows of the fans list and of the follow list share: the member's
// head picture, name, follow and fan counts, and a button that offers "加关注"
// (follow) or "取消关注" (stop following). The two rows differ only in the
// record keys they read, the counts markup and a few colours, which each row
// class hands over as its MemberRowLook. A row changes nothing itself: a tap on
// the button is reported with the record's "row" index, and the list sends the
// request. The reader's own row has no button. Colours are taken when the row
// is built and, for the counts and the button, at every setItemInfo.
#include <memory>
#include <string>

#include "messages/FollowService.h"
#include "platform/foundation/Value.h"
#include "platform/ui/Color.h"
#include "platform/ui/TableViewCell.h"

namespace platform {
class ActivityIndicatorView;
class Button;
class ImageView;
class Label;
class TagRichTextLabel;
class View;
}  // namespace platform

namespace vorn {

inline constexpr char kFollowTitle[] = "加关注";
inline constexpr char kUnfollowTitle[] = "取消关注";
inline constexpr char kUnfollowPicture[] = "CancleAtten.png";
inline constexpr char kUnfollowNightPicture[] = "CancleAtten_black.png";
inline constexpr char kFanHeadPlaceholder[] = "Forum_Mine_Head_Small02.png";
inline constexpr char kMemberRowKey[] = "row";

// How one kind of member row reads its record and paints its texts.
struct MemberRowLook {
  const char* idKey;
  const char* nameKey;
  const char* iconKey;
  const char* countsDayFormat;
  const char* countsNightFormat;
  platform::Color nameNightColor;
  double buttonFontSize;
};

class MemberRowCell : public platform::TableViewCell {
 public:
  MemberRowCell(platform::TableViewCellStyle style, const std::string& reuseIdentifier, const MemberRowLook& look);

  // Fills the row from a member record with "row" added.
  void setItemInfo(const platform::Value& record);
  const platform::Value& itemInfo() const { return itemInfo_; }

  void whiteTheme();
  void blackTheme();
  // A pressed and a released look for the button's label.
  void doAttentionDown();
  void doAttentionUp();

  const std::shared_ptr<platform::ImageView>& img_ICImg() const { return img_ICImg_; }
  const std::shared_ptr<platform::ImageView>& img_noimageview() const { return img_noimageview_; }
  const std::shared_ptr<platform::Label>& lab_name() const { return lab_name_; }
  const std::shared_ptr<platform::ActivityIndicatorView>& loadingView() const { return loadingView_; }

 protected:
  // Builds the views; the row's factory calls it once the row is shared.
  void build();
  // The button's action: the record's "row" as an integer goes to the row's delegate.
  virtual void buttonTapped(int index) = 0;

  const std::shared_ptr<platform::Button>& button() const { return button_; }
  const std::shared_ptr<platform::Label>& buttonLabel() const { return buttonLabel_; }
  const std::shared_ptr<platform::TagRichTextLabel>& countsLabel() const { return countsLabel_; }

 private:
  void addOrCancel();
  void showFollowOffer();
  void showUnfollowOffer();
  void loadHeadPicture(const std::string& address);

  MemberRowLook look_;
  platform::Value itemInfo_ = platform::Value::object();
  std::shared_ptr<platform::Button> button_;
  std::shared_ptr<platform::ActivityIndicatorView> loadingView_;
  std::shared_ptr<platform::ImageView> img_ICImg_;
  std::shared_ptr<platform::ImageView> img_noimageview_;
  std::shared_ptr<platform::Label> lab_name_;
  std::shared_ptr<platform::TagRichTextLabel> countsLabel_;
  std::shared_ptr<platform::Label> buttonLabel_;
  std::shared_ptr<platform::View> separator_;
};

}  // namespace vorn
