/*
 * Shows a member's profile as four rows under a head picture and sends edits to the portal.
 * _userInfo holds the record that is loaded and sent back whole, while _dataSource holds the texts
 * the rows show. A new gender, region or birthday goes into the record first; its row text waits
 * in a _modify member until changeAnswered sees the change accepted. Replies arrive through weak
 * callbacks, and a counter or an ask token tells outdated loads and pictures from current ones.
 * setUpScreen has to run first, as it builds the views the other methods use.
 */
#include "account/SelfInfoController.h"

#include "account/HeadImageHelper.h"
#include "account/ModifyUserNameController.h"
#include "account/SelfInfoCell.h"
#include "account/SelfInfoCellModel.h"
#include "account/UnansweredRename.h"
#include "core/AppDelegate.h"
#include "core/DeviceChecks.h"
#include "core/ProfileAnswer.h"
#include "core/ParentViewController.h"
#include "core/Rgb.h"
#include "core/SaveAct.h"
#include "core/Theme.h"
#include "core/ProfileNotifications.h"
#include "core/UserData.h"
#include "dealers/CityChangViewController.h"
#include "forum/compose/PhotoHandleViewController.h"
#include "net/PortalHosts.h"
#include "net/Vorn5APIClient.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageDownloadCache.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMetrics.h"
#include "ui/ViewMakers.h"
#include "ui/WebViewController.h"

