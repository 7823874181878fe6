/*
 * Runs the comparison page: it loads the parameter tables of the chosen models and shows them as
 * two tables, row names and values, under a strip of model tiles. An answer is parsed in the
 * background, stored whole and with equal rows trimmed, and then drawn by reloadAllData. The
 * columns and the entries of CarCompareManager share their indexes, so a slot change must touch
 * both at the same place. The two tables scroll as one, and the strip follows them. setUpScreen
 * must come first, since the other steps use the views it builds.
 */
#include "cars/compare/CarCompareViewController.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "cars/compare/CarCompareCenterTableVIewCell.h"
#include "cars/compare/CarCompareHistoryHelper.h"
#include "cars/compare/CarComparePopper.h"
#include "cars/compare/CarCompareLeftTableViewCell.h"
#include "cars/compare/CarConfigButton.h"
#include "cars/compare/CompareLook.h"
#include "cars/series/CarCompareManager.h"
#include "cars/series/CarViewController.h"
#include "core/AppDelegate.h"
#include "core/DeviceChecks.h"
#include "core/Theme.h"
#include "core/ParentViewController.h"
#include "core/UsageEvent.h"
#include "net/PortalHosts.h"
#include "net/Vorn5APIClient.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Application.h"
#include "platform/ui/EscapeKey.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "ui/ViewMakers.h"

