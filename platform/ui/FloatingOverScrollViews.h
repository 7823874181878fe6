#pragma once
// Views that float over the scroll views of their screen (a button in a
// corner, over whatever rows scroll under it): over the scroll views its
// superview holds. While one is shown, a scroll view of those whose frame it
// reaches into from the lower half down keeps room below its content as deep
// as it reaches (the keyboard's room, where the keyboard covers the same
// part, counts towards it), so that the last of the content scrolls out from
// under it. A scroll view made, moved or shown after the
// floating view gets its room as well, and a hidden floating view takes none.
#include <memory>

namespace platform {

class ScrollView;
class View;

// `floating` floats over the scroll views beside it for as long as it lives.
void floatOverScrollViews(const std::shared_ptr<View>& floating);

// The room the floating views on `scrollView` take now (0 when none reaches it).
double floatingRoomIn(const ScrollView& scrollView);

}  // namespace platform