namespace vorn {
namespace {

using platform::Color;
namespace ControlState = platform::ControlState;

constexpr double kSelfInfoTopBarHeight = 50;
constexpr double kRowFontSize = 15;
constexpr double kSecondsPerDay = 86400;
constexpr double kBirthdayBarHeight = 40;
// The table leaves this much room under the keyboard while the birthday wheels are up.
constexpr double kKeyboardExtraInset = 30;
constexpr double kGateNoticeSeconds = 1.5;
constexpr double kChangedNoticeSeconds = 0.3;
constexpr double kMessageNoticeSeconds = 1.5;
constexpr char kStatusKey[] = "status";
constexpr char kMsgKey[] = "msg";
constexpr char kLocationKey[] = "location";
constexpr char kCityIdKey[] = "city_cid";
constexpr char kProvinceIdKey[] = "pro_pid";
// The same text as kMaleValue with another meaning: this one is compared with the status of an
// answer, the other with the gender in the record, so the two must stay separate.
constexpr char kProfileChangeAccepted[] = "1";
constexpr char kMaleValue[] = "1";
constexpr char kHeadUrlKey[] = "url";

// A row's value from the record: none for the portal's null, "" for a missing key.
std::optional<std::string> rowValue(const ProfileRecord& record, const char* key) {
  // Asking has() keeps the two cases apart. A key that is present with a null gives no value, and
  // the cell then hides its value label; an absent key goes on to plainTextOf.
  const platform::Value& value = record.valueFor(key);
  if (record.has(key) && platform::isNull(value)) return std::nullopt;
  return platform::plainTextOf(value);
}

// Any text but "1" counts as female, an empty one too. The same mapping serves the loaded record
// and an accepted change, so both put the same words in the row.
std::string genderText(const std::string& value) { return value == kMaleValue ? kSelfInfoMale : kSelfInfoFemale; }

// The record as request parameters: every key with its text ("" for a null).
platform::Value recordParameters(const ProfileRecord& record) {
  // A change sends the whole record, so keys this screen does not edit go back to the portal along
  // with the edited one.
  platform::Value parameters = platform::dictionary();
  record.forEachMember(
      [&parameters](const std::string& key, const platform::Value& value) { parameters[key] = platform::plainTextOf(value); });
  return parameters;
}

std::shared_ptr<platform::Button> makeBarButton(const platform::Rect& frame, const char* title, bool day) {
  auto button = makeCustomButton(frame, {.title = title, .titleFontSize = kRowFontSize});
  button->layer().cornerRadius = 2;
  // The background is a picture, so the corner radius takes effect on it only when the button
  // clips to its bounds.
  button->setClipsToBounds(true);
  button->setBackgroundImage(platform::Image::imageWithColor(day ? rgb(53, 160, 217) : rgb(61, 132, 170)),
                             ControlState::Normal);
  button->setBackgroundImage(platform::Image::imageWithColor(day ? rgb(53, 160, 217) : rgb(36, 110, 149)),
                             ControlState::Highlighted);
  button->setTitleColor(day ? Color::white() : rgb(209, 216, 220), ControlState::Normal);
  return button;
}

}  // namespace

SelfInfoController::SelfInfoController() {
  // The order must match the row constants, because showProfileRows and the change handlers reach
  // the models by index, as in _dataSource[GenderRow]. A new title needs its constant at the same
  // place, and RowCount raised with it.
  for (const char* title :
       {kSelfInfoUserNameTitle, kSelfInfoGenderTitle, kSelfInfoRegionTitle, kSelfInfoBirthdayTitle}) {
    auto model = std::make_shared<SelfInfoCellModel>();
    model->title = title;
    _dataSource.push_back(model);
  }
}

SelfInfoController::~SelfInfoController() {
  // The observers were registered with this pointer as their key, so they have to be taken out
  // while it still names this object.
  platform::NotificationCenter::defaultCenter().removeObserver(static_cast<const void*>(this));
  // The notice may outlive the screen, for instance while it fades out, and must not report to a
  // delegate that is gone.
  if (HUD_) HUD_->setDelegate({});
}

// ---- Building --------------------------------------------------------------------------------

void SelfInfoController::setUpScreen() {
  // The order matters: loadData hides the table and starts the spinner, which initContentView and
  // initOthers have to create before it, and usingTheme paints the bar, the table and the header.
  // painted_ is set after this first painting, because receivedThemeChangeNotify passes nothing on
  // from then on.
  initNavBar();
  initContentView();
  initOthers();
  loadData();
  usingTheme();
  painted_ = true;
  observeKeyboard();
}

// The look is chosen once, when the screen is built.
void SelfInfoController::receivedThemeChangeNotify() {
  if (!painted_) ThemedScreen::receivedThemeChangeNotify();
}

void SelfInfoController::initNavBar() {
  // The strip begins at y = -20, above the view's own top edge, and ends where the title bar
  // begins.
  statusBackdrop_ = platform::View::create({0, -20, 320, 20});
  view()->addSubview(statusBackdrop_);
  TitleBar titleBar = makeTitleBar({}, platform::weakSelf(this).lock(), &SelfInfoController::backButtonClicked);
  topBar_ = titleBar.bar;
  topBar_->setFrame({0, 0, 320, kSelfInfoTopBarHeight});
  backButton_ = titleBar.backButton;
  titleLabel_ = makeLabel({0, 14, 320, 22}, {.fontSize = 20,
                                             .alignment = platform::TextAlignment::Center,
                                             .text = kSelfInfoTitle,
                                             .textColor = rgb(240, 235, 228)});
  topBar_->addSubview(titleLabel_);
  // The title label spans the full 320 points and was added after the back button, so it lies over
  // it. Without this line the label would cover the button.
  topBar_->bringSubviewToFront(backButton_);
  view()->addSubview(topBar_);
}

void SelfInfoController::initContentView() {
  auto self = platform::weakSelf(this).lock();
  const platform::Size size = view()->bounds().size;
  // The table takes the height the top bar leaves: a view 568 points high gives 568 - 50 = 518.
  _tableView = platform::TableView::create({0, kSelfInfoTopBarHeight, size.width, size.height - kSelfInfoTopBarHeight});
  _tableView->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
  _tableView->setRowHeight(kSelfInfoRowHeight);
  _tableView->setDataSource(std::static_pointer_cast<platform::TableViewDataSource>(self));
  _tableView->setDelegate(std::static_pointer_cast<platform::TableViewDelegate>(self));

  headerView_ = platform::View::create({0, 0, size.width, kSelfInfoHeaderHeight});
  _headImageButton = makeCustomButton({85, 25, kSelfInfoHeadSize, kSelfInfoHeadSize}, {}, self,
                                      &SelfInfoController::headImageButtonClicked);
  _headImageButton->setAdjustsImageWhenHighlighted(false);
  _headImageButton->setBackgroundImage(platform::Image::imageNamed(kHeadPicturePlaceholder), ControlState::Normal);
  editLabel_ = makeLabel({0, 120, kSelfInfoHeadSize, 30}, {.fontSize = 14,
                                                           .alignment = platform::TextAlignment::Center,
                                                           .text = kSelfInfoEditText});
  // A dark strip under the text: it reads over any head picture, the lightest too.
  editLabel_->setBackgroundColor(Color::black().withAlpha(kSelfInfoEditStripAlpha));
  _headImageButton->addSubview(editLabel_);
  headerView_->addSubview(_headImageButton);
  _headImageLoadingView = platform::ActivityIndicatorView::initWithActivityIndicatorStyle(
      byTheme(platform::ActivityIndicatorViewStyle::Gray, platform::ActivityIndicatorViewStyle::White));
  _headImageLoadingView->setHidesWhenStopped(true);
  // Button and spinner are both children of headerView_, so the centre of one can be used for the
  // other without converting coordinates.
  _headImageLoadingView->setCenter(_headImageButton->center());
  _headImageLoadingView->startAnimating();
  headerView_->addSubview(_headImageLoadingView);
  headerLine_ = platform::View::create({0, kSelfInfoHeaderHeight - 0.5, size.width, 0.5});
  headerView_->addSubview(headerLine_);
  // As the table's header the picture scrolls with the rows, and switching off touches on the
  // table switches off the head button as well.
  _tableView->setTableHeaderView(headerView_);
  view()->addSubview(_tableView);
}

void SelfInfoController::initOthers() {
  const platform::Rect bounds = view()->bounds();
  _loadActivityView = platform::ActivityIndicatorView::initWithActivityIndicatorStyle(
      byTheme(platform::ActivityIndicatorViewStyle::Gray, platform::ActivityIndicatorViewStyle::White));
  _loadActivityView->setHidesWhenStopped(true);
  _loadActivityView->setCenter({bounds.midX(), bounds.midY() + 10});
  view()->addSubview(_loadActivityView);
  _netErrorRefreshView = VornNetErrorRefreshView::initWithFrame({0, 30, bounds.size.width, bounds.size.height});
  _netErrorRefreshView->setDelegate(
      std::static_pointer_cast<VornNetErrorRefreshViewDelegate>(platform::weakSelf(this).lock()));
  _netErrorRefreshView->setHidden(true);
  // At the back, the refresh view lies behind the table, so it can be seen once the table is
  // hidden. loadData hides both, and profileArrived then shows one of them.
  view()->insertSubview(_netErrorRefreshView, 0);
}

void SelfInfoController::usingTheme() {
  const bool day = isDayTheme();
  statusBackdrop_->setBackgroundColor(titleBarColor());
  paintTitleBar(*topBar_);
  const Color background = day ? rgb(231, 231, 231) : rgb(36, 37, 41);
  view()->setBackgroundColor(background);
  _tableView->setBackgroundColor(background);
  backButton_->setAlpha(day ? 1.0 : 0.5);
  // By night a softer light than white, still light enough for the strip over a white picture.
  editLabel_->setTextColor(day ? Color::white() : rgb(200, 204, 210));
  headerLine_->setBackgroundColor(day ? rgb(211, 211, 211) : rgb(36, 37, 41));
}

void SelfInfoController::observeKeyboard() {
  auto& center = platform::NotificationCenter::defaultCenter();
  // weakCallback keeps the notification centre from holding the screen alive, and using this as
  // the key lets the destructor remove both observers with one call.
  center.addObserver(this, platform::kKeyboardWillShowNotification,
                     platform::weakCallback(this, [](SelfInfoController& self, const platform::Notification& n) {
                       self.keyboardWillShow(n);
                     }));
  center.addObserver(this, platform::kKeyboardWillHideNotification,
                     platform::weakCallback(this, [](SelfInfoController& self, const platform::Notification& n) {
                       self.keyboardWillHide(n);
                     }));
}

// The hidden birthday field and its wheels, built on the first tap of the row
// and kept; their colours are those of that moment.
void SelfInfoController::buildBirthdayInput() {
  const bool day = isDayTheme();
  const double width = view()->bounds().size.width;
  // The field has no size because it serves only as first responder: taking that role raises its
  // input view, the wheels, where a keyboard would come, with the bar of two buttons on top.
  _inputResponder = platform::TextField::create({0, 0, 0, 0});
  _inputResponder->setDelegate(std::static_pointer_cast<platform::TextFieldDelegate>(platform::weakSelf(this).lock()));
  view()->insertSubview(_inputResponder, 0);

  const double now = platform::dateNow();
  _datePicker = platform::DatePicker::create();
  _datePicker->setDatePickerMode(platform::DatePickerMode::Date);
  _datePicker->setLocale("zh_CN");
  _datePicker->setMaximumDate(now);
  // Both limits are counted from the moment the wheels are built. Dates are in seconds, so days
  // are multiplied by 86400: a span of 10 days would be 864000 seconds.
  _datePicker->setMinimumDate(now - kBirthdayEarliestDays * kSecondsPerDay);
  _datePicker->setDate(now);
  _datePicker->setBackgroundColor(rgb(250, 250, 250));

  auto bar = platform::View::create({0, 0, width, kBirthdayBarHeight});
  bar->setBackgroundColor(day ? rgb(223, 223, 223) : rgb(36, 37, 41));
  auto topLine = platform::View::create({0, 0, width, 0.5});
  topLine->setBackgroundColor(rgb(55, 57, 62));
  topLine->setHidden(day);
  bar->addSubview(topLine);
  auto self = platform::weakSelf(this).lock();
  auto cancel = makeBarButton({10, 6, 48, 28}, kSelfInfoCancel, day);
  cancel->addTarget(self, &SelfInfoController::datePickerCancel, platform::ControlEvent::TouchUpInside);
  bar->addSubview(cancel);
  auto done = makeBarButton({262, 6, 48, 28}, kSelfInfoConfirm, day);
  done->addTarget(self, &SelfInfoController::datePickerDone, platform::ControlEvent::TouchUpInside);
  bar->addSubview(done);

  _inputResponder->setInputView(_datePicker);
  _inputResponder->setInputAccessoryView(bar);
}

// ---- Loading the profile -----------------------------------------------------------------------

void SelfInfoController::loadData() {
  _loadActivityView->startAnimating();
  _tableView->setHidden(true);
  _netErrorRefreshView->setHidden(true);
  // Each load takes a new number. If load 1 is still open when the refresh button starts load 2,
  // the answer to 1 finds 1 != 2 and is dropped, so it can neither overwrite the newer profile nor
  // stop the spinner early.
  const int generation = ++loadGeneration_;
  // The answer is neither taken from the cache nor put into it, so the rows are not filled from an
  // older profile; when the portal cannot be reached, the refresh view appears instead.
  Vorn5APIClient::fetch(
      PortalHosts::url(PortalHost::Member, kGetUserInfoPath),
      requestParameters({{kProfileUidKey, UserData::userDataInit().getUserID()}}),
      {.loadCache = false, .saveCache = false, .needAlert = true},
      platform::weakCallback(this, [generation](SelfInfoController& self, const ApiAnswer& answer,
                                                const std::optional<ApiError>& error) {
        if (generation != self.loadGeneration_) return;
        // A null answer without an error counts as a failure too, so profileArrived has one failed
        // case to handle.
        self.profileArrived(answer, error.has_value() || platform::isNull(answer));
      }));
}

void SelfInfoController::profileArrived(const ApiAnswer& answer, bool failed) {
  _loadActivityView->stopAnimating();
  // The table has been hidden since loadData, so the refresh view is what the member now sees.
  if (failed) {
    _netErrorRefreshView->setHidden(false);
    return;
  }
  const auto parsed = parsedAnswer(answer);
  _userInfo->load(parsed);
  // An answer can arrive and still hold no profile. It ends like a failed load, before the rows,
  // the stored picture address or the listeners of kRefreshICIcon are touched.
  if (profileAnswerKind(parsed) == ProfileAnswerKind::NoProfile) {
    _netErrorRefreshView->setHidden(false);
    return;
  }
  UnansweredRename::shared().profileNamed(UserData::userDataInit().getUserID(),
                                          _userInfo->plainTextOf(kProfileUserNameKey));
  _tableView->setHidden(false);
  _netErrorRefreshView->setHidden(true);
  // A null "img" is no address: the stored record keeps "" then.
  const std::string image = _userInfo->plainTextOf(kProfileImageKey);
  showHeadPicture(image);
  // The models have to be filled before reloadData, which makes cellForRowAtIndexPath hand them to
  // the cells.
  showProfileRows();
  _tableView->reloadData();
  // The address is stored before the notification goes out, so a listener that reads it then finds
  // the new one.
  UserData::userDataInit().setHeadImageUrl(image);
  platform::NotificationCenter::defaultCenter().post(kRefreshICIcon);
}

void SelfInfoController::showProfileRows() {
  const ProfileRecord& record = *_userInfo;
  // Name, region and birthday may come out as none, which hides the value in the cell. The gender
  // goes through genderText and so has a text in every case.
  _dataSource[UserNameRow]->content = rowValue(record, kProfileUserNameKey);
  _dataSource[GenderRow]->content = genderText(record.textOf(kProfileGenderKey));
  _dataSource[RegionRow]->content = rowValue(record, kLocationKey);
  _dataSource[BirthdayRow]->content = rowValue(record, kProfileBirthdayKey);
}

// The head button shows the placeholder until the picture at `address` has come.
void SelfInfoController::showHeadPicture(const std::string& address) {
  // Two steps follow: the download cache delivers the bytes, then headPicture_ has them made into
  // a picture and hands it to done. The ask token goes along, so a request overtaken by a newer
  // one can be recognised at the end.
  _headImageLoadingView->startAnimating();
  _headImageButton->setBackgroundImage(platform::Image::imageNamed(kHeadPicturePlaceholder), ControlState::Normal);
  const auto ask = headPicture_.ask();
  auto done = platform::weakCallback(this, [ask](SelfInfoController& self, std::shared_ptr<platform::Image> picture) {
    // An overtaken request leaves the button and the spinner alone, since they belong to the newer
    // one. For the latest request the spinner stops even when no picture came, and the placeholder
    // stays.
    if (!self.headPicture_.isLatest(ask)) return;
    self._headImageLoadingView->stopAnimating();
    if (picture) self._headImageButton->setBackgroundImage(picture, ControlState::Normal);
  });
  platform::ImageDownloadCache::sharedManager().downloadWithURL(
      address, nullptr,
      [this_ = platform::weakSelf(this), ask, done](std::shared_ptr<const platform::Bytes> bytes, const std::string&,
                                                     platform::ImageCacheType, bool) {
        // The download can end after the screen has closed; the weak pointer then gives nothing
        // and the bytes are dropped.
        auto self = this_.lock();
        if (!self) return;
        // Missing bytes skip the decoding but still go through done, or the spinner would keep
        // turning.
        if (!bytes) return done(nullptr);
        self->headPicture_.load(
            ask, [bytes] { return platform::Image::imageWithData(std::string(bytes->begin(), bytes->end())); }, done);
      });
}

// A retry is a full load under a new generation number, so an answer still open from the earlier
// one no longer counts.
void SelfInfoController::refreshButtonClicked(VornNetErrorRefreshView&, platform::Button&) { loadData(); }

// ---- Table -----------------------------------------------------------------------------------

int SelfInfoController::numberOfRowsInSection(platform::TableView&, int) { return RowCount; }

double SelfInfoController::heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) {
  return kSelfInfoRowHeight;
}

