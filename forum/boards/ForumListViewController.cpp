/*
 * Shows a board directory with three tabs, a board search and a voice layer that types recognised
 * words into the search field. Choosing a tab sets listType_ and loads its directory, over the
 * network for tabs 0 and 2 and from a bundled file for tab 1; the directory table then draws what
 * currentDirectory() returns. The search has its own list: a worker reads and folds it, the main
 * loop takes it over, and searchHits_ holds indexes into it. One object serves both tables, so the
 * table methods first ask which table is calling. setUpScreen() must run before the theme, tab and
 * search methods, which use its views unchecked.
 */
#include "forum/boards/ForumListViewController.h"

#include <algorithm>
#include <optional>
#include <tuple>

#include <sys/stat.h>

#include "core/AppDelegate.h"
#include "core/AppDelegateNetwork.h"
#include "core/ConversionData.h"
#include "core/DeviceChecks.h"
#include "core/ForumShortcutsScreen.h"
#include "core/ParentViewController.h"
#include "core/RecognizerFactory.h"
#include "core/StartupKeys.h"
#include "core/Theme.h"
#include "core/ThemedKeyboard.h"
#include "forum/boards/PostListViewController.h"
#include "net/PortalHosts.h"
#include "net/Vorn5APIClient.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Plist.h"
#include "platform/foundation/Text.h"
#include "platform/services/UsageAnalytics.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/EscapeKey.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
#include "ui/ViewMakers.h"

namespace vorn {
namespace {

using platform::Color;
using platform::Rect;

// Ends each folded text of the board search: no character folds to it.
constexpr char32_t kFoldedEnd = 0xFFFFFFFF;

constexpr char kLetterBoxPicture[] = "Car_TransparentBox.png";
constexpr char kBoardListReloadPicture[] = "Other_Btn_Fresh.png";
constexpr char kSearchInputPicture[] = "5.0_Search_Input.png";
constexpr char kSearchInputPictureNight[] = "5.0_Search_Input_black.png";
constexpr char kSearchClosePicture[] = "5.0_Search_Btn_Close.png";
constexpr char kSearchClosePictureNight[] = "5.0_Search_Btn_Close_black.png";
constexpr char kVoicePicture[] = "5.0_Search_Voice.png";
constexpr char kMicrophonePicture[] = "huatong.png";
constexpr char kMicrophonePictureNight[] = "huatong_black.png";
constexpr char kVoiceClosePicture[] = "Push_Btn_Close";
constexpr char kVoiceClosePictureNight[] = "Push_Btn_Close_black";
// A directory holds categoryNum and a categories array; a category holds categoryName, forumNum
// and a forums array of boards. The two counts are separate fields, so they can differ from the
// lengths of the arrays.
constexpr char kCategoryNum[] = "categoryNum";
constexpr char kCategories[] = "categories";
constexpr char kCategoryName[] = "categoryName";
constexpr char kForumNum[] = "forumNum";
constexpr char kForums[] = "forums";
constexpr char kBoardName[] = "name";
constexpr char kBoardId[] = "id";
// The search list keeps a board's id under this key and its name under kForumNameKey, unlike the
// directory, so cellForRowAtIndexPath() picks its keys by table.
constexpr char kSearchBoardId[] = "fid";
constexpr char kShortcutForumId[] = "forumId";
constexpr char kShortcutForumName[] = "forumName";
constexpr double kBoardListRowHeight = 48;
constexpr double kHeaderHeight = 21;

// Picks one of two layouts. Most pairs differ by the whole 88 points between the screens (568
// against 480); the reload button and its text, placed near the middle, move by half of that, 44.
double tallOr(double tallValue, double shortValue) { return isTallScreen() ? tallValue : shortValue; }

// Rows of two boards.
int rowsFor(long long boards) { return static_cast<int>(std::max(0LL, boards / 2 + boards % 2)); }

// Which file a path names now: device, inode, size and modification time
// (the stored list is replaced whole, by a rename); nullopt when none is there.
using FileStamp = std::tuple<dev_t, ino_t, off_t, long long, long long>;
// A failed stat gives nullopt, and two nullopts compare equal. takeBoardList() relies on this to
// accept the application's own list for as long as no stored list exists.
std::optional<FileStamp> stampOf(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  // The nanoseconds can tell apart two replacements made within the same second, even when the
  // size is unchanged.
  return FileStamp{info.st_dev, info.st_ino, info.st_size, info.st_mtim.tv_sec, info.st_mtim.tv_nsec};
}

// The read and the later check for a changed file both take the path from here, so they look at
// the same file.
std::string keptBoardListPath() {
  return platform::joinPath(platform::joinPath(platform::documentsDirectory(), kForumListDir), kForumListFile);
}

}  // namespace

// The board list the search runs over, with the boards' name, initials and
// pinyin case-folded, each followed by kFoldedEnd (starts[i] is where board i
// begins, one more at the end), and the stored file it was read from as it
// was before reading.
struct ForumListViewController::BoardList {
  // An array from the start, never null: once taken, even an empty list makes searchOriginArr_
  // non-null, which the search reads as "the list is here".
  platform::Value boards = platform::Value::array();
  std::u32string folded;
  // Board i covers folded from starts[i] up to starts[i + 1]. With texts of 4, 2 and 6 characters
  // and their three end marks, the first board takes 15 places, so starts becomes {0, 15}.
  std::vector<std::size_t> starts{0};
  std::optional<FileStamp> kept;

  // The kept board list, else the application's own with initials and pinyin
  // worked out here. Touches nothing but the files it is given: a worker may
  // run it.
  static BoardList read(const std::string& keptPath, const std::string& resourcePath) {
    BoardList list;
    // Stamped before the file is opened. If the file is replaced during the read, the old stamp no
    // longer matches and the list is read again; a stamp taken afterwards could pass old contents
    // off as new.
    list.kept = stampOf(keptPath);
    if (list.kept) {
      auto kept = platform::readPlistFile(keptPath);
      // A stored file that cannot be read, or has no array under the key, falls through to the
      // application's own list. The stamp stays set, so that list counts as current until the
      // stored file changes.
      if (kept && kept->is_object()) {
        auto found = kept->find(kForumListArrayKey);
        if (found != kept->end() && found->is_array()) {
          list.boards = std::move(*found);  // the list read is ours: no copy of every board
          list.fold();
          return list;
        }
      }
    }
    const auto text = platform::readFileText(resourcePath);
    const auto parsed = text ? platform::parseJson(*text) : std::nullopt;
    // When nothing could be parsed, own refers to list.boards itself. That array is still empty,
    // so the loop makes no pass and never appends to the array it is walking.
    const platform::Value& own = parsed ? platform::valueFor(*parsed, kForumListArrayKey) : list.boards;
    if (!own.is_array()) return list;
    for (const auto& entry : own) {
      // Entries without a name are dropped, so a board's index in the list can be lower than its
      // place in the resource. Hits and starts count by the list.
      if (!platform::hasKey(entry, kForumNameKey) || !entry.is_object()) continue;
      platform::Value board = entry;
      const std::string name = platform::plainTextOf(entry, kForumNameKey);
      board[kForumCapKey] = ConversionData::to_Shouzimu(name);
      // A name that yields no pinyin gets an empty text. It folds to a lone end mark, and the
      // board can still be found by name or initials.
      board[kForumPinYinKey] = ConversionData::pinyinFromChiniseString(name).value_or("");
      list.boards.push_back(std::move(board));
    }
    list.fold();
    return list;
  }

