/*
 * Shows a model's parameters as a sectioned table and lets the reader jump between groups or
 * change the model. A load starts in startFirstLoad or startLoading and ends in getCarInfoDetail,
 * which fills the table and the panel, or in getCarInfoDetailFailure, which offers a reload. A
 * non-empty answer refills both DetailInfo_, the rows, and DetailInfoTitle_, the section titles.
 * topViewShow_ and animating_ track the panel, while the switcher's state is the height of its
 * frame. A pick in the switcher arrives as a notification, throws the panel away and loads again
 * with the new CarID_.
 */
#include "cars/model/CarInfoDetailViewController.h"

#include <algorithm>
#include <numbers>

#include "cars/model/CarInfoDetailHeader.h"
#include "cars/model/InfoDetailCarSeriesListView.h"
#include "cars/model/InfoDetailCarSeriesListViewCell.h"
#include "cars/model/carInfoDetailCell.h"
#include "core/DeviceChecks.h"
#include "core/ParentViewController.h"
#include "core/Theme.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/EscapeKey.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "ui/RefreshView.h"
#include "ui/ViewMakers.h"

namespace vorn {
namespace {

using platform::Color;
using platform::Rect;

// The tab sits 145 down inside the panel, so closed it shows at -94 + 145 = 51, level with the
// table's top, and open at 41 + 145 = 186.
Rect panelFrame(bool open) { return open ? Rect{0, 41, 320, 170} : Rect{0, -94, 320, 165}; }
// The bottom edge stays put as the panel moves: 51 + 408 and 187 + 272 both give 459, and with the
// larger heights 51 + 496 and 187 + 360 both give 547.
Rect tableFrame(bool panelOpen) {
  return panelOpen ? Rect{0, 187, 320, byScreenHeight(272.0, 360.0)} : Rect{0, 51, 320, byScreenHeight(408.0, 496.0)};
}
// Follows the panel's tab, which is at 51 closed and 186 open, so that the button keeps lying over
// it.
Rect switchButtonFrame(bool panelOpen) { return {110, panelOpen ? 183.0 : 51.0, 100, 20}; }
// Closed means a height of zero: doSelectCarType() and closeSwitcher() read the frame's height to
// tell whether the list is open.
Rect switcherFrame(bool open) { return {0, 51, 320, open ? (isSystemSevenOrEight() ? 505.0 : 465.0) : 0.0}; }

}  // namespace

CarInfoDetailViewController::~CarInfoDetailViewController() {
  platform::NotificationCenter::defaultCenter().removeObserver(this);
  cancelEmptyTableTimer();
}

// ---- Building -----------------------------------------------------------------------

void CarInfoDetailViewController::setUpScreen() {
  observeSwitcher();
  // Black opaque: light text over a dark bar, as light content shows it.
  platform::Application::sharedApplication().setStatusBarStyle(platform::StatusBarStyle::LightContent);
  DetailInfoTitle_.clear();
  topViewShow_ = false;
  switchEnabled_ = true;
  animating_ = false;
  subView1_ = platform::View::create(view()->bounds());
  subView1_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth | platform::Autoresizing::FlexibleHeight);
  view()->addSubview(subView1_);
  // The request leaves before the views are built.
  startFirstLoad();
  // The title bar has to exist before decideSwitcher(), which shows or hides its parts. The
  // switcher is added last so that the open list lies over the table and the placeholder.
  buildBackground();
  buildTable();
  buildTitleBar();
  decideSwitcher();
  buildPlaceholder();
  buildSwitcher();
  SelectCarTypeFlag_ = true;
}

void CarInfoDetailViewController::observeSwitcher() {
  platform::NotificationCenter::defaultCenter().addObserver(
      this, kGetDetailDataNotification,
      platform::weakCallback(this, [](CarInfoDetailViewController& self, const platform::Notification& notification) {
        self.getDetailData(notification);
      }));
}

// The delegate is set before the request so that the answer has somewhere to go.
// getCarInfoDetail() uses the table and the spinner, which setUpScreen() builds after this call,
// so the answer has to come later than the return from here.
void CarInfoDetailViewController::startFirstLoad() {
  carInfoDetail_ = std::make_shared<CarInfoDetail>();
  carInfoDetail_->setCarInfoDetailDelegate(std::static_pointer_cast<CarInfoDetailViewController>(shared_from_this()));
  carInfoDetail_->getCarInfoDetailData(CarID_);
}

