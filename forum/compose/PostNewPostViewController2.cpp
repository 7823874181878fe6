/*
 * Supplies the title field and the title's rules to the steps PostComposerViewController leaves to
 * its subclasses. Each edit goes from the field into dataSource_ under kDraftTitleKey, then
 * through saveData and on to the send button's state. checkSendable reads the live fields while
 * shouldSave and passesSendChecks read the record, so the two must stay in step. buildHeaderFields
 * creates titleField_ and so has to run before the field is painted or filled.
 */
#include "forum/compose/PostNewPostViewController2.h"

#include "core/AppDelegate.h"
#include "core/DeviceChecks.h"
#include "core/ModalContainers.h"
#include "core/ParentViewController.h"
#include "core/ThemedKeyboard.h"
#include "forum/compose/AssetImages.h"
#include "forum/compose/AssetsLibraryHelper.h"
#include "forum/compose/SendPostQueue.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Text.h"
#include "platform/services/PhotoLibrary.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"

namespace vorn {
namespace {

using platform::Color;

}  // namespace

// Stacks the header downwards at fixed heights: title from 10 to 30, line at 36, body from 46 to
// 193 (bodyRestingFrame), line at 199.5. A change to one height has to be carried to the others,
// bodyRestingFrame included.
void PostNewPostViewController2::buildHeaderFields(platform::View& header) {
  const double width = header.bounds().width();
  titleField_ = platform::TextField::create({10, 10, width - 20, 20});
  titleField_->setBackgroundColor(Color::clear());
  titleField_->setAutocorrectionType(platform::TextAutocorrectionType::No);
  titleField_->setAutocapitalizationType(platform::TextAutocapitalizationType::None);
  titleField_->setFont(platform::Font::systemFont(14));
  titleField_->setPlaceholder(kNewPostTitlePlaceholder);
  titleField_->setDelegate(std::static_pointer_cast<platform::TextFieldDelegate>(self<PostNewPostViewController2>()));
  titleField_->addTarget(self<PostNewPostViewController2>(), &PostNewPostViewController2::doTextFieldValueChanged,
                         platform::ControlEvent::EditingChanged);
  header.addSubview(titleField_);
  makeLine(header, {0, 36, width, 0.5});
  makeBody(header, bodyRestingFrame(),
           isSystemSevenOrEight() ? platform::Rect{5, 5, 50, 20} : platform::Rect{7, 6.5, 50, 20},
           kNewPostBodyPlaceholder);
  makeLine(header, {0, 199.5, width, 0.5});
}

void PostNewPostViewController2::paintFields(bool day) {
  const Color text = day ? Color::rgb255(69, 69, 69) : Color::rgb255(165, 175, 187);
  titleField_->setTextColor(text);
  // By night the placeholder has the typed title's colour; by day it is paler, 195 against 69.
  titleField_->setPlaceholderColor(day ? Color::rgb255(195, 195, 195) : Color::rgb255(165, 175, 187));
  useThemedKeyboard(*titleField_);
}

void PostNewPostViewController2::reloadFields() {
  titleField_->setText(platform::plainTextOf(dataSource_, kDraftTitleKey));
}

// The null tests cover a call made before the header is built. A title of two spaces with one
// photo gives true here, and passesSendChecks then refuses it as blank.
bool PostNewPostViewController2::checkSendable() const {
  if (!titleField_ || !contentView_ || titleField_->text().empty()) return false;
  return !contentView_->text().empty() || !commentList_.empty();
}

// A title alone is enough to keep, though checkSendable also wants a body or a photo.
bool PostNewPostViewController2::shouldSave() const {
  if (!commentList_.empty()) return true;
  for (const char* key : {kDraftTitleKey, kDraftContentKey}) {
    if (platform::hasKey(dataSource_, key) && !platform::plainTextOf(dataSource_, key).empty()) return true;
  }
  return false;
}

void PostNewPostViewController2::doTextFieldValueChanged() {
  dataSource_[kDraftTitleKey] = titleField_->text();
  saveData();
  reloadSendButtonState();
}

bool PostNewPostViewController2::textFieldShouldBeginEditing(platform::TextField& field) {
  setFirstResponderView(std::static_pointer_cast<platform::View>(field.shared_from_this()));
  bottomBar()->setShowCamera(false);
  bottomBar()->setShowFace(false);
  bottomBar()->setShowAlumb(false);
  // This flag is only stored here; textFieldDidBeginEditing calls reloadButtons, which brings the
  // button up.
  bottomBar()->setShowHidenKeyBoard(true);
  return true;
}

void PostNewPostViewController2::textFieldDidBeginEditing(platform::TextField&) {
  bottomBar()->setShowFace(false);
  bottomBar()->setShowHidenKeyBoard(true);
  bottomBar()->reloadButtons();
  followVisibleKeyboard();
}

void PostNewPostViewController2::textFieldDidEndEditing(platform::TextField& field) { fieldDidEndEditing(field); }

bool PostNewPostViewController2::textFieldShouldReturn(platform::TextField&) { return true; }

// The length is measured before the title is trimmed; the queue then sends it
// as typed.
bool PostNewPostViewController2::passesSendChecks() {
  const std::string title = platform::textOf(dataSource_, kDraftTitleKey);
  // Counted in UTF-16 units, so an emoji outside the basic plane takes two: with a limit of 30, 29
  // letters and one such emoji make 31 and are refused.
  if (platform::utf16Length(title) > kPostTitleLimit) {
    showNotice(kNewPostTitleTooLong);
    return false;
  }
  if (platform::trimWhitespaceAndNewlines(title).empty()) {
    showNotice(kNewPostTitleBlank);
    return false;
  }
  return true;
}

void PostNewPostViewController2::savedIntoDraftBox() {
  platform::NotificationCenter::defaultCenter().post(kDraftListDidChangedNotification);
}

void PostNewPostViewController2::clearContainerSlot() {
  auto app = AppDelegate::sharedAppDelegate();
  if (!app) return;
  auto container = ParentViewController::containerOf(*this);
  // The slot may already hold a newer composer's container, which must stay; it is emptied if it
  // holds this one's, or if this composer's container cannot be found.
  if (!container || app->modalContainers().postNewPostNavController() == container)
    app->modalContainers().setPostNewPostNavController(nullptr);
}

// The editor opens once the photo is found in the library; a row whose photo
// is gone opens nothing.
void PostNewPostViewController2::openEditorForPhoto(const std::string& assetUrl, std::int32_t orientation) {
  // Held weakly so that a pending look-up does not keep a closed composer alive; the answer then
  // opens nothing.
  auto weakMe = std::weak_ptr<PostNewPostViewController2>(self<PostNewPostViewController2>());
  AssetsLibraryHelper::defaultAssetsLibrary().assetForUrl(
      assetUrl,
      [weakMe, orientation](const std::optional<platform::services::PhotoAsset>& asset) {
        auto me = weakMe.lock();
        if (!me || !asset) return;
        auto editor = me->makeRowEditor(orientation);
        // Presented before the picture is asked for, so the editor can be on screen without one.
        // It is held weakly below, and a picture that arrives after it has gone is dropped.
        me->presentEditor(editor);
        AssetImages::fullScreenImage(*asset, [weakEditor = std::weak_ptr<PhotoHandleController>(editor)](
                                                 const std::shared_ptr<platform::Image>& image) {
          if (auto shown = weakEditor.lock()) shown->setImage(image);
        });
      },
      [](const platform::services::PhotoLibraryError&) {});
}

}  // namespace vorn
