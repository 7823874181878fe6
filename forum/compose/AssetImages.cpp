/*
 * Turns a photo asset's bytes into an upright picture on a worker and hands the result to the
 * caller on the main loop. The three asynchronous requests share one path and differ only in the
 * step run after decoding: crop to a square, fit to the screen, or nothing. A failure at any step
 * travels on as null, so the caller is answered either way. Nothing is kept between calls, so each
 * request reads and decodes the asset again.
 */
#include "forum/compose/AssetImages.h"

#include <algorithm>
#include <string>

#include "platform/foundation/RunLoop.h"
#include "platform/services/PhotoLibrary.h"
#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"

namespace vorn {
namespace {

using Work = std::function<std::shared_ptr<platform::Image>(const platform::Image&)>;

// Decodes on a worker, runs `work` there, and answers on the main loop. The
// decoding counts as work in flight until its answer is queued, so a settled
// loop shows the pictures.
void decodeAndAnswer(const platform::services::PhotoAsset& asset, Work work, AssetImages::Answer answer) {
  auto inFlight = std::make_shared<platform::BackgroundWork>();
  platform::dispatchBackground([asset, work = std::move(work), answer = std::move(answer), inFlight]() mutable {
    std::shared_ptr<platform::Image> picture;
    // An empty `work` passes the upright picture on unchanged; a failed decode skips the work and
    // leaves the picture null.
    if (auto upright = AssetImages::decodeUpright(asset)) picture = work ? work(*upright) : upright;
    platform::dispatchMain([answer, picture] { answer(picture); });
    // Released only after the answer is queued. The other way round, there would be a moment with
    // neither work nor answer pending, and the loop could seem settled too early.
    inFlight.reset();
  });
}

}  // namespace

std::shared_ptr<platform::Image> AssetImages::decodeUpright(const platform::services::PhotoAsset& asset) {
  const auto bytes = asset.readBytes();
  if (!bytes || bytes->empty()) return nullptr;
  auto picture = platform::Image::imageWithData(std::string(bytes->begin(), bytes->end()));
  if (!picture) return nullptr;
  const int orientation = asset.orientation;
  // Checked before the cast, so a number outside the enum never reaches withOrientation; such a
  // picture is returned as decoded.
  if (orientation < 0 || orientation > static_cast<int>(platform::ImageOrientation::RightMirrored)) return picture;
  return picture->withOrientation(static_cast<platform::ImageOrientation>(orientation))->normalized();
}

std::shared_ptr<platform::Image> AssetImages::squareThumbnail(const platform::Image& upright) {
  const platform::Size size = upright.size();
  const double side = std::min(size.width, size.height);
  if (side <= 0) return nullptr;
  // Cuts the square from the middle: a 400 by 300 picture gives side 300 at x 50, y 0.
  auto square = upright.cropped({(size.width - side) / 2, (size.height - side) / 2, side, side});
  if (!square) return nullptr;
  // 150 by 150 marked as scale 2 shows as 75 points a side.
  return square->resized({kThumbnailSide * 2, kThumbnailSide * 2})->withScale(2);
}

std::shared_ptr<platform::Image> AssetImages::fittedToScreen(const platform::Image& upright) {
  const auto& screen = platform::Screen::mainScreen();
  const platform::Size pixels = screen.currentModeSize();
  const platform::Size size = upright.size();
  if (size.width <= 0 || size.height <= 0) return nullptr;
  // The smaller ratio makes both sides fit, and the 1.0 prevents enlarging. A 3000 by 2000 picture
  // on a 750 by 1334 screen gives min(0.25, 0.667, 1) = 0.25, so 750 by 500.
  const double factor = std::min({pixels.width / size.width, pixels.height / size.height, 1.0});
  // The picture came in by reference, so asking for it at its own scale yields an owned image to
  // return.
  if (factor >= 1.0) return upright.withScale(upright.scale());
  return upright.resized({size.width * factor, size.height * factor});
}

void AssetImages::thumbnail(const platform::services::PhotoAsset& asset, Answer answer) {
  decodeAndAnswer(asset, [](const platform::Image& upright) { return squareThumbnail(upright); }, std::move(answer));
}

void AssetImages::fullScreenImage(const platform::services::PhotoAsset& asset, Answer answer) {
  decodeAndAnswer(asset, [](const platform::Image& upright) { return fittedToScreen(upright); }, std::move(answer));
}

void AssetImages::fullResolutionImage(const platform::services::PhotoAsset& asset, Answer answer) {
  decodeAndAnswer(asset, nullptr, std::move(answer));
}

}  // namespace vorn