void CarInfoDetailViewController::buildBackground() {
  bg_img_ = platform::ImageView::create({0, 0, 320, byScreenHeight(460.0, 548.0)});
  subView1_->addSubview(bg_img_);
}

void CarInfoDetailViewController::buildTable() {
  auto self = std::static_pointer_cast<CarInfoDetailViewController>(shared_from_this());
  tableview_ = platform::TableView::create(tableFrame(false), platform::TableViewStyle::Plain);
  tableview_->setBackgroundColor(Color::clear());
  tableview_->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
  tableview_->setShowsVerticalScrollIndicator(false);
  tableview_->setShowsHorizontalScrollIndicator(false);
  // The page owns the table, and the table gets only weak references back, so the two do not keep
  // each other alive.
  tableview_->setDataSource(std::weak_ptr<platform::TableViewDataSource>(self));
  tableview_->setDelegate(std::weak_ptr<platform::TableViewDelegate>(self));
  subView1_->addSubview(tableview_);
}

void CarInfoDetailViewController::buildTitleBar() {
  auto self = std::static_pointer_cast<CarInfoDetailViewController>(shared_from_this());
  TitleBar bar = makeTitleBar({.tag = kTitleBarTag}, self, &CarInfoDetailViewController::doBack);
  img_title_ = bar.bar;
  subView1_->addSubview(img_title_);
  btn_back_ = bar.backButton;
  btn_back_->setTitleColor(Color::rgb255(162, 218, 247), platform::ControlState::Highlighted);

  // titleLbl_ and the switcher's parts share the same stretch of the bar; decideSwitcher() leaves
  // one or the other visible.
  titleLbl_ = makeLabel({63, 13, 192, 24}, {.fontSize = 20, .text = kParametersTitle});
  img_title_->addSubview(titleLbl_);

  lbl_titleBtnTip_ = makeLabel({68, 14, 166, 24}, {.fontSize = 18, .alignment = platform::TextAlignment::Center});
  lbl_titleBtnTip_->setLineBreakMode(platform::LineBreakMode::TruncateMiddle);
  lbl_titleBtnTip_->setText(CarName_);
  img_title_->addSubview(lbl_titleBtnTip_);

  titleBtn_ = makeCustomButton({63, 0, 257, 44}, {}, self, &CarInfoDetailViewController::doSelectCarType);
  img_title_->addSubview(titleBtn_);

  img_SelectCarTypeTip_ = platform::ImageView::create({233, 22, 15, 8});
  img_SelectCarTypeTip_->setImage(platform::Image::imageNamed(kSwitcherArrowPicture));
  img_title_->addSubview(img_SelectCarTypeTip_);

  img_selCarSeries_ = platform::ImageView::create({65, 10, 190, 32});
  img_selCarSeries_->setBackgroundColor(Color::clear());
  img_selCarSeries_->setImage(platform::Image::imageNamed(kSwitcherBoxPicture));
  img_title_->addSubview(img_selCarSeries_);
}

// On with a model's name and a first sub-series of two models or more.
void CarInfoDetailViewController::decideSwitcher() {
  const platform::Value& firstCars =
      platform::valueFor(platform::valueAt(seriesArray_, 0), kSubSeriesCarsKey);
  // Only entry 0 of seriesArray_ is examined, so a later sub-series with many models does not turn
  // the switcher on. With one model in the first sub-series the plain title stays; with two the
  // switcher takes its place.
  switcherOn_ = !CarName_.empty() && platform::isArray(seriesArray_) && !seriesArray_.empty() &&
                platform::isArray(firstCars) && firstCars.size() >= 2;
  titleBtn_->setHidden(!switcherOn_);
  lbl_titleBtnTip_->setHidden(!switcherOn_);
  img_SelectCarTypeTip_->setHidden(!switcherOn_);
  img_selCarSeries_->setHidden(!switcherOn_);
  titleLbl_->setHidden(switcherOn_);
}

