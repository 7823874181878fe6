#pragma once
// What a person can read of the screen now: every label that scripts call
// visible (ViewVisibility), and every line of text or of a link a web page
// lays out there, must change the drawn pixels inside its visible part when
// it is hidden, and its strokes must stand out of what is behind them. The
// tour checks each screen it visits this way, so a label covered by its own
// button's picture, a page's line covered by the page's own boxes, either
// drawn in (or near) its background's colour or clipped away is found, not
// passed over.
#include <string>
#include <vector>

namespace vorn::shell {

// The visible labels whose hiding changes no pixel or whose strokes barely
// differ from their background, described for a person ("\"1/3\" Label at
// 250,10 60x30", with the contrast when faint); empty when every one is drawn.
std::vector<std::string> visibleLabelsNotDrawn();

// Every text drawn on the screen now (labels, titles, fields, a web page's
// words, the keyboard's keys, the status bar's clock, whatever painter drew
// it) whose strokes stand out of what is drawn behind them less than it must:
// 4.5 to 1, or 3 to 1 for large text, or, where the screen chose its text and
// background colours closer than that, as far as those colours stand apart;
// never less than 1.5 to 1, under which no text is seen at all, whoever chose
// its colours (a screen's text right on a picture is due that least).
// Texts under a translucent layer drawn over them on purpose, faded or
// switched off are not judged; a text wholly covered shows no strokes to judge,
// and one that shows faint where another view lies over it is judged as drawn
// without that view (a picture's soft edges let strokes through, faded).
// Described for a person, with the contrast drawn and the one due.
std::vector<std::string> textsBelowTheirContrast();

// The same of the screen as a finger leaves it while it is down: a finger is
// pressed on every visible view that a finger at its touch point reaches
// (whatever it makes of the touch: a control's highlighted look, a label a
// press recolours, a list's row, a strip's backing), then dragged a little
// along it (not in a list, whose drag moves the list), and the texts drawn
// where the screen then differs from the screen at rest are judged; the
// touch is then taken away, not lifted, so no press acts. A control out of
// sight in a scroll view a finger scrolls (a form's button below the cards
// above it) is pressed too, where a scroll brings it into sight, and the
// scroll views are put back afterwards. Described as above, after what was
// pressed or dragged ("pressed \"\" IndexLabelBgView at 293,0 30x370: …",
// "pressed (scrolled into sight) \"\" Button at …").
std::vector<std::string> textsBelowTheirContrastUnderAFinger();

// Both at once, from one drawing of the screen, and the texts under a finger
// (what the tour asks of each).
struct ScreenReading {
  std::vector<std::string> labelsNotDrawn;
  std::vector<std::string> textsBelowTheirContrast;  // at rest, then under a finger
};
// `underAFinger`: the texts are judged pressed and dragged too.
ScreenReading readScreen(bool underAFinger = true);

}  // namespace vorn::shell