std::shared_ptr<platform::TableViewCell> SelfInfoController::cellForRowAtIndexPath(
    platform::TableView& tableView, const platform::IndexPath& indexPath) {
  // The cast gives null both when no cell waits for reuse and when the waiting one is of another
  // class; a new cell is made in either case.
  auto cell = std::dynamic_pointer_cast<SelfInfoCell>(tableView.dequeueReusableCellWithIdentifier(kSelfInfoCellIdentifier));
  if (!cell) cell = SelfInfoCell::initWithStyle(kSelfInfoCellIdentifier);
  const double width = tableView.bounds().size.width;
  // The last row's line runs the whole width; the others start under the titles.
  const bool last = indexPath.row == RowCount - 1;
  // A reused cell may come from another row, so the line is placed again each time. In a table 320
  // points wide the last row gets x 0 and width 320, the others x 10 and width 310, at y = 50 -
  // 0.5 = 49.5.
  cell->sepLine()->setFrame({last ? 0.0 : 10.0, kSelfInfoRowHeight - 0.5, last ? width : width - 10, 0.5});
  if (indexPath.row >= 0 && indexPath.row < static_cast<int>(_dataSource.size()))
    cell->setModel(_dataSource[static_cast<std::size_t>(indexPath.row)]);
  return cell;
}

