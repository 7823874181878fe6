/*
 * Fills an opened brand folder with a table of series rows. The factory stores the brand's list,
 * its name and the flag; viewDidLoad turns the list into two parallel vectors, section titles and
 * series arrays, which the table callbacks index by section, so both have to grow together. The
 * view's height comes from the same counts, before the table is made. Rows come from seriesRow, or
 * from clearRow for the extra last row of the recent list, whose button leads to
 * removeHistoryList.
 */
#include "cars/series/SubCarViewController.h"

#include <algorithm>

#include "cars/series/CarStroe.h"
#include "cars/series/RecentSeriesHistory.h"
#include "cars/series/SubCarSeriesrCell.h"
#include "core/DeviceChecks.h"
#include "core/Theme.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMetrics.h"
#include "ui/ButtonPr.h"
#include "ui/ViewMakers.h"

namespace vorn {
namespace {

using platform::Color;

// Differs from the series rows' identifier, so that the reuse queue does not hand a series cell to
// clearRow.
constexpr char kClearRowIdentifier[] = "UITableViewCell";
constexpr char kUnitText[] = "万";
constexpr double kPriceFontSize = 14;
// Three rows or fewer of a brand fit; the recent list keeps room for its clear row.
constexpr std::size_t kShortBrandRows = 4;
// With the clear row added, two series take 3 x 71 = 213 points, still under the smaller tall
// height of 230.
constexpr std::size_t kShortRecentRows = 3;
// Tested against the larger of the two sections: 2 and 1 series stay short, 3 and 1 go tall.
constexpr std::size_t kShortPairRows = 3;
constexpr double kPairHeight = 154;

Color dayOrNight(bool night, Color day, Color dark) { return night ? dark : day; }

std::shared_ptr<platform::ImageView> colourBlock(const platform::Rect& frame, Color colour) {
  auto view = platform::ImageView::create(frame);
  view->setBackgroundColor(colour);
  return view;
}

}  // namespace

// A null brand is accepted: the list stays an empty array and the name empty, so the table later
// has no sections.
std::shared_ptr<SubCarViewController> SubCarViewController::initWithSubCarBrandInfo(
    const std::shared_ptr<CarStroe>& brand, int flag) {
  auto controller = std::make_shared<SubCarViewController>();
  controller->subDouble_ = brand;
  if (brand) {
    controller->subCarBrandArray_ = brand->carSubBrandList();
    controller->flagStr_ = brand->carStroeName();
  }
  controller->subFlag_ = flag;
  return controller;
}

// The number of sections decides first, and only a single section is measured by its rows. For a
// brand, one series gives 71 + 21 = 92 and four give the tall height; two sections of 2 and 1
// series give 154. No sections at all counts as one section with no rows.
double SubCarViewController::heightFor(const std::vector<std::size_t>& counts, int subFlag, bool tallScreen) {
  const double tall = tallScreen ? kSubCarTallHeightLong : kSubCarTallHeight;
  if (counts.size() >= 3) return tall;
  if (counts.size() == 2) return std::max(counts[0], counts[1]) < kShortPairRows ? kPairHeight : tall;
  const std::size_t n = counts.empty() ? 0 : counts[0];
  if (subFlag != kSubCarRecentList)
    return n < kShortBrandRows ? kSubCarRowHeight * static_cast<double>(n) + kSubCarHeaderHeight : tall;
  // The second row height is the clear row's, so an empty history still gets 71 points.
  return n < kShortRecentRows ? kSubCarRowHeight * static_cast<double>(n) + kSubCarRowHeight : tall;
}

// "8.98万" gives "8.98" with the unit; a text without the unit comes back whole. Anything after the
// first unit is dropped, so "8万-12万" shows as "8".
SubCarViewController::PriceSplit SubCarViewController::splitPrice(const std::string& price) {
  const auto at = price.find(kUnitText);
  if (at == std::string::npos) return {price, false};
  return {price.substr(0, at), true};
}

void SubCarViewController::viewDidLoad() {
  platform::ViewController::viewDidLoad();
  // Has to come before the first colour is chosen below; headers and series rows go on using this
  // value later.
  isNight_ = !isDayTheme();
  if (platform::isArray(subCarBrandArray_)) {
    for (const platform::Value& subBrand : subCarBrandArray_) {
      groupHeadNam_.push_back(platform::plainTextOf(subBrand, kSubBrandNameKey));
      const platform::Value& list = platform::valueFor(subBrand, kSeriesListKey);
      // A sub-brand without a proper list still gets an empty entry, otherwise the following
      // sections would show their series under the wrong title.
      subModelsInfo_.push_back(platform::isArray(list) ? list : platform::array());
    }
  }
  auto& root = *view();
  root.addSubview(colourBlock({0, -20, 320, 185}, dayOrNight(isNight_, Color::rgb255(236, 236, 236),
                                                             Color::rgb255(36, 37, 41))));
  std::vector<std::size_t> counts;
  for (const auto& list : subModelsInfo_) counts.push_back(list.size());
  const double h = heightFor(counts, subFlag_, isTallScreen());
  const platform::Rect frame = root.frame();
  root.setFrame({frame.x(), frame.y(), frame.width(), h});
  root.addSubview(colourBlock({0, 0, 320, h}, dayOrNight(isNight_, Color::rgb255(250, 250, 250),
                                                         Color::rgb255(49, 50, 55))));
  tableView_ = platform::TableView::create({0, 0, 320, h + 0.5});
  // shared_from_this needs a controller owned by a shared_ptr, as the factory makes it.
  tableView_->setDelegate(std::static_pointer_cast<SubCarViewController>(shared_from_this()));
  tableView_->setDataSource(std::static_pointer_cast<SubCarViewController>(shared_from_this()));
  tableView_->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
  // Lets the colour block added just before the table show through behind the rows.
  tableView_->setBackgroundColor(Color::clear());
  root.addSubview(tableView_);
}

int SubCarViewController::numberOfSectionsInTableView(platform::TableView&) {
  return static_cast<int>(groupHeadNam_.size());
}

int SubCarViewController::numberOfRowsInSection(platform::TableView&, int section) {
  // The negative test comes before the cast, which would turn -1 into a huge index.
  if (section < 0 || static_cast<std::size_t>(section) >= subModelsInfo_.size()) return 0;
  // The extra row has the index list.size(): five stored series give six rows, and row 5 is the
  // clear row.
  return static_cast<int>(subModelsInfo_[static_cast<std::size_t>(section)].size()) +
         (subFlag_ == kSubCarRecentList ? 1 : 0);
}

double SubCarViewController::heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) {
  return kSubCarRowHeight;
}

