#pragma once
// The comparison page's model picker for one series, as far as its openers
// configure it: the open comparison page as its delegate, the series name as
// its title and the series id. Until the picker itself is built it shows its
// title bar with a back button.
#include <memory>
#include <string>

#include "core/ThemedScreen.h"

namespace vorn {

class SectionTitleBar;

class CompareSeriesViewController : public ThemedScreen {
 public:
  CompareSeriesViewController() = default;
  PLATFORM_CLASS_NAME(CompareSeriesViewController)

  void setDelegate(std::weak_ptr<platform::ViewController> delegate) { delegate_ = std::move(delegate); }
  std::shared_ptr<platform::ViewController> delegate() const { return delegate_.lock(); }
  void setSeriesName(const std::string& name) { seriesName_ = name; }
  const std::string& seriesName() const { return seriesName_; }
  void setSeriesID(int id) { seriesID_ = id; }
  int seriesID() const { return seriesID_; }

 protected:
  void setUpScreen() override;

 private:
  std::weak_ptr<platform::ViewController> delegate_;
  std::string seriesName_;
  int seriesID_ = 0;
  std::shared_ptr<SectionTitleBar> titleBar_;
};

}  // namespace vorn
