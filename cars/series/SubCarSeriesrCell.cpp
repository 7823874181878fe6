/*
 * Shows one series row and decides what a tap on it does. A button as large as the row leads to
 * carSeries, which goes by the car section's entry type: it opens the series page, offers the
 * series for comparison or pins it to the home screen. Opening a page makes the row the
 * container's push delegate, and pushCompleted then writes the history. The row's id, name, record
 * and position have to be filled in beforehand, because the tap and the ranking badge work from
 * them.
 */
#include "cars/series/SubCarSeriesrCell.h"

#include "cars/series/CarSectionOpeners.h"
#include "cars/series/CarSeriesViewController.h"
#include "cars/series/CarShortCuts.h"
#include "cars/series/CarStroe.h"
#include "cars/series/RecentSeriesHistory.h"
#include "core/AppDelegate.h"
#include "core/CarSectionState.h"
#include "core/Theme.h"
#include "net/ZorbNetworking.h"
#include "platform/services/UsageAnalytics.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "ui/ViewMakers.h"

namespace vorn {
namespace {

using platform::Color;

// Hot-cars taps: the first section's rows report "remenche1".."remenche10",
// the other sections' first five rows "remenche11".."remenche15".
constexpr char kHotCarsEventPrefix[] = "remenche";
constexpr int kHotCarsFirstSectionEvents = 10;
constexpr int kHotCarsOtherSectionEvents = 5;

void hotCarsEvent(int section, int row) {
  int number = 0;
  if (section == 0 && row >= 0 && row < kHotCarsFirstSectionEvents) number = row + 1;
  // Row 0 of section 2 gives 10 + 0 + 1 = 11 and row 4 gives 15; row 5 leaves the number at 0, so
  // nothing is reported.
  if (section != 0 && row >= 0 && row < kHotCarsOtherSectionEvents) number = kHotCarsFirstSectionEvents + row + 1;
  if (number > 0)
    platform::services::UsageAnalytics::shared().event(kHotCarsEventPrefix + std::to_string(number));
}

}  // namespace

SubCarSeriesrCell::SubCarSeriesrCell(const std::string& reuseIdentifier)
    : platform::TableViewCell(platform::TableViewCellStyle::Default, reuseIdentifier) {}

std::shared_ptr<SubCarSeriesrCell> SubCarSeriesrCell::create() {
  auto cell = std::make_shared<SubCarSeriesrCell>(kSubCarSeriesrCellIdentifier);
  cell->setFrame({0, 0, 320, kSubCarSeriesrCellHeight});
  cell->build();
  // The button's target is the shared pointer to the cell, which does not exist yet while the
  // constructor runs; hence the wiring is done here, once build has made the button.
  cell->carSeriesr_btn_->addTarget(cell, &SubCarSeriesrCell::carSeries, platform::ControlEvent::TouchUpInside);
  return cell;
}

void SubCarSeriesrCell::build() {
  auto& content = *contentView();
  img_bgImage_ = platform::ImageView::create({0, 0, 320, kSubCarSeriesrCellHeight});
  content.addSubview(img_bgImage_);
  img_bg_ = platform::ImageView::create({15, 10, 100, 51});
  content.addSubview(img_bg_);
  // Centred in the picture area: 40 + 50 / 2 = 65 and 22 + 27 / 2 = 35.5, the same point as the
  // spinner's centre. It is added before downloadImag_, so a loaded picture lies over it.
  secondImg_ = platform::ImageView::create({40, 22, 50, 27});
  secondImg_->setContentMode(platform::ContentMode::ScaleAspectFit);
  content.addSubview(secondImg_);
  downloadImag_ = platform::ImageView::create({15, 10, 100, 51});
  downloadImag_->setContentMode(platform::ContentMode::ScaleAspectFit);
  content.addSubview(downloadImag_);
  loadview_ = platform::ActivityIndicatorView::initWithActivityIndicatorStyle(platform::ActivityIndicatorViewStyle::Gray);
  loadview_->setCenter({65, 35.5});
  loadview_->setHidesWhenStopped(true);
  content.addSubview(loadview_);
  carSeriesr_btn_ = platform::Button::buttonWithType(platform::ButtonType::Custom);
  carSeriesr_btn_->setFrame({0, 0, 320, kSubCarSeriesrCellHeight});
  content.addSubview(carSeriesr_btn_);
  carName_lbl_ = makeLabel({kSeriesPriceLeft, 14, 180, 20}, {.fontSize = 15});
  content.addSubview(carName_lbl_);
  dealersOffer_lbl_ = makeLabel({kSeriesPriceLeft, kSeriesPriceTop, 100, kSeriesPriceHeight}, {.fontSize = 14});
  content.addSubview(dealersOffer_lbl_);
  wanzi_ = makeLabel({kSeriesPriceLeft + 100, kSeriesPriceTop, kSeriesUnitWidth, kSeriesPriceHeight}, {.fontSize = 14});
  wanzi_->setHidden(true);
  content.addSubview(wanzi_);
  img_line_ = platform::ImageView::create({15, kSubCarSeriesrCellHeight - 1, 290, 1});
  content.addSubview(img_line_);
}

std::shared_ptr<platform::ImageView> SubCarSeriesrCell::rankingBadge(int rank) const {
  // Ranks count from 1 while the array counts from 0. Null also comes back for a rank whose badge
  // this cell has not had to show yet.
  if (rank < 1 || rank > kRankedRows) return nullptr;
  return iconImg_[rank - 1];
}

// Reads the row's section and row, so these must be set first. All badges are hidden before one is
// shown, because a reused cell may still carry the badge of an earlier position.
void SubCarSeriesrCell::setIsShowRecommended(int flag) {
  isShowRecommended_ = flag;
  for (const auto& badge : iconImg_)
    if (badge) badge->setHidden(true);
  if (flag == 1 && indexPathSection_ == 0 && indexPathRow_ >= 0 && indexPathRow_ < kRankedRows) {
    // Each rank has a badge of its own, made on first use. Its number can therefore be written
    // once: row 0 always shows 1, row 2 shows 3.
    auto& badge = iconImg_[indexPathRow_];
    if (!badge) {
      badge = platform::ImageView::create({kRankingBadgeLeft, 0, 24, 24});
      badge->setImage(platform::Image::imageNamed(kRankingBadgePicture));
      auto number = makeLabel({12, 2, 10, 10}, {.fontSize = 13});
      number->setTextColor(Color::white());
      number->setTextAlignment(platform::TextAlignment::Center);
      number->setText(std::to_string(indexPathRow_ + 1));
      badge->addSubview(number);
      addSubview(badge);
    }
    badge->setHidden(false);
  }
  // Set on every call, for hidden badges too, so that a badge made under the other theme follows
  // the current one.
  const double alpha = !isDayTheme() ? kNightImageAlpha : 1.0;
  for (const auto& badge : iconImg_)
    if (badge) badge->setAlpha(alpha);
}

// Shows the placeholder and the spinner while the picture loads. Success hides the placeholder and
// its background; failure brings both back and leaves the row without a spinner.
void SubCarSeriesrCell::updownImg(const std::string& url) {
  ImgURL_ = url;
  downloadImag_->setContentMode(platform::ContentMode::ScaleAspectFit);
  loadview_->startAnimating();
  secondImg_->setHidden(false);
  setImageWithURLRequest(
      downloadImag_, pictureRequestWithURL(url), nullptr, true, carCacheTye_, std::nullopt,
      platform::weakCallback(this, [](SubCarSeriesrCell& self, const auto*, const auto*,
                                      std::shared_ptr<const platform::Image> image) {
        if (!image) return;
        self.downloadImag_->setImage(std::move(image));
        self.secondImg_->setHidden(true);
        self.loadview_->stopAnimating();
        self.img_bg_->setHidden(true);
      }),
      platform::weakCallback(this, [](SubCarSeriesrCell& self, const auto*, const auto*, const auto&) {
        self.loadview_->stopAnimating();
        self.secondImg_->setHidden(false);
        self.img_bg_->setHidden(false);
      }));
}

void SubCarSeriesrCell::carSeries() {
  auto app = AppDelegate::sharedAppDelegate();
  const std::string id = std::to_string(carID_);
  // The name handed on is the text the label shows, not one read from the record.
  const std::string name = carName_lbl_->text();
  switch (app->carSection().currentEntryBrandType()) {
    case kBrandEntryBrowse:
      if (SaveFlagStr_ == kHotCarsBrandName) hotCarsEvent(indexPathSection_, indexPathRow_);
      openSeriesPage(id, name);
      return;
    case kBrandEntryPickForComparison: {
      const auto& open = CarSectionOpeners::shared().compareSeriesPage;
      auto container = app->homePageNavigationController();
      // Without a registered opener or a navigation container the tap does nothing; an opener may
      // also return no page, and then nothing is pushed.
      if (!open || !container) return;
      if (auto picker = open(name, static_cast<int>(carID_))) container->pushChildViewController(picker);
      return;
    }
    case kBrandEntryAddShortCut: {
      // A series that is already pinned changes nothing: the entry type stays, so another row can
      // still be picked.
      if (pinSeriesToHome(id, name) == ShortCutOutcome::AlreadyPinned) return;
      // Back to browsing before the list is left, so that later taps open series pages instead of
      // pinning.
      app->carSection().setCurrentEntryBrandType(kBrandEntryBrowse);
      if (auto container = app->homePageNavigationController()) container->popChildViewController();
      return;
    }
    default:
      return;
  }
}

void SubCarSeriesrCell::openSeriesPage(const std::string& id, const std::string& name) {
  auto container = AppDelegate::sharedAppDelegate()->homePageNavigationController();
  if (!container) return;
  auto page = CarSeriesViewController::initWithSeriesId({id, name});
  page->setSeriesID(id);
  page->setSeriesName(name);
  // Set before the push, so that the row is already the delegate when the push completes.
  // shared_from_this needs a cell owned by a shared pointer, which create provides.
  container->setPushDelegate(std::static_pointer_cast<SubCarSeriesrCell>(shared_from_this()));
  container->pushChildViewController(page);
}

// Saving waits for the push to complete, so a tap that finds no container leaves the history
// untouched.
void SubCarSeriesrCell::pushCompleted() { saveCarSeriesHistory(); }

// Takes the record and id as they are now, not as they were at the tap; both must still describe
// the series that was opened. The result of the write is not passed on.
void SubCarSeriesrCell::saveCarSeriesHistory() { putRecentSeriesFirst(info_, carID_); }

}  // namespace vorn
