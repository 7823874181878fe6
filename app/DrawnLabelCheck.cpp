#include "app/DrawnLabelCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/render/Contrast.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextPainter.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/Application.h"
#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/LinkLabel.h"
#include "platform/ui/NoticeParts.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TagRichTextLabel.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewVisibility.h"
#include "platform/ui/Window.h"
#include "platform/ui/WebDocumentView.h"
#include "platform/ui/WebViewPageNodes.h"

namespace vorn::shell {
namespace {

using platform::Rect;
using platform::render::Bitmap;

// Too small a part to hold a stroke of a glyph (points).
constexpr double kLeastSide = 1;
// The share of its text's line a label must show to be read: a sliver of a
// line at the screen's edge (the top of a row below the fold) may hold only
// the space above the strokes, and nobody reads it there.
constexpr double kLeastLineShown = 0.5;
// Strokes that stand out of their background less than this are not read (a
// ratio of luminances; black on the night theme's 36,37,41 is about 1.35, the
// lightest grey text by day on white about 1.7): no text may stand out less,
// whoever chose its colours.
constexpr double kLeastContrast = 1.5;
// ... or that no colour channel tells apart by this much (of 255).
constexpr int kLeastChannelGap = 96;
// Seconds after which every animation a screen starts has ended.
constexpr double kSettledAfter = 60;

bool isTextView(const platform::View& view) {
  return dynamic_cast<const platform::Label*>(&view) || dynamic_cast<const platform::LinkLabel*>(&view) ||
         dynamic_cast<const platform::TagRichTextLabel*>(&view);
}

// A line of text or of a link that a web page lays out (a field's text is
// what is typed into it, not the page's).
const platform::WebPageNode* pageLine(const platform::View& view) {
  auto node = dynamic_cast<const platform::WebPageNode*>(&view);
  return node && node->kind() != platform::WebPageNode::Kind::Field ? node : nullptr;
}

// The height of one line of the label's text, or of the whole view when its
// text is laid out otherwise.
double lineHeightOf(const platform::View& view) {
  const double height = view.bounds().height();
  if (auto plain = dynamic_cast<const platform::Label*>(&view)) return std::min(height, plain->displayedFont().lineHeight());
  if (auto line = pageLine(view)) return std::min(height, line->font().lineHeight());
  return height;
}

bool hasInk(const std::string& text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return c != ' ' && c != '\n' && c != '\t'; });
}

struct Candidate {
  std::shared_ptr<platform::View> view;
  Rect part;  // screen points
};

// How strongly a label's strokes stand out of what is behind them, over the
// pixels of `part` that differ between `shown` and `without` (the picture with
// the label hidden): the largest contrast ratio of luminances (1 = none, 21 =
// black on white) and the largest difference in one colour channel (white on
// yellow is a weak ratio but a plain difference).
struct Ink {
  double contrast = 1;
  int channelGap = 0;

  bool any() const { return channelGap > 0; }
  bool faint() const { return contrast < kLeastContrast && channelGap < kLeastChannelGap; }
};

// A part's pixels (Bitmap::pixel values, row by row), kept after the
// picture they were read from is drawn over, as runs of one value: a text's
// part is mostly the background between its strokes, and the parts of a
// screen's texts together are as large as the screen.
struct PartPixels {
  struct Run {
    std::uint32_t pixel;
    std::uint32_t count;
  };
  std::vector<Run> runs;
};

PartPixels pixelsOf(const Bitmap& picture, const Rect& part, double scale) {
  const int x0 = std::max(0, static_cast<int>(std::floor(part.minX() * scale)));
  const int y0 = std::max(0, static_cast<int>(std::floor(part.minY() * scale)));
  const int x1 = std::min(picture.width(), static_cast<int>(std::ceil(part.maxX() * scale)));
  const int y1 = std::min(picture.height(), static_cast<int>(std::ceil(part.maxY() * scale)));
  PartPixels out;
  if (x1 <= x0 || y1 <= y0) return out;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const std::uint32_t pixel = picture.pixel(x, y);
      if (!out.runs.empty() && out.runs.back().pixel == pixel)
        ++out.runs.back().count;
      else
        out.runs.push_back({pixel, 1});
    }
  out.runs.shrink_to_fit();
  return out;
}

