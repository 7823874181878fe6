#pragma once
// The news tab of the series page: four lists of articles about the series
// (评测, 导购, 资讯, 行情 for the selected city) under a bar of sub-tabs, twenty
// a page, with a footer row that loads the next page. The view is the data
// source of its own table and loads only when the page asks it to; every first
// page and next page carries a load number, so an answer of a superseded load
// (another sub-tab, a fresh first page) is dropped.
#include <cstdint>
#include <memory>
#include <string>

#include "cars/series/SeriesFooterCell.h"
#include "net/ApiAnswer.h"
#include "platform/foundation/Value.h"
#include "platform/ui/TableView.h"
#include "platform/ui/View.h"

namespace platform {
class ActivityIndicatorView;
class Button;
class Control;
class ImageView;
class Label;
}  // namespace platform

namespace vorn {

inline constexpr char kSeriesNewsPath[] = "/cms/interface/5.0/GetNewsListBySeriesId.php";
class AnswerKind;
// The kind of its answer: a page of a series' articles: "news", a list.
extern const AnswerKind kSeriesNewsAnswer;
inline constexpr char kNoNewsOfKindText[] = "暂无该类别资讯";
inline constexpr int kNewsPageSize = 20;
// Sub-tabs (newsInfoType): 评测, 导购, 资讯, 行情; buttons 501.., pictures 601.., labels 411...
inline constexpr int kNewsReviews = 1;
inline constexpr int kNewsGuides = 2;
inline constexpr int kNewsNews = 3;
inline constexpr int kNewsMarket = 4;
inline constexpr int kNewsSubTabButtonTag = 501;
inline constexpr int kNewsSubTabPictureTag = 601;
inline constexpr int kNewsSubTabLabelTag = 411;

class CarSeriesNewsViewDelegate {
 public:
  virtual ~CarSeriesNewsViewDelegate() = default;
  // The sub-tab of a first page just asked for, and of a sub-tab change.
  virtual void ClickNewsType(int type) = 0;
};

class CarSeriesNewsView : public platform::View,
                          public platform::TableViewDataSource,
                          public platform::TableViewDelegate {
 public:
  static std::shared_ptr<CarSeriesNewsView> initWithFrame(const platform::Rect& frame);
  explicit CarSeriesNewsView(const platform::Rect& frame);
  ~CarSeriesNewsView() override;
  std::string className() const override { return "CarSeriesNewsView"; }

  const std::string& seriesID() const { return SeriesID; }
  void setSeriesID(const std::string& id) { SeriesID = id; }
  void setDelegate(std::weak_ptr<CarSeriesNewsViewDelegate> delegate) { delegate_ = std::move(delegate); }

  // Loads the first page of the current sub-tab afresh.
  void getNewsBySeriesId();
  void refreshCilked();
  // Loads the next page while more may follow.
  void getMore();
  void typeBtnClick(platform::Control& sender);
  void typeBtnDown(platform::Control& sender);
  void typeBtnUp();
  void whiteTheme();
  void blackTheme();

  // Table.
  int numberOfRowsInSection(platform::TableView& tableView, int section) override;
  std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView& tableView,
                                                                 const platform::IndexPath& indexPath) override;
  double heightForRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;
  double heightForHeaderInSection(platform::TableView& tableView, int section) override;
  std::shared_ptr<platform::View> viewForHeaderInSection(platform::TableView& tableView, int section) override;
  void didSelectRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;
  void scrollViewDidEndDragging(platform::ScrollView& scrollView, bool willDecelerate) override;

  // What tests and scripts look at.
  int newsInfoType() const { return newsInfoType_; }
  int offset() const { return Offset; }
  const std::string& newsLast() const { return newsLast_; }
  const platform::Value& newsArray() const { return newsArray_; }
  const std::shared_ptr<platform::TableView>& tableview() const { return tableview_; }
  const std::shared_ptr<platform::Label>& lab_noDataTip() const { return lab_noDataTip_; }
  const std::shared_ptr<platform::Button>& refresh_btn() const { return refresh_btn_; }
  const std::shared_ptr<platform::ActivityIndicatorView>& loadview() const { return loadview_; }

 private:
  void build();
  void addHeaderView();
  void paintSubTabs(int selectedTag);
  void sendPage(std::uint64_t generation, bool firstPage);
  void firstPageArrived(const ApiAnswer& answer, int type, std::uint64_t generation);
  void nextPageArrived(const ApiAnswer& answer, int type, std::uint64_t generation);
  void openArticle(const platform::Value& item);
  void applyCurrentTheme();

  std::string SeriesID;
  std::weak_ptr<CarSeriesNewsViewDelegate> delegate_;
  int newsInfoType_ = kNewsReviews;
  int Offset = 0;
  bool isLoading_ = false;
  std::uint64_t generation_ = 0;
  ParsedAnswer newsDic_;  // the last page's answer, shared with it
  platform::Value newsArray_ = platform::array();
  std::string newsLast_;

  std::shared_ptr<platform::View> headView_;
  std::shared_ptr<platform::View> img_LineunderDistance_;
  std::shared_ptr<platform::TableView> tableview_;
  std::shared_ptr<platform::ActivityIndicatorView> loadview_;
  std::shared_ptr<platform::Label> lab_noDataTip_;
  std::shared_ptr<platform::Button> refresh_btn_;
  std::shared_ptr<platform::Label> refreshLal_;
  std::weak_ptr<platform::ActivityIndicatorView> loadingIndiView_;
};

}  // namespace vorn