void CarInfoDetailViewController::buildPlaceholder() {
  auto self = std::static_pointer_cast<CarInfoDetailViewController>(shared_from_this());
  loadingView_ = platform::ActivityIndicatorView::initWithActivityIndicatorStyle(
      isDayTheme() ? platform::ActivityIndicatorViewStyle::Gray : platform::ActivityIndicatorViewStyle::White);
  loadingView_->setFrame({140, byScreenHeight(245.0, 289.0), 40, 40});
  // With this set, stopAnimating() alone takes the spinner off the screen, and the methods that
  // end a load rely on it.
  loadingView_->setHidesWhenStopped(true);
  view()->addSubview(loadingView_);
  loadingView_->startAnimating();

  refresh_btn_ = makeCustomButton({125, byScreenHeight(185.0, 229.0), 70, 70}, {.picture = kReloadPictureName}, self,
                                  &CarInfoDetailViewController::refreshCilked);
  refresh_btn_->setBackgroundColor(Color::clear());
  refresh_btn_->setHidden(true);
  view()->addSubview(refresh_btn_);
  refreshLal_ = makeLabel({113, byScreenHeight(253.0, 297.0), 100, 15},
                          {.fontSize = 15, .alignment = platform::TextAlignment::Center, .text = kRefreshViewText});
  refreshLal_->setHidden(true);
  view()->addSubview(refreshLal_);

  // topImg_ covers the 20 points above the view. It stays null on other systems, so the theme
  // methods test it before painting.
  if (isSystemSevenOrEight()) {
    topImg_ = platform::ImageView::create({0, -20, 320, 20});
    view()->addSubview(topImg_);
  }
}

// The list is made even when decideSwitcher() left the switcher off, so closeSwitcher() can move
// carSeriesListView_ without a null test.
void CarInfoDetailViewController::buildSwitcher() {
  carSeriesListView_ = InfoDetailCarSeriesListView::initWithFrame(switcherFrame(false));
  carSeriesListView_->setHidden(true);
  carSeriesListView_->setSeriesArray(seriesArray_);
  carSeriesListView_->setData(seriesArray_);
  view()->addSubview(carSeriesListView_);
}

// ---- A table arrives --------------------------------------------------------------------

void CarInfoDetailViewController::getCarInfoDetail(const CarInfoDetailGroups& groups, const platform::Value&) {
  // A fresh answer ends the wait begun by an earlier empty one; otherwise the old timer would
  // bring up the reload placeholder over the new table.
  cancelEmptyTableTimer();
  DetailInfo_ = groups;
  // An empty list is not treated as a failure at once: the screen stays as it is for
  // kEmptyTableDelay, and then machineBallAction() offers the reload.
  if (DetailInfo_.empty()) {
    emptyTableTimer_ = platform::dispatchAfter(
        kEmptyTableDelay, platform::weakCallback(this, [](CarInfoDetailViewController& self) {
          // The handle is dropped as the timer fires, so a later cancelEmptyTableTimer() finds no
          // spent timer to cancel.
          self.emptyTableTimer_.reset();
          self.machineBallAction();
        }));
    return;
  }
  // The titles are those of this list alone, so a second list never doubles a section or a button.
  DetailInfoTitle_.clear();
  for (const auto& group : DetailInfo_) DetailInfoTitle_.push_back(group.typeName);
  // viewForHeaderInSection() puts the legend on the sections from devideIndex_ on. If the safety
  // group is third in the list, the index is 2 and sections 0 and 1 go without the legend.
  const auto safety = std::find(DetailInfoTitle_.begin(), DetailInfoTitle_.end(), kSafetyGroupTitle);
  // Without a safety group every section shows the legend, also after a model that had one.
  devideIndex_ = safety == DetailInfoTitle_.end() ? 0 : static_cast<int>(safety - DetailInfoTitle_.begin());
  showPanel();
  showTable();
}