double SubCarViewController::heightForHeaderInSection(platform::TableView&, int) { return kSubCarHeaderHeight; }

std::shared_ptr<platform::View> SubCarViewController::viewForHeaderInSection(platform::TableView&, int section) {
  if (section < 0 || static_cast<std::size_t>(section) >= groupHeadNam_.size()) return nullptr;
  auto header = platform::View::create({0, 0, 320, kSubCarHeaderHeight});
  header->setBackgroundColor(Color::clear());
  header->addSubview(colourBlock({0, 0, 320, kSubCarHeaderHeight},
                                 dayOrNight(isNight_, Color::rgb255(250, 250, 250), Color::rgb255(49, 50, 55))));
  // Starts at the header's lower edge, so it lies just outside the header's own bounds and would
  // vanish if the header clipped its subviews.
  header->addSubview(colourBlock({15, kSubCarHeaderHeight, 290, 1},
                                 dayOrNight(isNight_, Color::rgb255(223, 223, 223), Color::rgb255(74, 75, 83))));
  const Color titleColor = dayOrNight(isNight_, Color::rgb255(148, 148, 148), Color::rgb255(110, 119, 130));
  auto title = makeLabel({15, 4.5, 120, 14}, {.fontSize = 12,
                                              .text = groupHeadNam_[static_cast<std::size_t>(section)],
                                              .textColor = titleColor});
  header->addSubview(title);
  return header;
}

std::shared_ptr<platform::TableViewCell> SubCarViewController::cellForRowAtIndexPath(
    platform::TableView& tableView, const platform::IndexPath& indexPath) {
  const int section = indexPath.section;
  const int row = indexPath.row;
  // Not range-checked: this relies on the table asking only for sections and rows that the two
  // count methods reported.
  const auto& list = subModelsInfo_[static_cast<std::size_t>(section)];
  // Has to be decided before seriesRow, which indexes the list with the row and has no record for
  // the extra one.
  if (subFlag_ == kSubCarRecentList && static_cast<std::size_t>(row) >= list.size()) return clearRow(tableView);
  return seriesRow(tableView, section, row);
}