  // Appends to folded and starts without clearing them, so it must run once for a list and only
  // after the last board has been added.
  void fold() {
    for (const auto& board : boards) {
      for (const char* key : {kForumNameKey, kForumCapKey, kForumPinYinKey}) {
        folded += platform::caseFolded(platform::plainTextOf(board, key));
        // The mark keeps a match inside one text. Without it a name ending in "ab" followed by
        // initials "cd" would be found by "bc".
        folded.push_back(kFoldedEnd);
      }
      // Pushed after a board's three texts: the start of the next board or, after the last one,
      // the full length. The search needs that final entry to step past the last board.
      starts.push_back(folded.size());
    }
  }
};

// Ends what could outlast the screen: the observers registered under this, the pending hiding of
// the letter box and a recogniser that may still listen. letterHide_ is 0 when no hiding is
// pending.
ForumListViewController::~ForumListViewController() {
  platform::NotificationCenter::defaultCenter().removeObserver(this);
  if (letterHide_) platform::cancelDispatch(letterHide_);
  if (recognizer_) recognizer_->stopListening();
}

// Wraps a new directory in its own container and presents that over host. The container is also
// registered with modalContainers(), an entry closeDirectory() clears, so a change to one needs a
// matching change to the other. entryType decides what a tap on a board does.
std::shared_ptr<ForumListViewController> ForumListViewController::presentDirectory(platform::ViewController& host,
                                                                                   int entryType) {
  auto app = AppDelegate::sharedAppDelegate();
  auto directory = std::make_shared<ForumListViewController>();
  directory->setEntryType(entryType);
  auto container = std::make_shared<ParentViewController>();
  app->modalContainers().setForumListNavController(container);
  container->addChildViewController(directory);
  container->view()->addSubview(directory->view());
  container->refreshMarginValue(0);
  directory->view()->setFrame({0, 0, 320, tallOr(568, 480)});
  host.presentViewController(container, true);
  return directory;
}

// ---- Building ---------------------------------------------------------------

void ForumListViewController::setUpScreen() {
  // All three observers are registered under this, which lets the destructor remove them with one
  // call.
  auto& center = platform::NotificationCenter::defaultCenter();
  center.addObserver(this, platform::kKeyboardWillShowNotification,
                     platform::weakCallback(this, [](ForumListViewController& self, const platform::Notification& n) {
                       self.handleKeyBoardShow(n);
                     }));
  center.addObserver(this, platform::kKeyboardWillHideNotification,
                     platform::weakCallback(this, [](ForumListViewController& self, const platform::Notification& n) {
                       self.handleKeyBoardHide(n);
                     }));
  // Despite its name, this notification puts the keyboard away: Cancle_Click() makes the field
  // give up its focus.
  center.addObserver(this, kDisplayKeyboard,
                     platform::weakCallback(this, [](ForumListViewController& self, const platform::Notification&) {
                       self.Cancle_Click();
                     }));
  // The order sets what lies on top. The search bar is built last, so its dimming view covers the
  // tabs, the table, the letter box and the reload button, while the title bar and the search
  // results lie above the dimming.
  buildTabBar();
  buildDirectoryTable();
  buildLetterBox();
  buildReload();
  buildSearchBar();
  // shared_from_this() works only once a shared_ptr owns the screen, so neither this nor the build
  // methods can move into the constructor.
  recognizer_ = RecognizerFactory::CreateRecognizer(
      std::static_pointer_cast<ForumListViewController>(shared_from_this()), "iat");
  // The factory may return no recogniser. The screen works without one, and entryAudioSearch()
  // then shows a notice instead of listening.
  if (recognizer_) recognizer_->setParameter("grammarID", "iat");
  speechContent_.clear();
  // Started with the screen so that the list can be ready before the first key. A key that comes
  // sooner waits through keyWaiting_.
  startReadingBoardList();
  // tabAnswered() accepts this load only while listType_ is 0, so the screen has to start on the
  // first tab.
  getClubData();
}

// Labels draw the tab titles, and untitled buttons with the same frames lie over them to take the
// taps. The buttons are added in a later loop so that they end up above the labels.
void ForumListViewController::buildTabBar() {
  auto self = std::static_pointer_cast<ForumListViewController>(shared_from_this());
  switchView_ = platform::View::create({0, 51, 320, 39});
  view()->addSubview(switchView_);
  const struct {
    // Points at the member to fill, so one loop can create the labels and store them where
    // colourTabs() finds them.
    std::shared_ptr<platform::Label>* label;
    const char* title;
    Rect frame;
    // switchBtnClicked() subtracts kClubTabTag to get the tab number, so the three tags must be
    // consecutive, in the order club, area, life.
    int tag;
  } tabs[] = {{&clubLbl_, kClubTabTitle, {0, 0, 106.5, 39}, kClubTabTag},
              {&areaLbl_, kAreaTabTitle, {106.5, 0, 106.5, 39}, kAreaTabTag},
              {&lifeLbl_, kLifeTabTitle, {213, 0, 107, 39}, kLifeTabTag}};
  for (const auto& tab : tabs) {
    *tab.label =
        makeLabel(tab.frame, {.fontSize = 15, .alignment = platform::TextAlignment::Center, .text = tab.title});
    switchView_->addSubview(*tab.label);
  }
  // The separators stand on the left edges of the second and third tabs, at 106.5 and 106.5 +
  // 106.5 = 213. That leaves 320 - 213 = 107 for the last tab.
  for (double x : {106.5, 213.0}) {
    auto separator = platform::View::create({x, 12, 1, 15});
    switchView_->addSubview(separator);
    tabSeparators_.push_back(separator);
  }
  for (const auto& tab : tabs) {
    auto button = makeCustomButton(tab.frame);
    button->setTag(tab.tag);
    button->addTarget(self, &ForumListViewController::switchBtnClicked, platform::ControlEvent::TouchUpInside);
    switchView_->addSubview(button);
  }
  tabLine_ = platform::View::create({0, 38, 320, 1});
  switchView_->addSubview(tabLine_);
}

// The table starts at 51 + 39 = 90, right below the title bar and the tabs, and ends at 90 + 458 =
// 548 or 90 + 370 = 460, level with the dimming view.
void ForumListViewController::buildDirectoryTable() {
  auto self = std::static_pointer_cast<ForumListViewController>(shared_from_this());
  forumTableView_ = platform::TableView::create({0, 90, 320, tallOr(458, 370)}, platform::TableViewStyle::Plain);
  forumTableView_->setBackgroundColor(Color::clear());
  forumTableView_->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
  // The screen owns the table, so the table gets weak pointers back; strong ones would keep both
  // alive in a circle.
  forumTableView_->setDataSource(std::weak_ptr<platform::TableViewDataSource>(self));
  forumTableView_->setDelegate(std::weak_ptr<platform::TableViewDelegate>(self));
  view()->addSubview(forumTableView_);
  forumLoadingView_ = platform::ActivityIndicatorView::initWithActivityIndicatorStyle(
      isDayTheme() ? platform::ActivityIndicatorViewStyle::Gray : platform::ActivityIndicatorViewStyle::White);
  // Table and spinner share the same parent view, so the table's centre can be used as it is.
  forumLoadingView_->setCenter(forumTableView_->center());
  forumLoadingView_->setHidesWhenStopped(true);
  view()->addSubview(forumLoadingView_);
}

// The box stays hidden until the section index is touched. sectionForSectionIndexTitle() then
// fills and shows it, and a timer hides it again.
void ForumListViewController::buildLetterBox() {
  letterView_ = platform::View::create({0, 0, 63, 63});
  letterView_->setCenter({160, tallOr(568, 480) / 2});
  letterView_->setBackgroundColor(Color::clear());
  letterView_->setHidden(true);
  letterPicture_ = platform::ImageView::create({0, 0, 63, 63});
  letterPicture_->setImage(platform::Image::imageNamed(kLetterBoxPicture));
  letterView_->addSubview(letterPicture_);
  letterLabel_ = makeLabel({0, 0, 63, 63}, {.fontSize = 30, .alignment = platform::TextAlignment::Center});
  letterLabel_->setTag(kLetterLabelTag);
  letterView_->addSubview(letterLabel_);
  view()->addSubview(letterView_);
}

// Button and text are hidden at first. tabAnswered() shows them in place of the table when a load
// brings no answer, and a tap loads the current tab again.
void ForumListViewController::buildReload() {
  refresh_btn_ = makeCustomButton({125, tallOr(244, 200), 70, 70});
  refresh_btn_->setImage(platform::Image::imageNamed(kBoardListReloadPicture), platform::ControlState::Normal);
  refresh_btn_->addTarget(std::static_pointer_cast<ForumListViewController>(shared_from_this()),
                          &ForumListViewController::refreshCilked, platform::ControlEvent::TouchUpInside);
  refresh_btn_->setHidden(true);
  view()->addSubview(refresh_btn_);
  refreshLal_ = makeLabel({0, tallOr(312, 268), 320, 17},
                          {.fontSize = 15, .alignment = platform::TextAlignment::Center, .text = kRefreshViewText});
  refreshLal_->setHidden(true);
  view()->addSubview(refreshLal_);
}

void ForumListViewController::buildSearchBar() {
  auto self = std::static_pointer_cast<ForumListViewController>(shared_from_this());
  imgBgView_ = platform::View::create({0, 0, 320, tallOr(548, 460)});
  imgBgView_->setBackgroundColor(Color::black());
  imgBgView_->setHidden(true);
  auto tap = std::make_shared<platform::TapGestureRecognizer>();
  // This screen holds imgBgView_, which holds the gesture, so a strong capture would keep the
  // screen alive for good.
  std::weak_ptr<ForumListViewController> weak = self;
  tap->addTarget([weak](platform::GestureRecognizer&) {
    if (auto screen = weak.lock()) screen->Cancle_Click();
  });
  view()->addSubview(imgBgView_);
  imgBgView_->addGestureRecognizer(tap);

  titlebgImage_ = platform::ImageView::create({0, 0, 320, 51});
  // The search field and its three buttons are children of this image view, so it has to let
  // touches through to them.
  titlebgImage_->setUserInteractionEnabled(true);
  view()->addSubview(titlebgImage_);
  findImage_ = platform::ImageView::create({15, 9, 240, 30});
  findImage_->setUserInteractionEnabled(true);
  titlebgImage_->addSubview(findImage_);

  inputtextField_ = platform::TextField::create({48, 15, 180, 17});
  inputtextField_->setBorderStyle(platform::TextBorderStyle::None);
  inputtextField_->setPlaceholder(kSearchBoardsPlaceholder);
  // Correction or capitals put in by the keyboard would change typed initials or pinyin before
  // they are looked up.
  inputtextField_->setAutocorrectionType(platform::TextAutocorrectionType::No);
  inputtextField_->setAutocapitalizationType(platform::TextAutocapitalizationType::None);
  inputtextField_->setReturnKeyType(platform::ReturnKeyType::Search);
  inputtextField_->setFont(platform::Font::systemFont(14));
  inputtextField_->addTarget(self, &ForumListViewController::doTextFieldValueChanged,
                             platform::ControlEvent::EditingChanged);
  titlebgImage_->addSubview(inputtextField_);

  cancle_ = makeCustomButton({272, 9, 43, 30});
  cancle_->setTag(100);
  cancle_->setTitle(kDirectoryCancel, platform::ControlState::Normal);
  cancle_->titleLabel()->setFont(platform::Font::systemFont(15));
  cancle_->setContentHorizontalAlignment(platform::ControlContentHorizontalAlignment::Left);
  cancle_->setBackgroundColor(Color::clear());
  cancle_->addTarget(self, &ForumListViewController::doBack, platform::ControlEvent::TouchUpInside);
  titlebgImage_->addSubview(cancle_);

  // This button and the voice button share the right end of the field. They take turns: clear
  // shows while there is text, voice while there is none.
  del_ = makeCustomButton({222, 9, 30, 30});
  del_->addTarget(self, &ForumListViewController::Del_Click, platform::ControlEvent::TouchUpInside);
  del_->setHidden(true);
  titlebgImage_->addSubview(del_);
  audioBtn_ = makeCustomButton({223, 9, 30, 30});
  audioBtn_->setImage(platform::Image::imageNamed(kVoicePicture), platform::ControlState::Normal);
  audioBtn_->addTarget(self, &ForumListViewController::entryAudioSearch, platform::ControlEvent::TouchUpInside);
  titlebgImage_->addSubview(audioBtn_);

  // Covers the tabs and the directory when shown. Its visibility follows the number of hits and is
  // set in numberOfRowsInSection().
  searchTableView_ = platform::TableView::create({0, 51, 320, tallOr(497, 409)}, platform::TableViewStyle::Plain);
  searchTableView_->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
  searchTableView_->setHidden(true);
  searchTableView_->setDataSource(std::weak_ptr<platform::TableViewDataSource>(self));
  searchTableView_->setDelegate(std::weak_ptr<platform::TableViewDelegate>(self));
  view()->addSubview(searchTableView_);
}

// Any number other than 0 and 1 gives the third label, so callers must pass a tab from 0 to 2.
std::shared_ptr<platform::Label> ForumListViewController::tabLabel(int tab) const {
  return tab == 0 ? clubLbl_ : tab == 1 ? areaLbl_ : lifeLbl_;
}

void ForumListViewController::colourTabs() {
  const bool day = isDayTheme();
  const Color selected = day ? Color::rgb255(53, 160, 217) : Color::rgb255(61, 132, 170);
  const Color plain = day ? Color::rgb255(148, 148, 148) : Color::rgb255(165, 175, 187);
  for (int tab = 0; tab < 3; ++tab) tabLabel(tab)->setTextColor(tab == listType_ ? selected : plain);
}

// Applies the colours and pictures that depend on the theme, most of which the build methods leave
// unset. It uses their views unchecked, so it must run after setUpScreen().
void ForumListViewController::receivedThemeChangeNotify() {
  ThemedScreen::receivedThemeChangeNotify();
  const bool day = isDayTheme();
  paintTitleBar(*titlebgImage_);
  switchView_->setBackgroundColor(day ? Color::rgb255(250, 250, 250) : Color::rgb255(49, 50, 55));
  for (const auto& separator : tabSeparators_)
    separator->setBackgroundColor(day ? Color::rgb255(223, 223, 223) : Color::rgb255(74, 75, 83));
  tabLine_->setBackgroundColor(day ? Color::rgb255(227, 227, 227) : Color::rgb255(36, 37, 41));
  colourTabs();
  letterPicture_->setAlpha(day ? 1.0 : 0.3);
  letterLabel_->setTextColor(day ? Color::rgb255(91, 94, 101) : Color::rgb255(208, 216, 222));
  refreshLal_->setTextColor(day ? Color::rgb255(148, 148, 148) : Color::rgb255(110, 119, 130));
  refresh_btn_->setAlpha(day ? 1.0 : 0.6);
  if (isSystemSevenOrEight()) {
    // By day the index keeps the platform's own colours.
    if (!sectionIndexDefaults_) sectionIndexDefaults_ = {forumTableView_->sectionIndexColor(),
                                                         forumTableView_->sectionIndexBackgroundColor()};
    // The platform's own colours were saved above, before the first change to them. Saved any
    // later, they could already be the night colours, and day could not be restored.
    forumTableView_->setSectionIndexColor(day ? sectionIndexDefaults_->first : Color::rgb255(110, 119, 130));
    forumTableView_->setSectionIndexBackgroundColor(day ? sectionIndexDefaults_->second : Color::rgb255(55, 57, 62));
    useThemedKeyboard(*inputtextField_);
  }
  // The search bar.
  searchTableView_->setBackgroundColor(day ? Color::rgb255(236, 236, 236) : Color::rgb255(36, 37, 41));
  findImage_->setImage(platform::Image::imageNamed(day ? kSearchInputPicture : kSearchInputPictureNight));
  const Color fieldText = day ? Color::rgb255(250, 250, 250) : Color::rgb255(209, 216, 220);
  inputtextField_->setTextColor(fieldText);
  inputtextField_->setPlaceholderColor(fieldText);
  cancle_->setTitleColor(fieldText, platform::ControlState::Normal);
  cancle_->setTitleColor(day ? Color::rgb255(162, 218, 247) : Color::rgb255(49, 50, 55),
                         platform::ControlState::Highlighted);
  del_->setImage(platform::Image::imageNamed(day ? kSearchClosePicture : kSearchClosePictureNight),
                 platform::ControlState::Normal);
  audioBtn_->setAlpha(day ? 1.0 : 0.6);
  // Section headers take their colours as they are built, so the table has to ask for them again
  // after a theme change.
  forumTableView_->reloadData();
}

// ---- Tabs -------------------------------------------------------------------

void ForumListViewController::switchBtnClicked(platform::Control& sender) {
  // Turns the button's tag into a tab number from 0 to 2. A tap on the tab already showing is
  // ignored and does not load it again.
  const int tab = static_cast<int>(sender.tag()) - kClubTabTag;
  if (tab < 0 || tab > 2 || tab == listType_) return;
  // Set before the load starts, because tabAnswered() checks against it and currentDirectory()
  // chooses by it.
  listType_ = tab;
  if (tab == 0) getClubData();
  if (tab == 1) getAreaData();
  if (tab == 2) getLifeData();
  colourTabs();
}

void ForumListViewController::getClubData() { fetchTab(0); }

void ForumListViewController::getLifeData() { fetchTab(2); }

// Names the same keys the table methods read. Requests receive its address, so it must outlive
// them, which an object at namespace scope does.
const AnswerKind kForumDirectoryAnswer{"a directory of boards",
                                       {.at = {kCategories}, .fields = {kForums}}};

void ForumListViewController::fetchTab(int tab) {
  // The old rows go out of sight while the load runs. tabAnswered() shows the table again only
  // when an answer came.
  forumTableView_->setHidden(true);
  forumLoadingView_->startAnimating();
  // Numbers this load. If tab 0 asks as number 5, the user visits tab 1 (6) and returns (7), then
  // answer 5 has the right tab but the wrong number and is dropped.
  const unsigned generation = ++generation_;
  const auto parameters = tab == 0 ? requestParameters({{"type", "0"}})
                                   : requestParameters({{"type", "2"}, {"version", AppDelegate::getCurrentVersion()}});
  Vorn5APIClient::fetch(PortalHosts::url(PortalHost::Forum, kForumListByTypePath), parameters,
                        {.saveCache = true, .needAlert = true, .answerKind = &kForumDirectoryAnswer},
                        platform::weakCallback(this, [tab, generation](ForumListViewController& self,
                                                                      const ApiAnswer& answer,
                                                                      const std::optional<ApiError>&) {
                          // The error is not passed on: tabAnswered() recognises a failed load by
                          // its null answer.
                          self.tabAnswered(tab, generation, answer);
                        }));
}

void ForumListViewController::tabAnswered(int tab, unsigned generation, const ApiAnswer& answer) {
  // A tab left (or left and chosen again) since this load asked: its answer is not the one on screen.
  if (tab != listType_ || generation != generation_) return;
  // Only the current load gets this far. A dropped answer leaves the spinner to the load that
  // replaced it.
  forumLoadingView_->stopAnimating();
  // Without an answer the table stays hidden, and any directory loaded earlier for this tab is
  // left as it was.
  if (answer.is_null()) {
    refresh_btn_->setHidden(false);
    refreshLal_->setHidden(false);
    return;
  }
  refresh_btn_->setHidden(true);
  refreshLal_->setHidden(true);
  (tab == 0 ? clubDic_ : lifeDic_) = parsedAnswer(answer);
  forumTableView_->setHidden(false);
  // The three tabs share one table, so the scroll position left by the previous tab has to be
  // cleared.
  forumTableView_->setContentOffset({0, 0});
  forumTableView_->reloadData();
}

void ForumListViewController::getAreaData() {
  // No request goes out here, but raising the number makes the answers to all earlier loads stale.
  ++generation_;
  if (areaDic_.is_null()) {
    const auto text = platform::readFileText(platform::resourcePath(kAreaDataResource));
    const auto parsed = text ? platform::parseJson(*text) : std::nullopt;
    // A file that cannot be used is remembered as an empty object. That is no longer null, so the
    // file is not read again, and the tab shows no sections.
    areaDic_ = parsed && parsed->is_object() ? *parsed : platform::Value::object();
  }
  // A network tab left in the middle of its load has the spinner running, and its answer will be
  // dropped before it could stop it.
  forumLoadingView_->stopAnimating();
  forumTableView_->setContentOffset({0, 0});
  forumTableView_->setHidden(false);
  refresh_btn_->setHidden(true);
  refreshLal_->setHidden(true);
  forumTableView_->reloadData();
}

// Loads the current tab without the same-tab check of switchBtnClicked(). For tab 1 this shows the
// directory already held, if there is one.
void ForumListViewController::refreshCilked() {
  if (listType_ == 0) getClubData();
  if (listType_ == 1) getAreaData();
  if (listType_ == 2) getLifeData();
}

// The network answers may have any shape, so they go through dictionaryOrEmpty(). areaDic_ does
// not need that, as getAreaData() stores nothing but objects in it.
const platform::Value& ForumListViewController::currentDirectory() const {
  return listType_ == 0 ? dictionaryOrEmpty(clubDic_) : listType_ == 1 ? areaDic_ : dictionaryOrEmpty(lifeDic_);
}

// The result refers into the current tab's directory, so it must not be kept across a load that
// replaces that directory.
const platform::Value& ForumListViewController::categoryAt(int section) const {
  const platform::Value& categories = platform::valueFor(currentDirectory(), kCategories);
  return platform::valueAt(categories, static_cast<std::size_t>(section));
}

// ---- Tables -----------------------------------------------------------------

int ForumListViewController::numberOfSectionsInTableView(platform::TableView& tableView) {
  if (&tableView == searchTableView_.get()) return 1;
  const platform::Value& categories = platform::valueFor(currentDirectory(), kCategories);
  const long long listed = categories.is_array() ? static_cast<long long>(categories.size()) : 0;
  // The stated count is held between 0 and the number of categories present: with 24 present, 26
  // gives 24, 3 gives 3 and -1 gives 0.
  return static_cast<int>(std::clamp(platform::intValueOf(currentDirectory(), kCategoryNum), 0LL, listed));
}

int ForumListViewController::numberOfRowsInSection(platform::TableView& tableView, int section) {
  if (&tableView == searchTableView_.get()) {
    const auto results = searchHits_.size();
    // Reloading the search table also decides whether it is seen: without hits it hides and
    // uncovers what lies beneath.
    searchTableView_->setHidden(results == 0);
    return rowsFor(static_cast<long long>(results));
  }
  // Two boards share a row and an odd one gets its own: 5 boards give 5 / 2 + 5 % 2 = 3 rows. A
  // negative count gives none.
  return rowsFor(platform::intValueOf(categoryAt(section), kForumNum));
}

double ForumListViewController::heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) {
  return kBoardListRowHeight;
}

