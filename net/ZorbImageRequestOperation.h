#pragma once
// The picture kind of request operation: accepts an answer with a status from
// 200 to 299 and a picture content type; anything else (and cancellation) is a
// failure. The body is decoded afterwards, on a worker thread (decodeResponseImage),
// so that no picture is decoded on the main loop while answers are served.
#include <string>
#include <vector>

#include "net/BackgroundPicture.h"
#include "platform/net/HttpOperation.h"
#include "platform/ui/Geometry.h"

namespace vorn {

class ZorbImageRequestOperation : public platform::net::HttpOperation {
 public:
  explicit ZorbImageRequestOperation(platform::net::HttpRequest request)
      : platform::net::HttpOperation(std::move(request)) {}

  static const std::vector<std::string>& acceptableContentTypes();

  bool processResponse(const platform::net::HttpResponse& response, platform::Value& answer,
                       platform::net::HttpError& error) const override;

  // Main thread, once the operation succeeded: decodes the body at the main
  // screen's scale on a worker, for a picture shown no larger than
  // `shownPixels` (platform::imageWithDataShownAt; an empty size decodes it
  // whole); `deliver` gets the picture on the main loop, or null when the body
  // is not a picture.
  void decodeResponseImage(platform::Size shownPixels, PictureDelivery deliver) const;
  // The failure of a body that does not decode.
  platform::net::HttpError undecodableBodyError() const;
};

}  // namespace vorn
