#pragma once
// The keys of the on-screen keyboard, laid out over the keys' area for the
// keyboard type a field asks for, as the phone lays them out:
// - the letter keyboards (default, ASCII, name-phone, e-mail, web address):
//   three letter rows with shift and delete around the last, and a bottom row
//   with the key to the digits-and-punctuation plane, space and return (the
//   e-mail keyboard adds "@" and ".", the address keyboard has ".", "/" and
//   ".com" in the space bar's place); the digits plane has its own key to the
//   further symbols, and "ABC" back to the letters;
// - the number pad: 1 to 9 in three rows, 0 at the bottom centre, delete at
//   the bottom right and the bottom-left key blank (a decimal pad puts "."
//   there); the phone pad puts "+*#" there, which turns to its symbols.
// The renderer draws these caps and a touch that lifts on one acts on the
// first responder, so the drawn keyboard types as the real one does.
#include <string>
#include <vector>

#include "platform/ui/Geometry.h"
#include "platform/ui/Responder.h"

namespace platform {

// Which set of keys a keyboard shows.
enum class KeyPlane { Letters, Digits, Symbols, PhoneSymbols };

enum class KeyRole {
  Character,  // types `typed`
  Shift,      // the next letter is a capital
  Delete,     // deletes backwards
  Switch,     // shows the plane `plane`
  Return,     // the return key
  Blank       // a key without a use (the number pad's lower left)
};

struct KeyCap {
  Rect frame;             // the key's share of the area; the cap is drawn inset
  std::string label;      // what is drawn on it; shift and delete are drawn as arrows
  std::string typed;      // what a character key types
  KeyRole role = KeyRole::Character;
  KeyPlane plane = KeyPlane::Letters;  // where a switch key leads
  std::string letters;    // the letters under a number pad's digit ("ABC")
};

// What the keyboard shows: its type, its plane and whether shift is down.
struct KeyboardLayout {
  KeyboardType type = KeyboardType::Default;
  KeyPlane plane = KeyPlane::Letters;
  bool shifted = false;
};

// The plane a keyboard of `type` opens on.
KeyPlane firstPlaneOf(KeyboardType type);
// Whether a keyboard of `type` is a pad of keys in three columns.
bool isPadKeyboard(KeyboardType type);

std::vector<KeyCap> keyboardKeyCaps(const Rect& area, const KeyboardLayout& layout = {});

}  // namespace platform
