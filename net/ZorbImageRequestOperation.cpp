/*
 * Judges a picture answer in two steps: its status and content type when it arrives, then its
 * bytes when they are decoded on a worker. Both steps report unusable content under the same error
 * code, with the answer's status.
 */
#include "net/ZorbImageRequestOperation.h"

#include <algorithm>

#include "platform/ui/Image.h"
#include "platform/ui/ScaledDecoding.h"
#include "platform/ui/Screen.h"

namespace vorn {

const std::vector<std::string>& ZorbImageRequestOperation::acceptableContentTypes() {
  // Built once, on the first call; later calls share the same list.
  static const std::vector<std::string> types = {
      "image/tiff", "image/jpeg", "image/gif", "image/png",       "image/ico",
      "image/x-icon", "image/bmp", "image/x-bmp", "image/x-xbitmap", "image/x-win-bitmap"};
  return types;
}

bool ZorbImageRequestOperation::processResponse(const platform::net::HttpResponse& response,
                                                platform::Value& answer,
                                                platform::net::HttpError& error) const {
  using platform::net::HttpError;
  using platform::net::HttpErrorKind;
  // The general checks come first, and when they refuse the answer their result stands and the
  // content type is not looked at.
  if (!HttpOperation::processResponse(response, answer, error)) return false;
  const auto& types = acceptableContentTypes();
  const std::string type = response.mimeType();
  // The type must equal an entry exactly, so "image/webp" is refused.
  if (std::find(types.begin(), types.end(), type) == types.end()) {
    error = HttpError::make(HttpErrorKind::Other, platform::net::kErrorCannotDecodeContent,
                            "expected a picture content type, got \"" + type + "\"", response.status);
    return false;
  }
  return true;
}

void ZorbImageRequestOperation::decodeResponseImage(platform::Size shownPixels, PictureDelivery deliver) const {
  // Read before the work is handed over, so the worker does not touch the screen object.
  const double scale = platform::Screen::mainScreen().scale();
  // The worker holds the body alone, not the operation.
  loadPictureInBackground(
      [body = response().body, scale, shownPixels] { return platform::imageWithDataShownAt(body, scale, shownPixels); },
      std::move(deliver));
}

// Made on request, since the answer had already passed processResponse when decoding gave no
// picture.
platform::net::HttpError ZorbImageRequestOperation::undecodableBodyError() const {
  return platform::net::HttpError::make(platform::net::HttpErrorKind::Other, platform::net::kErrorCannotDecodeContent,
                                        "the body is not a picture", response().status);
}

}  // namespace vorn
