#pragma once
// The new-thread composer. Only its entry stands so far: a board's thread list
// presents it in the new-thread flow's container with the board's id.
#include <string>

#include "core/ThemedScreen.h"

namespace vorn {

class PostNewPostViewController2 : public ThemedScreen {
 public:
  PostNewPostViewController2() = default;
  PLATFORM_CLASS_NAME(PostNewPostViewController2)

  const std::string& forumId() const { return forumId_; }
  void setForumId(const std::string& id) { forumId_ = id; }

 private:
  std::string forumId_;
};

}  // namespace vorn
