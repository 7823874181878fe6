#include "core/ThemedKeyboard.h"

#include "core/DeviceChecks.h"
#include "core/Theme.h"
#include "platform/ui/Responder.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"

namespace vorn {
namespace {

template <class Input>
void themeKeyboardOf(Input& input) {
  if (!isSystemSevenOrEight()) return;
  input.setKeyboardAppearance(isDayTheme() ? platform::KeyboardAppearance::Default : platform::KeyboardAppearance::Dark);
}

}  // namespace

void useThemedKeyboard(platform::TextField& field) { themeKeyboardOf(field); }
void useThemedKeyboard(platform::TextView& textView) { themeKeyboardOf(textView); }

}  // namespace vorn
