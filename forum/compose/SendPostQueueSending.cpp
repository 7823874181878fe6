// The sending half of the send queue: checks, the photo uploads, the final
// request and the notifications.
#include <cctype>
#include <cmath>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "core/AppDelegate.h"
#include "core/StandardDefaults.h"
#include "core/UserData.h"
#include "forum/compose/AssetsLibraryHelper.h"
#include "forum/compose/OrientedImage.h"
#include "forum/compose/SendPostQueue.h"
#include "net/ImageUploadBody.h"
#include "net/PortalHosts.h"
#include "net/Vorn5APIClient.h"
#include "net/WriteAct.h"
#include "net/WriteKey.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Text.h"
#include "platform/services/PhotoLibrary.h"
#include "platform/ui/Application.h"
#include "platform/ui/AssetRepresentation.h"
#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"
#include "ui/ExpressionTable.h"

namespace vorn {
namespace {

constexpr char kUploadPath[] = "/bbs/iphone5/uploadify_api.php";
constexpr char kUploadQueryFormat[] = "?uid=";
constexpr char kNewThreadPath[] = "/bbs/iphone5/post_api.php";
constexpr char kReplyPath[] = "/bbs/iphone5/reply_api.php";
constexpr char kUploadAnswerUrlKey[] = "url";
constexpr char kAnswerStatusKey[] = "status";
constexpr char kPostedType[] = "2";
constexpr char kImageTagOpen[] = "[img]";
constexpr char kImageTagClose[] = "[/img]";
constexpr char kImageNameSeparator[] = ",";
// A member id goes into the upload's address as it is ("(null)" signed out);
// anything that could end the parameter is escaped.
constexpr char kUidUnescaped[] = "-_.()";

// A digest of fields, each length-prefixed so that no two lists read alike.
std::string digestOf(std::initializer_list<std::string_view> fields) {
  std::string bytes;
  for (std::string_view field : fields) {
    bytes += std::to_string(field.size());
    bytes += ':';
    bytes += field;
  }
  return platform::sha1Hex(bytes);
}

// What a photo's upload sends: the photo as it is turned, encoded for the
// screen's size, for its member.
std::string uploadContentOf(const platform::Value& picture, const std::string& member) {
  const platform::Size screen = platform::Screen::mainScreen().currentModeSize();
  return digestOf({platform::plainTextOf(picture, kDraftPicKey), platform::plainTextOf(picture, kDraftOrientationKey),
                   platform::format("%gx%g", screen.width, screen.height), member});
}

// What the thread or reply sends: its kind, where it goes, its words, each
// photo's upload and caption in order, for its member, from this version.
std::string postContentOf(const platform::Value& record, const std::string& member) {
  std::string pictures;
  const platform::Value& list = platform::valueFor(record, kDraftPicDataKey);
  for (std::size_t i = 0; i < platform::countOf(list); ++i) {
    const platform::Value& picture = platform::valueAt(list, i);
    pictures += digestOf({platform::plainTextOf(picture, kDraftWriteContentKey),
                          platform::plainTextOf(picture, kDraftPicTextKey)});
  }
  return digestOf({platform::textOf(record, kDraftTypeKey), platform::textOf(record, kDraftForumIdKey),
                   platform::textOf(record, kDraftPostIdKey), platform::plainTextOf(record, kDraftPostLinkKey),
                   platform::plainTextOf(record, kDraftTitleKey), platform::plainTextOf(record, kDraftContentKey),
                   digestOf({pictures}), member, AppDelegate::getCurrentVersion()});
}

// A key stays with its write while the write sends what the key was first
// sent with (the digest beside it); a part whose content differs is a new
// write under a new key, as the portal refuses a key it knows with other
// content. A key kept before its content was (no digest) stays.
void keyWhileUnchanged(platform::Value& entry, const std::string& content) {
  if (platform::hasKey(entry, kDraftWriteContentKey) && platform::plainTextOf(entry, kDraftWriteContentKey) != content)
    entry.erase(kDraftWriteKeyKey);
  WriteKey::ofRecord(entry, kDraftWriteKeyKey);
  entry[kDraftWriteContentKey] = content;
}

// The record's send and each photo's upload keep the key they hold, or are
// given one here, before the record is stored as the sending draft.
void giveWriteKeys(platform::Value& record) {
  if (!platform::isDictionary(record)) return;
  const std::string member = UserData::userDataInit().getUserIDForRequest();
  if (auto pictures = record.find(kDraftPicDataKey); pictures != record.end() && pictures->is_array())
    for (auto& picture : *pictures)
      if (picture.is_object()) keyWhileUnchanged(picture, uploadContentOf(picture, member));
  keyWhileUnchanged(record, postContentOf(record, member));
}

void post(const char* name, const platform::Value& object) {
  platform::NotificationCenter::defaultCenter().post(name, object);
}

platform::Value failureObject(const std::string& reason) {
  return platform::Value{{kSendResultReasonKey, reason}, {kSendResultTypeKey, kSendResultFailed}};
}

bool isHexDigit(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// The platform's escaping of an address, except that "%XX" escapes already in
// it stay as they are: the thread page hands its floor links over escaped, and
// escaping them again would send "%25E5…" for "张".
std::string escapeAddressOnce(const std::string& address) {
  std::string out;
  std::size_t plainFrom = 0;
  for (std::size_t i = 0; i < address.size(); ++i) {
    if (address[i] != '%' || i + 2 >= address.size() || !isHexDigit(address[i + 1]) || !isHexDigit(address[i + 2]))
      continue;
    out += platform::percentEscape(std::string_view(address).substr(plainFrom, i - plainFrom),
                                   platform::kUrlStringUnescaped);
    out.append(address, i, 3);
    plainFrom = i + 3;
    i += 2;
  }
  out += platform::percentEscape(std::string_view(address).substr(plainFrom), platform::kUrlStringUnescaped);
  return out;
}

}  // namespace

// ---- Checks -----------------------------------------------------------------------

int SendPostQueue::canSendPost() const {
  if (isBusy_) return kSendPostBusy;
  const double last = platform::doubleValueOf(defaults().objectForKey(kSendPostLastTimeKey));
  const double since = std::fabs(std::trunc(platform::dateNow() - last));
  return since < kSendPostSpacingSeconds ? kSendPostTooSoon : kSendPostAllowed;
}

int SendPostQueue::postIsValidate(const platform::Value& record) {
  if (platform::textOf(record, kDraftTypeKey) == kDraftTypeNewThread) {
    const std::string title = platform::trimWhitespaceAndNewlines(platform::plainTextOf(record, kDraftTitleKey));
    if (title.empty()) return kPostNoTitle;
    if (platform::utf16Length(title) > kPostTitleLimit) return kPostLongTitle;
  }
  if (platform::plainTextOf(record, kDraftContentKey).empty() &&
      platform::countOf(platform::valueFor(record, kDraftPicDataKey)) == 0)
    return kPostNoContent;
  return kPostValid;
}

std::string SendPostQueue::convertExpressionStringToString(const std::string& text) {
  return ExpressionTable::replaceShowTextsWithIds(text, ExpressionTable::load());
}

// ---- Starting ---------------------------------------------------------------------

void SendPostQueue::sendPost(const platform::Value& record) {
  if (canSendPost() != kSendPostAllowed) return refuse(record, kSendReasonTooSoon);
  switch (postIsValidate(record)) {
    case kPostNoContent:
      return refuse(record, kSendReasonNoContent);
    case kPostLongTitle:
      return refuse(record, kSendReasonLongTitle);
    case kPostNoTitle:
      return refuse(record, kSendReasonNoTitle);
    default:
      break;
  }
  post_ = record;
  giveWriteKeys(post_);
  // The record is safe as the sending draft before it leaves the draft box, so
  // no moment passes in which the process could end with it stored nowhere.
  saveTempDraft(post_);
  if (platform::hasKey(post_, kDraftTempIdKey)) removeDraftWithTempId(platform::textOf(post_, kDraftTempIdKey));
  post(kSendPostBeginNotification, post_);

  isBusy_ = true;
  ++sendNumber_;
  currentSendIndex_ = 0;
  successfulImageUrls_.clear();
  const platform::Value& pictures = platform::valueFor(post_, kDraftPicDataKey);
  commentList_ = platform::isArray(pictures) ? pictures : platform::Value::array();

  const std::string type = platform::textOf(post_, kDraftTypeKey);
  if (type != kDraftTypeNewThread && type != kDraftTypeReply && type != kDraftTypeFloorReply)
    return fail(kSendReasonNoAnswer);  // a record of no known kind has no address to go to
  if (hasNext())
    sendImageAtIndex(0);
  else
    sendFinalRequest();
}

// Refused before the start: the record goes back into the draft box with its
// reason; a send in flight keeps its sending draft.
void SendPostQueue::refuse(const platform::Value& record, const std::string& reason) {
  platform::Value copy = platform::isDictionary(record) ? record : platform::dictionary();
  copy[kDraftFailReasonKey] = reason;
  saveDraft(copy);
  post(kSendPostFaildNotification, failureObject(reason));
}

void SendPostQueue::fail(const std::string& reason) {
  saveFailDraft(post_, reason);
  resetProperties();
  post(kSendPostFaildNotification, failureObject(reason));
}

void SendPostQueue::resetProperties() {
  isBusy_ = false;
  currentSendIndex_ = 0;
  successfulImageUrls_.clear();
}

// A check that a callback's send is still the one running, on a queue that
// still exists: answers of a send that ended, or of a dropped queue, are let go.
SendPostQueue::SendCheck SendPostQueue::sameSend() {
  return [weak = weak_from_this(), number = sendNumber_]() -> std::shared_ptr<SendPostQueue> {
    auto self = weak.lock();
    return self && self->isBusy_ && self->sendNumber_ == number ? self : nullptr;
  };
}

// ---- Photos -----------------------------------------------------------------------

bool SendPostQueue::hasNext() const { return currentSendIndex_ < commentList_.size(); }

void SendPostQueue::sendImageAtIndex(std::size_t index) {
  const platform::Value& picture = platform::valueAt(commentList_, index);
  imageDataWithImageUrl(platform::plainTextOf(picture, kDraftPicKey),
                        platform::plainTextOf(picture, kDraftOrientationKey));
}

// Looks the photo up; its full-screen picture, turned as the user turned it,
// is encoded on a worker and uploaded from the main loop.
void SendPostQueue::imageDataWithImageUrl(const std::string& url, const std::string& orientation) {
  const SendCheck current = sameSend();
  const platform::Size screen = platform::Screen::mainScreen().currentModeSize();
  const auto rotation = static_cast<std::int32_t>(PostCellModel::stringToOrientation(orientation));
  AssetsLibraryHelper::defaultAssetsLibrary().assetForUrl(
      url,
      [current, screen, rotation](const std::optional<platform::services::PhotoAsset>& asset) {
        if (!current()) return;
        if (!asset) return current()->fail(kSendReasonPhotoGone);
        // The encoding counts as work in flight until its answer is queued, so
        // a loop on a virtual clock waits for it instead of running past it.
        auto inFlight = std::make_shared<platform::BackgroundWork>();
        platform::dispatchBackground([current, screen, rotation, found = *asset, inFlight]() mutable {
          auto picture = platform::AssetRepresentation::fullScreenImage(found, screen);
          std::optional<std::string> jpeg;
          if (picture) jpeg = OrientedImage::image(*picture, rotation)->jpegData(kUploadJpegQuality);
          platform::dispatchMain([current, jpeg = std::move(jpeg)] {
            auto self = current();
            if (!self) return;
            if (!jpeg) return self->fail(kSendReasonPhotoGone);
            if (jpeg->empty()) return self->fail(kSendReasonUploadFailed);
            self->uploadImageWithData(*jpeg);
          });
          inFlight.reset();
        });
      },
      [current](const platform::services::PhotoLibraryError&) {
        if (auto self = current()) self->fail(kSendReasonNoPhotoAccess);
      });
}

void SendPostQueue::uploadImageWithData(const std::string& jpeg) {
  const SendCheck current = sameSend();
  const std::string url = PortalHosts::url(PortalHost::Forum, kUploadPath) + kUploadQueryFormat +
                          platform::percentEscape(UserData::userDataInit().getUserIDForRequest(), kUidUnescaped);
  std::string body = ImageUploadBody::build(jpeg);
  const std::string cookie = UserData::userDataInit().getUserCookie();
  // The upload's row of the write routes says how it is kept; it goes under
  // the key the draft keeps for this photo, which the pending writes then
  // hold for it too until the portal answers.
  const WriteAct act =
      WriteAct::upload(url, body, cookie, WriteKey::ofRecord(commentList_[currentSendIndex_], kDraftWriteKeyKey));
  Vorn5APIClient::sharedClient().post(
      url, std::move(body), ImageUploadBody::headers(cookie, act.key()),
      [current, act](platform::net::HttpOperation& operation, const platform::Value&) {
        act.tried(std::nullopt);
        if (auto self = current()) self->imageUploaded(ApiAnswer(operation.sharedAnswer(), operation.answerJson()));
      },
      [current, act](platform::net::HttpOperation&, const platform::net::HttpError& error) {
        act.tried(error);
        auto self = current();
        if (!self) return;
        platform::Application::sharedApplication().setNetworkActivityIndicatorVisible(false);
        self->fail(kSendReasonUploadFailed);
      });
}

void SendPostQueue::imageUploaded(const ApiAnswer& answer) {
  const auto parsed = parsedAnswer(answer);
  const platform::Value& address = platform::valueFor(parsedOrNull(parsed), kUploadAnswerUrlKey);
  if (!platform::isText(address) || platform::plainTextOf(address).empty()) return fail(kSendReasonUploadFailed);
  successfulImageUrls_.push_back(platform::plainTextOf(address));
  post(kSendPostImageSuccessNotification,
       platform::Value{{kSendTotalCountKey, std::to_string(commentList_.size())},
                       {kSendCurrentIndexKey, std::to_string(successfulImageUrls_.size())},
                       {kSendImageUrlKey, successfulImageUrls_.back()}});
  ++currentSendIndex_;
  if (hasNext())
    sendImageAtIndex(currentSendIndex_);
  else
    sendFinalRequest();
}

// ---- The final request ------------------------------------------------------------

void SendPostQueue::sendFinalRequest() {
  std::string message = platform::plainTextOf(post_, kDraftContentKey);
  for (std::size_t i = 0; i < successfulImageUrls_.size(); ++i) {
    message += kImageTagOpen + successfulImageUrls_[i] + kImageTagClose +
               platform::plainTextOf(platform::valueAt(commentList_, i), kDraftPicTextKey);
  }
  message = convertExpressionStringToString(message);
  const std::string imageNames = platform::join(successfulImageUrls_, kImageNameSeparator);
  const std::string type = platform::textOf(post_, kDraftTypeKey);
  if (type == kDraftTypeNewThread)
    doSendPost(message, imageNames);
  else if (type == kDraftTypeReply)
    doReplyPost(message, imageNames);
  else
    replyFloor(message, imageNames);
}

void SendPostQueue::sendFinal(const std::string& url, const platform::Value& parameters, bool needAlert) {
  Vorn5APIClient::write(url, parameters, {.key = WriteKey::ofRecord(post_, kDraftWriteKeyKey), .needAlert = needAlert},
                        [current = sameSend()](const ApiAnswer& answer, const std::optional<ApiError>&) {
                          if (auto self = current()) self->finalAnswerArrived(answer);
                        });
}

void SendPostQueue::doSendPost(const std::string& message, const std::string& imageNames) {
  sendFinal(PortalHosts::url(PortalHost::Forum, kNewThreadPath),
            requestParameters({
                {"fid", platform::textOf(post_, kDraftForumIdKey)},
                {"uid", UserData::userDataInit().getUserIDForRequest()},
                {"subject", platform::plainTextOf(post_, kDraftTitleKey)},
                {"message", message},
                {"type", kPostedType},
                {"image_name", imageNames},
                {"ver", AppDelegate::getCurrentVersion()},
            }),
            false);
}

void SendPostQueue::doReplyPost(const std::string& message, const std::string& imageNames) {
  sendFinal(PortalHosts::url(PortalHost::Forum, kReplyPath),
            requestParameters({
                {"fid", platform::textOf(post_, kDraftForumIdKey)},
                {"tid", platform::textOf(post_, kDraftPostIdKey)},
                {"uid", UserData::userDataInit().getUserIDForRequest()},
                {"postmessage", message},
                {"type", kPostedType},
                {"image_name", imageNames},
                {"ver", AppDelegate::getCurrentVersion()},
            }),
            false);
}

// A floor reply goes to the floor's own address, kept relative to the portal
// (ReplyPostViewController2::setPost_link), so that it reaches the portal at
// the address it has now; the client appends the parameters after "&" when
// the address holds a query already.
void SendPostQueue::replyFloor(const std::string& message, const std::string& imageNames) {
  sendFinal(escapeAddressOnce(PortalHosts::reachableAddress(platform::textOf(post_, kDraftPostLinkKey))),
            requestParameters({
                {"uid", UserData::userDataInit().getUserIDForRequest()},
                {"postmessage", message},
                {"type", kPostedType},
                {"image_name", imageNames},
                {"ver", AppDelegate::getCurrentVersion()},
            }),
            true);
}

// The sending draft goes only once the record is safe again: removed after a
// success, or by saveFailDraft once the refused record is back in the box.
void SendPostQueue::finalAnswerArrived(const ApiAnswer& answer) {
  isBusy_ = false;
  if (platform::isNull(answer)) return fail(kSendReasonNoAnswer);
  const auto parsed = parsedAnswer(answer);
  const platform::Value& result = parsedOrNull(parsed);
  if (platform::textOf(result, kAnswerStatusKey) != "1") {
    const platform::Value& msg = platform::valueFor(result, kSendResultMsgKey);
    const std::string reason = platform::isText(msg) && !platform::plainTextOf(msg).empty()
                                   ? platform::plainTextOf(msg)
                                   : std::string(kSendReasonNoAnswer);
    return fail(reason);
  }
  removeTempDraft();
  platform::Value object = platform::dictionary();
  if (platform::textOf(post_, kDraftTypeKey) == kDraftTypeNewThread) {
    object[kSendResultTypeKey] = kSendResultPost;
    if (platform::hasKey(result, kSendResultPostIdKey))
      object[kSendResultPostIdKey] = platform::textOf(result, kSendResultPostIdKey);
  } else {
    if (platform::hasKey(result, kSendResultMsgKey))
      object[kSendResultMsgKey] = platform::textOf(result, kSendResultMsgKey);
    object[kSendResultTypeKey] = kSendResultReply;
    object[kSendResultThreadIdKey] = platform::textOf(post_, kDraftPostIdKey);
  }
  object[kSendResultForumIdKey] = platform::textOf(post_, kDraftForumIdKey);
  post(kSendPostSuccessNotification, object);
  defaults().setString(kSendPostLastTimeKey, platform::format("%f", platform::dateNow()));
  defaults().synchronizeInBackground();
}

}  // namespace vorn
