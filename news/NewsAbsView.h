#pragma once
// The contents list of an article the portal splits into sections: it dims the
// page and lists the numbered section titles right-aligned above the bottom
// bar, the current one highlighted. A chosen row is reported by its 1-based
// number; a tap on the dimmed backdrop closes the list without a report.
#include <cstddef>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/TableView.h"
#include "platform/ui/View.h"

namespace vorn {

class NewsAbsView;

inline constexpr char kAbsCellIdentifier[] = "CellIdentifier";
inline constexpr char kAbsRowFormat[] = "%d.%s";
inline constexpr double kAbsRowHeight = 40;
inline constexpr double kAbsMaxWidth = 310;
inline constexpr double kAbsFadeSeconds = 0.25;
inline constexpr double kAbsBackdropAlpha = 0.3;
inline constexpr std::size_t kAbsNoSelection = std::numeric_limits<std::size_t>::max();

class NewsAbsViewDelegate {
 public:
  virtual ~NewsAbsViewDelegate() = default;
  // `index` is the chosen row + 1.
  virtual void didSelectIndex(NewsAbsView& view, std::size_t index) { (void)view; (void)index; }
};

class NewsAbsView : public platform::View,
                    public platform::TableViewDataSource,
                    public platform::TableViewDelegate,
                    public platform::GestureRecognizerDelegate {
 public:
  NewsAbsView();
  static std::shared_ptr<NewsAbsView> create();
  std::string className() const override { return "NewsAbsView"; }

  // Makes a list, shows it over `view` and leaves it to that view.
  static std::shared_ptr<NewsAbsView> showInView(const std::shared_ptr<platform::View>& view,
                                                 const std::vector<std::string>& dataSource, std::size_t selectedIndex,
                                                 std::weak_ptr<NewsAbsViewDelegate> delegate);

  const std::vector<std::string>& dataSource() const { return dataSource_; }
  void setDataSource(const std::vector<std::string>& titles);
  std::size_t selectedIndex() const { return selectedIndex_; }
  void setSelectedIndex(std::size_t index) { selectedIndex_ = index; }
  void setDelegate(std::weak_ptr<NewsAbsViewDelegate> d) { delegate_ = std::move(d); }
  double finalWidth() const { return _finalWidth; }
  const std::shared_ptr<platform::TableView>& tableView() const { return _tableView; }

  void showInView(const std::shared_ptr<platform::View>& view);
  void dismiss();

  void layoutSubviews() override;

  int numberOfRowsInSection(platform::TableView& tableView, int section) override;
  std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView& tableView,
                                                                 const platform::IndexPath& indexPath) override;
  double heightForRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;
  void didSelectRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;
  bool shouldReceiveTouch(platform::GestureRecognizer& recognizer, const platform::Touch& touch) override;

 private:
  void build();
  void usingTheme();

  std::vector<std::string> dataSource_;
  std::size_t selectedIndex_ = kAbsNoSelection;
  std::weak_ptr<NewsAbsViewDelegate> delegate_;
  double _finalWidth = 0;
  std::shared_ptr<platform::TableView> _tableView;
  // Weak: the host holds the view as its subview.
  std::weak_ptr<platform::View> _parentView;
};

}  // namespace vorn
