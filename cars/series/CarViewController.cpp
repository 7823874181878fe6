/*
 * Builds the car section's screen, switches it between its two panels, and sends a chosen series
 * or a back press where the entry type says. viewDidLoad creates the bars, the brand list, the
 * board and the comparison button once, and later mode changes hide, show, recolour or slide them.
 * The entry type lives in the application delegate, not in the screen: the layout reads it once at
 * load, while doBack and chooseSeries read it again at each call. The board and the pages to push
 * come from CarSectionOpeners, whose entries may be unset or give null, so those results are
 * tested before use.
 */
#include "cars/series/CarViewController.h"

#include "cars/series/CarSearchView.h"
#include "cars/series/CarSectionOpeners.h"
#include "cars/series/CarSeriesViewController.h"
#include "cars/series/CarShortCuts.h"
#include "cars/series/CarStroe.h"
#include "cars/series/CarStroeView.h"
#include "cars/series/RecentSeriesHistory.h"
#include "core/AppDelegate.h"
#include "core/DeviceChecks.h"
#include "core/HomeScreen.h"
#include "core/ParentViewController.h"
#include "core/Theme.h"
#include "platform/services/UsageAnalytics.h"
#include "platform/ui/Button.h"
#include "platform/ui/EscapeKey.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "ui/ViewMakers.h"

