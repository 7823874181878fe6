#pragma once
// The keyboard a text input opens under the current theme: the default one by
// day, the dark one by night, as every input's theme asks on systems 7 and 8
// (elsewhere an input's own appearance stays). One call for every input, so
// none opens a light keyboard under a night screen by forgetting it.
namespace platform {
class TextField;
class TextView;
}  // namespace platform

namespace vorn {

void useThemedKeyboard(platform::TextField& field);
void useThemedKeyboard(platform::TextView& textView);

}  // namespace vorn
