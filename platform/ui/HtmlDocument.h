#pragma once
// A web page laid out by the HTML engine (litehtml, parsing with gumbo): the
// page's markup, its own <style> sheets, inline styles and linked sheets over a
// small master sheet of ours, laid out at a width with the platform's
// deterministic text metrics, so a page measures the same on every machine and
// draws where it measured. Drawing goes through an HtmlCanvas.
//
// Any bytes are a page: broken markup is repaired by the parser, nesting deeper
// than kMaxNestingDepth is flattened before parsing (the engine recurses once
// per level), boxes the engine lays out more than once (floats, inline blocks,
// tables) nested deeper than kMaxRelayoutDepth are left out (each level
// multiplies the work inside it), invalid UTF-8 reads as replacement
// characters, and only the first kMaxPageBytes of a longer page are laid out
// (the engine's work grows with every word). Scripts are not run.
//
// Pictures and linked style sheets are not fetched here: the document lists the
// addresses it wants (resolved against the page's base, http and https only)
// and takes what arrives with setImage / setStyleSheet; a picture without a size
// in its markup lays out at zero size until it arrives, one that never arrives
// keeps the box its markup gives.
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Geometry.h"

namespace platform {

class HtmlCanvas;
class HtmlDocumentContainer;
class Image;

class HtmlDocument {
 public:
  static constexpr int kMaxNestingDepth = 256;
  static constexpr int kMaxRelayoutDepth = 8;
  static constexpr std::size_t kMaxPageBytes = 1 << 20;
  // The page's text size where its styles give none, in points.
  static constexpr int kDefaultFontSize = 16;

  struct Link {
    std::string href;     // as written
    std::string address;  // resolved against the page's base
    std::string text;     // visible text, spaces collapsed
    Rect frame;           // where its first drawn line is; empty when nothing is drawn
  };

  // `styleSheets`: linked sheets already fetched, by resolved address;
  // `images`: pictures already at hand, by resolved address.
  //
  // A document is used by one thread at a time, and documents on different
  // threads share nothing but immutable pictures: a page may be parsed and laid
  // out on a worker, then handed to the main thread, which draws it.
  //
  // What a reader did to the page's controls (HtmlDocument::FormState) may
  // be given at once, so that a select is laid out with the label of the
  // option chosen.
  struct FormState;
  static std::shared_ptr<HtmlDocument> parse(
      const std::string& html, const std::string& baseUrl, const std::map<std::string, std::string>& styleSheets = {},
      const std::map<std::string, std::shared_ptr<const Image>>& images = {});
  static std::shared_ptr<HtmlDocument> parse(const std::string& html, const std::string& baseUrl,
                                             const std::map<std::string, std::string>& styleSheets,
                                             const std::map<std::string, std::shared_ptr<const Image>>& images,
                                             const FormState& state);
  ~HtmlDocument();
  HtmlDocument(const HtmlDocument&) = delete;
  HtmlDocument& operator=(const HtmlDocument&) = delete;

  // Lays the page out `width` points wide (again only when the width or the
  // pictures changed). The viewport height answers media queries.
  void layout(double width, double viewportHeight = 568);
  double layoutWidth() const { return layoutWidth_; }
  double viewportHeight() const { return viewportHeight_; }
  // A picture arrived since the last layout.
  bool needsLayout() const { return dirty_; }
  // The laid-out document's size: at least the layout width wide.
  Size contentSize() const;

  // Draws the part of the page inside `clip` (page coordinates). The blocks
  // of a long run of them (a thread's floors) that lie wholly outside the
  // clip are not visited, so a screen costs about what it shows.
  void draw(HtmlCanvas& canvas, const Rect& clip) const;

  // The page's <title>, and the address relative links resolve against (the
  // page's own, or its <base href>).
  const std::string& title() const;
  const std::string& baseUrl() const;

  // Links in document order, with where they are drawn after the last layout.
  std::vector<Link> links() const;
  // The resolved address of the link drawn at `point`, if any.
  std::optional<std::string> linkAt(Point point) const;
  // Where the anchor `name` is after the last layout: the first element, in
  // document order, whose id is `name`, or <a> whose name is; nullopt when
  // the page has none.
  std::optional<Rect> anchorFrame(const std::string& name) const;