Ink inkIn(const PartPixels& shown, const PartPixels& without) {
  Ink ink;
  auto a = shown.runs.begin(), b = without.runs.begin();
  std::uint32_t leftOfA = a != shown.runs.end() ? a->count : 0, leftOfB = b != without.runs.end() ? b->count : 0;
  while (a != shown.runs.end() && b != without.runs.end()) {
    if (a->pixel != b->pixel) {
      ink.contrast = std::max(ink.contrast, platform::render::contrastRatio(a->pixel, b->pixel));
      for (int shift : {16, 8, 0}) {
        const int gap = std::abs(static_cast<int>((a->pixel >> shift) & 0xff) - static_cast<int>((b->pixel >> shift) & 0xff));
        ink.channelGap = std::max(ink.channelGap, std::max(gap, 1));
      }
    }
    // On to where either run ends.
    const std::uint32_t both = std::min(leftOfA, leftOfB);
    leftOfA -= both;
    leftOfB -= both;
    if (leftOfA == 0 && ++a != shown.runs.end()) leftOfA = a->count;
    if (leftOfB == 0 && ++b != without.runs.end()) leftOfB = b->count;
  }
  return ink;
}

// A label meant to recede: faded (an alpha under 1 on it or an ancestor),
// part of a control that is switched off, or written in a muted colour (a
// grey ghost of a tile that moved away). Text in plain black or white that
// barely stands out is a theme left unpainted: black on the night's dark
// grey, white on a day's white.
bool fadedByDesign(const platform::View& label) {
  if (auto plain = dynamic_cast<const platform::Label*>(&label);
      plain && plain->textColor() != platform::Color::black() && plain->textColor() != platform::Color::white())
    return true;
  for (const platform::View* view = &label; view; view = view->superview().get()) {
    if (view->alpha() < 1) return true;
    if (auto control = dynamic_cast<const platform::Control*>(view); control && !control->isEnabled()) return true;
  }
  return false;
}

// The visible views drawn over `view`'s `part` (earlier in front-to-back
// order, meeting the part, not its own ancestors): a translucent backdrop
// dims what is under it on purpose.
std::vector<Candidate> drawnOver(const platform::ViewVisibility& visibility, const platform::View& view,
                                 const Rect& part) {
  std::vector<Candidate> over;
  for (const auto& other : visibility.frontToBack()) {
    if (other.get() == &view) break;
    if (view.isDescendantOfView(other.get())) continue;
    const Rect seen = visibility.visiblePart(*other);
    if (seen.intersects(part)) over.push_back({other, seen});
  }
  return over;
}

// Drawn as it settles: what runs on (a slide, a fade) is drawn at its end,
// where the views' own frames already are.
platform::render::RenderOptions settledNow() {
  platform::render::RenderOptions settled;
  settled.time = platform::RunLoop::main().now() + kSettledAfter;
  return settled;
}

// Draws the screen into `picture` (keeping its memory) with `hidden` hidden,
// and without any text unless `texts`. A page's line draws nothing itself
// (its web view draws the page): it is hidden by leaving the text drawn in its
// part out of the page's drawing.
void renderWith(Bitmap& picture, const std::vector<Candidate>& hidden, bool texts = true) {
  const double scale = platform::Screen::mainScreen().scale();
  std::vector<Rect> leftOut;
  std::vector<std::pair<platform::View*, bool>> before;
  for (const auto& c : hidden) {
    if (pageLine(*c.view)) {
      leftOut.push_back({c.part.x() * scale, c.part.y() * scale, c.part.width() * scale, c.part.height() * scale});
      continue;
    }
    before.emplace_back(c.view.get(), c.view->isHidden());
    c.view->setHidden(true);
  }
  {
    platform::render::TextRecording recording(texts);
    recording.leaveOut(std::move(leftOut));
    platform::render::renderScreenInto(picture, settledNow());
  }
  for (const auto& [view, wasHidden] : before) view->setHidden(wasHidden);
}

std::string describe(const Candidate& c, const Ink& ink) {
  const Rect f = c.view->frameInWindow();
  char where[128];
  std::snprintf(where, sizeof where, " at %.0f,%.0f %.0fx%.0f", f.x(), f.y(), f.width(), f.height());
  std::string text = "\"" + c.view->automationText() + "\" " + c.view->className() + where;
  if (ink.any()) {
    std::snprintf(where, sizeof where, " (faint: contrast %.2f, channels %d apart from what is behind it)",
                  ink.contrast, ink.channelGap);
    text += where;
  }
  return text;
}

// How far a text must stand out of its background: 4.5 to 1, large text
// (18 points, or 14 in bold) 3 to 1.
constexpr double kReadableContrast = 4.5;
constexpr double kReadableLargeContrast = 3;
constexpr double kLargeText = 18;
constexpr double kLargeBoldText = 14;
// Antialiased strokes of a thin font may not reach their full colour in any
// pixel: what is drawn within this share of the due contrast reads as due.
constexpr double kDrawnShare = 0.9;

