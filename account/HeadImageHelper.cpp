#include "account/HeadImageHelper.h"

#include "core/UserData.h"
#include "net/ImageUploadBody.h"
#include "net/WriteAct.h"
#include "net/PortalHosts.h"
#include "platform/foundation/Text.h"
#include "platform/net/HttpClientLayer.h"
#include "platform/net/HttpOperation.h"

namespace vorn {
namespace {

std::mutex& sharedLock() {
  static std::mutex lock;
  return lock;
}

std::shared_ptr<HeadImageHelper>& sharedInstance() {
  static std::shared_ptr<HeadImageHelper> instance;
  return instance;
}

}  // namespace

std::shared_ptr<HeadImageHelper> HeadImageHelper::shareHeadImageHelper() {
  std::lock_guard<std::mutex> guard(sharedLock());
  auto& instance = sharedInstance();
  if (!instance) instance = std::make_shared<HeadImageHelper>();
  return instance;
}

void HeadImageHelper::headImageHelperClose() {
  std::lock_guard<std::mutex> guard(sharedLock());
  sharedInstance().reset();
}

HeadImageHelper::HeadImageHelper() = default;

HeadImageHelper::~HeadImageHelper() = default;

// The id is text from the stored record: it enters the address escaped, so an
// id holding "&" or "#" stays one query value.
std::string HeadImageHelper::uploadAddress(const std::string& userId) {
  return PortalHosts::url(PortalHost::Member, kHeadUploadPath) + kHeadUploadQuery +
         platform::escapeQueryComponent(userId);
}

std::optional<platform::Value> HeadImageHelper::answerOf(const std::string& body) {
  if (body.empty() || !platform::isValidUtf8(body)) return std::nullopt;
  return platform::parseJson(body);
}

void HeadImageHelper::uploadICHeadImage(const std::string& jpeg, const std::string& userId, Result result) {
  callbackUploadImage_ = std::move(result);
  // The client follows the host table as it is at this upload.
  const std::string address = uploadAddress(userId);
  client_ = std::make_unique<platform::net::HttpClientLayer>(PortalHosts::url(PortalHost::Member, "/"));
  // Held weakly: a helper let go meanwhile tells nobody.
  std::weak_ptr<HeadImageHelper> weak = weak_from_this();
  std::string body = ImageUploadBody::build(jpeg);
  const std::string cookie = UserData::userDataInit().getUserCookie();
  // The same picture again while its upload is unanswered goes under that try's key.
  const WriteAct act = WriteAct::upload(address, body, cookie);
  const auto key = act.key();
  imageConnection_ = client_->post(
      address, std::move(body), ImageUploadBody::headers(cookie, key),
      [weak, act](platform::net::HttpOperation& operation, const platform::Value&) {
        act.tried(std::nullopt);
        if (auto self = weak.lock()) self->finished(operation.response().body);
      },
      [weak, act](platform::net::HttpOperation& operation, const platform::net::HttpError& error) {
        act.tried(error);
        auto self = weak.lock();
        if (!self) return;
        // An answer outside 200-299 is still an answer: its body counts.
        if (error.kind == platform::net::HttpErrorKind::BadStatus) return self->finished(operation.response().body);
        self->failed();
      });
}

void HeadImageHelper::finished(const std::string& body) {
  Result told = std::move(callbackUploadImage_);
  callbackUploadImage_ = nullptr;
  if (told) told(answerOf(body));
}

void HeadImageHelper::failed() {
  imageConnection_.reset();
  Result told = std::move(callbackUploadImage_);
  callbackUploadImage_ = nullptr;
  if (told) told(std::nullopt);
}

}  // namespace vorn
