#pragma once
// The comments on the pictures of an article's picture set, on the demo
// portal. "/interface/6.0/add_comment.php" with "action" "imgcomm" keeps a
// member's comment ("content", from "uid", on the picture "imageId" of the
// article "newsid") under the member's uid, signed on the page by the name
// they go by when it is read; the picture's comment page
// "/cms/interface/5.0/show_pic_comment.php" ("picid") lists those sent since
// start first, newest first, above the picture's older comments (the page of
// photo/pic-comment.html, the same for every picture), by day and by night,
// and ends with how many there are ("共 3 条评论"). A blank comment
// (portal/PortalText.h), one naming no picture of an article that is there,
// and one that speaks for no member (portal/MemberCheck.h) are refused and
// keep nothing; an accepted one says it changed the world (PortalAnswer::kept).
#include <functional>
#include <string>

#include "portal/PrivateMessages.h"

namespace vorn::portal {

class PortalRoutes;

inline constexpr char kPictureCommentAddPath[] = "/interface/6.0/add_comment.php";
inline constexpr char kPictureCommentPagePath[] = "/cms/interface/5.0/show_pic_comment.php";
inline constexpr char kPictureCommentFixture[] = "photo/pic-comment.html";
inline constexpr char kPictureCommentAction[] = "imgcomm";
inline constexpr char kPictureCommentAcceptedText[] = "评论成功";
inline constexpr char kPictureCommentEmptyText[] = "评论内容不能为空";
inline constexpr char kPictureCommentBadRequestText[] = "参数错误";
inline constexpr char kPictureCommentSignInText[] = "请先登录";
inline constexpr char kPictureCommentNoPictureText[] = "图片不存在";

class PictureComments {
 public:
  PictureComments() = delete;
  // Whether the article `newsId` is there and shows the picture `picId`.
  using PictureLookup = std::function<bool(const std::string& newsId, const std::string& picId)>;
  // `names` names the member of a uid ("" for none): who may comment, and
  // the name each comment is shown under;
  // `pictures` says which pictures may be commented on (unset: any).
  static void install(PortalRoutes& portal, MemberNameLookup names, PictureLookup pictures = {});
};

}  // namespace vorn::portal