// Whether strokes drawn at `drawn` read as a text due `due` must: within the
// share antialiasing takes, but never under the least contrast, under which
// no text is seen however it was drawn (a title pressed to 1.36 to 1 on its
// button's pressed picture is lost, not antialiased).
bool readsAsDue(double drawn, double due) { return drawn >= std::max(due * kDrawnShare, kLeastContrast); }

// What a view's text is meant to stand on: its own background colour, else
// that of the nearest view drawn behind it under the text (its superviews, or
// a sibling box such as a notice's), opaque enough to count; or a picture (a
// button's artwork, a bubble), whose colours the view tree does not know.
struct Backdrop {
  std::optional<platform::Color> colour;
  bool picture = false;
};

bool drawsAPicture(const platform::View& view) {
  if (view.layer().contents) return true;
  auto image = dynamic_cast<const platform::ImageView*>(&view);
  return image && image->image();
}

Backdrop designedBackdrop(const platform::ViewVisibility& visibility, const platform::View& view, const Rect& part) {
  auto counts = [](const platform::Color& bg) { return bg.alpha >= 0.5 && !bg.pattern; };
  // A translucent colour (a dark strip laid over a head picture) is what the
  // text stands on only where no picture shows through it; where one does, the
  // strip is what makes the text readable over whatever picture is there, and
  // the text is judged as drawn.
  std::optional<platform::Color> translucent;
  // A faint tint laid between (a pressed row's shade) is part of what the
  // screen chose to stand its text on: it is laid over the colour behind it.
  std::vector<platform::Color> tints;
  auto tinted = [&](platform::Color under) {
    for (auto tint = tints.rbegin(); tint != tints.rend(); ++tint) {
      const double a = tint->alpha;
      under = platform::Color::rgba(tint->red * a + under.red * (1 - a), tint->green * a + under.green * (1 - a),
                                    tint->blue * a + under.blue * (1 - a), under.alpha);
    }
    return under;
  };
  auto found = [&](const platform::Color& bg) -> std::optional<Backdrop> {
    if (!counts(bg)) {
      if (bg.alpha > 0 && !bg.pattern && !translucent) tints.push_back(bg);
      return std::nullopt;
    }
    if (bg.alpha >= 1) return Backdrop{translucent ? translucent : tinted(bg), false};
    if (!translucent) translucent = bg;
    return std::nullopt;
  };
  if (auto backdrop = found(view.backgroundColor())) return *backdrop;
  const platform::Point middle = part.center();
  bool behind = false;
  for (const auto& other : visibility.frontToBack()) {
    if (other.get() == &view) {
      behind = true;
      continue;
    }
    if (!behind || other->isDescendantOfView(&view) || !other->frameInWindow().contains(middle)) continue;
    if (drawsAPicture(*other)) return {std::nullopt, !translucent};
    if (auto backdrop = found(other->backgroundColor())) return *backdrop;
  }
  for (const platform::View* v = view.superview().get(); v; v = v->superview().get())
    if (auto backdrop = found(v->backgroundColor())) return *backdrop;
  return {translucent, false};
}

std::uint32_t opaquePixel(const platform::Color& color, const platform::Color& over) {
  auto mix = [&](double top, double under) {
    return static_cast<std::uint32_t>(std::lround(std::clamp(top * color.alpha + under * (1 - color.alpha), 0.0, 1.0) * 255));
  };
  return 0xff000000u | mix(color.red, over.red) << 16 | mix(color.green, over.green) << 8 | mix(color.blue, over.blue);
}

// Whether a screen chose the colours of the text its view draws: a label's,
// a field's, a text view's or a notice's text over the backgrounds of its
// views (a notice's are the theme's). A web
// page's words take the page's colours, the keyboard and the status bar the
// system's, and the kit's own panels (a sheet, a wheel) colours no screen
// chose: those must read at the readable contrast.
bool coloursChosenByItsScreen(const platform::View* view) {
  if (!view || !(isTextView(*view) || dynamic_cast<const platform::TextField*>(view) ||
                 dynamic_cast<const platform::TextView*>(view) || dynamic_cast<const platform::NoticeTextView*>(view)))
    return false;
  for (const platform::View* v = view; v; v = v->superview().get())
    if (dynamic_cast<const platform::ActionSheet*>(v) || dynamic_cast<const platform::PickerView*>(v)) return false;
  return true;
}

