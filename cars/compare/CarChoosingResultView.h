#pragma once
// The list of cars that match the conditions of the tile board: the matching
// series come from the portal twenty a page, one section each under a header
// that opens and closes its models; a strip on top counts the series and
// models found since the last reload, and a footer under the last series loads
// the next page (tapped, or when a drag ends near the end). A model's row opens
// its page; its add button puts it into the comparison (at most four) and
// flies a snapshot of the row to the host's compare button.
//
// Each reload starts a new generation: the answer of an earlier one is dropped.
// Sections and rows are counted by the answer's lists themselves.
#include <memory>
#include <string>
#include <vector>

#include "cars/compare/CarChoosingResultFooter.h"
#include "cars/compare/CarChoosingResultHeader.h"
#include "net/ApiAnswer.h"
#include "platform/foundation/Value.h"
#include "platform/ui/TableView.h"
#include "ui/RefreshView.h"

namespace platform {
class ActivityIndicatorView;
class ImageView;
class Label;
}  // namespace platform

namespace vorn {

class CarSeriesCell;

inline constexpr char kGetCarByConditionPath[] = "/interface/vorn/GetCarByCondition.php";
inline constexpr char kResultLoadingText[] = "加载中，请稍候...";
inline constexpr char kResultCountFormat[] = "已筛选出%d个车系 , %d款车型";
inline constexpr char kNoResultText[] = "不好意思没有符合此条件的车，请重新筛选。";
inline constexpr char kFooterFirstTitle[] = "上拉或点击可以加载更多…";
inline constexpr char kFooterMoreTitle[] = "上拉或点击可以加载更多...";
inline constexpr char kFooterNoMoreTitle[] = "没有更多结果了";
inline constexpr char kFooterLoadingTitle[] = "加载中,请稍候...";
inline constexpr int kResultPageSize = 20;
inline constexpr double kResultRowHeight = 58;
inline constexpr double kReloadPlaceholderDelay = 0.7;
inline constexpr int kResultBackgroundTag = 564;
inline constexpr int kResultTopLineTag = 900100;
inline constexpr int kResultCountStripTag = 900101;
inline constexpr int kResultCountLabelTag = 103;
inline constexpr int kResultBottomLineTag = 900103;

class CarChoosingResultView : public platform::View,
                              public platform::TableViewDataSource,
                              public platform::TableViewDelegate,
                              public CarChoosingResultHeaderDelegate,
                              public CarChoosingResultFooterDelegate,
                              public RefreshViewDelegate {
 public:
  explicit CarChoosingResultView(const platform::Rect& frame);
  ~CarChoosingResultView() override;
  static std::shared_ptr<CarChoosingResultView> initWithFrame(const platform::Rect& frame);
  std::string className() const override { return "CarChoosingResultView"; }

  // The conditions: each group's codes joined by "_", or empty.
  std::string price, level, displacement, transmition, structure;

  // Forgets the list and asks for the first page.
  void reload();
  // Asks for the next page, unless a request is out.
  void getData();

  // The cut series name: after the first "-" (all of it without one), up to the first "(".
  static std::string cutSeriesName(const std::string& seriesName);
  // A model's name in the comparison: its first five characters, the cut series
  // name, then the rest of the model name.
  static std::string comparisonName(const std::string& carName, const std::string& seriesName);

  // Delegate answers.
  void RefreshCurrentView() override;
  void CarChoosingResultFooterTapped(CarChoosingResultFooter& footer) override;
  void sectionOpened(CarChoosingResultHeader& header, int section) override;
  void sectionClosed(CarChoosingResultHeader& header, int section) override;

  // Table.
  int numberOfSectionsInTableView(platform::TableView& tableView) override;
  int numberOfRowsInSection(platform::TableView& tableView, int section) override;
  std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView& tableView,
                                                                 const platform::IndexPath& indexPath) override;
  double heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override { return kResultRowHeight; }
  double heightForHeaderInSection(platform::TableView&, int) override { return kResultHeaderHeight; }
  std::shared_ptr<platform::View> viewForHeaderInSection(platform::TableView& tableView, int section) override;
  void didSelectRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;
  void scrollViewDidEndDragging(platform::ScrollView& scrollView, bool willDecelerate) override;

  void UIApply();
  void doRefreshCompare();

  const std::shared_ptr<platform::TableView>& tableview() const { return tableview_; }
  const std::shared_ptr<platform::Label>& TheCluesLal() const { return TheCluesLal_; }
  const std::shared_ptr<platform::Label>& countLabel() const { return countLabel_; }
  const std::shared_ptr<RefreshView>& refreshView() const { return refreshView_; }
  const std::shared_ptr<platform::ActivityIndicatorView>& loadingView() const { return loadingView_; }
  const std::shared_ptr<CarChoosingResultFooter>& footer() const { return resultFooterinfoview_; }
  const std::shared_ptr<platform::ImageView>& floating_imageview() const { return floating_imageview_; }
  const platform::Value& userData() const { return userData_; }
  bool isSectionOpen(int section) const;
  bool isLoding() const { return isLoding_; }
  int iOffset() const { return iOffset_; }

 private:
  void build();
  void send(int generation, bool firstPage);
  void firstPageArrived(const ApiAnswer& answer);
  void nextPageArrived(const ApiAnswer& answer);
  void addCounts(const platform::Value& answer);
  void applyPageRule(std::size_t seriesCount);
  void appendTableWith(const platform::Value& series);
  void askForNextPage(bool afterDrag);
  void keepHeaderInView(int section);
  const platform::Value& carsOf(int section) const;
  platform::Value rowRecord(int section, int row) const;
  void addToComparison(CarSeriesCell& cell, platform::Button& button, int section, int row);
  int getOffset(int row, int section) const;
  void displayFloating(int offset);

  int iLimit_ = kResultPageSize;
  int iOffset_ = 0;
  bool noMoreFlag_ = false;
  bool isLoding_ = false;
  int generation_ = 0;
  long long seriesNum_ = 0;
  long long carNum_ = 0;
  platform::Value userData_ = platform::array();
  std::vector<bool> openFlags_;

  std::shared_ptr<platform::TableView> tableview_;
  std::shared_ptr<platform::Label> countLabel_;
  std::shared_ptr<platform::Label> TheCluesLal_;
  std::shared_ptr<RefreshView> refreshView_;
  std::shared_ptr<platform::ActivityIndicatorView> loadingView_;
  std::shared_ptr<platform::ImageView> floating_imageview_;
  std::shared_ptr<CarChoosingResultFooter> resultFooterinfoview_;
};

}  // namespace vorn
