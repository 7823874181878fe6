#pragma once
// The model switcher of the parameters page: every model of the series,
// grouped by sub-series under their headers, over a dimmed screen. It opens
// and closes by its height (0 shows nothing). A tap on a model, or on the empty
// area below the last row, is announced as "getDetailData": the page reloads
// for the pick, or just closes the list on a cancel.
#include <memory>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/ui/TableView.h"

namespace vorn {

inline constexpr double kSubSeriesHeaderHeight = 19;
inline constexpr char kSubSeriesNameKey[] = "seriesName";
inline constexpr char kSubSeriesCarsKey[] = "cars";

class InfoDetailCarSeriesListView : public platform::View,
                                    public platform::TableViewDataSource,
                                    public platform::TableViewDelegate {
 public:
  static std::shared_ptr<InfoDetailCarSeriesListView> initWithFrame(const platform::Rect& frame);
  explicit InfoDetailCarSeriesListView(const platform::Rect& frame);
  std::string className() const override { return "InfoDetailCarSeriesListView"; }

  void setSeriesArray(const platform::Value& seriesArray) { seriesArray_ = seriesArray; }
  const platform::Value& seriesArray() const { return seriesArray_; }
  // Shows `seriesArray` and places the tap area under it.
  void setData(const platform::Value& seriesArray);
  void setTouchViewFrame();
  // A tap on the area below the list: announces a cancel.
  void doCancle();

  const std::shared_ptr<platform::TableView>& tableview() const { return tableview_; }
  const std::shared_ptr<platform::View>& touchView() const { return touchView_; }

  int numberOfSectionsInTableView(platform::TableView& tableView) override;
  int numberOfRowsInSection(platform::TableView& tableView, int section) override;
  std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView& tableView,
                                                                 const platform::IndexPath& indexPath) override;
  double heightForRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;
  double heightForHeaderInSection(platform::TableView& tableView, int section) override;
  std::shared_ptr<platform::View> viewForHeaderInSection(platform::TableView& tableView, int section) override;

 private:
  void build();
  static const platform::Value& carsOf(const platform::Value& subSeries);

  platform::Value seriesArray_ = platform::Value::array();
  std::shared_ptr<platform::View> dimLayer_;
  std::shared_ptr<platform::TableView> tableview_;
  std::shared_ptr<platform::View> touchView_;
};

}  // namespace vorn
