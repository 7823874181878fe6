#pragma once
// The replies to the demo member on the demo portal: 25 replies of the three
// kinds (to a comment, to a thread, to a floor), some with a picture or an
// emoticon tag, 20 a page from "/app/5/getReplyList.php" by "offset";
// "/app/5/deleteNoticeMsg.php" with "type" "2" empties the list for the
// portal's lifetime.
namespace vorn::portal {

class DemoPortal;

inline constexpr char kReplyListPath[] = "/app/5/getReplyList.php";
inline constexpr char kDeleteNoticeMsgPath[] = "/app/5/deleteNoticeMsg.php";
inline constexpr int kDemoReplyCount = 25;

class RepliesToMe {
 public:
  RepliesToMe() = delete;
  static void install(DemoPortal& portal);
};

}  // namespace vorn::portal
