#pragma once
// What the moderators did, shown on what the forum serves: a deleted thread's
// row leaves every list (and the pages of a hand-written list close up over
// it), a row shows the badge its thread has now, a rated floor shows its
// ratings on its page. They read the moderators' records and keep nothing.
#include <string>

#include "portal/PortalRequest.h"
#include "portal/SharedContent.h"

namespace vorn::portal {

class ThreadModeration;

// A list as the moderators left it: without the rows of deleted threads,
// each row with the badge its thread has now.
std::string moderatedRows(const ThreadModeration& moderation, std::string answerBody);

// A page of a hand-written list (`handWritten` reads its pages), paged by
// "offset", whose pages lost rows of deleted threads: the rows after them
// close up, so that every page but the last stays full and none is lost to a
// reader who stops at a short one. `portal` is the address placeholders are
// written with.
std::string closedUpList(const ThreadModeration& moderation, const HandWrittenSource& handWritten,
                         const ReceivedRequest& request, std::string answerBody, const std::string& portal);

// A thread page whose rated floors show their ratings.
std::string withFloorRatings(const ThreadModeration& moderation, const std::string& tid, std::string html);

}  // namespace vorn::portal
