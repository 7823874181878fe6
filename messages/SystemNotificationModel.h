#pragma once
// One system notice as its row shows it, made afresh from the portal's notice
// record each time a row is built or measured: the record's values as text,
// whether it comes from another member (a rating, types "3" and "4"), whose
// row offers to write to that member, and the row's rich text in the tag
// markup of the TagRichTextLabel, its names and titles in the theme's
// highlight colour. Types other than "1" to "4" have no text.
#include <memory>
#include <string>

#include "platform/foundation/Value.h"

namespace vorn {

// The four texts, by type: digest made, digest removed, rated up, rated down.
inline constexpr char kNoticeDigestFormat[] =
    "您的帖子:<font color='%@'>《%@》</font> 已被沃恩设为精华帖并赠与%@沃恩币以作鼓励。期待您分享更多的精彩内容。";
inline constexpr char kNoticeDigestRemovedFormat[] =
    "您的帖子:<font color='%@'>《%@》</font> 已被沃恩取消精华，并扣除之前奖励的%@沃恩币。希望您不要气馁，继续分享更多的精彩内容。";
inline constexpr char kNoticeRatedUpFormat[] =
    "恩友<font color='%@'>“%@”</font>对您的帖子:<font color='%@'>《%@》</font>进行了评分（+%@）。赶快去看看吧。";
inline constexpr char kNoticeRatedDownFormat[] =
    "恩友<font color='%@'>“%@”</font>对您的帖子:<font color='%@'>《%@》</font>进行了评分（-%@）。赶快去看看吧。";
inline constexpr char kNoticeDayHighlight[] = "#35A0D9";
inline constexpr char kNoticeNightHighlight[] = "#3D84AA";

class SystemNotificationModel {
 public:
  // The model of one notice record of the portal's notice list.
  static std::shared_ptr<SystemNotificationModel> systemNotificationModelFromDictionary(const platform::Value& notice);

  const std::string& postId() const { return postId_; }
  const std::string& postName() const { return postName_; }
  const std::string& rateNum() const { return rateNum_; }
  const std::string& type() const { return type_; }
  const std::string& uId() const { return uId_; }
  const std::string& uName() const { return uName_; }
  const std::string& page() const { return page_; }
  const std::string& pid() const { return pid_; }
  // The highlight colour of the current theme.
  static std::string hexColor();

  const std::string& content() const { return content_; }
  void setContent(const std::string& markup) { content_ = markup; }
  const std::string& noticeTime() const { return noticeTime_; }
  void setNoticeTime(const std::string& seconds) { noticeTime_ = seconds; }
  bool isReply() const { return isReply_; }
  void setIsReply(bool reply) { isReply_ = reply; }

 private:
  std::string buildContent() const;

  std::string postId_;
  std::string postName_;
  std::string rateNum_;
  std::string type_;
  std::string uId_;
  std::string uName_;
  std::string page_;
  std::string pid_;
  std::string content_;
  std::string noticeTime_;
  bool isReply_ = false;
};

}  // namespace vorn