// A dequeued cell still carries the state of the row it showed before, so whatever depends on the
// record or theme is set again on each pass, also when the new value is empty or zero.
std::shared_ptr<platform::TableViewCell> SubCarViewController::seriesRow(platform::TableView& tableView, int section,
                                                                         int row) {
  const platform::Value& record = subModelsInfo_[static_cast<std::size_t>(section)][static_cast<std::size_t>(row)];
  auto cell = std::dynamic_pointer_cast<SubCarSeriesrCell>(
      tableView.dequeueReusableCellWithIdentifier(kSubCarSeriesrCellIdentifier));
  if (!cell) cell = SubCarSeriesrCell::create();
  // Row and section go in before the recommended flag, because setting the flag shows the badge
  // for the row the cell then holds.
  cell->setIndexPathRow(row);
  cell->setIndexPathSection(section);
  cell->setSaveFlagStr(flagStr_);
  cell->setIsShowRecommended(flagStr_ == kHotCarsBrandName ? 1 : 0);

  cell->carName_lbl()->setText(platform::plainTextOf(record, kSeriesNameKey));
  cell->carName_lbl()->setTextColor(dayOrNight(isNight_, Color::rgb255(69, 69, 69), Color::rgb255(165, 175, 187)));
  cell->setCarID(static_cast<std::uint32_t>(platform::intValueOf(record, kSeriesIDKey)));

  const PriceSplit price = splitPrice(platform::plainTextOf(record, kSeriesPriceKey));
  auto& figure = *cell->dealersOffer_lbl();
  figure.setTextColor(dayOrNight(isNight_, Color::rgb255(53, 160, 217), Color::rgb255(61, 132, 170)));
  figure.setText(price.figure);
  // Also a figure without its unit gets its own width, so a reused row never
  // keeps the width of the figure it showed before.
  figure.setFont(platform::Font::systemFont(kPriceFontSize));
  // Measured with the label's own font, so the font has to be set first; the unit's position below
  // depends on this width.
  const double width = platform::TextMetrics::sizeOfText(price.figure, figure.font()).width;
  figure.setFrame({kSeriesPriceLeft, kSeriesPriceTop, width, kSeriesPriceHeight});
  auto& unit = *cell->wanzi();
  // Set in both cases, since a reused cell may have hidden or shown its unit for the previous
  // record. While hidden, the unit keeps its old text and frame.
  unit.setHidden(!price.hasUnit);
  if (price.hasUnit) {
    unit.setText(kUnitText);
    unit.setTextColor(dayOrNight(isNight_, Color::rgb255(148, 148, 148), Color::rgb255(61, 132, 170)));
    // Placed right after the figure: a figure 30 points wide puts the unit at 129 + 30 = 159.
    unit.setFrame({figure.frame().x() + figure.frame().width(), figure.frame().y(), kSeriesUnitWidth,
                   kSeriesPriceHeight});
  }

  cell->img_line()->setBackgroundColor(dayOrNight(isNight_, Color::rgb255(223, 223, 223), Color::rgb255(74, 75, 83)));
  const Color rowColour = dayOrNight(isNight_, Color::rgb255(250, 250, 250), Color::rgb255(49, 50, 55));
  cell->img_bgImage()->setBackgroundColor(rowColour);
  cell->setBackgroundColor(rowColour);
  cell->img_bg()->setBackgroundColor(dayOrNight(isNight_, Color::rgb255(236, 236, 236), Color::rgb255(36, 37, 41)));
  cell->setCarCacheTye(0);
  auto& button = *cell->carSeriesr_btn();
  setBtnHighlighted(button, button.frame().size, 0, 0, 0, kButtonTintAlpha);
  cell->secondImg()->setImage(platform::Image::imageNamed(kSeriesRowPlaceholderPicture));
  cell->updownImg(platform::plainTextOf(record, kSeriesIconKey));
  cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
  cell->setInfo(record);
  return cell;
}

// The label and button are made on the first call and kept in members, so a later call does not
// stack a second pair onto a dequeued cell.
std::shared_ptr<platform::TableViewCell> SubCarViewController::clearRow(platform::TableView& tableView) {
  auto cell = tableView.dequeueReusableCellWithIdentifier(kClearRowIdentifier);
  if (!cell) cell = platform::TableViewCell::create(platform::TableViewCellStyle::Subtitle, kClearRowIdentifier);
  cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
  cell->setBackgroundColor(Color::clear());
  if (!removeLal_) {
    removeLal_ = makeLabel({0, 0, 320, 47}, {.fontSize = 15, .alignment = platform::TextAlignment::Center,
                                             .text = kClearRecentSeriesText});
    // Reads the theme at the time the label is made, not the value viewDidLoad stored.
    const bool night = !isDayTheme();
    removeLal_->setTextColor(dayOrNight(night, Color::rgb255(166, 166, 166), Color::rgb255(110, 119, 130)));
    cell->contentView()->addSubview(removeLal_);
  }
  if (!removeBtn_) {
    removeBtn_ = makeCustomButton({0, 0, 320, kSubCarClearButtonHeight});
    removeBtn_->addTarget(std::static_pointer_cast<SubCarViewController>(shared_from_this()),
                          &SubCarViewController::removeHistoryList, platform::ControlEvent::TouchUpInside);
    // Added after the label, so it lies above it and receives the touch. It covers the upper 45 of
    // the row's 71 points.
    cell->contentView()->addSubview(removeBtn_);
  }
  return cell;
}

void SubCarViewController::removeHistoryList() {
  // Nothing is reloaded here: after a successful clear the table and subModelsInfo_ still hold the
  // old rows, and the posted notification is the only sign of the change.
  if (!clearRecentSeries()) return;
  platform::NotificationCenter::defaultCenter().post(kRemoveCarHistory);
}

}  // namespace vorn
