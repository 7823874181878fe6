#pragma once
// The one-part multipart body the portal takes a picture in: forum photos,
// the member's head picture and the direct uploader all send exactly these
// bytes. The body opens with a line break before the first boundary line and
// holds no other part and no other field:
//
//   "\r\n--B\r\n"
//   "Content-Disposition: form-data; name=\"userfile\"; filename=\"ipodfile.jpg\"\r\n"
//   "Content-Type: application/octet-stream\r\n\r\n"
//   JPEG bytes
//   "\r\n--B--\r\n"
#include <string>
#include <string_view>

#include "net/WriteKey.h"
#include "platform/net/HttpHeaders.h"

namespace vorn {

inline constexpr char kImageUploadBoundary[] = "---------------------------14737809831466499882746641449";

class ImageUploadBody {
 public:
  ImageUploadBody() = delete;

  // "multipart/form-data; boundary=" and the boundary.
  static std::string contentType();
  static std::string build(std::string_view jpeg);
  // The request's headers: "Content-Type" as above, "Cookie" as given, and
  // the upload's write key (an upload is a write of its own).
  static platform::net::HttpHeaders headers(const std::string& cookie, const WriteKey& key);
};

}  // namespace vorn
