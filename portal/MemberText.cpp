/*
 * Swaps "{" for a three-byte held form in a request's parameters and swaps it back in outgoing
 * text. A noncharacter already present in a parameter becomes the replacement character on the way
 * in, so a held form found later in that text came from a real "{".
 */
#include "portal/MemberText.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "platform/foundation/Text.h"

namespace vorn::portal {
namespace {

constexpr char kHeldBrace[] = "\xEF\xB7\x90";  // U+FDD0
// Never shown, and their rule counts their bytes: passwords stay as sent.
constexpr const char* kPasswordParams[] = {"password", "pwd"};
constexpr char kReplacementCharacter[] = "\xEF\xBF\xBD";
// U+FDD0 to U+FDEF, the noncharacters of the BMP's middle, in UTF-8.
bool isNoncharacterAt(const std::string& text, std::size_t at) {
  // Needs three whole bytes; a sequence cut off at the end of the text does not match and is
  // copied as it is.
  if (at + 2 >= text.size() || static_cast<unsigned char>(text[at]) != 0xEF) return false;
  const auto second = static_cast<unsigned char>(text[at + 1]);
  const auto third = static_cast<unsigned char>(text[at + 2]);
  return (second == 0xB7 && third >= 0x90 && third <= 0xAF);
}

}  // namespace

std::string heldMemberText(const std::string& text) {
  // The noncharacters sought start with the byte EF, so text with neither that nor "{" needs no
  // copying byte by byte.
  if (text.find('{') == std::string::npos && text.find('\xEF') == std::string::npos) return text;
  std::string held;
  held.reserve(text.size() + 8);
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text[at] == '{') {
      held += kHeldBrace;
    } else if (isNoncharacterAt(text, at)) {
      held += kReplacementCharacter;
      // Together with the loop's own step this passes the three bytes just replaced.
      at += 2;
    } else {
      held += text[at];
    }
  }
  return held;
}

void holdMemberText(ReceivedRequest& request) {
  for (auto& param : request.params)
    if (std::none_of(std::begin(kPasswordParams), std::end(kPasswordParams),
                     [&param](const char* p) { return param.first == p; }))
      param.second = heldMemberText(param.second);
}

std::string withMemberTextGivenBack(std::string text) {
  if (text.find(kHeldBrace) == std::string::npos) return text;
  return platform::replaceAll(text, kHeldBrace, "{");
}

}  // namespace vorn::portal
