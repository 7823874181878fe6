#pragma once
// What a person can read of the screen now: every label that scripts call
// visible (ViewVisibility) must change the drawn pixels inside its visible part
// when it is hidden, and its strokes must stand out of what is behind them. The
// tour checks each screen it visits this way, so a label covered by its own
// button's picture, drawn in (or near) its background's colour or clipped away
// is found, not passed over.
#include <string>
#include <vector>

namespace vorn::shell {

// The visible labels whose hiding changes no pixel or whose strokes barely
// differ from their background, described for a person ("\"1/3\" Label at
// 250,10 60x30", with the contrast when faint); empty when every one is drawn.
std::vector<std::string> visibleLabelsNotDrawn();

}  // namespace vorn::shell
