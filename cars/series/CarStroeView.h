#pragma once
// The car section's brand list: letter sections of brand logo rows, four to a
// row, a letter strip at the right edge with a large letter bubble, pull to
// refresh, and a spinner until the first catalogue arrives (the table takes
// no touches before). It owns the catalogue loader.
//
// A logo tap opens the brand's series in a folder under its row; the first
// section adds the recently viewed series as a pseudo-brand (second, or last
// when the section holds one record), and its promoted entries act at once by
// the way the car section was entered: the series page (recorded as recently
// viewed), the comparison page's model picker, or a home shortcut. While a
// tap is handled or a folder is open, logo taps and letter jumps do nothing.
// Clearing the recently viewed series in its folder closes the folder and
// loads the catalogue afresh.
#include <memory>
#include <string>
#include <vector>

#include "cars/series/CarLetterGroup.h"
#include "cars/series/CarStroeCell.h"
#include "cars/series/CarStroeDeleget.h"
#include "cars/series/IndexLabelBgView.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/TableView.h"

namespace platform {
class ActivityIndicatorView;
class Label;
}  // namespace platform

namespace vorn {

class CarStroe;
class CarStroeTableView;
class SubCarViewController;

inline constexpr double kBrandHeaderHeight = 20;
inline constexpr int kBubblePictureTag = 501;
inline constexpr int kBubbleLetterTag = 601;
inline constexpr double kBubbleSeconds = 1.0;
inline constexpr double kStoreRefreshDelaySeconds = 1.0;
inline constexpr double kEmptySpinnerSeconds = 1.2;
inline constexpr double kIndexStripInset = 27;

class CarStroeView : public platform::View,
                     public CarStroeDeleget,
                     public CarStroeLogoTarget,
                     public indexSelectedDelegate,
                     public platform::TableViewDataSource,
                     public platform::TableViewDelegate {
 public:
  static std::shared_ptr<CarStroeView> initWithFrame(const platform::Rect& frame);
  using platform::View::View;
  ~CarStroeView() override;
  std::string className() const override { return "CarStroeView"; }

  void getBrandArray(const CarCatalogue& groups) override;
  void selectedStr(const std::string& letter) override;
  void subCarBtn(platform::Button& sender) override;
  void SaveAdvertisingSeriesToHistory(const CarStroe& record);
  void refreshTriggered();
  void removeCarHistory();
  void machineBallAction();
  void UIApply();

  const std::shared_ptr<CarStroeTableView>& tabelview() const { return tabelview_; }
  const std::shared_ptr<SubCarViewController>& subCarViewController() const { return subCarViewController_; }
  const std::shared_ptr<IndexLabelBgView>& indexView() const { return _indexView; }
  const std::shared_ptr<platform::View>& letterView() const { return letterView_; }
  const std::shared_ptr<platform::ActivityIndicatorView>& loading() const { return loading_; }
  const std::vector<std::string>& letters() const { return letters_; }
  const CarCatalogue& carStroe() const { return _carStroe; }
  bool isShown() const { return isShown_; }

  int numberOfSectionsInTableView(platform::TableView&) override;
  int numberOfRowsInSection(platform::TableView&, int section) override;
  std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView& tableView,
                                                                 const platform::IndexPath& indexPath) override;
  std::string titleForHeaderInSection(platform::TableView&, int section) override;
  std::shared_ptr<platform::View> viewForHeaderInSection(platform::TableView&, int section) override;
  double heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;
  double heightForHeaderInSection(platform::TableView&, int) override;

 private:
  void build();
  void letIndexViewToBeTop();
  void returnToIdle();
  // What a promoted entry does; false when the entry mode asks for its folder instead.
  bool actOnPromotedEntry(const CarStroe& record);

  std::vector<std::string> letters_;
  CarCatalogue _carStroe;
  std::shared_ptr<CarStroe> carBrandData_;
  std::shared_ptr<IndexLabelBgView> _indexView;
  bool isShown_ = false;
  std::shared_ptr<platform::ActivityIndicatorView> loading_;
  std::shared_ptr<platform::View> letterView_;
  bool isNight_ = false;
  int flagBrowse_ = 0;
  std::shared_ptr<CarStroeTableView> tabelview_;
  std::shared_ptr<SubCarViewController> subCarViewController_;
  std::weak_ptr<platform::Label> tappedName_;
  platform::TimerId bubbleHide_ = 0;
};

}  // namespace vorn
