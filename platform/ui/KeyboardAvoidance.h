#pragma once
// Keeps the field that has the keyboard in sight, for every form at once: when
// the keyboard rises, or another field takes it while it is up, each scroll
// view that encloses the field, innermost first, scrolls the least distance
// that brings the field above the keyboard's top and inside its own visible
// part, into room below its content as deep as the keyboard covers it
// (ScrollView::setKeyboardOverlap) where the content is short; a field taller
// than the room between its top and the keyboard shows its top.
// A scroll view that is scrolling already towards a place where the field
// shows is left to it. When the keyboard falls the overlaps go back to 0.
//
// The keyboard calls these; a screen has nothing to do, and a field that is
// in no scroll view is the screen's own to place (bars that ride on the
// keyboard move with its notifications).
namespace platform {

class View;

namespace keyboard_avoidance {

// Brings the current first responder, when it is a view on screen, above the
// keyboard that is up.
void keepFirstResponderInSight();
// Lets go of the room every scroll view was given for the keyboard.
void releaseScrollViews();
// The top of the keyboard in the coordinates of `view`'s window (its bottom
// edge when the keyboard is down).
double keyboardTopInWindowOf(const View& view);

}  // namespace keyboard_avoidance
}  // namespace platform
