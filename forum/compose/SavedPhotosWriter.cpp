#include "forum/compose/SavedPhotosWriter.h"

#include "forum/compose/AssetsLibraryHelper.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/PhotoLibrary.h"
#include "platform/ui/Image.h"

namespace vorn {
namespace {

constexpr double kAlbumJpegQuality = 0.9;

}  // namespace

void SavedPhotosWriter::write(const platform::Image& picture, int orientation, Answer answer) {
  // The bitmap alone, orientation up, so that the encoder keeps it as stored.
  auto bitmap = platform::Image::create(picture.pixelWidth(), picture.pixelHeight(), 1, picture.pixels());
  // The worker counts as work in flight until the library's answer is queued on
  // the main loop, not until that answer runs: one waiting for background work
  // without running the loop (the end of a session) must not wait on it.
  auto work = std::make_shared<platform::BackgroundWork>();
  platform::dispatchBackground(
      [bitmap = std::move(bitmap), orientation, answer = std::move(answer), work = std::move(work)]() mutable {
        const std::string jpeg = bitmap->jpegData(kAlbumJpegQuality);
        bitmap.reset();
        AssetsLibraryHelper::defaultAssetsLibrary().writeImageToSavedPhotosAlbum(
            platform::Bytes(jpeg.begin(), jpeg.end()), orientation,
            [answer = std::move(answer)](const std::string& url,
                                         const std::optional<platform::services::PhotoLibraryError>& error) {
              if (answer) answer(error || url.empty() ? std::nullopt : std::optional<std::string>(url));
            });
        work.reset();
      });
}

}  // namespace vorn
