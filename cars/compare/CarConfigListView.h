#pragma once
// The comparison's jump list: a panel of the parameter groups, three to a row,
// that drops over the page on a dimmed backdrop. A tap on a group marks it,
// lifts the panel and reports the group (the button's tag is its index); a tap
// outside the panel or a turn of the status bar lifts it without a report.
// However it closes, the delegate hears once that it has gone.
#include <cstddef>
#include <memory>
#include <optional>

#include "platform/foundation/Value.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/View.h"

namespace platform {
class Button;
class Control;
class ScrollView;
}  // namespace platform

namespace vorn {

class CarConfigListViewDelegate {
 public:
  virtual ~CarConfigListViewDelegate() = default;
  virtual void carConfigListViewConfigButtonDidClicked(platform::Button& button) { (void)button; }
  virtual void carConfigListViewDidDismissed() {}
};

class CarConfigListView : public platform::View, public platform::GestureRecognizerDelegate {
 public:
  explicit CarConfigListView(const platform::Rect& frame);
  ~CarConfigListView() override;
  static std::shared_ptr<CarConfigListView> initWithFrame(const platform::Rect& frame);
  std::string className() const override { return "CarConfigListView"; }

  static constexpr double kShowDuration = 0.25;
  static constexpr double kDismissDuration = 0.2;
  static constexpr double kRowHeight = 40;
  static constexpr int kColumns = 3;

  void setDelegate(std::weak_ptr<CarConfigListViewDelegate> delegate) { delegate_ = std::move(delegate); }
  // The group drawn selected; set before the data source. None until set.
  void setCurrentSection(std::size_t section) { currentSection_ = section; }
  // The models' tables as the parameter service sent them: the groups of the
  // first one ("config", each named by "typename") become the grid.
  void setDataSource(const platform::Value& dataSource);
  void showInView(const std::shared_ptr<platform::View>& view);
  void dismiss();

  const std::shared_ptr<platform::ScrollView>& contentView() const { return contentView_; }

  bool shouldReceiveTouch(platform::GestureRecognizer& recognizer, const platform::Touch& touch) override;

 private:
  void build();
  void btnClicked(platform::Control& sender);

  std::weak_ptr<CarConfigListViewDelegate> delegate_;
  std::optional<std::size_t> currentSection_;
  std::shared_ptr<platform::ScrollView> contentView_;
  bool dismissing_ = false;
};

}  // namespace vorn
