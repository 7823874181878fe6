#pragma once
// The rename screen: the signed-in member types a new user name, the screen
// checks it (letters, digits, CJK ideographs, "-" and "_", not empty) and sends
// it with the profile's gender, birthday and head picture. Whether a rename is
// free or costs coins the portal decides; the tip line only says which applies
// by the profile's "uPermission". The profile record is the editor's own (the
// same shared value), so the name written before sending is seen there too.
// After an accepted name the stored login record and "UserAccountNameKey" take
// it 1.5 s later, and the delegate is told.
#include <memory>
#include <optional>
#include <string>

#include "account/ModifyUserNameControllerDelegate.h"
#include "account/ProfileRecord.h"
#include "core/ThemedScreen.h"
#include "net/ApiAnswer.h"
#include "platform/foundation/Value.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/TextField.h"

namespace platform {
class Button;
class Control;
class Label;
class View;
}  // namespace platform

namespace vorn {

inline constexpr char kModifyUserNameTitle[] = "修改用户名";
inline constexpr char kModifyUserNameSave[] = "保存";
inline constexpr char kModifyUserNamePlaceholder[] = "中英文及数字均可";
inline constexpr char kRenameTipNoCoins[] = "沃恩币不足,无法改名";
inline constexpr char kRenameTipFree[] = "您可以免费改名一次";
inline constexpr char kRenameTipCosts[] = "改名将花费20000沃恩币";
inline constexpr char kUserNameIllegal[] = "不能包含非法字符";
inline constexpr char kUserNameEmpty[] = "用户名不能为空";
inline constexpr char kProfileWorkingText[] = "处理中...";
inline constexpr char kProfileNetworkNotice[] = "网络不稳定，请稍后再试";
inline constexpr char kUpdateUserInfoPath[] = "/app/5/update_user_info.php";
// The profile's keys the rename reads and writes.
inline constexpr char kProfilePermissionKey[] = "uPermission";
inline constexpr char kProfileCreditsKey[] = "credits";
inline constexpr char kProfileUserNameKey[] = "username";
inline constexpr char kProfileGenderKey[] = "gender";
inline constexpr char kProfileBirthdayKey[] = "bday";
inline constexpr char kProfileImageKey[] = "img";
inline constexpr char kProfileUidKey[] = "uid";
// "uPermission": no rename, one free rename, a rename for coins.
inline constexpr char kPermissionNone[] = "0";
inline constexpr char kPermissionFree[] = "1";
inline constexpr char kPermissionPaid[] = "2";
inline constexpr double kRenameCheckNoticeSeconds = 1.5;
inline constexpr double kRenameAnswerNoticeSeconds = 0.4;
inline constexpr double kRenameSuccessDelay = 1.5;

class ModifyUserNameController : public ThemedScreen,
                                 public platform::TextFieldDelegate,
                                 public platform::ProgressHudDelegate {
 public:
  ModifyUserNameController();
  ~ModifyUserNameController() override;
  PLATFORM_CLASS_NAME(ModifyUserNameController)

  // The editor's record itself; the tip line follows its "uPermission".
  void setUserinfoDic(std::shared_ptr<ProfileRecord> record);
  const std::shared_ptr<ProfileRecord>& userinfoDic() const { return userinfoDic_; }
  void setDelegate(std::weak_ptr<ModifyUserNameControllerDelegate> delegate) { delegate_ = std::move(delegate); }
  std::shared_ptr<ModifyUserNameControllerDelegate> delegate() const { return delegate_.lock(); }

  // Whether a name may be sent: every character allowed, something left once
  // trimmed. The first refusal's notice text, or "" for an accepted name.
  static std::string refusalOf(const std::string& name);

  // Actions.
  void backButtonClicked();
  void submitModify();
  void clearText();
  void doTextFieldValueChanged();
  void hidenKeyBoard();
  void modifyNameSuccess(const std::string& name);

  // Text field delegate.
  void textFieldDidBeginEditing(platform::TextField& field) override;
  bool textFieldShouldReturn(platform::TextField& field) override;
  void textFieldDidEndEditing(platform::TextField& field) override;
  // Notice box delegate.
  void hudWasHidden(platform::ProgressHud& hud) override;

  const std::shared_ptr<platform::TextField>& userNameField() const { return _userNameField; }
  const std::shared_ptr<platform::Button>& saveButton() const { return btn_save; }
  const std::shared_ptr<platform::Button>& clearButton() const { return _clearButton; }
  const std::shared_ptr<platform::Label>& tipLabel() const { return _tipLabel; }

 protected:
  void setUpScreen() override;
  // The look is chosen once, when the screen is built.
  void receivedThemeChangeNotify() override;

 private:
  void buildTitleBar();
  void buildEditBand();
  void usingTheme();
  bool validateData();
  void showNotice(const std::string& text, double seconds);
  void showSpinner();
  void renameAnswered(const ApiAnswer& answer, bool failed, const std::string& uid, const std::string& name);
  void updateSaveButton();
  void keepNoticesInSight();
  // The login record and "UserAccountNameKey" of `uid`, still signed in,
  // take the name the portal took ("UserInfoChanged"), as one saved act:
  // whether it was kept. A disk that refused it is told, and the name waits
  // for the next profile as a rename given up on does.
  static bool storeAcceptedName(const std::string& uid, const std::string& name);

  std::shared_ptr<ProfileRecord> userinfoDic_;
  std::weak_ptr<ModifyUserNameControllerDelegate> delegate_;
  std::string _modified_userName;
  std::optional<std::string> acceptedName_;
  // The member whose rename the portal took.
  std::string acceptedUid_;
  std::shared_ptr<platform::ProgressHud> HUD;
  bool painted_ = false;
  bool sending_ = false;

  std::shared_ptr<platform::View> statusBackdrop_;
  std::shared_ptr<platform::View> topBar_;
  std::shared_ptr<platform::Button> backButton_;
  std::shared_ptr<platform::Label> titleLabel_;
  std::shared_ptr<platform::Button> btn_save;
  std::shared_ptr<platform::View> modifyView;
  std::shared_ptr<platform::View> line1;
  std::shared_ptr<platform::View> line2;
  std::shared_ptr<platform::TextField> _userNameField;
  std::shared_ptr<platform::Button> _clearButton;
  std::shared_ptr<platform::Label> _tipLabel;
};

}  // namespace vorn
