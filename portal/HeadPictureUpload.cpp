#include "portal/HeadPictureUpload.h"

#include <atomic>
#include <cctype>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/foundation/Value.h"
#include "portal/PortalRoutes.h"
#include "portal/JsonAnswer.h"
#include "portal/MemberCheck.h"

namespace vorn::portal {
namespace {

// The member centre's path, and the older one the direct uploader posts to.
constexpr const char* kHeadUploadPaths[] = {"/app/kc/headupload.php", "/app/5/headupload.php"};
constexpr char kHeadFolder[] = "/head/";
constexpr std::string_view kBoundaryParameter = "boundary=";
constexpr std::string_view kMultipart = "multipart/form-data;";

// The boundary the request's own header names; "" when it names none.
std::string boundaryOf(const ReceivedRequest& request) {
  const std::string type = request.header("Content-Type");
  if (type.compare(0, kMultipart.size(), kMultipart) != 0) return "";
  const auto at = type.find(kBoundaryParameter);
  return at == std::string::npos ? "" : type.substr(at + kBoundaryParameter.size());
}

// The one body a head picture may come in: a line break, the boundary line,
// the file part "userfile" named "ipodfile.jpg", and the closing boundary line.
bool isWellFramed(const ReceivedRequest& request) {
  const std::string boundary = boundaryOf(request);
  if (request.method != "POST" || boundary.empty() || request.parts.size() != 1) return false;
  const MultipartPart& part = request.parts.front();
  if (part.name != "userfile" || part.filename != "ipodfile.jpg") return false;
  const std::string expected = "\r\n--" + boundary + "\r\n" +
                               "Content-Disposition: form-data; name=\"userfile\"; filename=\"ipodfile.jpg\"\r\n" +
                               "Content-Type: application/octet-stream\r\n\r\n" + part.data + "\r\n--" + boundary +
                               "--\r\n";
  return request.body == expected;
}

bool isJpeg(const std::string& bytes) {
  return bytes.size() > 3 && std::string_view(bytes).substr(0, 3) == "\xFF\xD8\xFF";
}

}  // namespace

void HeadPictureUpload::install(PortalRoutes& portal,
                                std::function<void(const std::string& uid, const std::string& address)> keep) {
  auto uploads = std::make_shared<std::atomic<long>>(0);
  PortalRoutes* host = &portal;
  portal.countIds("member.head", {[uploads]() -> std::optional<long long> { return uploads->load() + 1; },
                                  [uploads](long long next) { *uploads = static_cast<long>(next - 1); },
                                  [](const ReceivedRequest& request) {
                                    for (const char* path : kHeadUploadPaths)
                                      if (request.path == path) return 1LL;
                                    return 0LL;
                                  }});
  auto answer = [uploads, host, keep](const ReceivedRequest& request) {
    // The picture is the head of the member the request names, by its "uid"
    // or else its cookie.
    if (auto refusal = refusedUnlessMember(*host, request, "0")) return *refusal;
    const std::string uid = requestingMember(request);
    if (!isWellFramed(request)) return jsonAnswer({{"status", "0"}, {"msg", "上传失败"}}, 400);
    const std::string& picture = request.parts.front().data;
    if (!isJpeg(picture)) return jsonAnswer({{"status", "0"}, {"msg", "图片格式不正确"}});
    // The id becomes part of a path: only its digits and letters are kept.
    std::string name;
    for (char c : uid)
      if (std::isalnum(static_cast<unsigned char>(c))) name += c;
    const std::string path = kHeadFolder + name + "-" + std::to_string(++*uploads) + ".jpg";
    auto kept = std::make_shared<const std::string>(picture);
    host->addHandler(path, [kept](const ReceivedRequest&) {
      PortalAnswer answer;
      answer.body = *kept;
      answer.contentType = "image/jpeg";
      return answer;
    });
    if (keep) keep(uid, std::string(kPortalPlaceholder) + path);
    PortalAnswer changed = jsonAnswer({{"status", "1"}, {"msg", "头像修改成功"}, {"url", host->addressFor(request) + path}});
    changed.kept = true;
    return changed;
  };
  for (const char* path : kHeadUploadPaths) portal.addHandler(path, answer);
}

}  // namespace vorn::portal
