#pragma once
// The one photo library object the composers, the picker, the photo editor and
// the send queue share, made on first use (once, also when several threads ask
// at the same moment) and kept for the life of the process.
namespace platform::services {
class PhotoLibrary;
}

namespace vorn {

class AssetsLibraryHelper {
 public:
  AssetsLibraryHelper() = delete;

  static platform::services::PhotoLibrary& defaultAssetsLibrary();
};

}  // namespace vorn
