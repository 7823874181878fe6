/*
 * Takes comments on pictures and shows them again, through two handlers that install registers on
 * the portal. The adding handler validates a request and appends the comment to a list held in
 * memory under the picture's id. The page handler copies that list and splices it into the
 * fixture's HTML. Both share one mutex-guarded state, and only the uid is stored, so the author's
 * name is looked up again at each reading.
 */
#include "portal/PictureComments.h"

#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/foundation/Text.h"
#include "platform/foundation/Value.h"
#include "portal/JsonAnswer.h"
#include "portal/MemberCheck.h"
#include "portal/PortalRoutes.h"
#include "portal/PortalText.h"

namespace vorn::portal {
namespace {

constexpr char kCommentsOpening[] = "<div class=\"comments\">";
constexpr char kCommentMark[] = "<p class=\"comment\">";
constexpr char kPictureCommentPageType[] = "text/html; charset=utf-8";

// A comment as kept: its member by uid, shown by the name they go by when
// the page is read.
struct PictureComment {
  std::string uid, text;
};

struct PictureCommentsState {
  // Handlers may run concurrently on the server's threads, so byPicture is touched only with this
  // held.
  std::mutex mutex;
  std::map<std::string, std::vector<PictureComment>> byPicture;  // picid -> newest last
};

PortalAnswer pictureCommentAnswer(const char* status, const char* msg) {
  PortalAnswer answer = jsonAnswer(platform::Value{{"status", status}, {"msg", msg}});
  // The std::string makes this compare the text; two char pointers would compare addresses.
  answer.kept = std::string(status) == "1";
  return answer;
}

// The picture's page: the comments sent since start above the older ones, and the count under them.
std::string pictureCommentPage(std::string page, const std::vector<PictureComment>& sent, const MemberNameLookup& names) {
  const auto opening = page.find(kCommentsOpening);
  if (opening == std::string::npos) return page;
  // sizeof counts the closing NUL, hence the - 1 to land just after the tag.
  const auto listStart = opening + sizeof kCommentsOpening - 1;
  // The first closing div ends the list, so the fixture's comments must hold no div of their own.
  const auto listEnd = page.find("</div>", listStart);
  if (listEnd == std::string::npos) return page;
  std::size_t count = sent.size();
  // Only marks inside the list count: two sent and one older give 3.
  for (auto at = page.find(kCommentMark, listStart); at != std::string::npos && at < listEnd;
       at = page.find(kCommentMark, at + 1))
    ++count;
  std::string entries = "\n";
  for (auto comment = sent.rbegin(); comment != sent.rend(); ++comment) {
    entries += std::string(kCommentMark) + "<span class=\"user\">" + escapeHtml(names ? names(comment->uid) : std::string()) +
               "</span>：" + escapeHtml(comment->text) + "</p>";
    if (std::next(comment) != sent.rend()) entries += "\n";
  }
  const std::string tally = "\n<p class=\"count\">共 " + std::to_string(count) + " 条评论</p>";
  // The tally goes in first because it lies further on; inserting the entries first would shift
  // listEnd.
  page.insert(listEnd + sizeof "</div>" - 1, tally);
  if (!sent.empty()) page.insert(listStart, entries);
  return page;
}

}  // namespace

void PictureComments::install(PortalRoutes& portal, MemberNameLookup names, PictureLookup pictures) {
  // Each handler's copy of the pointer keeps the state alive after install returns.
  auto state = std::make_shared<PictureCommentsState>();
  // Held as a bare pointer, so the portal must outlive its handlers.
  const PortalRoutes* speakers = &portal;
  portal.addHandler(kPictureCommentAddPath, [state, names, pictures, speakers](const ReceivedRequest& request) {
    if (request.param("action") != kPictureCommentAction)
      return pictureCommentAnswer("0", kPictureCommentBadRequestText);
    const std::string text = request.param("content");
    if (isBlankText(text)) return pictureCommentAnswer("0", kPictureCommentEmptyText);
    const std::string picture = request.param("imageId");
    if (picture.empty() || request.param("newsid").empty())
      return pictureCommentAnswer("0", kPictureCommentBadRequestText);
    const SpeakingMember member = speakingMember(*speakers, request);
    // Without a name lookup nobody has a name, and every comment is refused.
    const std::string author = member.refusal || !names ? std::string() : names(member.uid);
    if (author.empty())
      return pictureCommentAnswer("0", member.refusal == kMemberMismatchText ? kMemberMismatchText : kPictureCommentSignInText);
    if (pictures && !pictures(request.param("newsid"), picture))
      return pictureCommentAnswer("0", kPictureCommentNoPictureText);
    std::lock_guard<std::mutex> lock(state->mutex);
    // Keyed by picture alone: newsid is checked but not stored.
    state->byPicture[picture].push_back({member.uid, text});
    return pictureCommentAnswer("1", kPictureCommentAcceptedText);
  });
  const PortalRoutes* host = &portal;
  portal.addHandler(kPictureCommentPagePath, [state, host, names](const ReceivedRequest& request) {
    std::string page = platform::replaceAll(host->fixture(kPictureCommentFixture, request), kThemePlaceholder,
                                            request.param("themeType") == "black" ? "black" : "white");
    // Copied under the lock so that the page is built, and names called, without holding it. Using
    // find keeps a mere reading from adding an empty list.
    std::vector<PictureComment> sent;
    {
      std::lock_guard<std::mutex> lock(state->mutex);
      if (auto found = state->byPicture.find(request.param("picid")); found != state->byPicture.end())
        sent = found->second;
    }
    PortalAnswer answer;
    if (page.empty()) {
      answer.status = 500;
      answer.body = std::string("fixture missing: ") + kPictureCommentFixture;
      answer.contentType = "text/plain; charset=utf-8";
      return answer;
    }
    answer.body = pictureCommentPage(std::move(page), sent, names);
    answer.contentType = kPictureCommentPageType;
    return answer;
  });
}

}  // namespace vorn::portal
