#pragma once
// The rules every comment writer applies to the typed text before it goes to
// the portal: a text of blanks and line breaks is no comment, the limit counts
// UTF-16 units of the text as typed (blanks around it included), and the text
// sent is trimmed with runs of line feeds and of spaces collapsed to one. The
// notices the writers show for a refused text, and the window that shows the
// over-length one, are shared here too.
#include <cstddef>
#include <memory>
#include <string>

namespace platform {
class Window;
}

namespace vorn {

inline constexpr char kEmptyCommentNotice[] = "不能发布无字天书";
inline constexpr char kLongCommentNotice[] = "简化一下评论 有助身心健康";
inline constexpr std::size_t kMaxCommentLength = 2000;  // UTF-16 units

enum class CommentTextCheck { Ok, Blank, TooLong };

// Blank first, then the length of the text as given.
CommentTextCheck checkCommentText(const std::string& text);

// Trimmed of white space and line breaks at both ends; then every run of line
// feeds and every run of plain spaces becomes one. Tabs, carriage returns and
// other blanks inside the text stay.
std::string preparedCommentContent(const std::string& text);

// The window notices above everything go to: the application's last window,
// or the one under it when the last is the status-bar notice's.
std::shared_ptr<platform::Window> topmostNoticeWindow();

}  // namespace vorn
