#pragma once
// What a draft row of the draft box shows, taken from one draft record: its
// title, save time, text, kind ("1" a new thread, anything else a reply), the
// reason its sending failed (empty for a draft the user kept) and whether the
// draft's tool row is open. A key the record lacks leaves its field empty.
#include <string>

#include "platform/foundation/Value.h"

namespace vorn {

// The record key of a draft's save time ("yyyy-MM-dd HH:mm", local time).
inline constexpr char kTimeKey[] = "kTimeKey";

class DraftBoxNormalCellModel {
 public:
  DraftBoxNormalCellModel() = default;
  static DraftBoxNormalCellModel fromDraft(const platform::Value& record, bool selected);

  const std::string& title() const { return title_; }
  void setTitle(const std::string& title) { title_ = title; }
  const std::string& time() const { return time_; }
  void setTime(const std::string& time) { time_ = time; }
  const std::string& content() const { return content_; }
  void setContent(const std::string& content) { content_ = content; }
  const std::string& type() const { return type_; }
  void setType(const std::string& type) { type_ = type; }
  const std::string& sendState() const { return sendState_; }
  void setSendState(const std::string& state) { sendState_ = state; }
  bool selected() const { return selected_; }
  void setSelected(bool selected) { selected_ = selected; }

 private:
  std::string title_;
  std::string time_;
  std::string content_;
  std::string type_ = "1";
  std::string sendState_;
  bool selected_ = false;
};

}  // namespace vorn
