#pragma once
// The member's head picture on the demo portal: a multipart upload of one JPEG
// part ("userfile", "ipodfile.jpg") for the query's uid, at
// "/app/kc/headupload.php" or "/app/5/headupload.php" alike, kept and served back
// at /head/<uid>-<n>.jpg, and told to whoever keeps the member's profile so it
// shows as the member's "img" from then on.
#include <functional>
#include <string>

namespace vorn::portal {

class PortalRoutes;

class HeadPictureUpload {
 public:
  HeadPictureUpload() = delete;

  // `keep` hears the member and the picture's address ("{{portal}}/head/...").
  static void install(PortalRoutes& portal, std::function<void(const std::string& uid, const std::string& address)> keep);
};

}  // namespace vorn::portal
