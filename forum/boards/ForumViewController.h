#pragma once
// The community hub. The home screen opens it from the forum band (its own
// default tab) and from the head button (the message tab, or the personal
// centre of a member); its back operation closes the section through the home
// screen, or pops itself when it was opened as another member's centre.
#include <memory>
#include <string>

#include "core/ThemedScreen.h"

namespace platform {
class Label;
}

namespace vorn {

class SectionTitleBar;

inline constexpr char kForumHubTitle[] = "社区";
// The hub's tabs as their titles read.
inline constexpr char kForumHubHomeTab[] = "论坛首页";
inline constexpr char kForumHubMessageTab[] = "消息中心";
inline constexpr char kForumHubCentreTab[] = "个人中心";

class ForumViewController : public ThemedScreen {
 public:
  enum class Tab { Home, Messages, PersonalCentre };

  ForumViewController() = default;
  PLATFORM_CLASS_NAME(ForumViewController)

  // Whether the home screen's forum band showed its new-content mark.
  bool isNewsList() const { return isNewsList_; }
  void setIsNewsList(bool shown) { isNewsList_ = shown; }
  // 1: opened as another member's centre (back pops the hub itself).
  int entryForumType() const { return entryForumType_; }
  void setEntryForumType(int type) { entryForumType_ = type; }

  // Switches to the message-centre tab.
  void EnterMsgByRoot();
  // Switches to the personal-centre tab with that member's centre.
  void EnterICByRoot(const std::string& userId);
  void doBack();

  Tab tab() const { return tab_; }
  // The member whose centre the personal-centre tab shows.
  const std::string& centreUserId() const { return centreUserId_; }
  const std::shared_ptr<platform::Label>& tabLabel() const { return tabLabel_; }

 protected:
  void setUpScreen() override;
  void receivedThemeChangeNotify() override;

 private:
  void showTab(Tab tab);

  bool isNewsList_ = false;
  int entryForumType_ = 0;
  Tab tab_ = Tab::Home;
  std::string centreUserId_;
  std::shared_ptr<SectionTitleBar> titleBar_;
  std::shared_ptr<platform::Label> tabLabel_;
};

}  // namespace vorn
