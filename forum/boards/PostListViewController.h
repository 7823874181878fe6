#pragma once
// A board's thread list, opened with the board's name and id (a forum shortcut
// tile of the home screen opens it).
#include <memory>
#include <string>

#include "core/ThemedScreen.h"

namespace vorn {

class SectionTitleBar;

class PostListViewController : public ThemedScreen {
 public:
  PostListViewController() = default;
  PLATFORM_CLASS_NAME(PostListViewController)

  const std::string& forumName() const { return forumName_; }
  void setForumName(const std::string& name) { forumName_ = name; }
  const std::string& forumId() const { return forumId_; }
  void setForumId(const std::string& id) { forumId_ = id; }

  void doBack();

 protected:
  void setUpScreen() override;

 private:
  std::string forumName_;
  std::string forumId_;
  std::shared_ptr<SectionTitleBar> titleBar_;
};

}  // namespace vorn
