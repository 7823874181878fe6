#pragma once
// The news screen, opened by the home screen's news band. Its back operation
// closes the section through the home screen.
#include <memory>
#include <string>

#include "core/ThemedScreen.h"

namespace vorn {

class SectionTitleBar;

inline constexpr char kNewsScreenTitle[] = "资讯";

class NewsViewController : public ThemedScreen {
 public:
  NewsViewController() = default;
  PLATFORM_CLASS_NAME(NewsViewController)

  // Back to the home screen: the home screen closes the section it opened last.
  void doBack();

  const std::shared_ptr<SectionTitleBar>& titleBar() const { return titleBar_; }

 protected:
  void setUpScreen() override;

 private:
  std::shared_ptr<SectionTitleBar> titleBar_;
};

}  // namespace vorn
