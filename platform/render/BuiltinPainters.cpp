#include "platform/render/BuiltinPainters.h"

#include <cairo.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <mutex>
#include <string>
#include <vector>

#include "platform/render/HtmlCairoCanvas.h"
#include "platform/render/TextPainter.h"
#include "platform/ui/AnnotationView.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/HtmlDocument.h"
#include "platform/ui/HtmlScan.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/KeyboardKeys.h"
#include "platform/ui/MapView.h"
#include "platform/ui/NoticeParts.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/View.h"
#include "platform/ui/WebDocumentView.h"
#include "platform/ui/WebViewPageNodes.h"
#include "platform/ui/WebView.h"

namespace platform::render {
namespace {

constexpr double kGenericTextSize = 17;
constexpr double kPageTextSize = 14;
constexpr double kPageMargin = 8;
constexpr double kMapGridSpacing = 40;

// The keyboard: its key caps over its panel colour (the view's background),
// light or dark as the field asks. Letter keys are rounded caps; the number
// pads are tiles parted by hairlines.
struct KeyInks {
  Color key, functionKey, text;
};

KeyInks keyInksFor(KeyboardAppearance appearance) {
  if (appearance == KeyboardAppearance::Dark)
    return {Color::rgb255(92, 92, 94), Color::rgb255(62, 62, 64), Keyboard::captionColor(appearance)};
  return {Color::white(), Color::rgb255(172, 179, 188), Keyboard::captionColor(appearance)};
}

// The shift key's upward arrow, filled while shift is down.
void drawShiftArrow(PaintContext& context, const Rect& cap, const Color& ink, bool filled) {
  const double cx = cap.center().x, cy = cap.center().y, h = 14, w = 14;
  cairo_t* cr = context.cr;
  cairo_move_to(cr, cx, cy - h / 2);
  cairo_line_to(cr, cx + w / 2, cy);
  cairo_line_to(cr, cx + w / 4, cy);
  cairo_line_to(cr, cx + w / 4, cy + h / 2);
  cairo_line_to(cr, cx - w / 4, cy + h / 2);
  cairo_line_to(cr, cx - w / 4, cy);
  cairo_line_to(cr, cx - w / 2, cy);
  cairo_close_path(cr);
  setSourceColor(cr, ink);
  cairo_set_line_width(cr, 1.2);
  if (filled) cairo_fill(cr);
  else cairo_stroke(cr);
}

// The delete key's left-pointing tag with a cross.
void drawDeleteMark(PaintContext& context, const Rect& cap, const Color& ink) {
  const double cx = cap.center().x + 1, cy = cap.center().y, w = 22, h = 15;
  const double left = cx - w / 2, right = cx + w / 2, top = cy - h / 2, bottom = cy + h / 2, point = left + 6;
  cairo_t* cr = context.cr;
  setSourceColor(cr, ink);
  cairo_set_line_width(cr, 1.2);
  cairo_move_to(cr, left, cy);
  cairo_line_to(cr, point, top);
  cairo_line_to(cr, right, top);
  cairo_line_to(cr, right, bottom);
  cairo_line_to(cr, point, bottom);
  cairo_close_path(cr);
  cairo_stroke(cr);
  const double mx = (point + right) / 2, arm = 3.5;
  cairo_move_to(cr, mx - arm, cy - arm);
  cairo_line_to(cr, mx + arm, cy + arm);
  cairo_move_to(cr, mx + arm, cy - arm);
  cairo_line_to(cr, mx - arm, cy + arm);
  cairo_stroke(cr);
}

void paintKeyCap(PaintContext& context, const KeyCap& key, const KeyboardLayout& layout, const KeyInks& inks) {
  const bool pad = isPadKeyboard(layout.type);
  const bool function = key.role != KeyRole::Character || (pad && key.typed.size() != 1);
  const bool lit = key.role == KeyRole::Shift && layout.shifted;
  Rect cap = pad ? Rect{key.frame.x(), key.frame.y() + 0.5, key.frame.width() - 0.5, key.frame.height() - 0.5}
                 : key.frame.insetBy(3, 5);
  if (key.role != KeyRole::Blank)
    fillRoundedRect(context, cap, pad ? 0 : 5, function && !lit ? inks.functionKey : inks.key);
  switch (key.role) {
    case KeyRole::Shift:
      drawShiftArrow(context, cap, inks.text, layout.shifted);
      return;
    case KeyRole::Delete:
      drawDeleteMark(context, cap, inks.text);
      return;
    case KeyRole::Blank:
      return;
    default:
      break;
  }
  const bool digit = key.label.size() == 1 && std::isdigit(static_cast<unsigned char>(key.label[0]));
  if (pad && digit) {
    // The digit high on its tile, the letters it stands for under it.
    drawTextBlock(context, key.label, Font::systemFont(25), inks.text, {cap.x(), cap.y() + 4, cap.width(), 30},
                  TextAlignment::Center, 1);
    if (!key.letters.empty())
      drawTextBlock(context, key.letters, Font::boldSystemFont(10), inks.text,
                    {cap.x(), cap.y() + 33, cap.width(), 13}, TextAlignment::Center, 1);
    return;
  }
  // One character ("€" too) is drawn large; words ("space", "123") smaller.
  const bool single = std::count_if(key.label.begin(), key.label.end(), [](char c) {
                        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
                      }) == 1;
  const double size = pad ? (single ? 25 : 16) : (single ? 18 : 14);
  drawTextBlock(context, key.label, Font::systemFont(size), inks.text, cap, TextAlignment::Center, 1);
}

void paintKeyboard(PaintContext& context, const View&, const Rect& bounds) {
  const Keyboard& keyboard = Keyboard::shared();
  const KeyboardLayout layout = keyboard.layout();
  const KeyInks inks = keyInksFor(keyboard.appearance());
  for (const auto& key : keyboardKeyCaps(bounds, layout)) paintKeyCap(context, key, layout, inks);
}

// The lines of notices, status-bar messages and callouts: centred, in the
// font, colour and line breaking their owner gave them.
void paintNoticeText(PaintContext& context, const View& view, const Rect& bounds) {
  auto* notice = dynamic_cast<const NoticeTextView*>(&view);
  if (!notice) return;
  drawTextBlock(context, notice->text(), notice->font(), notice->textColor().value_or(inkFor(view)), bounds,
                TextAlignment::Center, 0, notice->lineBreakMode());
}

bool isBlockTag(const std::string& name) {
  static const char* const tags[] = {"p", "br", "div", "li", "ul", "ol", "tr", "table", "h1", "h2", "h3",
                                     "h4", "h5", "h6", "section", "article", "header", "footer", "hr"};
  for (auto* t : tags)
    if (name == t) return true;
  return false;
}

// The readable text of a page body: paragraphs of runs, links marked; scripts,
// styles and tags left out, spaces collapsed.
std::vector<std::vector<TextRun>> pageParagraphs(const std::string& body) {
  std::vector<std::vector<TextRun>> paragraphs(1);
  bool inLink = false;
  std::string pending;
  auto flushText = [&] {
    std::string text = decodeHtmlEntities(pending);
    pending.clear();
    std::string collapsed;
    for (char c : text) {
      bool space = c == ' ' || c == '\n' || c == '\r' || c == '\t';
      if (space && (collapsed.empty() || collapsed.back() == ' ')) continue;
      collapsed += space ? ' ' : c;
    }
    if (collapsed.empty()) return;
    auto& runs = paragraphs.back();
    if (!runs.empty() && runs.back().link == inLink) runs.back().text += collapsed;
    else runs.push_back({collapsed, inLink});
  };
  auto newParagraph = [&] {
    if (!paragraphs.back().empty()) paragraphs.emplace_back();
  };
  std::size_t i = 0;
  while (i < body.size()) {
    if (body[i] != '<') {
      pending += body[i++];
      continue;
    }
    std::size_t end = body.find('>', i);
    if (end == std::string::npos) break;
    std::string tag = body.substr(i + 1, end - i - 1);
    bool closing = !tag.empty() && tag[0] == '/';
    std::string name;
    for (std::size_t k = closing ? 1 : 0; k < tag.size() && std::isalnum(static_cast<unsigned char>(tag[k])); ++k)
      name += static_cast<char>(std::tolower(static_cast<unsigned char>(tag[k])));
    flushText();
    i = end + 1;
    if (!closing && (name == "script" || name == "style")) {
      std::size_t close = body.find("</" + name, i);
      i = close == std::string::npos ? body.size() : body.find('>', close) + 1;
      if (i == 0) i = body.size();
      continue;
    }
    if (name == "a") inLink = !closing;
    else if (isBlockTag(name)) newParagraph();
  }
  flushText();
  if (paragraphs.back().empty()) paragraphs.pop_back();
  return paragraphs;
}

// A web view with a page: white under the laid-out page (which its document view draws).
void paintWebView(PaintContext& context, const View& view, const Rect& bounds) {
  auto* webView = dynamic_cast<const WebView*>(&view);
  if (!webView || !webView->hasLoadedPage()) return;
  fillRoundedRect(context, bounds, 0, Color::white());
}

// The laid-out page: only the part inside the current clip is drawn.
void paintWebDocument(PaintContext& context, const View& view, const Rect& bounds) {
  auto* documentView = dynamic_cast<const WebDocumentView*>(&view);
  if (!documentView || !documentView->document()) return;
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  cairo_clip_extents(context.cr, &x1, &y1, &x2, &y2);
  Rect visible = Rect(x1, y1, x2 - x1, y2 - y1).intersection(bounds);
  if (visible.isEmpty()) return;
  HtmlCairoCanvas canvas(context);
  documentView->document()->draw(canvas, visible);
}

}  // namespace

// The plain column pages were drawn in before the HTML engine: the title, then
// each paragraph's text and links wrapped at the width. Benchmarks compare the
// engine's drawing with it.
void paintPlainPageColumn(PaintContext& context, const WebView& web, const Rect& bounds) {
  fillRoundedRect(context, bounds, 0, Color::white());
  double scrolled = web.scrollView() ? web.scrollView()->bounds().y() : 0;
  Font font = Font::systemFont(kPageTextSize);
  double y = bounds.y() + kPageMargin - scrolled;
  const HtmlPage& page = web.page();
  if (!page.title.empty()) {
    Font titleFont = Font::boldSystemFont(kPageTextSize + 3);
    y += drawRichText(context, {{page.title, false}}, titleFont, Color::black(), {bounds.x() + kPageMargin, y},
                      bounds.width() - 2 * kPageMargin) + kPageMargin;
  }
  for (auto& paragraph : pageParagraphs(page.bodyInner)) {
    if (y > bounds.maxY()) break;
    y += drawRichText(context, paragraph, font, Color::rgb255(34, 34, 34), {bounds.x() + kPageMargin, y},
                      bounds.width() - 2 * kPageMargin) + kPageMargin / 2;
  }
}

namespace {

// A map: a plain grid that moves with the region's centre; the pins are subviews.
void paintMapView(PaintContext& context, const View& view, const Rect& bounds) {
  auto* mapView = dynamic_cast<const MapView*>(&view);
  if (!mapView) return;
  auto& map = *mapView;
  fillRoundedRect(context, bounds, 0, Color::rgb255(236, 232, 223));
  auto region = map.region();
  double shiftX = 0, shiftY = 0;
  if (region.span.longitudeDelta > 0 && region.span.latitudeDelta > 0) {
    shiftX = std::fmod(-region.center.longitude / region.span.longitudeDelta * bounds.width(), kMapGridSpacing);
    shiftY = std::fmod(region.center.latitude / region.span.latitudeDelta * bounds.height(), kMapGridSpacing);
  }
  if (!std::isfinite(shiftX) || !std::isfinite(shiftY)) shiftX = shiftY = 0;
  cairo_t* cr = context.cr;
  setSourceRgba(cr, 0.75, 0.73, 0.68);
  cairo_set_line_width(cr, 1);
  for (double x = bounds.x() + shiftX; x < bounds.maxX(); x += kMapGridSpacing) {
    cairo_move_to(cr, x, bounds.y());
    cairo_line_to(cr, x, bounds.maxY());
  }
  for (double y = bounds.y() + shiftY; y < bounds.maxY(); y += kMapGridSpacing) {
    cairo_move_to(cr, bounds.x(), y);
    cairo_line_to(cr, bounds.maxX(), y);
  }
  cairo_stroke(cr);
}

// A pin: a coloured head on a needle whose tip is the bottom centre.
void paintPin(PaintContext& context, const View& view, const Rect& bounds) {
  auto* pinView = dynamic_cast<const PinAnnotationView*>(&view);
  if (!pinView) return;
  auto& pin = *pinView;
  Color head = pin.pinColor() == PinAnnotationColor::Green    ? Color::rgb255(60, 180, 60)
               : pin.pinColor() == PinAnnotationColor::Purple ? Color::rgb255(150, 70, 200)
                                                              : Color::rgb255(220, 40, 40);
  double cx = bounds.midX(), radius = std::min(bounds.width(), bounds.height()) / 4;
  cairo_t* cr = context.cr;
  setSourceRgba(cr, 0.3, 0.3, 0.3);
  cairo_set_line_width(cr, 2);
  cairo_move_to(cr, cx, bounds.y() + radius * 2);
  cairo_line_to(cr, cx, bounds.maxY());
  cairo_stroke(cr);
  fillRoundedRect(context, {cx - radius, bounds.y() + 1, radius * 2, radius * 2}, radius, head);
}

}  // namespace

void registerBuiltinPainters() {
  static std::once_flag once;
  std::call_once(once, [] {
    registerPainter("Keyboard", paintKeyboard);
    registerPainter("NoticeText", paintNoticeText);
    registerPainter("WebView", paintWebView);
    registerPainter("WebDocumentView", paintWebDocument);
    // A page's node draws nothing: the page under it draws its text.
    registerPainterForType<WebPageNode>([](PaintContext&, const View&, const Rect&) {});
    WebView::setPageTextPreparer(prepareHtmlText);
    registerPainter("MapView", paintMapView);
    registerPainter("PinAnnotationView", paintPin);
    // A notice draws nothing of its own: its text is its label's, inside its box.
    registerPainterForType<ProgressHud>([](PaintContext&, const View&, const Rect&) {});
    // Nor do date wheels: each wheel's rows are labels of their own.
    registerPainterForType<DatePicker>([](PaintContext&, const View&, const Rect&) {});
    registerControlPainters();
  });
}

void paintGenericContent(PaintContext& context, const View& view, const Rect& bounds) {
  // A view that holds views shows them: its text would be written over them.
  if (!view.subviews().empty()) return;
  std::string text = view.automationText();
  if (text.empty()) return;
  drawTextBlock(context, text, Font::systemFont(kGenericTextSize), inkFor(view), bounds, TextAlignment::Left, 0);
}

}  // namespace platform::render
