#pragma once
// Sends the signed-in member's new head picture to the member host as one
// multipart POST (the body every picture upload of the portal takes, see
// net/ImageUploadBody.h) and hands the portal's answer to the one who asked:
// the parsed JSON, or nothing for a transport failure or a body that is empty,
// not UTF-8 or not JSON. The HTTP status is not looked at: whatever body
// parses is passed on. One shared instance, one upload at a time; the caller
// waits for its outcome before it starts another.
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"

namespace platform::net {
class HttpClientLayer;
class HttpOperation;
}  // namespace platform::net

namespace vorn {

inline constexpr char kHeadUploadPath[] = "/app/kc/headupload.php";
inline constexpr char kHeadUploadQuery[] = "?uid=";

class HeadImageHelper : public std::enable_shared_from_this<HeadImageHelper> {
 public:
  // The parsed answer, or none.
  using Result = std::function<void(const std::optional<platform::Value>& answer)>;

  // The shared instance, made on first use; lookup and creation under a lock.
  static std::shared_ptr<HeadImageHelper> shareHeadImageHelper();
  // Lets the shared instance go; the next shareHeadImageHelper makes a new one.
  static void headImageHelperClose();

  HeadImageHelper();
  ~HeadImageHelper();

  // Starts the upload of `jpeg` for `userId` and returns at once. `result` is
  // held (replacing an earlier one) until it has been told, on the main loop.
  void uploadICHeadImage(const std::string& jpeg, const std::string& userId, Result result);

  // The address the upload goes to: the member host's path with the id as
  // one query value.
  static std::string uploadAddress(const std::string& userId);
  // What an answer body gives the caller.
  static std::optional<platform::Value> answerOf(const std::string& body);

 private:
  void finished(const std::string& body);
  void failed();

  std::unique_ptr<platform::net::HttpClientLayer> client_;
  Result callbackUploadImage_;
  std::shared_ptr<platform::net::HttpOperation> imageConnection_;
};

}  // namespace vorn
