#pragma once
// The comments on the pictures of an article's picture set, on the demo
// portal. "/interface/6.0/add_comment.php" with "action" "imgcomm" keeps a
// member's comment ("content", from "uid", on the picture "imageId" of the
// article "newsid") under the member's own name; the picture's comment page
// "/cms/interface/5.0/show_pic_comment.php" ("picid") lists those sent since
// start first, newest first, above the picture's older comments (the page of
// photo/pic-comment.html, the same for every picture), by day and by night,
// and ends with how many there are ("共 3 条评论"). An empty comment (or one
// of spaces alone, full-width ones too), one naming no picture or article,
// and one from a uid no member has are refused and keep nothing; an
// accepted one says it changed the world (PortalAnswer::kept).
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

class PictureComments {
 public:
  PictureComments() = delete;
  // `names` names the member of a uid ("" for none): who signs a comment.
  static void install(PortalRoutes& portal, MemberNameLookup names);
};

}  // namespace vorn::portal
