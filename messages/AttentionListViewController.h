#pragma once
// The list of the members followed by a member. Only its entry stands so far: the
// community hub pushes it for the member whose centre it shows.
#include <string>

#include "core/ThemedScreen.h"
#include "ui/SectionTitleBar.h"

namespace vorn {

inline constexpr char kAttentionListTitle[] = "关注";

class AttentionListViewController : public ThemedScreen {
 public:
  AttentionListViewController() = default;
  PLATFORM_CLASS_NAME(AttentionListViewController)

  const std::string& userID() const { return userID_; }
  void setUserID(const std::string& id) { userID_ = id; }

 protected:
  // Until the page itself is built: its title and the way back.
  void setUpScreen() override { view()->addSubview(SectionTitleBar::createLeaving(kAttentionListTitle, *this)); }

 private:
  std::string userID_;
};

}  // namespace vorn
