#pragma once
// A member's personal centre: the signed-in member's own, or another member's.
// So far it loads the shown member's profile (name, follow state), offers the
// buttons of its layout (own page: favourites, drafts, edit profile; another
// member's: private message and follow; both: the follow and fan counts) and
// hands their taps with the profile record to its delegate, sizes its list by
// entry type, counts drafts on its draft-box entry, keeps the follow state and
// shows the background picture stored for the device. The member's thread
// lists are not there yet.
#include <memory>
#include <string>

#include "account/ICInfoViewDelegate.h"
#include "platform/ui/View.h"

namespace platform {
class Button;
class Image;
class ImageView;
class Label;
}  // namespace platform

namespace vorn {

inline constexpr char kICInfoBackgroundFolder[] = "UserPICBG";
inline constexpr char kICInfoBackgroundFile[] = "UserPICImgBG";
inline constexpr char kICInfoProfilePath[] = "/app/5/get_user_info.php";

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
  // ICInfoDic: the last profile answer with "refreshIcon"; null before one.
  const platform::Value& profile() const { return profile_; }
  const std::shared_ptr<platform::Label>& draftCountLbl() const { return draftCountLbl_; }
  const std::shared_ptr<platform::Label>& nameLbl() const { return nameLbl_; }
  const std::shared_ptr<platform::ImageView>& backgroundImg() const { return backgroundImg_; }
  const std::shared_ptr<platform::Button>& btn_favorite() const { return btn_favorite_; }
  const std::shared_ptr<platform::Button>& btn_sendQueue() const { return btn_sendQueue_; }
  const std::shared_ptr<platform::Button>& btn_modifyICPic() const { return btn_modifyICPic_; }
  const std::shared_ptr<platform::Button>& btn_sendMsg() const { return btn_sendMsg_; }
  const std::shared_ptr<platform::Button>& btn_attention() const { return btn_attention_; }
  const std::shared_ptr<platform::Button>& btn_attentionNums() const { return btn_attentionNums_; }
  const std::shared_ptr<platform::Button>& btn_fensiShu() const { return btn_fensiShu_; }

  // The buttons' actions.
  void doModfiyICInfo();
  void doGetFavorite();
  void doSendPicQueue();
  void doAttentionNums();
  void doClickFans();
  void doSendMsg();
  void doAttention();

 private:
  void build();
  void applyLayout();
  void profileAnswered(const std::string& userId, bool refreshIcon, const platform::Value& answer);

  std::weak_ptr<ICInfoViewDelegate> delegate_;
  int entryICViewType_ = 0;
  std::string shownUserId_;
  bool ownCentre_ = false;
  platform::Value profile_;
  std::shared_ptr<platform::ImageView> backgroundImg_;
  std::shared_ptr<platform::Label> nameLbl_;
  std::shared_ptr<platform::Label> draftCountLbl_;
  std::shared_ptr<platform::Button> btn_favorite_;
  std::shared_ptr<platform::Button> btn_sendQueue_;
  std::shared_ptr<platform::Button> btn_modifyICPic_;
  std::shared_ptr<platform::Button> btn_sendMsg_;
  std::shared_ptr<platform::Button> btn_attention_;
  std::shared_ptr<platform::Button> btn_attentionNums_;
  std::shared_ptr<platform::Button> btn_fensiShu_;
};

}  // namespace vorn