// The contrast a text is due: the readable one for its size, or less where
// its screen chose its colour and its background's closer, but never less than
// the least a person reads at all; that least for a screen's text right on a
// picture, whose colours the view tree does not know (a text on a translucent
// strip over a picture is due the readable contrast).
double dueContrast(const platform::ViewVisibility& visibility, const platform::render::DrawnText& text,
                   const Rect& part) {
  const bool large = text.font.pointSize >= kLargeText || (text.font.bold && text.font.pointSize >= kLargeBoldText);
  double due = large ? kReadableLargeContrast : kReadableContrast;
  // The status bar's clock takes the ink the screens' style asks for (white
  // over the blue bars they chose reads about 2.9 to 1) and the other one
  // where that would be lost in what is under it: it must read as large text.
  if (!text.view) return kReadableLargeContrast;
  if (!coloursChosenByItsScreen(text.view)) return due;
  const Backdrop backdrop = designedBackdrop(visibility, *text.view, part);
  if (backdrop.picture) return kLeastContrast;
  if (backdrop.colour) {
    const platform::Color under = backdrop.colour->withAlpha(1);
    due = std::min(due, platform::render::contrastRatio(opaquePixel(text.color, under), opaquePixel(under, under)));
  }
  return std::max(due, kLeastContrast);
}

// A text meant to recede or dimmed from in front: faded (an alpha under 1 on
// its view or an ancestor), on a switched-off control, or under a translucent
// view drawn over it (a dialog's or a sheet's backdrop).
bool dimmedOnPurpose(const platform::ViewVisibility& visibility, const platform::View* view, const Rect& part) {
  for (const platform::View* v = view; v; v = v->superview().get()) {
    if (v->alpha() < 1) return true;
    if (auto control = dynamic_cast<const platform::Control*>(v); control && !control->isEnabled()) return true;
  }
  // What no view drew (the status bar) lies under every window above it.
  for (const auto& over : visibility.frontToBack()) {
    if (view && over.get() == view) break;
    if (view && (view->isDescendantOfView(over.get()) || over->isDescendantOfView(view))) continue;
    const platform::Color& bg = over->backgroundColor();
    if ((over->alpha() < 1 || (bg.alpha > 0 && bg.alpha < 1)) && visibility.visiblePart(*over).intersects(part))
      return true;
  }
  return false;
}

// The texts' check, in two steps, so that one screen picture serves it and
// the labels' check: what it reads of the screen as drawn (settled) is taken
// at once, and judged once the same picture is drawn again without texts.
class TextsCheck {
 public:
  // `shown` is the screen drawn now (settled), `texts` what was drawn on it;
  // only those that meet `within` (screen points) when it is given.
  TextsCheck(const Bitmap& shown, const std::vector<platform::render::DrawnText>& texts,
             std::optional<Rect> within = std::nullopt)
      : visibility_(platform::ViewVisibility::ofScreenRead()), scale_(platform::Screen::mainScreen().scale()) {
    for (auto text : texts) {
      if (!hasInk(text.text)) continue;
      // The box in points, as the pixels are read, cut to what is seen of its
      // view: a text under another screen or a panel is not read, and what is
      // drawn there is other texts' strokes.
      Rect part(text.box.x() / scale_, text.box.y() / scale_, text.box.width() / scale_, text.box.height() / scale_);
      // A web page's words are judged as the node they belong to: what is
      // seen of it, and named by its whole line.
      if (auto* page = dynamic_cast<const platform::WebDocumentView*>(text.view)) {
        const platform::View* node = nodeUnder(*page, part.center());
        if (!node) continue;  // drawn where the page shows nothing (under a bar, scrolled away)
        text.view = node;
      }
      if (text.view) {
        if (!visibility_.isVisible(*text.view)) continue;
        part = part.intersection(visibility_.visiblePart(*text.view));
      }
      if (part.width() < kLeastSide || part.height() < kLeastSide) continue;
      if (part.height() < kLeastLineShown * text.font.lineHeight()) continue;
      if (within && !within->intersects(part)) continue;
      read_.push_back({text, part, pixelsOf(shown, part, scale_)});
    }
  }

