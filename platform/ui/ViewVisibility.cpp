#include "platform/ui/ViewVisibility.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <unordered_map>

#include "platform/ui/Application.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImagePlacement.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WebDocumentView.h"
#include "platform/ui/Window.h"

namespace platform {
namespace {

// Below this alpha a view counts as gone (hit testing skips it too).
constexpr double kLeastVisibleAlpha = 0.01;
// At or above this a colour or a view's alpha hides what lies behind it.
constexpr double kOpaqueAlpha = 0.999;
constexpr double kTiny = 1e-9;

// Rotations by quarter turns, scales and moves keep a rectangle a rectangle.
bool keepsRectangles(const AffineTransform& t) {
  return (std::fabs(t.b) < kTiny && std::fabs(t.c) < kTiny) || (std::fabs(t.a) < kTiny && std::fabs(t.d) < kTiny);
}

bool keptOutOfSight(const View& view) {
  auto controller = view.viewController();
  if (!controller) return false;
  auto container = controller->parentViewController();
  return container && container->keepsChildOutOfSight(*controller);
}

// A rounded rectangle wholly holds its rectangle inset by this share of the radius.
constexpr double kRoundedInsetShare = 0.2929;
// Pictures whose opacity is remembered before the forgotten ones are dropped.
constexpr std::size_t kKnownPicturesKept = 256;

Rect insideCorners(const Rect& r, double radius) {
  if (!(radius > 0)) return r;
  const double inset = std::min(radius, std::min(r.width(), r.height()) / 2) * kRoundedInsetShare;
  return r.insetBy(inset, inset);
}

double areaOf(const Rect& r) { return r.isEmpty() ? 0 : r.width() * r.height(); }

// How far in from its edges a picture turns fully opaque, in pixels: 0 when
// every pixel is, a few for a button picture whose only see-through pixels are
// its rounded corners and soft rim, and no value when the see-through pixels
// reach further in than a quarter of its shorter side (an icon on a clear
// ground, a frame, a picture with a hole). Worked out once a picture (pictures
// do not change once shown; a large photo is read once, not at every look).
std::optional<int> opaqueInset(const std::shared_ptr<const Image>& picture) {
  struct Known {
    std::weak_ptr<const Image> picture;
    std::optional<int> inset;
  };
  static std::unordered_map<const Image*, Known> known;
  auto it = known.find(picture.get());
  if (it != known.end() && it->second.picture.lock() == picture) return it->second.inset;
  const int w = picture->pixelWidth(), h = picture->pixelHeight();
  const int most = std::min(w, h) / 4;
  std::optional<int> inset;
  if (w > 0 && h > 0) {
    inset = 0;
    const auto& pixels = picture->pixels();
    for (int y = 0; inset && y < h; ++y) {
      const unsigned char* row = pixels.data() + static_cast<std::size_t>(y) * w * 4;
      const int fromTopOrBottom = std::min(y + 1, h - y);
      for (int x = 0; x < w; ++x) {
        if (row[x * 4 + 3] == 255) continue;
        const int depth = std::min(fromTopOrBottom, std::min(x + 1, w - x));
        if (depth > most) {
          inset.reset();
          break;
        }
        inset = std::max(*inset, depth);
      }
    }
  }
  if (known.size() > kKnownPicturesKept)
    std::erase_if(known, [](const auto& entry) { return entry.second.picture.expired(); });
  known[picture.get()] = {picture, inset};
  return inset;
}

// The largest rectangle, in the view's bounds, that its own drawing fills
// without letting anything behind show through: an opaque background colour,
// or a picture where its content mode places it (a picture view's, or the
// layer's contents), less the rim where the picture lets the back show.
Rect opaqueCoverInBounds(const View& view) {
  const Rect bounds = view.bounds();
  const double radius = view.layer().cornerRadius;
  Rect cover;
  if (view.backgroundColor().alpha >= kOpaqueAlpha) cover = insideCorners(bounds, radius);
  std::shared_ptr<const Image> picture = view.layer().contents;
  if (auto* imageView = dynamic_cast<const ImageView*>(&view); imageView && imageView->displayedImage())
    picture = imageView->displayedImage();
  if (!picture) return cover;
  if (const auto inset = opaqueInset(picture)) {
    Rect placed = imageRectForContentMode(view.contentMode(), picture->size(), bounds);
    if (*inset > 0 && picture->size().width > 0 && picture->size().height > 0) {
      // A stretchable picture keeps its rim at its own size; a scaled one
      // scales it (a shrunk one is counted at its own size, to be safe).
      const double rim = *inset / std::max(picture->scale(), 1.0);
      const bool keepsRim = picture->isStretchable();
      placed = placed.insetBy(rim * (keepsRim ? 1 : std::max(1.0, placed.width() / picture->size().width)),
                              rim * (keepsRim ? 1 : std::max(1.0, placed.height() / picture->size().height)));
    }
    if (view.clipsToBounds() || view.layer().masksToBounds) placed = placed.intersection(insideCorners(bounds, radius));
    if (areaOf(placed) > areaOf(cover)) cover = placed;
  }
  return cover;
}

}  // namespace

struct ViewVisibility::Pass {
  ViewVisibility& result;
  // What opaque views passed so far cover, in screen coordinates: everything
  // here is drawn in front of the views still to come.
  std::vector<Rect> occluders;