double ForumListViewController::heightForHeaderInSection(platform::TableView& tableView, int) {
  return &tableView == searchTableView_.get() ? 0 : kHeaderHeight;
}

std::shared_ptr<platform::View> ForumListViewController::viewForHeaderInSection(platform::TableView& tableView,
                                                                               int section) {
  if (&tableView == searchTableView_.get()) return nullptr;
  const bool day = isDayTheme();
  auto header = platform::View::create({0, 0, 320, kHeaderHeight});
  auto fill = platform::ImageView::create({0, 0, 320, kHeaderHeight});
  fill->setBackgroundColor(day ? Color::rgb255(244, 244, 244) : Color::rgb255(55, 57, 62));
  header->addSubview(fill);
  auto title =
      makeLabel({18, 1, 300, 18}, {.fontSize = 12, .text = platform::plainTextOf(categoryAt(section), kCategoryName)});
  title->setTextColor(day ? Color::rgb255(148, 148, 148) : Color::rgb255(110, 119, 130));
  header->addSubview(title);
  // Half a point high at 20.5, so the line ends exactly at the header's 21.
  auto line = platform::View::create({0, 20.5, 320, 0.5});
  line->setBackgroundColor(day ? Color::rgb255(223, 223, 223) : Color::rgb255(55, 57, 62));
  header->addSubview(line);
  return header;
}

