#pragma once
// Writes a picture's bitmap, as stored, into the saved-photos album with an
// orientation beside it (the library shows it turned that way). The bitmap is
// encoded on a worker, which holds its own copy and the orientation as values;
// the answer (the new asset's address, or nothing when the write failed) comes
// back on the main loop. Used by the photo editor and the photo preview.
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform {
class Image;
}

namespace vorn {

class SavedPhotosWriter {
 public:
  using Answer = std::function<void(const std::optional<std::string>& url)>;

  SavedPhotosWriter() = delete;
  static void write(const platform::Image& picture, int orientation, Answer answer = {});
};

}  // namespace vorn
