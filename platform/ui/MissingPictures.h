#pragma once
// Named pictures asked for and not found among the resources. A missing
// picture leaves a button that takes taps and shows nothing, so every miss is
// told: once a name on stderr, and each time to the listener (the automation
// log writes it out, the tour and the test programs fail on it).
#include <functional>
#include <string>
#include <vector>

namespace platform {

using MissingPictureListener = std::function<void(const std::string& name)>;

// Called by the picture look-up for a name it did not find (any thread).
void reportMissingPicture(const std::string& name);
// The names missed so far in this process, in the order first missed.
std::vector<std::string> missingPictureNames();
// Replaces the listener (none: only stderr), answering the one before.
MissingPictureListener setMissingPictureListener(MissingPictureListener listener);

}  // namespace platform