std::vector<std::string> ForumListViewController::sectionIndexTitlesForTableView(platform::TableView& tableView) {
  std::vector<std::string> titles;
  // The search results and the third tab have no index along the side.
  if (&tableView == searchTableView_.get() || listType_ == 2) return titles;
  const platform::Value& categories = platform::valueFor(currentDirectory(), kCategories);
  if (!categories.is_array()) return titles;
  for (const auto& category : categories)
    if (platform::hasKey(category, kCategoryName)) titles.push_back(platform::plainTextOf(category, kCategoryName));
  return titles;
}

int ForumListViewController::sectionForSectionIndexTitle(platform::TableView&, const std::string& title, int index) {
  // Drops the hiding set by the previous title. Otherwise, as a finger slides along the index, the
  // first title's timer would hide the box while later ones are being shown.
  if (letterHide_) platform::cancelDispatch(letterHide_);
  letterLabel_->setText(title);
  letterView_->setHidden(false);
  letterHide_ = platform::dispatchAfter(kLetterBoxSeconds, platform::weakCallback(this, [](ForumListViewController& self) {
                                          // Marks the timer as spent, so that neither the next
                                          // touch nor the destructor cancels one that has already
                                          // run.
                                          self.letterHide_ = 0;
                                          self.letterView_->setHidden(true);
                                        }));
  // With a name on each category, title i stands for section i, so its position is the answer.
  return index;
}

