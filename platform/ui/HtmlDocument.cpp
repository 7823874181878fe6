#include "platform/ui/HtmlDocument.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <set>

#include "platform/foundation/Text.h"
#include "platform/ui/HtmlCanvas.h"
#include "platform/ui/HtmlDocumentContainer.h"
#include "platform/ui/TextMetrics.h"

// After the engine's own header, which its parts need before them.
#include <el_text.h>

namespace platform {

namespace {

// Our master sheet: the display of each element, the spacing of blocks,
// headings, lists and tables, link colours. The page's sheets go over it.
constexpr char kMasterStyleSheet[] = R"css(
html { display: block; position: relative; }
head, meta, title, link, style, script, template, noscript, option { display: none; }
body { display: block; margin: 8px; color: #222222; line-height: 1.5; }
div, section, article, header, footer, nav, aside, main, figure, figcaption, address,
form, fieldset, details, summary, center, hgroup { display: block; }
center { text-align: center; }
p { display: block; margin-top: 1em; margin-bottom: 1em; }
h1, h2, h3, h4, h5, h6 { display: block; font-weight: bold; }
h1 { font-size: 2em; margin-top: 0.67em; margin-bottom: 0.67em; }
h2 { font-size: 1.5em; margin-top: 0.83em; margin-bottom: 0.83em; }
h3 { font-size: 1.17em; margin-top: 1em; margin-bottom: 1em; }
h4 { margin-top: 1.33em; margin-bottom: 1.33em; }
h5 { font-size: 0.83em; margin-top: 1.67em; margin-bottom: 1.67em; }
h6 { font-size: 0.67em; margin-top: 2.33em; margin-bottom: 2.33em; }
b, strong, th { font-weight: bold; }
i, em, cite, var, dfn { font-style: italic; }
u, ins { text-decoration: underline; }
s, strike, del { text-decoration: line-through; }
small { font-size: 0.83em; }
big { font-size: 1.17em; }
span, a, label, abbr, code, tt, kbd, samp, sub, sup { display: inline; }
a:link, a[href] { color: #1a56c4; text-decoration: underline; }
img { display: inline-block; }
img[align="left"] { float: left; }
img[align="right"] { float: right; }
br { display: inline-block; }
br[clear="all"] { clear: both; }
hr { display: block; margin: 0.5em auto; border-top: 1px solid #c8c8c8; }
pre, xmp, listing, plaintext { display: block; white-space: pre; margin: 1em 0; }
blockquote { display: block; margin: 1em 20px; }
ul, menu, dir { display: block; list-style-type: disc; margin: 1em 0; padding-left: 30px; }
ol { display: block; list-style-type: decimal; margin: 1em 0; padding-left: 30px; }
ul ul, ol ul { list-style-type: circle; }
ul ol, ol ol, ul ul, ol ul { margin-top: 0; margin-bottom: 0; }
li { display: list-item; }
dl { display: block; margin: 1em 0; }
dt { display: block; }
dd { display: block; margin-left: 30px; }
table { display: table; border-collapse: separate; border-spacing: 2px; }
thead, tbody, tfoot { display: table-row-group; vertical-align: middle; }
tr { display: table-row; vertical-align: inherit; }
td, th { display: table-cell; vertical-align: inherit; padding: 1px; }
caption { display: table-caption; }
table[border] td, table[border] th { border: 1px solid #999999; }
table[border] { border: 1px solid #999999; }
input, textarea, select, button { display: inline-block; vertical-align: middle; font-size: 13px;
  font-weight: normal; font-style: normal; line-height: normal; text-align: left; text-decoration: none;
  text-indent: 0; white-space: nowrap; overflow: hidden; color: #000000; background-color: #ffffff;
  border: 1px solid #767676; border-radius: 2px; }
input { width: 150px; height: 17px; padding: 1px 3px; }
input[type="hidden"] { display: none; }
input[type="checkbox"], input[type="radio"] { width: 13px; height: 13px; padding: 0; margin: 3px 3px 3px 4px; }
input[type="radio"] { border-radius: 7px; border-color: transparent; background-color: transparent; }
input[type="submit"], input[type="reset"], input[type="button"], button { width: auto; height: auto;
  padding: 1px 6px; text-align: center; background-color: #efefef; }
select { padding: 1px 4px; }
textarea { width: 180px; height: 34px; padding: 2px; white-space: pre-wrap; }
input[disabled], textarea[disabled], select[disabled], button[disabled] { color: #6d6d6d; border-color: #c1c1c1; }
input[type="radio"][disabled] { border-color: transparent; }
)css";

// Over the master sheet on a dark page: links, text and controls the page
// leaves uncoloured in the colours that read there, as a browser's dark
// scheme gives them (links at 6.8:1 against the night pages' #242529).
constexpr char kDarkPageStyleSheet[] = R"css(
body { color: #d1d5db; }
a:link, a[href] { color: #79b0f2; }
input, textarea, select, button { color: #e8e8e8; background-color: #3b3b3b; border-color: #858585; }
input[type="submit"], input[type="reset"], input[type="button"], button { background-color: #4a4b50; }
input[disabled], textarea[disabled], select[disabled], button[disabled] { color: #a4a4a4; border-color: #5c5c5c; }
input[type="radio"][disabled] { border-color: transparent; }
)css";

// A field's placeholder, paler than what is typed (4.5:1 or more on the
// field's own background, by day and by night).
const Color kPlaceholderColor = Color::rgb255(0x75, 0x75, 0x75);
const Color kDarkPagePlaceholderColor = Color::rgb255(0xb0, 0xb0, 0xb0);
// A radio's ring and what it holds, which we draw round (the engine draws
// borders straight): as the other controls' borders and fields are, by day
// and by night, paler when disabled.
struct RadioLook {
  Color ring;
  Color disabledRing;
  Color inside;
};
const RadioLook kDayRadio{Color::rgb255(0x76, 0x76, 0x76), Color::rgb255(0xc1, 0xc1, 0xc1), Color::white()};
const RadioLook kNightRadio{Color::rgb255(0x85, 0x85, 0x85), Color::rgb255(0x5c, 0x5c, 0x5c),
                            Color::rgb255(0x3b, 0x3b, 0x3b)};
// What a password field draws for each character typed.
constexpr char kPasswordDot[] = "\xE2\x80\xA2";


bool isVoidElement(const std::string& name) {
  static const char* const kVoid[] = {"area", "base", "br", "col", "embed", "hr", "img", "input", "link",
                                      "meta", "param", "source", "track", "wbr", "keygen", "basefont", "frame"};
  for (const char* v : kVoid)
    if (name == v) return true;
  return false;
}

// Elements a new one of the same name closes (so a page of unclosed <p> and
// <li> does not count as deep), up to the container that holds them.
bool closesItsSibling(const std::string& name) {
  return name == "p" || name == "li" || name == "dt" || name == "dd" || name == "tr" || name == "td" ||
         name == "th" || name == "option";
}
bool isListOrTable(const std::string& name) {
  return name == "ul" || name == "ol" || name == "dl" || name == "table" || name == "select";
}

std::string lowerName(const std::string& text, std::size_t from) {
  std::string name;
  for (std::size_t k = from; k < text.size(); ++k) {
    unsigned char c = static_cast<unsigned char>(text[k]);
    if (!std::isalnum(c) && c != '-' && c != ':') break;
    name += char(std::tolower(c));
  }
  return name;
}

std::string collapseSpaces(const std::string& text) {
  std::string out;
  bool space = false;
  for (char c : text) {
    if (std::isspace(static_cast<unsigned char>(c))) {
      space = !out.empty();
    } else {
      if (space) out += ' ';
      space = false;
      out += c;
    }
  }
  return out;
}

// Floats, inline blocks, tables and their cells, and absolutely placed boxes
// are laid out more than once (measured, then laid out at their width), so each
// level of them nested multiplies the work of everything inside.
bool laysOutMoreThanOnce(const litehtml::element::ptr& el) {
  switch (el->get_display()) {
    case litehtml::display_inline_block:
    case litehtml::display_inline_table:
    case litehtml::display_table:
    case litehtml::display_table_cell: return true;
    default: break;
  }
  if (el->get_float() != litehtml::float_none) return true;
  auto position = el->get_element_position();
  return position == litehtml::element_position_absolute || position == litehtml::element_position_fixed;
}

// Leaves out what lies deeper than `limit` such boxes, which only a hostile
// page nests that far.
void pruneRelayoutNesting(const litehtml::element::ptr& el, int depth, int limit) {
  if (laysOutMoreThanOnce(el)) ++depth;

  std::vector<litehtml::element::ptr> children;
  for (std::size_t k = 0, n = el->get_children_count(); k < n; ++k) children.push_back(el->get_child(int(k)));
  for (const auto& child : children) {
    if (depth >= limit && laysOutMoreThanOnce(child)) el->removeChild(child);
    else pruneRelayoutNesting(child, depth, limit);
  }
}

// A box in the flow of a block among many others (a floor of a thread, a
// paragraph of an article) with the rows everything inside it draws in.
struct Band {
  litehtml::element* element;
  int top;
  int bottom;
};
// Blocks with at least this many children have bands made of them.
constexpr std::size_t kBandFanOut = 8;
// Points a band reaches beyond the boxes inside it (list markers, underlines).
constexpr int kBandSlack = 16;

bool isFlowBlock(const litehtml::element& el) {
  const auto display = el.get_display();
  return (display == litehtml::display_block || display == litehtml::display_list_item) &&
         el.get_float() == litehtml::float_none && !el.is_positioned();
}

// The rows `el` and what is inside it draw in (its box with its padding and
// border, and every box inside), its top `originY` below the page's; `pinned`
// when something inside is placed on the screen rather than on the page. Bands
// are made of the flow blocks among the children of wide blocks.
struct Extent {
  int top = 0;
  int bottom = 0;
  bool pinned = false;
};
Extent bandsOf(const litehtml::element::ptr& el, int originY, std::vector<Band>& bands) {
  const litehtml::position& box = el->get_position();
  Extent extent;
  extent.top = originY + box.y - el->padding_top() - el->border_top() - kBandSlack;
  extent.bottom = originY + box.y + box.height + el->padding_bottom() + el->border_bottom() + kBandSlack;
  extent.pinned = el->get_element_position() == litehtml::element_position_fixed;
  const std::size_t n = el->get_children_count();
  const bool wide = n >= kBandFanOut && (el->get_display() == litehtml::display_block ||
                                         el->get_display() == litehtml::display_list_item);
  for (std::size_t k = 0; k < n; ++k) {
    litehtml::element::ptr child = el->get_child(int(k));
    if (child->get_display() == litehtml::display_none) continue;  // draws nothing, wherever it is
    Extent inside = bandsOf(child, originY + box.y, bands);
    if (wide && !inside.pinned && isFlowBlock(*child)) bands.push_back({child.get(), inside.top, inside.bottom});
    extent.top = std::min(extent.top, inside.top);
    extent.bottom = std::max(extent.bottom, inside.bottom);
    extent.pinned = extent.pinned || inside.pinned;
  }
  return extent;
}

// The bands that miss the rows from `top` to `bottom`, skipped while it
// lives: the engine passes over them as over a box it does not show, and so
// do the document's own walks that ask isAside.
class BandsAside {
 public:
  BandsAside(const std::vector<Band>& bands, int top, int bottom) {
    for (const Band& band : bands) {
      if (band.bottom >= top && band.top <= bottom) continue;
      if (band.element->skip()) continue;
      band.element->skip(true);
      aside_.push_back(band.element);
    }
    std::sort(aside_.begin(), aside_.end());
  }
  ~BandsAside() {
    for (litehtml::element* element : aside_) element->skip(false);
  }
  BandsAside(const BandsAside&) = delete;
  BandsAside& operator=(const BandsAside&) = delete;
  bool isAside(litehtml::element* element) const {
    return element->skip() && std::binary_search(aside_.begin(), aside_.end(), element);
  }

 private:
  std::vector<litehtml::element*> aside_;
};

// The tag and type of a form control, lower-cased; an empty tag for any
// other element. An input names its type or none (""); a button is a submit
// button unless it says otherwise.
struct ControlKind {
  std::string tag;
  std::string type;
};
ControlKind controlKindOf(const litehtml::element& el) {
  const char* tagName = el.get_tagName();
  const std::string tag = tagName ? lowercase(tagName) : std::string();
  if (tag != "input" && tag != "textarea" && tag != "select" && tag != "button") return {};
  const char* type = el.get_attr("type");
  std::string kind = type && tag != "textarea" && tag != "select" ? lowercase(trimWhitespaceAndNewlines(type))
                                                                  : std::string();
  if (tag == "input" && kind == "hidden") return {};
  if (tag == "button" && kind != "button" && kind != "reset") kind = "submit";
  return {tag, kind};
}

bool takesTextKind(const std::string& tag, const std::string& type) {
  static const std::set<std::string> kTextKinds = {"", "text", "search", "number", "tel", "email", "url", "password"};
  return tag == "textarea" || (tag == "input" && kTextKinds.count(type));
}

bool hasTag(const litehtml::element& el, const char* name) {
  const char* tag = el.get_tagName();
  return tag && lowercase(tag) == name;
}

// A select's options in order, those of its groups included.
std::vector<litehtml::element::ptr> optionsOf(const litehtml::element::ptr& select) {
  std::vector<litehtml::element::ptr> options;
  for (std::size_t k = 0, n = select->get_children_count(); k < n; ++k) {
    const litehtml::element::ptr child = select->get_child(int(k));
    if (hasTag(*child, "option")) {
      options.push_back(child);
    } else if (hasTag(*child, "optgroup")) {
      for (std::size_t g = 0, m = child->get_children_count(); g < m; ++g)
        if (hasTag(*child->get_child(int(g)), "option")) options.push_back(child->get_child(int(g)));
    }
  }
  return options;
}

// An option is disabled by its own attribute or by a disabled group around it.
bool isDisabledOption(const litehtml::element::ptr& option) {
  if (option->get_attr("disabled")) return true;
  const litehtml::element::ptr group = option->parent();
  return group && hasTag(*group, "optgroup") && group->get_attr("disabled");
}

// The place of the option a select shows: the one chosen, else the last its
// markup marks selected (as a browser keeps the last), else the first that
// is not disabled (the first when all are); nullopt for a select without
// options.
std::optional<std::size_t> chosenOptionIndex(const std::vector<litehtml::element::ptr>& options,
                                             std::optional<std::size_t> chosen) {
  if (options.empty()) return std::nullopt;
  if (chosen && *chosen < options.size()) return chosen;
  std::optional<std::size_t> found;
  for (std::size_t k = 0; k < options.size(); ++k)
    if (options[k]->get_attr("selected")) found = k;
  if (found) return found;
  for (std::size_t k = 0; k < options.size(); ++k)
    if (!isDisabledOption(options[k])) return k;
  return 0;
}

litehtml::element::ptr chosenOption(const litehtml::element::ptr& select, std::optional<std::size_t> chosen) {
  const auto options = optionsOf(select);
  const auto at = chosenOptionIndex(options, chosen);
  return at ? options[*at] : nullptr;
}

std::string optionText(const litehtml::element::ptr& option) {
  litehtml::tstring text;
  option->get_text(text);
  return collapseSpaces(text);
}

std::string optionValue(const litehtml::element::ptr& option) {
  const char* value = option->get_attr("value");
  return value ? std::string(value) : optionText(option);
}

// A control is disabled by its own attribute or by a disabled fieldset around it.
bool isDisabled(const litehtml::element::ptr& el) {
  if (el->get_attr("disabled")) return true;
  for (litehtml::element::ptr at = el->parent(); at; at = at->parent())
    if (hasTag(*at, "fieldset") && at->get_attr("disabled")) return true;
  return false;
}

// The form a control belongs to: the nearest <form> around it.
litehtml::element::ptr formOf(const litehtml::element::ptr& el) {
  litehtml::element::ptr form = el->parent();
  while (form && !hasTag(*form, "form")) form = form->parent();
  return form;
}

// A value as a form sends it: each line break, CR, LF or both, as CR LF.
std::string withCrLfBreaks(const std::string& value) {
  std::string out;
  out.reserve(value.size());
  for (std::size_t k = 0; k < value.size(); ++k) {
    if (value[k] == '\r' || value[k] == '\n') {
      out += "\r\n";
      if (value[k] == '\r' && k + 1 < value.size() && value[k + 1] == '\n') ++k;
    } else {
      out += value[k];
    }
  }
  return out;
}

// The inputs that are buttons: sent only when they submit the form.
bool isButtonKind(const std::string& type) {
  return type == "submit" || type == "image" || type == "reset" || type == "button";
}

// The label a button or select shows, which the engine lays out inside it:
// a button input's value (a browser's word for its kind where it gives
// none), the selected option's text (else the first's) with the select's
// arrow. Empty for other controls, and for a <button>, whose content is its label.
std::string controlLabel(const litehtml::element::ptr& el, const ControlKind& kind, std::optional<std::size_t> chosen) {
  if (kind.tag == "input" && (kind.type == "submit" || kind.type == "reset" || kind.type == "button")) {
    const char* value = el->get_attr("value");
    if (value) return value;
    return kind.type == "submit" ? "提交" : kind.type == "reset" ? "重置" : "";
  }
  if (kind.tag != "select") return {};
  const litehtml::element::ptr option = chosenOption(el, chosen);
  return (option ? optionText(option) : std::string()) + " \xE2\x96\xBE";
}

// Gives each button and select its label as text the engine lays out inside
// it, so its box is as wide as its label, as a browser's is.
void labelControls(const std::vector<litehtml::element::ptr>& controls, const litehtml::document::ptr& document,
                   const std::map<std::size_t, std::size_t>& chosen) {
  for (std::size_t k = 0; k < controls.size(); ++k) {
    const litehtml::element::ptr& el = controls[k];
    const auto choice = chosen.find(k);
    const std::string label =
        controlLabel(el, controlKindOf(*el), choice == chosen.end() ? std::nullopt : std::optional(choice->second));
    if (label.empty()) continue;
    auto text = std::make_shared<litehtml::el_text>(label.c_str(), document);
    el->appendChild(text);
    text->parse_styles(false);
  }
}

// The page's form controls' elements, in document order.
void collectControls(const litehtml::element::ptr& el, std::vector<litehtml::element::ptr>& out) {
  if (!controlKindOf(*el).tag.empty()) {
    out.push_back(el);
    return;
  }
  for (std::size_t k = 0, n = el->get_children_count(); k < n; ++k) collectControls(el->get_child(int(k)), out);
}

bool isDrawn(const litehtml::element& el) {
  for (const litehtml::element* at = &el; at; at = at->parent().get()) {
    if (at->get_display() == litehtml::display_none) return false;
  }
  return true;
}

// An element's content box in page coordinates after the last layout.
Rect contentBoxOf(const litehtml::element& el) {
  const litehtml::position p = el.get_placement();
  return Rect(p.x, p.y, p.width, p.height);
}

Rect paddingBoxOf(const litehtml::element& el) {
  const Rect content = contentBoxOf(el);
  return Rect(content.x() - el.padding_left(), content.y() - el.padding_top(),
              content.width() + el.padding_left() + el.padding_right(),
              content.height() + el.padding_top() + el.padding_bottom());
}

Rect borderBoxOf(const litehtml::element& el) {
  const Rect padding = paddingBoxOf(el);
  return Rect(padding.x() - el.border_left(), padding.y() - el.border_top(),
              padding.width() + el.border_left() + el.border_right(),
              padding.height() + el.border_top() + el.border_bottom());
}

// Whether the checkbox or radio at `index` is checked: as a reader set it,
// else as its markup has it.
bool isChecked(const litehtml::element::ptr& el, std::size_t index, const HtmlDocument::FormState& state) {
  const auto set = state.checked.find(index);
  return set != state.checked.end() ? set->second : el->get_attr("checked") != nullptr;
}

std::optional<std::size_t> chosenBy(const HtmlDocument::FormState& state, std::size_t index) {
  const auto choice = state.chosen.find(index);
  return choice == state.chosen.end() ? std::nullopt : std::optional(choice->second);
}

HtmlDocument::FormControl describeControl(const litehtml::element::ptr& el, std::size_t index,
                                          const HtmlDocument::FormState& state) {
  const ControlKind kind = controlKindOf(*el);
  HtmlDocument::FormControl control;
  control.index = index;
  control.tag = kind.tag;
  control.type = kind.type;
  const char* name = el->get_attr("name");
  control.name = name ? name : "";
  if (isDrawn(*el)) {
    const Rect box = borderBoxOf(*el);
    if (box.width() > 0 && box.height() > 0) control.frame = box;
  }
  control.disabled = isDisabled(el);
  control.checked = control.isCheckable() && isChecked(el, index, state);
  if (takesTextKind(kind.tag, kind.type)) {
    const char* value = el->get_attr("value");
    if (!value || !*value) value = el->get_attr("placeholder");
    control.shownText = value ? value : "";
  } else if (kind.tag == "select") {
    const auto options = optionsOf(el);
    for (const auto& option : options) {
      control.options.push_back(optionText(option));
      control.optionDisabled.push_back(isDisabledOption(option));
    }
    const auto chosen = chosenOptionIndex(options, chosenBy(state, index));
    control.chosenOption = chosen.value_or(0);
    if (chosen) control.shownText = control.options[*chosen];
  } else {
    litehtml::tstring text;
    el->get_text(text);
    control.shownText = collapseSpaces(text);
  }
  return control;
}

// The drawing of a page as a reader takes it: each run of text with its box,
// cut by the clips the page pushed; nothing else is kept.
class ReadingCanvas : public HtmlCanvas {
 public:
  struct Run {
    std::string text;
    Point origin;   // where the engine placed the run, unclipped
    double width;
    Rect shown;     // the run's box cut by the clips
    HtmlFont font;
    Color color;
    Color background;  // what was painted behind the middle of the run
  };
  std::vector<Run> runs;

  void fillRect(const Rect& rect, const Color& color, double) override {
    Rect shown = clips_.empty() ? rect : rect.intersection(clips_.back());
    if (!shown.isEmpty() && color.alpha > 0) fills_.push_back({shown, color});
  }
  void strokeLine(Point, Point, double, const Color&, HtmlBorderStyle) override {}
  void drawText(const std::string& text, const HtmlFont& font, const Color& color, Point origin) override {
    if (color.alpha <= 0) return;
    const double width = TextMetrics::lineWidth(text, font.font);
    Rect box(origin.x, origin.y, width, font.font.lineHeight());
    if (!clips_.empty()) box = box.intersection(clips_.back());
    if (box.isEmpty()) return;
    runs.push_back({text, origin, width, box, font, color, backgroundAt(box.center())});
  }
  void drawImage(const Image&, const Rect&) override {}
  void drawListMarker(HtmlListMarker, const Rect&, const Color&) override {}
  void pushClip(const Rect& rect) override { clips_.push_back(clips_.empty() ? rect : clips_.back().intersection(rect)); }
  void popClip() override {
    if (!clips_.empty()) clips_.pop_back();
  }

 private:
  struct Fill {
    Rect rect;
    Color color;
  };
  // The fills so far over `point` laid over white, the last opaque one and
  // those after it.
  Color backgroundAt(Point point) const {
    auto last = fills_.rend();
    for (auto it = fills_.rbegin(); it != fills_.rend(); ++it) {
      if (!it->rect.contains(point)) continue;
      last = it;
      if (it->color.alpha >= 1) break;
    }
    Color shown = Color::white();
    for (auto it = last == fills_.rend() ? fills_.end() : std::prev(last.base()); it != fills_.end(); ++it) {
      if (!it->rect.contains(point)) continue;
      const double a = it->color.alpha;
      shown = Color::rgba(shown.red * (1 - a) + it->color.red * a, shown.green * (1 - a) + it->color.green * a,
                          shown.blue * (1 - a) + it->color.blue * a);
    }
    return shown;
  }
  std::vector<Rect> clips_;
  std::vector<Fill> fills_;
};

// The resolved address of the link each drawn leaf under an <a> belongs to,
// by where the leaf is placed (where the engine draws it).
void collectLinkedLeaves(const litehtml::element::ptr& el, const std::string* address, const HtmlDocument& page,
                         std::map<std::pair<int, int>, std::string>& out) {
  std::string own;
  const char* tag = el->get_tagName();
  const char* href = el->get_attr("href");
  if (tag && std::string(tag) == "a" && href) {
    own = page.resolve(href);
    address = &own;
  }
  const std::size_t n = el->get_children_count();
  if (n == 0) {
    if (!address) return;
    const litehtml::position p = el->get_placement();
    out.emplace(std::make_pair(p.x, p.y), *address);
    return;
  }
  for (std::size_t k = 0; k < n; ++k) collectLinkedLeaves(el->get_child(int(k)), address, page, out);
}

bool isBlankText(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return std::isspace(static_cast<unsigned char>(c)); });
}

}  // namespace

std::string limitHtmlLength(const std::string& html, std::size_t maxBytes) {
  if (html.size() <= maxBytes) return html;
  std::size_t cut = maxBytes;
  while (cut > 0 && (static_cast<unsigned char>(html[cut]) & 0xC0) == 0x80) --cut;  // not inside a character
  return html.substr(0, cut);
}

std::string limitHtmlNesting(const std::string& html, int maxDepth) {
  struct Open {
    std::string name;
    bool dropped;
  };
  std::string out;
  out.reserve(html.size());
  std::vector<Open> stack;
  int kept = 0;
  std::size_t i = 0;
  while (i < html.size()) {
    char c = html[i];
    if (c == '\0') {  // the engine reads up to the first NUL
      out += "\xEF\xBF\xBD";
      ++i;
      continue;
    }
    if (c != '<' || i + 1 >= html.size()) {
      out += c;
      ++i;
      continue;
    }
    if (html.compare(i, 4, "<!--") == 0) {
      std::size_t end = html.find("-->", i + 4);
      end = end == std::string::npos ? html.size() : end + 3;
      out.append(html, i, end - i);
      i = end;
      continue;
    }
    bool closing = html[i + 1] == '/';
    std::size_t nameStart = i + (closing ? 2 : 1);
    if (nameStart >= html.size() || !std::isalpha(static_cast<unsigned char>(html[nameStart]))) {
      out += c;
      ++i;
      continue;
    }
    std::size_t end = html.find('>', nameStart);
    end = end == std::string::npos ? html.size() : end + 1;
    std::string name = lowerName(html, nameStart);
    bool selfClosed = end >= 2 && html[end - 2] == '/';
    if (closing) {
      auto it = std::find_if(stack.rbegin(), stack.rend(), [&](const Open& o) { return o.name == name; });
      bool dropped = false;
      if (it != stack.rend()) {
        dropped = it->dropped;
        std::size_t keep = stack.size() - (it - stack.rbegin()) - 1;
        for (std::size_t k = keep; k < stack.size(); ++k) kept -= stack[k].dropped ? 0 : 1;
        stack.resize(keep);
      }
      if (!dropped) out.append(html, i, end - i);
      i = end;
      continue;
    }
    // Raw text elements run to their closing tag untouched.
    bool rawText = name == "script" || name == "style" || name == "textarea" || name == "title";
    if (closesItsSibling(name)) {
      for (auto it = stack.rbegin(); it != stack.rend() && !isListOrTable(it->name); ++it) {
        if (it->name != name) continue;
        std::size_t keep = stack.size() - (it - stack.rbegin()) - 1;
        for (std::size_t k = keep; k < stack.size(); ++k) kept -= stack[k].dropped ? 0 : 1;
        stack.resize(keep);
        break;
      }
    }
    bool opens = !isVoidElement(name) && !selfClosed && !rawText;
    bool drop = opens && kept >= maxDepth;
    if (!drop) out.append(html, i, end - i);
    if (opens) {
      stack.push_back({name, drop});
      if (!drop) ++kept;
    }
    i = end;
    if (rawText && !selfClosed) {
      std::size_t close = i;
      while (close < html.size()) {
        close = html.find("</", close);
        if (close == std::string::npos) break;
        if (lowerName(html, close + 2) == name) break;
        close += 2;
      }
      if (close == std::string::npos) close = html.size();
      for (std::size_t k = i; k < close; ++k) out += html[k] == '\0' ? ' ' : html[k];
      i = close;
    }
  }
  return out;
}

struct HtmlDocument::Engine {
  // Each document has its own engine context (the master sheet, a few
  // microseconds to read), so documents parsed on different threads share no
  // engine state. The document points at it: it goes second.
  litehtml::context context;
  litehtml::document::ptr document;
  // Made at each layout: a drawing leaves out the bands that miss its clip, so
  // a screen of a long page costs what is on it, not the whole page's boxes.
  std::vector<Band> bands;
  // The page's form controls in document order, and what a reader did to
  // them, by their index.
  std::vector<litehtml::element::ptr> controls;
  FormState state;
  explicit Engine(bool dark) {
    context.load_master_stylesheet(dark ? (std::string(kMasterStyleSheet) + kDarkPageStyleSheet).c_str()
                                        : kMasterStyleSheet);
  }
};

namespace {

// The page up to its <body> tag: its head, with its styles, and the tags
// whose background is the page's. The whole page when it has no <body> tag.
std::string pageUpToBody(const std::string& markup) {
  for (std::size_t at = markup.find('<'); at != std::string::npos; at = markup.find('<', at + 1)) {
    if (lowerName(markup, at + 1) != "body") continue;
    const std::size_t end = markup.find('>', at);
    return end == std::string::npos ? markup : markup.substr(0, end + 1);
  }
  return markup;
}

bool isDarkColor(const litehtml::web_color& color) {
  const int lightest = std::max({color.red, color.green, color.blue});
  const int darkest = std::min({color.red, color.green, color.blue});
  return lightest + darkest < 255;  // its lightness below a half
}

// Whether the page's own background (of <html>, else <body>) is dark: read
// from the page's head and body tag alone, laid over the master sheet, which
// gives none.
bool pageIsDark(const std::string& markup, const std::string& baseUrl,
                const std::map<std::string, std::string>& styleSheets) {
  HtmlDocumentContainer container(baseUrl);
  container.styleSheets = styleSheets;
  litehtml::context context;
  context.load_master_stylesheet(kMasterStyleSheet);
  litehtml::document::ptr document;
  try {
    document = litehtml::document::createFromUTF8(pageUpToBody(markup).c_str(), &container, &context);
  } catch (...) {
    return false;
  }
  if (!document || !document->root()) return false;
  std::vector<litehtml::element::ptr> tags{document->root()};
  for (std::size_t k = 0, n = document->root()->get_children_count(); k < n; ++k) {
    const litehtml::element::ptr child = document->root()->get_child(int(k));
    const char* tag = child->get_tagName();
    if (tag && lowercase(tag) == "body") tags.push_back(child);
  }
  for (const auto& tag : tags) {
    const litehtml::background* background = tag->get_background(true);
    if (background && background->m_color.alpha > 0) return isDarkColor(background->m_color);
  }
  return false;
}

}  // namespace

HtmlDocument::HtmlDocument() = default;

HtmlDocument::~HtmlDocument() {
  // The engine's elements refer to the container: they go first.
  engine_.reset();
}

std::shared_ptr<HtmlDocument> HtmlDocument::parse(const std::string& html, const std::string& baseUrl,
                                                  const std::map<std::string, std::string>& styleSheets,
                                                  const std::map<std::string, std::shared_ptr<const Image>>& images,
                                                  const FormState& state) {
  std::shared_ptr<HtmlDocument> page(new HtmlDocument());
  page->container_ = std::make_unique<HtmlDocumentContainer>(baseUrl);
  page->container_->styleSheets = styleSheets;
  page->container_->images = images;
  std::string markup = limitHtmlNesting(limitHtmlLength(html, kMaxPageBytes), kMaxNestingDepth);
  page->dark_ = pageIsDark(markup, baseUrl, styleSheets);
  page->engine_ = std::make_unique<Engine>(page->dark_);
  try {
    page->engine_->document = litehtml::document::createFromUTF8(markup.c_str(), page->container_.get(),
                                                                 &page->engine_->context);
  } catch (...) {
    page->engine_->document.reset();
  }
  if (!page->engine_->document)
    page->engine_->document = litehtml::document::createFromUTF8("", page->container_.get(), &page->engine_->context);
  if (auto root = page->engine_->document->root()) {
    pruneRelayoutNesting(root, 0, kMaxRelayoutDepth);
    collectControls(root, page->engine_->controls);
    labelControls(page->engine_->controls, page->engine_->document, state.chosen);
    page->setFormState(state);
    // A table lays out the cells of its grid, not its children: the grids are
    // built again so that a cell left out is neither laid out nor drawn.
    root->init();
  }
  return page;
}

std::shared_ptr<HtmlDocument> HtmlDocument::parse(const std::string& html, const std::string& baseUrl,
                                                  const std::map<std::string, std::string>& styleSheets,
                                                  const std::map<std::string, std::shared_ptr<const Image>>& images) {
  return parse(html, baseUrl, styleSheets, images, FormState{});
}

void HtmlDocument::layout(double width, double viewportHeight) {
  width = std::max(0.0, width);
  if (!dirty_ && width == layoutWidth_ && viewportHeight == viewportHeight_) return;
  dirty_ = false;
  layoutWidth_ = width;
  viewportHeight_ = viewportHeight;
  container_->viewportWidth = int(width);
  container_->viewportHeight = int(viewportHeight);
  engine_->bands.clear();
  if (!engine_->document) return;
  engine_->document->render(int(width));
  if (auto root = engine_->document->root()) bandsOf(root, 0, engine_->bands);
}

Size HtmlDocument::contentSize() const {
  if (!engine_->document || layoutWidth_ < 0) return {};
  return {std::max(double(engine_->document->width()), layoutWidth_), double(engine_->document->height())};
}

void HtmlDocument::draw(HtmlCanvas& canvas, const Rect& clip) const {
  if (!engine_->document || layoutWidth_ < 0) return;
  container_->drawing = &canvas;
  litehtml::position area(int(std::floor(clip.x())), int(std::floor(clip.y())), int(std::ceil(clip.width())) + 1,
                          int(std::ceil(clip.height())) + 1);
  {
    // The engine passes over every box of the page to find what meets the
    // clip: not over the bands that miss it.
    BandsAside aside(engine_->bands, area.top(), area.bottom());
    engine_->document->draw(0, 0, 0, &area);
  }
  container_->drawing = nullptr;
  drawFieldTexts(canvas, clip);
  drawCheckMarks(canvas, clip);
}

void HtmlDocument::drawCheckMarks(HtmlCanvas& canvas, const Rect& clip) const {
  for (std::size_t k = 0; k < engine_->controls.size(); ++k) {
    const litehtml::element::ptr& el = engine_->controls[k];
    const ControlKind kind = controlKindOf(*el);
    if (kind.tag != "input" || (kind.type != "checkbox" && kind.type != "radio") || !isDrawn(*el)) continue;
    const Rect box = paddingBoxOf(*el);
    if (box.isEmpty() || !box.intersects(clip)) continue;
    if (kind.type == "radio") {
      const RadioLook& look = dark_ ? kNightRadio : kDayRadio;
      const Rect ring = borderBoxOf(*el);
      const double round = std::min(ring.width(), ring.height()) / 2;
      canvas.fillRect(ring, isDisabled(el) ? look.disabledRing : look.ring, round);
      canvas.fillRect(ring.insetBy(1, 1), look.inside, round - 1);
    }
    if (!isChecked(el, k, engine_->state)) continue;
    // The mark takes the colour the page gives the control's text, which
    // reads on its background by day and by night.
    const litehtml::web_color c = el->get_color("color", true, litehtml::web_color(0, 0, 0));
    const Color color = Color::rgb255(c.red, c.green, c.blue, c.alpha / 255.0);
    const double side = std::min(box.width(), box.height());
    const Point centre = box.center();
    canvas.pushClip(box);
    if (kind.type == "radio") {
      const double dot = side * 0.5;
      canvas.fillRect(Rect(centre.x - dot / 2, centre.y - dot / 2, dot, dot), color, dot / 2);
    } else {
      // A tick: a short stroke down to the right, a long one up.
      const double line = std::max(1.5, side * 0.16);
      const Point left{centre.x - side * 0.32, centre.y};
      const Point bottom{centre.x - side * 0.08, centre.y + side * 0.24};
      const Point right{centre.x + side * 0.34, centre.y - side * 0.26};
      canvas.strokeLine(left, bottom, line, color, HtmlBorderStyle::Solid);
      canvas.strokeLine(bottom, right, line, color, HtmlBorderStyle::Solid);
    }
    canvas.popClip();
  }
}

void HtmlDocument::drawFieldTexts(HtmlCanvas& canvas, const Rect& clip) const {
  for (std::size_t k = 0; k < engine_->controls.size(); ++k) {
    const litehtml::element::ptr& el = engine_->controls[k];
    const ControlKind kind = controlKindOf(*el);
    if (!takesTextKind(kind.tag, kind.type) || !isDrawn(*el)) continue;
    const Rect padding = paddingBoxOf(*el);
    if (padding.isEmpty() || !padding.intersects(clip)) continue;
    auto typed = engine_->state.typed.find(k);
    std::string text;
    bool placeholder = false;
    if (typed != engine_->state.typed.end()) {
      text = typed->second;
    } else if (kind.tag == "input" && el->get_attr("value")) {
      text = el->get_attr("value");
    }
    // A textarea's own text the engine draws, until something is typed.
    if (kind.tag == "textarea" && typed == engine_->state.typed.end()) continue;
    if (text.empty() && el->get_attr("placeholder")) {
      text = el->get_attr("placeholder");
      placeholder = true;
    }
    if (kind.type == "password" && !placeholder) {
      std::string dots;
      for (std::size_t n = utf16Length(text); n > 0; --n) dots += kPasswordDot;
      text = std::move(dots);
    }
    canvas.pushClip(padding);
    if (kind.tag == "textarea") {
      // Over the text the engine drew.
      const litehtml::background* background = el->get_background(true);
      if (background && background->m_color.alpha > 0) {
        const litehtml::web_color& c = background->m_color;
        canvas.fillRect(padding, Color::rgb255(c.red, c.green, c.blue, c.alpha / 255.0), 0);
      }
    }
    if (!text.empty()) {
      const HtmlFont& font = container_->fontFor(el->get_font());
      const litehtml::web_color c = el->get_color("color", true, litehtml::web_color(0, 0, 0));
      const Color color = placeholder ? (dark_ ? kDarkPagePlaceholderColor : kPlaceholderColor)
                                      : Color::rgb255(c.red, c.green, c.blue, c.alpha / 255.0);
      const Rect content = contentBoxOf(*el);
      // An input's one line stands in the middle of its box; a textarea's first on top.
      const double top = kind.tag == "textarea" ? content.y()
                                                : content.y() + (content.height() - font.font.lineHeight()) / 2;
      canvas.drawText(text, font, color, {content.x(), top});
    }
    canvas.popClip();
  }
}

const std::string& HtmlDocument::title() const { return container_->title; }

const std::string& HtmlDocument::baseUrl() const { return container_->baseUrl; }

std::string HtmlDocument::resolve(const std::string& href) const { return container_->resolve(href); }

std::vector<HtmlDocument::Link> HtmlDocument::links() const {
  std::vector<Link> out;
  if (!engine_->document || !engine_->document->root()) return out;
  // The boxes of an element's drawn leaves (texts, spaces, pictures), in page coordinates.
  std::function<void(const litehtml::element::ptr&, std::vector<Rect>&)> leaves =
      [&](const litehtml::element::ptr& el, std::vector<Rect>& boxes) {
        std::size_t n = el->get_children_count();
        if (n == 0) {
          litehtml::position p = el->get_placement();
          if (p.width > 0 && p.height > 0) boxes.emplace_back(p.x, p.y, p.width, p.height);
          return;
        }
        for (std::size_t k = 0; k < n; ++k) leaves(el->get_child(int(k)), boxes);
      };
  std::function<void(const litehtml::element::ptr&)> walk = [&](const litehtml::element::ptr& el) {
    const char* tag = el->get_tagName();
    const char* href = el->get_attr("href");
    if (tag && std::string(tag) == "a" && href) {
      Link link;
      link.href = href;
      link.address = resolve(href);
      litehtml::tstring text;
      el->get_text(text);
      link.text = collapseSpaces(text);
      std::vector<Rect> boxes;
      leaves(el, boxes);
      // The pieces on the line of the first (CJK text is laid out a character a piece).
      for (const Rect& box : boxes) {
        if (box.y() != boxes.front().y()) continue;
        link.frame = link.frame.isEmpty() ? box : link.frame.unionWith(box);
      }
      out.push_back(std::move(link));
      return;
    }
    std::size_t n = el->get_children_count();
    for (std::size_t k = 0; k < n; ++k) walk(el->get_child(int(k)));
  };
  walk(engine_->document->root());
  return out;
}

std::optional<std::string> HtmlDocument::linkAt(Point point) const {
  if (!engine_->document || !engine_->document->root()) return std::nullopt;
  std::optional<std::string> found;
  const BandsAside aside(engine_->bands, int(std::floor(point.y)), int(std::ceil(point.y)));
  std::function<bool(const litehtml::element::ptr&, const std::string*)> walk =
      [&](const litehtml::element::ptr& el, const std::string* address) -> bool {
    if (aside.isAside(el.get())) return false;
    std::string own;
    const char* tag = el->get_tagName();
    const char* href = el->get_attr("href");
    if (tag && std::string(tag) == "a" && href) {
      own = resolve(href);
      address = &own;
    }
    std::size_t n = el->get_children_count();
    if (n == 0) {
      if (!address) return false;
      litehtml::position p = el->get_placement();
      if (p.width > 0 && p.height > 0 && Rect(p.x, p.y, p.width, p.height).contains(point)) {
        found = *address;
        return true;
      }
      return false;
    }
    for (std::size_t k = 0; k < n; ++k)
      if (walk(el->get_child(int(k)), address)) return true;
    return false;
  };
  walk(engine_->document->root(), nullptr);
  return found;
}

std::optional<std::size_t> HtmlDocument::labelledControlAt(Point point) const {
  if (!engine_->document || !engine_->document->root() || layoutWidth_ < 0) return std::nullopt;
  // The label drawn at the point: one of its leaves (a run of its text, a
  // picture) or its own box is there.
  litehtml::element::ptr label;
  const BandsAside aside(engine_->bands, int(std::floor(point.y)), int(std::ceil(point.y)));
  auto at = [&point](const litehtml::element& el) {
    const litehtml::position p = el.get_placement();
    return p.width > 0 && p.height > 0 && Rect(p.x, p.y, p.width, p.height).contains(point);
  };
  std::function<bool(const litehtml::element::ptr&, const litehtml::element::ptr&)> walk =
      [&](const litehtml::element::ptr& el, litehtml::element::ptr around) -> bool {
    if (aside.isAside(el.get()) || el->get_display() == litehtml::display_none) return false;
    if (hasTag(*el, "label")) {
      around = el;
      if (el->get_display() != litehtml::display_inline && at(*el)) {
        label = el;
        return true;
      }
    }
    const std::size_t n = el->get_children_count();
    if (n == 0 && around && at(*el)) {
      label = around;
      return true;
    }
    for (std::size_t k = 0; k < n; ++k)
      if (walk(el->get_child(int(k)), around)) return true;
    return false;
  };
  walk(engine_->document->root(), nullptr);
  if (!label) return std::nullopt;
  // Its control: the one its "for" names by id, else the first inside it.
  auto indexOf = [this](const litehtml::element* el) -> std::optional<std::size_t> {
    for (std::size_t k = 0; k < engine_->controls.size(); ++k)
      if (engine_->controls[k].get() == el) return k;
    return std::nullopt;
  };
  if (const char* target = label->get_attr("for")) {
    for (std::size_t k = 0; k < engine_->controls.size(); ++k) {
      const char* id = engine_->controls[k]->get_attr("id");
      if (id && std::string(id) == target) return k;
    }
    return std::nullopt;  // it names no control of the page
  }
  std::function<std::optional<std::size_t>(const litehtml::element::ptr&)> inside =
      [&](const litehtml::element::ptr& el) -> std::optional<std::size_t> {
    for (std::size_t k = 0, n = el->get_children_count(); k < n; ++k) {
      const litehtml::element::ptr child = el->get_child(int(k));
      if (auto found = indexOf(child.get())) return found;
      if (auto found = inside(child)) return found;
    }
    return std::nullopt;
  };
  return inside(label);
}

std::optional<Rect> HtmlDocument::anchorFrame(const std::string& name) const {
  if (name.empty() || !engine_->document || !engine_->document->root()) return std::nullopt;
  std::optional<Rect> found;
  std::function<bool(const litehtml::element::ptr&)> walk = [&](const litehtml::element::ptr& el) {
    const char* id = el->get_attr("id");
    const char* tag = el->get_tagName();
    const char* anchorName = tag && std::string(tag) == "a" ? el->get_attr("name") : nullptr;
    if ((id && name == id) || (anchorName && name == anchorName)) {
      const litehtml::position p = el->get_placement();
      found = Rect(p.x, p.y, p.width, p.height);
      return true;
    }
    const std::size_t n = el->get_children_count();
    for (std::size_t k = 0; k < n; ++k)
      if (walk(el->get_child(int(k)))) return true;
    return false;
  };
  walk(engine_->document->root());
  return found;
}

bool HtmlDocument::FormControl::takesText() const { return takesTextKind(tag, type); }

bool HtmlDocument::FormControl::submits() const {
  return (tag == "button" && type == "submit") || (tag == "input" && (type == "submit" || type == "image"));
}

std::vector<HtmlDocument::FormControl> HtmlDocument::controls() const {
  std::vector<FormControl> out;
  if (layoutWidth_ < 0) return out;
  for (std::size_t k = 0; k < engine_->controls.size(); ++k)
    out.push_back(describeControl(engine_->controls[k], k, engine_->state));
  return out;
}

std::optional<HtmlDocument::FormControl> HtmlDocument::controlAt(Point point) const {
  for (FormControl& control : controls())
    if (!control.frame.isEmpty() && control.frame.contains(point)) return std::move(control);
  return std::nullopt;
}

std::vector<HtmlDocument::TextField> HtmlDocument::textFields() const {
  std::vector<TextField> out = controls();
  std::erase_if(out, [](const TextField& field) { return !field.takesText(); });
  return out;
}

std::optional<HtmlDocument::TextField> HtmlDocument::textFieldAt(Point point) const {
  auto control = controlAt(point);
  if (control && control->takesText()) return control;
  return std::nullopt;
}

void HtmlDocument::setTypedText(std::size_t index, std::string text) {
  if (index < engine_->controls.size()) engine_->state.typed[index] = std::move(text);
}

void HtmlDocument::setChecked(std::size_t index, bool checked) {
  if (index >= engine_->controls.size()) return;
  const litehtml::element::ptr& el = engine_->controls[index];
  const ControlKind kind = controlKindOf(*el);
  if (kind.tag != "input" || (kind.type != "checkbox" && kind.type != "radio")) return;
  engine_->state.checked[index] = checked;
  const char* name = el->get_attr("name");
  if (kind.type != "radio" || !checked || !name || !*name) return;
  const litehtml::element::ptr form = formOf(el);
  for (std::size_t k = 0; k < engine_->controls.size(); ++k) {
    const litehtml::element::ptr& other = engine_->controls[k];
    if (k == index || controlKindOf(*other).type != "radio" || formOf(other) != form) continue;
    const char* otherName = other->get_attr("name");
    if (otherName && std::string(otherName) == name) engine_->state.checked[k] = false;
  }
}

void HtmlDocument::chooseOption(std::size_t index, std::size_t option) {
  if (index >= engine_->controls.size() || controlKindOf(*engine_->controls[index]).tag != "select") return;
  const auto options = optionsOf(engine_->controls[index]);
  // A disabled option cannot be chosen, as a browser's picker greys it out.
  if (option < options.size() && !isDisabledOption(options[option])) engine_->state.chosen[index] = option;
}

void HtmlDocument::resetForm(std::size_t index) {
  if (index >= engine_->controls.size()) return;
  const litehtml::element::ptr form = formOf(engine_->controls[index]);
  if (!form) return;
  for (std::size_t k = 0; k < engine_->controls.size(); ++k) {
    if (formOf(engine_->controls[k]) != form) continue;
    engine_->state.typed.erase(k);
    engine_->state.checked.erase(k);
    engine_->state.chosen.erase(k);
  }
}

const HtmlDocument::FormState& HtmlDocument::formState() const { return engine_->state; }

void HtmlDocument::setFormState(FormState state) {
  // What was set on controls this page does not have is left out.
  const std::size_t count = engine_->controls.size();
  std::erase_if(state.typed, [count](const auto& entry) { return entry.first >= count; });
  std::erase_if(state.checked, [count](const auto& entry) { return entry.first >= count; });
  std::erase_if(state.chosen, [count](const auto& entry) { return entry.first >= count; });
  engine_->state = std::move(state);
}

std::optional<HtmlDocument::FormSubmission> HtmlDocument::formSubmission(std::size_t index) const {
  if (index >= engine_->controls.size()) return std::nullopt;
  const litehtml::element::ptr form = formOf(engine_->controls[index]);
  if (!form) return std::nullopt;
  auto attribute = [](const litehtml::element::ptr& el, const char* name) {
    const char* value = el->get_attr(name);
    return value ? std::string(value) : std::string();
  };
  std::string fields;
  auto add = [&](const std::string& name, const std::string& value) {
    if (name.empty()) return;
    if (!fields.empty()) fields += '&';
    fields += percentEscape(withCrLfBreaks(name), "-_.~") + '=' + percentEscape(withCrLfBreaks(value), "-_.~");
  };
  std::map<const litehtml::element*, std::size_t> controlIndex;
  for (std::size_t k = 0; k < engine_->controls.size(); ++k) controlIndex[engine_->controls[k].get()] = k;
  // The form's controls in document order, as a browser sends them; hidden
  // inputs are no controls of the page's, but the form sends them too. A
  // disabled one sends nothing.
  auto send = [&](const litehtml::element::ptr& el, std::size_t k) {
    const ControlKind kind = controlKindOf(*el);
    const std::string name = attribute(el, "name");
    if (takesTextKind(kind.tag, kind.type)) {
      auto typed = engine_->state.typed.find(k);
      std::string value = attribute(el, "value");
      if (kind.tag == "textarea") {
        litehtml::tstring text;
        el->get_text(text);
        value = text;
      }
      add(name, typed != engine_->state.typed.end() ? typed->second : value);
    } else if (kind.tag == "select") {
      const auto options = optionsOf(el);
      const auto chosen = chosenOptionIndex(options, chosenBy(engine_->state, k));
      if (chosen && !isDisabledOption(options[*chosen])) add(name, optionValue(options[*chosen]));
    } else if (kind.type == "checkbox" || kind.type == "radio") {
      if (isChecked(el, k, engine_->state)) add(name, el->get_attr("value") ? attribute(el, "value") : "on");
    } else if (k == index && (kind.tag == "button" || kind.type == "submit")) {
      add(name, attribute(el, "value"));  // the button pressed, and no other
    } else if (kind.tag == "input" && !isButtonKind(kind.type)) {
      add(name, kind.type == "file" ? std::string() : attribute(el, "value"));  // no file is picked
    }
  };
  std::function<void(const litehtml::element::ptr&)> walk = [&](const litehtml::element::ptr& el) {
    const char* tag = el->get_tagName();
    const char* type = el->get_attr("type");
    if (tag && lowercase(tag) == "input" && type && lowercase(trimWhitespaceAndNewlines(type)) == "hidden") {
      if (!isDisabled(el)) add(attribute(el, "name"), attribute(el, "value"));
      return;
    }
    if (auto control = controlIndex.find(el.get()); control != controlIndex.end()) {
      if (!isDisabled(el)) send(el, control->second);
      return;
    }
    for (std::size_t k = 0, n = el->get_children_count(); k < n; ++k) walk(el->get_child(int(k)));
  };
  walk(form);
  FormSubmission submission;
  submission.method = lowercase(attribute(form, "method")) == "post" ? "POST" : "GET";
  const std::string action = trimWhitespaceAndNewlines(attribute(form, "action"));
  std::string address = action.empty() ? baseUrl() : resolve(action);
  address = address.substr(0, address.find('#'));
  if (submission.method == "POST") {
    submission.body = fields;
  } else {
    address = address.substr(0, address.find('?')) + "?" + fields;
  }
  submission.address = address;
  return submission;
}

std::vector<HtmlDocument::ReadText> HtmlDocument::readTexts() const {
  std::vector<ReadText> out;
  if (!engine_->document || !engine_->document->root() || layoutWidth_ < 0) return out;
  ReadingCanvas canvas;
  const Size size = contentSize();
  // What the engine draws: a field's text is read from its field.
  container_->drawing = &canvas;
  litehtml::position whole(0, 0, int(std::ceil(size.width)) + 1, int(std::ceil(size.height)) + 1);
  engine_->document->draw(0, 0, 0, &whole);
  container_->drawing = nullptr;
  std::map<std::pair<int, int>, std::string> linked;
  collectLinkedLeaves(engine_->document->root(), nullptr, *this, linked);
  // Where the run last joined began and ended, unclipped.
  double lineTop = 0, lineEnd = 0;
  for (const auto& run : canvas.runs) {
    if (isBlankText(run.text)) continue;
    std::string link;
    if (auto it = linked.find({int(std::lround(run.origin.x)), int(std::lround(run.origin.y))}); it != linked.end())
      link = it->second;
    // The engine places each piece at whole points after the one before.
    const double advance = std::ceil(run.width - 1e-9);
    if (!out.empty()) {
      ReadText& last = out.back();
      // A piece of the same line goes on from where the last ended, at most
      // a space's width (an em, to be safe) further on.
      const double gap = run.origin.x - lineEnd;
      const bool sameLine = std::fabs(run.origin.y - lineTop) < 0.5;
      if (sameLine && last.color == run.color && last.font == run.font.font && last.link == link && gap > -0.5 &&
          gap <= run.font.font.pointSize) {
        if (gap > 0.5) last.text += ' ';
        last.text += run.text;
        last.frame = last.frame.unionWith(run.shown);
        lineEnd = run.origin.x + advance;
        continue;
      }
    }
    out.push_back({run.text, run.shown, run.color, run.font.font, std::move(link), run.background});
    lineTop = run.origin.y;
    lineEnd = run.origin.x + advance;
  }
  return out;
}

const std::set<std::string>& HtmlDocument::wantedImages() const { return container_->wantedImages; }

const std::set<std::string>& HtmlDocument::wantedStyleSheets() const { return container_->wantedStyleSheets; }

bool HtmlDocument::hasImage(const std::string& address) const {
  auto it = container_->images.find(address);
  return it != container_->images.end() && it->second != nullptr;
}

void HtmlDocument::setImage(const std::string& address, std::shared_ptr<const Image> image) {
  container_->images[address] = std::move(image);
  dirty_ = true;  // lay out again: a picture's size may change the page
}

}  // namespace platform
