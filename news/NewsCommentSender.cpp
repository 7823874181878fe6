/*
 * Turns a comment or reply into the service's parameter list, posts it to the mobile-web host and
 * reads the answer back into arrived, accepted and msg. Callers go through send, which builds the
 * values before the request leaves and hands over only the parsed result.
 */
#include "news/NewsCommentSender.h"

#include "core/AppDelegate.h"
#include "core/UserData.h"
#include "net/PortalHosts.h"
#include "net/Vorn5APIClient.h"

namespace vorn {
namespace {

constexpr char kCommentType[] = "2";

}  // namespace

platform::Value NewsCommentSender::parameters(const NewsComment& comment) {
  auto& user = UserData::userDataInit();
  const NewsCommentReply none;
  // A new comment binds to the empty local none, so the five reply keys still go out, each as "".
  // It is a named local because the reference must stay valid until the values are copied.
  const NewsCommentReply& reply = comment.reply ? *comment.reply : none;
  platform::Value parameters = platform::Value::object();
  parameters["newsid"] = comment.newsid;
  parameters["uid"] = user.getUserID();
  parameters["username"] = user.getUserName();
  parameters["content"] = comment.content;
  parameters["type"] = kCommentType;
  parameters["surl"] = comment.surl;
  parameters["action"] = comment.reply ? kCommentActionReply : kCommentActionNew;
  parameters["cmid"] = reply.cmid;
  parameters["parent_id"] = reply.parent_id;
  parameters["parent_uid"] = reply.parent_uid;
  parameters["parent_uname"] = reply.parent_uname;
  parameters["orgi_comment"] = reply.orgi_comment;
  parameters["bbs_auth"] = user.getbbs_auth();
  parameters["ver"] = AppDelegate::getCurrentVersion();
  return parameters;
}

void NewsCommentSender::send(const NewsComment& comment, std::function<void(const NewsCommentAnswer&)> done) {
  Vorn5APIClient::write(PortalHosts::url(PortalHost::MobileWeb, kAddCommentNewPath), parameters(comment),
                        {.needAlert = true},
                        [done = std::move(done)](const ApiAnswer& answer, const std::optional<ApiError>&) {
                          if (done) done(readAnswer(answer));
                        });
}

NewsCommentAnswer NewsCommentSender::readAnswer(const ApiAnswer& answer) {
  NewsCommentAnswer read;
  // Null leaves arrived false; an answer that is no dictionary returns arrived true with accepted
  // false, so screens can tell the two apart.
  if (answer.is_null()) return read;
  read.arrived = true;
  const auto parsed = parsedAnswer(answer);
  if (!parsed || !platform::isDictionary(*parsed)) return read;
  read.accepted = platform::textOf(*parsed, "status") == "1";
  read.msg = platform::plainTextOf(*parsed, "msg");
  return read;
}

}  // namespace vorn