std::shared_ptr<platform::TableViewCell> ForumListViewController::cellForRowAtIndexPath(
    platform::TableView& tableView, const platform::IndexPath& indexPath) {
  // A reused cell still shows the boards of another row, so the code below sets both slots and the
  // divider whether or not there is a board for them.
  auto cell = tableView.dequeueReusableCellWithIdentifier(kClubCellIdentifier);
  if (!cell) {
    const bool day = isDayTheme();
    cell = platform::TableViewCell::create(platform::TableViewCellStyle::Default, kClubCellIdentifier);
    cell->setBackgroundColor(Color::clear());
    cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    auto self = std::static_pointer_cast<ForumListViewController>(shared_from_this());
    // The slots are told apart by tag alone, as the cell has no type of its own. The same tags
    // find them again when the cell is reused.
    for (const auto& [x, tag] : {std::pair{20.0, kLeftSlotTag}, std::pair{180.0, kRightSlotTag}}) {
      auto slot = makeCustomButton({x, 0, 120, kBoardListRowHeight});
      slot->setTag(tag);
      slot->addTarget(self, &ForumListViewController::forumBtnClicked, platform::ControlEvent::TouchUpInside);
      slot->setContentHorizontalAlignment(platform::ControlContentHorizontalAlignment::Left);
      slot->titleLabel()->setFont(platform::Font::systemFont(15));
      slot->titleLabel()->setLineBreakMode(platform::LineBreakMode::TruncateTail);
      slot->setBackgroundColor(Color::clear());
      slot->setTitleColor(day ? Color::rgb255(53, 160, 217) : Color::rgb255(61, 132, 170),
                          platform::ControlState::Normal);
      slot->setTitleColor(day ? Color::rgb255(162, 218, 247) : Color::rgb255(41, 81, 103),
                          platform::ControlState::Highlighted);
      cell->contentView()->addSubview(slot);
    }
    auto divider = platform::ImageView::create({159, (kBoardListRowHeight - 15) / 2, 1, 15});
    divider->setTag(kSlotDividerTag);
    divider->setBackgroundColor(day ? Color::rgb255(223, 223, 223) : Color::rgb255(55, 57, 62));
    cell->contentView()->addSubview(divider);
  }
  auto left = std::dynamic_pointer_cast<platform::Button>(cell->contentView()->viewWithTag(kLeftSlotTag));
  auto right = std::dynamic_pointer_cast<platform::Button>(cell->contentView()->viewWithTag(kRightSlotTag));
  auto divider = cell->contentView()->viewWithTag(kSlotDividerTag);
  // Hidden first and shown only when there is a right-hand board to divide from the left one.
  divider->setHidden(true);

  const bool search = &tableView == searchTableView_.get();
  const platform::Value& forums = search ? searchOriginArr_ : platform::valueFor(categoryAt(indexPath.section), kForums);
  const char* nameKey = search ? kForumNameKey : kBoardName;
  const char* idKey = search ? kSearchBoardId : kBoardId;
  const auto board = [&](std::size_t i) -> const platform::Value& {
    if (!search) return platform::valueAt(forums, i);
    // Past the last hit this asks for the place just after the end of the list, so a missing board
    // looks the same for both tables and the is_object() tests below cover both.
    return i < searchHits_.size() ? platform::valueAt(forums, searchHits_[i]) : platform::valueAt(forums, forums.size());
  };
  // Row 2 shows boards 4 and 5. With five boards in all, number 5 is missing, so the right slot
  // and the divider stay hidden.
  const std::size_t first = static_cast<std::size_t>(indexPath.row) * 2;
  const platform::Value& leftBoard = board(first);
  if (leftBoard.is_object()) {
    fillSlot(*left, platform::plainTextOf(leftBoard, nameKey), platform::plainTextOf(leftBoard, idKey));
    left->setHidden(false);
  } else {
    left->setTitle("", platform::ControlState::Normal);
    left->setHidden(true);
  }
  const platform::Value& rightBoard = board(first + 1);
  if (rightBoard.is_object()) {
    divider->setHidden(false);
    right->setHidden(false);
    fillSlot(*right, platform::plainTextOf(rightBoard, nameKey), platform::plainTextOf(rightBoard, idKey));
  } else {
    right->setTitle("", platform::ControlState::Normal);
    right->setHidden(true);
  }
  return cell;
}

