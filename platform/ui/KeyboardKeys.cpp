/*
 * Builds the key caps of one keyboard state, each with its frame, its label and what it does.
 * keyboardKeyCaps starts an empty list and hands it to the pad builder or the letter builder,
 * which append caps made by character and special. Nothing is kept between calls: plane and shift
 * come in with the layout, so a switch key only names the plane to ask for next. Frames are shares
 * of the given area in four equal rows, so the keyboard scales with the area.
 */
#include "platform/ui/KeyboardKeys.h"

#include <cctype>

namespace platform {
namespace {

constexpr int kLetterColumns = 10;  // key widths a letter row is counted in
constexpr int kRows = 4;
constexpr int kPadColumns = 3;

// With `typed` left empty the key types its own label, as "@" does; the space bar passes " "
// because its label is a word.
KeyCap character(const Rect& frame, std::string label, std::string typed = {}) {
  KeyCap cap;
  cap.frame = frame;
  // Has to come before the label is moved from below; the other way round, a key without a text of
  // its own would copy a moved-from string.
  cap.typed = typed.empty() ? label : std::move(typed);
  cap.label = std::move(label);
  return cap;
}

// `typed` stays empty here, and `plane` matters for a Switch key alone; other roles keep the
// default.
KeyCap special(const Rect& frame, KeyRole role, std::string label, KeyPlane plane = KeyPlane::Letters) {
  KeyCap cap;
  cap.frame = frame;
  cap.role = role;
  cap.label = std::move(label);
  cap.plane = plane;
  return cap;
}

// A row of character keys `width` wide each, centred in the area.
void addRow(std::vector<KeyCap>& caps, const Rect& area, double y, double height, double width,
            const std::vector<std::string>& labels, bool shifted) {
  // Ten keys of a tenth each start at the area's edge. Nine letters in a 320-wide area take 288,
  // so their row starts 16 in, half a key.
  const double left = area.x() + (area.width() - width * static_cast<double>(labels.size())) / 2;
  for (std::size_t i = 0; i < labels.size(); ++i) {
    // Works on a copy, so the label keeps its capital. The one-byte test leaves multi-byte UTF-8
    // labels and longer words whole, and the casts to unsigned char are needed because isalpha and
    // tolower are undefined for negative char values.
    std::string typed = labels[i];
    // The caps read in capitals; a letter types small unless shift is down.
    if (typed.size() == 1 && std::isalpha(static_cast<unsigned char>(typed[0])) && !shifted)
      typed[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(typed[0])));
    caps.push_back(character({left + width * static_cast<double>(i), y, width, height}, labels[i], typed));
  }
}

void letterKeys(std::vector<KeyCap>& caps, const Rect& area, const KeyboardLayout& layout) {
  const double row = area.height() / kRows, key = area.width() / kLetterColumns;
  const double x = area.x(), y = area.y();
  // One and a half keys on each side of the seven letters make exactly ten key widths, so the
  // centred third row meets both side keys without a gap.
  const double side = key * 1.5;  // shift, delete and the keys beside them
  switch (layout.plane) {
    case KeyPlane::Letters:
    // The phone symbols have no letter-keyboard form, so that plane shows the letters instead of
    // leaving the rows empty.
    case KeyPlane::PhoneSymbols:
      addRow(caps, area, y, row, key, {"Q", "W", "E", "R", "T", "Y", "U", "I", "O", "P"}, layout.shifted);
      addRow(caps, area, y + row, row, key, {"A", "S", "D", "F", "G", "H", "J", "K", "L"}, layout.shifted);
      caps.push_back(special({x, y + row * 2, side, row}, KeyRole::Shift, "shift"));
      addRow(caps, area, y + row * 2, row, key, {"Z", "X", "C", "V", "B", "N", "M"}, layout.shifted);
      break;
    case KeyPlane::Digits:
      addRow(caps, area, y, row, key, {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"}, false);
      addRow(caps, area, y + row, row, key, {"-", "/", ":", ";", "(", ")", "$", "&", "@", "\""}, false);
      caps.push_back(special({x, y + row * 2, side, row}, KeyRole::Switch, "#+=", KeyPlane::Symbols));
      // The five marks share what the side keys leave: in a 320-wide area a side key is 48, so
      // each mark is (320 - 96) / 5 = 44.8 wide and the row starts at 48, where the switch key
      // ends.
      addRow(caps, area, y + row * 2, row, (area.width() - side * 2) / 5, {".", ",", "?", "!", "'"}, false);
      break;
    case KeyPlane::Symbols:
      addRow(caps, area, y, row, key, {"[", "]", "{", "}", "#", "%", "^", "*", "+", "="}, false);
      addRow(caps, area, y + row, row, key, {"_", "\\", "|", "~", "<", ">", "\xE2\x82\xAC", "\xC2\xA3", "\xC2\xA5",
                                             "\xE2\x80\xA2"},
             false);
      caps.push_back(special({x, y + row * 2, side, row}, KeyRole::Switch, "123", KeyPlane::Digits));
      addRow(caps, area, y + row * 2, row, (area.width() - side * 2) / 5, {".", ",", "?", "!", "'"}, false);
      break;
  }
  // Shared by every plane, and measured from the right edge, where the third row ends.
  caps.push_back(special({area.maxX() - side, y + row * 2, side, row}, KeyRole::Delete, "delete"));

  // The bottom row: the plane key, what the type puts in the middle, return.
  const double bottom = y + row * 3, wide = key * 2.5;
  const bool letters = layout.plane == KeyPlane::Letters || layout.plane == KeyPlane::PhoneSymbols;
  // From either the digits or the symbols this key goes straight back to the letters.
  caps.push_back(special({x, bottom, wide, row}, KeyRole::Switch, letters ? "123" : "ABC",
                         letters ? KeyPlane::Digits : KeyPlane::Letters));
  // The two wide keys take 2.5 key widths each, which leaves 5 for the middle. Each case below has
  // to add up to that: 3 + 1 + 1 for e-mail, 1.5 + 1.5 + 2 for web addresses, 5 for the plain
  // space bar.
  const double middle = x + wide;
  switch (layout.type) {
    case KeyboardType::EmailAddress:
      caps.push_back(character({middle, bottom, key * 3, row}, "space", " "));
      caps.push_back(character({middle + key * 3, bottom, key, row}, "@"));
      caps.push_back(character({middle + key * 4, bottom, key, row}, "."));
      break;
    case KeyboardType::URL:
      caps.push_back(character({middle, bottom, key * 1.5, row}, "."));
      caps.push_back(character({middle + key * 1.5, bottom, key * 1.5, row}, "/"));
      caps.push_back(character({middle + key * 3, bottom, key * 2, row}, ".com"));
      break;
    default:
      caps.push_back(character({middle, bottom, key * 5, row}, "space", " "));
      break;
  }
  caps.push_back(special({area.maxX() - wide, bottom, wide, row}, KeyRole::Return, "return"));
}

// Any plane other than PhoneSymbols gives the digits, so a pad still shows usable keys when the
// layout holds its default Letters plane.
void padKeys(std::vector<KeyCap>& caps, const Rect& area, const KeyboardLayout& layout) {
  const double row = area.height() / kRows, column = area.width() / kPadColumns;
  // Rows and columns count from 0 at the top left, so the bottom row is row 3.
  auto at = [&](int r, int c) { return Rect{area.x() + column * c, area.y() + row * r, column, row}; };
  if (layout.plane == KeyPlane::PhoneSymbols) {
    // Each pair is the label, then the text typed. They differ only for "pause", which types a
    // comma, and "wait", which types a semicolon.
    static const char* const symbols[3][3][2] = {{{"(", "("}, {"/", "/"}, {")", ")"}},
                                                 {{"N", "N"}, {"pause", ","}, {"wait", ";"}},
                                                 {{"*", "*"}, {".", "."}, {"#", "#"}}};
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < kPadColumns; ++c) caps.push_back(character(at(r, c), symbols[r][c][0], symbols[r][c][1]));
    caps.push_back(special(at(3, 0), KeyRole::Switch, "123", KeyPlane::Digits));
    caps.push_back(character(at(3, 1), "+"));
  } else {
    static const char* const letters[] = {"", "ABC", "DEF", "GHI", "JKL", "MNO", "PQRS", "TUV", "WXYZ"};
    for (int digit = 1; digit <= 9; ++digit) {
      // Counting from 0 turns the digit into a cell: 6 gives 5 / 3 = row 1 and 5 % 3 = column 2.
      KeyCap cap = character(at((digit - 1) / kPadColumns, (digit - 1) % kPadColumns), std::to_string(digit));
      cap.letters = letters[digit - 1];
      caps.push_back(std::move(cap));
    }
    switch (layout.type) {
      case KeyboardType::PhonePad:
        caps.push_back(special(at(3, 0), KeyRole::Switch, "+*#", KeyPlane::PhoneSymbols));
        break;
      case KeyboardType::DecimalPad:
        caps.push_back(character(at(3, 0), "."));
        break;
      default:
        // Left for a screen's own key (a "done" key laid over it).
        caps.push_back(special(at(3, 0), KeyRole::Blank, ""));
        break;
    }
    caps.push_back(character(at(3, 1), "0"));
  }
  caps.push_back(special(at(3, 2), KeyRole::Delete, "delete"));
}

}  // namespace

// NumbersAndPunctuation is a letter keyboard that merely opens on its digits; its "ABC" key still
// leads to the letters.
KeyPlane firstPlaneOf(KeyboardType type) {
  return type == KeyboardType::NumbersAndPunctuation || isPadKeyboard(type) ? KeyPlane::Digits : KeyPlane::Letters;
}

bool isPadKeyboard(KeyboardType type) {
  return type == KeyboardType::NumberPad || type == KeyboardType::PhonePad || type == KeyboardType::DecimalPad;
}

std::vector<KeyCap> keyboardKeyCaps(const Rect& area, const KeyboardLayout& layout) {
  std::vector<KeyCap> caps;
  if (isPadKeyboard(layout.type)) padKeys(caps, area, layout);
  else letterKeys(caps, area, layout);
  return caps;
}

}  // namespace platform
