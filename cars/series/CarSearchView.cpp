/*
 * Runs the series search overlay: a text field over a list that shows the search history while the
 * field is empty and matching series once it holds text. The series table is read on a worker into
 * an in-memory index; a key that comes before the index is ready sets keyWaiting_ and is answered
 * when the table arrives on the main thread. Results are kept as row numbers of one table, history
 * as ready items in BrandList_, and tablecolumn_ counts whichever is listed. Opening and closing
 * move or fade the pieces under the isAnimating_ guard, and the owner is told through
 * callSearchView.
 */
#include "cars/series/CarSearchView.h"

#include "cars/series/CarSearchHistory.h"
#include "cars/series/CarSeriesViewController.h"
#include "cars/series/DatabaseQuery.h"
#include "cars/series/SeriesSearchIndex.h"
#include "core/AppDelegate.h"
#include "core/DeviceChecks.h"
#include "core/HomeScreen.h"
#include "core/ParentViewController.h"
#include "core/Theme.h"
#include "core/ThemedKeyboard.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Plist.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/SqliteDatabase.h"
#include "platform/foundation/Text.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "ui/ViewMakers.h"

#include <sys/stat.h>

#include <utility>
#include <vector>

namespace vorn {
namespace {

using platform::Color;
using platform::Rect;

constexpr double kSearchRowHeight = kCarSearchCellHeight;
constexpr char kSearchBoxPicture[] = "5.0_Search_Input.png";
constexpr char kSearchBoxPictureNight[] = "5.0_Search_Input_black.png";
constexpr char kClearPicture[] = "5.0_Search_Btn_Close.png";
constexpr char kClearPictureNight[] = "5.0_Search_Btn_Close_black.png";
constexpr char kVoicePicture[] = "5.0_Search_Voice.png";
constexpr double kNightVoiceAlpha = 0.6;
constexpr double kBackdropAlpha = 0.6;

// The two heights differ by 48 on either screen (548 - 500, 460 - 412), so a list placed at y = 48
// ends exactly at the overlay's bottom.
double overlayHeight() { return isTallScreen() ? 548 : 460; }
double listHeight() { return isTallScreen() ? 500 : 412; }

// The frames of the top bar's pieces in one state of the overlay.
struct TopBarFrames {
  Rect bar, box, field, audio, clear, cancel;
};
// Everything starts at x = 330, just past the 320-point width, so the pieces can slide in from the
// right.
const TopBarFrames kBuiltFrames{{330, 0, 320, 51}, {330, 9, 240, 30}, {330, 15, 200, 17},
                                    {330, 9, 30, 30},  {330, 9, 30, 30},  {330, 9, 43, 30}};
// The voice and clear buttons occupy nearly the same spot (x 223 and 222) inside the box, which is
// why the code shows one and hides the other.
const TopBarFrames kOpenFrames{{0, 0, 320, 51}, {15, 9, 240, 30}, {48, 15, 180, 17},
                                   {223, 9, 30, 30}, {222, 9, 30, 30}, {272, 9, 43, 30}};
// Differs from kOpenFrames in the bar's height alone, 48 instead of 51.
const TopBarFrames kHomeOpenFrames{{0, 0, 320, 48}, {15, 9, 240, 30}, {48, 15, 180, 17},
                                       {223, 9, 30, 30}, {222, 9, 30, 30}, {272, 9, 43, 30}};
// Off screen to the right again, with the bar at 48 points and the field at 180 x 23 rather than
// the built sizes.
const TopBarFrames kClosedFrames{{330, 0, 320, 48}, {330, 9, 240, 30}, {330, 15, 180, 23},
                                     {330, 9, 30, 30},  {330, 9, 30, 30},  {330, 9, 43, 30}};

// Whether `needle` occurs in `text`; an empty needle occurs nowhere.
bool occursIn(const std::string& text, const std::string& needle) {
  return !needle.empty() && text.find(needle) != std::string::npos;
}

// The file the search reads while no rebuild is writing the working copy:
// the working copy when it is there and sound, else the prebuilt one. Any
// thread may ask.
std::string soundCopyOrPrebuilt(const std::string& working) {
  // An empty result means there is no file to read; readTable turns it into a null table.
  if (platform::fileExists(working) && !DatabaseQuery::setAsideIfDamaged(working)) return working;
  return DatabaseQuery::prebuiltCopyPath().value_or("");
}

// A resource that is missing or holds something other than an array gives an empty list, so the
// search simply has no short forms to try.
platform::Value synonyms(const char* resource) {
  auto path = platform::Bundle::mainBundle().pathForResource(resource, "plist");
  if (!path) return platform::array();
  auto list = platform::readPlistFile(*path);
  return list && platform::isArray(*list) ? *list : platform::array();
}

platform::Value searchItem(const SeriesSearchIndex::Row& row) {
  return platform::Value{{kSearchItemSeriesNameKey, row.seriesName},
                         {kSearchItemSeriesIDKey, row.seriesID},
                         {kSearchItemBrandKey, row.brandName}};
}

// A synonym list's entries: the lower-cased short form and the name it stands for.
std::vector<std::pair<std::string, std::string>> shortForms(const char* resource) {
  // The short forms are lower-cased because they are looked for in text that answer has
  // lower-cased too. The names keep their spelling, as they go to the index as search terms.
  std::vector<std::pair<std::string, std::string>> forms;
  for (const platform::Value& entry : synonyms(resource))
    forms.emplace_back(platform::lowercase(platform::plainTextOf(entry, kSynonymShortFormKey)),
                       platform::plainTextOf(entry, kSynonymNameKey));
  return forms;
}
}  // namespace

// The open table: the file it was read from (so that a replaced file is
// noticed), what the search compares in its rows, and the synonym lists.
struct CarSearchView::OpenTable {
  std::string path;
  struct stat file {};
  SeriesSearchIndex index;
  std::vector<std::pair<std::string, std::string>> seriesShortForms = shortForms(kSeriesSynonymsResource);
  std::vector<std::pair<std::string, std::string>> brandShortForms = shortForms(kBrandSynonymsResource);
};

// A read of the table on a worker: the file it was asked for (as the search
// would choose it then, before any damage check).
struct CarSearchView::Reading {
  std::string path;
  struct stat file {};
};

namespace {
// The path alone would not reveal a changed file. A replacement under the same name normally has
// another inode, and a rewrite in place shows in the size or in the modification time, compared
// down to the nanosecond.
bool sameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
         a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

// The file the search would read now, without checking the working copy
// (cheap): a worker checks it before reading it, and a damaged copy is set
// aside, so the next key asks for the prebuilt one.
std::string fileToRead() {
  // While dataConversionFlag is set the working copy is passed over even though it exists, and the
  // prebuilt one is named instead. An empty string means neither can be used.
  const std::string working = DatabaseQuery::workingCopyPath();
  if (platform::fileExists(working) && !AppDelegate::sharedAppDelegate()->carSection().dataConversionFlag())
    return working;
  return DatabaseQuery::prebuiltCopyPath().value_or("");
}
}  // namespace

CarSearchView::CarSearchView(platform::ConstructionKey<CarSearchView>, const platform::Rect& frame)
    : platform::View(frame) {}

CarSearchView::~CarSearchView() { platform::NotificationCenter::defaultCenter().removeObserver(this); }

// The set-up steps are not in the constructor because they need shared_from_this and
// weak_from_this, which work only once the shared pointer owns the object. build has to come
// before the theme step, which colours the views it makes.
std::shared_ptr<CarSearchView> CarSearchView::initWithFrame(const platform::Rect& frame) {
  auto overlay = std::make_shared<CarSearchView>(platform::ConstructionKey<CarSearchView>{}, frame);
  overlay->observeNotifications();
  overlay->build();
  overlay->makeRecognizer();
  overlay->applyCurrentTheme();
  overlay->startReadingTable();
  return overlay;
}

void CarSearchView::observeNotifications() {
  auto& center = platform::NotificationCenter::defaultCenter();
  // The callbacks hold the overlay weakly, so being registered does not keep it alive; the
  // destructor takes the registrations out.
  center.addObserver(this, kDisplayKeyboard, platform::weakCallback(this, [](CarSearchView& self, const auto&) {
                       self.hidenKeyorad();
                     }));
  center.addObserver(this, kThemeChangeNotify, platform::weakCallback(this, [](CarSearchView& self, const auto&) {
                       self.applyCurrentTheme();
                     }));
  center.addObserver(this, kSearchReloadDataNotification,
                     platform::weakCallback(this, [](CarSearchView& self, const auto&) { self.doReloadData(); }));
  // Reading at once when the table changes means the next key may find the new index ready instead
  // of having to wait for it.
  center.addObserver(this, kSeriesSearchTableChangedNotification,
                     platform::weakCallback(this, [](CarSearchView& self, const auto&) { self.startReadingTable(); }));
}

void CarSearchView::build() {
  auto self = std::static_pointer_cast<CarSearchView>(shared_from_this());
  setBackgroundColor(Color::clear());
  const double height = overlayHeight();

  // The backdrop is parked one overlay height down, below the visible area, until an opening
  // animation places it.
  imgBgView_ = platform::ImageView::create({0, height, 320, height});
  imgBgView_->setTag(kCarSearchBackdropTag);
  imgBgView_->setBackgroundColor(Color::black());
  imgBgView_->setAlpha(kBackdropAlpha);
  imgBgView_->setUserInteractionEnabled(true);
  imgBgView_->addGestureRecognizer(std::make_shared<platform::TapGestureRecognizer>(
      platform::weakCallback(this, [](CarSearchView& overlay, platform::GestureRecognizer&) { overlay.Cancle_Click(); })));

  tableview_ = platform::TableView::create({0, 51, 320, listHeight()}, platform::TableViewStyle::Plain);
  tableview_->setDataSource(std::static_pointer_cast<platform::TableViewDataSource>(self));
  tableview_->setDelegate(std::static_pointer_cast<platform::TableViewDelegate>(self));
  tableview_->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
  tableview_->setTag(kCarSearchListTag);

  titlebgImage_ = platform::ImageView::create(kBuiltFrames.bar);
  titlebgImage_->setUserInteractionEnabled(true);
  titlebgImage_->setTag(kCarSearchTopBarTag);

  findImage_ = platform::ImageView::create(kBuiltFrames.box);
  findImage_->setUserInteractionEnabled(true);
  findImage_->setTag(kCarSearchBoxTag);

  inputtextField_ = platform::TextField::create(kBuiltFrames.field);
  inputtextField_->setBorderStyle(platform::TextBorderStyle::None);
  inputtextField_->setTag(kCarSearchFieldTag);
  inputtextField_->setPlaceholder(kCarSearchPlaceholder);
  inputtextField_->setAutocorrectionType(platform::TextAutocorrectionType::No);
  inputtextField_->setAutocapitalizationType(platform::TextAutocapitalizationType::None);
  inputtextField_->setReturnKeyType(platform::ReturnKeyType::Search);
  inputtextField_->setDelegate(std::static_pointer_cast<platform::TextFieldDelegate>(self));
  // Typing reaches the search through this target; the delegate set above serves the return key.
  inputtextField_->addTarget(self, &CarSearchView::doTextFieldValueChanged, platform::ControlEvent::EditingChanged);
  inputtextField_->setFont(platform::Font::systemFont(14));

  cancle_ = makeCustomButton(kBuiltFrames.cancel, {.tag = kCarSearchCancelTag}, self, &CarSearchView::Cancle_Click);
  cancle_->setTitle(kCarSearchCancelTitle, platform::ControlState::Normal);
  cancle_->setContentHorizontalAlignment(platform::ControlContentHorizontalAlignment::Left);
  cancle_->titleLabel()->setFont(platform::Font::systemFont(15));
  cancle_->setBackgroundColor(Color::clear());

  del_ = makeCustomButton(kBuiltFrames.clear, {.tag = kCarSearchClearTag}, self, &CarSearchView::Del_Click);
  // The field starts empty, so the voice button has the shared spot and the clear button waits for
  // text.
  del_->setHidden(true);

  audioBtn_ = makeCustomButton(kBuiltFrames.audio, {}, self, &CarSearchView::entryAudioSearch);

  // The order is the stacking order: backdrop at the back, then the list, the bar and the box,
  // with the field and buttons in front. The bar's pieces are siblings rather than children of the
  // bar, so each needs its own frame in every animation.
  for (const auto& piece : std::initializer_list<std::shared_ptr<platform::View>>{
           imgBgView_, tableview_, titlebgImage_, findImage_, inputtextField_, cancle_, del_, audioBtn_})
    addSubview(piece);
  // Nothing to list until the opener reads the history.
  tableview_->setHidden(true);
}

// ---- Opening and closing ------------------------------------------------------

void CarSearchView::displayKeyorad() { inputtextField_->becomeFirstResponder(); }

void CarSearchView::hidenKeyorad() { inputtextField_->resignFirstResponder(); }

void CarSearchView::hiddenKeyboard() { inputtextField_->resignFirstResponder(); }

void CarSearchView::dispTitlebg() { titlebgImage_->setHidden(false); }

void CarSearchView::otherPageAnimate() {
  // An opening or closing already under way wins; a second request is dropped, not queued.
  if (isAnimating_) return;
  isAnimating_ = true;
  // Backdrop and list are put in place at once, fully transparent, and then fade in, while the
  // bar's pieces slide from wherever they stand to their open frames.
  imgBgView_->setFrame({0, 0, 320, overlayHeight()});
  tableview_->setFrame({0, 48, 320, listHeight()});
  imgBgView_->setAlpha(0);
  tableview_->setAlpha(0);
  auto self = std::static_pointer_cast<CarSearchView>(shared_from_this());
  platform::View::animate(
      kOtherPageAnimateDuration,
      [self] {
        self->imgBgView_->setAlpha(kBackdropAlpha);
        self->tableview_->setAlpha(1);
        self->titlebgImage_->setFrame(kOpenFrames.bar);
        self->findImage_->setFrame(kOpenFrames.box);
        self->inputtextField_->setFrame(kOpenFrames.field);
        self->audioBtn_->setFrame(kOpenFrames.audio);
        self->del_->setFrame(kOpenFrames.clear);
        self->cancle_->setFrame(kOpenFrames.cancel);
      },
      [weak = weak_from_this()](bool) {
        // The completion holds the overlay weakly: if it is gone by then, there is no flag left to
        // clear.
        if (auto overlay = std::static_pointer_cast<CarSearchView>(weak.lock())) overlay->isAnimating_ = false;
      });
}

void CarSearchView::homePageAnimate() {
  // This test must come before isAnimating_ is set, since otherPageAnimate checks the same flag
  // and would return without doing anything.
  if (!isTallScreen()) {
    otherPageAnimate();
    return;
  }
  if (isAnimating_) return;
  isAnimating_ = true;
  // On the tall screen nothing slides: the pieces take their final frames while transparent and
  // then fade in together, the backdrop to 0.6 and the others to 1.
  titlebgImage_->setFrame(kHomeOpenFrames.bar);
  findImage_->setFrame(kHomeOpenFrames.box);
  audioBtn_->setFrame(kHomeOpenFrames.audio);
  inputtextField_->setFrame(kHomeOpenFrames.field);
  del_->setFrame(kHomeOpenFrames.clear);
  cancle_->setFrame(kHomeOpenFrames.cancel);
  imgBgView_->setFrame({0, 0, 320, 548});
  tableview_->setFrame({0, 48, 320, 505});
  const std::shared_ptr<platform::View> fading[] = {titlebgImage_, findImage_, audioBtn_, inputtextField_,
                                                    del_,          cancle_,    imgBgView_, tableview_};
  for (const auto& piece : fading) piece->setAlpha(0);
  auto self = std::static_pointer_cast<CarSearchView>(shared_from_this());
  platform::View::animate(
      kHomePageAnimateDuration,
      [self] {
        self->imgBgView_->setAlpha(kBackdropAlpha);
        const std::shared_ptr<platform::View> shown[] = {self->tableview_, self->titlebgImage_, self->findImage_,
                                                         self->audioBtn_,  self->inputtextField_, self->del_,
                                                         self->cancle_};
        for (const auto& piece : shown) piece->setAlpha(1);
      },
      [weak = weak_from_this()](bool) {
        if (auto overlay = std::static_pointer_cast<CarSearchView>(weak.lock())) overlay->isAnimating_ = false;
      });
}

void CarSearchView::Cancle_Click() {
  // The keyboard goes away even when the guard below ignores the tap because an animation is
  // running.
  hidenKeyorad();
  if (isAnimating_) return;
  isAnimating_ = true;
  // The strong reference keeps the overlay alive until the completion has run, even if the owner
  // lets go of it in callSearchView.
  auto protector = std::static_pointer_cast<CarSearchView>(shared_from_this());
  // Only an owner that is the home screen has its page scrolled back to the top.
  if (auto home = std::dynamic_pointer_cast<HomeScreen>(callback_.lock())) {
    if (auto page = home->mainScrollView()) page->setContentOffset({0, 0}, true);
  }
  // The choice is made once and captured by value, so the call to the owner, the animation and the
  // completion all follow the same course even if HomepageClickFlag_ changes meanwhile.
  const bool fadeOnHome = isTallScreen() && HomepageClickFlag_;
  // In the fading case the owner is told before the animation starts; in the sliding case it is
  // told from the completion, after the pieces have left.
  if (fadeOnHome) handBack();
  platform::View::animate(
      kAnimationDuration,
      [protector, fadeOnHome] {
        if (!fadeOnHome) {
          // Called inside the animation block, so the frame changes are animated and the bar
          // slides out to the right.
          protector->changePositon();
          return;
        }
        const std::shared_ptr<platform::View> fading[] = {
            protector->imgBgView_, protector->titlebgImage_, protector->findImage_, protector->audioBtn_,
            protector->inputtextField_, protector->cancle_, protector->del_, protector->tableview_};
        for (const auto& piece : fading) piece->setAlpha(0);
      },
      [protector, fadeOnHome](bool) {
        protector->isAnimating_ = false;
        if (fadeOnHome) {
          // The pieces are transparent by now, so the jump to the closed frames is not seen.
          protector->changePositon();
        } else {
          protector->handBack();
        }
      });
}

// Sets the closed state without animating by itself; whether it is seen as a slide or a jump
// depends on where Cancle_Click calls it.
void CarSearchView::changePositon() {
  imgBgView_->setAlpha(0);
  tableview_->setAlpha(0);
  titlebgImage_->setFrame(kClosedFrames.bar);
  findImage_->setFrame(kClosedFrames.box);
  inputtextField_->setFrame(kClosedFrames.field);
  audioBtn_->setFrame(kClosedFrames.audio);
  del_->setFrame(kClosedFrames.clear);
  cancle_->setFrame(kClosedFrames.cancel);
}

void CarSearchView::handBack() {
  // The owner is held weakly; once it is gone there is nobody to tell.
  if (auto owner = callback_.lock()) owner->callSearchView();
}

// ---- The search -----------------------------------------------------------------

std::shared_ptr<CarSearchView::OpenTable> CarSearchView::readTable(const std::string& path) {
  // The file's identity is taken before it is opened. If the file is replaced during the read, the
  // table carries the old identity, fails the next sameFile test and is read again.
  struct stat file {};
  if (path.empty() || ::stat(path.c_str(), &file) != 0) return nullptr;
  auto db = platform::SqliteDatabase::open(path, platform::SqliteDatabase::Access::ReadOnly);
  if (!db) return nullptr;
  // The connection is local to this call; later searches use the loaded index alone.
  auto index = SeriesSearchIndex::load(*db);
  if (!index) return nullptr;
  // The two short-form lists are not named here, so their default initialisers load them now, as
  // part of the read on the worker rather than during a key press.
  return std::make_shared<OpenTable>(OpenTable{path, file, std::move(*index)});
}

void CarSearchView::startReadingTable() {
  auto app = AppDelegate::sharedAppDelegate();
  if (!app) return;
  auto reading = std::make_shared<Reading>();
  // The file is chosen on the main thread, and its path and identity describe the request, so that
  // a later key can tell whether this read will serve it.
  reading->path = fileToRead();
  if (reading->path.empty() || ::stat(reading->path.c_str(), &reading->file) != 0) return;
  const auto same = [&](const std::string& path, const struct stat& file) {
    return path == reading->path && sameFile(file, reading->file);
  };
  // Nothing is started when the table held, or the read under way, is of this very file; repeated
  // change notifications therefore cost no more than a stat.
  if ((table_ && same(table_->path, table_->file)) || (reading_ && same(reading_->path, reading_->file))) return;
  // From here on reading_ is the token of the current request. Setting it makes an earlier read
  // stale, though its worker still runs to the end.
  reading_ = reading;
  auto work = std::make_shared<platform::BackgroundWork>();
  std::weak_ptr<platform::View> weak = weak_from_this();
  const bool working = reading->path == DatabaseQuery::workingCopyPath();
  platform::dispatchBackground([reading, work, weak, working]() mutable {
    std::shared_ptr<OpenTable> table;
    // Whatever happens, the overlay hears back: a key may be waiting.
    try {
      // The damage check is made for the working copy alone. If that copy fails, the table records
      // the prebuilt path actually read, which is also what the next key will ask for, so the
      // table matches it.
      table = readTable(working ? soundCopyOrPrebuilt(reading->path) : reading->path);
    } catch (...) {
      // A failure becomes a null table and is still posted, because tableArrived is what releases
      // a waiting key.
      table.reset();
    }
    // The members are touched on the main thread only. Comparing the pointers drops late results:
    // if read B replaced read A in reading_, A's table is discarded when it comes in.
    platform::dispatchMain([weak, reading, table]() mutable {
      auto self = std::static_pointer_cast<CarSearchView>(weak.lock());
      if (!self || self->reading_ != reading) return;  // closed, or superseded
      self->tableArrived(std::move(table));
    });
    // Released after the result has been posted, so it covers the whole read.
    work.reset();
  });
}

void CarSearchView::tableArrived(std::shared_ptr<OpenTable> table) {
  // The request is finished whether or not it brought a table. After a failure the older table_
  // stays, but the waiting key is answered with the null table and lists nothing.
  reading_.reset();
  if (table) table_ = table;
  if (!keyWaiting_) return;
  keyWaiting_ = false;
  // A composition begun meanwhile is searched once it is committed.
  if (inputtextField_->markedTextRange()) return;
  // The text is taken from the field now, so keys typed during the read are answered together by
  // one search for the latest text.
  const std::string text = inputtextField_->text();
  if (!text.empty()) answer(text, table);
}

// True means the key can be answered now, with `table` set, or null when nothing could be read;
// false means a read is under way and the key must wait. The file is looked up anew for each key,
// so a replaced table is noticed without a notification.
bool CarSearchView::tableForKey(std::shared_ptr<OpenTable>& table) {
  table.reset();
  const std::string wanted = fileToRead();
  struct stat file {};
  if (wanted.empty() || ::stat(wanted.c_str(), &file) != 0) {
    // With no file to read, the held table and any pending read are dropped, and the key gets an
    // empty answer instead of results from a file that is gone.
    reading_.reset();
    table_.reset();
    return true;
  }
  // A read under way of the file this key would read answers it when it
  // arrives; one of another file gives way to the table held or a new read.
  if (reading_ && wanted == reading_->path && sameFile(file, reading_->file)) return false;
  // The pending read is of another file; without its token its result will be ignored on arrival.
  reading_.reset();
  if (table_ && table_->path == wanted && sameFile(table_->file, file)) {
    table = table_;
    return true;
  }
  startReadingTable();
  // No token after the call means the read could not be started. Waiting would then never end, so
  // the caller is told to answer with the null table.
  return reading_ == nullptr;
}

void CarSearchView::doTextFieldValueChanged() {
  // Text still being composed by an input method is not searched; the list changes once the
  // composition is committed.
  if (inputtextField_->markedTextRange()) return;
  const std::string text = inputtextField_->text();
  if (text.empty()) {
    // An emptied field needs no search any more, so a table arriving later is stored and the
    // history stays listed.
    keyWaiting_ = false;
    readHistoryFlag_ = false;
    del_->setHidden(true);
    audioBtn_->setHidden(false);
    readHistoryCache();
    return;
  }
  del_->setHidden(false);
  audioBtn_->setHidden(true);
  std::shared_ptr<OpenTable> table;
  // The list keeps what it shows until the table being read arrives.
  keyWaiting_ = !tableForKey(table);
  // Otherwise tableArrived gives the answer.
  if (!keyWaiting_) answer(text, table);
}

void CarSearchView::answer(const std::string& text, const std::shared_ptr<OpenTable>& table) {
  // Clearing the flag also takes away the extra row that follows the history entries.
  readHistoryFlag_ = false;
  clearList();
  tablecolumn_ = 0;
  tableview_->setContentOffset({0, 0});
  // The fallbacks try only when the table could be read and nothing was found.
  if (table) {
    listRows(table, table->index.rowsLike(text));
    if (tablecolumn_ == 0) {
      // The steps widen the search: first rows like the text as typed, then a series name or short
      // form inside the text, and last a brand inside it. The two fallbacks read table_, which is
      // this same table: tableArrived stores it before calling, and tableForKey hands out table_
      // itself.
      const std::string lowered = platform::lowercase(text);
      if (!ChexiSouChe(lowered)) PinPaiSouChe(lowered);
    }
  }
  reloadList();
}

void CarSearchView::listRows(const std::shared_ptr<OpenTable>& table, const std::vector<std::size_t>& rows) {
  for (std::size_t row : rows) {
    // Rows whose pinpaiName contains the hot-brand mark are left out of the results and of the
    // count.
    if (occursIn(table->index.rows()[row].pinpaiName, kHotBrandMark)) continue;
    foundRows_.push_back(row);
    ++tablecolumn_;
  }
  // Row numbers mean something only in the table they came from. Keeping that table here lets the
  // list go on showing its rows after a newer one has replaced table_.
  if (!foundRows_.empty()) foundIn_ = table;
}

// tablecolumn_ is left alone; callers set it themselves before the list is reloaded.
void CarSearchView::clearList() {
  BrandList_ = platform::array();
  foundRows_.clear();
  foundIn_.reset();
}

const platform::Value& CarSearchView::BrandList() const {
  // Found rows become items only when someone asks for the whole list. Emptying foundRows_
  // afterwards keeps a second call from appending them twice, and itemAt then finds the same
  // items, in the same order, in BrandList_.
  for (std::size_t row : foundRows_) BrandList_.push_back(searchItem(foundIn_->index.rows()[row]));
  foundRows_.clear();
  return BrandList_;
}

platform::Value CarSearchView::itemAt(int row) const {
  // Non-empty foundRows_ means results not yet turned into items, so just the requested row is
  // converted; a row outside them gives a null value. Otherwise the history, or results already
  // converted, are read from BrandList_.
  if (!foundRows_.empty())
    return row >= 0 && static_cast<std::size_t>(row) < foundRows_.size()
               ? searchItem(foundIn_->index.rows()[foundRows_[static_cast<std::size_t>(row)]])
               : platform::Value();
  return platform::valueAt(BrandList_, static_cast<std::size_t>(row));
}

// Looks the other way round from rowsLike(text): here the name must occur in the text, so a series
// name followed by further words can still be found. The result says that a name or short form
// matched, not that rows were listed; the hot-brand filter may have removed them, and the brand
// search is skipped all the same.
bool CarSearchView::ChexiSouChe(const std::string& text) {
  tablecolumn_ = 0;
  clearList();
  OpenTable* table = table_.get();
  if (!table) return false;
  // The first series whose name the text holds lists what its name finds.
  if (auto row = table->index.firstRowWhoseNameOccursIn(text)) {
    listRows(table_, table->index.rowsLike(table->index.rows()[*row].seriesName));
    return true;
  }
  for (const auto& [shortForm, name] : table->seriesShortForms) {
    // An empty short form matches nothing, because occursIn refuses an empty needle; a plain find
    // would have matched it in every text.
    if (!occursIn(text, shortForm)) continue;
    listRows(table_, table->index.rowsLike(name));
    // The first short form in list order decides; later ones are not tried.
    return true;
  }
  return false;
}

void CarSearchView::PinPaiSouChe(const std::string& text) {
  tablecolumn_ = 0;
  clearList();
  OpenTable* table = table_.get();
  if (!table) return;
  // Every row of a brand the text holds; a short form adds a brand not already listed.
  const std::vector<std::size_t> brandRows = table->index.rowsWhoseBrandOccursIn(text);
  std::string matchedBrands;
  // Joins the brand names of the direct hits into one string, so the loop below can test by a
  // single substring search whether a short form's brand is already among them.
  for (std::size_t row : brandRows) matchedBrands += table->index.rows()[row].loweredPinpaiName;
  listRows(table_, brandRows);
  for (const auto& [shortForm, name] : table->brandShortForms) {
    if (!occursIn(text, shortForm)) continue;
    if (occursIn(matchedBrands, name)) continue;
    // Unlike the series search, the loop goes on, so a text holding the short forms of two brands
    // lists the rows of both.
    listRows(table_, table->index.rowsOfBrand(name));
  }
}

// ---- History ---------------------------------------------------------------------

void CarSearchView::readHistoryCache() {
  // Turns stored entries into items with the search keys, so the same cell can show history and
  // results. Entries that are not dictionaries are skipped and not counted.
  clearList();
  for (const platform::Value& entry : loadCarSearchHistory()) {
    if (!platform::isDictionary(entry)) continue;
    platform::Value item = platform::dictionary();
    item[kSearchItemSeriesNameKey] = platform::valueFor(entry, kHistorySeriesNameKey);
    item[kSearchItemSeriesIDKey] = platform::valueFor(entry, kHistorySeriesIDKey);
    item[kSearchItemBrandKey] = platform::valueFor(entry, kHistoryBrandNameKey);
    BrandList_.push_back(std::move(item));
  }
  tablecolumn_ = static_cast<int>(BrandList_.size());
  // With entries present the flag adds one more row: 3 entries make 4 rows, and row 3 is the one
  // for clearing. An empty history has no such row and the list is hidden.
  readHistoryFlag_ = tablecolumn_ > 0;
  reloadList();
}

// Removes the stored history and the extra row but leaves BrandList_ and tablecolumn_ as they are.
void CarSearchView::clearSearchHistory() {
  clearCarSearchHistory();
  readHistoryFlag_ = false;
  reloadList();
}

void CarSearchView::clickCellClearSearchHistory() {
  clearSearchHistory();
  // Reading the file again brings the list into line with what is stored: empty after a successful
  // clear, the old entries if the write failed.
  readHistoryCache();
}

void CarSearchView::Del_Click() {
  // Repeats by hand the steps for an emptied field. A table arriving later for an earlier key
  // finds no text and leaves the history listed.
  inputtextField_->setText("");
  audioBtn_->setHidden(false);
  del_->setHidden(true);
  tablecolumn_ = 0;
  clearList();
  readHistoryCache();
}

void CarSearchView::doReloadData() {
  // Search results on show must not be replaced by the history, so the notification counts only
  // while history is listed.
  if (readHistoryFlag_) readHistoryCache();
}

// ---- List ------------------------------------------------------------------------

void CarSearchView::reloadList() {
  // With no rows the list is hidden, which uncovers the backdrop behind it, and a tap there closes
  // the overlay.
  tableview_->setHidden(tablecolumn_ + (readHistoryFlag_ ? 1 : 0) == 0);
  tableview_->reloadData();
}

int CarSearchView::numberOfRowsInSection(platform::TableView& tableView, int) {
  const int rows = tablecolumn_ + (readHistoryFlag_ ? 1 : 0);
  // The same rule as in reloadList, applied here too for a reload that does not come through it.
  tableView.setHidden(rows == 0);
  return rows;
}

std::shared_ptr<platform::TableViewCell> CarSearchView::cellForRowAtIndexPath(platform::TableView& tableView,
                                                                              const platform::IndexPath& indexPath) {
  const int row = indexPath.row;
  // The clearing row comes right after the last entry. BrandList_ can be measured directly because
  // history is stored there, not in foundRows_. The cell gets a null item for this row.
  const bool clearRow = readHistoryFlag_ && row == static_cast<int>(BrandList_.size());
  const platform::Value item = clearRow ? platform::Value() : itemAt(row);
  auto cell = std::dynamic_pointer_cast<CarSearchViewCell>(
      tableView.dequeueReusableCellWithIdentifier(kCarSearchViewCellIdentifier));
  if (cell) {
    cell->updateWithItem(item);
  } else {
    cell = CarSearchViewCell::initWithItem(item, kCarSearchViewCellIdentifier);
  }
  // Set on reused and new cells alike, so either kind can reach this overlay.
  cell->setCallback(std::static_pointer_cast<CarSearchView>(shared_from_this()));
  return cell;
}

double CarSearchView::heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) {
  return kSearchRowHeight;
}

