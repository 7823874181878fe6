#pragma once
// The query of a link inside a portal page, read the way the pages' commands
// expect: pairs separated by runs of "&" and ";", each split at its first "="
// (a pair without one is skipped, further "=" stay in the value), key and value
// percent-unescaped as UTF-8 with "+" left as it is; a pair that does not
// unescape is skipped and a later key replaces an earlier one. Every page that
// reads link commands (the article, its comment pages, a picture's comments)
// shares it.
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

namespace vorn {

platform::Value dictionaryFromQuery(std::string_view query);

// The query of an address: after its first "?", before any "#"; "" when it has none.
std::string queryOfAddress(std::string_view address);
// The address up to its first "?".
std::string bareAddress(std::string_view address);
// The scheme of an address as written ("http"), "" when it names none.
std::string schemeOfAddress(std::string_view address);

}  // namespace vorn