// The panel and its button are made when they are missing and kept after that. getDetailData()
// drops them on a pick, and the next non-empty answer makes new ones with the new titles.
void CarInfoDetailViewController::showPanel() {
  if (!carInfoDeatailHeader_) {
    carInfoDeatailHeader_ = CarInfoDetailHeader::initWithTitleArray(DetailInfoTitle_);
    carInfoDeatailHeader_->setFrame({0, -94, 320, 160});
    carInfoDeatailHeader_->setMySuperView(std::static_pointer_cast<CarInfoDetailViewController>(shared_from_this()));
    // Pulled down, the panel goes up again at Escape as at its own tab; parked
    // above, only its tab shows and Escape leaves the page.
    platform::EscapeKey::leavesBy(
        carInfoDeatailHeader_,
        platform::weakCallback(this, [](CarInfoDetailViewController& self) {
          if (self.topViewShow_) self.switchBtnClicked();
        }),
        [weak = platform::weakSelf(this)] {
          auto self = weak.lock();
          return self && self->topViewShow_;
        });
  }
  // These calls stack the views from back to front: table, panel, switch button, title bar. The
  // panel thus slides over the table but under the bar, and the button lies above the tab to catch
  // its taps.
  subView1_->bringSubviewToFront(tableview_);
  subView1_->addSubview(carInfoDeatailHeader_);
  if (!switchBtn_) {
    switchBtn_ = makeCustomButton({110, 51, 100, 25}, {},
                                  std::static_pointer_cast<CarInfoDetailViewController>(shared_from_this()),
                                  &CarInfoDetailViewController::switchBtnClicked);
  }
  subView1_->addSubview(switchBtn_);
  subView1_->bringSubviewToFront(img_title_);
}

void CarInfoDetailViewController::showTable() {
  showPlaceholder(false);
  tableview_->setHidden(false);
  // The rows must be reloaded before scrollViewDidScroll() is called below, because that asks the
  // table which row lies at its top edge.
  tableview_->reloadData();
  loadingView_->stopAnimating();
  // Another model's table keeps the reading place: the new panel lights its group.
  scrollViewDidScroll(*tableview_);
}

// Gives null for a section without data. This can matter after an empty answer, which empties
// DetailInfo_ but leaves DetailInfoTitle_, so the section count and the groups differ until one of
// them is refilled or cleared.
const CarInfoDetailGroup* CarInfoDetailViewController::groupAt(int section) const {
  if (section < 0 || section >= static_cast<int>(DetailInfo_.size())) return nullptr;
  return &DetailInfo_[static_cast<std::size_t>(section)];
}

// ---- Table --------------------------------------------------------------------------------

int CarInfoDetailViewController::numberOfSectionsInTableView(platform::TableView&) {
  return static_cast<int>(DetailInfoTitle_.size());
}

int CarInfoDetailViewController::numberOfRowsInSection(platform::TableView&, int section) {
  const auto* group = groupAt(section);
  return group ? static_cast<int>(group->result.size()) : 0;
}

std::shared_ptr<platform::TableViewCell> CarInfoDetailViewController::cellForRowAtIndexPath(
    platform::TableView& tableView, const platform::IndexPath& indexPath) {
  const auto* group = groupAt(indexPath.section);
  // Stays null when the index path does not match the data, and the cell is then given that null.
  std::shared_ptr<CarInfoDetail> item;
  if (group && indexPath.row >= 0 && indexPath.row < static_cast<int>(group->result.size()))
    item = group->result[static_cast<std::size_t>(indexPath.row)];
  // The first row of a section goes without its line. The flag is passed to reused cells as well,
  // since a reused cell may come from another position.
  const bool lineHidden = indexPath.row == 0;
  if (auto reused = std::dynamic_pointer_cast<carInfoDetailCell>(
          tableView.dequeueReusableCellWithIdentifier(kCarInfoDetailCellIdentifier))) {
    reused->updateWithInfo(item, lineHidden);
    return reused;
  }
  auto cell = carInfoDetailCell::initWithItem(item, lineHidden, kCarInfoDetailCellIdentifier);
  cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
  return cell;
}

double CarInfoDetailViewController::heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) {
  return kCarInfoDetailRowHeight;
}

double CarInfoDetailViewController::heightForHeaderInSection(platform::TableView&, int) {
  return kParametersSectionHeaderHeight;
}