  // Draws the screen without texts into `picture` (its memory reused; only
  // `region`, screen points, where it is given and the picture holds the
  // screen as shown) and gives the texts that stand out of it less than they
  // must.
  std::vector<std::string> judge(Bitmap& picture, std::vector<Rect> region = {}) {
    std::vector<std::string> faint;
    std::set<const platform::WebPageNode*> reported;
    if (read_.empty()) return faint;
    {
      platform::render::TextRecording recording(/*paint=*/false);
      auto options = settledNow();
      options.region = std::move(region);
      platform::render::renderScreenInto(picture, options);
    }
    std::vector<std::pair<const Read*, Ink>> below;
    for (const auto& read : read_) {
      const Ink ink = inkIn(read.shown, pixelsOf(picture, read.part, scale_));
      if (!ink.any()) continue;
      if (readsAsDue(ink.contrast, dueContrast(visibility_, read.text, read.part))) continue;
      if (dimmedOnPurpose(visibility_, read.text.view, read.part)) continue;
      below.push_back({&read, ink});
    }
    // A text under a view drawn over part of it (a badge that floats over
    // the page's last lines, there or not as an advert waits, at a side drawn
    // at random) shows its strokes only through that view's soft edges, which
    // tell nothing of its own colours: it is judged as drawn without it. The
    // page's other lines draw nothing over it.
    for (auto& [read, ink] : below) {
      if (!read->text.view) continue;
      auto over = drawnOver(visibility_, *read->text.view, read->part);
      std::erase_if(over, [](const Candidate& c) { return pageLine(*c.view) != nullptr; });
      if (over.empty()) continue;
      renderWith(picture, over);
      const PartPixels uncovered = pixelsOf(picture, read->part, scale_);
      renderWith(picture, over, /*texts=*/false);
      ink = inkIn(uncovered, pixelsOf(picture, read->part, scale_));
    }
    for (const auto& [read, ink] : below) {
      const auto& [text, part, shown] = *read;
      if (!ink.any()) continue;
      const double due = dueContrast(visibility_, text, part);
      if (readsAsDue(ink.contrast, due)) continue;
      // A page's line once, however many of its words read faint.
      const auto* node = dynamic_cast<const platform::WebPageNode*>(text.view);
      if (node && !reported.insert(node).second) continue;
      char numbers[160];
      std::snprintf(numbers, sizeof numbers, " at %.0f,%.0f %.0fx%.0f: contrast %.2f, due %.2f", part.x(), part.y(),
                    part.width(), part.height(), ink.contrast, due);
      faint.push_back("\"" + (node ? node->automationText() : text.text) + "\" " +
                      (text.view ? text.view->className() : std::string("status bar")) + numbers);
    }
    return faint;
  }

 private:
  // The visible node of the page whose part holds `point` (screen points).
  const platform::View* nodeUnder(const platform::WebDocumentView& page, platform::Point point) {
    auto [known, added] = pageNodes_.try_emplace(&page);
    if (added)
      for (const auto& view : page.subviews())
        if (const Rect seen = visibility_.visiblePart(*view); !seen.isEmpty()) known->second.push_back({seen, view.get()});
    for (const auto& [seen, node] : known->second)
      if (seen.contains(point)) return node;
    return nullptr;
  }

  struct Read {
    platform::render::DrawnText text;
    Rect part;
    PartPixels shown;
  };
  platform::ViewVisibility visibility_;
  double scale_;
  std::vector<Read> read_;
  std::map<const platform::WebDocumentView*, std::vector<std::pair<Rect, const platform::View*>>> pageNodes_;
};

// The labels' check over `picture`, the screen as drawn now (settled); the
// picture is drawn over as the check goes.
std::vector<std::string> labelsNotDrawnIn(Bitmap& picture) {
  const auto visibility = platform::ViewVisibility::ofScreenRead();
  std::vector<Candidate> candidates;
  for (const auto& view : visibility.frontToBack()) {
    if (!(isTextView(*view) || pageLine(*view)) || !hasInk(view->automationText())) continue;
    const Rect part = visibility.visiblePart(*view);
    if (part.width() < kLeastSide || part.height() < kLeastSide) continue;
    if (part.height() < kLeastLineShown * lineHeightOf(*view)) continue;
    candidates.push_back({view, part});
  }
  std::vector<std::string> notDrawn;
  if (candidates.empty()) return notDrawn;
  const double scale = platform::Screen::mainScreen().scale();
  // One screen picture (megabytes) is drawn again and again; of each drawing
  // only the labels' parts are kept.
  std::vector<PartPixels> shown;
  shown.reserve(candidates.size());
  for (const auto& c : candidates) shown.push_back(pixelsOf(picture, c.part, scale));
  auto sharesItsPart = [&](const Candidate& c) {
    return std::any_of(candidates.begin(), candidates.end(), [&](const Candidate& other) {
      return other.view != c.view && other.part.intersects(c.part);
    });
  };
  // All at once first; a label whose part another one shares is looked at alone.
  std::vector<Ink> inks(candidates.size());
  std::vector<bool> shared(candidates.size());
  renderWith(picture, candidates);
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    shared[i] = sharesItsPart(candidates[i]);
    if (!shared[i]) inks[i] = inkIn(shown[i], pixelsOf(picture, candidates[i].part, scale));
  }
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    if (!shared[i]) continue;
    renderWith(picture, {candidates[i]});
    inks[i] = inkIn(shown[i], pixelsOf(picture, candidates[i].part, scale));
  }
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    const Candidate& c = candidates[i];
    Ink& ink = inks[i];
    if (ink.any() && ink.faint()) {
      if (fadedByDesign(*c.view)) continue;
      // Judged without what is drawn over it.
      auto over = drawnOver(visibility, *c.view, c.part);
      if (!over.empty()) {
        renderWith(picture, over);
        const PartPixels under = pixelsOf(picture, c.part, scale);
        over.push_back(c);
        renderWith(picture, over);
        ink = inkIn(under, pixelsOf(picture, c.part, scale));
      }
    }
    if (!ink.any() || ink.faint()) notDrawn.push_back(describe(c, ink));
  }
  return notDrawn;
}

