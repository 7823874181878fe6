#pragma once
// The signed-in member's profile editor: the head picture and four rows (user
// name, gender, region, birthday). It loads the profile once when built (and
// again from the network-error placeholder), and sends the whole record with
// every change; a change shows in its row once the portal took it. The user
// name goes through the rename screen, which the coin rule may refuse before it
// opens; the region through the city picker, whose choice also becomes the
// application's selected city. The head button takes a new head picture from
// the camera or the library through the photo handling screen and uploads it;
// while the upload runs the table, the head button with it, takes no touches.
// The look is chosen once, when the screen is built.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "account/ModifyUserNameControllerDelegate.h"
#include "account/ProfileRecord.h"
#include "core/ThemedScreen.h"
#include "dealers/CityChangViewControllerDelegate.h"
#include "forum/compose/RefreshImageReceiver.h"
#include "net/ApiAnswer.h"
#include "net/BackgroundPicture.h"
#include "platform/foundation/Value.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "ui/VornNetErrorRefreshView.h"

namespace platform {
class ActivityIndicatorView;
class Button;
class DatePicker;
class Label;
struct Notification;
}  // namespace platform

namespace vorn {

struct SelfInfoCellModel;

inline constexpr char kSelfInfoTitle[] = "个人信息";
inline constexpr char kSelfInfoEditText[] = "编辑";
// The darkness of the strip "编辑" is drawn on over the head picture.
inline constexpr double kSelfInfoEditStripAlpha = 0.7;
inline constexpr char kSelfInfoUserNameTitle[] = "用户名：";
inline constexpr char kSelfInfoGenderTitle[] = "性别：";
inline constexpr char kSelfInfoRegionTitle[] = "地区：";
inline constexpr char kSelfInfoBirthdayTitle[] = "生日：";
inline constexpr char kSelfInfoMale[] = "男";
inline constexpr char kSelfInfoFemale[] = "女";
inline constexpr char kSelfInfoCancel[] = "取消";
inline constexpr char kSelfInfoConfirm[] = "确定";
inline constexpr char kSelfInfoChanged[] = "修改成功";
inline constexpr char kRenameNeedsCoins[] = "您的沃恩币不足20000，无法修改用户名";
inline constexpr char kHeadPicturePlaceholder[] = "Forum_Mine_Head_Big02.png";
inline constexpr char kGetUserInfoPath[] = "/app/5/get_user_info.php";
inline constexpr char kSelfInfoCellIdentifier[] = "CellIdentifier";
inline constexpr char kBirthdayPattern[] = "yyyy-MM-dd";
inline constexpr int kGenderSheetTag = 11;
inline constexpr int kHeadPictureSheetTag = 10;
inline constexpr char kHeadPictureCamera[] = "拍照";
inline constexpr char kHeadPictureLibrary[] = "从相册选择";
// The head button shows a new picture redrawn into this square (points, scale 1).
inline constexpr double kHeadPictureShownSize = 300;
// The rename costs this many coins; below it, without a free rename, the gate refuses.
inline constexpr long long kRenameCoins = 20000;
// The birthday wheels reach back 80 years of 365 days.
inline constexpr double kBirthdayEarliestDays = 29200;
inline constexpr double kSelfInfoHeaderHeight = 200;
inline constexpr double kSelfInfoHeadSize = 150;

class SelfInfoController : public ThemedScreen,
                           public platform::TableViewDataSource,
                           public platform::TableViewDelegate,
                           public platform::ActionSheetDelegate,
                           public platform::TextFieldDelegate,
                           public platform::ProgressHudDelegate,
                           public VornNetErrorRefreshViewDelegate,
                           public CityChangViewControllerDelegate,
                           public ModifyUserNameControllerDelegate,
                           public platform::ImagePickerControllerDelegate,
                           public RefreshImageReceiver {
 public:
  SelfInfoController();
  ~SelfInfoController() override;
  PLATFORM_CLASS_NAME(SelfInfoController)

  // The profile record, shared with the rename screen.
  const std::shared_ptr<ProfileRecord>& userInfo() const { return _userInfo; }
  const std::vector<std::shared_ptr<SelfInfoCellModel>>& dataSource() const { return _dataSource; }

  // Actions.
  void backButtonClicked();
  void datePickerDone();
  void datePickerCancel();
  void loadData();
  void headImageButtonClicked();

  // The head picture: the picker's report, the photo handling screen's
  // accepted picture, and the upload's outcome (the parsed answer or none).
  void didFinishPickingMediaWithInfo(platform::ImagePickerController& picker,
                                     const platform::ImagePickerMediaInfo& info) override;
  void imagePickerControllerDidCancel(platform::ImagePickerController& picker) override;
  void refreshImageWithImg(const std::shared_ptr<platform::Image>& img) override;
  void result(const std::optional<platform::Value>& answer);
  // The whole picture stretched into the 300-point square, at scale 1.
  static std::shared_ptr<platform::Image> TransformtoSize(const platform::Image& picture);

  // From the rename screen, the city picker and the placeholder.
  void modifyUserNameSuccess(ModifyUserNameController& screen, const std::string& modifiedUserName) override;
  void SelectedCityId(const std::string& cityId, const std::string& cityName,
                      const std::optional<std::string>& provinceId,
                      const std::optional<std::string>& provinceName) override;
  void refreshButtonClicked(VornNetErrorRefreshView& view, platform::Button& button) override;

  // Table.
  int numberOfRowsInSection(platform::TableView& tableView, int section) override;
  std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView& tableView,
                                                                 const platform::IndexPath& indexPath) override;
  double heightForRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;
  void didSelectRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;
  void scrollViewDidScroll(platform::ScrollView& scrollView) override;
  // The gender sheet.
  void didDismissWithButtonIndex(platform::ActionSheet& actionSheet, int buttonIndex) override;
  void hudWasHidden(platform::ProgressHud& hud) override;

