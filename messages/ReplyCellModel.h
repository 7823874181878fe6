#pragma once
// One reply to the signed-in member as the replies-to-me list shows it: the
// portal's record read as text, its texts cleaned for one line of plain text
// (picture tags removed, the last one's address kept; emoticon tags read
// "[表情]"; line feeds become spaces), the member's own answered item set into
// the sentence of its kind, and the time as a date.
//
// A cleaning pass that finds no tag changes nothing (a literal "(null)>" in a
// member's text stays as written).
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"

namespace vorn {

inline constexpr char kReplyEmoticonText[] = "[表情]";
inline constexpr char kMyCommentFormat[] = "我的评论：%@";
inline constexpr char kMyThreadFormat[] = "我的帖子:《%@》";
inline constexpr char kMyReplyFormat[] = "我在《%@》的回帖";
inline constexpr char kReplyDatePattern[] = "yyyy-MM-dd HH:mm";

class ReplyCellModel {
 public:
  static std::shared_ptr<ReplyCellModel> modelWithNSDictionary(const platform::Value& record);

  // The text without picture tags; `imageString` receives the last tag found
  // (unchanged when none is found).
  static std::string filterHTML(const std::string& text, std::optional<std::string>& imageString);
  // The text with both kinds of emoticon tag replaced by "[表情]".
  static std::string filterHTMLTirmFace(const std::string& text);
  // The address in a picture tag's second attribute, without quotes; "" when
  // there is no tag or no such attribute.
  static std::string getImageUrlFromImageTag(const std::optional<std::string>& tag);
  static std::string dateStringFromTimeIntervalString(const std::string& seconds);
  // A time relative to now, by calendar fields ("3小时前", "1天前", "12-01", "2025-11").
  static std::string timeConvert(const std::string& seconds);

  std::string type;
  std::string _id;
  std::string uIcon;
  std::string uName;
  std::string uId;
  std::string page;
  std::string replyContent;
  std::string replyImage;
  std::string replyTime;
  std::string publishContent;
  std::string publishImage;
  std::string quote_id;
  std::string webLink;
  std::string cmid;

 private:
  static std::string cleaned(const std::string& text, std::optional<std::string>& tag);
};

}  // namespace vorn
