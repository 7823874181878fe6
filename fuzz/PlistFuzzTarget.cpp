// Property lists (preferences, caches, drafts as they lie on disk): reading
// never lets libplist abort, and what reads also writes and reads back. The
// salvage of damaged preferences reads the same bytes, bounded by them, and
// what it takes back can be written into fresh preferences.
#include "fuzz/FuzzTargets.h"
#include "platform/foundation/Plist.h"
#include "platform/foundation/PlistSalvage.h"

namespace vorn::fuzz {
namespace {

void requireWritable(const platform::Value& value, std::string_view what) {
  require(platform::serializePlist(value, platform::PlistFormat::Binary).has_value(), what);
}

}  // namespace

int fuzzPlist(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (auto value = platform::parsePlist(bytes)) {
    for (auto format : {platform::PlistFormat::Binary, platform::PlistFormat::Xml}) {
      // Texts and keys holding a NUL cannot be written; all else reads back.
      if (auto written = platform::serializePlist(*value, format)) {
        require(platform::parsePlist(*written).has_value(), "written property list reads back");
      }
    }
  }
  const platform::Bytes file(data, data + size);
  const auto anything = [](std::string_view) { return &platform::kStoredAnyKind; };
  std::size_t lists = 0;
  for (const auto& [key, value] : platform::salvageEntries(file, anything)) {
    requireWritable(platform::Value{{key, value}}, "a salvaged entry writes as a property list");
    // The lists of a few entries one element at a time, as the draft box takes them.
    if (!value.is_array() || ++lists > 4) continue;
    for (const auto& element : platform::salvageArrayElements(file, key, platform::kStoredAnyKind))
      requireWritable(element, "a salvaged element writes as a property list");
  }
  return 0;
}

}  // namespace vorn::fuzz

VORN_FUZZ_ENTRY(vorn::fuzz::fuzzPlist)