void SelfInfoController::reloadRow(Row row) {
  // The table asks cellForRowAtIndexPath for the row again, so its model has to be changed before
  // this call.
  _tableView->reloadRowsAtIndexPaths({platform::IndexPath::forRow(row, 0)}, platform::TableViewRowAnimation::None);
}

void SelfInfoController::didSelectRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) {
  tableView.deselectRowAtIndexPath(indexPath, true);
  // No data changes here. The rows open something whose result comes later, through
  // modifyUserNameSuccess, didDismissWithButtonIndex, SelectedCityId or datePickerDone.
  switch (indexPath.row) {
    case UserNameRow:
      return openRename();
    case GenderRow: {
      auto sheet = platform::ActionSheet::initWithTitle(
          "", std::static_pointer_cast<platform::ActionSheetDelegate>(platform::weakSelf(this).lock()),
          kSelfInfoCancel, "", {kSelfInfoMale, kSelfInfoFemale});
      // The head picture sheet reports to the same delegate method; the tag tells the two apart
      // there.
      sheet->setTag(kGenderSheetTag);
      sheet->showInView(view());
      return;
    }
    case RegionRow:
      CityChangViewController::openCityPicker(
          *this, std::static_pointer_cast<CityChangViewControllerDelegate>(platform::weakSelf(this).lock()),
          CityPickerHolding::None);
      return;
    case BirthdayRow:
      if (!_inputResponder) buildBirthdayInput();
      _inputResponder->becomeFirstResponder();
      return;
    default:
      return;
  }
}

