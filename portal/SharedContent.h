#pragma once
// What the generated content's parts share (the news, the forum, the members,
// the cars, see DemoContent.h): the catalogue they answer from, the fixtures
// folder, the route table's hand-written pages they amend, the clock that
// dates what members send, and the one lock over every part's records. One
// lock, so that an answer that reads two parts (a thread's floors and their
// authors' names) sees them as they were at one moment.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "portal/PortalRequest.h"
#include "portal/PortalText.h"

namespace vorn::portal {

class DemoCatalogue;

// Where the route table's hand-written pages are read: the text its entries
// that name parameter values answer a request with, nullopt when none does.
using HandWrittenSource = std::function<std::optional<std::string>(const ReceivedRequest&)>;

// A thread's summary (the page count, the pictures); its pages are read at
// kThreadPagePath (PortalText.h).
inline constexpr char kThreadInfoPath[] = "/bbs/iphone5/bbsGetPostsPageNum.php";
inline constexpr int kThreadListPageSize = 20;
inline constexpr int kFloorsPerPage = 10;

struct SharedContent {
  SharedContent(const std::string& fixturesDir, PortalClock clock);

  // The portal's now for a record kept now (mutex held); never before the one
  // kept last, so that the newest of them lists first.
  std::int64_t stamp();

  const std::string fixturesDir;
  const PortalClock clock;
  const std::shared_ptr<const DemoCatalogue> sharedCatalogue;
  const DemoCatalogue& catalogue;
  // Over what every part keeps of what readers sent, for the life of the process.
  std::mutex mutex;
  HandWrittenSource handWrittenSource;  // mutex held
  std::int64_t lastStamp = 0;
};

// A list's "offset" (or another paging parameter): 0 for anything but a number.
int offsetOf(const ReceivedRequest& request, const char* name = "offset");
// Whether the request asks for the night look ("themeType" "black").
bool night(const ReceivedRequest& request);
// An HTML page as an answer.
PortalAnswer htmlAnswer(std::string text);

// The `size` items from `offset` on (fewer at the end, none past it).
template <typename T>
std::vector<T> page(const std::vector<T>& items, int offset, int size) {
  if (offset >= static_cast<int>(items.size())) return {};
  auto first = items.begin() + offset;
  return std::vector<T>(first, first + std::min<std::ptrdiff_t>(size, items.end() - first));
}

}  // namespace vorn::portal