// Made anew for every request, in the colours of the theme then current.
std::shared_ptr<platform::View> CarInfoDetailViewController::viewForHeaderInSection(platform::TableView&,
                                                                                    int section) {
  const Color text = byTheme(Color::rgb255(159, 159, 159), Color::rgb255(110, 119, 130));
  auto header = platform::View::create({0, 0, 320, 21});
  header->setBackgroundColor(Color::clear());
  auto background = platform::ImageView::create({0, 0, 320, 21});
  background->setBackgroundColor(byTheme(Color::rgb255(244, 244, 244), Color::rgb255(55, 57, 62)));
  header->addSubview(background);
  auto title = makeLabel({10, 0, 150, 21}, {.fontSize = 12, .textColor = text, .minimumFontSize = 12});
  if (section >= 0 && section < static_cast<int>(DetailInfoTitle_.size()))
    title->setText(DetailInfoTitle_[static_cast<std::size_t>(section)]);
  header->addSubview(title);
  if (section >= devideIndex_) {
    header->addSubview(makeLabel({160, 2.5, 150, 16}, {.fontSize = 12, .alignment = platform::TextAlignment::Right,
                                                        .text = kLegendText, .textColor = text,
                                                        .minimumFontSize = 12}));
  }
  return header;
}

// The panel lights the group of the row under the table's top edge; a header
// or the space below the last row there lights the first group.
void CarInfoDetailViewController::scrollViewDidScroll(platform::ScrollView& scrollView) {
  // switchEnabled_ is off after a tap on a group button, and there is no panel before the first
  // non-empty answer or between a pick and its answer.
  if (!switchEnabled_ || !carInfoDeatailHeader_) return;
  // The offset's y is the table's top edge in content coordinates, and x = 20 is merely a point
  // inside the row. A row of section 2 found there gives tag 102.
  const auto path = tableview_->indexPathForRowAtPoint({20, scrollView.contentOffset().y});
  carInfoDeatailHeader_->changeBtnStateWithTag((path ? path->section : 0) + kGroupButtonTagBase);
}

// A drag by the reader makes the panel follow the table again after a tap on a group button
// switched that off. Until such a drag the tapped group stays lit.
void CarInfoDetailViewController::scrollViewWillBeginDragging(platform::ScrollView&) { switchEnabled_ = true; }

// ---- The pull-down panel ----------------------------------------------------------------

void CarInfoDetailViewController::switchBtnClicked() {
  // The button and the Escape handler both come here. A second call during a move is ignored,
  // because topViewShow_ holds the old state until the animation ends and would send the panel the
  // same way again.
  if (animating_) return;
  // The completion in movePanel() turns touches back on; getDetailData() does it itself when it
  // throws the panel away.
  subView1_->setUserInteractionEnabled(false);
  topViewShow_ ? hideTopView() : showTopView();
}

void CarInfoDetailViewController::showTopView() { movePanel(true); }

void CarInfoDetailViewController::hideTopView() { movePanel(false); }

void CarInfoDetailViewController::movePanel(bool open) {
  animating_ = true;
  const char* tab = open ? byTheme(kPanelTabUpPicture, kPanelTabUpPictureNight)
                         : byTheme(kPanelTabDownPicture, kPanelTabDownPictureNight);
  // The panel, the table and the button change frames in one animation, so the table's top edge
  // keeps level with the tab on the way.
  platform::View::animate(
      kPanelMoveDuration,
      [this, open, tab] {
        if (carInfoDeatailHeader_) {
          carInfoDeatailHeader_->img_pullDownBar()->setImage(platform::Image::imageNamed(tab));
          carInfoDeatailHeader_->setFrame(panelFrame(open));
        }
        tableview_->setFrame(tableFrame(open));
        if (switchBtn_) switchBtn_->setFrame(switchButtonFrame(open));
      },
      platform::weakCallback(this, [open, panel = std::weak_ptr<CarInfoDetailHeader>(carInfoDeatailHeader_)](
                                       CarInfoDetailViewController& self, bool) {
        // A pick in the switcher threw this panel away and reset the page meanwhile.
        if (panel.expired() || panel.lock() != self.carInfoDeatailHeader_) return;
        // Reached only for the panel that started the move. The expired() test above matters when
        // nothing has replaced a discarded panel yet: both pointers would then be null and compare
        // equal.
        self.animating_ = false;
        self.topViewShow_ = open;
        self.subView1_->setUserInteractionEnabled(true);
      }));
}