void SelfInfoController::scrollViewDidScroll(platform::ScrollView& scrollView) {
  // keyboardWillShow scrolls the table by itself. Reacting to that movement too would close the
  // wheels just as they open, so only a drag by the member ends the editing.
  if (scrollView.isDragging()) view()->endEditing(true);
}

// ---- Rename ----------------------------------------------------------------------------------

// Without a free rename and with fewer coins than a rename costs, the gate refuses.
void SelfInfoController::openRename() {
  const ProfileRecord& record = *_userInfo;
  // Both conditions must hold for a refusal: a permission of none does not stop a member whose
  // coins have reached the price again. A balance of exactly kRenameCoins passes.
  if (record.textOf(kProfilePermissionKey) == kPermissionNone && record.intValueOf(kProfileCreditsKey) < kRenameCoins) {
    showTextNotice(kRenameNeedsCoins, kGateNoticeSeconds);
    return;
  }
  auto rename = std::make_shared<ModifyUserNameController>();
  rename->setDelegate(std::static_pointer_cast<ModifyUserNameControllerDelegate>(platform::weakSelf(this).lock()));
  rename->setUserinfoDic(_userInfo);
  if (auto container = ParentViewController::containerOf(*this)) container->pushChildViewController(rename);
}

// The portal reports no balance after a rename, so the record keeps its own
// books: a free rename is spent (later ones cost coins), a paid one takes the
// coins, and without enough left for another the permission falls to none.
void SelfInfoController::modifyUserNameSuccess(ModifyUserNameController&, const std::string& modifiedUserName) {
  if (auto container = ParentViewController::containerOf(*this)) container->popChildViewController();
  // The row takes the new name directly. Nothing is sent from here, so no value has to wait for
  // changeAnswered as it does for the other three rows.
  _dataSource[UserNameRow]->content = modifiedUserName;
  reloadRow(UserNameRow);
  ProfileRecord& record = *_userInfo;
  const std::string permission = record.textOf(kProfilePermissionKey);
  if (permission == kPermissionFree) {
    record.set(kProfilePermissionKey, kPermissionPaid);
  } else if (permission == kPermissionPaid) {
    // If a rename cost 100 coins, a balance of 250 would become 150 and the permission stay paid;
    // the next one would leave 50, less than the price, and the permission would fall to none. max
    // keeps the balance from going below zero.
    const long long rest = std::max(0LL, record.intValueOf(kProfileCreditsKey) - kRenameCoins);
    record.set(kProfileCreditsKey, std::to_string(rest));
    if (rest < kRenameCoins) record.set(kProfilePermissionKey, kPermissionNone);
  }
}

// ---- Gender, region, birthday ----------------------------------------------------------------

void SelfInfoController::didDismissWithButtonIndex(platform::ActionSheet& actionSheet, int buttonIndex) {
  if (actionSheet.tag() == kHeadPictureSheetTag) {
    if (buttonIndex == 0) openImagePicker(platform::ImagePickerSourceType::Camera);
    if (buttonIndex == 1) openImagePicker(platform::ImagePickerSourceType::PhotoLibrary);
    return;
  }
  // An index other than 0 or 1 leaves the record as it is and sends nothing.
  if (actionSheet.tag() != kGenderSheetTag || buttonIndex < 0 || buttonIndex >= 2) return;
  // Buttons count from 0 and the record's values from 1: the first button, kSelfInfoMale, gives
  // "1", which genderText reads as male, and the second gives "2".
  const std::string value = std::to_string(buttonIndex + 1);
  // The record takes the value before anything is sent, because modifyData sends the record
  // itself. The row keeps its old text for now, and _modifyGender holds the value until the portal
  // accepts it.
  _userInfo->set(kProfileGenderKey, value);
  _dataSource[GenderRow]->doloading = true;
  reloadRow(GenderRow);
  _modifyGender = value;
  modifyData();
}

void SelfInfoController::SelectedCityId(const std::string& cityId, const std::string& cityName,
                                        const std::optional<std::string>& provinceId,
                                        const std::optional<std::string>& provinceName) {
  ProfileRecord& record = *_userInfo;
  // The two ids go into the record to be sent, while the names go into _modifyLocation, for the
  // row alone.
  record.set(kCityIdKey, cityId);
  // The located city comes without a province: its own id stands for it.
  record.set(kProvinceIdKey, provinceName ? provinceId.value_or("") : cityId);
  _dataSource[RegionRow]->doloading = true;
  // Province "Hebei" with city "Baoding" gives "Hebei|Baoding", and no province name gives
  // "Baoding". An empty province name would give "|Baoding", whose bar the cell takes off.
  _modifyLocation = provinceName ? *provinceName + "|" + cityName : cityName;
  reloadRow(RegionRow);
  modifyData();
}