  // The parts, for tests and the tour.
  const std::shared_ptr<platform::TableView>& tableView() const { return _tableView; }
  const std::shared_ptr<platform::Button>& headImageButton() const { return _headImageButton; }
  const std::shared_ptr<platform::ActivityIndicatorView>& headImageLoadingView() const { return _headImageLoadingView; }
  const std::shared_ptr<VornNetErrorRefreshView>& netErrorRefreshView() const { return _netErrorRefreshView; }
  const std::shared_ptr<platform::TextField>& inputResponder() const { return _inputResponder; }
  const std::shared_ptr<platform::DatePicker>& datePicker() const { return _datePicker; }
  const std::shared_ptr<platform::ProgressHud>& notice() const { return HUD_; }

 protected:
  void setUpScreen() override;
  void receivedThemeChangeNotify() override;

 private:
  enum Row { UserNameRow = 0, GenderRow = 1, RegionRow = 2, BirthdayRow = 3, RowCount = 4 };

  void initNavBar();
  void initContentView();
  void initOthers();
  void usingTheme();
  void observeKeyboard();
  void buildBirthdayInput();

  void profileArrived(const ApiAnswer& answer, bool failed);
  void showProfileRows();
  void showHeadPicture(const std::string& address);
  void modifyData();
  void changeAnswered(const ApiAnswer& answer, bool failed);
  void reloadRow(Row row);
  void openRename();
  void keyboardWillShow(const platform::Notification& notification);
  void keyboardWillHide(const platform::Notification& notification);

  void openImagePicker(platform::ImagePickerSourceType source);
  void showStoredHeadPicture();
  void showSpinnerNotice();
  void showTextNotice(const std::string& text, double seconds);

  std::shared_ptr<ProfileRecord> _userInfo = std::make_shared<ProfileRecord>();
  std::vector<std::shared_ptr<SelfInfoCellModel>> _dataSource;
  std::optional<std::string> _modifyGender;
  std::optional<std::string> _modifyLocation;
  std::optional<std::string> _modifyBirth;

  std::shared_ptr<platform::View> statusBackdrop_;
  std::shared_ptr<platform::View> topBar_;
  std::shared_ptr<platform::Button> backButton_;
  std::shared_ptr<platform::Label> titleLabel_;
  std::shared_ptr<platform::TableView> _tableView;
  std::shared_ptr<platform::View> headerView_;
  std::shared_ptr<platform::View> headerLine_;
  std::shared_ptr<platform::Button> _headImageButton;
  std::shared_ptr<platform::Label> editLabel_;
  std::shared_ptr<platform::ActivityIndicatorView> _headImageLoadingView;
  std::shared_ptr<platform::ActivityIndicatorView> _loadActivityView;
  std::shared_ptr<VornNetErrorRefreshView> _netErrorRefreshView;
  std::shared_ptr<platform::TextField> _inputResponder;
  std::shared_ptr<platform::DatePicker> _datePicker;
  std::shared_ptr<platform::ProgressHud> HUD_;
  LatestPicture headPicture_;
  // Each profile load carries its own number; the answer of a superseded one is dropped.
  int loadGeneration_ = 0;
  bool painted_ = false;
};

}  // namespace vorn
