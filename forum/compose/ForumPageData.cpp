#include "forum/compose/ForumPageData.h"

#include <mutex>

#include "core/UserData.h"
#include "net/ImageUploadBody.h"
#include "net/WriteAct.h"
#include "net/PortalHosts.h"
#include "platform/foundation/Text.h"
#include "platform/net/HttpClientLayer.h"
#include "platform/net/HttpOperation.h"

namespace vorn {
namespace {

std::mutex& classLock() {
  static std::mutex lock;
  return lock;
}

std::shared_ptr<ForumPageData>& sharedInstance() {
  static std::shared_ptr<ForumPageData> instance;
  return instance;
}

}  // namespace

std::shared_ptr<ForumPageData> ForumPageData::dataOpen() {
  std::lock_guard<std::mutex> guard(classLock());
  auto& instance = sharedInstance();
  if (!instance) instance = std::make_shared<ForumPageData>();
  return instance;
}

void ForumPageData::dataClose() {
  std::lock_guard<std::mutex> guard(classLock());
  sharedInstance().reset();
}

ForumPageData::ForumPageData()
    : client_(std::make_unique<platform::net::HttpClientLayer>(PortalHosts::url(PortalHost::Member, "/"))) {}

ForumPageData::~ForumPageData() = default;

void ForumPageData::askuploadImage(const std::string& jpeg, const std::string& userId, std::shared_ptr<void> delegate,
                                   Result result) {
  upload(PortalHosts::urlWithId(PortalHost::Forum, kForumPhotoUploadPath, userId), jpeg, std::move(delegate),
         std::move(result));
}

void ForumPageData::uploadICHeadImage(const std::string& jpeg, const std::string& userId,
                                      std::shared_ptr<void> delegate, Result result) {
  // The layer keeps no local cache, so the head picture's request always
  // reaches the member host.
  upload(PortalHosts::urlWithId(PortalHost::Member, kMemberHeadUploadPath, userId), jpeg, std::move(delegate),
         std::move(result));
}

void ForumPageData::upload(const std::string& address, const std::string& jpeg, std::shared_ptr<void> delegate,
                           Result result) {
  // An upload still running is cancelled: its answer would otherwise be
  // gathered into this one's buffer.
  if (auto running = std::move(imageConnection_)) running->cancel();
  delegate_ = std::move(delegate);
  result_ = std::move(result);
  activeDownload_.clear();

  std::weak_ptr<ForumPageData> weak = weak_from_this();
  auto current = [weak](platform::net::HttpOperation& operation) -> std::shared_ptr<ForumPageData> {
    auto self = weak.lock();
    return self && self->imageConnection_.get() == &operation ? self : nullptr;
  };
  std::string body = ImageUploadBody::build(jpeg);
  const std::string cookie = UserData::userDataInit().getUserCookie();
  // The same picture again while its upload is unanswered goes under that try's key.
  const WriteAct act = WriteAct::upload(address, body, cookie);
  const auto key = act.key();
  imageConnection_ = client_->post(
      address, std::move(body), ImageUploadBody::headers(cookie, key),
      [current, act](platform::net::HttpOperation& operation, const platform::Value&) {
        act.tried(std::nullopt);
        auto self = current(operation);
        if (!self) return;
        self->didReceiveData(operation.response().body);
        self->connectionDidFinishLoading();
      },
      [current, act](platform::net::HttpOperation& operation, const platform::net::HttpError& error) {
        act.tried(error);
        auto self = current(operation);
        if (!self) return;
        // An answer outside 200-299 still finishes the connection with its body.
        if (error.kind == platform::net::HttpErrorKind::BadStatus) {
          self->didReceiveData(operation.response().body);
          self->connectionDidFinishLoading();
          return;
        }
        self->didFailWithError(error);
      });
}

void ForumPageData::didReceiveData(const std::string& bytes) { activeDownload_.append(bytes); }

void ForumPageData::connectionDidFinishLoading() {
  imageConnection_.reset();
  didUploadImageRequestSucceed(activeDownload_);
}

void ForumPageData::didFailWithError(const platform::net::HttpError& error) {
  activeDownload_.clear();
  imageConnection_.reset();
  didUploadImageRequestFailed(error);
}

void ForumPageData::didUploadImageRequestSucceed(const std::string& bytes) { tell(answerOf(bytes)); }

void ForumPageData::didUploadImageRequestFailed(const platform::net::HttpError&) { tell(std::nullopt); }

std::optional<platform::Value> ForumPageData::answerOf(const std::string& bytes) {
  if (bytes.empty() || !platform::isValidUtf8(bytes)) return std::nullopt;
  return platform::parseJson(bytes);
}

void ForumPageData::tell(const std::optional<platform::Value>& answer) {
  // Taken out first: the result may start the next upload.
  std::shared_ptr<void> delegate = std::move(delegate_);
  Result result = std::move(result_);
  delegate_.reset();
  result_ = nullptr;
  if (result) result(answer);
}

}  // namespace vorn