// The screen drawn once, settled, with what texts it showed.
struct DrawnScreen {
  Bitmap picture;
  std::vector<platform::render::DrawnText> texts;
};
DrawnScreen drawScreenNow() {
  DrawnScreen drawn;
  platform::render::TextRecording recording;
  platform::render::renderScreenInto(drawn.picture, settledNow());
  drawn.texts = recording.texts();
  return drawn;
}

// ---- Under a finger -------------------------------------------------------------

// How far a finger pressed on a view is dragged along it (points), at most a
// quarter of what is seen of the view, so that it stays on it.
constexpr double kDragAlong = 20;

// A drawing of the screen told apart by digests of its tiles (runs of a row's
// pixels), so that where a later drawing differs from it is found without
// keeping its megabytes beside the later one.
class ScreenDigest {
 public:
  explicit ScreenDigest(const Bitmap& picture)
      : width_(picture.width()), height_(picture.height()), tiles_((width_ + kTilePixels - 1) / kTilePixels) {
    digests_.reserve(static_cast<std::size_t>(tiles_) * static_cast<std::size_t>(height_));
    for (int y = 0; y < height_; ++y)
      for (int tile = 0; tile < tiles_; ++tile) digests_.push_back(digestOf(picture, tile, y));
  }

  // The part of the screen (points) where `after` differs from the drawing
  // digested, to its tiles; empty where they are the same.
  Rect changedIn(const Bitmap& after, double scale) const {
    if (after.width() != width_ || after.height() != height_)
      return {0, 0, after.width() / scale, after.height() / scale};
    int x0 = width_, y0 = height_, x1 = -1, y1 = -1;
    auto digest = digests_.begin();
    for (int y = 0; y < height_; ++y)
      for (int tile = 0; tile < tiles_; ++tile, ++digest) {
        if (digestOf(after, tile, y) == *digest) continue;
        x0 = std::min(x0, tile * kTilePixels);
        x1 = std::max(x1, std::min(width_, (tile + 1) * kTilePixels));
        y0 = std::min(y0, y);
        y1 = y;
      }
    if (x1 < 0) return {};
    return {x0 / scale, y0 / scale, (x1 - x0) / scale, (y1 + 1 - y0) / scale};
  }

 private:
  static constexpr int kTilePixels = 16;

  static std::size_t digestOf(const Bitmap& picture, int tile, int y) {
    const int x = tile * kTilePixels;
    const int pixels = std::min(kTilePixels, picture.width() - x);
    const auto* row = picture.data() + static_cast<std::ptrdiff_t>(y) * picture.stride() + x * 4;
    return std::hash<std::string_view>{}(
        std::string_view(reinterpret_cast<const char*>(row), static_cast<std::size_t>(pixels) * 4));
  }

  int width_;
  int height_;
  int tiles_;
  std::vector<std::size_t> digests_;
};

// Where a finger presses: on every visible view that a finger at its touch
// point reaches itself, whatever it makes of the touch (a control, a list's
// row, a strip that follows the finger, a view of a kind yet to come).
struct PressPoint {
  std::weak_ptr<platform::View> view;
  platform::Point at;
  double dragAlong = 0;  // 0: not dragged (a list's drag moves the list)
  std::string name;
};

bool movesByDrag(const platform::View& view) {
  for (const platform::View* v = &view; v; v = v->superview().get())
    if (dynamic_cast<const platform::ScrollView*>(v)) return true;
  return false;
}

std::vector<PressPoint> pressPoints() {
  std::vector<PressPoint> points;
  const auto visibility = platform::ViewVisibility::ofScreenRead();
  for (const auto& view : platform::TestDriver::visibleViews()) {
    if (!view->isUserInteractionEnabled() || pageLine(*view)) continue;
    const platform::Point at = platform::TestDriver::touchPointOf(*view);
    if (platform::TestDriver::viewAt(at) != view) continue;
    const Rect seen = visibility.visiblePart(*view);
    const double along = movesByDrag(*view) ? 0 : std::min(kDragAlong, seen.height() / 4);
    points.push_back({view, at, along, describe({view, seen}, {})});
  }
  return points;
}