  // `clip`: where on screen the view can show; `origin`: its window's place on
  // screen; `alpha`: its ancestors' alpha multiplied.
  void visit(const std::shared_ptr<View>& view, const Rect& clip, Point origin, double alpha, bool rectangular) {
    if (view->isHidden() || view->alpha() < kLeastVisibleAlpha || keptOutOfSight(*view)) return;
    const Rect onScreen = view->frameInWindow().offsetBy(origin.x, origin.y).intersection(clip);
    // Only what was passed before this view covers it: its descendants come
    // after this mark.
    const std::size_t inFront = occluders.size();
    Rect part = seenRect(*view, origin).intersection(clip);
    const bool seen = !part.isEmpty() && !cutByOccluders(part, inFront);
    const double seenAlpha = alpha * view->alpha();
    const bool stillRectangular = rectangular && keepsRectangles(view->transform());

    if (seen || !view->clipsToBounds()) {
      const Rect childClip = view->clipsToBounds() ? onScreen : clip;
      const auto& subviews = view->subviews();
      for (auto it = subviews.rbegin(); it != subviews.rend(); ++it)
        visit(*it, childClip, origin, seenAlpha, stillRectangular);
    }
    if (seen) {
      result.frontToBack_.push_back(view);
      result.parts_.emplace(view.get(), part);
    }
    if (stillRectangular && seenAlpha >= kOpaqueAlpha) addOccluder(coverOnScreen(*view, origin).intersection(onScreen));
  }

  // What of the view a person must see, in screen coordinates: a label's text
  // where it is drawn (the rest of its frame shows nothing of it), else the frame.
  static Rect seenRect(const View& view, Point origin) {
    if (auto* label = dynamic_cast<const Label*>(&view); label && !label->text().empty()) {
      const Rect text = label->textRectForBounds(label->bounds(), label->numberOfLines());
      if (!text.isEmpty()) return label->convertRectToView(text, nullptr).offsetBy(origin.x, origin.y);
    }
    return view.frameInWindow().offsetBy(origin.x, origin.y);
  }

  // What the view's own drawing covers, in screen coordinates.
  static Rect coverOnScreen(const View& view, Point origin) {
    const Rect cover = opaqueCoverInBounds(view);
    if (cover.isEmpty()) return {};
    const Rect bounds = view.bounds();
    const Rect frame = view.frameInWindow().offsetBy(origin.x, origin.y);
    if (!(bounds.width() > 0) || !(bounds.height() > 0)) return {};
    const double sx = frame.width() / bounds.width(), sy = frame.height() / bounds.height();
    return {frame.x() + (cover.x() - bounds.x()) * sx, frame.y() + (cover.y() - bounds.y()) * sy,
            cover.width() * sx, cover.height() * sy};
  }

  // Whether the occluders before `end` cover `part` wholly; trims from it the
  // edge bands that one of them covers across its whole width or height.
  bool cutByOccluders(Rect& part, std::size_t end) const {
    for (bool trimmed = true; trimmed;) {
      trimmed = false;
      for (std::size_t i = 0; i < end; ++i) {
        const Rect& o = occluders[i];
        if (!o.intersects(part)) continue;
        if (o.contains(part)) return true;
        trimmed = trimEdge(part, o) || trimmed;
      }
    }
    return false;
  }

  static bool trimEdge(Rect& part, const Rect& o) {
    const bool acrossWidth = o.minX() <= part.minX() && o.maxX() >= part.maxX();
    const bool acrossHeight = o.minY() <= part.minY() && o.maxY() >= part.maxY();
    if (acrossWidth && o.minY() <= part.minY()) {
      part = {part.minX(), o.maxY(), part.width(), part.maxY() - o.maxY()};
    } else if (acrossWidth && o.maxY() >= part.maxY()) {
      part = {part.minX(), part.minY(), part.width(), o.minY() - part.minY()};
    } else if (acrossHeight && o.minX() <= part.minX()) {
      part = {o.maxX(), part.minY(), part.maxX() - o.maxX(), part.height()};
    } else if (acrossHeight && o.maxX() >= part.maxX()) {
      part = {part.minX(), part.minY(), o.minX() - part.minX(), part.height()};
    } else {
      return false;
    }
    return true;
  }

  void addOccluder(const Rect& r) {
    if (r.isEmpty()) return;
    for (const Rect& o : occluders)
      if (o.contains(r)) return;
    occluders.push_back(r);
  }
};

ViewVisibility ViewVisibility::ofScreen() {
  ViewVisibility result;
  Pass pass{result, {}};
  const Rect screen = Screen::mainScreen().bounds();
  auto windows = Application::sharedApplication().windows();
  for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
    if ((*it)->isHidden()) continue;
    // A person sees the screen laid out, as the renderer draws it.
    (*it)->layoutIfNeeded();
    const Rect frame = (*it)->frame();
    pass.visit(*it, screen.intersection(frame), frame.origin, 1.0, true);
  }
  return result;
}

ViewVisibility ViewVisibility::ofScreenRead() {
  WebDocumentView::readPagesOnScreen();
  return ofScreen();
}

bool ViewVisibility::isVisible(const View& view) const { return parts_.count(&view) > 0; }

Rect ViewVisibility::visiblePart(const View& view) const {
  auto it = parts_.find(&view);
  return it == parts_.end() ? Rect() : it->second;
}

}  // namespace platform
