#pragma once
// The colours the comparison page's tiles, cells and jump list share, by theme.
// The views read the theme when they are made (a cell's values when bound) and
// keep it: none of them follows a theme change by itself.
#include "platform/ui/Color.h"
#include "platform/ui/Touch.h"
#include "platform/ui/View.h"
#include "core/Theme.h"

namespace vorn::compare_look {

using vorn::byTheme;
// Tiles: background and 1-point border.
inline platform::Color tileBackground() { return byTheme(platform::Color::white(), platform::Color::rgb255(54, 57, 62)); }
inline platform::Color border() { return byTheme(platform::Color::rgb255(221, 221, 221), platform::Color::rgb255(27, 29, 30)); }
// Tile names, the add tile's caption, parameter names and equal values.
inline platform::Color greyText() { return platform::Color::rgb255(153, 153, 153); }
// The values of a differing row.
inline platform::Color differingText() {
  return byTheme(platform::Color::rgb255(239, 88, 88), platform::Color::rgb255(143, 79, 79));
}
// The page's ground, behind the names and the values.
inline platform::Color ground() { return byTheme(platform::Color::rgb255(236, 236, 236), platform::Color::rgb255(36, 37, 41)); }

inline constexpr double kTextSize = 13;

// A header tile: its background and 1-point border, its content clipped.
inline void paintTile(platform::View& tile) {
  tile.setBackgroundColor(tileBackground());
  tile.layer().borderWidth = 1;
  tile.layer().borderColor = border();
  tile.setClipsToBounds(true);
}
// Whether the touches that ended lifted inside the view.
inline bool endedInside(const platform::TouchSet& touches, const platform::View& view) {
  return !touches.empty() && view.bounds().contains(touches.front()->locationInView(&view));
}

}  // namespace vorn::compare_look
