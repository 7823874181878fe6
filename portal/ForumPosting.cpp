#include "portal/ForumPosting.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"
#include "portal/PortalRoutes.h"
#include "portal/JsonAnswer.h"
#include "portal/MemberCheck.h"
#include "portal/PortalText.h"

namespace vorn::portal {
namespace {

constexpr char kUploadPath[] = "/bbs/iphone5/uploadify_api.php";
constexpr char kPostPath[] = "/bbs/iphone5/post_api.php";
constexpr char kUploadedFolder[] = "/upload/";
constexpr char kBoundary[] = "---------------------------14737809831466499882746641449";
// Why a new thread is refused, as the client shows it.
constexpr char kNoBoardMessage[] = "请选择版块";
constexpr char kNoTextMessage[] = "内容不能为空";
constexpr char kNoSubjectMessage[] = "标题不能为空";
constexpr char kClosedBoardMessage[] = "本论坛只有特定用户组可以发帖";
// Why a reply is refused, as the client shows it.
constexpr char kNoThreadMessage[] = "该帖子不存在或已被删除";
constexpr char kNoQuotedFloorMessage[] = "回复的楼层不存在或已被删除";

struct PostingState {
  std::atomic<long> uploads{0};
  std::mutex mutex;
  std::optional<long long> nextThread;  // known once the first thread is posted
};

// The one body a photo upload may have: a line break, the boundary line, the
// file part "userfile" named "ipodfile.jpg" of type application/octet-stream
// holding a JPEG, and the closing boundary line.
bool isWellFramedUpload(const ReceivedRequest& request) {
  const std::string boundary = kBoundary;
  if (request.method != "POST") return false;
  if (request.header("Content-Type") != "multipart/form-data; boundary=" + boundary) return false;
  if (request.parts.size() != 1) return false;
  const MultipartPart& part = request.parts.front();
  if (part.name != "userfile" || part.filename != "ipodfile.jpg" || part.contentType != "application/octet-stream")
    return false;
  const std::string expected = "\r\n--" + boundary + "\r\n" +
                               "Content-Disposition: form-data; name=\"userfile\"; filename=\"ipodfile.jpg\"\r\n" +
                               "Content-Type: application/octet-stream\r\n\r\n" + part.data + "\r\n--" + boundary +
                               "--\r\n";
  const bool jpeg = part.data.size() > 3 && std::string_view(part.data).substr(0, 3) == "\xFF\xD8\xFF";
  return jpeg && request.body == expected;
}

// Why what a member writes cannot be kept, "" when it can: it speaks for a
// member the portal knows and holds text (in the parameter `textName`) that
// is not blank.
std::string writerRefusal(const PortalRoutes& portal, const ReceivedRequest& request, const char* textName) {
  if (const char* refusal = speakingMember(portal, request).refusal) return refusal;
  if (isBlankText(request.param(textName))) return kNoTextMessage;
  return "";
}

// Why a new thread cannot be kept, "" when it can: a thread lives on a board
// open to members, has its member, a subject and text (the client sends its
// pictures in the text).
std::string threadRefusal(const PortalRoutes& portal, const ReceivedRequest& request, const PostingKeeper& keeper) {
  const std::string fid = request.param("fid");
  if (fid.empty() || (keeper.hasBoard && !keeper.hasBoard(fid))) return kNoBoardMessage;
  if (keeper.boardClosed && keeper.boardClosed(fid)) return kClosedBoardMessage;
  if (const std::string refusal = writerRefusal(portal, request, "message"); !refusal.empty()) return refusal;
  if (isBlankText(request.param("subject"))) return kNoSubjectMessage;
  return "";
}

// A write's answer that says it changed the world.
PortalAnswer keptAnswer(PortalAnswer answer) {
  answer.kept = true;
  return answer;
}

}  // namespace

void ForumPosting::install(PortalRoutes& portal, PostingKeeper keeper) {
  auto state = std::make_shared<PostingState>();
  PortalRoutes* host = &portal;
  auto firstThread = [keeper] { return keeper.firstThreadId ? keeper.firstThreadId() : kFirstPostedThreadId; };
  portal.countIds("forum.thread", {[state]() -> std::optional<long long> {
                                     std::lock_guard<std::mutex> lock(state->mutex);
                                     return state->nextThread;
                                   },
                                   [state](long long next) {
                                     std::lock_guard<std::mutex> lock(state->mutex);
                                     state->nextThread = next;
                                   },
                                   drawnByWritesTo({kPostPath}), firstThread});
  portal.countIds("forum.upload", {[state]() -> std::optional<long long> { return state->uploads.load() + 1; },
                                   [state](long long next) { state->uploads = static_cast<long>(next - 1); },
                                   drawnByWritesTo({kUploadPath})});

  portal.addHandler(kUploadPath, [state, host](const ReceivedRequest& request) {
    if (auto refusal = refusedUnlessMember(*host, request, 0)) return *refusal;
    if (!isWellFramedUpload(request)) return jsonAnswer({{"status", 0}, {"msg", "上传失败"}}, 400);
    const std::string path = kUploadedFolder + std::to_string(++state->uploads) + ".jpg";
    auto picture = std::make_shared<const std::string>(request.parts.front().data);
    host->addHandler(path, [picture](const ReceivedRequest&) {
      PortalAnswer answer;
      answer.body = *picture;
      answer.contentType = "image/jpeg";
      return answer;
    });
    return keptAnswer(jsonAnswer({{"url", host->addressFor(request) + path}}));
  });

  portal.addHandler(kPostPath, [state, keeper, host, firstThread](const ReceivedRequest& request) {
    if (const std::string refusal = threadRefusal(*host, request, keeper); !refusal.empty())
      return jsonAnswer({{"status", 0}, {"msg", refusal}});
    std::string tid;
    {
      std::lock_guard<std::mutex> lock(state->mutex);
      if (!state->nextThread) state->nextThread = firstThread();
      tid = std::to_string((*state->nextThread)++);
    }
    if (keeper.keepThread) keeper.keepThread(request, tid);
    return keptAnswer(jsonAnswer({{"status", 1}, {"msg", "发帖成功"}, {"postid", tid}}));
  });

  // Every thread, hand-written or generated, keeps the replies it accepts.
  portal.addHandler(kThreadReplyPath, [keeper, host](const ReceivedRequest& request) {
    if (const std::string refusal = writerRefusal(*host, request, "postmessage"); !refusal.empty())
      return jsonAnswer({{"status", 0}, {"msg", refusal}});
    if (request.hasParam(kQuotedFloorParam) && keeper.hasFloor &&
        !keeper.hasFloor(request.param("tid"), request.param(kQuotedFloorParam)))
      return jsonAnswer({{"status", 0}, {"msg", kNoQuotedFloorMessage}});
    if (keeper.keepReply && keeper.keepReply(request))
      return keptAnswer(jsonAnswer({{"status", 1}, {"msg", "回复成功"}}));
    return jsonAnswer({{"status", 0}, {"msg", kNoThreadMessage}});
  });
}

long long ForumPosting::floorsDrawn(const ReceivedRequest& request) {
  return request.path == kPostPath || request.path == kThreadReplyPath ? 1 : 0;
}

}  // namespace vorn::portal
