#pragma once
// The direct picture uploader: one JPEG sent as a forum photo (the forum
// host's "/bbs/iphone5/uploadify_api.php") or as the member's head picture
// (the member host's "/app/5/headupload.php"), each for "?uid=" and the given
// id, in the portal's one-part multipart body (net/ImageUploadBody.h) with the
// member's cookie. The answer's bytes are gathered and read at the end as
// UTF-8 JSON; the caller's result hears the parsed value, or nothing for a
// failed connection or bytes that are not UTF-8 JSON. The delegate the caller
// names is held until its result has been told.
//
// One shared instance, opened and closed under a lock; one upload at a time:
// a second upload started before the first has answered cancels the first
// connection, so that none of its bytes mix into the second answer and the
// first caller hears nothing. Callbacks run on the main loop.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"

namespace platform::net {
class HttpClientLayer;
class HttpOperation;
struct HttpError;
}  // namespace platform::net

namespace vorn {

inline constexpr char kForumPhotoUploadPath[] = "/bbs/iphone5/uploadify_api.php?uid=%@";
inline constexpr char kMemberHeadUploadPath[] = "/app/5/headupload.php?uid=%@";

class ForumPageData : public std::enable_shared_from_this<ForumPageData> {
 public:
  // What the caller chose to be told: the parsed answer, or none.
  using Result = std::function<void(const std::optional<platform::Value>& answer)>;

  // The shared instance, made on first use; both under a lock on the class.
  static std::shared_ptr<ForumPageData> dataOpen();
  // Lets the shared instance go (under the same lock).
  static void dataClose();

  ForumPageData();
  ~ForumPageData();

  // Forum photo; the request keeps the layer's default time-out.
  void askuploadImage(const std::string& jpeg, const std::string& userId, std::shared_ptr<void> delegate,
                      Result result);
  // Head picture.
  void uploadICHeadImage(const std::string& jpeg, const std::string& userId, std::shared_ptr<void> delegate,
                         Result result);

  // The connection's events: a piece of the answer, the end, a failure.
  void didReceiveData(const std::string& bytes);
  void connectionDidFinishLoading();
  void didFailWithError(const platform::net::HttpError& error);
  // Hand the outcome to the delegate's result, then let the delegate go.
  void didUploadImageRequestSucceed(const std::string& bytes);
  void didUploadImageRequestFailed(const platform::net::HttpError& error);

  // What answer bytes give the caller.
  static std::optional<platform::Value> answerOf(const std::string& bytes);

  const std::shared_ptr<void>& delegate() const { return delegate_; }
  const std::string& activeDownload() const { return activeDownload_; }
  bool isUploading() const { return imageConnection_ != nullptr; }

 private:
  void upload(const std::string& address, const std::string& jpeg, std::shared_ptr<void> delegate, Result result);
  void tell(const std::optional<platform::Value>& answer);

  std::unique_ptr<platform::net::HttpClientLayer> client_;
  std::shared_ptr<void> delegate_;
  Result result_;
  std::string activeDownload_;
  std::shared_ptr<platform::net::HttpOperation> imageConnection_;
};

}  // namespace vorn