  // The page's form controls, in document order: <input> of every type but
  // "hidden", <textarea>, <select> and <button>. Our master sheet gives each
  // the box, border and padding a browser gives it by default, so a control
  // without sizes of the page's own is drawn and takes a finger; an input
  // that takes text, or a textarea, shows what was typed into it (else its
  // value, else its placeholder in a paler colour), a button and a select
  // their label. A checked checkbox draws a tick, a checked radio a dot, in
  // the control's own text colour; a disabled control is drawn paler.
  struct FormControl {
    std::size_t index = 0;  // its place among the page's controls
    std::string tag;        // "input", "textarea", "select" or "button"
    std::string type;       // lower-cased: an input's type ("" when it names none), a button's ("submit" by default)
    std::string name;
    Rect frame;             // its border box, where a finger finds it; empty when it is not drawn
    std::string shownText;  // an input's or textarea's value as written in the markup, else its placeholder;
                            // the label of a button, the chosen option's text of a select
    bool disabled = false;  // it, or a fieldset around it, says "disabled": it takes no finger and is not sent
    bool checked = false;   // a checkbox's or radio's state now
    std::vector<std::string> options;  // a select's options' texts, spaces collapsed, in order
    std::vector<bool> optionDisabled;  // for each option, whether it (or its group) says "disabled":
                                       // it cannot be chosen, and a select showing it sends nothing
    std::size_t chosenOption = 0;      // a select's option shown and sent (0 for one without options)
    bool isCheckable() const { return tag == "input" && (type == "checkbox" || type == "radio"); }
    // Whether the control takes typed text: a textarea, and the inputs of type
    // "text", "search", "number", "tel", "email", "url", "password" or none.
    bool takesText() const;
    // Whether a tap on it submits its form: a button of type "submit", an
    // input of type "submit" or "image".
    bool submits() const;
  };
  std::vector<FormControl> controls() const;
  // The control drawn at `point`, if any.
  std::optional<FormControl> controlAt(Point point) const;
  // The index of the control whose <label> is drawn at `point`: the control
  // its "for" names by id, else the first inside it; a tap on a label acts
  // on its control, as a browser's does.
  std::optional<std::size_t> labelledControlAt(Point point) const;
  // Fields a reader types into: the controls that take text.
  using TextField = FormControl;
  std::vector<TextField> textFields() const;
  // The field drawn at `point`, if any.
  std::optional<TextField> textFieldAt(Point point) const;
  // What was typed into the control at `index`: drawn in it from the next
  // drawing on, in place of what its markup shows.
  void setTypedText(std::size_t index, std::string text);
  // Checks or unchecks the checkbox or radio at `index`; a radio checked
  // unchecks the others of its group (the radios of the same name in the
  // same form). Nothing for another control.
  void setChecked(std::size_t index, bool checked);
  // Chooses the option at `option` of the select at `index`: sent from now
  // on, and its label once the page is laid out again from `formState()`.
  // A disabled option is not chosen.
  void chooseOption(std::size_t index, std::size_t option);
  // Sets every control of the form of the control at `index` back to what
  // its markup says, as a reset button does.
  void resetForm(std::size_t index);
  // What a reader did to the page's controls, by their index: the text
  // typed, the checkboxes and radios set, the options chosen. A control not
  // listed is as its markup has it (its value, "checked", "selected").
  struct FormState {
    std::map<std::size_t, std::string> typed;
    std::map<std::size_t, bool> checked;
    std::map<std::size_t, std::size_t> chosen;
    bool operator==(const FormState&) const = default;
  };
  const FormState& formState() const;
  void setFormState(FormState state);

  // What the form of the control at `index` sends when that control submits
  // it (or, for a field, when return is pressed in it): the form's action
  // resolved against the page (the page's own address when it names none),
  // and its named controls' values (hidden inputs among them; none that is
  // disabled, nor a select's disabled option), URL-encoded in document order
  // with each line break as CR LF, as the query of a GET or the body of a
  // POST. Nullopt for a control in no form.
  struct FormSubmission {
    std::string method;   // "GET" or "POST"
    std::string address;
    std::string body;     // a POST's
  };
  std::optional<FormSubmission> formSubmission(std::size_t index) const;

  // Whether the page is dark: its own background (of <html>, else <body>) is
  // darker than mid grey, as a page shown by night is. The master sheet then
  // gives links, text and controls the page leaves uncoloured the colours
  // that read on a dark page.
  bool isDark() const { return dark_; }

  // What a reader finds drawn on the page, as an accessibility tree gives it:
  // each line of text as the page draws it (the pieces of one line drawn in
  // one colour and font for one link, joined), in document order, with its box
  // in page coordinates after the last layout, cut by the page's own clips
  // (empty pieces are left out), its colour and font, and the resolved address
  // of the link it belongs to. Made when asked, with a walk of the whole page
  // as a drawing of it costs: drawing never asks.
  struct ReadText {
    std::string text;
    Rect frame;
    Color color;
    Font font;
    std::string link;  // empty outside a link
    Color background;  // what the page painted behind it (white where it painted nothing)
  };
  std::vector<ReadText> readTexts() const;

  // Pictures: the resolved http(s) addresses of <img> and CSS backgrounds the
  // page wants; giving one lays the page out again at the next layout().
  const std::set<std::string>& wantedImages() const;
  void setImage(const std::string& address, std::shared_ptr<const Image> image);
  // Whether the picture at a resolved address has arrived.
  bool hasImage(const std::string& address) const;
  // Linked style sheets the page wants (resolved http(s) addresses).
  const std::set<std::string>& wantedStyleSheets() const;

  // Resolves an address against the page's base: custom schemes and absolute
  // addresses as written, relative ones against the base.
  std::string resolve(const std::string& href) const;

 private:
  HtmlDocument();
  // Draws into each field that takes text what was typed, else its value,
  // else its placeholder; into each checked checkbox a tick, each checked
  // radio a dot.
  void drawFieldTexts(HtmlCanvas& canvas, const Rect& clip) const;
  void drawCheckMarks(HtmlCanvas& canvas, const Rect& clip) const;
  std::unique_ptr<HtmlDocumentContainer> container_;
  struct Engine;
  std::unique_ptr<Engine> engine_;
  double layoutWidth_ = -1;
  double viewportHeight_ = 0;
  bool dirty_ = false;
  bool dark_ = false;
};

// The page with tags nested deeper than `maxDepth` dropped (their text stays).
std::string limitHtmlNesting(const std::string& html, int maxDepth);
// The page's first `maxBytes` at most, not cut inside a UTF-8 character.
std::string limitHtmlLength(const std::string& html, std::size_t maxBytes);

}  // namespace platform
