// The series search overlay as a finger uses it from the home screen's search
// band: what typed texts find in the prebuilt series table (and in a
// Documents copy when it may be read), the input method's composition, the
// search history its rows record and clear, closing, the rows' colours, and
// voice input through the recogniser's test answers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cars/series/CarSearchHistory.h"
#include "cars/series/CarSearchView.h"
#include "cars/series/CarSearchViewCell.h"
#include "cars/series/CarSeriesViewController.h"
#include "cars/series/CarStroe.h"
#include "cars/series/DatabaseQuery.h"
#include "core/SearchOverlayOwner.h"
#include "core/ThemeChangeMethod.h"
#include "home/HomeFixture.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Plist.h"
#include "platform/foundation/SqliteDatabase.h"
#include "platform/services/SpeechRecognizer.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"

namespace vorn {
namespace {

using platform::Color;
using platform::Rect;
using platform::Value;
using Names = std::vector<std::string>;

// The thirteen series in the order the search returns them; the tests compare order as well as
// content.
const Names kBmwSeries = {"宝马3系", "宝马5系", "宝马X1", "宝马2系旅行车", "宝马1系", "宝马4系", "宝马6系",
                          "宝马7系", "宝马X3",  "宝马X5",  "宝马X6",       "宝马Z4",  "宝马i3"};

class CarSearchViewTest : public test::HomeTest {
 protected:
  // The home screen's search band (or search button) opens the overlay; it is ready once its
  // entry animation has ended.
  std::shared_ptr<CarSearchView> openOverlay(double height = 568) {
    // A home screen that is already open is kept. The height then only chooses which button to
    // tap, so it must be the one the home screen was opened with.
    if (!home) open(height);
    // The short screen's title bar offers the search button; the band is below the fold.
    platform::TestDriver::tap(height == 568 ? band(1).cellBtn() : home->searchBtn());
    runFor(CarSearchView::kOtherPageAnimateDuration + 0.01);
    return home->searchView();
  }
  // No field is named here, so the overlay's search field must be the one taking input.
  void type(const std::string& text) { ASSERT_TRUE(platform::TestDriver::typeText(text)); }
  // The field is emptied first, since typing adds to what it already holds.
  void clearAndType(CarSearchView& overlay, const std::string& text) {
    overlay.searchField()->setText("");
    type(text);
  }
  // Reads the names in list order. The same key serves for history rows, although the history file
  // stores the name as SeriesName.
  static Names names(const CarSearchView& overlay) {
    Names found;
    for (const Value& item : overlay.BrandList()) found.push_back(platform::plainTextOf(item, "seriesname"));
    return found;
  }
  // Asks the overlay as the table would. In history mode this is one more than the names, for the
  // clear row at the end.
  static int rows(CarSearchView& overlay) {
    return overlay.numberOfRowsInSection(*overlay.tableview(), 0);
  }
  // The row as the list shows it.
  std::shared_ptr<CarSearchViewCell> cell(CarSearchView& overlay, int row) {
    // A row has a cell only after layout; the result is null for a row the table holds no cell
    // for, so callers check it or use rows they know are on screen.
    overlay.tableview()->layoutIfNeeded();
    return std::dynamic_pointer_cast<CarSearchViewCell>(
        overlay.tableview()->cellForRowAtIndexPath(platform::IndexPath{0, row}));
  }
  // A Documents copy of the series table holding these rows (name, id, brand).
  static void writeWorkingCopy(const std::vector<DatabaseQuery::Row>& rows) {
    // Opening the database also provides its table, into which the rows are then inserted. Rows
    // already in the copy stay: a second call with one row leaves the earlier ones beside it.
    const std::string path = DatabaseQuery::workingCopyPath();
    ASSERT_TRUE(DatabaseQuery::opendatabase(path));
    auto db = platform::SqliteDatabase::open(path, platform::SqliteDatabase::Access::ReadWriteCreate);
    ASSERT_TRUE(db);
    // Values are bound and not written into the statement, so a name with a quote, such as Cee'd,
    // goes in unchanged.
    auto insert = db->prepare(
        "INSERT INTO BrandTable(SERIESNAME, SERIESID, QUANPIN, JIANPIN, BRANDNAME, PINPAINAME) VALUES(?,?,?,?,?,?)");
    ASSERT_TRUE(insert);
    for (const auto& row : rows) {
      // Must keep the order of the columns named in the statement; SQLite counts bound parameters
      // from 1, hence i + 1.
      const std::string* values[] = {&row.SERIESNAME, &row.SERIESID, &row.QUANPIN,
                                     &row.JIANPIN,    &row.BRANDNAME, &row.PINPAINAME};
      for (int i = 0; i < 6; ++i) insert->bindText(i + 1, *values[i]);
      ASSERT_EQ(insert->step(), platform::SqliteStatement::Step::Done);
      // A finished statement has to be reset before it can take the next row's values.
      insert->reset();
    }
  }
  static Value history() { return loadCarSearchHistory(); }
  // The theme switch as the settings screen makes it: the mode stored, then announced.
  static void setThemeMode(const char* mode) {
    // The notification says nothing about the mode, so the stored value has to be in place before
    // the observers hear of it.
    platform::UserDefaults::standardUserDefaults().setObject(kThemeMode, Value(mode));
    platform::NotificationCenter::defaultCenter().post(kThemeChangeNotify);
  }
  static void writeHistory(const Value& entries) {
    ASSERT_TRUE(platform::writePlistFile(carSearchHistoryPath(), entries));
  }
  // The id is a Value because history entries hold it either as text or as a number, and the tests
  // use both.
  static Value entry(const Value& id, const std::string& name, const std::string& brand = "B") {
    return Value{{"SeriesID", id}, {"SeriesName", name}, {"BrandName", brand}};
  }
};

// What typed texts find in the prebuilt series table.
struct TypedText {
  const char* text;
  Names expected;
};
// Two tests run through this table, one with the series table already loaded and one with keys
// typed ahead of it, so both ways have to give the same names in the same order.
const TypedText kTypedTexts[] = {
    {"帕萨特", {"帕萨特"}},                      // the hot-cars copy of the row is left out
    {"pasate", {"帕萨特"}},                      // full pinyin, either case
    {"PaSaTe", {"帕萨特"}},
    {"pst", {"帕萨特"}},                         // initials
    {"华晨宝马", {"宝马3系", "宝马5系", "宝马X1", "宝马2系旅行车"}},  // a sub-brand
    {"热门", {}},                                 // only hot-cars rows hold it
    {"朗逸 2015款 自动", {"朗逸"}},              // a series name and more words
    {"帕萨 2016", {"帕萨特"}},                   // a series short form
    {"霸道 4.0", {"普拉多"}},
    {"宝马 suv", kBmwSeries},                     // a brand name
    {"宝马bmw", kBmwSeries},                      // its short form adds nothing more
    {"BMW", kBmwSeries},                          // a brand short form, lower-cased first
    {"'", {}},                                    // finds what holds it (nothing here)
    {"zzzz", {}},
};

TEST_F(CarSearchViewTest, TypedTextsFindSeriesByNamePinyinInitialsBrandAndShortForms) {
  auto overlay = openOverlay();
  ASSERT_TRUE(overlay);
  for (const TypedText& c : kTypedTexts) {
    SCOPED_TRACE(c.text);
    clearAndType(*overlay, c.text);
    EXPECT_EQ(names(*overlay), c.expected);
    EXPECT_EQ(rows(*overlay), static_cast<int>(c.expected.size()));
    EXPECT_EQ(overlay->tableview()->isHidden(), c.expected.empty()) << "an empty list leaves the backdrop";
    EXPECT_FALSE(overlay->clearButton()->isHidden());
    // Clear button and microphone share the place in the field: with text in it the first shows,
    // without text the second.
    EXPECT_TRUE(overlay->audioBtn()->isHidden());
  }
  // "%" stays a wildcard: every series but the hot-cars copies.
  clearAndType(*overlay, "%");
  EXPECT_EQ(overlay->BrandList().size(), 304u);
  const Value& first = overlay->BrandList()[0];
  // The first row pins both the order of the results and the three keys of an item, which the row
  // cells read in turn.
  EXPECT_EQ(platform::textOf(first, "seriesname"), "奥迪A3");
  EXPECT_EQ(platform::textOf(first, "seriesID"), "1007");
  EXPECT_EQ(platform::textOf(first, "brand"), "一汽-大众奥迪");
}

TEST_F(CarSearchViewTest, AnApostropheAndWildcardsInTheTextFindWhatHoldsThem) {
  // Written before the overlay opens, because the overlay starts reading the table at that moment.
  // The last two names differ in one character, an underscore against a space, which is what tells
  // a wildcard from a literal match.
  writeWorkingCopy({{"Cee'd", "9001", "CEE'D", "Cee'd", "起亚(进口)", "起亚"},
                    {"Model_3", "9002", "MODEL_3", "Model_3", "特斯拉", "特斯拉"},
                    {"Model 3", "9003", "MODEL 3", "Model 3", "特斯拉", "特斯拉"}});
  auto overlay = openOverlay();
  struct Case {
    const char* text;
    Names expected;
  };
  const Case cases[] = {
      {"'", {"Cee'd"}},
      {"cee'd", {"Cee'd"}},
      {"x'; DROP TABLE BrandTable; --", {}},
      {"model_", {"Model_3", "Model 3"}},  // "_" matches any one character
      {"kia cee'd", {"Cee'd"}},            // a stored name inside the text, quote and all
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    clearAndType(*overlay, c.text);
    EXPECT_EQ(names(*overlay), c.expected);
  }
  // Counted from the file and not through the overlay: the DROP TABLE text, had it been run as a
  // statement, would have taken these rows with it.
  EXPECT_EQ(DatabaseQuery::readRows(DatabaseQuery::workingCopyPath())->size(), 3u) << "the table is untouched";
}

TEST_F(CarSearchViewTest, NothingIsSearchedWhileAnInputMethodComposes) {
  auto overlay = openOverlay();
  auto field = overlay->searchField();
  // Marked text is what an input method shows before the user has chosen; {2, 0} puts the caret
  // after "pa". The field's text already contains it, so the overlay cannot go by the text alone.
  field->setMarkedText("pa", {2, 0});
  EXPECT_EQ(field->text(), "pa");
  EXPECT_TRUE(overlay->BrandList().empty()) << "\"pa\" would find many series";
  // The field counts as empty for the buttons too, so the microphone is still offered during the
  // composition.
  EXPECT_FALSE(overlay->audioBtn()->isHidden());
  type("帕萨特");  // the composition is committed as the chosen characters
  EXPECT_FALSE(field->markedTextRange());
  EXPECT_EQ(names(*overlay), Names{"帕萨特"});
}

TEST_F(CarSearchViewTest, TheDocumentsCopyServesUnlessItIsBeingRewritten) {
  struct Case {
    bool workingCopy;
    bool converting;
    bool fromWorkingCopy;
  };
  // The copy answers only when it exists and is not being rewritten. The two texts tell the
  // sources apart: 帕萨特 is in the prebuilt table alone, wejp in the copy alone.
  const Case cases[] = {{false, false, false}, {true, true, false}, {true, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "copy " << c.workingCopy << ", rewriting " << c.converting);
    if (c.workingCopy) writeWorkingCopy({{"沃恩轿跑", "3001", "WOENJIAOPAO", "wejp", "沃恩汽车", "沃恩"}});
    // Set ahead of opening, since the overlay picks its table as it opens.
    delegate().carSection().setDataConversionFlag(c.converting);
    auto overlay = openOverlay();
    type("帕萨特");
    EXPECT_EQ(names(*overlay), c.fromWorkingCopy ? Names{} : Names{"帕萨特"});
    clearAndType(*overlay, "wejp");
    EXPECT_EQ(names(*overlay), c.fromWorkingCopy ? Names{"沃恩轿跑"} : Names{});
    // Each case needs a fresh home. Ending with SetUp leaves the fixture ready for the TearDown
    // that the test framework runs after the last case.
    TearDown();
    SetUp();
  }
}

// A Documents copy that cannot be read whole is moved aside as it is met, the
// search answers from the prebuilt copy, and the next cache stamp (even the
// same one) has the next brand list rebuild the table, which then serves.
TEST_F(CarSearchViewTest, ADamagedDocumentsCopyIsSetAsideAndThePrebuiltOneServesUntilARebuild) {
  std::string path;  // in each case's fresh home
  // An unreadable file gives no bytes, so a copy that was not written shows up as a mismatch and
  // not as a crash.
  auto bytesOf = [&] { return platform::readFile(path).value_or(platform::Bytes{}); };
  // Starts from a sound copy, changes its bytes and puts them back whole, so each case differs
  // from a good file by its own damage alone.
  auto damage = [&](const std::function<void(platform::Bytes&)>& change) {
    writeWorkingCopy({{"沃恩轿跑", "3001", "WOENJIAOPAO", "wejp", "沃恩汽车", "沃恩"}});
    platform::Bytes bytes = bytesOf();
    change(bytes);
    ASSERT_TRUE(platform::writeFileAtomically(path, bytes));
  };
  struct Case {
    const char* what;
    std::function<void(platform::Bytes&)> change;
  };
  // The four cases fail at different depths. The emptied file, for one, is a valid database to
  // SQLite, so only the lack of its table gives it away.
  const Case cases[] = {
      {"not a database", [](platform::Bytes& b) { b.assign(3000, 'x'); }},
      {"cut short", [](platform::Bytes& b) { b.resize(1500); }},
      {"no table", [](platform::Bytes& b) { b.clear(); }},
      {"the table's page overwritten", [](platform::Bytes& b) {
         // The first 4096 bytes, with SQLite's header and schema, stay intact. The file therefore
         // opens normally and the damage shows only once the rows' page is read, which is why a
         // check of the header would not be enough.
         ASSERT_GE(b.size(), 8192u);
         std::fill(b.begin() + 4096, b.begin() + 8192, 0xA5);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    path = DatabaseQuery::workingCopyPath();
    // The stamp of this launch is stored; nothing waits for a rebuild.
    delegate().requestCacheTimeStamp();
    settle();
    // Lowered by hand, so that the flag found raised further down can only come from the second
    // stamp request.
    delegate().carSection().setTimeStampFlag(false);
    damage(c.change);
    // Remembered before the overlay meets the file, to compare with the one set aside.
    const platform::Bytes damaged = bytesOf();
    auto overlay = openOverlay();
    type("帕萨特");
    EXPECT_EQ(names(*overlay), Names{"帕萨特"});
    // The copy is moved, not duplicated: nothing is left under the working name, which leaves room
    // for the rebuilt table.
    EXPECT_FALSE(platform::fileExists(path));
    EXPECT_EQ(platform::readFile(path + ".damaged"), damaged) << "kept as it was";

    delegate().requestCacheTimeStamp();
    settle();
    EXPECT_TRUE(delegate().carSection().TimeStampFlag());
    // An empty brand object is enough here; it is used only to start the loading of the brand
    // list, which rebuilds the table.
    auto loader = CarStroe::initWithAttributes(Value());
    loader->getBrandData(false);
    // Both conditions are needed: the file may be there while the conversion is still running, and
    // during that time the search keeps to the prebuilt table.
    ASSERT_TRUE(runUntil([&] { return platform::fileExists(path) && !delegate().carSection().dataConversionFlag(); }));
    EXPECT_TRUE(DatabaseQuery::isSound(path));
    clearAndType(*overlay, "帕萨特");
    EXPECT_EQ(names(*overlay), Names{"帕萨特"});
    // A search that found the copy unreadable would have moved it aside again, so its presence
    // after the search shows that it was accepted.
    EXPECT_TRUE(platform::fileExists(path)) << "the rebuilt table serves";
    TearDown();
    SetUp();
  }
}

// The table is read on a worker as the overlay opens. A key typed while that
// read is under way does not wait for it: the list keeps what it showed and
// the field's text is answered when the table arrives, as a key after the
// handover is; a read whose file changed before it was handed over is dropped
// for a read of the new file.
TEST_F(CarSearchViewTest, TheTableReadOnOpeningAnswersAsOneReadAtTheKey) {
  // Both pinyin spellings begin with WOEN, so "woen" finds the two rows, and any row added later
  // with the same beginning joins them.
  writeWorkingCopy({{"沃恩轿跑", "3001", "WOENJIAOPAO", "wejp", "沃恩汽车", "沃恩"},
                    {"沃恩旅行", "3002", "WOENLVXING", "welx", "沃恩汽车", "沃恩"}});
  const Names both = {"沃恩轿跑", "沃恩旅行"};
  // Only the home screen is opened. The overlays below are built directly, so that the test
  // decides whether a key comes before or after the table.
  open();

  auto early = CarSearchView::initWithFrame({0, 0, 320, 548});
  EXPECT_TRUE(early->readingTable());
  // Setting the text and calling the change handler stands for one key. Nothing lets the main loop
  // run between construction and this point, so the table cannot have been handed over yet.
  early->searchField()->setText("woen");
  early->doTextFieldValueChanged();
  EXPECT_TRUE(early->keyWaitsForTable());
  EXPECT_TRUE(early->readingTable()) << "the key started no read of its own";
  EXPECT_TRUE(names(*early).empty());
  EXPECT_FALSE(early->clearButton()->isHidden()) << "the field shows its text at once";
  // Lets the worker finish and its result reach the overlay, which then answers the key that was
  // waiting.
  settle();
  EXPECT_FALSE(early->keyWaitsForTable());
  EXPECT_FALSE(early->readingTable());
  EXPECT_EQ(names(*early), both);
  early->doTextFieldValueChanged();
  EXPECT_EQ(names(*early), both);

  // The same text as before, but with the table handed over first; the key is then answered within
  // the call, with no settling in between.
  auto late = CarSearchView::initWithFrame({0, 0, 320, 548});
  settle();
  EXPECT_FALSE(late->readingTable());
  EXPECT_TRUE(late->holdsTable()) << "handed over before any key";
  late->searchField()->setText("woen");
  late->doTextFieldValueChanged();
  EXPECT_FALSE(late->keyWaitsForTable());
  EXPECT_EQ(names(*late), both);

  // The table changes while the overlay's read is under way, and the search
  // is told: the first read is superseded, the new file's serves.
  auto superseded = CarSearchView::initWithFrame({0, 0, 320, 548});
  superseded->searchField()->setText("woen");
  superseded->doTextFieldValueChanged();
  // Replaced whole, as a rebuild does: the read under way keeps the old file.
  const std::string working = DatabaseQuery::workingCopyPath();
  // The new table is completed under a neighbouring name, so the working name refers to a whole
  // file at every moment, first the old one and then the new.
  const std::string next = working + ".next";
  ASSERT_TRUE(platform::writeFileAtomically(next, platform::readFile(working).value_or(platform::Bytes{})));
  {
    // The enclosing block closes the database before the rename, so the added row is in the file
    // by then.
    auto db = platform::SqliteDatabase::open(next, platform::SqliteDatabase::Access::ReadWriteCreate);
    ASSERT_TRUE(db);
    ASSERT_TRUE(db->execute("INSERT INTO BrandTable(SERIESNAME, SERIESID, QUANPIN, JIANPIN, BRANDNAME, PINPAINAME) "
                            "VALUES('沃恩跑车', '3003', 'WOENPAOCHE', 'wepc', '沃恩汽车', '沃恩')"));
  }
  ASSERT_EQ(::rename(next.c_str(), working.c_str()), 0);
  // Posted after the rename, because an overlay that reads again on hearing it must find the new
  // file under the working name.
  platform::NotificationCenter::defaultCenter().post(kSeriesSearchTableChangedNotification);
  settle();
  EXPECT_TRUE(superseded->holdsTable());
  EXPECT_EQ(names(*superseded), (Names{"沃恩轿跑", "沃恩旅行", "沃恩跑车"})) << "the waiting key, from the new file";
  superseded->doTextFieldValueChanged();
  EXPECT_EQ(names(*superseded), (Names{"沃恩轿跑", "沃恩旅行", "沃恩跑车"}));
  // An overlay that held the older table was told too, and answers from the new one.
  late->doTextFieldValueChanged();
  EXPECT_EQ(names(*late), (Names{"沃恩轿跑", "沃恩旅行", "沃恩跑车"}));

  // A file changed with nobody told: the next key reads it on a worker too.
  writeWorkingCopy({{"沃恩越野", "3004", "WOENYUEYE", "weyy", "沃恩汽车", "沃恩"}});
  // Nothing was posted this time, so the overlay has to notice the change by itself when the key
  // comes. It then behaves as on opening: the key waits and the old names stay.
  late->doTextFieldValueChanged();
  EXPECT_TRUE(late->keyWaitsForTable());
  EXPECT_EQ(names(*late), (Names{"沃恩轿跑", "沃恩旅行", "沃恩跑车"})) << "the list stays until the table arrives";
  settle();
  // Four names, because writing the copy again added its row to the three already there.
  EXPECT_EQ(names(*late), (Names{"沃恩轿跑", "沃恩旅行", "沃恩跑车", "沃恩越野"}));
}

// Every text of the case table, typed into an overlay whose table is still
// being read, finds what it finds once the table is held; the text in the
// field when the table arrives is the one answered, and an emptied field
// keeps its history.
TEST_F(CarSearchViewTest, AKeyTypedBeforeTheTableArrivesFindsWhatAKeyAfterItFinds) {
  open();
  for (const TypedText& c : kTypedTexts) {
    SCOPED_TRACE(c.text);
    // A new overlay for each text: once one holds its table, keys no longer wait, and the case
    // would test nothing new.
    auto overlay = CarSearchView::initWithFrame({0, 0, 320, 548});
    // Two keys in a row before the table comes. Only the second text may be answered; a list for
    // "pasate" would mean that the overlay had kept the text of the first key.
    overlay->searchField()->setText("pasate");
    overlay->doTextFieldValueChanged();
    overlay->searchField()->setText(c.text);
    overlay->doTextFieldValueChanged();
    EXPECT_TRUE(overlay->keyWaitsForTable());
    settle();
    EXPECT_FALSE(overlay->keyWaitsForTable());
    EXPECT_EQ(names(*overlay), c.expected);
    EXPECT_EQ(rows(*overlay), static_cast<int>(c.expected.size()));
    EXPECT_EQ(overlay->tableview()->isHidden(), c.expected.empty());
  }

  writeHistory(Value::array({entry("1", "帕萨特")}));
  auto emptied = CarSearchView::initWithFrame({0, 0, 320, 548});
  emptied->searchField()->setText("pasate");
  emptied->doTextFieldValueChanged();
  emptied->searchField()->setText("");
  emptied->doTextFieldValueChanged();
  // Emptying the field cancels the waiting key, so the arriving table has nothing to answer and
  // leaves the history alone.
  EXPECT_FALSE(emptied->keyWaitsForTable());
  settle();
  // The history's one name is also what "pasate" finds, so the names cannot tell the two apart;
  // this flag and the extra clear row do.
  EXPECT_TRUE(emptied->readHistoryFlag());
  EXPECT_EQ(names(*emptied), Names{"帕萨特"});
  EXPECT_EQ(rows(*emptied), 2) << "the history and its clear row";
}

TEST_F(CarSearchViewTest, ARowOpensItsSeriesAndPutsItFirstInTheHistory) {
  auto overlay = openOverlay();
  type("pasate");
  ASSERT_EQ(rows(*overlay), 1);
  auto row = cell(*overlay, 0);
  ASSERT_TRUE(row);
  EXPECT_EQ(row->titleLbl()->text(), "帕萨特");
  EXPECT_EQ(row->brandLbl()->text(), "上汽大众");
  EXPECT_TRUE(row->clearLbl()->isHidden());
  // The tap does two things, opening the page and recording the series, and both are checked
  // before any time passes.
  platform::TestDriver::tap(row->carBtn());
  auto page = std::dynamic_pointer_cast<CarSeriesViewController>(top());
  ASSERT_TRUE(page) << "pushed on the home container";
  EXPECT_EQ(page->seriesID(), "1735");
  EXPECT_FALSE(overlay->searchField()->isFirstResponder());
  const Value stored = history();
  ASSERT_EQ(stored.size(), 1u) << "recorded at once, before the push has ended";
  EXPECT_EQ(stored[0], entry("1735", "帕萨特", "上汽大众"));

  // Back from the series page, an overlay in history mode shows it first.
  runFor(ParentViewController::kPushDuration + 0.01);
  // Written behind the overlay's back with 甲 first; Del_Click then puts the overlay in history
  // mode with that order loaded.
  writeHistory(Value::array({entry("1", "甲"), entry("1735", "帕萨特", "上汽大众")}));
  overlay->Del_Click();
  EXPECT_TRUE(overlay->readHistoryFlag());
  // The file now has the other order, as after a visit to the series page. Only the notification
  // makes the overlay read it again, so the order seen below proves the reload.
  writeHistory(Value::array({entry("1735", "帕萨特", "上汽大众"), entry("1", "甲")}));
  platform::NotificationCenter::defaultCenter().post(kSearchReloadDataNotification);
  EXPECT_EQ(names(*overlay), (Names{"帕萨特", "甲"}));
  ASSERT_EQ(rows(*overlay), 3) << "and the clear row";
  EXPECT_FALSE(cell(*overlay, 2)->clearLbl()->isHidden());
  EXPECT_EQ(cell(*overlay, 2)->clearLbl()->text(), "清除历史记录");
}

TEST_F(CarSearchViewTest, TheHistoryKeepsOneEntryPerSeriesAndAtMostTwenty) {
  open();
  // A cell without a table: the cell itself records its item, so the history can be tested without
  // any overlay.
  auto row = CarSearchViewCell::initWithItem(Value{{"seriesname", "新车"}, {"seriesID", 12}, {"brand", "新"}},
                                             kCarSearchViewCellIdentifier);
  struct Case {
    const char* what;
    // Null stands for a file that is not a list at all.
    Value before;
    Value item;
    std::vector<std::string> idsAfter;  // "" for an empty or untouched file
  };
  // Entries run from newest to oldest, so "20" is the one to go when a new series comes in.
  Value twenty = Value::array();
  for (int i = 1; i <= 20; ++i) twenty.push_back(entry(std::to_string(i), "s" + std::to_string(i)));
  // Stops at 19 on purpose: these are the entries that remain after the oldest has dropped out,
  // and with "99" in front they make twenty again.
  std::vector<std::string> twentyIds;
  for (int i = 1; i <= 19; ++i) twentyIds.push_back(std::to_string(i));
  // Expected order after "12" moves up: 12, 1 to 11, then 13 to 20, still twenty, because its old
  // entry leaves before the limit is applied.
  std::vector<std::string> movedFirst = {"12"};
  for (int i = 1; i <= 20; ++i)
    if (i != 12) movedFirst.push_back(std::to_string(i));
  // In the first case the stored id is the text "12" and the row's id the number 12; they count as
  // one series, so the old entry is replaced and not joined by a second.
  const Case cases[] = {
      {"same id as text and as number", Value::array({entry("12", "旧名"), entry("3", "丙")}),
       Value{{"seriesname", "新车"}, {"seriesID", 12}, {"brand", "新"}}, {"12", "3"}},
      {"the 21st series drops the oldest", twenty,
       Value{{"seriesname", "新车"}, {"seriesID", "99"}, {"brand", "新"}},
       [&] { auto ids = twentyIds; ids.insert(ids.begin(), "99"); return ids; }()},
      {"a listed series moves up without dropping any", twenty,
       Value{{"seriesname", "新车"}, {"seriesID", "12"}, {"brand", "新"}}, movedFirst},
      {"no series name records nothing", Value::array({entry("3", "丙")}),
       Value{{"seriesID", "3"}, {"brand", "新"}}, {"3"}},
      {"an unreadable file starts afresh", Value(), Value{{"seriesname", "新车"}, {"seriesID", "5"}}, {"5"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.before.is_null()) {
      ASSERT_TRUE(platform::writeFileAtomically(carSearchHistoryPath(), std::string("not a list")));
    } else {
      writeHistory(c.before);
    }
    row->updateWithItem(c.item);
    row->saveSearchHistory();
    std::vector<std::string> ids;
    // Compared as text, so ids kept as numbers and as strings can share one expectation.
    for (const Value& e : history()) ids.push_back(platform::textOf(e, "SeriesID"));
    EXPECT_EQ(ids, c.idsAfter);
  }
  // The entry keeps the id as the row held it.
  writeHistory(Value::array());
  row->updateWithItem(Value{{"seriesname", "新车"}, {"seriesID", 12}, {"brand", "新"}});
  row->saveSearchHistory();
  // Matching goes by text, but storing does not convert: an id that came as a number is written
  // back as a number.
  EXPECT_TRUE(platform::isNumber(history()[0]["SeriesID"]));
}

TEST_F(CarSearchViewTest, TheClearRowEmptiesTheHistoryAndOpensNothing) {
  // One id as text and one as a number, both of which the list has to show.
  writeHistory(Value::array({entry("1735", "帕萨特", "上汽大众"), entry(1014, "奥迪A4L", "一汽-大众奥迪")}));
  auto overlay = openOverlay();
  EXPECT_TRUE(overlay->readHistoryFlag());
  EXPECT_EQ(names(*overlay), (Names{"帕萨特", "奥迪A4L"}));
  ASSERT_EQ(rows(*overlay), 3);
  EXPECT_FALSE(overlay->tableview()->isHidden());
  auto clearRow = cell(*overlay, 2);
  // The clear row is the same kind of cell with the same button as a series row, so the cell has
  // to tell what its tap means.
  platform::TestDriver::tap(clearRow->carBtn());
  EXPECT_EQ(top(), home) << "no page opened";
  EXPECT_TRUE(history().empty());
  // Clearing leaves a file with an empty list in it and does not delete the file.
  EXPECT_TRUE(platform::fileExists(carSearchHistoryPath()));
  // With nothing left the overlay leaves history mode, so the clear row does not remain alone in
  // the list.
  EXPECT_FALSE(overlay->readHistoryFlag());
  EXPECT_EQ(rows(*overlay), 0);
  EXPECT_TRUE(overlay->tableview()->isHidden());
  EXPECT_FALSE(overlay->searchField()->isFirstResponder());
}

TEST_F(CarSearchViewTest, TheClearButtonShowsTheHistoryWithoutAnEditingEvent) {
  writeHistory(Value::array({entry("1735", "帕萨特", "上汽大众")}));
  auto overlay = openOverlay();
  int edits = 0;
  platform::NotificationCenter::defaultCenter().addObserver(
      this, platform::kTextFieldTextDidChangeNotification, [&](const platform::Notification&) { ++edits; });
  type("bmw");
  EXPECT_EQ(overlay->BrandList().size(), kBmwSeries.size());
  EXPECT_FALSE(overlay->readHistoryFlag());
  // Typing posts editing notifications; the count is held here so that the tap on the clear button
  // can be seen to add none. The history must therefore come from the button's own handler.
  const int typed = edits;
  platform::TestDriver::tap(overlay->clearButton());
  EXPECT_EQ(edits, typed);
  EXPECT_EQ(overlay->searchField()->text(), "");
  EXPECT_TRUE(overlay->clearButton()->isHidden());
  EXPECT_FALSE(overlay->audioBtn()->isHidden());
  EXPECT_EQ(names(*overlay), Names{"帕萨特"});
  EXPECT_EQ(rows(*overlay), 2);
  // The handler refers to a local counter, so it must be gone before this function returns.
  platform::NotificationCenter::defaultCenter().removeObserver(this);
}

// Stands in for the screen that owns the overlay and counts how often the overlay hands itself
// back; a correct close makes exactly one call.
class CountingOwner : public SearchOverlayOwner {
 public:
  void callSearchView() override { ++calls; }
  int calls = 0;
};

TEST_F(CarSearchViewTest, TwoCancelsCloseOnceAndTheTopBarSlidesOut) {
  struct Case {
    double screen;
    bool fromHome;
    bool handedBackAtOnce;
  };
  // Only the tall screen entered from home hands back at the start of the closing animation; the
  // other two do so by its end.
  const Case cases[] = {{568, true, true}, {568, false, false}, {480, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.screen << (c.fromHome ? " from home" : " from the car section"));
    open(c.screen);
    auto owner = std::make_shared<CountingOwner>();
    // The overlay is 20 points shorter than the screen: 548 of 568 and 460 of 480.
    auto overlay = CarSearchView::initWithFrame({0, 0, 320, c.screen == 568 ? 548.0 : 460.0});
    overlay->setCallback(owner);
    overlay->setHomepageClickFlag(c.fromHome);
    overlay->otherPageAnimate();
    home->view()->addSubview(overlay);
    // The button already reports its place at the end of the slide, although the slide has only
    // begun.
    EXPECT_EQ(overlay->cancelButton()->frame(), (Rect{272, 9, 43, 30}));
    overlay->Cancle_Click();
    EXPECT_EQ(owner->calls, 0) << "ignored while it slides in";
    runFor(CarSearchView::kOtherPageAnimateDuration + 0.01);
    overlay->Cancle_Click();
    // The second cancel comes with no time in between, while the first is still closing, and must
    // not cause another call.
    overlay->Cancle_Click();
    EXPECT_EQ(owner->calls, c.handedBackAtOnce ? 1 : 0);
    runFor(CarSearchView::kAnimationDuration + 0.01);
    EXPECT_EQ(owner->calls, 1);
    // On a screen 320 points wide, 330 is just past the right edge, so button and title bar have
    // both left the view.
    EXPECT_EQ(overlay->cancelButton()->frame(), (Rect{330, 9, 43, 30}));
    EXPECT_EQ(overlay->titleBackground()->frame(), (Rect{330, 0, 320, 48}));
    TearDown();
    SetUp();
  }
}

TEST_F(CarSearchViewTest, RowsRepaintWhenTheThemeChanges) {
  writeHistory(Value::array({entry("1735", "帕萨特", "上汽大众")}));
  auto overlay = openOverlay();
  // The cells are fetched once and kept, so the checks after the switch are about these same
  // objects repainting and not about new cells made in new colours.
  auto row = cell(*overlay, 0);
  auto clearRow = cell(*overlay, 1);
  EXPECT_EQ(row->titleLbl()->textColor(), Color::rgb255(69, 69, 69));
  EXPECT_EQ(row->carBtn()->backgroundColor(), Color::rgb255(236, 236, 236));
  EXPECT_EQ(overlay->titleBackground()->backgroundColor(), Color::rgb255(53, 160, 217));
  setThemeMode(kThemeModeBlack);
  EXPECT_EQ(row->titleLbl()->textColor(), Color::rgb255(165, 175, 187));
  EXPECT_EQ(row->brandLbl()->textColor(), Color::rgb255(110, 119, 130));
  EXPECT_EQ(clearRow->clearLbl()->textColor(), Color::rgb255(61, 132, 170));
  EXPECT_EQ(row->carBtn()->backgroundColor(), Color::rgb255(36, 37, 41));
  EXPECT_EQ(overlay->titleBackground()->backgroundColor(), Color::rgb255(61, 132, 170));
  EXPECT_DOUBLE_EQ(overlay->audioBtn()->alpha(), 0.6);
  EXPECT_EQ(overlay->searchField()->tintColor(), Color::rgb255(61, 132, 170));
  EXPECT_EQ(overlay->searchField()->keyboardAppearance(), platform::KeyboardAppearance::Dark);
  // Back to the day theme, to show that the colours follow the mode each time and not only on the
  // first change.
  setThemeMode(kThemeModeNormal);
  EXPECT_EQ(row->titleLbl()->textColor(), Color::rgb255(69, 69, 69));
  EXPECT_EQ(clearRow->clearLbl()->textColor(), Color::rgb255(166, 166, 166));
}

// ---- Voice ----------------------------------------------------------------------

class CarVoiceSearchTest : public CarSearchViewTest {
 protected:
  platform::services::SpeechRecognizer& recognizer(CarSearchView& overlay) { return *overlay.recognizer(); }
  // Judged by whether the panel hangs in this overlay and not by whether it exists, because the
  // panel object is kept after closing and used again.
  bool panelOpen(CarSearchView& overlay) {
    return overlay.audioView() && overlay.audioView()->superview().get() == &overlay;
  }
};

TEST_F(CarVoiceSearchTest, EachResultIsAppendedToTheFieldAndSearched) {
  auto overlay = openOverlay();
  EXPECT_EQ(recognizer(*overlay).parameter("domain"), "iat");
  EXPECT_EQ(recognizer(*overlay).parameter("grammarID"), "iat");
  platform::TestDriver::tap(overlay->audioBtn());
  EXPECT_EQ(events().back(), "yuyinsouche");
  EXPECT_TRUE(panelOpen(*overlay));
  EXPECT_FALSE(overlay->searchField()->isFirstResponder());
  ASSERT_TRUE(recognizer(*overlay).isListening());
  ASSERT_TRUE(recognizer(*overlay).answerPhrase("帕萨"));
  // The recogniser's answer reaches the overlay with a delay, so a moment has to pass before its
  // effects can be checked.
  runFor(0.01);
  EXPECT_FALSE(panelOpen(*overlay)) << "gone at the end of speech";
  EXPECT_EQ(overlay->searchField()->text(), "帕萨");
  EXPECT_EQ(overlay->speechContent(), "帕萨");
  EXPECT_FALSE(overlay->clearButton()->isHidden());

  // Entered by the method, not by a tap, because the microphone is hidden while the field holds
  // text.
  overlay->entryAudioSearch();
  ASSERT_TRUE(recognizer(*overlay).answerPhrase("特"));
  runFor(0.01);
  // The second phrase continues the first: "帕萨" and "特" join to the full name, which the search
  // then finds.
  EXPECT_EQ(overlay->searchField()->text(), "帕萨特") << "no separator";
  EXPECT_EQ(names(*overlay), Names{"帕萨特"});

  // A report without any result changes nothing.
  overlay->onResults(Value::array(), true);
  // A list with one empty object is also a report without words, and it must not clear or repeat
  // the text.
  overlay->onResults(Value::array({Value::object()}), true);
  EXPECT_EQ(overlay->searchField()->text(), "帕萨特");
}

TEST_F(CarVoiceSearchTest, TheVolumeBarStaysInsideItsTrack) {
  struct Case {
    double screen;
    int volume;
    Rect bar;
  };
  // The bar's height is the volume held between 0 and 35, and it grows upwards from a fixed
  // bottom: 355 + 35, 372 + 18 and 390 + 0 are all 390. On the tall screen everything lies 88
  // points lower, so 443 + 35 = 478.
  const Case cases[] = {{480, 40, {136, 355, 45, 35}}, {480, -3, {136, 390, 45, 0}},
                        {480, 18, {136, 372, 45, 18}}, {568, 40, {136, 443, 45, 35}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.screen << " points, volume " << c.volume);
    auto overlay = openOverlay(c.screen);
    overlay->entryAudioSearch();
    overlay->onVolumeChanged(c.volume);
    EXPECT_EQ(overlay->volueView()->frame(), c.bar);
    // The next case may have another screen height, and an open home screen would be kept as it
    // is.
    TearDown();
    SetUp();
  }
}

TEST_F(CarVoiceSearchTest, FailuresShowTheirNoticesAndOnlyTheNormalEndClosesThePanel) {
  auto overlay = openOverlay();
  // The refusal is a static setting of the recogniser and not of this overlay, so it has to be
  // taken back below before listening can start.
  platform::services::SpeechRecognizer::setStartRefused(true);
  overlay->entryAudioSearch();
  // A refused start leaves the panel standing, with the notice placed above it as the overlay's
  // last subview.
  EXPECT_TRUE(panelOpen(*overlay));
  ASSERT_TRUE(overlay->notice());
  EXPECT_EQ(overlay->notice()->superview(), overlay) << "over the panel";
  EXPECT_EQ(overlay->subviews().back(), overlay->notice());
  EXPECT_EQ(notices_.back(), "启动识别服务失败，请稍后重试");
  runFor(CarSearchView::kNoticeSeconds + 1);
  EXPECT_FALSE(overlay->notice()) << "dropped once hidden";
  platform::services::SpeechRecognizer::setStartRefused(false);

  overlay->entryAudioSearch();
  ASSERT_TRUE(recognizer(*overlay).answerError(20001));
  runFor(0.01);
  EXPECT_EQ(notices_.back(), "网络不稳定，请稍后再试");
  EXPECT_TRUE(panelOpen(*overlay));
  // Counted so that the next error can be shown to add no notice: hearing no speech is passed over
  // in silence and leaves the panel open.
  const std::size_t shown = notices_.size();
  overlay->onError({platform::services::kSpeechErrorNoSpeech, ""});
  EXPECT_TRUE(panelOpen(*overlay));
  EXPECT_EQ(notices_.size(), shown);
  // Code 0 reports that recognition ended normally, which is the one report here that takes the
  // panel away.
  overlay->onError({0, ""});
  EXPECT_FALSE(panelOpen(*overlay));
}

TEST_F(CarVoiceSearchTest, ReopeningKeepsThePanelOfTheFirstOpeningsTheme) {
  auto overlay = openOverlay();
  overlay->entryAudioSearch();
  auto panel = overlay->audioView();
  // Gives the bar a height of 20, inside its range, which is looked for again after the panel has
  // been closed and reopened.
  overlay->onVolumeChanged(20);
  const Color dayBar = overlay->volueView()->backgroundColor();
  EXPECT_EQ(dayBar, Color::rgb255(50, 214, 197));
  platform::TestDriver::tap(overlay->closeBtn());
  EXPECT_FALSE(panelOpen(*overlay));
  EXPECT_TRUE(overlay->searchField()->isFirstResponder()) << "back to typing";
  EXPECT_FALSE(recognizer(*overlay).isListening());
  EXPECT_EQ(overlay->superview(), home->view()) << "the search button's overlay stays";
  setThemeMode(kThemeModeBlack);
  overlay->entryAudioSearch();
  // The same panel object comes back, so the colour and the height it was last given are still
  // there, although the theme has changed in between.
  EXPECT_EQ(overlay->audioView(), panel);
  EXPECT_EQ(overlay->volueView()->backgroundColor(), dayBar);
  EXPECT_EQ(overlay->volueView()->frame().height(), 20);
}

TEST_F(CarVoiceSearchTest, ClosingThePanelOfTheHomeVoiceButtonClosesTheOverlay) {
  open();
  // The home screen's own voice button opens overlay and panel together, and the overlay remembers
  // this way in for as long as it lives.
  tap(band(1).audioBtn());
  auto overlay = home->searchView();
  ASSERT_TRUE(overlay);
  ASSERT_TRUE(panelOpen(*overlay));
  // Back to text, then the overlay's own microphone: closing still closes everything.
  ASSERT_TRUE(recognizer(*overlay).answerError(0));
  // Lets the normal end arrive; it closes the panel but leaves the overlay, so the user is back at
  // the text field.
  runFor(0.01);
  EXPECT_FALSE(panelOpen(*overlay));
  platform::TestDriver::tap(overlay->audioBtn());
  ASSERT_TRUE(panelOpen(*overlay));
  // The same button that returns to typing in an overlay opened for text search takes the whole
  // overlay down here, since voice was the way in.
  platform::TestDriver::tap(overlay->closeBtn());
  EXPECT_FALSE(overlay->superview()) << "handed back at the start of its fade";
  EXPECT_FALSE(overlay->searchField()->isFirstResponder());
}

}  // namespace
}  // namespace vorn
