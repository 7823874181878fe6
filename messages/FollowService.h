#pragma once
// Following a member, as the member lists and the personal centre do it: the
// member host's follow service, its texts, and the notification with which the
// personal centre announces a follow change ({"userId": the member}); the
// lists turn that member's row over.
namespace vorn {

inline constexpr char kSetFollowPath[] = "/app/5/setFollow.php";
inline constexpr char kChangeAttentionStatus[] = "ChangeAttentionStatus";
inline constexpr char kChangeAttentionUserKey[] = "userId";
inline constexpr char kUnfollowQuestion[] = "确定取消关注此人？";
inline constexpr char kFollowWorkingText[] = "处理中...";
inline constexpr int kUnfollowDialogTag = 102;
// "followStatus" of a member record: "1" while the reader does not follow
// the member, anything else while he does.
inline constexpr char kFollowStatusKey[] = "followStatus";
inline constexpr char kNotFollowingStatus[] = "1";
// "action" of the follow service.
inline constexpr char kFollowAction[] = "1";
inline constexpr char kUnfollowAction[] = "0";

}  // namespace vorn
