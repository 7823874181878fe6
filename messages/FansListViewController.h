#pragma once
// The list of the fans of a member. Only its entry stands so far: the
// community hub pushes it for the member whose centre it shows.
#include <string>

#include "core/ThemedScreen.h"
#include "ui/SectionTitleBar.h"

namespace vorn {

inline constexpr char kFansListTitle[] = "粉丝";

class FansListViewController : public ThemedScreen {
 public:
  FansListViewController() = default;
  PLATFORM_CLASS_NAME(FansListViewController)

  const std::string& userID() const { return userID_; }
  void setUserID(const std::string& id) { userID_ = id; }

 protected:
  // Until the page itself is built: its title and the way back.
  void setUpScreen() override { view()->addSubview(SectionTitleBar::createLeaving(kFansListTitle, *this)); }

 private:
  std::string userID_;
};

}  // namespace vorn
