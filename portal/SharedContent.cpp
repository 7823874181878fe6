/*
 * Shares one catalogue among the portals of a fixtures folder, dates kept records, and reads
 * paging and theme parameters from requests.
 */
#include "portal/SharedContent.h"

#include <algorithm>
#include <ctime>
#include <map>

#include "portal/DemoCatalogue.h"
#include "portal/PortalText.h"

namespace vorn::portal {
namespace {

constexpr char kHtmlPageType[] = "text/html; charset=utf-8";

// One catalogue per fixtures folder for the whole process: every portal a
// process starts (one a test) serves the same records, built once.
std::shared_ptr<const DemoCatalogue> catalogueOf(const std::string& fixturesDir) {
  static std::mutex mutex;
  static std::map<std::string, std::shared_ptr<const DemoCatalogue>> catalogues;
  // Held through the build, so two portals starting together cannot build the same catalogue
  // twice.
  std::lock_guard<std::mutex> lock(mutex);
  auto& catalogue = catalogues[fixturesDir];
  if (!catalogue) catalogue = std::make_shared<const DemoCatalogue>(fixturesDir);
  return catalogue;
}

}  // namespace

// sharedCatalogue must stay declared before catalogue, which binds to the object it points to.
SharedContent::SharedContent(const std::string& fixturesDir, PortalClock clock)
    : fixturesDir(fixturesDir),
      clock(std::move(clock)),
      sharedCatalogue(catalogueOf(fixturesDir)),
      catalogue(*sharedCatalogue) {}

std::int64_t SharedContent::stamp() {
  const std::int64_t now = clock ? clock() : static_cast<std::int64_t>(std::time(nullptr));
  // With 100 stamped last, a clock at 100 gives 101, and one set back to 90 then gives 102.
  lastStamp = std::max(now, lastStamp + 1);
  return lastStamp;
}

int offsetOf(const ReceivedRequest& request, const char* name) {
  long long value = wholeNumber(request.param(name));
  // The cap keeps the cast within int; -5 gives 0.
  return value < 0 ? 0 : static_cast<int>(std::min<long long>(value, 1000000));
}

bool night(const ReceivedRequest& request) { return request.param("themeType") == "black"; }

PortalAnswer htmlAnswer(std::string text) { return {200, std::move(text), kHtmlPageType, {}}; }

}  // namespace vorn::portal
