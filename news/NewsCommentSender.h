#pragma once
// The article comment service, as every screen that writes under an article
// uses it: the comment and article pages send new comments (the comment page
// also replies), the reply screen answers a comment from the replies to the
// member. The request carries the same fourteen values from each of them, in
// one order, "ver" last; only the screens decide where the article, the
// address and the answered comment come from and what an answer does to them.
#include <functional>
#include <optional>
#include <string>

#include "net/ApiAnswer.h"
#include "platform/foundation/Value.h"

namespace vorn {

inline constexpr char kAddCommentNewPath[] = "/cms/interface/5.0/add_comment_new.php";
inline constexpr char kCommentActionNew[] = "comm";
inline constexpr char kCommentActionReply[] = "recomm";
// Posted by a page whose comment the portal accepted; the article counts one more.
inline constexpr char kCommentNumsAdd[] = "commentNumsAdd";
inline constexpr char kEventSendComment[] = "fapinglun";

// The comment a reply answers. A value the opener could not give goes out as "".
struct NewsCommentReply {
  std::string cmid;
  std::string parent_id;
  std::string parent_uid;
  std::string parent_uname;
  std::string orgi_comment;
};

struct NewsComment {
  std::string newsid;
  // The article's web address.
  std::string surl;
  // The text as it goes out (already prepared).
  std::string content;
  // Set for a reply; a new comment sends the reply values empty.
  std::optional<NewsCommentReply> reply;
};

struct NewsCommentAnswer {
  // False when no answer came: the client has shown its network notice.
  bool arrived = false;
  // "status" reads "1", as a number or as text.
  bool accepted = false;
  // The portal's words ("" when absent or unreadable).
  std::string msg;
};

class NewsCommentSender {
 public:
  // The request's values for the signed-in member, in the order they go out.
  static platform::Value parameters(const NewsComment& comment);
  // Sends the comment (never a stored answer) and hands over the answer as
  // read. The same comment sent again while its try is unanswered, from any
  // screen, goes under that try's key (the pending writes keep it).
  static void send(const NewsComment& comment, std::function<void(const NewsCommentAnswer&)> done);
  static NewsCommentAnswer readAnswer(const ApiAnswer& answer);
};

}  // namespace vorn
