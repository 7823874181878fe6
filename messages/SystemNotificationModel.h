#pragma once
// One system notice as its row shows it: the rich text (in the tag markup of
// the TagRichTextLabel), the time in seconds since 1970 as text, and whether
// it comes from another member (a rating, types "3" and "4"), whose row offers
// to write to that member.
#include <memory>
#include <string>

#include "platform/foundation/Value.h"

namespace vorn {

class SystemNotificationModel {
 public:
  // The model of one notice record of the portal's notice list.
  static std::shared_ptr<SystemNotificationModel> systemNotificationModelFromDictionary(const platform::Value& notice);

  const std::string& content() const { return content_; }
  void setContent(const std::string& markup) { content_ = markup; }
  const std::string& noticeTime() const { return noticeTime_; }
  void setNoticeTime(const std::string& seconds) { noticeTime_ = seconds; }
  bool isReply() const { return isReply_; }
  void setIsReply(bool reply) { isReply_ = reply; }

 private:
  std::string content_;
  std::string noticeTime_;
  bool isReply_ = false;
};

}  // namespace vorn