// ---- The model switcher ----------------------------------------------------------------

void CarInfoDetailViewController::doSelectCarType() {
  // The flag is down while the list slides, so taps on the title during the move are ignored; both
  // completions below raise it again.
  if (!SelectCarTypeFlag_) return;
  SelectCarTypeFlag_ = false;
  if (carSeriesListView_->frame().height() > 0) {
    // The list is hidden in the completion, not before, so that the reader sees it shrink.
    platform::View::animate(
        kSwitcherMoveDuration, [this] { carSeriesListView_->setFrame(switcherFrame(false)); },
        platform::weakCallback(this, [](CarInfoDetailViewController& self, bool) {
          self.SelectCarTypeFlag_ = true;
          self.carSeriesListView_->setHidden(true);
          self.img_SelectCarTypeTip_->setTransform(platform::AffineTransform::identity());
        }));
    return;
  }
  // A closed list is hidden as well as flat, so it has to be shown before it grows.
  carSeriesListView_->setHidden(false);
  platform::View::animate(
      kSwitcherMoveDuration, [this] { carSeriesListView_->setFrame(switcherFrame(true)); },
      platform::weakCallback(this, [](CarInfoDetailViewController& self, bool) {
        self.SelectCarTypeFlag_ = true;
        self.img_SelectCarTypeTip_->setTransform(platform::AffineTransform::rotation(std::numbers::pi));
      }));
}

// Works without SelectCarTypeFlag_, so a tap on the title can open the list while this move is
// still running. The completion therefore checks the frame's height before it hides anything.
void CarInfoDetailViewController::closeSwitcher() {
  platform::View::animate(
      kSwitcherMoveDuration, [this] { carSeriesListView_->setFrame(switcherFrame(false)); },
      platform::weakCallback(this, [](CarInfoDetailViewController& self, bool) {
        // The reader may have opened the list again meanwhile.
        if (self.carSeriesListView_->frame().height() > 0) return;
        self.carSeriesListView_->setHidden(true);
        self.img_SelectCarTypeTip_->setTransform(platform::AffineTransform::identity());
      }));
}

void CarInfoDetailViewController::getDetailData(const platform::Notification& notification) {
  // The pointer form of any_cast returns null for an object of another type instead of throwing,
  // and an empty Value then stands in for it.
  const auto* object = std::any_cast<platform::Value>(&notification.object);
  const platform::Value info = object ? *object : platform::Value();
  // The panel and the list close whether or not a model was picked; the steps after the flag test
  // are for a pick alone.
  if (topViewShow_) hideTopView();
  closeSwitcher();
  if (platform::plainTextOf(info, kCancleFlagKey) != kPickFlag) return;
  lbl_titleBtnTip_->setText(platform::plainTextOf(info, kPickedCarNameKey));
  // CarID_ has to be set before startLoading() at the end, which sends it with the request.
  CarID_ = static_cast<int>(platform::intValueOf(platform::Value(platform::plainTextOf(info, kPickedCarIdKey))));
  if (carInfoDeatailHeader_) carInfoDeatailHeader_->removeFromSuperview();
  carInfoDeatailHeader_.reset();
  if (switchBtn_) switchBtn_->removeFromSuperview();
  switchBtn_.reset();
  // The panel went with its model; the page starts closed for the next one.
  topViewShow_ = false;
  // hideTopView() above may have begun a move whose completion will find its panel gone and return
  // early. That would leave animating_ set and subView1_ closed to touches, so both are reset
  // here.
  animating_ = false;
  subView1_->setUserInteractionEnabled(true);
  tableview_->setFrame(tableFrame(false));
  // Titles and rows are both cleared before reloadData(), so the table has no sections while the
  // next model loads. showTable() unhides it when the answer comes.
  DetailInfoTitle_.clear();
  tableview_->setHidden(true);
  DetailInfo_.clear();
  tableview_->reloadData();
  startLoading();
}

// ---- The reload placeholder ------------------------------------------------------------