namespace vorn {
namespace {

using platform::Color;
namespace ControlState = platform::ControlState;
using platform::Rect;
using platform::Value;

constexpr char kParametersKey[] = "parameters";
constexpr char kMidKey[] = "mid";
constexpr char kImageKey[] = "image";
constexpr char kResultKey[] = "result";
constexpr char kLangNameKey[] = "langname";
constexpr char kValueKey[] = "value";

constexpr char kTriangleDown[] = "Contrast_Triangle_down.png";
constexpr char kTriangleUp[] = "Contrast_Triangle_up.png";
constexpr char kTriangleDownNight[] = "Contrast_Triangle_down_b.png";
constexpr char kTriangleUpNight[] = "Contrast_Triangle_up_b.png";
constexpr char kMoveLeft[] = "Contrast_Btn_Left.png";
constexpr char kMoveRight[] = "Contrast_Btn_Right.png";
constexpr char kMoveLeftNight[] = "Contrast_Btn_Left_b.png";
constexpr char kMoveRightNight[] = "Contrast_Btn_Right_b.png";
constexpr char kLandscapeBack[] = "Contrast_Btn_All.png";
constexpr char kLandscapeBackNight[] = "Contrast_Btn_All_b.png";

// The groups whose values are figures, not fitting marks: no legend.
constexpr const char* kFigureGroups[] = {"基本参数", "车身参数", "发动机", "底盘转向", "车轮制动", "变速箱"};

constexpr double kTileWidth = 110;
constexpr double kTileTop = 10;
constexpr double kToggleWidth = 65;
constexpr double kToggleHeight = 67;
// The distance from one column to the next, a tile of 110 and a gap of 11; the arrow buttons
// scroll by the same distance.
constexpr double kMoveStep = 121;
constexpr double kTitleStripWidth = 1000;
constexpr int kPortrait = 1;

// The app delegate keeps the orientation as a plain number, stored by layoutForOrientation from
// the platform's enum; this must agree with its two landscape values.
bool landscape(int orientation) { return orientation == 3 || orientation == 4; }

// Safe reads of the answer: an index past an array's real length, a missing
// key or a value of the wrong type gives the null value.
const Value& groupsOf(const Value& entry) { return platform::valueFor(entry, kParameterGroupsKey); }
// A negative section turns into a huge index in the cast and so ends as the null value too.
const Value& rowsOf(const Value& entry, int section) {
  return platform::valueFor(platform::valueAt(groupsOf(entry), static_cast<std::size_t>(section)), kResultKey);
}
const Value& rowOf(const Value& entry, int section, int row) {
  return platform::valueAt(rowsOf(entry, section), static_cast<std::size_t>(row));
}
const Value& cellValue(const Value& entry, int section, int row) {
  return platform::valueFor(rowOf(entry, section, row), kValueKey);
}
// Anything but an array counts as 0, so a missing group or answer becomes an empty table.
int arrayCount(const Value& v) { return platform::isArray(v) ? static_cast<int>(v.size()) : 0; }

}  // namespace

CarCompareViewController::~CarCompareViewController() {
  // The notice may still be waiting to hide when the page goes, and must not report to a destroyed
  // delegate.
  if (HUD_) HUD_->setDelegate({});
}

// ---- Building -------------------------------------------------------------

// A model's table is its groups of rows; without them 对比 shows no rows. An
// answer of none of the models asked (an empty list, another list's tables)
// would show an empty page at every launch.
const AnswerKind kCarParametersAnswer{"the compared models' parameters",
                                      {.at = {kParametersKey},
                                       .fields = {kParameterGroupsKey},
                                       .askedBy = kCompareCarIdParameter,
                                       .separator = kCarIdSeparator[0],
                                       .idField = kMidKey}};

void CarCompareViewController::setUpScreen() {
  showALl = true;
  firstLoad = true;
  // The order matters: the header strip goes into the content view, the spinner is placed by the
  // names table's frame, and theme touches the controls of all four steps.
  buildTopBar();
  buildContent();
  buildHeaderStrip();
  buildOverlayControls();
  theme();
  AppDelegate::sharedAppDelegate()->setCurrentOrientation(kPortrait);
  showLandscapeNotice();
}

double CarCompareViewController::portraitHeight() const { return isTallScreen() ? 498 : 410; }

void CarCompareViewController::buildTopBar() {
  auto self = std::static_pointer_cast<CarCompareViewController>(shared_from_this());
  // The comparison's bar is its own height and, at night, its own blue.
  TitleBar titleBar = makeTitleBar({}, self, &CarCompareViewController::doBack);
  img_background_ = titleBar.bar;
  img_background_->setFrame({0, 0, 320, kCompareTopBarHeight});
  btn_back_ = titleBar.backButton;
  btn_back_->titleLabel()->setFont(platform::Font::systemFont(15));
  view()->addSubview(img_background_);

  btn_configList_ = CarConfigButton::create({0, 0, 120, kCompareTopBarHeight});
  // The middle of the 320 wide bar, moved 7 to the right.
  btn_configList_->setCenter({160 + 7, kCompareTopBarHeight / 2});
  btn_configList_->setTitle(kConfigListTitle, ControlState::Normal);
  btn_configList_->setAdjustsImageWhenHighlighted(false);
  btn_configList_->addTarget(self, &CarCompareViewController::configListButtonClicked,
                             platform::ControlEvent::TouchDown);
  img_background_->addSubview(btn_configList_);
}

void CarCompareViewController::buildContent() {
  auto self = std::static_pointer_cast<CarCompareViewController>(shared_from_this());
  const double width = view()->bounds().width();
  const double height = portraitHeight();
  // This view scrolls sideways and the two tables inside it scroll up and down, with the
  // directional lock keeping one drag to one direction.
  contentView_ = platform::ScrollView::create({0, kCompareTopBarHeight, width, height});
  contentView_->setBounces(false);
  contentView_->setShowsHorizontalScrollIndicator(false);
  contentView_->setShowsVerticalScrollIndicator(false);
  contentView_->setDirectionalLockEnabled(true);
  contentView_->setScrollsToTop(false);
  contentView_->setDelegate(self);
  view()->addSubview(contentView_);

  // Both tables get the same inset and the same empty header, so that equal offsets put equal rows
  // side by side; followVerticalScroll depends on that. The header keeps the first rows clear of
  // the strip at its full height.
  auto makeTable = [&](const Rect& frame, double headerWidth) {
    auto table = platform::TableView::create(frame);
    table->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    table->setContentInset({kCompareHeaderShrunk, 0, 0, 0});
    // At rest under the whole header strip.
    table->setContentOffset(table->minimumContentOffset());
    table->setShowsVerticalScrollIndicator(false);
    auto header = platform::View::create({0, 0, headerWidth, kCompareTableHeaderHeight});
    header->setBackgroundColor(Color::clear());
    table->setTableHeaderView(header);
    table->setDataSource(self);
    table->setDelegate(self);
    contentView_->addSubview(table);
    return table;
  };
  tableview_ = makeTable({kCompareNamesWidth, 0, width, height}, 439);
  tableview_->setClipsToBounds(false);
  // Added second, the names table lies over the values at full width. Its clear background lets
  // them show through, and dragging may start in either table.
  leftTableView_ = makeTable({0, 0, width, height}, 320);
  leftTableView_->setBackgroundColor(Color::clear());
  leftTableView_->setScrollIndicatorInsets({kCompareHeaderHeight, 0, 0, 0});
  // Switched off here and on contentView_, which leaves tableview_ as the one of the three that
  // can answer a tap on the status bar.
  leftTableView_->setScrollsToTop(false);
}

void CarCompareViewController::buildHeaderStrip() {
  auto self = std::static_pointer_cast<CarCompareViewController>(shared_from_this());
  titleView_ = platform::View::create({0, 0, view()->bounds().width(), kCompareHeaderHeight});
  contentView_->addSubview(titleView_);

  // Starts at -1 and is one point wider than a toggle, so the left border falls outside the
  // screen; scrollViewDidScroll keeps the same shift.
  leftTitleView_ = platform::View::create({-1, kTileTop, kToggleWidth + 1, kCompareHeaderHeight - 2 * kTileTop});
  leftTitleView_->layer().borderWidth = 1;
  leftTitleView_->setAutoresizingMask(platform::Autoresizing::FlexibleHeight);
  titleView_->addSubview(leftTitleView_);

  auto makeToggle = [&](const char* title, double y, unsigned flexibleMargin) {
    auto toggle = platform::Button::buttonWithType(platform::ButtonType::Custom);
    toggle->setFrame({0, y, kToggleWidth, kToggleHeight});
    toggle->setTitle(title, ControlState::Normal);
    // The disabled state stands for the chosen toggle, so it carries the title as well.
    toggle->setTitle(title, ControlState::Disabled);
    toggle->titleLabel()->setFont(platform::Font::systemFont(13));
    toggle->titleLabel()->setNumberOfLines(2);
    toggle->setAutoresizingMask(flexibleMargin);
    toggle->addTarget(self, &CarCompareViewController::showOptionButtonClicked,
                      platform::ControlEvent::TouchUpInside);
    leftTitleView_->addSubview(toggle);
    return toggle;
  };
  // The upper toggle holds to the top of the box and the lower one to its bottom, so they slide
  // together as the strip shrinks.
  btn_show_all_ = makeToggle(kShowAllTitle, 0, platform::Autoresizing::FlexibleBottomMargin);
  btn_hiden_same_ = makeToggle(kHideSameTitle, kToggleHeight, platform::Autoresizing::FlexibleTopMargin);
  // Must agree with showALl, which setUpScreen starts as true.
  btn_show_all_->setEnabled(false);
}

void CarCompareViewController::buildOverlayControls() {
  auto self = std::static_pointer_cast<CarCompareViewController>(shared_from_this());
  const double y = isTallScreen() ? 308 : 220;
  auto makeMove = [&](double x, void (CarCompareViewController::*action)()) {
    auto button = platform::Button::buttonWithType(platform::ButtonType::Custom);
    button->setFrame({x, y, 27, 50});
    button->setHidden(true);
    button->addTarget(self, action, platform::ControlEvent::TouchUpInside);
    // The buttons go into the page's view and not into the content, so they stay in place while
    // the columns scroll.
    view()->addSubview(button);
    return button;
  };
  btn_left_move_ = makeMove(10, &CarCompareViewController::leftMoveButtonClicked);
  // Ends at 310, which leaves the same 10 points at the right edge of a 320 wide screen as the
  // left button has.
  btn_right_move_ = makeMove(283, &CarCompareViewController::rightMoveButtonClicked);

  // Stands in for the top bar's back button, which is hidden with the bar in landscape.
  btn_back_l_ = platform::Button::buttonWithType(platform::ButtonType::Custom);
  platform::EscapeKey::pressesControl(btn_back_l_);
  btn_back_l_->setFrame({10, 260, 53, 30});
  btn_back_l_->setTitle(kLandscapeBackTitle, ControlState::Normal);
  btn_back_l_->titleLabel()->setFont(platform::Font::systemFont(14));
  btn_back_l_->setHidden(true);
  btn_back_l_->addTarget(self, &CarCompareViewController::doBack, platform::ControlEvent::TouchUpInside);
  view()->addSubview(btn_back_l_);

  activityView_ = platform::ActivityIndicatorView::initWithActivityIndicatorStyle(
      !isDayTheme() ? platform::ActivityIndicatorViewStyle::White : platform::ActivityIndicatorViewStyle::Gray);
  activityView_->setHidesWhenStopped(true);
  const Rect names = leftTableView_->frame();
  // The names table's frame is relative to the content view, so the bar's height is added to reach
  // the page's coordinates.
  activityView_->setCenter({names.midX(), kCompareTopBarHeight + names.midY() + 40});
  view()->addSubview(activityView_);
}

void CarCompareViewController::showLandscapeNotice() {
  HUD_ = platform::ProgressHud::initWithView(view());
  HUD_->setMode(platform::ProgressHudMode::CustomView);
  HUD_->setCustomView(std::make_shared<platform::ImageView>(platform::Image::imageNamed(kLandscapeNoticePicture)));
  HUD_->setLabelText(kLandscapeNoticeText);
  // The page has to hear of the hiding, because hudWasHidden is where the notice leaves the view.
  HUD_->setDelegate(std::static_pointer_cast<CarCompareViewController>(shared_from_this()));
  view()->addSubview(HUD_);
  HUD_->show(true);
  HUD_->hide(true, kLandscapeNoticeSeconds);
}

void CarCompareViewController::hudWasHidden(platform::ProgressHud& hud) {
  hud.removeFromSuperview();
  // HUD_ is let go last, as it may be what keeps hud alive. The comparison spares a newer notice
  // held in its place.
  if (HUD_.get() == &hud) HUD_.reset();
}

// ---- Theme ----------------------------------------------------------------

void CarCompareViewController::receivedThemeChangeNotify() {
  ThemedScreen::receivedThemeChangeNotify();
  // The notification can come before setUpScreen has run; contentView_ shows whether there are
  // views to colour.
  if (contentView_) theme();
}

void CarCompareViewController::theme() {
  const bool night = !isDayTheme();
  const Color ground = night ? Color::rgb255(36, 37, 41) : Color::rgb255(236, 236, 236);
  view()->setBackgroundColor(ground);
  contentView_->setBackgroundColor(ground);
  tableview_->setBackgroundColor(ground);
  titleView_->setBackgroundColor(ground);
  img_background_->setBackgroundColor(night ? Color::rgb255(61, 131, 168) : Color::rgb255(53, 160, 217));

  btn_configList_->setTitleColor(night ? Color::rgb255(209, 216, 220) : Color::white(), ControlState::Normal);
  btn_configList_->setTitleColor(Color::rgb255(224, 224, 224), ControlState::Disabled);
  btn_configList_->setImage(platform::Image::imageNamed(night ? kTriangleDownNight : kTriangleDown),
                            ControlState::Normal);
  btn_configList_->setImage(night ? platform::Image::imageNamed(kTriangleDownNight) : nullptr,
                            ControlState::Highlighted);
  // The selected state means that the group list is open, hence the arrow pointing up.
  btn_configList_->setImage(platform::Image::imageNamed(night ? kTriangleUpNight : kTriangleUp),
                            ControlState::Selected);

  leftTitleView_->setBackgroundColor(Color::rgb255(236, 236, 236));
  leftTitleView_->layer().borderColor = night ? Color::rgb255(27, 29, 30) : Color::rgb255(221, 221, 221);
  leftTitleView_->setNeedsDisplay();
  applyToggleLook(*btn_show_all_, night);
  applyToggleLook(*btn_hiden_same_, night);

  btn_left_move_->setImage(platform::Image::imageNamed(night ? kMoveLeftNight : kMoveLeft), ControlState::Normal);
  btn_right_move_->setImage(platform::Image::imageNamed(night ? kMoveRightNight : kMoveRight), ControlState::Normal);
  btn_back_l_->setBackgroundImage(platform::Image::imageNamed(night ? kLandscapeBackNight : kLandscapeBack),
                                  ControlState::Normal);
  btn_back_l_->setTitleColor(night ? Color::rgb255(165, 175, 187) : Color::white(), ControlState::Normal);
  activityView_->setActivityIndicatorViewStyle(night ? platform::ActivityIndicatorViewStyle::White
                                                     : platform::ActivityIndicatorViewStyle::Gray);
}

void CarCompareViewController::applyToggleLook(platform::Button& toggle, bool night) {
  const Color normal = night ? Color::rgb255(54, 57, 62) : Color::white();
  toggle.setBackgroundImage(platform::Image::imageWithColor(normal), ControlState::Normal);
  // Pressed by day, a light grey of its own: white darkened would meet the title's grey.
  toggle.setBackgroundImage(platform::Image::imageWithColor(night ? normal : Color::rgb255(236, 236, 236)),
                            ControlState::Highlighted);
  // Disabled marks the toggle in force, so it gets the strong colour instead of a faded look.
  toggle.setBackgroundImage(
      platform::Image::imageWithColor(night ? Color::rgb255(61, 131, 168) : Color::rgb255(53, 160, 217)),
      ControlState::Disabled);
  toggle.setTitleColor(Color::rgb255(153, 153, 153), ControlState::Normal);
  toggle.setTitleColor(night ? Color::rgb255(209, 216, 220) : Color::white(), ControlState::Disabled);
}

// ---- Appearance -----------------------------------------------------------

// The container hides and shows the screens under its top one as it slides
// (and with it a flow presented over it); a screen pushed over the page owns
// turning and swipe-back until it leaves, so a covered page leaves them alone.
bool CarCompareViewController::isCoveredInContainer() const {
  auto container = ParentViewController::containerOf(*this);
  if (!container) return false;
  const auto& children = container->childViewControllers();
  // True when the page is among the children but not the last one. With the children A, page, B it
  // is covered; as the last child, or once it has left the list, it is not.
  return !children.empty() && children.back().get() != this &&
         std::find_if(children.begin(), children.end(), [this](const auto& c) { return c.get() == this; }) !=
             children.end();
}

void CarCompareViewController::viewDidAppear(bool animated) {
  ThemedScreen::viewDidAppear(animated);
  // Leaving here also skips the first load, which then waits for an appearance with the page on
  // top.
  if (isCoveredInContainer() || turningUpright_) return;
  AppDelegate::sharedAppDelegate()->setShouldAutorate(true);
  if (auto container = ParentViewController::containerOf(*this)) container->refreshMarginValue(0);
  // Loading starts once the push has finished; coming back does not reload.
  if (firstLoad) {
    // Cleared before the load begins, so a failed load is not repeated by the next appearance; the
    // error view's button starts it again.
    firstLoad = false;
    firstLoadData();
  }
}

void CarCompareViewController::viewDidDisappear(bool animated) {
  ThemedScreen::viewDidDisappear(animated);
  // The same test as on appearing, so the settings of a screen above the page, or of a turn in
  // progress, are not overwritten.
  if (isCoveredInContainer() || turningUpright_) return;
  AppDelegate::sharedAppDelegate()->setShouldAutorate(false);
  if (auto container = ParentViewController::containerOf(*this)) {
    container->refreshMarginValue(ParentViewController::kNormalMargin);
  }
}

// ---- Loading --------------------------------------------------------------

void CarCompareViewController::firstLoadData() {
  // The ids go out in the list's order. reloadHeader pairs car d with column d, so the answer has
  // to keep that order.
  std::vector<std::string> ids;
  for (const auto& car : CarCompareManager::defaultManager().allCarItems()) ids.push_back(car._id);
  contentView_->setHidden(true);
  if (errorRefreshView_) errorRefreshView_->setHidden(true);
  btn_configList_->setEnabled(false);
  btn_left_move_->setHidden(true);
  btn_right_move_->setHidden(true);
  // No block is given for an answer that is no dictionary, so such an answer leaves the page
  // without rows and without the error view. Trimming is asked for here, so that both versions
  // come ready from the background.
  loadData(
      ids,
      platform::weakCallback(this, [](CarCompareViewController& self, LoadedAnswer& loaded) {
        self.firstLoadArrived(loaded);
      }),
      platform::weakCallback(this, [](CarCompareViewController& self) { self.firstLoadFailed(); }), {},
      /*trim=*/true);
}

void CarCompareViewController::firstLoadArrived(LoadedAnswer& loaded) {
  contentView_->setHidden(false);
  // Stays off until reloadAllData finds groups to list.
  btn_configList_->setEnabled(false);
  if (!platform::isArray(loaded.parameters)) return;
  // The tables can be moved out, because loadData has taken its own copy into leftDataSource_ by
  // now.
  dataSource_all_ = std::move(loaded.parameters);
  dataSource_dif_ = std::move(loaded.trimmed);
  reloadAllData();
}

void CarCompareViewController::firstLoadFailed() {
  // Made at the first failure and kept; later loads merely hide and show it.
  if (!errorRefreshView_) {
    const Rect bounds = view()->bounds();
    errorRefreshView_ = VornNetErrorRefreshView::initWithFrame({0, 30, bounds.width(), bounds.height() - 30});
    errorRefreshView_->setDelegate(std::static_pointer_cast<CarCompareViewController>(shared_from_this()));
  }
  btn_configList_->setEnabled(false);
  contentView_->setHidden(true);
  errorRefreshView_->setHidden(false);
  // Below the top bar, so that the bar with its back button stays in reach.
  view()->insertSubviewBelow(errorRefreshView_, img_background_);
  // Comes after the error view is shown, since its visibility is what hides both arrow buttons.
  handleMoveButtonHidenOrDisply();
}

void CarCompareViewController::refreshButtonClicked(VornNetErrorRefreshView&, platform::Button&) { firstLoadData(); }

void CarCompareViewController::loadData(const std::vector<std::string>& carIds, CompliteBlock complite,
                                        FailureBlock failure, FailureBlock malformed, bool trim) {
  // One path serves the first load and single models: fetch, parse and perhaps trim in the
  // background, then hand the result over on the main thread. The failure block is for a null
  // answer, malformed for one that is no dictionary, and complite for the rest, even when its
  // tables are missing.
  activityView_->startAnimating();
  std::string joined;
  // The separator goes before each id but the first, so one id is sent bare and an empty list
  // gives an empty text.
  for (std::size_t i = 0; i < carIds.size(); ++i) joined += (i == 0 ? "" : kCarIdSeparator) + carIds[i];
  // The loaded answer, or none for an answer that is no dictionary.
  using Loaded = std::shared_ptr<std::optional<LoadedAnswer>>;
  auto arrived = platform::weakCallback(
      this, [complite = std::move(complite), malformed](CarCompareViewController& self, const Loaded& loaded) {
        // A stored answer is shown like a fresh one.
        self.activityView_->stopAnimating();
        self.contentView_->setHidden(false);
        if (!*loaded) {
          if (malformed) malformed();
          return;
        }
        if (!complite) return;
        const Value& models = (*loaded)->parameters;
        // Copied before complite runs, because complite may move the tables away. This copy
        // supplies the rows' names when the current source is empty.
        self.leftDataSource_ = platform::isArray(models) ? models : platform::array();
        complite(**loaded);
      });
  Vorn5APIClient::fetch(
      PortalHosts::url(PortalHost::CarData, kGetCarParameterListPath), requestParameters({{kCompareCarIdParameter, joined}}),
      {.loadCache = true, .saveCache = true, .needAlert = true, .answerKind = &kCarParametersAnswer},
      platform::weakCallback(this, [arrived = std::move(arrived), failure = std::move(failure), trim](
                                       CarCompareViewController& self, const ApiAnswer& answer,
                                       const std::optional<ApiError>&) {
        if (platform::isNull(answer)) {
          self.activityView_->stopAnimating();
          self.contentView_->setHidden(false);
          if (failure) failure();
          return;
        }
        // This token is shared with the background block and let go there after the result has
        // been queued for the main thread, so it spans the parsing and the hand-over.
        auto work = std::make_shared<platform::BackgroundWork>();
        platform::dispatchBackground([arrived, work, answer = answer, trim]() mutable {
          auto loaded = std::make_shared<std::optional<LoadedAnswer>>();
          // The optional stays empty unless the answer is a dictionary. A dictionary without an
          // array of models still counts as loaded, with null parameters, and the complite blocks
          // have to deal with that.
          if (auto parsed = parsedAnswer(answer); parsed && platform::isDictionary(*parsed)) {
            LoadedAnswer& l = loaded->emplace();
            auto models = parsed->find(kParametersKey);
            if (models != parsed->end() && platform::isArray(*models)) l.parameters = std::move(*models);
            // Comparing the rows costs time in proportion to the answer, so it is done here and
            // not on the main thread. A single loaded model needs none of it, as the trimming
            // depends on the other columns.
            if (trim) l.trimmed = dataSourceByTrimSame(l.parameters);
          }
          // Drops this block's copy of the raw answer as soon as it has been parsed.
          answer = ApiAnswer();
          platform::dispatchMain([arrived, loaded] { arrived(loaded); });
          work.reset();
        });
      }));
}

// ---- Table logic ----------------------------------------------------------

int CarCompareViewController::sectionCountForDataSource(const Value& dataSource) {
  // The first model sets the groups for the whole table; groups that another model has beyond them
  // get no section.
  return arrayCount(groupsOf(platform::valueAt(dataSource, 0)));
}

int CarCompareViewController::rowCountForDataSource(const Value& dataSource, int section) {
  return arrayCount(rowsOf(platform::valueAt(dataSource, 0), section));
}

// Built in one pass over the answer, each kept row copied once: a comparison
// of thousands of rows arrives in time linear in its size.
Value CarCompareViewController::dataSourceByTrimSame(const Value& dataSource) {
  // Drops the rows that are equal in every model, at the same index in each, so the remaining rows
  // still line up. With the rows 5, 5 and 4, 6 for two models, the first goes and the second
  // stays. The result has one entry for each model, in the same order.
  if (!platform::isArray(dataSource)) return platform::array();
  const std::size_t models = dataSource.size();
  const int groups = sectionCountForDataSource(dataSource);
  // Rows marked in each group: equal in every model, with at least two models.
  // A group goes once the first model's rows of it are all marked: the tables
  // take their counts from the first model. A group with no rows goes too.
  std::vector<std::vector<bool>> marked(static_cast<std::size_t>(groups));
  std::vector<bool> emptied(static_cast<std::size_t>(groups));
  for (int i = 0; i < groups; ++i) {
    const int rows = rowCountForDataSource(dataSource, i);
    auto& marks = marked[static_cast<std::size_t>(i)];
    marks.assign(static_cast<std::size_t>(rows), false);
    int count = 0;
    // With a single model nothing is marked, so its rows all stay; a lone column has nothing to be
    // equal to.
    for (int j = 0; j < rows && models >= 2; ++j) {
      const Value& first = cellValue(platform::valueAt(dataSource, 0), i, j);
      bool same = true;
      // A row that a model lacks reads as null. It therefore differs from a real value but equals
      // another missing one. The loop ends at the first difference.
      for (std::size_t m = 1; m < models && same; ++m) same = cellValue(platform::valueAt(dataSource, m), i, j) == first;
      marks[static_cast<std::size_t>(j)] = same;
      count += same ? 1 : 0;
    }
    // For a group without rows this is 0 == 0, which is how empty groups come to be dropped.
    emptied[static_cast<std::size_t>(i)] = count == rows;
  }
  // Everything but the marked rows and the emptied groups, as it was (keys in
  // their order).
  auto withReplaced = [](const Value& object, std::string_view key, Value replacement) {
    Value copy = platform::dictionary();
    // The replacement is moved out at the matching key, which happens once since a dictionary
    // holds a key once.
    for (const auto& [name, value] : object.items()) copy[name] = name == key ? std::move(replacement) : value;
    return copy;
  };
  Value trimmed = platform::array();
  for (const auto& model : dataSource) {
    const Value& config = platform::valueFor(model, kParameterGroupsKey);
    if (!platform::isArray(config)) {
      // A model without groups is kept as it is, because leaving it out would shift the columns
      // behind it away from their places in dataSource_all_.
      trimmed.push_back(model);
      continue;
    }
    Value keptGroups = platform::array();
    for (std::size_t i = 0; i < config.size(); ++i) {
      const Value& group = platform::valueAt(config, i);
      // A group past the first model's last one was not compared and is kept whole. One without an
      // array of rows is kept too, unless the first model's group was emptied.
      if (i >= static_cast<std::size_t>(groups) || !platform::isArray(platform::valueFor(group, kResultKey))) {
        if (i >= static_cast<std::size_t>(groups) || !emptied[i]) keptGroups.push_back(group);
        continue;
      }
      if (emptied[i]) continue;
      const auto& marks = marked[i];
      const Value& rows = platform::valueFor(group, kResultKey);
      Value keptRows = platform::array();
      // Rows beyond the first model's count have no mark and stay. With the marks true, false and
      // three rows, rows 1 and 2 are kept.
      for (std::size_t j = 0; j < rows.size(); ++j)
        if (j >= marks.size() || !marks[j]) keptRows.push_back(platform::valueAt(rows, j));
      keptGroups.push_back(withReplaced(group, kResultKey, std::move(keptRows)));
    }
    trimmed.push_back(withReplaced(model, kParameterGroupsKey, std::move(keptGroups)));
  }
  return trimmed;
}

const Value& CarCompareViewController::tableSource() const {
  const auto& current = currentDataSource();
  // While the current source has no models, the latest answer's copy takes its place, so the names
  // table can still show its rows.
  return platform::countOf(current) == 0 ? leftDataSource_ : current;
}

bool CarCompareViewController::rowDiffers(int section, int row) const {
  // With equal rows hidden, the rows on show are taken as differing. The indexes then belong to
  // the trimmed tables and would hit other rows in dataSource_all_.
  if (!showALl) return true;
  if (platform::countOf(dataSource_all_) == 0) return true;
  // One differing model is enough. With a single model the value is compared with itself, so the
  // row counts as equal.
  const Value& first = cellValue(platform::valueAt(dataSource_all_, 0), section, row);
  for (const auto& model : dataSource_all_) {
    if (cellValue(model, section, row) != first) return true;
  }
  return false;
}

// Trimming keeps the models and their order, so the index found serves dataSource_all_ and the car
// list as well. Gives -1 for an unknown id, and an entry whose id is not text does not match.
int CarCompareViewController::getSelectedCarIndexById(const std::string& carId) const {
  const auto& current = currentDataSource();
  for (std::size_t i = 0; i < platform::countOf(current); ++i) {
    const auto& mid = platform::valueFor(platform::valueAt(current, i), kMidKey);
    if (platform::isText(mid) && platform::plainTextOf(mid) == carId) return static_cast<int>(i);
  }
  return -1;
}

// Brings the whole page in line with the data: rows first, then widths, tiles, offsets and arrow
// buttons. Every change of dataSource_all_ or of the toggles has to end here.
void CarCompareViewController::reloadAllData() {
  leftTableView_->reloadData();
  tableview_->reloadData();
  if (platform::countOf(currentDataSource()) > 0) {
    // Groups can be missing although there are models, when hiding equal rows has removed
    // everything. The page then shows its no-difference text, and the group list has nothing to
    // offer.
    const bool groupsLeft = sectionCountForDataSource(currentDataSource()) > 0;
    setNoDifferenceLabel(!groupsLeft);
    btn_configList_->setEnabled(groupsLeft);
  }
  const std::size_t shown = std::min(platform::countOf(currentDataSource()), kCompareShownModels);
  // Below the limit one more slot is counted for the add tile. One model thus takes two slots, 242
  // points beside the names, and a full comparison takes just its own columns.
  const std::size_t slots = shown < kCompareShownModels ? shown + 1 : kCompareShownModels;
  const double w = kCompareNamesWidth + kMoveStep * static_cast<double>(slots);
  // At least the screen's 320, so that a short comparison still fills the page.
  double width = std::max(w, 320.0) + (slots >= 3 ? 2 : 0);
  if (landscape(AppDelegate::sharedAppDelegate()->currentOrientation()))
    width = std::max(w, isTallScreen() ? 568.0 : 480.0);
  Rect table = tableview_->frame();
  // Changes the width and keeps the height, which belongs to layoutForOrientation.
  tableview_->setFrame({table.minX(), table.minY(), width, table.height()});
  contentView_->setContentSize({width, contentView_->frame().height()});
  Rect strip = titleView_->frame();
  titleView_->setFrame({strip.minX(), strip.minY(), kTitleStripWidth, strip.height()});
  reloadHeader();
  // Needs the new content sizes set above, and the arrow buttons in turn need the corrected
  // offset.
  keepOffsetsWithinContent();
  handleMoveButtonHidenOrDisply();
}

// The columns and both tables rest within what they hold: fewer models or
// rows, or the turned screen's wider columns, bring an offset past the end
// back to the end, where the first model and the remaining rows show.
void CarCompareViewController::keepOffsetsWithinContent() {
  for (platform::ScrollView* scroll : {static_cast<platform::ScrollView*>(contentView_.get()),
                                       static_cast<platform::ScrollView*>(tableview_.get()),
                                       static_cast<platform::ScrollView*>(leftTableView_.get())}) {
    const platform::Point offset = scroll->contentOffset();
    const platform::Point low = scroll->minimumContentOffset(), high = scroll->maximumContentOffset();
    // An offset of 242 where the end is now 121 becomes 121; one within the range stays. Setting
    // it just on a change spares needless scroll callbacks.
    const platform::Point kept{std::clamp(offset.x, low.x, high.x), std::clamp(offset.y, low.y, high.y)};
    if (kept != offset) scroll->setContentOffset(kept);
  }
}

// The label lies behind the names table's rows, where the rows would begin.
void CarCompareViewController::setNoDifferenceLabel(bool shown) {
  // The old label goes even when a new one follows, because its size comes from the table's
  // present bounds, which change as the screen turns.
  if (noDifferenceLabel_) noDifferenceLabel_->removeFromSuperview();
  noDifferenceLabel_.reset();
  if (!shown) return;
  const Rect bounds = leftTableView_->bounds();
  auto label =
      makeLabel({0, kCompareTableHeaderHeight + 30, bounds.width(), bounds.height() - 30},
                {.alignment = platform::TextAlignment::Center, .text = kNoDifferenceText,
                 .textColor = Color::rgb255(159, 159, 159), .tag = kNoDifferenceTag});
  leftTableView_->insertSubview(label, 0);
  noDifferenceLabel_ = label;
}

void CarCompareViewController::reloadHeader() {
  // Tile d takes its name and series from the list and its picture and id from the loaded table,
  // so both must hold the same model at d. A car whose column has not come yet gets no tile.
  const auto cars = CarCompareManager::defaultManager().allCarItems();
  const std::size_t n = std::min(cars.size(), kCompareShownModels);
  // Walks a copy while removing, and picks by type so that the box with the toggles stays.
  for (const auto& subview : std::vector(titleView_->subviews())) {
    if (std::dynamic_pointer_cast<CarCompareCarView>(subview) || std::dynamic_pointer_cast<CarCompareAddView>(subview)) {
      subview->removeFromSuperview();
    }
  }
  // Taken from the strip's present height, which may be shrunk; the flexible height then carries
  // the tiles along with the strip.
  const double height = titleView_->bounds().height() - 2 * kTileTop;
  auto self = std::static_pointer_cast<CarCompareViewController>(shared_from_this());
  const auto& current = currentDataSource();
  for (std::size_t d = 0; d < n && d < platform::countOf(current); ++d) {
    auto tile = CarCompareCarView::initWithFrame(
        {kCompareNamesWidth + kMoveStep * static_cast<double>(d), kTileTop, kTileWidth, height});
    tile->setAutoresizingMask(platform::Autoresizing::FlexibleHeight);
    tile->setDelegate(self);
    const auto& entry = platform::valueAt(current, d);
    auto model = CarViewModel::initWith(cars[d].name, platform::plainTextOf(entry, kImageKey),
                                        platform::plainTextOf(entry, kMidKey));
    model.setSeriesId(cars[d].seriesId);
    tile->bindModel(model);
    // Goes in at the back, so the tiles pass under the toggle box when the columns scroll
    // sideways.
    titleView_->insertSubview(tile, 0);
  }
  if (n < kCompareShownModels) {
    // Stands right after the last car: with two cars it starts 242 points past the names.
    auto add = CarCompareAddView::initWithFrame(
        {kCompareNamesWidth + kMoveStep * static_cast<double>(n), kTileTop, kTileWidth, height});
    add->setAutoresizingMask(platform::Autoresizing::FlexibleHeight);
    add->setDelegate(self);
    titleView_->insertSubview(add, 0);
  }
  // The new tiles come in their upright layout and have to be switched over while the screen is
  // turned.
  if (landscape(AppDelegate::sharedAppDelegate()->currentOrientation())) layOutHeaderAcross(true);
}

// The turned strip stays at its low height, where the toggles one above the
// other would cover each other by more than half and a tile's picture would lie
// above the tile: there the toggles share the box's width side by side (their
// titles in two lines) and each tile fits its picture and name inside itself.
// Upright, the toggles share the box's height again.
void CarCompareViewController::layOutHeaderAcross(bool across) {
  const Rect box = leftTitleView_->bounds();
  if (across) {
    // The box is 66 wide, so both halves get 33. Rounding down keeps the first edge on a whole
    // point, and the second toggle takes what is left.
    const double half = std::floor(box.width() / 2);
    btn_show_all_->setFrame({0, 0, half, box.height()});
    btn_hiden_same_->setFrame({half, 0, box.width() - half, box.height()});
    for (const auto& toggle : {btn_show_all_, btn_hiden_same_})
      toggle->setAutoresizingMask(platform::Autoresizing::FlexibleHeight);
  } else {
    btn_show_all_->setFrame({0, 0, kToggleWidth, kToggleHeight});
    btn_show_all_->setAutoresizingMask(platform::Autoresizing::FlexibleBottomMargin);
    // Measured from the box's present height, so the strip must already have its new height when
    // this runs.
    btn_hiden_same_->setFrame({0, box.height() - kToggleHeight, kToggleWidth, kToggleHeight});
    btn_hiden_same_->setAutoresizingMask(platform::Autoresizing::FlexibleTopMargin);
  }
  for (const auto& subview : titleView_->subviews())
    if (auto tile = std::dynamic_pointer_cast<CarCompareCarView>(subview)) tile->layOutAcross(across);
}

void CarCompareViewController::handleMoveButtonHidenOrDisply() {
  if (errorRefreshView_ && !errorRefreshView_->isHidden()) {
    btn_left_move_->setHidden(true);
    btn_right_move_->setHidden(true);
    return;
  }
  const double x = contentView_->contentOffset().x;
  // 320 for the screen and 5 of tolerance, matching the 5 at the left end. With a content width of
  // 480 the right button goes beyond 155, shortly before the end at 160. A width of 320 gives -5,
  // and at offset 0 both buttons are hidden.
  const double right = contentView_->contentSize().width - 325;
  const bool across = landscape(AppDelegate::sharedAppDelegate()->currentOrientation());
  btn_left_move_->setHidden(across || x < 5);
  btn_right_move_->setHidden(across || x > right);
}

// ---- Tables ---------------------------------------------------------------

int CarCompareViewController::numberOfSectionsInTableView(platform::TableView&) {
  // Both tables are answered from the same source, here and for the rows, so they have the same
  // sections and can scroll together.
  return sectionCountForDataSource(tableSource());
}

int CarCompareViewController::numberOfRowsInSection(platform::TableView&, int section) {
  return rowCountForDataSource(tableSource(), section);
}

std::shared_ptr<platform::TableViewCell> CarCompareViewController::cellForRowAtIndexPath(
    platform::TableView& tableView, const platform::IndexPath& indexPath) {
  const int s = indexPath.section;
  const int r = indexPath.row;
  if (&tableView == leftTableView_.get()) {
    auto cell = std::dynamic_pointer_cast<CarCompareLeftTableViewCell>(
        tableView.dequeueReusableCellWithIdentifier(kCarCompareLeftCellIdentifier));
    if (!cell) cell = CarCompareLeftTableViewCell::create();
    LeftModel model;
    // The names come from the first model, as the counts do.
    model.setTitle(platform::plainTextOf(rowOf(platform::valueAt(tableSource(), 0), s, r), kLangNameKey));
    cell->bindModel(model);
    return cell;
  }
  auto cell = std::dynamic_pointer_cast<CarCompareCenterTableVIewCell>(
      tableView.dequeueReusableCellWithIdentifier(kCarCompareCenterCellIdentifier));
  if (!cell) cell = CarCompareCenterTableVIewCell::create();
  std::vector<CenterModel> values;
  // The rows may come from the fallback copy while no models are held; the value cells are then
  // bound empty.
  if (platform::countOf(dataSource_all_) > 0) {
    // Worked out once for the row, so that its cells share one look.
    const bool differs = rowDiffers(s, r);
    for (const auto& model : currentDataSource()) {
      values.push_back(CenterModel::initWithTitle(platform::plainTextOf(cellValue(model, s, r)), differs));
    }
  }
  cell->bindModels(values);
  return cell;
}

std::shared_ptr<platform::View> CarCompareViewController::viewForHeaderInSection(platform::TableView& tableView,
                                                                                 int section) {
  const double width = view()->bounds().width();
  auto header = platform::View::create({0, 0, width, kCompareSectionHeaderHeight});
  header->setBackgroundColor(compare_look::byTheme(Color::rgb255(244, 244, 244), Color::rgb255(54, 57, 62)));
  // The values table gets a plain band of the same height, which keeps its rows level with the
  // names table.
  if (&tableView != leftTableView_.get()) return header;
  // The name comes from the same source as the rows, since the trimmed tables may lack groups and
  // number them differently.
  const std::string name = platform::plainTextOf(
      platform::valueAt(groupsOf(platform::valueAt(tableSource(), 0)), section), kParameterGroupTitleKey);
  auto makeText = [&](const Rect& frame, const std::string& text, platform::TextAlignment alignment) {
    auto label = makeLabel(
        frame, {.fontSize = 10, .alignment = alignment, .text = text, .textColor = Color::rgb255(125, 129, 135)});
    header->addSubview(label);
  };
  makeText({10, 0, width, kCompareSectionHeaderHeight}, name, platform::TextAlignment::Left);
  const bool figures = std::any_of(std::begin(kFigureGroups), std::end(kFigureGroups),
                                   [&](const char* group) { return name == group; });
  if (!figures) {
    // Ends 10 points before the right edge, as far in as the name starts from the left.
    makeText({0, 0, width - 10, kCompareSectionHeaderHeight}, kParameterLegend, platform::TextAlignment::Right);
  }
  return header;
}

void CarCompareViewController::scrollViewWillBeginDragging(platform::ScrollView& scrollView) {
  // Remembers which table leads. The sideways scrolling content view is left out, as it has no
  // vertical offset to share.
  if (&scrollView == tableview_.get() || &scrollView == leftTableView_.get()) {
    dragingView_ = std::static_pointer_cast<platform::ScrollView>(scrollView.shared_from_this());
  }
}

void CarCompareViewController::scrollViewDidScroll(platform::ScrollView& scrollView) {
  if (!contentView_) return;
  if (&scrollView == contentView_.get()) {
    const double x = contentView_->contentOffset().x;
    Rect toggles = leftTitleView_->frame();
    // The box and the names table sit inside the scrolled content and are moved along with it, so
    // they appear to stand still. At an offset of 121 they go to 120 and 121.
    leftTitleView_->setFrame({x - 1, toggles.minY(), toggles.width(), toggles.height()});
    Rect names = leftTableView_->frame();
    leftTableView_->setFrame({x, names.minY(), names.width(), names.height()});
    handleMoveButtonHidenOrDisply();
    return;
  }
  if (&scrollView == tableview_.get() || &scrollView == leftTableView_.get()) {
    followVerticalScroll(static_cast<platform::TableView&>(scrollView));
  }
}

void CarCompareViewController::followVerticalScroll(platform::TableView& table) {
  double height = kCompareHeaderShrunk;
  if (!landscape(AppDelegate::sharedAppDelegate()->currentOrientation())) {
    // The strip gives up one point of height for each point scrolled, between its full and its
    // shrunk height. Turned, it stays at the shrunk height.
    height = std::clamp(kCompareTableHeaderHeight - table.contentOffset().y, kCompareHeaderShrunk, kCompareHeaderHeight);
  }
  if (titleView_->frame().height() != height) titleView_->setFrame({0, 0, kTitleStripWidth, height});
  // The tables follow the one dragged last; before the first drag neither leads.
  auto leader = dragingView_.lock();
  if (!leader) return;
  auto& follower = leader.get() == tableview_.get() ? *leftTableView_ : *tableview_;
  const double y = leader->contentOffset().y;
  // Setting the offset calls scrollViewDidScroll again for the follower; the comparison stops that
  // round, since the two offsets are then equal.
  if (follower.contentOffset().y != y) follower.setContentOffset({follower.contentOffset().x, y});
}

// ---- Controls -------------------------------------------------------------

void CarCompareViewController::showOptionButtonClicked(platform::Control& sender) {
  // The toggle pressed disables itself and the other is enabled below, so one of the two can be
  // pressed at a time.
  sender.setEnabled(false);
  // Has to change before reloadAllData, as it decides which tables are shown and how rowDiffers
  // answers.
  showALl = &sender == btn_show_all_.get();
  (showALl ? btn_hiden_same_ : btn_show_all_)->setEnabled(true);
  // Both tables back to their top, under the whole header strip.
  for (const auto& table : {tableview_, leftTableView_}) table->setContentOffset(table->minimumContentOffset());
  reloadAllData();
}

void CarCompareViewController::configListButtonClicked(platform::Control&) {
  if (btn_configList_->isSelected()) {
    if (configListView_) configListView_->dismiss();
  } else {
    reportUsageEvent(kConfigListEvent);
    if (!configListView_) {
      // Covers the content's frame, so the button in the top bar stays free to close the list.
      configListView_ = CarConfigListView::initWithFrame(contentView_->frame());
      configListView_->setDelegate(std::static_pointer_cast<CarCompareViewController>(shared_from_this()));
    }
    // The section and the groups are handed over before the list is shown, and on each opening,
    // since toggling and slot changes alter them.
    configListView_->setCurrentSection(sectionUnderHeaderStrip());
    configListView_->setDataSource(tableSource());
    configListView_->showInView(view());
  }
  btn_configList_->setSelected(!btn_configList_->isSelected());
}

// The group whose row or header lies just under the header strip; the first
// group while the table rests above it.
std::size_t CarCompareViewController::sectionUnderHeaderStrip() const {
  // Turns the strip's lower edge into a place in the table's content. Scrolled by 200 under a
  // strip 100 high, it looks at 300.
  const double y = leftTableView_->contentOffset().y + titleView_->frame().height();
  if (auto path = leftTableView_->indexPathForRowAtPoint({0, y})) return static_cast<std::size_t>(path->section);
  // Section headers are not rows, so a point on one is found through the section's rectangle. The
  // lower bound belongs to the section and the upper one to the next.
  for (int s = 0; s < leftTableView_->numberOfSections(); ++s) {
    const Rect section = leftTableView_->rectForSection(s);
    if (y >= section.minY() && y < section.maxY()) return static_cast<std::size_t>(s);
  }
  return 0;
}

void CarCompareViewController::carConfigListViewConfigButtonDidClicked(platform::Button& button) {
  // The button's tag is the number of its group in the source the list was given.
  const auto top = platform::IndexPath::forRow(0, static_cast<int>(button.tag()));
  for (const auto& table : {leftTableView_, tableview_}) {
    // Scrolling to a row that does not exist is avoided for a group without rows or one that is
    // gone since the list was filled.
    if (top.section < table->numberOfSections() && table->numberOfRowsInSection(top.section) > 0) {
      table->scrollToRowAtIndexPath(top, platform::TableViewScrollPosition::Top, true);
    }
  }
}

void CarCompareViewController::carConfigListViewDidDismissed() {
  // The next press of the button builds a new list, with the frame the content has by then.
  configListView_.reset();
  btn_configList_->setSelected(false);
}

void CarCompareViewController::leftMoveButtonClicked() {
  // One column back, stopping at the start: from 50 it goes to 0.
  const double x = std::max(0.0, contentView_->contentOffset().x - kMoveStep);
  contentView_->setContentOffset({x, contentView_->contentOffset().y}, true);
}

void CarCompareViewController::rightMoveButtonClicked() {
  // The furthest offset for a 320 wide screen, or 0 when the content is narrower. At a width of
  // 563 the end is 243, so a step from 200 stops there instead of at 321.
  const double end = std::max(0.0, contentView_->contentSize().width - 320);
  const double x = std::min(end, contentView_->contentOffset().x + kMoveStep);
  contentView_->setContentOffset({x, contentView_->contentOffset().y}, true);
}

// ---- Slots ----------------------------------------------------------------

void CarCompareViewController::carComparCarViewTouched(CarCompareCarView& view) { showMenu(view); }

void CarCompareViewController::carCompareAddViewClicked(CarCompareAddView& view) {
  // No tile is passed, and that null is what later tells the handlers to add a column instead of
  // replacing one.
  openPopover(nullptr, view.frame(), kPopStyleEmpty);
}

void CarCompareViewController::showMenu(CarCompareCarView& tile) {
  openPopover(std::static_pointer_cast<CarCompareCarView>(tile.shared_from_this()), tile.frame(), kPopStyleCar);
}

// The popover points at the tile as the page's view shows it: moved by the
// sideways scrolling, and below the top bar while upright.
void CarCompareViewController::openPopover(const std::shared_ptr<CarCompareCarView>& tile, const Rect& tileFrame,
                                           unsigned style) {
  _selectCarView = tile;
  // The tile's frame counts from the content's start: at 307 with the columns scrolled by 121 it
  // shows at 186.
  Rect anchor = tileFrame.offsetBy(-contentView_->contentOffset().x, 0);
  if (AppDelegate::sharedAppDelegate()->currentOrientation() == kPortrait) anchor = anchor.offsetBy(0, kCompareTopBarHeight);
  auto& popper = CarComparePopper::sharedPopper();
  // Set before showing, because the popper hands its delegate to the popover at that moment.
  popper.setDelegate(std::static_pointer_cast<CarCompareViewController>(shared_from_this()));
  popper.showMenuInView(view(), anchor, style);
}

// Needs a selected tile; callers check _selectCarView first. The two item types put the title and
// the series id in opposite order, here series before title and in slotCarItem title before
// series, so their initialisers must not be copied across.
CarHistoryItem CarCompareViewController::slotHistoryItem() const {
  const auto& model = _selectCarView->model();
  return {model.car_id, model.seriesId, model.title, model.img_url};
}

CarItem CarCompareViewController::slotCarItem() const {
  const auto& model = _selectCarView->model();
  return {model.car_id, model.title, model.seriesId, model.img_url};
}

void CarCompareViewController::didselectClearButton(CarComparePopper&, platform::Button*) {
  reportUsageEvent(kClearSlotEvent);
  // The add tile has no model to clear.
  if (!_selectCarView) return;
  const int i = getSelectedCarIndexById(_selectCarView->model().car_id);
  if (i < 0 || static_cast<std::size_t>(i) >= platform::countOf(dataSource_all_)) return;
  dataSource_all_.erase(dataSource_all_.begin() + i);
  // Which rows are equal depends on the models left, so the trimmed tables are made anew and not
  // merely cut by one column.
  dataSource_dif_ = dataSourceByTrimSame(dataSource_all_);
  CarCompareHistoryHelper::sharedHistoryHelper().insertHistory(slotHistoryItem());
  // The list loses the same index as the columns. Clearing index 1 of A, B, C leaves A, C in both,
  // which the tiles rely on.
  CarCompareManager::defaultManager().removeCarAtIndex(i);
  reloadAllData();
}

// A history row refills the slot (or the add tile) at once; the list and the
// history go back as they were when the model's table cannot be had.
void CarCompareViewController::didselectIndexPath(CarComparePopper&, int row) {
  auto& history = CarCompareHistoryHelper::sharedHistoryHelper();
  auto& store = CarCompareManager::defaultManager();
  const auto items = history.allHistory();
  // The row comes from the popover's own reading of the history, so it is checked against the
  // present length.
  if (row < 0 || static_cast<std::size_t>(row) >= items.size()) return;
  const CarHistoryItem item = items[static_cast<std::size_t>(row)];
  // The item was copied out before this, as it is still needed for the load and for putting it
  // back.
  history.removeHistoryItemAtIndex(static_cast<std::size_t>(row));
  // A model of the history has no picture address of its own.
  const CarItem chosen{item.carId, item.title, item.seriesId, ""};

  if (_selectCarView) {
    const int i = getSelectedCarIndexById(_selectCarView->model().car_id);
    if (i < 0) {
      // The selected model has no column any more, so there is no slot to fill and the item
      // returns to the history.
      history.insertHistory(item);
      return;
    }
    // A failed load puts back an entry rebuilt from the slot as its tile shows
    // it, the tile's picture address included.
    const CarItem slot = slotCarItem();
    history.insertHistory(slotHistoryItem());
    // Removing first and inserting at the same index keeps the other cars in place. The list is
    // ahead of the columns until the answer comes.
    store.removeCarAtIndex(i);
    store.insertCompareCar(chosen, i);
    loadOneModel(
        chosen._id,
        platform::weakCallback(this, [i](CarCompareViewController& self, const Value& entry) { self.replaceColumn(i, entry); }),
        [item, slot, i] {
          // This block does not use the page, so the list and the history are restored even if the
          // page has closed meanwhile.
          CarCompareHistoryHelper::sharedHistoryHelper().insertHistory(item);
          auto& list = CarCompareManager::defaultManager();
          list.removeCarAtIndex(i);
          list.insertCompareCar(slot, i);
        });
    return;
  }
  // The new car goes behind the columns present, and the same number takes it out again should the
  // load fail.
  const int n = static_cast<int>(platform::countOf(dataSource_all_));
  store.insertCompareCar(chosen, n);
  loadOneModel(
      chosen._id,
      platform::weakCallback(this, [](CarCompareViewController& self, const Value& entry) { self.appendColumn(entry); }),
      [item, n] {
        CarCompareHistoryHelper::sharedHistoryHelper().insertHistory(item);
        CarCompareManager::defaultManager().removeCarAtIndex(n);
      });
}

void CarCompareViewController::loadOneModel(const std::string& carId, EntryBlock done, FailureBlock failed) {
  auto complite = [carId, done = std::move(done), failed](LoadedAnswer& loaded) {
    const Value& parameters = loaded.parameters;
    // An answer without models is treated as a failure. With the two uses of failed at the end,
    // callers that changed the list beforehand can undo it in all three cases.
    if (platform::countOf(parameters) == 0) {
      if (failed) failed();
      return;
    }
    // The entry of the model asked for, else the first one.
    const Value* entry = &platform::valueAt(parameters, 0);
    for (const auto& candidate : parameters) {
      if (platform::plainTextOf(candidate, kMidKey) == carId) {
        entry = &candidate;
        break;
      }
    }
    // The entry belongs to the loaded answer and lasts for this call, so the receiver has to copy
    // it.
    if (done) done(*entry);
  };
  loadData({carId}, std::move(complite), failed, failed);
}

void CarCompareViewController::replaceColumn(int index, const Value& entry) {
  // The number of columns may have changed during the load; an index no longer there is ignored.
  if (index < 0 || static_cast<std::size_t>(index) >= platform::countOf(dataSource_all_)) return;
  dataSource_all_[static_cast<std::size_t>(index)] = entry;
  dataSource_dif_ = dataSourceByTrimSame(dataSource_all_);
  reloadAllData();
}

void CarCompareViewController::appendColumn(const Value& entry) {
  // Before a first successful load the value is null; it becomes an array here so that a column
  // can be added.
  if (!platform::isArray(dataSource_all_)) dataSource_all_ = platform::array();
  dataSource_all_.push_back(entry);
  dataSource_dif_ = dataSourceByTrimSame(dataSource_all_);
  reloadAllData();
}

// ---- Choosing a model through the car section -------------------------------

void CarCompareViewController::didselectReplaceButton(CarComparePopper& popper, platform::Button*) {
  // Takes the same way as choosing, with a null button so that the replacement is not counted as a
  // choice too.
  didselectChooseButton(popper, nullptr);
  reportUsageEvent(kReplaceModelEvent);
}

void CarCompareViewController::didselectChooseButton(CarComparePopper&, platform::Button* button) {
  if (button) reportUsageEvent(kChooseModelEvent);
  auto app = AppDelegate::sharedAppDelegate();
  auto container = ParentViewController::containerOf(*this);
  if (!container) return;
  app->setShouldAutorate(false);
  // Tells the car section to pick for the comparison. The back block below sets it to browsing
  // again, without which later visits would stay in picking mode.
  app->carSection().setCurrentEntryBrandType(kCarEntryPickForComparison);
  layUpright();

  auto cars = std::make_shared<CarViewController>();
  // Run once the car section has left the container: by its own back button,
  // or when a picked model brings the page back to the top.
  cars->setBackblock(platform::weakCallback(this, [](CarCompareViewController& self) {
    auto delegate = AppDelegate::sharedAppDelegate();
    delegate->setShouldAutorate(true);
    delegate->carSection().setCurrentEntryBrandType(kCarEntryBrowse);
    if (auto own = ParentViewController::containerOf(self)) own->refreshMarginValue(0);
    self.layUpright();
  }));
  // The push may wait for the screen to turn, so the container is held weakly and checked again.
  // The car section is kept alive by the block until then.
  std::weak_ptr<ParentViewController> weakContainer = container;
  whenUpright([weakContainer, cars] {
    auto own = weakContainer.lock();
    if (!own) return;
    AppDelegate::sharedAppDelegate()->setShouldAutorate(false);
    // The page runs with a margin of 0; the screen pushed over it gets the normal one.
    own->refreshMarginValue(ParentViewController::kNormalMargin);
    own->pushChildViewController(cars);
  });
}

void CarCompareViewController::compareSeriesViewControllerDidSelectCar(const Value& car) {
  if (auto container = ParentViewController::containerOf(*this)) {
    // Comes first, so that the page is back on top before its settings and layout are restored.
    container->popToChildViewController(shared_from_this());
  }
  AppDelegate::sharedAppDelegate()->setShouldAutorate(true);
  layUpright();

  // The title joins the series and the model with a space, so series A and name B give A B.
  const CarItem chosen{platform::plainTextOf(car, "id"),
                       platform::plainTextOf(car, "seriesName") + " " + platform::plainTextOf(car, "name"),
                       platform::plainTextOf(car, "seriesId"), platform::plainTextOf(car, "imgUrl")};
  // The list changes only once the model's table has come.
  if (_selectCarView) {
    // Taken now, because the tile may be rebuilt or another one selected before the answer comes.
    const std::string slotId = _selectCarView->model().car_id;
    const CarHistoryItem slotItem = slotHistoryItem();
    loadOneModel(chosen._id,
                 platform::weakCallback(this, [chosen, slotId, slotItem](CarCompareViewController& self, const Value& entry) {
                   // Looked up by id on arrival and not remembered as a number, since columns may
                   // have moved meanwhile. If the model has gone, the pick is dropped and nothing
                   // changes.
                   const int i = self.getSelectedCarIndexById(slotId);
                   if (i < 0) return;
                   CarCompareHistoryHelper::sharedHistoryHelper().insertHistory(slotItem);
                   auto& store = CarCompareManager::defaultManager();
                   store.removeCarAtIndex(i);
                   store.insertCompareCar(chosen, i);
                   // Runs after the list has been changed, because it rebuilds the tiles, which
                   // take their names from the list.
                   self.replaceColumn(i, entry);
                 }),
                 {});
    return;
  }
  // Nothing was changed beforehand, so a failed load has nothing to undo and the last argument
  // stays empty.
  loadOneModel(chosen._id,
               platform::weakCallback(this, [chosen](CarCompareViewController& self, const Value& entry) {
                 auto& store = CarCompareManager::defaultManager();
                 store.insertCompareCar(chosen, static_cast<int>(store.allCarItems().size()));
                 self.appendColumn(entry);
               }),
               {});
}

// ---- Orientation ------------------------------------------------------------

void CarCompareViewController::willRotateToInterfaceOrientation(platform::InterfaceOrientation o, double duration) {
  ThemedScreen::willRotateToInterfaceOrientation(o, duration);
  // A turn can be reported before the views are built.
  if (contentView_) layoutForOrientation(o);
}

void CarCompareViewController::didRotateFromInterfaceOrientation(platform::InterfaceOrientation from) {
  ThemedScreen::didRotateFromInterfaceOrientation(from);
  // Rebuilds the section headers, whose width and right-aligned legend follow the view's bounds.
  if (leftTableView_) leftTableView_->reloadData();
}

void CarCompareViewController::layoutForOrientation(platform::InterfaceOrientation o) {
  auto app = AppDelegate::sharedAppDelegate();
  // Stored before anything else, since reloadAllData and the scroll handlers called from here read
  // it back.
  app->setCurrentOrientation(static_cast<int>(o));
  if (platform::isLandscape(o)) {
    const double across = isTallScreen() ? 568 : 480;
    const double height = 300;
    contentView_->setFrame({0, 0, across, height});
    leftTableView_->setScrollIndicatorInsets({kCompareHeaderShrunk, 0, 0, 0});
    // The strip stays low in landscape, so the tables' top inset alone keeps the rows clear of it.
    tableview_->setTableHeaderView(nullptr);
    leftTableView_->setTableHeaderView(nullptr);
    double width = across;
    if (!isTallScreen()) {
      const std::size_t shown = std::min(platform::countOf(currentDataSource()), kCompareShownModels);
      // On the shorter screen three models get at least 560 and fewer get 439, but not less than
      // the view's width.
      width = std::max(shown >= 3 ? 560.0 : 439.0, view()->bounds().width());
    }
    // The values keep to the height of what shows them, so that their last
    // rows can be reached.
    const Rect values = tableview_->frame();
    tableview_->setFrame({values.minX(), values.minY(), isTallScreen() ? values.width() : width, height});
    contentView_->setContentSize({width, height});
    // The toggle box takes its height from the strip, so this must precede the layout across.
    titleView_->setFrame({0, 0, kTitleStripWidth, kCompareHeaderShrunk});
    layOutHeaderAcross(true);
    leftTableView_->setFrame({0, 0, across, height});
    // 返回 floats over the foot of the names: both lists, which scroll as
    // one, keep room for it below their last rows.
    for (const auto& table : {tableview_, leftTableView_}) {
      platform::EdgeInsets inset = table->contentInset();
      // The button starts at 260 of the 300 points, which gives 40 points of room below the last
      // row.
      inset.bottom = height - btn_back_l_->frame().minY();
      table->setContentInset(inset);
    }
    // Waits for the new frames, headers and insets, as they set the limits it clamps to.
    keepOffsetsWithinContent();
    btn_back_l_->setHidden(false);
    img_background_->setHidden(true);
    btn_left_move_->setHidden(true);
    btn_right_move_->setHidden(true);
    if (errorRefreshView_) errorRefreshView_->setFrame({0, 30, across, 270});
  } else {
    const double height = portraitHeight();
    for (const auto& table : {tableview_, leftTableView_}) {
      auto header = platform::View::create({0, 0, 439, kCompareTableHeaderHeight});
      header->setBackgroundColor(Color::clear());
      table->setTableHeaderView(header);
      // Also takes away the bottom inset that the landscape layout added for its back button.
      table->setContentInset({kCompareHeaderShrunk, 0, 0, 0});
      table->setScrollIndicatorInsets({kCompareHeaderHeight, 0, 0, 0});
    }
    contentView_->setFrame({0, kCompareTopBarHeight, 320, height});
    // A first width of 320; reloadAllData below widens the content and the values table to fit the
    // columns.
    contentView_->setContentSize({320, height});
    tableview_->setFrame({kCompareNamesWidth, 0, 320, height});
    leftTableView_->setFrame({0, 0, 320, height});
    // The same rule as in followVerticalScroll, because the names may be scrolled part of the way
    // as the screen turns.
    const double strip =
        std::clamp(kCompareTableHeaderHeight - leftTableView_->contentOffset().y, kCompareHeaderShrunk, kCompareHeaderHeight);
    titleView_->setFrame({0, 0, kTitleStripWidth, strip});
    layOutHeaderAcross(false);
    img_background_->setHidden(false);
    // Shown for the moment; reloadAllData ends by hiding the one at whose end the columns stand,
    // or both.
    btn_left_move_->setHidden(false);
    btn_right_move_->setHidden(false);
    btn_back_l_->setHidden(true);
    if (errorRefreshView_) errorRefreshView_->setFrame({0, 30, 320, height + 20});
    reloadAllData();
  }
  const Rect names = leftTableView_->frame();
  const Rect content = contentView_->frame();
  activityView_->setCenter({content.minX() + names.midX(), content.minY() + names.midY()});
  // The frames above put the names table back to x 0. This moves it and the toggle box to the
  // present sideways offset again.
  scrollViewDidScroll(*contentView_);
}

// The page laid out upright, with the status bar upright too.
void CarCompareViewController::layUpright() {
  platform::Application::sharedApplication().setStatusBarOrientation(platform::InterfaceOrientation::Portrait);
  // Runs the turning step by hand, so the page takes its upright layout and stored orientation
  // without waiting for the device to turn.
  willRotateToInterfaceOrientation(platform::InterfaceOrientation::Portrait, kUprightLayoutSeconds);
}

void CarCompareViewController::whenUpright(std::function<void()> then) {
  auto container = ParentViewController::containerOf(*this);
  if (!container || platform::Application::sharedApplication().interfaceOrientation() ==
                        platform::InterfaceOrientation::Portrait) {
    // Already upright, or without a container to turn, the step runs at once, before this method
    // returns; otherwise it waits for changeOrientation.
    then();
    return;
  }
  // The portrait screen comes and goes over the page, which then hears that it
  // disappeared and appeared again: it must not allow turning meanwhile.
  turningUpright_ = true;
  container->changeOrientation(platform::weakCallback(this, [then = std::move(then)](CarCompareViewController& self) {
    // Cleared before the step, which may push or pop a screen and needs viewDidAppear and
    // viewDidDisappear to react again.
    self.turningUpright_ = false;
    then();
  }));
}

// ---- Leaving ----------------------------------------------------------------

void CarCompareViewController::doBack() { doBack_l(); }

void CarCompareViewController::doBack_l() {
  reportUsageEvent(kCompareBackEvent);
  auto app = AppDelegate::sharedAppDelegate();
  // Turning is switched off before the page is laid out upright, so that it stays so while
  // leaving.
  app->setShouldAutorate(false);
  app->setCurrentOrientation(kPortrait);
  layUpright();
  // Held weakly, as the container may be gone by the time the screen is upright.
  std::weak_ptr<ParentViewController> weakContainer = ParentViewController::containerOf(*this);
  whenUpright([weakContainer] {
    auto container = weakContainer.lock();
    if (!container) return;
    AppDelegate::sharedAppDelegate()->setShouldAutorate(false);
    // The page set the margin to 0; the normal value is restored before the pop, for the screen
    // underneath.
    container->refreshMarginValue(ParentViewController::kNormalMargin);
    container->popChildViewController();
  });
}

}  // namespace vorn
