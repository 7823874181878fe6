/*
 * Checks typed comments, tidies them for sending and finds the window for notices. The check and
 * the tidying are separate, so a caller runs `checkCommentText` first and sends
 * `preparedCommentContent` only on `Ok`.
 */
#include "ui/CommentText.h"

#include "platform/foundation/Text.h"
#include "platform/ui/Application.h"
#include "platform/ui/StatusBarNotice.h"
#include "platform/ui/Window.h"

namespace vorn {
namespace {

// Shortens every run of `twice` (a character doubled) to the single character.
void collapseRuns(std::string& text, const std::string& twice) {
  // Searches again from the same place, since the character left may pair with the next: three
  // spaces become two, then one.
  for (auto at = text.find(twice); at != std::string::npos; at = text.find(twice, at)) text.erase(at, 1);
}

}  // namespace

CommentTextCheck checkCommentText(const std::string& text) {
  if (platform::trimWhitespaceAndNewlines(text).empty()) return CommentTextCheck::Blank;
  if (platform::utf16Length(text) > kMaxCommentLength) return CommentTextCheck::TooLong;
  return CommentTextCheck::Ok;
}

std::string preparedCommentContent(const std::string& text) {
  std::string content = platform::trimWhitespaceAndNewlines(text);
  collapseRuns(content, "\n\n");
  collapseRuns(content, "  ");
  return content;
}

std::shared_ptr<platform::Window> topmostNoticeWindow() {
  auto windows = platform::Application::sharedApplication().windows();
  if (windows.empty()) return nullptr;
  auto last = windows.back();
  // The size test keeps a lone notice window as the answer instead of indexing before the start.
  if (windows.size() >= 2 && platform::StatusBarNotice::isNoticeWindow(last.get())) return windows[windows.size() - 2];
  return last;
}

}  // namespace vorn
