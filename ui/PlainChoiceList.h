#pragma once
// A plain list of one-line rows, each a name, that reports the row a finger
// chose. The section screens that stand before their full lists are built show
// their boards or series in it.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/TableView.h"

namespace vorn {

class PlainChoiceList : public platform::TableViewDataSource, public platform::TableViewDelegate {
 public:
  using Choose = std::function<void(std::size_t row)>;
  // The list's table with `names` as its rows; `choose` hears the chosen row.
  static std::shared_ptr<PlainChoiceList> create(const platform::Rect& frame, std::vector<std::string> names,
                                                 Choose choose);

  const std::shared_ptr<platform::TableView>& tableView() const { return tableView_; }
  const std::vector<std::string>& names() const { return names_; }
  void setNames(std::vector<std::string> names);

  static constexpr double kRowHeight = 44;

  int numberOfRowsInSection(platform::TableView& tableView, int section) override;
  std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView& tableView,
                                                                 const platform::IndexPath& indexPath) override;
  double heightForRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;
  void didSelectRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;

 private:
  std::shared_ptr<platform::TableView> tableView_;
  std::vector<std::string> names_;
  Choose choose_;
};

}  // namespace vorn
