#pragma once
// What a member writes is text, never a template. The portal writes its
// answers with placeholders of its own ("{{portal}}", "{{member:<uid>}}") and
// fills them once an answer is made; a member's thread, comment or message
// that holds such a placeholder must still read as it was written.
//
// So the members' world never sees a member's "{": while a request is
// answered (and replayed), each "{" of its parameters is held as U+FDD0, a
// noncharacter that no placeholder holds and no fill reads, and the answer
// gives every U+FDD0 back as "{" once the portal's placeholders are filled.
// Noncharacters are the program's own by definition: one that a request
// carries reads as U+FFFD.
#include <string>

#include "portal/PortalRequest.h"

namespace vorn::portal {

// `request` as the world reads it: every "{" of its parameters held. Its
// bytes (what the members' store keeps) stay as they came.
void holdMemberText(ReceivedRequest& request);
// One text as the world holds it, as withMemberTextHeld holds a parameter.
std::string heldMemberText(const std::string& text);
// An answer (or any text made from the world) with every held "{" given
// back. A link's value gives it back before it is percent-encoded
// (queryValue), where no fill reads it either.
std::string withMemberTextGivenBack(std::string text);

}  // namespace vorn::portal
