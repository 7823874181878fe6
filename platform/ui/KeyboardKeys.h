#pragma once
// The keys of the on-screen keyboard: three letter rows, a space bar and a
// return key, laid out over the keys' area. The renderer draws these caps and
// a touch that lifts on one types it into the first responder, so the drawn
// keyboard types as the real one does.
#include <string>
#include <vector>

#include "platform/ui/Geometry.h"

namespace platform {

struct KeyCap {
  Rect frame;         // the key's share of the area; the cap is drawn inset
  std::string label;  // what is drawn on it
  std::string typed;  // what it types ("\n": the return key)
};

std::vector<KeyCap> keyboardKeyCaps(const Rect& area);

}  // namespace platform
