#include "app/DesktopServices.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "platform/foundation/Files.h"
#include "platform/services/Camera.h"
#include "platform/services/LocationManager.h"
#include "platform/services/PhotoLibrary.h"
#include "platform/services/SpeechRecognizer.h"
#include "portal/pictures/PictureGenerator.h"

namespace vorn::shell {

namespace {

constexpr int kDemoPictureWidth = 640;
constexpr int kDemoPictureHeight = 480;

std::optional<double> number(const std::string& text) {
  if (text.empty()) return std::nullopt;
  errno = 0;
  char* end = nullptr;
  double value = std::strtod(text.c_str(), &end);
  if (errno != 0 || end != text.c_str() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

void fillPhotoLibrary() {
  auto& library = platform::services::PhotoLibrary::shared();
  if (!library.savedPhotosNewestFirst().empty()) return;  // a home folder used before keeps its pictures
  std::string folder = platform::joinPath(platform::homeDirectory(), "tmp");
  platform::createDirectory(folder);
  for (int i = 1; i <= kDemoPictureCount; ++i) {
    std::string file = platform::joinPath(folder, "demo-" + std::to_string(i) + ".jpg");
    std::string bytes = vorn::portal::PictureGenerator::jpeg(kDemoPictureWidth, kDemoPictureHeight,
                                                            "demo-photo-" + std::to_string(i));
    if (!platform::writeFileAtomically(file, platform::Bytes(bytes.begin(), bytes.end()))) continue;
    library.addFile(file);
    platform::removeItem(file);
  }
}

}  // namespace

std::optional<Place> parsePlace(const std::string& text) {
  auto comma = text.find(',');
  if (comma == std::string::npos) return std::nullopt;
  auto latitude = number(text.substr(0, comma));
  auto longitude = number(text.substr(comma + 1));
  if (!latitude || !longitude || std::fabs(*latitude) > 90 || std::fabs(*longitude) > 180) return std::nullopt;
  return Place{*latitude, *longitude};
}

void useDesktopServices(const Place& place) {
  using namespace platform::services;
  LocationManager::setLocationServicesEnabled(true);
  LocationManager::setAuthorizationAnswer(kLocationStatusAuthorizedWhenInUse);
  LocationManager::setDevicePosition(place.latitude, place.longitude);
  fillPhotoLibrary();
  Camera::shared().setAvailable(false);
  SpeechRecognizer::setStartRefused(true);
}

}  // namespace vorn::shell
