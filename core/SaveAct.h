#pragma once
// Saving what a person just did, for every screen that tells them it is done
// (a draft kept in the draft box, a draft deleted, a switch turned, a sign-in
// or sign-out, a head picture's new address, a Weibo binding, the fields a
// form remembers for the next one). Every write of the user defaults that a
// person's act makes goes through here; what the client keeps of the portal's
// answers (a cache) or of its own prompts (shown once) does not. The act's
// changes of the user defaults are written at once; when the disk refuses the
// write, the keys the act changed go back to what they held before it, so
// that what the client holds is what the file holds and no later write (the
// client writes what it holds again once it can) brings back what the screen
// said was not kept. The person is told once, by the one notice box, and the
// screen keeps what was typed and shows what is stored.
//
// The stores a screen changes inside an act (the send queue, the signed-in
// user) write through writeStoreChange(), which leaves their write to the act,
// and hold back what they tell others of the change until the act has ended
// (afterSaveAct), so that a listener reads what is stored after a refusal.
#include <functional>

namespace vorn {

// What the person is told when the disk refused to keep what they did.
inline constexpr char kSaveRefusedNotice[] = "存储空间不足，未能保存";

// Runs `change` (changes of the user defaults) as one act and writes it at
// once. Returns whether it was kept; when not, its changes are undone in
// memory and the person has been told. An act started inside another joins
// it: its changes are written, kept or undone with the outer act's, which
// gives the answer (the inner call answers true).
bool saveAct(const std::function<void()>& change);

// A store's change of the user defaults, written now, synchronised, outside an
// act (a refused write stays pending and goes with the next write; false
// then); inside an act, left to the act's write (true: the act answers).
bool writeStoreChange();

// The same, for a store whose change outside an act is not waited for: asked
// of the background writer (synchronizeInBackground) then; inside an act, left
// to the act's write.
void writeStoreChangeSoon();

// Runs `then` once the act under way has ended, kept or not (at once outside
// an act): what tells other screens that a store changed.
void afterSaveAct(std::function<void()> then);

// Runs `then` once the act under way has been kept, and never when it was not
// (at once outside an act): what follows from the change beyond the user
// defaults (a sign-out's cookies and push tags).
void whenSaveActKept(std::function<void()> then);

// Tells the person that what they did was not kept: the notice box with
// kSaveRefusedNotice, over any notice showing. For a screen that saves on its
// own (the composer's autosave) and finds the write refused.
void tellSaveRefused();

}  // namespace vorn