void SelfInfoController::datePickerDone() {
  // Giving up first responder lowers the wheels and sets off keyboardWillHide, which moves the
  // table back.
  _inputResponder->resignFirstResponder();
  const std::string birthday = platform::formatDate(_datePicker->date(), kBirthdayPattern);
  _userInfo->set(kProfileBirthdayKey, birthday);
  _dataSource[BirthdayRow]->doloading = true;
  reloadRow(BirthdayRow);
  _modifyBirth = birthday;
  modifyData();
}

// The hidden field resigns through endEditing, so the table comes back by way of keyboardWillHide
// as after a confirmed date. The record is not touched.
void SelfInfoController::datePickerCancel() { view()->endEditing(true); }

void SelfInfoController::keyboardWillShow(const platform::Notification& notification) {
  // A keyboard raised for another field, such as one on a screen pushed over this one, sends the
  // same notification and must not move this table. The field is null until the birthday row is
  // first tapped.
  if (!_inputResponder || !_inputResponder->isFirstResponder()) return;
  // A keyboard 216 points high gives 216 + 30 = 246 points of room at the bottom.
  const double bottom = platform::Keyboard::endFrame(notification).height() + kKeyboardExtraInset;
  auto table = _tableView;
  // The birthday row is the last one, so without the added inset the table could not scroll it up
  // to the top position. The blocks hold the table itself and not the screen, so they still have a
  // valid table if the screen goes away during the animation. Once the wheels are up the table
  // takes no touches; keyboardWillHide gives them back.
  platform::View::animate(
      platform::Keyboard::animationDuration(notification),
      [table, bottom] {
        table->setContentInset({0, 0, bottom, 0});
        table->setScrollIndicatorInsets({0, 0, bottom, 0});
        table->scrollToRowAtIndexPath(platform::IndexPath::forRow(BirthdayRow, 0),
                                      platform::TableViewScrollPosition::Top, true);
      },
      [table](bool) { table->setUserInteractionEnabled(false); });
}

void SelfInfoController::keyboardWillHide(const platform::Notification& notification) {
  // The reverse of keyboardWillShow: the insets return to zero within the animation, and touches
  // come back when it has ended.
  auto table = _tableView;
  platform::View::animate(
      platform::Keyboard::animationDuration(notification),
      [table] {
        table->setContentInset({0, 0, 0, 0});
        table->setScrollIndicatorInsets({0, 0, 0, 0});
        // Back to the top, so that the head picture shows whole again.
        table->setContentOffset({0, table->minimumContentOffset().y});
      },
      [table](bool) { table->setUserInteractionEnabled(true); });
}

// ---- Sending the record ----------------------------------------------------------------------

void SelfInfoController::modifyData() {
  // hudWasHidden clears HUD_ once a notice has gone. One that still stands is kept, so a second is
  // not laid over it.
  if (!HUD_) showSpinnerNotice();
  // changeAnswered turns touches on again for an accepted, a refused and a failed change alike.
  _tableView->setUserInteractionEnabled(false);
  // The user id kept in UserData replaces whatever the record holds under this key, and it has to
  // be set before recordParameters copies the record.
  _userInfo->set(kProfileUidKey, UserData::userDataInit().getUserID());
  // A change is never answered from a stored answer: a failed one stays failed.
  Vorn5APIClient::write(PortalHosts::url(PortalHost::Member, kUpdateUserInfoPath), recordParameters(*_userInfo),
                        {.needAlert = true},
                        platform::weakCallback(this, [](SelfInfoController& self, const ApiAnswer& answer,
                                                        const std::optional<ApiError>& error) {
                          self.changeAnswered(answer, error.has_value() || platform::isNull(answer));
                        }));
}

void SelfInfoController::changeAnswered(const ApiAnswer& answer, bool failed) {
  // A failed call gives null here, which makes both flags below false. *parsed is read only where
  // object is true, so the null is not dereferenced.
  const auto parsed = failed ? nullptr : parsedAnswer(answer);
  const bool object = parsed && parsed->is_object();
  const bool accepted = object && platform::textOf(*parsed, kStatusKey) == kProfileChangeAccepted;
  // "修改成功" only for a change the portal took; a refusal shows its own
  // message, and no answer only the network notice.
  if (HUD_) {
    if (accepted) {
      HUD_->setMode(platform::ProgressHudMode::Text);
      HUD_->setLabelText(kSelfInfoChanged);
      HUD_->hide(true, kChangedNoticeSeconds);
    } else if (object) {
      HUD_->setMode(platform::ProgressHudMode::Text);
      HUD_->setLabelText(platform::plainTextOf(*parsed, kMsgKey));
      HUD_->hide(true, kMessageNoticeSeconds);
    } else {
      HUD_->hide(false);
    }
  } else if (object) {
    // hudWasHidden may have cleared HUD_ before the answer came. The portal's message then gets a
    // notice of its own, whether it accepted or refused the change.
    showTextNotice(platform::plainTextOf(*parsed, kMsgKey), kMessageNoticeSeconds);
  }
  _tableView->setUserInteractionEnabled(true);
  _loadActivityView->stopAnimating();
  // The marks are cleared whatever the outcome, and before the reload at the end draws the rows
  // again.
  for (const auto& model : _dataSource) model->doloading = false;
  if (accepted) {
    // After a refusal or a failed call these values stay set. The record keeps them as well and
    // goes up whole with the next change, so when that one is accepted their rows are filled along
    // with it.
    if (_modifyGender) _dataSource[GenderRow]->content = genderText(*_modifyGender);
    if (_modifyLocation) _dataSource[RegionRow]->content = *_modifyLocation;
    if (_modifyBirth) _dataSource[BirthdayRow]->content = *_modifyBirth;
    _modifyGender.reset();
    _modifyLocation.reset();
    _modifyBirth.reset();
    platform::NotificationCenter::defaultCenter().post(kFerreshUserData);
  }
  _tableView->reloadData();
}

