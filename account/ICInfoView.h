#pragma once
// A member's personal centre: the signed-in member's own, or another member's.
// Only what the community hub asks of it stands so far: it remembers the member
// it shows and whether that is the signed-in member, sizes its list by entry
// type, counts drafts on its draft-box entry and keeps the follow state.
#include <memory>
#include <string>

#include "account/ICInfoViewDelegate.h"
#include "platform/ui/View.h"

namespace platform {
class Image;
class ImageView;
class Label;
}  // namespace platform

namespace vorn {

inline constexpr char kICInfoBackgroundFolder[] = "UserPICBG";
inline constexpr char kICInfoBackgroundFile[] = "UserPICImgBG";

class ICInfoView : public platform::View {
 public:
  explicit ICInfoView(const platform::Rect& frame);
  static std::shared_ptr<ICInfoView> initWithFrame(const platform::Rect& frame);
  PLATFORM_CLASS_NAME(ICInfoView)

  void setDelegate(std::weak_ptr<ICInfoViewDelegate> delegate) { delegate_ = std::move(delegate); }
  std::shared_ptr<ICInfoViewDelegate> delegate() const { return delegate_.lock(); }

  // 1: the centre fills a screen of its own (a taller list).
  void setEntryICViewType(int type);
  int entryICViewType() const { return entryICViewType_; }
  // The height of the centre's list for the entry type.
  double listHeight() const;

  // Shows the member and loads the profile.
  void getICInfo(const std::string& userId, bool refreshIcon);
  // Loads the shown member's threads.
  void getData();
  // The number of drafts on the draft-box entry ("99+" above 99); hidden when
  // there are none or the centre is another member's.
  void changSendPostNums();
  void changAttentionBtnTitle(const std::string& status);
  void changICBtnBG(std::shared_ptr<const platform::Image> picture);

  const std::string& shownUserId() const { return shownUserId_; }
  bool isOwnCentre() const { return ownCentre_; }
  const platform::Value& profile() const { return profile_; }
  const std::shared_ptr<platform::Label>& draftCountLbl() const { return draftCountLbl_; }
  const std::shared_ptr<platform::Label>& nameLbl() const { return nameLbl_; }

 private:
  void build();

  std::weak_ptr<ICInfoViewDelegate> delegate_;
  int entryICViewType_ = 0;
  std::string shownUserId_;
  bool ownCentre_ = false;
  platform::Value profile_ = platform::Value::object();
  std::shared_ptr<platform::ImageView> backgroundImg_;
  std::shared_ptr<platform::Label> nameLbl_;
  std::shared_ptr<platform::Label> draftCountLbl_;
};

}  // namespace vorn