// The texts drawn where the screen now differs from `before` that stand out
// less than they must, each said to be `how`.
void readChanged(const ScreenDigest& before, const std::string& how, std::vector<std::string>& faint) {
  DrawnScreen drawn = drawScreenNow();
  const Rect changed = before.changedIn(drawn.picture, platform::Screen::mainScreen().scale());
  if (changed.isEmpty()) return;
  TextsCheck texts(drawn.picture, drawn.texts, changed);
  for (auto& text : texts.judge(drawn.picture, {changed})) {
    text = how + ": " + text;
    if (std::find(faint.begin(), faint.end(), text) == faint.end()) faint.push_back(std::move(text));
  }
}

// Presses each of `points` in turn and reads what the press and the drag
// show, said to be `how` the view was reached. `before` is the screen as
// drawn before the first press, where it is known (drawn again only after a
// press changed the screen).
void pressEach(const std::vector<PressPoint>& points, const std::string& how, std::optional<ScreenDigest>& before,
               std::vector<std::string>& faint) {
  for (const auto& point : points) {
    // An earlier press may have changed the screen (a strip's letter jumps
    // its list): a view no longer there, or no longer under its point, is
    // passed over.
    auto view = point.view.lock();
    if (!view || !view->window() || platform::TestDriver::viewAt(point.at) != view) continue;
    // The screen before each press, drawn again only after a press changed it.
    if (!before) before.emplace(drawScreenNow().picture);
    // Most views show nothing of a touch: what changed nothing on the screen
    // is not drawn again.
    const auto unpressed = platform::displayChangeCount();
    platform::TestDriver::HeldFinger finger(point.at);
    auto changes = platform::displayChangeCount();
    if (changes != unpressed) readChanged(*before, "pressed " + how + point.name, faint);
    if (point.dragAlong > 0) {
      finger.moveBy(0, point.dragAlong);
      if (platform::displayChangeCount() != changes) readChanged(*before, "dragged " + how + point.name, faint);
    }
    // Taken away rather than lifted: nothing the press would do on a lift is done.
    finger.cancel();
    if (platform::displayChangeCount() != unpressed) before.reset();
  }
}

// ---- Out of sight -------------------------------------------------------------

// A control a person scrolls into sight to press (a form's button below the
// last of the cards above it): switched on and shown (not hidden, faded out
// or in a view that takes no touches), not in sight, in a scroll view on
// screen, through scroll views a finger scrolls (not a pager, whose other
// pages are other screens of their own).
struct ScrolledTo {
  std::weak_ptr<platform::Control> control;
  std::vector<std::weak_ptr<platform::ScrollView>> scrollers;  // innermost first
};

void controlsOutOfSightIn(const std::shared_ptr<platform::View>& view, const platform::ViewVisibility& visibility,
                          std::vector<ScrolledTo>& found) {
  if (view->isHidden() || view->alpha() < 0.01 || !view->isUserInteractionEnabled()) return;
  if (auto control = std::dynamic_pointer_cast<platform::Control>(view);
      control && control->isEnabled() && !visibility.isVisible(*control)) {
    ScrolledTo way{control, {}};
    bool onScreen = false;
    for (auto above = control->superview(); above && !onScreen; above = above->superview()) {
      auto scroller = std::dynamic_pointer_cast<platform::ScrollView>(above);
      if (!scroller) continue;
      if (!scroller->isScrollEnabled() || scroller->isPagingEnabled()) break;
      way.scrollers.push_back(scroller);
      onScreen = visibility.isVisible(*scroller);
    }
    if (onScreen) found.push_back(std::move(way));
  }
  for (const auto& subview : view->subviews()) controlsOutOfSightIn(subview, visibility, found);
}

std::vector<ScrolledTo> controlsOutOfSight() {
  std::vector<ScrolledTo> found;
  const auto visibility = platform::ViewVisibility::ofScreen();
  for (const auto& window : platform::Application::sharedApplication().windows())
    if (!window->isHidden()) controlsOutOfSightIn(window, visibility, found);
  return found;
}

// Scrolls `scroller`, without animation, the least distance that brings
// `view` into the part of it a person sees (a scroll view may reach under a
// bar or below the screen, where its own bounds would leave the view cut), as
// far as its content lets it. Whether it moved.
bool scrollIntoSight(platform::ScrollView& scroller, const platform::View& view) {
  const Rect seenOnScreen = platform::ViewVisibility::ofScreen().visiblePart(scroller);
  const Rect seen = seenOnScreen.isEmpty() ? scroller.bounds() : scroller.convertRectFromView(seenOnScreen, nullptr);
  const Rect wanted = view.convertRectToView(view.bounds(), &scroller);
  // Along one axis: from `offset`, within `least` and `most`.
  auto along = [](double offset, double low, double high, double seenLow, double seenHigh, double least, double most) {
    double shift = 0;
    if (low < seenLow) shift = low - seenLow;
    else if (high > seenHigh) shift = std::min(low - seenLow, high - seenHigh);
    return std::clamp(offset + shift, least, std::max(least, most));
  };
  const platform::Point from = scroller.contentOffset();
  const platform::Point least = scroller.minimumContentOffset(), most = scroller.maximumContentOffset();
  const platform::Point to{along(from.x, wanted.minX(), wanted.maxX(), seen.minX(), seen.maxX(), least.x, most.x),
                           along(from.y, wanted.minY(), wanted.maxY(), seen.minY(), seen.maxY(), least.y, most.y)};
  if (to.x == from.x && to.y == from.y) return false;
  scroller.setContentOffset(to);
  return true;
}