// The slot shows the name; the id travels as its disabled-state title.
void ForumListViewController::fillSlot(platform::Button& slot, const std::string& name, const std::string& id) {
  slot.setTitle(name, platform::ControlState::Normal);
  // Nothing here disables a slot, so this title does not show; forumBtnClicked() reads it back as
  // the board's id.
  slot.setTitle(id, platform::ControlState::Disabled);
}

void ForumListViewController::scrollViewWillBeginDragging(platform::ScrollView&) { inputtextField_->resignFirstResponder(); }

// ---- Choosing a board -------------------------------------------------------

void ForumListViewController::forumBtnClicked(platform::Control& sender) {
  // Keeps the screen alive to the end of this method, since closeDirectory() may let go of its
  // last owner.
  auto protector = shared_from_this();
  inputtextField_->resignFirstResponder();
  // Only the slots made in cellForRowAtIndexPath() call this handler, and they are all buttons, so
  // the cast holds.
  auto& slot = static_cast<platform::Button&>(sender);
  // The id goes through a number and back, so boards and shortcuts get it as plain decimal text.
  const std::string id = std::to_string(platform::intValueOf(platform::Value(slot.titleForState(platform::ControlState::Disabled))));
  const std::string name = slot.titleForState(platform::ControlState::Normal);
  // Opened for anything but adding a shortcut, the directory pushes the board's thread list onto
  // its own container and stays beneath it.
  if (entryType_ != kDirectoryShortcut) {
    auto board = std::make_shared<PostListViewController>();
    board->setForumName(name);
    board->setForumId(id);
    if (auto container = ParentViewController::containerOf(*this)) container->pushChildViewController(board);
    return;
  }
  platform::Value list = AppDelegate::loadShortCutArrWithType(kShortCutTypeBoards).value_or(platform::Value::array());
  const long long wanted = platform::intValueOf(platform::Value(id));
  for (const auto& entry : list) {
    // Compared as numbers, so an id stored as text and one stored as a number still match. A board
    // already in the list changes nothing and leaves the directory open.
    if (platform::intValueOf(entry, kShortcutForumId) == wanted) {
      showNotice(kBoardAlreadyAdded, view());
      return;
    }
  }
  list.push_back(platform::Value{{kShortcutForumId, id}, {kShortcutForumName, name}});
  // A list that could not be written adds nothing: the directory stays open.
  if (!AppDelegate::saveShortCutArr(list, kShortCutTypeBoards)) return;
  auto app = AppDelegate::sharedAppDelegate();
  // Shown over the window, because this screen's own view goes away with closeDirectory().
  showNotice(kBoardAdded, app->window());
  // The home screen is the home container's first screen.
  if (auto home = app->homePageNavigationController(); home && !home->childViewControllers().empty())
    if (auto shortcuts = std::dynamic_pointer_cast<ForumShortcutsScreen>(home->childViewControllers().front()))
      shortcuts->reloadForumShortCutData();
  closeDirectory();
}