void CarInfoDetailViewController::getCarInfoDetailFailure() {
  // machineBallAction() shows the same screen for an empty answer but cancels nothing, since it
  // runs from the timer itself.
  cancelEmptyTableTimer();
  loadingView_->stopAnimating();
  showPlaceholder(true);
}

void CarInfoDetailViewController::machineBallAction() {
  loadingView_->stopAnimating();
  showPlaceholder(true);
}

void CarInfoDetailViewController::refreshCilked() { startLoading(); }

// Serves the reload button and a pick alike, sending whatever CarID_ holds through the
// CarInfoDetail made in startFirstLoad(). An old timer is stopped first, or it would end the new
// spinner and show the placeholder in the middle of the load.
void CarInfoDetailViewController::startLoading() {
  cancelEmptyTableTimer();
  showPlaceholder(false);
  loadingView_->startAnimating();
  carInfoDetail_->getCarInfoDetailData(CarID_);
}

// May be called with no timer pending. The handle is cleared after use, so the same timer is not
// cancelled twice.
void CarInfoDetailViewController::cancelEmptyTableTimer() {
  if (emptyTableTimer_) platform::cancelDispatch(*emptyTableTimer_);
  emptyTableTimer_.reset();
}

void CarInfoDetailViewController::showPlaceholder(bool shown) {
  refresh_btn_->setHidden(!shown);
  refreshLal_->setHidden(!shown);
}

void CarInfoDetailViewController::doBack() {
  // When the page has no container there is nothing to pop, and the tap does nothing.
  if (auto container = ParentViewController::containerOf(*this)) container->popChildViewController();
}

// ---- Theme ------------------------------------------------------------------------------

void CarInfoDetailViewController::receivedThemeChangeNotify() {
  ThemedScreen::receivedThemeChangeNotify();
  // The panel is not painted here, because it listens for the theme change itself. A hidden table
  // is passed over below, as showTable() reloads it when it comes back.
  isDayTheme() ? whiteTheme() : blackTheme();
  // Section headers take the theme's colours as they are made.
  if (tableview_ && !tableview_->isHidden()) tableview_->reloadData();
}

// Sets the same properties as blackTheme(), including the alphas back to 1, so that a change of
// theme leaves nothing of the other behind. A property added to one method therefore belongs in
// both. The views must already be built; only topImg_ may be null.
void CarInfoDetailViewController::whiteTheme() {
  view()->setBackgroundColor(Color::rgb255(236, 236, 236));
  bg_img_->setBackgroundColor(Color::rgb255(236, 236, 236));
  paintTitleBar(*img_title_);
  if (topImg_) paintTitleBar(*topImg_);
  titleLbl_->setTextColor(Color::rgb255(250, 250, 250));
  lbl_titleBtnTip_->setTextColor(Color::rgb255(250, 250, 250));
  refreshLal_->setTextColor(Color::rgb255(159, 159, 159));
  refresh_btn_->setAlpha(1);
  img_SelectCarTypeTip_->setAlpha(1);
  img_selCarSeries_->setAlpha(1);
  btn_back_->setAlpha(1);
  loadingView_->setActivityIndicatorViewStyle(platform::ActivityIndicatorViewStyle::Gray);
}

// The reload button, the switcher's arrow and box, and the back button keep their pictures in both
// themes; here they are dimmed through alpha instead.
void CarInfoDetailViewController::blackTheme() {
  view()->setBackgroundColor(Color::rgb255(36, 37, 41));
  bg_img_->setBackgroundColor(Color::rgb255(36, 37, 41));
  paintTitleBar(*img_title_);
  if (topImg_) paintTitleBar(*topImg_);
  titleLbl_->setTextColor(Color::rgb255(209, 216, 220));
  lbl_titleBtnTip_->setTextColor(Color::rgb255(209, 216, 220));
  refreshLal_->setTextColor(Color::rgb255(110, 119, 130));
  refresh_btn_->setAlpha(0.6);
  img_SelectCarTypeTip_->setAlpha(0.6);
  img_selCarSeries_->setAlpha(0.6);
  btn_back_->setAlpha(0.5);
  loadingView_->setActivityIndicatorViewStyle(platform::ActivityIndicatorViewStyle::White);
}

}  // namespace vorn
