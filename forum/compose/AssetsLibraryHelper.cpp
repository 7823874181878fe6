#include "forum/compose/AssetsLibraryHelper.h"

#include "platform/services/PhotoLibrary.h"

namespace vorn {

platform::services::PhotoLibrary& AssetsLibraryHelper::defaultAssetsLibrary() {
  // A function-local static is initialised once, under the language's own lock.
  static platform::services::PhotoLibrary& library = platform::services::PhotoLibrary::shared();
  return library;
}

}  // namespace vorn
