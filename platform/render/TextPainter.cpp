#include "platform/render/TextPainter.h"

#include <cairo.h>
#include <fcntl.h>
#include <ft2build.h>
#include <pango/pangocairo.h>
#include <sys/stat.h>
#include <unistd.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

#include "platform/ui/View.h"

namespace platform::render {
namespace {

// Text is drawn on the main loop and, ahead of a web page's first paint, on
// the worker that laid the page out (prepareHtmlText). Both go through one
// font map, so the fonts a worker loads (fontsets, faces at their sizes, the
// glyphs' metrics and images Cairo keeps with them) are the ones the main
// loop's paint then finds. Pango's objects are not safe to use from two
// threads at once: every use of them holds this lock.
std::mutex& textLock() {
  static std::mutex& lock = *new std::mutex;  // a worker may end after the main thread's statics
  return lock;
}

PangoFontMap* sharedFontMap() {
  static PangoFontMap* map = pango_cairo_font_map_new();
  return map;
}

// One Pango context a thread over the shared font map, with hinting off and
// grey antialiasing so that drawing is the same at every scale and on every
// machine; drawing updates it to the target's transformation.
class ThreadContext {
 public:
  ThreadContext() : context_(pango_font_map_create_context(sharedFontMap())) {
    cairo_font_options_t* fo = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(fo, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(fo, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_antialias(fo, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(context_, fo);
    cairo_font_options_destroy(fo);
    // Glyphs go where their advances put them, not rounded to whole pixels,
    // so a line is exactly as wide as the metrics model measures it.
    pango_context_set_round_glyph_positions(context_, FALSE);
  }
  ~ThreadContext() {
    std::lock_guard lock(textLock());
    g_object_unref(context_);
  }
  ThreadContext(const ThreadContext&) = delete;
  ThreadContext& operator=(const ThreadContext&) = delete;
  PangoContext* get() const { return context_; }

 private:
  PangoContext* context_;
};

// The calling thread's context; the caller holds the text lock.
PangoContext* threadContext() {
  thread_local ThreadContext context;
  return context.get();
}

// Brings the thread's context to the target's transformation (without its
// translation). Updating it makes every layout lay itself out again, so it is
// updated only when the transformation differs: layouts kept between frames
// stay laid out while the scale stays.
PangoContext* contextFor(cairo_t* cr) {
  PangoContext* context = threadContext();
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  const PangoMatrix* current = pango_context_get_matrix(context);
  if (!current || current->xx != m.xx || current->xy != m.xy || current->yx != m.yx || current->yy != m.yy)
    pango_cairo_update_context(cr, context);
  return context;
}

PangoLayout* makeLayout(cairo_t* cr, const Font& font) {
  PangoContext* context = contextFor(cr);
  PangoLayout* layout = pango_layout_new(context);
  PangoFontDescription* desc = pango_font_description_new();
  pango_font_description_set_family(desc, kRenderFontFamily);
  pango_font_description_set_absolute_size(desc, std::max(1.0, font.pointSize) * PANGO_SCALE);
  pango_font_description_set_weight(desc, font.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_layout_set_font_description(layout, desc);
  pango_font_description_free(desc);
  // The metrics model adds advances one by one: no kerning, no ligatures.
  PangoAttrList* attributes = pango_attr_list_new();
  pango_attr_list_insert(attributes, pango_attr_font_features_new("kern 0, liga 0"));
  pango_layout_set_attributes(layout, attributes);
  pango_attr_list_unref(attributes);
  return layout;
}

// The text as one line: line breaks and tabs become spaces.
std::string oneLine(std::string text) {
  for (char& c : text)
    if (c == '\n' || c == '\r' || c == '\t') c = ' ';
  return text;
}

// Characters the metrics model measures with the drawing font's own advances:
// printable ASCII, CJK ideographs, CJK punctuation and full-width forms.
bool hasFontAdvance(char32_t c) {
  return (c >= 0x20 && c <= 0x7E) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3000 && c <= 0x303F) ||
         (c >= 0xFF01 && c <= 0xFF60);
}

// Pango takes valid UTF-8 only; the metrics model's decoding replaces bad bytes.
std::string validUtf8(const std::string& text) { return TextMetrics::encode(TextMetrics::decode(text)); }

// Cuts a line into the pieces drawn one by one, from `x` on: runs of
// characters whose advances the metrics model takes from this font are drawn
// as they are; any other character is drawn alone, centred in the advance the
// model gives it (`cell`; -1 for a run), so that the line is as wide as measured.
template <class Show>
void cutIntoPieces(const std::string& text, const Font& font, double x, Show show) {
  std::u32string run;
  double runX = x;
  for (char32_t c : TextMetrics::decode(oneLine(text))) {
    double advance = TextMetrics::advance(c, font);
    if (hasFontAdvance(c)) {
      if (run.empty()) runX = x;
      run += c;
    } else {
      if (!run.empty()) show(run, runX, -1.0);
      run.clear();
      if (advance > 0) show(std::u32string(1, c), x, advance);
    }
    x += advance;
  }
  if (!run.empty()) show(run, runX, -1.0);
}

// Sets `part` into the layout; where its left edge goes from `x` (centred in
// `cell` when one is given), and the distance from the line box's top to
// where it is drawn from.
Point placePiece(PangoLayout* layout, const std::u32string& part, double x, double cell, const Font& font) {
  std::string utf8 = TextMetrics::encode(part);
  pango_layout_set_text(layout, utf8.data(), static_cast<int>(utf8.size()));
  double baseline = static_cast<double>(pango_layout_get_baseline(layout)) / PANGO_SCALE;
  if (cell >= 0) {
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    x += (cell - static_cast<double>(logical.width) / PANGO_SCALE) / 2;
  }
  return {x, font.ascender() - baseline};
}

}  // namespace

namespace {
// The recording of this thread, if one lives, and the view being painted.
thread_local TextRecording* activeRecording = nullptr;
thread_local const View* viewBeingPainted = nullptr;
}  // namespace

struct TextRecordingAccess {
  // Notes a line whose box is `local` in the target's user space; answers
  // whether to draw it.
  static bool note(cairo_t* cr, const std::string& text, const Font& font, const Color& color, const Rect& local) {
    TextRecording* recording = activeRecording;
    if (!recording) return true;
    double x1 = local.x(), y1 = local.y(), x2 = local.maxX(), y2 = local.maxY();
    double cx1 = 0, cy1 = 0, cx2 = 0, cy2 = 0;
    cairo_clip_extents(cr, &cx1, &cy1, &cx2, &cy2);
    x1 = std::max(x1, cx1), y1 = std::max(y1, cy1), x2 = std::min(x2, cx2), y2 = std::min(y2, cy2);
    if (x2 > x1 && y2 > y1) {
      double xs[4] = {x1, x2, x1, x2}, ys[4] = {y1, y1, y2, y2};
      for (int i = 0; i < 4; ++i) cairo_user_to_device(cr, &xs[i], &ys[i]);
      const double left = std::min({xs[0], xs[1], xs[2], xs[3]}), right = std::max({xs[0], xs[1], xs[2], xs[3]});
      const double top = std::min({ys[0], ys[1], ys[2], ys[3]}), bottom = std::max({ys[0], ys[1], ys[2], ys[3]});
      const Rect box(left, top, right - left, bottom - top);
      recording->texts_.push_back({text, box, color, font, viewBeingPainted});
      for (const Rect& out : recording->leftOut_)
        if (out.contains(box.center())) return false;
    }
    return recording->paint_;
  }
  static bool painting() { return !activeRecording || activeRecording->paint_; }
};

TextRecording::TextRecording(bool paint) : paint_(paint), outer_(activeRecording) { activeRecording = this; }
TextRecording::~TextRecording() { activeRecording = outer_; }

TextRecording::Painting::Painting(const View* view) : before_(viewBeingPainted) {
  if (activeRecording) viewBeingPainted = view;
}
TextRecording::Painting::~Painting() { viewBeingPainted = before_; }

void drawTextLine(PaintContext& context, const std::string& text, const Font& font, const Color& color, Point origin) {
  if (text.empty() || color.isClear()) return;
  if (!TextRecordingAccess::note(context.cr, text, font, color,
                                 {origin.x, origin.y, TextMetrics::lineWidth(text, font), font.lineHeight()}))
    return;
  std::lock_guard lock(textLock());
  cairo_t* cr = context.cr;
  PangoLayout* layout = makeLayout(cr, font);
  setSourceColor(cr, color);
  cutIntoPieces(text, font, origin.x, [&](const std::u32string& part, double x, double cell) {
    Point at = placePiece(layout, part, x, cell, font);
    cairo_move_to(cr, at.x, origin.y + at.y);
    pango_cairo_show_layout(cr, layout);
  });
  g_object_unref(layout);
}

LaidOutLine::LaidOutLine(PaintContext& context, const std::string& text, const Font& font)
    : text_(text), font_(font), width_(TextMetrics::lineWidth(text, font)) {
  if (text.empty()) return;
  std::lock_guard lock(textLock());
  cutIntoPieces(text, font, 0, [&](const std::u32string& part, double x, double cell) {
    PangoLayout* layout = makeLayout(context.cr, font);
    Point at = placePiece(layout, part, x, cell, font);
    pieces_.push_back({layout, at.x, at.y});
  });
}

LaidOutLine::~LaidOutLine() {
  if (pieces_.empty()) return;
  std::lock_guard lock(textLock());
  for (auto& piece : pieces_) g_object_unref(piece.layout);
}

LaidOutLine::LaidOutLine(LaidOutLine&& other) noexcept
    : pieces_(std::move(other.pieces_)), text_(std::move(other.text_)), font_(other.font_), width_(other.width_) {
  other.pieces_.clear();
}

LaidOutLine& LaidOutLine::operator=(LaidOutLine&& other) noexcept {
  if (this != &other) {
    if (!pieces_.empty()) {
      std::lock_guard lock(textLock());
      for (auto& piece : pieces_) g_object_unref(piece.layout);
    }
    pieces_ = std::move(other.pieces_);
    other.pieces_.clear();
    text_ = std::move(other.text_);
    font_ = other.font_;
    width_ = other.width_;
  }
  return *this;
}

void LaidOutLine::draw(PaintContext& context, const Color& color, Point origin) const {
  if (pieces_.empty() || color.isClear()) return;
  if (!TextRecordingAccess::note(context.cr, text_, font_, color, {origin.x, origin.y, width_, font_.lineHeight()}))
    return;
  std::lock_guard lock(textLock());
  cairo_t* cr = context.cr;
  contextFor(cr);
  setSourceColor(cr, color);
  for (auto& piece : pieces_) {
    cairo_move_to(cr, origin.x + piece.x, origin.y + piece.y);
    pango_cairo_show_layout(cr, piece.layout);
  }
}


void drawTextBlock(PaintContext& context, const std::string& text, const Font& font, const Color& color,
                   const Rect& rect, TextAlignment alignment, int maxLines, LineBreakMode mode) {
  if (text.empty() || rect.width() <= 0 || rect.height() <= 0 || color.isClear()) return;
  double lineHeight = font.lineHeight();
  if (!(lineHeight > 0)) return;
  int fitting = std::max(1, static_cast<int>(std::floor(rect.height() / lineHeight + 1e-9)));
  int lines = maxLines > 0 ? std::min(maxLines, fitting) : fitting;
  TextLayout layout = TextMetrics::layoutText(text, font, rect.width(), mode, lines);
  double top = rect.y() + (rect.height() - lineHeight * static_cast<double>(layout.lines.size())) / 2;
  for (auto& line : layout.lines) {
    double w = TextMetrics::lineWidth(line, font);
    double x = rect.x();
    if (alignment == TextAlignment::Center) x += (rect.width() - w) / 2;
    else if (alignment == TextAlignment::Right) x += rect.width() - w;
    drawTextLine(context, line, font, color, {x, top});
    top += lineHeight;
  }
}

double drawRichText(PaintContext& context, const std::vector<TextRun>& runs, const Font& font, const Color& color,
                    Point origin, double width) {
  if (runs.empty() || width <= 0) return 0;
  constexpr char kLinkColour[] = "#0645AD";
  std::string markup;
  for (auto& run : runs) {
    std::string valid = validUtf8(run.text);
    gchar* escaped = g_markup_escape_text(valid.data(), static_cast<gssize>(valid.size()));
    if (run.link) markup += std::string("<span foreground=\"") + kLinkColour + "\" underline=\"single\">";
    markup += escaped;
    if (run.link) markup += "</span>";
    g_free(escaped);
  }
  cairo_t* cr = context.cr;
  std::lock_guard lock(textLock());
  PangoLayout* layout = makeLayout(cr, font);
  const bool paint = TextRecordingAccess::painting();
  pango_layout_set_width(layout, static_cast<int>(width * PANGO_SCALE));
  pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
  pango_layout_set_markup(layout, markup.data(), static_cast<int>(markup.size()));
  PangoRectangle logical;
  pango_layout_get_extents(layout, nullptr, &logical);
  // Noted as one block in the text's colour (its links are another colour).
  std::string whole;
  for (auto& run : runs) whole += run.text;
  TextRecordingAccess::note(cr, whole, font, color,
                            {origin.x, origin.y, width, static_cast<double>(logical.height) / PANGO_SCALE});
  if (paint) {
    setSourceColor(cr, color);
    cairo_move_to(cr, origin.x, origin.y);
    pango_cairo_show_layout(cr, layout);
  }
  g_object_unref(layout);
  return static_cast<double>(logical.height) / PANGO_SCALE;
}

Color inkFor(const View& view) {
  for (const View* v = &view; v; v = v->superview().get()) {
    const Color& bg = v->backgroundColor();
    if (bg.alpha < 0.5 || bg.pattern) continue;
    double luminance = 0.299 * bg.red + 0.587 * bg.green + 0.114 * bg.blue;
    return luminance < 0.5 ? Color::white() : Color::rgb255(34, 34, 34);
  }
  return Color::rgb255(34, 34, 34);
}

}  // namespace platform::render

#if defined(__SANITIZE_ADDRESS__)
// Fontconfig keeps its font cache for the life of the process (and the
// desktop's display libraries theirs); the leak checker would report them at
// exit in every program that draws.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig\nleak:libpango\nleak:libSDL2\nleak:libX11\nleak:libdbus\nleak:libwayland\n";
}
#endif

// ---- Font files ----
//
// The faces Cairo draws with are read from their files, not mapped.
//
// FreeType maps a font file whole and reads a glyph's outline out of the
// mapping: each outline read brings the pages around it into the process, and
// the CJK face's outlines lie spread over 5 MB, so drawing the texts of a few
// dozen screens held most of the file resident (3.5 MB) for glyphs whose
// images Cairo already keeps. Opened on a stream that reads through the file
// descriptor, FreeType copies what it keeps of the face (its tables of
// characters and glyph places) once, and reads each outline into a block it
// frees when the glyph is made. Cairo opens its faces with FT_New_Face; this
// one, in the program, is the one Cairo's call reaches, and it opens the same
// face by FreeType's own FT_Open_Face.

//
// Opening a face and laying out text read the file in many small pieces (a
// table's header, a character map's segment, a few bytes of a glyph's
// metrics: hundreds of reads of under 64 bytes each at a launch), near a few
// places of the file in turn. The stream keeps the last few pages it read
// around those places, so each small read costs a copy, not a call into the
// kernel; an outline, or any read larger than a page, goes to the file.

namespace {

// Reads up to this size are served from a kept window of the file.
constexpr unsigned long kFontPage = 4096;
constexpr std::size_t kFontWindows = 4;

struct FontStream {
  FT_StreamRec rec;  // first: FreeType holds a pointer to it
  struct Window {
    unsigned long start = 0, length = 0;
    unsigned char bytes[2 * kFontPage];
  } windows[kFontWindows];
  std::size_t next = 0;
};

unsigned long readFile(int fd, unsigned long offset, unsigned char* buffer, unsigned long count) {
  unsigned long got = 0;
  while (got < count) {
    const ssize_t n = ::pread(fd, buffer + got, count - got, static_cast<off_t>(offset + got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<unsigned long>(n);
  }
  return got;
}

unsigned long readAt(FT_Stream stream, unsigned long offset, unsigned char* buffer, unsigned long count) {
  // A count of 0 is a seek: 0 says it worked.
  if (count == 0) return offset <= stream->size ? 0 : 1;
  const int fd = static_cast<int>(stream->descriptor.value);
  if (count > kFontPage) return readFile(fd, offset, buffer, count);
  auto* file = reinterpret_cast<FontStream*>(stream);
  for (const auto& window : file->windows)
    if (window.length > 0 && offset >= window.start && offset + count <= window.start + window.length) {
      std::memcpy(buffer, window.bytes + (offset - window.start), count);
      return count;
    }
  // The page the read begins in and the next: a read of at most a page fits.
  auto& window = file->windows[file->next++ % kFontWindows];
  window.start = offset - offset % kFontPage;
  window.length = readFile(fd, window.start, window.bytes, sizeof window.bytes);
  if (offset >= window.start + window.length) return 0;
  const unsigned long got = std::min(count, window.start + window.length - offset);
  std::memcpy(buffer, window.bytes + (offset - window.start), got);
  return got;
}

void closeStream(FT_Stream stream) {
  ::close(static_cast<int>(stream->descriptor.value));
  std::free(stream->pathname.pointer);
  delete reinterpret_cast<FontStream*>(stream);
}

}  // namespace

extern "C" FT_Error FT_New_Face(FT_Library library, const char* path, FT_Long index, FT_Face* face) {
  if (!path) return FT_Err_Invalid_Argument;
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return FT_Err_Cannot_Open_Resource;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return FT_Err_Cannot_Open_Resource;
  }
  auto* file = new (std::nothrow) FontStream{};
  if (!file) {
    ::close(fd);
    return FT_Err_Out_Of_Memory;
  }
  FT_Stream stream = &file->rec;
  stream->size = static_cast<unsigned long>(st.st_size);
  stream->descriptor.value = fd;
  stream->pathname.pointer = ::strdup(path);
  stream->read = readAt;
  stream->close = closeStream;
  FT_Open_Args args{};
  args.flags = FT_OPEN_STREAM;
  args.stream = stream;
  // FreeType closes the stream when the face goes, or at once when it cannot
  // open one.
  return FT_Open_Face(library, &args, index, face);
}
