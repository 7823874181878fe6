/*
 * Matches a write's address and parameters to its row in one constant table, so that the write's
 * kind, subject and secret come from data rather than from tests spread over the senders. The
 * lookup splits the address into path and query, then walks the rows in order and takes the first
 * whose path fits and whose shape parameter, if it has one, holds the row's value. The rows are
 * constant and live as long as the program, so a pointer to one stays valid and no call must come
 * before another.
 */
#include "net/WriteRoutes.h"

#include <string>

#include "platform/foundation/Url.h"
#include "platform/net/HttpUrl.h"

namespace vorn {
namespace {

using enum WriteKind;

// Paths as the portal serves them. The client's constants for them live with
// the screens that send them, above this layer.
constexpr WriteRoute kWriteRoutes[] = {
    // Records the portal would keep twice.
    {.path = "/index.php/interface/smsinterface/setSmsApi", .kind = Makes, .subject = {"serid", "carId"}},
    {.path = "/bbs/iphone5/registerFromApp.php", .kind = Makes, .shapeParameter = "type", .shapeValue = "reg",
     .subject = {"uname"}, .secret = "pwd"},
    {.path = "/bbs/iphone5/activity_api.php", .kind = Makes, .subject = {"tid"}},
    {.path = "/bbs/iphone5/post_api.php", .kind = Makes, .subject = {"fid"}},
    {.path = "/bbs/iphone5/reply_api.php", .kind = Makes, .subject = {"tid"}},
    {.path = "/bbs/iphone5/uploadify_api.php", .kind = Makes},
    {.path = "/cms/interface/5.0/add_comment_new.php", .kind = Makes, .subject = {"newsid"}},
    {.path = "/interface/6.0/add_comment.php", .kind = Makes, .subject = {"imageId"}},
    {.path = "/app/5/sendMsg.php", .kind = Makes, .subject = {"uName"}},
    {.path = "/app/kc/headupload.php", .kind = Makes},
    {.path = "/app/5/headupload.php", .kind = Makes},
    // A thread's deletion is kept by its content too: no write undoes it, and
    // the portal answers a second one as a thread that is not there.
    {.path = "/bbs/iphone5/del_thread_api.php", .kind = Makes, .subject = {"tid"}},

    // States of the member's.
    {.path = "/bbs/iphone5/favorites_api.php", .kind = SetsState, .shapeParameter = "action", .shapeValue = "add",
     .subject = {"ftid_name", "ftid_value"}},
    {.path = "/bbs/iphone5/favorites_api.php", .kind = SetsState, .shapeParameter = "action", .shapeValue = "delete",
     .subject = {"ftid_name", "ftid_value"}},
    {.path = "/cms/interface/5.0/favorite_news.php", .kind = SetsState, .shapeParameter = "type", .shapeValue = "add",
     .subject = {"newsid"}},
    {.path = "/cms/interface/5.0/favorite_news.php", .kind = SetsState, .shapeParameter = "type", .shapeValue = "del",
     .subject = {"newsid"}},
    {.path = "/app/5/setFollow.php", .kind = SetsState, .subject = {"followUid"}},
    {.path = "/bbs/iphone5/digest_api.php", .kind = SetsState, .subject = {"tid"}},
    {.path = "/bbs/iphone5/rate_api.php", .kind = SetsState, .subject = {"tid", "pid"}},
    {.path = "/bbs/iphone5/poll_api.php", .kind = SetsState, .subject = {"tid"}},
    {.path = "/app/5/update_user_info.php", .kind = SetsState, .subject = {"uid"}},
    {.path = "/app/5/cleanMsgStatus.php", .kind = SetsState, .subject = {"type"}},
    {.path = "/app/5/deleteNoticeMsg.php", .kind = SetsState, .subject = {"type"}},
    {.path = "/app/5/deleteMsgById.php", .kind = SetsState, .subject = {"mid"}},
    {.path = "/bbs/iphone5/user_del.php", .kind = SetsState, .subject = {"dev_num"}},
    {.path = "/interface/vornapp/setPushStatus.php", .kind = SetsState},
    {.path = "/app/5/getMsgContentById.php", .kind = SetsState, .subject = {"msgid"}, .sentAsRead = true},
    {.path = "/app/5/getMsgNumById.php", .kind = SetsState, .subject = {"msgId"}, .sentAsRead = true},
    {.path = "/app/5/getNoticeList.php", .kind = SetsState, .sentAsRead = true},

    // An act of its day.
    {.path = "/app/5/sign_gain.php", .kind = DayAct},

    // Asks.
    {.path = "/bbs/iphone5/registerFromApp.php", .kind = Ask, .shapeParameter = "type", .shapeValue = "verify",
     .subject = {"telephone"}},

    // Sign-ins.
    {.path = "/bbs/iphone5/login_api.php", .kind = SignIn, .secret = "password"},
    {.path = "/bbs/iphone5/thirdPartyLogin_api.php", .kind = SignIn, .secret = "accessToken"},
};

}  // namespace

// The span views the table itself, not a copy: the address of a row in it equals the pointer
// writeRouteOf returns for that row.
std::span<const WriteRoute> writeRoutes() { return kWriteRoutes; }

// Rows that share a path are told apart by their shape: "/bbs/iphone5/favorites_api.php" with
// action "delete" passes over the "add" row and returns the one after it, while an action of
// "list" there matches no row and gives nullptr.
const WriteRoute* writeRouteOf(std::string_view url, const platform::Value& parameters) {
  std::string path(url);
  std::string query;
  // An address that does not parse as a URL is split at its first "?"; without one it counts
  // wholly as the path and the query stays empty.
  if (const auto parsed = platform::net::HttpUrl::parse(path)) {
    path = parsed->path;
    query = parsed->query;
  } else if (const auto mark = path.find('?'); mark != std::string::npos) {
    // Copied out before the resize cuts the query off the path.
    query = path.substr(mark + 1);
    path.resize(mark);
  }
  const platform::Value inQuery = platform::parseQueryString(query);
  // A name present in `parameters` wins over the same name in the query, even with an empty value
  // there.
  const auto valueOf = [&](const char* name) {
    if (platform::hasKey(parameters, name)) return platform::plainTextOf(parameters, name);
    return platform::plainTextOf(inQuery, name);
  };
  for (const WriteRoute& route : kWriteRoutes) {
    // The whole path must be equal, case and any trailing slash included.
    if (path != route.path) continue;
    // A row without a shape parameter takes every write to its path, so placed above a shaped row
    // of the same path it would hide that one.
    if (route.shapeParameter && valueOf(route.shapeParameter) != route.shapeValue) continue;
    return &route;
  }
  return nullptr;
}

const char* writeKindName(WriteKind kind) {
  // With no default case, a compiler that checks switches over enums can point out a kind added
  // without a name; the final "?" is left for values outside the enumerators.
  switch (kind) {
    case Makes: return "makes a record";
    case SetsState: return "sets a state";
    case DayAct: return "an act of its day";
    case Ask: return "an ask";
    case SignIn: return "a sign-in";
  }
  return "?";
}

}  // namespace vorn
