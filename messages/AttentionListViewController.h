#pragma once
// The list of the members followed by a member. Only its entry stands so far: the
// community hub pushes it for the member whose centre it shows.
#include <string>

#include "core/ThemedScreen.h"

namespace vorn {

class AttentionListViewController : public ThemedScreen {
 public:
  AttentionListViewController() = default;
  PLATFORM_CLASS_NAME(AttentionListViewController)

  const std::string& userID() const { return userID_; }
  void setUserID(const std::string& id) { userID_ = id; }

 private:
  std::string userID_;
};

}  // namespace vorn
