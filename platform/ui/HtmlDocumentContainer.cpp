/*
 * Answers the HTML engine's questions while a page is parsed, laid out and drawn. Parsing collects
 * the picture and sheet addresses the page wants, and hands back a sheet already given; layout
 * measures text with the fonts made here and takes picture sizes from the images that have
 * arrived. Drawing turns the engine's boxes, text and markers into canvas calls, which go out only
 * while the drawing pointer is set. Addresses go through one resolver with a cache, so a picture
 * is looked up under the same key it was requested by. The viewport must be set before the engine
 * asks for the client rectangle or media features.
 */
#include "platform/ui/HtmlDocumentContainer.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>

#include "platform/foundation/Text.h"
#include "platform/foundation/Url.h"
#include "platform/ui/HtmlDocument.h"
#include "platform/ui/Image.h"
#include "platform/ui/LineBreaks.h"
#include "platform/ui/TextMetrics.h"

namespace platform {

namespace {

// Only a name to hand the engine: create_font ignores family names, so changing it changes no
// glyph.
constexpr char kDefaultFontName[] = "System";
// CSS weights from 600 up draw bold, those below regular; there are no weights in between.
constexpr int kBoldWeight = 600;
constexpr double kPointsPerCssPoint = 96.0 / 72.0;  // CSS "pt" in page points (CSS pixels)
// Bits per colour component, as the CSS "color" media feature counts them.
constexpr int kColourBits = 8;
constexpr int kScreenResolution = 326;
// A clip that is open along one axis reaches this far.
constexpr double kOpenClipExtent = 1e7;

// The engine's alpha runs 0 to 255, ours 0 to 1: an alpha of 51 becomes 0.2.
Color colorOf(const litehtml::web_color& c) { return Color::rgb255(c.red, c.green, c.blue, c.alpha / 255.0); }

Rect rectOf(const litehtml::position& p) { return Rect(p.x, p.y, p.width, p.height); }

// Groove, ridge, inset and outset have no style of their own here and draw solid. None and hidden
// would come out solid too, so callers ask drawsBorder first.
HtmlBorderStyle borderStyleOf(litehtml::border_style style) {
  switch (style) {
    case litehtml::border_style_dashed: return HtmlBorderStyle::Dashed;
    case litehtml::border_style_dotted: return HtmlBorderStyle::Dotted;
    case litehtml::border_style_double: return HtmlBorderStyle::Double;
    default: return HtmlBorderStyle::Solid;
  }
}

// A side needs a width, a visible style and a colour that is not fully transparent; otherwise no
// line is stroked for it.
bool drawsBorder(const litehtml::border& b) {
  return b.width > 0 && b.style != litehtml::border_style_none && b.style != litehtml::border_style_hidden &&
         b.color.alpha > 0;
}

// The text of an ordered list's marker.
std::string numberedMarker(litehtml::list_style_type type, int index) {
  switch (type) {
    case litehtml::list_style_type_lower_alpha:
    case litehtml::list_style_type_lower_latin:
      // Index 3 gives "c.". An index outside 1 to 26 has no single letter, so it leaves the switch
      // and is written as a decimal: 27 gives "27.".
      if (index >= 1 && index <= 26) return std::string(1, char('a' + index - 1)) + ".";
      break;
    case litehtml::list_style_type_upper_alpha:
    case litehtml::list_style_type_upper_latin:
      if (index >= 1 && index <= 26) return std::string(1, char('A' + index - 1)) + ".";
      break;
    case litehtml::list_style_type_decimal_leading_zero:
      // 7 gives "07.", 12 gives "12.".
      return (index < 10 ? "0" : "") + std::to_string(index) + ".";
    // Numbering systems not handled above, such as roman, are written as plain decimals.
    default: break;
  }
  return std::to_string(index) + ".";
}

bool isBulleted(litehtml::list_style_type type) {
  return type == litehtml::list_style_type_disc || type == litehtml::list_style_type_circle ||
         type == litehtml::list_style_type_square;
}

}  // namespace

HtmlDocumentContainer::HtmlDocumentContainer(std::string base) : baseUrl(std::move(base)) {}

// An empty base means the page's own. The cache key holds the base actually used, so entries made
// before set_base_url changes it are not mistaken for later ones.
std::string HtmlDocumentContainer::resolve(const std::string& href, const std::string& base) const {
  const std::string& against = base.empty() ? baseUrl : base;
  // One lookup both finds an old entry and reserves an empty one, which has to be filled before
  // returning or later calls would get the empty string.
  auto [known, added] = resolved_.try_emplace({href, against});
  if (!added) return known->second;
  std::string reference = trimWhitespaceAndNewlines(href);
  auto baseParsed = parseUrl(against);
  auto resolved = baseParsed ? resolveUrl(*baseParsed, reference) : std::nullopt;
  // When the base does not parse or the reference cannot be resolved against it, the trimmed
  // reference itself is the answer, and it is cached like the rest.
  known->second = resolved ? resolved->absoluteString() : reference;
  return known->second;
}

// The reference points into fonts_, which may move when create_font adds to it, so do not keep it
// across that call.
const HtmlFont& HtmlDocumentContainer::fontFor(litehtml::uint_ptr handle) const {
  static const HtmlFont fallback{Font::systemFont(HtmlDocument::kDefaultFontSize), false, false, false, false};
  // Handles are places in fonts_ counted from 1, leaving 0 for "no font". Zero or a handle never
  // given out gets the default font.
  if (handle == 0 || handle > fonts_.size()) return fallback;
  return fonts_[handle - 1];
}

// An address stored with a null picture counts as not arrived. The pointer stays owned by the
// images map and must not outlive its entry.
const Image* HtmlDocumentContainer::imageFor(const std::string& address) const {
  auto it = images.find(address);
  return it == images.end() || !it->second ? nullptr : it->second.get();
}

// ---- Fonts and text ------------------------------------------------------------------------------

litehtml::uint_ptr HtmlDocumentContainer::create_font(const litehtml::tchar_t*, int size, int weight,
                                                      litehtml::font_style italic, unsigned int decoration,
                                                      litehtml::font_metrics* fm) {
  // One CJK family draws every page; the page's family names choose nothing.
  double points = std::clamp(size, 1, 1000);
  HtmlFont font;
  font.font = weight >= kBoldWeight ? Font::boldSystemFont(points) : Font::systemFont(points);
  font.italic = italic == litehtml::fontStyleItalic;
  font.underline = decoration & litehtml::font_decoration_underline;
  font.lineThrough = decoration & litehtml::font_decoration_linethrough;
  font.overline = decoration & litehtml::font_decoration_overline;
  if (fm) {
    // Heights are rounded up to the engine's whole units so that glyphs are not cut, and the
    // descent is what remains: a line height of 18.4 and an ascender of 14.2 give 19, 15 and 4.
    // Rounding the descent by itself could make the parts exceed the height.
    fm->height = int(std::ceil(font.font.lineHeight()));
    fm->ascent = int(std::ceil(font.font.ascender()));
    fm->descent = std::max(0, fm->height - fm->ascent);
    fm->x_height = int(std::round(points / 2));
    // Spaces are drawn only in decorated text, where the line has to run on between the words.
    fm->draw_spaces = font.underline || font.lineThrough || font.overline;
  }
  fonts_.push_back(font);
  return fonts_.size();
}

// A handle is a place in fonts_, so erasing a font would make every later handle name the wrong
// one.
void HtmlDocumentContainer::delete_font(litehtml::uint_ptr) {
  // Handles stay valid for the document's life; fonts are small records.
}

int HtmlDocumentContainer::text_width(const litehtml::tchar_t* text, litehtml::uint_ptr hFont) {
  if (!text) return 0;
  // Rounded up so that a word never gets a box narrower than itself. The small allowance absorbs
  // floating-point noise: 42.0000000001 stays 42 instead of becoming 43.
  return int(std::ceil(TextMetrics::lineWidth(text, fontFor(hFont).font) - 1e-9));
}

void HtmlDocumentContainer::split_text(const char* text, const std::function<void(const litehtml::tchar_t*)>& on_word,
                                       const std::function<void(const litehtml::tchar_t*)>& on_space) {
  if (!text) return;
  // Works on whole code points, so a word is never cut inside a UTF-8 character.
  const std::u32string points = TextMetrics::decode(text);
  const auto isWhite = [](char32_t c) { return c == U' ' || c == U'\t' || c == U'\n' || c == U'\r' || c == U'\f'; };
  const std::vector<std::size_t> breaks = lineBreakOpportunities(points);
  auto nextBreak = breaks.begin();
  std::u32string word;
  auto endWord = [&] {
    // The encoded string lives only for the duration of the call, so the callback has to copy what
    // it keeps.
    if (!word.empty()) on_word(TextMetrics::encode(word).c_str());
    word.clear();
  };
  for (std::size_t i = 0; i < points.size(); ++i) {
    while (nextBreak != breaks.end() && *nextBreak < i) ++nextBreak;
    // A break at i ends the word before point i, and both lists are walked forward together, which
    // relies on the breaks being in ascending order. A break beside white space finds the word
    // already empty and sends nothing twice.
    if (nextBreak != breaks.end() && *nextBreak == i) endWord();
    if (isWhite(points[i])) {
      endWord();
      on_space(TextMetrics::encode(std::u32string(1, points[i])).c_str());
    } else {
      word.push_back(points[i]);
    }
  }
  // The last word has no break or space after it inside the loop, so it is sent here.
  endWord();
}

void HtmlDocumentContainer::draw_text(litehtml::uint_ptr, const litehtml::tchar_t* text, litehtml::uint_ptr hFont,
                                      litehtml::web_color color, const litehtml::position& pos) {
  // Without a canvas there is nowhere to draw, so the call does nothing; the drawing methods below
  // follow the same rule.
  if (!text || !*text || !drawing) return;
  drawing->drawText(text, fontFor(hFont), colorOf(color), {double(pos.x), double(pos.y)});
}

// 12pt gives 16 pixels; 10pt gives 13.33, rounded to 13.
int HtmlDocumentContainer::pt_to_px(int pt) const { return int(std::round(pt * kPointsPerCssPoint)); }

int HtmlDocumentContainer::get_default_font_size() const { return HtmlDocument::kDefaultFontSize; }

const litehtml::tchar_t* HtmlDocumentContainer::get_default_font_name() const { return kDefaultFontName; }

// Works byte by byte. In the "C" locale only ASCII letters change, so the bytes of longer UTF-8
// characters pass through whole. The cast to unsigned char is needed because toupper and tolower
// are undefined for negative values other than EOF.
void HtmlDocumentContainer::transform_text(litehtml::tstring& text, litehtml::text_transform tt) {
  if (tt == litehtml::text_transform_uppercase) {
    for (auto& c : text) c = char(std::toupper(static_cast<unsigned char>(c)));
  } else if (tt == litehtml::text_transform_lowercase) {
    for (auto& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
  } else if (tt == litehtml::text_transform_capitalize && !text.empty()) {
    text[0] = char(std::toupper(static_cast<unsigned char>(text[0])));
  }
}

// ---- Boxes, borders, markers ---------------------------------------------------------------------

void HtmlDocumentContainer::draw_list_marker(litehtml::uint_ptr, const litehtml::list_marker& marker) {
  HtmlCanvas* canvas = drawing;
  if (!canvas) return;
  Rect box = rectOf(marker.pos);
  Color color = colorOf(marker.color);
  if (!marker.image.empty()) {
    // A marker picture that has not arrived falls through to the marker type, so the item still
    // gets its bullet or number.
    if (const Image* picture = imageFor(resolve(marker.image, marker.baseurl ? marker.baseurl : ""))) {
      canvas->drawImage(*picture, box);
      return;
    }
  }
  if (marker.marker_type == litehtml::list_style_type_none) return;
  if (isBulleted(marker.marker_type)) {
    HtmlListMarker kind = marker.marker_type == litehtml::list_style_type_circle   ? HtmlListMarker::Circle
                          : marker.marker_type == litehtml::list_style_type_square ? HtmlListMarker::Square
                                                                                   : HtmlListMarker::Disc;
    canvas->drawListMarker(kind, box, color);
    return;
  }
  // A numbered marker ends a little before the item's text, on its line.
  const HtmlFont& font = fontFor(marker.font);
  std::string text = numberedMarker(marker.marker_type, marker.index);
  double width = TextMetrics::lineWidth(text, font.font);
  // Centres the text's line on the marker box: with a box from 10 to 16 and a line height of 20,
  // the top is 16 - 20 + 7 = 3, so the line spans 3 to 23 around the box's middle at 13.
  double lineTop = box.maxY() - font.font.lineHeight() + (font.font.lineHeight() - box.height()) / 2;
  // The text ends at the box's middle, however wide it is: a box at 20, 6 wide, with text 15 wide
  // starts at 20 - 15 + 6 - 3 = 8 and ends at 23. Longer numbers therefore grow to the left, away
  // from the item.
  canvas->drawText(text, font, color, {box.x() - width + box.width() - box.width() / 2, lineTop});
}

void HtmlDocumentContainer::draw_background(litehtml::uint_ptr, const litehtml::background_paint& bg) {
  HtmlCanvas* canvas = drawing;
  if (!canvas) return;
  Rect clip = rectOf(bg.clip_box);
  // The colour goes down first, so it shows through a translucent picture and stands alone until
  // the picture arrives.
  if (bg.color.alpha > 0) canvas->fillRect(clip, colorOf(bg.color), bg.border_radius.top_left_x);
  if (bg.image.empty()) return;
  const Image* picture = imageFor(resolve(bg.image, bg.baseurl));
  // The tile's size divides and steps the loops below, so a zero size must stop here or they would
  // never advance.
  if (!picture || bg.image_size.width <= 0 || bg.image_size.height <= 0) return;
  // Edge tiles reach past the box and are cut by this clip. Nothing may return before the matching
  // popClip.
  canvas->pushClip(clip);
  Rect tile(bg.position_x, bg.position_y, bg.image_size.width, bg.image_size.height);
  bool repeatX = bg.repeat == litehtml::background_repeat_repeat || bg.repeat == litehtml::background_repeat_repeat_x;
  bool repeatY = bg.repeat == litehtml::background_repeat_repeat || bg.repeat == litehtml::background_repeat_repeat_y;
  double startX = tile.x(), startY = tile.y();
  // Moves the start by whole tiles to the last one beginning at or before the clip's left edge. A
  // tile at 30, 20 wide, in a clip from 0 moves back ceil(30 / 20) = 2 tiles to -10; one at -50
  // moves forward 2 to -10, skipping tiles out of sight.
  if (repeatX) startX -= std::ceil((tile.x() - clip.x()) / tile.width()) * tile.width();
  if (repeatY) startY -= std::ceil((tile.y() - clip.y()) / tile.height()) * tile.height();
  // Along an axis that does not repeat, the test holds only for the starting value, so the loop
  // runs once.
  for (double y = startY; repeatY ? y < clip.maxY() : y == startY; y += tile.height()) {
    for (double x = startX; repeatX ? x < clip.maxX() : x == startX; x += tile.width()) {
      canvas->drawImage(*picture, Rect(x, y, tile.width(), tile.height()));
    }
  }
  canvas->popClip();
}

void HtmlDocumentContainer::draw_borders(litehtml::uint_ptr, const litehtml::borders& borders,
                                         const litehtml::position& draw_pos, bool) {
  HtmlCanvas* canvas = drawing;
  if (!canvas) return;
  Rect box = rectOf(draw_pos);
  // Each side as a line along the middle of its width.
  if (drawsBorder(borders.top)) {
    // A top side 4 wide on a box at 10 is stroked at 12 and covers 10 to 14, staying inside the
    // box.
    double w = borders.top.width, y = box.y() + w / 2;
    canvas->strokeLine({box.x(), y}, {box.maxX(), y}, w, colorOf(borders.top.color), borderStyleOf(borders.top.style));
  }
  if (drawsBorder(borders.bottom)) {
    double w = borders.bottom.width, y = box.maxY() - w / 2;
    canvas->strokeLine({box.x(), y}, {box.maxX(), y}, w, colorOf(borders.bottom.color),
                       borderStyleOf(borders.bottom.style));
  }
  // The sides run the full length of the box and overlap at the corners, so the left and right
  // sides, stroked last, lie over the top and bottom there.
  if (drawsBorder(borders.left)) {
    double w = borders.left.width, x = box.x() + w / 2;
    canvas->strokeLine({x, box.y()}, {x, box.maxY()}, w, colorOf(borders.left.color),
                       borderStyleOf(borders.left.style));
  }
  if (drawsBorder(borders.right)) {
    double w = borders.right.width, x = box.maxX() - w / 2;
    canvas->strokeLine({x, box.y()}, {x, box.maxY()}, w, colorOf(borders.right.color),
                       borderStyleOf(borders.right.style));
  }
}

// An axis marked not valid is left unclipped by stretching the rectangle far both ways along it.
// Corner radii are not applied: the clip is a plain rectangle.
void HtmlDocumentContainer::set_clip(const litehtml::position& pos, const litehtml::border_radiuses&, bool valid_x,
                                     bool valid_y) {
  Rect clip = rectOf(pos);
  if (!valid_x) clip = Rect(-kOpenClipExtent, clip.y(), 2 * kOpenClipExtent, clip.height());
  if (!valid_y) clip = Rect(clip.x(), -kOpenClipExtent, clip.width(), 2 * kOpenClipExtent);
  if (drawing) drawing->pushClip(clip);
}

// Pops what set_clip pushed. Both check the drawing pointer, so it must not change between the two
// or the canvas's clips fall out of balance.
void HtmlDocumentContainer::del_clip() {
  if (drawing) drawing->popClip();
}

// ---- Pictures and sheets -------------------------------------------------------------------------

void HtmlDocumentContainer::load_image(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl, bool) {
  if (!src) return;
  std::string address = resolve(src, baseurl ? baseurl : "");
  auto parsed = parseUrl(address);
  if (parsed && parsed->isHttpOrHttps()) wantedImages.insert(address);
}

void HtmlDocumentContainer::get_image_size(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl,
                                           litehtml::size& sz) {
  // Zero is the answer until the picture arrives, which is why an arrival calls for another
  // layout.
  sz.width = sz.height = 0;
  if (!src) return;
  if (const Image* picture = imageFor(resolve(src, baseurl ? baseurl : ""))) {
    Size size = picture->size();
    sz.width = int(std::round(size.width));
    sz.height = int(std::round(size.height));
  }
}

void HtmlDocumentContainer::import_css(litehtml::tstring& text, const litehtml::tstring& url,
                                       litehtml::tstring& baseurl) {
  std::string address = resolve(url, baseurl);
  auto parsed = parseUrl(address);
  if (!parsed || !parsed->isHttpOrHttps()) return;
  // Noted even when the sheet is already at hand, so the set lists what the page refers to, not
  // only what is still to be fetched.
  wantedStyleSheets.insert(address);
  auto it = styleSheets.find(address);
  // With no sheet at hand, text and baseurl stay as the caller passed them.
  if (it != styleSheets.end()) {
    text = it->second;
    baseurl = address;  // the sheet's own addresses resolve against it
  }
}

// ---- The page ------------------------------------------------------------------------------------

void HtmlDocumentContainer::set_caption(const litehtml::tchar_t* caption) {
  if (caption) title = caption;
}

void HtmlDocumentContainer::set_base_url(const litehtml::tchar_t* base_url) {
  // Resolved against the base in force so far, so a relative <base href> works too. An empty one
  // leaves the base alone.
  if (base_url && *base_url) baseUrl = resolve(base_url);
}

// Nothing to do: linked style sheets reach us through import_css.
void HtmlDocumentContainer::link(const std::shared_ptr<litehtml::document>&, const litehtml::element::ptr&) {}

// The click is only recorded, not followed. The address stays until the next click, since nothing
// in this class clears it, so a caller should empty it before sending a click through the engine.
void HtmlDocumentContainer::on_anchor_click(const litehtml::tchar_t* url, const litehtml::element::ptr&) {
  if (url) clickedLink = resolve(url);
}

void HtmlDocumentContainer::set_cursor(const litehtml::tchar_t*) {}

void HtmlDocumentContainer::get_client_rect(litehtml::position& client) const {
  client = litehtml::position(0, 0, viewportWidth, viewportHeight);
}

std::shared_ptr<litehtml::element> HtmlDocumentContainer::create_element(const litehtml::tchar_t*,
                                                                         const litehtml::string_map&,
                                                                         const std::shared_ptr<litehtml::document>&) {
  return nullptr;  // the engine's own elements
}

void HtmlDocumentContainer::get_media_features(litehtml::media_features& media) const {
  media.type = litehtml::media_type_screen;
  // The device is reported as being the size of the viewport, so width and device-width queries
  // agree.
  media.width = media.device_width = viewportWidth;
  media.height = media.device_height = viewportHeight;
  media.color = kColourBits;
  media.color_index = 0;
  media.monochrome = 0;
  media.resolution = kScreenResolution;
}

// What :lang() rules are matched against. It is fixed, not read from the device, so a page is
// styled alike on every machine.
void HtmlDocumentContainer::get_language(litehtml::tstring& language, litehtml::tstring& culture) const {
  language = "zh";
  culture = "CN";
}

}  // namespace platform