// ---- Head picture ------------------------------------------------------------------------------

void SelfInfoController::headImageButtonClicked() {
  // The wheels are lowered first, so that they are not left standing under the sheet.
  if (_inputResponder && _inputResponder->isFirstResponder()) _inputResponder->resignFirstResponder();
  auto sheet = platform::ActionSheet::initWithTitle(
      "", std::static_pointer_cast<platform::ActionSheetDelegate>(platform::weakSelf(this).lock()), kSelfInfoCancel,
      "", {kHeadPictureCamera, kHeadPictureLibrary});
  sheet->setTag(kHeadPictureSheetTag);
  sheet->showInView(view());
}

// A device without the source offers nothing.
void SelfInfoController::openImagePicker(platform::ImagePickerSourceType source) {
  if (!platform::ImagePickerController::isSourceTypeAvailable(source)) return;
  auto picker = std::make_shared<platform::ImagePickerController>();
  picker->setDelegate(std::static_pointer_cast<platform::ImagePickerControllerDelegate>(platform::weakSelf(this).lock()));
  picker->setSourceType(source);
  picker->setAllowsEditing(true);
  picker->setNavigationBarHidden(true);
  // The status bar is shown again by the two delegate methods that end the picking,
  // didFinishPickingMediaWithInfo and imagePickerControllerDidCancel. Another way of closing the
  // picker would have to do the same.
  if (isSystemSevenOrEight())
    if (auto app = AppDelegate::sharedAppDelegate()) app->setStatusBarIsHidden(true);
  presentViewController(picker, true);
}

void SelfInfoController::didFinishPickingMediaWithInfo(platform::ImagePickerController& picker,
                                                       const platform::ImagePickerMediaInfo& info) {
  platform::Application::sharedApplication().setStatusBarHidden(false);
  if (isSystemSevenOrEight())
    if (auto app = AppDelegate::sharedAppDelegate()) app->setStatusBarIsHidden(false);
  // The picker allows editing, so the picture as the member cropped it comes first; the original
  // serves when there is no edited one.
  const platform::PickedImage& chosen = info.editedImage ? *info.editedImage : info.originalImage;
  auto picture = platform::Image::imageWithData(std::string(chosen.bytes.begin(), chosen.bytes.end()));
  // Bytes that do not make a picture end the picking: the picker closes, and the head picture
  // stays as it was.
  if (!picture) {
    dismissViewController(true);
    return;
  }
  // The handling screen is pushed inside the picker, which stays presented. It gets a weak pointer
  // to this screen, so it does not keep it alive.
  auto handling = std::make_shared<PhotoHandleViewController>();
  handling->setSelectedImage(picture);
  handling->setMySuperViewController(platform::weakSelf(this));
  handling->setMyPersonType(kPhotoHandleHeadPicture);
  handling->setMyType(kPhotoHandleHeadPicture);
  handling->setPicType(static_cast<int>(picker.sourceType()));
  picker.pushViewController(handling, true);
  // Set again after the push, so that the screen now on top also appears without the navigation
  // bar.
  picker.setNavigationBarHidden(true);
}

void SelfInfoController::imagePickerControllerDidCancel(platform::ImagePickerController&) {
  dismissViewController(true);
  if (isSystemSevenOrEight())
    if (auto app = AppDelegate::sharedAppDelegate()) app->setStatusBarIsHidden(false);
}

std::shared_ptr<platform::Image> SelfInfoController::TransformtoSize(const platform::Image& picture) {
  // At scale 1 a point is one pixel, so the copy measures kHeadPictureShownSize pixels on both
  // sides, whatever the scale of the source.
  return picture.normalized()->withScale(1)->resized({kHeadPictureShownSize, kHeadPictureShownSize});
}

// The new picture shows at once; the whole picture (not the square copy) goes
// up, and the table, with the head button, takes no touches until the outcome.
void SelfInfoController::refreshImageWithImg(const std::shared_ptr<platform::Image>& img) {
  if (!img) return;
  // A download begun by showHeadPicture could still end now and replace the picture just chosen,
  // so its request is dropped first. An outdated request no longer stops the spinner either, which
  // is why result does so.
  headPicture_.drop();
  _headImageButton->setBackgroundImage(TransformtoSize(*img), ControlState::Normal);
  const std::string jpeg = img->jpegData(0);
  _tableView->setUserInteractionEnabled(false);
  if (!HUD_) showSpinnerNotice();
  HeadImageHelper::shareHeadImageHelper()->uploadICHeadImage(
      jpeg, UserData::userDataInit().getUserID(),
      platform::weakCallback(this, [](SelfInfoController& self, const std::optional<platform::Value>& answer) {
        self.result(answer);
      }));
}

