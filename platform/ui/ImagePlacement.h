#pragma once
// Where a picture goes in a view by the view's content mode: the renderer
// draws it there, and what a person sees of the views behind it follows.
#include "platform/ui/Geometry.h"
#include "platform/ui/View.h"

namespace platform {

// Where a picture of `imageSize` points goes in `bounds` under a content mode:
// stretched to fill, scaled to fit or to fill keeping its proportions (centred),
// or at its own size centred or pinned to an edge or corner.
Rect imageRectForContentMode(ContentMode mode, Size imageSize, const Rect& bounds);

}  // namespace platform