void ForumListViewController::showNotice(const std::string& text, const std::shared_ptr<platform::View>& over) {
  // One notice at a time: a second is dropped while HUD_ is set, and hudWasHidden() clears it to
  // let the next one through.
  if (HUD_ || !over) return;
  HUD_ = platform::ProgressHud::showTextNotice(over, text, kDirectoryNoticeSeconds,
                                               std::static_pointer_cast<ForumListViewController>(shared_from_this()));
}

void ForumListViewController::hudWasHidden(platform::ProgressHud&) {
  if (HUD_) HUD_->removeFromSuperview();
  HUD_.reset();
}

void ForumListViewController::closeDirectory() {
  auto app = AppDelegate::sharedAppDelegate();
  // Fetched before the modal entry is cleared, as that entry may be what keeps the container
  // alive.
  auto container = ParentViewController::containerOf(*this);
  app->modalContainers().setForumListNavController(nullptr);
  if (container) container->dismissViewController(true);
}

void ForumListViewController::doBack() {
  // Each tap undoes one layer: first the keyboard, then the search results, then the directory
  // itself. Text that found nothing does not count as a layer, so with the keyboard away such a
  // tap closes the directory.
  if (inputtextField_->isFirstResponder()) {
    inputtextField_->resignFirstResponder();
  } else if (!searchHits_.empty()) {
    Del_Click();
  } else {
    closeDirectory();
  }
}

// ---- Search -----------------------------------------------------------------

// Reads the search's board list on a worker; the directory takes it on the
// main loop unless it is gone, has taken a list meanwhile, or has asked for a
// later read.
void ForumListViewController::startReadingBoardList() {
  const unsigned read = ++boardListReads_;
  readingBoardList_ = true;
  auto work = std::make_shared<platform::BackgroundWork>();
  std::weak_ptr<ForumListViewController> weak = std::static_pointer_cast<ForumListViewController>(shared_from_this());
  // Both paths are worked out here and copied into the closure, so the worker needs nothing from
  // the screen, which may be gone before the read ends.
  platform::dispatchBackground(
      [weak, work, read, keptPath = keptBoardListPath(), resourcePath = platform::resourcePath(kForumListDataResource)]() mutable {
        // Held by pointer, so the boards and the folded text are not copied on their way to the
        // main loop.
        auto list = std::make_shared<BoardList>(BoardList::read(keptPath, resourcePath));
        platform::dispatchMain([weak, list, read]() mutable {
          auto self = weak.lock();
          if (self && self->boardListReads_ == read) self->boardListArrived(std::move(list));
        });
        // Released only after the result has been queued, so the work object lasts for the whole
        // read.
        work.reset();
      });
}

void ForumListViewController::boardListArrived(std::shared_ptr<BoardList> list) {
  // Cleared first, because the search started below can call takeBoardList(), which begins a new
  // read only while this is false.
  readingBoardList_ = false;
  // A list once taken serves the screen for the rest of its life, and one that arrives later is
  // dropped.
  if (!searchOriginArr_.is_null()) return;
  readyList_ = std::move(list);
  if (!keyWaiting_) return;
  // Cleared before the search runs, which sets it again if the stored file has changed and another
  // read is needed.
  keyWaiting_ = false;
  doTextFieldValueChanged();
}

// The list read on the worker while the stored file is still the one it read;
// false when it is not (a read of the file as it is now is then under way).
bool ForumListViewController::takeBoardList() {
  auto ready = std::move(readyList_);
  // Covers a file that appeared, changed or vanished since the read: a list read with no stored
  // file has no stamp, which differs from the stamp of a file saved since. The outdated list is
  // dropped here, as it was already moved out of readyList_.
  if (!ready || ready->kept != stampOf(keptBoardListPath())) {
    if (!readingBoardList_) startReadingBoardList();
    return false;
  }
  // These three belong together: a place in the folded text leads through the starts to an index
  // into the boards. Replacing one alone would make hits point at the wrong boards.
  searchOriginArr_ = std::move(ready->boards);
  searchFolded_ = std::move(ready->folded);
  boardStart_ = std::move(ready->starts);
  return true;
}

void ForumListViewController::doTextFieldValueChanged() {
  const std::string needle = inputtextField_->text();
  del_->setHidden(needle.empty());
  audioBtn_->setHidden(!needle.empty());
  // Whatever waited before is void: either this key is searched now or it waits afresh, and an
  // emptied field has nothing to wait for.
  keyWaiting_ = false;
  // A key never reads the list itself: before the list arrives it waits for
  // it, and is searched as the list is taken.
  if (!needle.empty() && searchOriginArr_.is_null() && !takeBoardList()) {
    keyWaiting_ = true;
    return;
  }
  searchHits_.clear();
  if (!needle.empty()) {
    // The boards whose name, initials or pinyin holds the text, ignoring case.
    const std::u32string folded = platform::caseFolded(needle);
    const std::u32string_view boards(searchFolded_);
    // One pass over the texts of all boards joined together, with at most one hit for a board and
    // the hits in list order.
    for (std::size_t from = 0; from < boards.size();) {
      const std::size_t at = boards.find(folded, from);
      if (at == std::u32string_view::npos) break;
      // The first start beyond the match belongs to the next board, so one less is the board
      // itself. With starts {0, 15, 27} and a match at 16, upper_bound stops at index 2, which
      // gives board 1.
      const auto board = static_cast<std::size_t>(
          std::upper_bound(boardStart_.begin(), boardStart_.end(), at) - boardStart_.begin() - 1);
      searchHits_.push_back(board);
      // Jumps to the next board, so one that matches by both name and pinyin is listed once. The
      // entry at board + 1 exists even for the last board, where it ends the loop.
      from = boardStart_[board + 1];
    }
  }
  searchTableView_->reloadData();
}

// searchHits_ holds only indexes; this copies the boards they stand for into a new array, in the
// order shown.
platform::Value ForumListViewController::searchArr() const {
  platform::Value found = platform::Value::array();
  for (std::size_t board : searchHits_) found.push_back(platform::valueAt(searchOriginArr_, board));
  return found;
}

// Empties the field and the results but keeps the focus. If a key was still waiting for the list,
// its later arrival searches the empty field and finds nothing.
void ForumListViewController::Del_Click() {
  inputtextField_->setText("");
  audioBtn_->setHidden(false);
  del_->setHidden(true);
  searchHits_.clear();
  searchTableView_->reloadData();
}