// Presses each control out of sight where a scroll brings it: its scroll
// views are scrolled, without animation, to show it, and the controls then in
// reach are pressed; each scroll view is put back where it was at the end.
void pressOutOfSight(std::optional<ScreenDigest>& before, std::vector<std::string>& faint) {
  const auto found = controlsOutOfSight();
  if (found.empty()) return;
  // Each scroll view moved, with where it was.
  std::vector<std::pair<std::weak_ptr<platform::ScrollView>, platform::Point>> scrolled;
  std::set<const platform::View*> pressed;
  for (const auto& way : found) {
    auto control = way.control.lock();
    if (!control || !pressed.insert(control.get()).second) continue;
    bool moved = false;
    for (const auto& weak : way.scrollers) {
      auto scroller = weak.lock();
      if (!scroller) break;
      const platform::Point was = scroller->contentOffset();
      if (!scrollIntoSight(*scroller, *control)) continue;
      moved = true;
      if (std::none_of(scrolled.begin(), scrolled.end(), [&](const auto& s) { return s.first.lock() == scroller; }))
        scrolled.emplace_back(scroller, was);
    }
    // Where no scroll brings it nearer (beside its list, past its content's
    // end), nothing new is in reach.
    if (!moved) continue;
    before.reset();
    // This control and every other one the scroll brought into reach.
    std::vector<PressPoint> points;
    const auto visibility = platform::ViewVisibility::ofScreenRead();
    for (const auto& other : found) {
      auto candidate = other.control.lock();
      if (!candidate || (candidate != control && pressed.count(candidate.get()))) continue;
      const platform::Point at = platform::TestDriver::touchPointOf(*candidate);
      if (!visibility.isVisible(*candidate) || platform::TestDriver::viewAt(at) != candidate) continue;
      pressed.insert(candidate.get());
      const Rect seen = visibility.visiblePart(*candidate);
      points.push_back({candidate, at, 0, describe({candidate, seen}, {})});
    }
    pressEach(points, "(scrolled into sight) ", before, faint);
  }
  for (auto s = scrolled.rbegin(); s != scrolled.rend(); ++s)
    if (auto scroller = s->first.lock()) scroller->setContentOffset(s->second);
  if (!scrolled.empty()) before.reset();
}

// The texts of the screen under a finger: `before` is the screen at rest as
// drawn now, where the caller has drawn it already.
std::vector<std::string> readUnderAFinger(std::optional<ScreenDigest> before) {
  std::vector<std::string> faint;
  pressEach(pressPoints(), "", before, faint);
  pressOutOfSight(before, faint);
  return faint;
}

}  // namespace

std::vector<std::string> textsBelowTheirContrastUnderAFinger() { return readUnderAFinger(std::nullopt); }

std::vector<std::string> visibleLabelsNotDrawn() {
  DrawnScreen drawn = drawScreenNow();
  return labelsNotDrawnIn(drawn.picture);
}

std::vector<std::string> textsBelowTheirContrast() {
  DrawnScreen drawn = drawScreenNow();
  TextsCheck texts(drawn.picture, drawn.texts);
  return texts.judge(drawn.picture);
}

ScreenReading readScreen(bool underAFinger) {
  // One picture of the screen (megabytes) for both checks: the texts' check
  // reads what it needs of it first, and both draw over it. Under a finger
  // only its digest is kept.
  ScreenReading reading;
  std::optional<ScreenDigest> atRest;
  {
    DrawnScreen drawn = drawScreenNow();
    if (underAFinger) atRest.emplace(drawn.picture);
    TextsCheck texts(drawn.picture, drawn.texts);
    reading.labelsNotDrawn = labelsNotDrawnIn(drawn.picture);
    reading.textsBelowTheirContrast = texts.judge(drawn.picture);
  }
  if (!underAFinger) return reading;
  for (auto& text : readUnderAFinger(std::move(atRest))) reading.textsBelowTheirContrast.push_back(std::move(text));
  return reading;
}

}  // namespace vorn::shell
