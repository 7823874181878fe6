#pragma once
// The models of one series, for the comparison page: the car section in pick
// mode opens it for the series tapped, with the open comparison page as its
// delegate. Each sub-series is a section under its name; a tap on a model that
// is not compared yet hands its car record to the delegate (which then closes
// this screen), a model already compared only shows "已加入对比". The series
// answer is stored and answers later visits. A failed load offers
// "点击重新加载"; a series without sub-series says "无可添加车型".
#include <memory>
#include <string>

#include "core/ThemedScreen.h"
#include "net/ApiAnswer.h"
#include "platform/foundation/Value.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/TableView.h"

namespace platform {
class ActivityIndicatorView;
class Button;
class ImageView;
class Label;
}  // namespace platform

namespace vorn {

inline constexpr char kCompareSeriesIdParameter[] = "pseriesId";
inline constexpr char kCompareSeriesReloadText[] = "点击重新加载";
inline constexpr char kCompareSeriesReloadPicture[] = "Other_Btn_Fresh.png";
inline constexpr char kNoModelToAddText[] = "无可添加车型";
inline constexpr char kModelAlreadyComparedText[] = "已加入对比";
inline constexpr double kCompareSeriesNoticeSeconds = 1.5;
inline constexpr double kCompareSeriesHeaderHeight = 21;

class CompareSeriesViewController : public ThemedScreen,
                                    public platform::TableViewDataSource,
                                    public platform::TableViewDelegate,
                                    public platform::ProgressHudDelegate {
 public:
  CompareSeriesViewController() = default;
  ~CompareSeriesViewController() override;
  PLATFORM_CLASS_NAME(CompareSeriesViewController)

  // The screen it picks for; told only when it answers the picker's call.
  void setDelegate(std::weak_ptr<platform::ViewController> delegate) { delegate_ = std::move(delegate); }
  std::shared_ptr<platform::ViewController> delegate() const { return delegate_.lock(); }
  void setSeriesName(const std::string& name) { SeriesName = name; }
  const std::string& seriesName() const { return SeriesName; }
  void setSeriesID(int id) { SeriesID = id; }
  int seriesID() const { return SeriesID; }

  void loadData();
  void refreshCilked();
  void doBack();

  // The car record of a row: the model's own keys, with "id" as text, the
  // series id and the sub-series' name.
  platform::Value carRecord(int section, int row) const;

  // Table.
  int numberOfSectionsInTableView(platform::TableView& tableView) override;
  int numberOfRowsInSection(platform::TableView& tableView, int section) override;
  std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView& tableView,
                                                                 const platform::IndexPath& indexPath) override;
  double heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;
  double heightForHeaderInSection(platform::TableView&, int) override { return kCompareSeriesHeaderHeight; }
  std::shared_ptr<platform::View> viewForHeaderInSection(platform::TableView& tableView, int section) override;
  void didSelectRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;
  void hudWasHidden(platform::ProgressHud& hud) override;

  const platform::Value& seriesInfo() const { return parsedOrNull(seriesInfo_); }
  const std::shared_ptr<platform::TableView>& seriesTable() const { return seriesTable_; }
  const std::shared_ptr<platform::Button>& refreshButton() const { return refreshButton_; }
  const std::shared_ptr<platform::Label>& refreshLabel() const { return refreshLabel_; }
  const std::shared_ptr<platform::Button>& backButton() const { return backButton_; }
  const std::shared_ptr<platform::Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<platform::ActivityIndicatorView>& loadingView() const { return loadingView_; }
  const std::shared_ptr<platform::ProgressHud>& notice() const { return notice_; }

 protected:
  void setUpScreen() override;
  void receivedThemeChangeNotify() override;

 private:
  void buildTable();
  void buildTitleBar();
  void buildRefresh();
  void buildLoadingView();
  void seriesAnswerArrived(const ApiAnswer& answer);
  void showNotice(const char* text);
  const platform::Value& carsOf(int section) const;

  std::weak_ptr<platform::ViewController> delegate_;
  std::string SeriesName;
  int SeriesID = 0;
  ParsedAnswer seriesInfo_;  // the answer's dictionary, shared with it
  platform::Value dataSource_ = platform::array();

  std::shared_ptr<platform::TableView> seriesTable_;
  std::shared_ptr<platform::ImageView> titleBar_;
  std::shared_ptr<platform::Button> backButton_;
  std::shared_ptr<platform::Label> titleLabel_;
  std::shared_ptr<platform::Button> refreshButton_;
  std::shared_ptr<platform::Label> refreshLabel_;
  std::shared_ptr<platform::ActivityIndicatorView> loadingView_;
  std::shared_ptr<platform::ProgressHud> notice_;
};

}  // namespace vorn