void SelfInfoController::result(const std::optional<platform::Value>& answer) {
  // Touches and spinner are settled before the cases part, so the early returns below need not see
  // to them.
  _tableView->setUserInteractionEnabled(true);
  _headImageLoadingView->stopAnimating();
  // Without a usable answer the picture shown in advance gives way to the stored one, and the
  // notice closes without a message.
  if (!answer || !answer->is_object()) {
    showStoredHeadPicture();
    if (HUD_) HUD_->hide(true, kChangedNoticeSeconds);
    return;
  }
  const platform::Value& address = platform::valueFor(*answer, kHeadUrlKey);
  // Three things must come together: status "1", an address that is text, and one that is not
  // empty. Status "1" with a null address is accepted but not taken, and ends at the return
  // further down.
  const bool taken = platform::textOf(*answer, kStatusKey) == kProfileChangeAccepted && platform::isText(address) &&
                     !platform::plainTextOf(address).empty();
  // A picture the portal took whose address the disk refused to keep is not
  // shown changed: the member is told that instead of the portal's word, and
  // sees the picture stored.
  if (taken && !saveAct([&address] { UserData::userDataInit().setHeadImageUrl(platform::plainTextOf(address)); })) {
    if (HUD_) HUD_->hide(false);
    return showStoredHeadPicture();
  }
  if (HUD_) {
    HUD_->setMode(platform::ProgressHudMode::Text);
    HUD_->setLabelText(platform::plainTextOf(*answer, kMsgKey));
    HUD_->hide(true, kChangedNoticeSeconds);
  }
  if (platform::textOf(*answer, kStatusKey) == kProfileChangeAccepted) {
    // A taking answer without an address stores nothing: the earlier picture stays.
    if (!taken) return showStoredHeadPicture();
    // The record takes the new address too (stored above): the next change
    // sends it, and a later refused picture falls back to it, not to the one
    // before.
    _userInfo->set(kProfileImageKey, platform::plainTextOf(address));
    // Sent once both the store and the record hold the new address, so a listener does not meet
    // the old one.
    platform::NotificationCenter::defaultCenter().post(kRefreshICIcon);
    return;
  }
  // After a refusal the record's address goes back into the store first, because
  // showStoredHeadPicture reads the store and not the record.
  UserData::userDataInit().setHeadImageUrl(_userInfo->plainTextOf(kProfileImageKey));
  showStoredHeadPicture();
}

void SelfInfoController::showStoredHeadPicture() {
  // showHeadPicture sets the placeholder before it loads, so a picture shown ahead of the outcome
  // disappears at once. With no stored address it is called with an empty one.
  showHeadPicture(UserData::userDataInit().getUserHeadIcon().value_or(""));
}

// ---- Notices ---------------------------------------------------------------------------------

void SelfInfoController::showSpinnerNotice() {
  // No hide is scheduled here: the spinner stays until changeAnswered or result ends it, so a new
  // branch in either of them must hide HUD_ too.
  HUD_ = platform::ProgressHud::initWithView(view());
  view()->addSubview(HUD_);
  HUD_->setDelegate(std::static_pointer_cast<platform::ProgressHudDelegate>(platform::weakSelf(this).lock()));
  HUD_->setRemoveFromSuperViewOnHide(true);
  HUD_->setMode(platform::ProgressHudMode::Indeterminate);
  HUD_->setLabelText(kProfileWorkingText);
  HUD_->show(true);
}

void SelfInfoController::showTextNotice(const std::string& text, double seconds) {
  HUD_ = platform::ProgressHud::initWithView(view());
  view()->addSubview(HUD_);
  HUD_->setDelegate(std::static_pointer_cast<platform::ProgressHudDelegate>(platform::weakSelf(this).lock()));
  HUD_->setRemoveFromSuperViewOnHide(true);
  HUD_->setMode(platform::ProgressHudMode::Text);
  // The notice's title keeps to one line; a text longer than the box goes in
  // its second label, which wraps, so that it is read whole.
  const platform::ProgressHudLook look = HUD_->currentLook();
  // In a view 320 points wide with a margin of 20 the room is 320 - 4 * 20 = 240. A text 240
  // points wide stays in the title, and one of 241 goes to the second label.
  const double room = view()->bounds().size.width - 4 * look.margin;
  if (platform::TextMetrics::sizeOfText(text, look.labelFont).width > room)
    HUD_->setDetailsLabelText(text);
  else
    HUD_->setLabelText(text);
  HUD_->show(true);
  // The end is scheduled at once, so callers need not hide this notice; hudWasHidden clears HUD_
  // afterwards.
  HUD_->hide(true, seconds);
}

void SelfInfoController::hudWasHidden(platform::ProgressHud& hud) {
  hud.removeFromSuperview();
  // A notice that finishes late may not be the current one, since showTextNotice can have put a
  // newer one in HUD_; comparing the pointers keeps that one. The reset comes last because HUD_
  // may be the last owner of hud, which must not be used after it.
  if (HUD_.get() == &hud) HUD_.reset();
}

// ---- Leaving ---------------------------------------------------------------------------------

void SelfInfoController::backButtonClicked() {
  // The wheels go down before the screen is popped, while their field is still part of it.
  if (_inputResponder && _inputResponder->isFirstResponder()) _inputResponder->resignFirstResponder();
  if (auto container = ParentViewController::containerOf(*this)) container->popChildViewController();
}

}  // namespace vorn
