#include "forum/compose/ReplyPostViewController2.h"

#include "core/AppDelegate.h"
#include "core/DeviceChecks.h"
#include "core/ModalContainers.h"
#include "core/ParentViewController.h"
#include "forum/compose/AssetImages.h"
#include "forum/compose/AssetsLibraryHelper.h"
#include "forum/compose/SendPostQueue.h"
#include "net/PortalHosts.h"
#include "platform/foundation/Text.h"
#include "platform/services/PhotoLibrary.h"
#include "platform/ui/Label.h"

namespace vorn {

ReplyPostViewController2::ReplyPostViewController2() { dataSource_[kDraftTypeKey] = kDraftTypeReply; }

void ReplyPostViewController2::setPost_Id(const std::string& id) {
  post_Id_ = id;
  dataSource_[kDraftPostIdKey] = id;
}

void ReplyPostViewController2::setPost_titleStr(const std::string& title) {
  post_titleStr_ = title;
  dataSource_[kDraftTitleKey] = title;
}

// The floor's address as the portal named it is kept relative to the portal:
// a draft of it still reaches the portal when it listens elsewhere later.
void ReplyPostViewController2::setPost_link(const std::string& link) {
  post_link_ = link;
  dataSource_[kDraftPostLinkKey] = PortalHosts::stableAddress(link);
}

void ReplyPostViewController2::setAuthor(const std::string& author) {
  author_ = author;
  dataSource_[kDraftAutherKey] = author;
}

void ReplyPostViewController2::setReplyType(unsigned type) {
  replyType_ = type;
  dataSource_[kDraftTypeKey] = std::to_string(type + 1);
}

// The reopened record keeps its own keys; the properties follow it so that
// the screen reads the same as the record.
void ReplyPostViewController2::setDraft(const platform::Value& draft) {
  PostComposerViewController::setDraft(draft);
  post_Id_ = platform::plainTextOf(dataSource_, kDraftPostIdKey);
  post_titleStr_ = platform::plainTextOf(dataSource_, kDraftTitleKey);
  post_link_ = PortalHosts::reachableAddress(platform::plainTextOf(dataSource_, kDraftPostLinkKey));
  author_ = platform::plainTextOf(dataSource_, kDraftAutherKey);
  replyType_ = platform::plainTextOf(dataSource_, kDraftTypeKey) == kDraftTypeFloorReply ? 2 : 1;
}

// A floor reply without a member's name reads as a reply to the thread
// starter, never "回复(null)：".
std::string ReplyPostViewController2::placeholderText() const {
  const std::string type = platform::plainTextOf(dataSource_, kDraftTypeKey);
  const std::string author = platform::plainTextOf(dataSource_, kDraftAutherKey);
  if (type == kDraftTypeFloorReply && !author.empty())
    return platform::replaceAll(kReplyFloorPlaceholderFormat, "%@", author);
  if (type == kDraftTypeFloorReply || type == kDraftTypeReply) return kReplyThreadPlaceholder;
  return placeholder_ ? placeholder_->text() : std::string(kReplyThreadPlaceholder);
}

void ReplyPostViewController2::buildHeaderFields(platform::View& header) {
  const double width = header.bounds().width();
  makeLine(header, {0, 0, width, 1});
  makeBody(header, bodyRestingFrame(),
           isSystemSevenOrEight() ? platform::Rect{5, 5, 200, 20} : platform::Rect{7, 6.5, 200, 20},
           author_.empty() ? std::string(kReplyThreadPlaceholder)
                           : platform::replaceAll(kReplyFloorPlaceholderFormat, "%@", author_));
  makeLine(header, {0, 199.5, width, 0.5});
}

void ReplyPostViewController2::reloadFields() { placeholder_->setText(placeholderText()); }

bool ReplyPostViewController2::checkSendable() const {
  return (contentView_ && !contentView_->text().empty()) || !commentList_.empty();
}

bool ReplyPostViewController2::shouldSave() const {
  if (!commentList_.empty()) return true;
  return platform::hasKey(dataSource_, kDraftContentKey) && !platform::plainTextOf(dataSource_, kDraftContentKey).empty();
}

// The store announces the change of the draft box itself.
void ReplyPostViewController2::savedIntoDraftBox() { SendPostQueue::shareQueue().removeEditingDraft(); }

void ReplyPostViewController2::clearContainerSlot() {
  auto app = AppDelegate::sharedAppDelegate();
  if (!app) return;
  auto container = ParentViewController::containerOf(*this);
  if (!container || app->modalContainers().replyPostNavController() == container)
    app->modalContainers().setReplyPostNavController(nullptr);
}

// The editor shows at once and gets its photo when the look-up answers; a
// photo gone from the library leaves it empty with its buttons working.
void ReplyPostViewController2::openEditorForPhoto(const std::string& assetUrl, std::int32_t orientation) {
  auto editor = makeRowEditor(orientation);
  auto weakEditor = std::weak_ptr<PhotoHandleController>(editor);
  AssetsLibraryHelper::defaultAssetsLibrary().assetForUrl(
      assetUrl,
      [weakEditor](const std::optional<platform::services::PhotoAsset>& asset) {
        auto shown = weakEditor.lock();
        if (!shown) return;
        shown->setImage(nullptr);
        if (!asset) return;
        AssetImages::fullScreenImage(*asset, [weakEditor](const std::shared_ptr<platform::Image>& image) {
          if (auto open = weakEditor.lock()) open->setImage(image);
        });
      },
      [](const platform::services::PhotoLibraryError&) {});
  presentEditor(editor);
}

}  // namespace vorn