namespace vorn {
namespace {

using platform::Color;

constexpr char kSearchPicture[] = "Models_Index_Btn_Search.png";
constexpr double kSwitchBarHeight = 39;

// Returns a reference, so setCurrentEntryBrandType called through it changes the delegate's own
// state, which outlives this screen.
CarSectionState& carSection() { return AppDelegate::sharedAppDelegate()->carSection(); }

Color activeColor() { return isDayTheme() ? Color::rgb255(53, 160, 217) : Color::rgb255(61, 132, 170); }
Color inactiveColor() { return isDayTheme() ? Color::rgb255(148, 148, 148) : Color::rgb255(165, 175, 187); }
Color pressedTitleColor() { return Color::rgb255(162, 218, 247); }

}  // namespace

// ---- Building ---------------------------------------------------------------

std::shared_ptr<platform::Button> CarViewController::makeTitleButton(const platform::Rect& frame) {
  auto button = makeCustomButton(frame);
  return button;
}

void CarViewController::viewDidLoad() {
  platform::ViewController::viewDidLoad();
  // shared_from_this needs the screen to be held by a shared_ptr already, so the view must not be
  // loaded from a constructor or for a screen on the stack.
  auto self = std::static_pointer_cast<CarViewController>(shared_from_this());
  contentView_ = platform::View::create(view()->bounds());
  contentView_->setBackgroundColor(Color::rgb255(236, 236, 236));
  view()->addSubview(contentView_);

  // Read once for the layout. A later change of the entry type alters what a tap does, but does
  // not move or reveal views that are already built.
  const int entry = carSection().currentEntryBrandType();
  buildTitleBar(entry == kCarEntryBrowse);
  buildSwitchBar();

  const double listHeight = byScreenHeight(370.0, 458.0);
  // Without the switch bar the list moves up by its 39 points and grows by the same amount, so its
  // bottom edge stays put: a height of 370 becomes 409.
  const platform::Rect listFrame = entry == kCarEntryBrowse
                                       ? platform::Rect{0, kTitleBarHeight + kSwitchBarHeight, 320, listHeight}
                                       : platform::Rect{0, kTitleBarHeight, 320, listHeight + kSwitchBarHeight};
  // The switch bar is hidden, not left out, because UIApply and showBrandList look up its tagged
  // children without testing switchView_ for null.
  switchView_->setHidden(entry != kCarEntryBrowse);
  carStroeView_ = CarStroeView::initWithFrame(listFrame);  // starts the catalogue load
  carStroeView_->setBackgroundColor(Color::clear());
  contentView_->addSubview(carStroeView_);

  // The board takes the same place as the browsing list and starts hidden, so the brand list is
  // the first panel seen. carChoosingView_ stays null when there is no opener or it returns
  // nothing, which is why its other uses test it first.
  if (const auto& make = CarSectionOpeners::shared().choosingBoard) {
    carChoosingView_ = make({0, kTitleBarHeight + kSwitchBarHeight, 320, listHeight}, self);
    if (carChoosingView_) {
      carChoosingView_->setHidden(true);
      contentView_->addSubview(carChoosingView_);
    }
  }

  const platform::Rect compareFrame{280, byScreenHeight(414.0, 502.0), 40, 40};
  // The screen owns the button and the button may hold this callback. A strong pointer here would
  // close that circle and keep the screen alive for good.
  std::weak_ptr<CarViewController> weak = self;
  if (const auto& make = CarSectionOpeners::shared().compareButton)
    btn_computer_ = make(compareFrame, [weak] {
      if (auto screen = weak.lock()) screen->doCompare();
    });
  // A plain view fills in when no button was made, so showBrandList can hide and show
  // btn_computer_ without a null test. It goes into the root view after contentView_, and so lies
  // above both panels.
  if (!btn_computer_) btn_computer_ = platform::View::create(compareFrame);
  btn_computer_->setHidden(true);
  view()->addSubview(btn_computer_);

  // Must come last: it dereferences the title bar, switch bar and button members that the steps
  // above fill in.
  UIApply();
}

void CarViewController::buildTitleBar(bool browsing) {
  auto self = std::static_pointer_cast<CarViewController>(shared_from_this());
  TitleBar titleBar = makeTitleBar({.tag = kCarTitleBarTag}, self, &CarViewController::doBack);
  titlebgImage_ = titleBar.bar;
  btn_back_ = titleBar.backButton;
  btn_back_->setTitleColor(pressedTitleColor(), platform::ControlState::Highlighted);
  contentView_->addSubview(titlebgImage_);

  searchBtn_ = makeTitleButton({264, 5, 40, 40});
  searchBtn_->addTarget(self, &CarViewController::seachBtn_Cilked, platform::ControlEvent::TouchUpInside);
  searchBtn_->setImage(platform::Image::imageNamed(kSearchPicture), platform::ControlState::Normal);
  // Hidden outside browsing but still created, since UIApply sets its alpha in each entry type.
  searchBtn_->setHidden(!browsing);
  titlebgImage_->addSubview(searchBtn_);

  titleLab_ = makeLabel(
      {63, 0, 70, 50}, {.fontSize = 20, .text = kCarSectionTitle});
  titlebgImage_->addSubview(titleLab_);

  screenView_ = platform::View::create({65, 0, 50, 50});
  screenView_->setHidden(true);
  titlebgImage_->addSubview(screenView_);

  btn_Rechoose_ = makeTitleButton({15, 11, 63, 30});
  btn_Rechoose_->setTitle(kRechooseText, platform::ControlState::Normal);
  btn_Rechoose_->setTitleColor(pressedTitleColor(), platform::ControlState::Highlighted);
  btn_Rechoose_->setContentHorizontalAlignment(platform::ControlContentHorizontalAlignment::Left);
  btn_Rechoose_->titleLabel()->setFont(platform::Font::systemFont(15));
  btn_Rechoose_->setBackgroundColor(Color::clear());
  btn_Rechoose_->addTarget(self, &CarViewController::doReChoosing, platform::ControlEvent::TouchUpInside);
  // Starts hidden, and nothing in this class reveals it. Code that wants it on screen does so
  // through the btn_Rechoose accessor.
  btn_Rechoose_->setHidden(true);
  // In the back button's place while results show: the way back to the choices.
  platform::EscapeKey::pressesControl(btn_Rechoose_);
  titlebgImage_->addSubview(btn_Rechoose_);
}

void CarViewController::buildSwitchBar() {
  auto self = std::static_pointer_cast<CarViewController>(shared_from_this());
  switchView_ = platform::View::create({0, kTitleBarHeight, 320, kSwitchBarHeight});
  // One point wide at the middle of the 320-point bar, and centred in its height: 12 above, 15 of
  // line, 12 below make 39.
  auto separator = platform::ImageView::create({160, 12, 1, 15});
  separator->setTag(kSwitchSeparatorTag);
  separator->setBackgroundColor(Color::rgb255(223, 223, 223));
  switchView_->addSubview(separator);
  // The captions are labels of their own, found again by tag when the mode or theme colours are
  // set. The day colours given here are only starting values, which UIApply replaces before
  // viewDidLoad ends.
  switchView_->addSubview(makeLabel({0, 0, 160, kSwitchBarHeight}, {.fontSize = 15,
                                                                    .alignment = platform::TextAlignment::Center,
                                                                    .text = kBrandModeText,
                                                                    .textColor = Color::rgb255(53, 160, 217),
                                                                    .tag = kBrandModeLabelTag}));
  switchView_->addSubview(makeLabel({160, 0, 160, kSwitchBarHeight}, {.fontSize = 15,
                                                                      .alignment = platform::TextAlignment::Center,
                                                                      .text = kConditionModeText,
                                                                      .textColor = Color::rgb255(148, 148, 148),
                                                                      .tag = kConditionModeLabelTag}));
  // Added after the captions, so the buttons lie over them and take the taps. They span 10 to 140
  // and 170 to 300, which leaves 30 points around the separator where a tap switches nothing. Both
  // share one handler, so the tag is what tells it the mode.
  for (const auto& [frame, tag] : {std::pair{platform::Rect{10, 0, 130, kSwitchBarHeight}, kBrandModeButtonTag},
                                   std::pair{platform::Rect{170, 0, 130, kSwitchBarHeight}, kConditionModeButtonTag}}) {
    auto button = makeTitleButton(frame);
    button->setTag(tag);
    button->addTarget(self, &CarViewController::CarBtn_Cilked, platform::ControlEvent::TouchUpInside);
    switchView_->addSubview(button);
  }
  // Sits at y 38, the last point inside the 39-point bar.
  auto line = platform::ImageView::create({0, kSwitchBarHeight - 1, 320, 1});
  line->setTag(kSwitchBottomLineTag);
  line->setBackgroundColor(Color::rgb255(227, 227, 227));
  switchView_->addSubview(line);
  contentView_->addSubview(switchView_);
}

// Paints views that must already exist, so it can't run before viewDidLoad has built them. It
// colours the brand caption as the active one without asking which panel shows, which fits the
// state at the end of loading.
void CarViewController::UIApply() {
  const bool day = isDayTheme();
  contentView_->setBackgroundColor(day ? Color::rgb255(236, 236, 236) : Color::rgb255(36, 37, 41));
  paintTitleBar(*titlebgImage_);
  screenView_->setBackgroundColor(activeColor());
  const Color titleText = day ? Color::white() : Color::rgb255(209, 216, 220);
  titleLab_->setTextColor(titleText);
  searchBtn_->setAlpha(day ? 1.0 : 0.5);
  btn_Rechoose_->setTitleColor(titleText, platform::ControlState::Normal);
  switchView_->setBackgroundColor(day ? Color::rgb255(250, 250, 250) : Color::rgb255(49, 50, 55));
  // The result is used without a null test, so the separator and the bottom line must keep their
  // tags in buildSwitchBar. The captions are cast instead, because setTextColor belongs to Label.
  switchView_->viewWithTag(kSwitchSeparatorTag)
      ->setBackgroundColor(day ? Color::rgb255(223, 223, 223) : Color::rgb255(74, 75, 83));
  if (auto label = std::dynamic_pointer_cast<platform::Label>(switchView_->viewWithTag(kBrandModeLabelTag)))
    label->setTextColor(activeColor());
  if (auto label = std::dynamic_pointer_cast<platform::Label>(switchView_->viewWithTag(kConditionModeLabelTag)))
    label->setTextColor(inactiveColor());
  switchView_->viewWithTag(kSwitchBottomLineTag)
      ->setBackgroundColor(day ? Color::rgb255(227, 227, 227) : Color::rgb255(36, 37, 41));
  btn_back_->setAlpha(day ? 1.0 : 0.5);
}

// ---- Appearing and leaving ----------------------------------------------------

bool CarViewController::isOnTopOfContainer() const {
  // Compares the container's current child with this screen by address. A missing container, a
  // negative index or one past the end all give false; the sign is tested before the cast, since
  // -1 as size_t would be a huge number.
  auto container = ParentViewController::containerOf(*this);
  if (!container) return false;
  const auto& children = container->childViewControllers();
  const int top = container->currentChildIndex();
  return top >= 0 && static_cast<std::size_t>(top) < children.size() && children[static_cast<std::size_t>(top)].get() == this;
}

void CarViewController::viewWillAppear(bool animated) {
  platform::ViewController::viewWillAppear(animated);
  // When another child is on top, the swipe margin is that screen's to set, so this one leaves it
  // alone. Past this test containerOf can be dereferenced, because the test fails without a
  // container.
  if (!isOnTopOfContainer()) return;
  ParentViewController::containerOf(*this)->refreshMarginValue(
      carStroeView_ && carStroeView_->isHidden() ? 0 : ParentViewController::kNormalMargin);
}

void CarViewController::viewDidDisappear(bool animated) {
  platform::ViewController::viewDidDisappear(animated);
  // A screen pushed over this one keeps it in its container: the way it was
  // entered still holds when that screen is popped. Only leaving ends it.
  if (!backblock_ || (isViewLoaded() && view()->superview())) return;
  // The block is moved out and the member cleared before the call, so it runs at most once,
  // hasBackblock is already false while it runs, and a new block set from inside it is not wiped
  // afterwards.
  auto block = std::move(backblock_);
  backblock_ = nullptr;
  block();
}

// Resets the entry type as doBack does for the two picking modes, but pops nothing.
void CarViewController::leftBySwipeBack() { carSection().setCurrentEntryBrandType(kCarEntryBrowse); }

// ---- Modes ----------------------------------------------------------------------

void CarViewController::showBrandList(bool show) {
  // One flag drives the whole mode. With show false the margin goes to 0, the list hides, the
  // board and comparison button appear, and the condition caption takes the active colour. The
  // margin is set here too because viewWillAppear does not run on a mode change.
  if (auto container = ParentViewController::containerOf(*this))
    container->refreshMarginValue(show ? ParentViewController::kNormalMargin : 0);
  btn_computer_->setHidden(show);
  carStroeView_->setHidden(!show);
  if (carChoosingView_) carChoosingView_->setHidden(show);
  auto brand = std::dynamic_pointer_cast<platform::Label>(switchView_->viewWithTag(kBrandModeLabelTag));
  auto condition = std::dynamic_pointer_cast<platform::Label>(switchView_->viewWithTag(kConditionModeLabelTag));
  if (brand) brand->setTextColor(show ? activeColor() : inactiveColor());
  if (condition) condition->setTextColor(show ? inactiveColor() : activeColor());
}

void CarViewController::CarBtn_Cilked(platform::Control& sender) {
  if (sender.tag() == kConditionModeButtonTag) showBrandList(false);
  else if (sender.tag() == kBrandModeButtonTag) showBrandList(true);
}

// Slides the board up 39 points to the title bar. It was added to contentView_ after the switch
// bar, so it covers that bar. The animation block holds the board itself and not the screen.
void CarViewController::MoveChoosingView() {
  if (!carChoosingView_) return;
  const double height = view()->bounds().height();
  auto board = carChoosingView_;
  platform::View::animate(kChoosingSlideSeconds, [board, height] { board->setFrame({0, kTitleBarHeight, 320, height}); });
}

// Undoes MoveChoosingView: the board first handles its own doReChoosing, then slides back down to
// uncover the switch bar. isBack_ is cleared even when there is no board.
void CarViewController::doReChoosing() {
  isBack_ = false;
  if (!carChoosingView_) return;
  carChoosingView_->doReChoosing();
  const double height = view()->bounds().height();
  auto board = carChoosingView_;
  platform::View::animate(kChoosingSlideSeconds, [board, height] {
    board->setFrame({0, kTitleBarHeight + kSwitchBarHeight, 320, height});
  });
}

// ---- Title bar actions ------------------------------------------------------------

void CarViewController::seachBtn_Cilked() {
  platform::services::UsageAnalytics::shared().event(kCarSearchEvent);
  // Each tap makes a new overlay and prepares it fully before it joins the view. It gets this
  // screen as its callback, whose callSearchView takes the overlay down again.
  searchView_ = CarSearchView::initWithFrame({0, 0, 320, byScreenHeight(460.0, 548.0)});
  searchView_->setCallback(std::static_pointer_cast<CarViewController>(shared_from_this()));
  searchView_->displayKeyorad();
  searchView_->dispTitlebg();
  searchView_->readHistoryCache();
  searchView_->setHomepageClickFlag(false);
  searchView_->otherPageAnimate();
  view()->addSubview(searchView_);
}

void CarViewController::callSearchView() {
  // Only detaches the overlay. searchView_ still holds it, so a call coming from one of the
  // overlay's own handlers does not destroy it midway; the next search replaces it.
  if (searchView_) searchView_->removeFromSuperview();
}

void CarViewController::doCompare() {
  const auto& open = CarSectionOpeners::shared().comparePage;
  auto page = open ? open() : nullptr;
  auto container = ParentViewController::containerOf(*this);
  if (page && container) container->pushChildViewController(page);
}

void CarViewController::doBack() {
  switch (carSection().currentEntryBrandType()) {
    case kCarEntryBrowse:
      if (auto home = homeScreen()) home->doExpandAnimationWithType(home->currentType());
      return;
    case kCarEntryPickForComparison:
    case kCarEntryAddShortCut:
      // Reset before the pop, so code that runs during the pop, such as a backblock, already reads
      // browsing. Left unset, the value would outlive the screen and the next opening would start
      // in a picking mode.
      carSection().setCurrentEntryBrandType(kCarEntryBrowse);
      if (auto container = ParentViewController::containerOf(*this)) container->popChildViewController();
      return;
    default:
      return;
  }
}

// ---- The catalogue's series ----------------------------------------------------

const std::vector<CarViewController::Series>& CarViewController::series() const {
  // Refills one cached vector on each call, so a reference or index from an earlier call holds
  // only until the next one or until the catalogue changes.
  series_.clear();
  if (!carStroeView_) return series_;
  for (const auto& group : carStroeView_->carStroe()) {
    if (!group) continue;
    for (const auto& brand : group->BrandList) {
      // The recently viewed pseudo-brand is skipped, as its entries are not part of the
      // catalogue's own order. Records without an ID are passed over too and take no index: if the
      // first brand has three series and one lacks an ID, the second brand starts at index 2.
      if (!brand || brand->carStroeName() == kRecentSeriesBrandName) continue;
      for (const platform::Value& subBrand : brand->carSubBrandList())
        for (const platform::Value& record : platform::valueFor(subBrand, kSeriesListKey))
          if (platform::hasKey(record, kSeriesIDKey))
            series_.push_back({platform::plainTextOf(record, kSeriesIDKey), platform::plainTextOf(record, kSeriesNameKey)});
    }
  }
  return series_;
}

void CarViewController::chooseSeries(std::size_t index) {
  const auto& all = series();
  if (index >= all.size()) return;
  // Copied, not referenced: the list is the shared cache, and a series() call made while a page is
  // being pushed would clear it.
  const Series chosen = all[index];
  auto container = ParentViewController::containerOf(*this);
  switch (carSection().currentEntryBrandType()) {
    case kCarEntryBrowse: {
      auto page = CarSeriesViewController::initWithSeriesId({chosen.seriesId, chosen.seriesName});
      page->setSeriesID(chosen.seriesId);
      page->setSeriesName(chosen.seriesName);
      if (container) container->pushChildViewController(page);
      return;
    }
    case kCarEntryPickForComparison: {
      // The entry type is left as it is, so if the picker is popped this list still picks for the
      // comparison.
      const auto& open = CarSectionOpeners::shared().compareSeriesPage;
      const int id = platform::intValueOf(platform::Value(chosen.seriesId));
      if (auto picker = open ? open(chosen.seriesName, id) : nullptr; picker && container)
        container->pushChildViewController(picker);
      return;
    }
    case kCarEntryAddShortCut: {
      const std::string id = std::to_string(platform::intValueOf(platform::Value(chosen.seriesId)));
      // An already pinned series leaves both the screen and the entry type alone, so another can
      // be chosen. Other outcomes end the mode and pop the screen, in the same order as doBack.
      if (pinSeriesToHome(id, chosen.seriesName) == ShortCutOutcome::AlreadyPinned) return;
      carSection().setCurrentEntryBrandType(kCarEntryBrowse);
      if (container) container->popChildViewController();
      return;
    }
    default:
      return;
  }
}

}  // namespace vorn