// Only puts the keyboard away; the text and the results stay.
void ForumListViewController::Cancle_Click() { inputtextField_->resignFirstResponder(); }

void ForumListViewController::displayKeyorad() { inputtextField_->becomeFirstResponder(); }

void ForumListViewController::handleKeyBoardShow(const platform::Notification& notification) {
  // The dimming view's hidden flag tells whether the screen is already dimmed, so a repeated
  // notification does not restart the fade or count the search twice.
  if (!imgBgView_->isHidden()) return;
  const double duration = platform::doubleValueOf(notification.userInfo, platform::kKeyboardAnimationDurationUserInfoKey);
  // Made transparent before it is unhidden, so it does not flash at the strength left from last
  // time.
  imgBgView_->setAlpha(0);
  imgBgView_->setHidden(false);
  // The animation holds the view itself and not the screen, so it can finish after the screen is
  // gone.
  auto dim = imgBgView_;
  platform::View::animate(duration, [dim] { dim->setAlpha(kSearchDimAlpha); },
                          [](bool) { platform::services::UsageAnalytics::shared().event(kBoardSearchEvent); });
}

void ForumListViewController::handleKeyBoardHide(const platform::Notification& notification) {
  if (imgBgView_->isHidden()) return;
  const double duration = platform::doubleValueOf(notification.userInfo, platform::kKeyboardAnimationDurationUserInfoKey);
  auto dim = imgBgView_;
  // Hidden only when the fade is over; hiding it at once would cut the fade off.
  platform::View::animate(duration, [dim] { dim->setAlpha(0); }, [dim](bool) { dim->setHidden(true); });
}

// ---- Voice ------------------------------------------------------------------

void ForumListViewController::buildVoiceLayer() {
  // The theme is read when the layer is built, on the first voice search, and the layer is then
  // kept for later ones.
  const bool day = isDayTheme();
  auto self = std::static_pointer_cast<ForumListViewController>(shared_from_this());
  voiceLayer_ = platform::View::create(view()->frame());
  auto shade = platform::ImageView::create(voiceLayer_->bounds());
  shade->setBackgroundColor(Color::black());
  shade->setAlpha(0.5);
  voiceLayer_->addSubview(shade);
  // Fills the whole layer and is added before the microphone and the close button, so those lie
  // above it and get their own taps.
  auto leave = makeCustomButton(voiceLayer_->bounds());
  leave->addTarget(self, &ForumListViewController::exitAudioSearch, platform::ControlEvent::TouchUpInside);
  voiceLayer_->addSubview(leave);
  // A tap beside the microphone leaves the voice search, and so does Escape.
  platform::EscapeKey::leavesBy(
      leave, platform::weakCallback(this, [](ForumListViewController& list) { list.exitAudioSearch(); }));
  // On a tall screen the box spans 443 to 443 + 35 = 478. The level bar below starts at 478 with
  // no height and grows upwards over the box, behind the microphone picture.
  auto box = platform::View::create({136, tallOr(443, 355), 45, 35});
  box->setBackgroundColor(day ? Color::white() : Color::rgb255(209, 216, 220));
  voiceLayer_->addSubview(box);
  volueView_ = platform::View::create({136, tallOr(478, 390), 45, 0});
  volueView_->setBackgroundColor(day ? Color::rgb255(50, 214, 197) : Color::rgb255(47, 172, 159));
  voiceLayer_->addSubview(volueView_);
  auto microphone = makeCustomButton({121, tallOr(428, 340), 75, 75});
  microphone->setImage(platform::Image::imageNamed(day ? kMicrophonePicture : kMicrophonePictureNight),
                       platform::ControlState::Normal);
  // Stops the recording but leaves the layer up; onEndOfSpeech() or onError() takes it down.
  microphone->addTarget(self, &ForumListViewController::needStopRecordAndUpload, platform::ControlEvent::TouchUpInside);
  voiceLayer_->addSubview(microphone);
  auto close = makeCustomButton({270, tallOr(498, 410), 40, 40});
  close->setImage(platform::Image::imageNamed(day ? kVoiceClosePicture : kVoiceClosePictureNight),
                  platform::ControlState::Normal);
  close->addTarget(self, &ForumListViewController::exitAudioSearch, platform::ControlEvent::TouchUpInside);
  voiceLayer_->addSubview(close);
  platform::EscapeKey::pressesControl(close);
}

void ForumListViewController::entryAudioSearch() {
  platform::services::UsageAnalytics::shared().event(kVoiceSearchEvent);
  Cancle_Click();
  if (!voiceLayer_) buildVoiceLayer();
  // Added on each entry, because leaving, the end of speech and an error all take the layer out of
  // the view.
  view()->addSubview(voiceLayer_);
  if (!recognizer_ || !recognizer_->startListening()) showNotice(kSpeechStartFailed, view());
}

void ForumListViewController::exitAudioSearch() {
  displayKeyorad();
  stopRecord();
  // Only taken off the screen: voiceLayer_ keeps it for the next voice search.
  if (voiceLayer_) voiceLayer_->removeFromSuperview();
}

void ForumListViewController::needStopRecordAndUpload() { stopRecord(); }

void ForumListViewController::stopRecord() {
  if (recognizer_) recognizer_->stopListening();
}

void ForumListViewController::onVolumeChanged(int volume) {
  // The bar exists only once the voice layer has been built, so an earlier report of the volume is
  // ignored.
  if (!volueView_) return;
  const int level = std::clamp(volume, 0, kMaxVoiceVolume);
  const double base = tallOr(478, 390);
  // Top and height change together so that the bottom edge stays put: on a tall screen, level 10
  // gives a top of 468 and a height of 10, still ending at 478.
  volueView_->setFrame({136, base - level, 45, static_cast<double>(level)});
}

void ForumListViewController::onEndOfSpeech() {
  if (voiceLayer_) voiceLayer_->removeFromSuperview();
}

void ForumListViewController::onError(const platform::services::SpeechError&) {
  if (voiceLayer_) voiceLayer_->removeFromSuperview();
}

// The first result's keys, one after another, are the recognised text.
void ForumListViewController::onResults(const platform::Value& results, bool) {
  const platform::Value& first = platform::valueAt(results, 0);
  // An empty or differently shaped result leaves the field and the keyboard as they are.
  if (!first.is_object()) return;
  std::string heard;
  for (const auto& [key, value] : first.items()) heard += key;
  speechContent_ = heard;
  // Added to the text already there, so results that come in parts join up: "ab" followed by "cd"
  // gives "abcd". speechContent_ holds only the latest part.
  inputtextField_->setText(inputtextField_->text() + heard);
  displayKeyorad();
  // The text was set from code and not typed, so the search is started by hand here.
  doTextFieldValueChanged();
}

}  // namespace vorn