double CarSearchView::heightForHeaderInSection(platform::TableView&, int) { return 0; }

void CarSearchView::scrollViewWillBeginDragging(platform::ScrollView&) {
  // Dragging the list puts the keyboard away; the field is found by the tag given in build.
  if (auto field = viewWithTag(kCarSearchFieldTag)) field->resignFirstResponder();
}

bool CarSearchView::textFieldShouldReturn(platform::TextField& field) {
  // The return key only puts the keyboard away, as the list already follows the text while it is
  // typed.
  field.resignFirstResponder();
  return true;
}

// ---- Colours ---------------------------------------------------------------------

void CarSearchView::applyCurrentTheme() {
  // Used for the first colouring and again for each theme change; the keyboard is brought into
  // line after the views.
  if (isDayTheme()) {
    whiteTheme();
  } else {
    blackTheme();
  }
  useThemedKeyboard(*inputtextField_);
}

void CarSearchView::whiteTheme() {
  titlebgImage_->setBackgroundColor(Color::rgb255(53, 160, 217));
  findImage_->setImage(platform::Image::imageNamed(kSearchBoxPicture));
  inputtextField_->setTextColor(Color::rgb255(250, 250, 250));
  inputtextField_->setPlaceholderColor(Color::rgb255(250, 250, 250));
  cancle_->setTitleColor(Color::rgb255(250, 250, 250), platform::ControlState::Normal);
  cancle_->setTitleColor(Color::rgb255(162, 218, 247), platform::ControlState::Highlighted);
  del_->setImage(platform::Image::imageNamed(kClearPicture), platform::ControlState::Normal);
  tableview_->setBackgroundColor(Color::rgb255(241, 241, 241));
  audioBtn_->setImage(platform::Image::imageNamed(kVoicePicture), platform::ControlState::Normal);
  // Both themes use the same voice picture and night dims it to 0.6, so day has to restore full
  // opacity.
  audioBtn_->setAlpha(1.0);
  if (isSystemSevenOrEight()) {
    inputtextField_->setTintColor(Color::rgb255(182, 204, 216));
  }
}

void CarSearchView::blackTheme() {
  titlebgImage_->setBackgroundColor(Color::rgb255(61, 132, 170));
  findImage_->setImage(platform::Image::imageNamed(kSearchBoxPictureNight));
  inputtextField_->setTextColor(Color::rgb255(209, 216, 220));
  inputtextField_->setPlaceholderColor(Color::rgb255(209, 216, 220));
  cancle_->setTitleColor(Color::rgb255(209, 216, 220), platform::ControlState::Normal);
  cancle_->setTitleColor(Color::rgb255(49, 50, 55), platform::ControlState::Highlighted);
  del_->setImage(platform::Image::imageNamed(kClearPictureNight), platform::ControlState::Normal);
  tableview_->setBackgroundColor(Color::rgb255(36, 37, 41));
  audioBtn_->setImage(platform::Image::imageNamed(kVoicePicture), platform::ControlState::Normal);
  audioBtn_->setAlpha(kNightVoiceAlpha);
  if (isSystemSevenOrEight()) {
    inputtextField_->setTintColor(Color::rgb255(61, 132, 170));
  }
}

}  // namespace vorn
