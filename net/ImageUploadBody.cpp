/*
 * Builds the picture upload's body and its matching headers; both take the boundary from one
 * constant, so the header names the one the body uses.
 */
#include "net/ImageUploadBody.h"

namespace vorn {
namespace {

constexpr std::string_view kLineBreak = "\r\n";
constexpr std::string_view kDashes = "--";
constexpr std::string_view kDisposition =
    "Content-Disposition: form-data; name=\"userfile\"; filename=\"ipodfile.jpg\"";
constexpr std::string_view kPartType = "Content-Type: application/octet-stream";

}  // namespace

std::string ImageUploadBody::contentType() {
  // Without the two dashes that build puts before it on each boundary line.
  return std::string("multipart/form-data; boundary=") + kImageUploadBoundary;
}

std::string ImageUploadBody::build(std::string_view jpeg) {
  const std::string_view boundary = kImageUploadBoundary;
  std::string body;
  // Seven line breaks (14 bytes) and three pairs of dashes (6) make 20, so 24 covers them and the
  // picture is not copied again by a growing string.
  body.reserve(jpeg.size() + 2 * boundary.size() + kDisposition.size() + kPartType.size() + 24);
  body.append(kLineBreak).append(kDashes).append(boundary).append(kLineBreak);
  body.append(kDisposition).append(kLineBreak);
  body.append(kPartType).append(kLineBreak).append(kLineBreak);
  body.append(jpeg);
  body.append(kLineBreak).append(kDashes).append(boundary).append(kDashes).append(kLineBreak);
  return body;
}

platform::net::HttpHeaders ImageUploadBody::headers(const std::string& cookie, const WriteKey& key) {
  platform::net::HttpHeaders headers;
  headers.set("Content-Type", contentType());
  headers.set("Cookie", cookie);
  headers.set(kHeaderIdempotencyKey, key.text());
  return headers;
}

}  // namespace vorn
