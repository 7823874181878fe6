#pragma once
// How well a piece of text reads where it is drawn: the contrast between its
// strokes and what lies behind them, found in the screen's pixels. Text reads
// at a ratio of 3 to 1 or more (large text; body text wants 4.5).
#include "platform/ui/View.h"

namespace vorn::test {

// The largest contrast ratio of relative luminances (1 none, 21 black on
// white) between the screen drawn now and drawn with `view` hidden, over the
// view's visible part; 1 when hiding it changes no pixel.
double drawnContrast(platform::View& view);

}  // namespace vorn::test
