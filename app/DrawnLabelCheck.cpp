#include "app/DrawnLabelCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "platform/foundation/RunLoop.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Label.h"
#include "platform/ui/LinkLabel.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TagRichTextLabel.h"
#include "platform/ui/ViewVisibility.h"

namespace vorn::shell {
namespace {

using platform::Rect;
using platform::render::Bitmap;

// Too small a part to hold a stroke of a glyph (points).
constexpr double kLeastSide = 1;
// Seconds after which every animation a screen starts has ended.
constexpr double kSettledAfter = 60;

bool isTextView(const platform::View& view) {
  return dynamic_cast<const platform::Label*>(&view) || dynamic_cast<const platform::LinkLabel*>(&view) ||
         dynamic_cast<const platform::TagRichTextLabel*>(&view);
}

bool hasInk(const std::string& text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return c != ' ' && c != '\n' && c != '\t'; });
}

struct Candidate {
  std::shared_ptr<platform::View> view;
  Rect part;  // screen points
};

bool differsIn(const Bitmap& a, const Bitmap& b, const Rect& part, double scale) {
  const int x0 = std::max(0, static_cast<int>(std::floor(part.minX() * scale)));
  const int y0 = std::max(0, static_cast<int>(std::floor(part.minY() * scale)));
  const int x1 = std::min(a.width(), static_cast<int>(std::ceil(part.maxX() * scale)));
  const int y1 = std::min(a.height(), static_cast<int>(std::ceil(part.maxY() * scale)));
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      if (a.pixel(x, y) != b.pixel(x, y)) return true;
  return false;
}

Bitmap renderWith(const std::vector<Candidate>& hidden) {
  std::vector<bool> before;
  for (const auto& c : hidden) {
    before.push_back(c.view->isHidden());
    c.view->setHidden(true);
  }
  // Drawn as it settles: what runs on (a slide, a fade) is drawn at its end,
  // where the views' own frames already are.
  platform::render::RenderOptions settled;
  settled.time = platform::RunLoop::main().now() + kSettledAfter;
  Bitmap picture = platform::render::renderScreen(settled);
  for (std::size_t i = 0; i < hidden.size(); ++i) hidden[i].view->setHidden(before[i]);
  return picture;
}

std::string describe(const Candidate& c) {
  const Rect f = c.view->frameInWindow();
  char where[96];
  std::snprintf(where, sizeof where, " at %.0f,%.0f %.0fx%.0f", f.x(), f.y(), f.width(), f.height());
  return "\"" + c.view->automationText() + "\" " + c.view->className() + where;
}

}  // namespace

std::vector<std::string> visibleLabelsNotDrawn() {
  const auto visibility = platform::ViewVisibility::ofScreen();
  std::vector<Candidate> candidates;
  for (const auto& view : visibility.frontToBack()) {
    if (!isTextView(*view) || !hasInk(view->automationText())) continue;
    const Rect part = visibility.visiblePart(*view);
    if (part.width() < kLeastSide || part.height() < kLeastSide) continue;
    candidates.push_back({view, part});
  }
  std::vector<std::string> notDrawn;
  if (candidates.empty()) return notDrawn;
  const double scale = platform::Screen::mainScreen().scale();
  const Bitmap shown = renderWith({});
  // All at once first; a label whose part another one shares is looked at alone.
  const Bitmap allHidden = renderWith(candidates);
  for (const auto& c : candidates) {
    const bool shared = std::any_of(candidates.begin(), candidates.end(), [&](const Candidate& other) {
      return other.view != c.view && other.part.intersects(c.part);
    });
    const bool drawn = shared ? differsIn(shown, renderWith({c}), c.part, scale)
                              : differsIn(shown, allHidden, c.part, scale);
    if (!drawn) notDrawn.push_back(describe(c));
  }
  return notDrawn;
}

}  // namespace vorn::shell
