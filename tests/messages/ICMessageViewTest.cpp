// The older inbox: its row (the unread dot by count and name width, the date,
// the head picture or its placeholder, the theme) and the list that shows
// the conversation records it is given, whose selected row opens the
// conversation on the home container.
#include <cmath>
#include <memory>
#include <optional>
#include <string>

#include "core/Theme.h"
#include "messages/ICMessageView.h"
#include "messages/ICMessageViewCell.h"
#include "messages/MessageContentViewController.h"
#include "messages/MessageScreenFixture.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMetrics.h"

namespace vorn {
namespace {

using platform::Color;
using platform::Rect;
using platform::TestDriver;
using platform::Value;

// A name far wider than the 125-point label.
constexpr char kLongName[] = "沃恩车友会江南分会的会长大人";

// Builds one inbox record. The uId is "6" put before the msgid, so "5001" gives "65001", which the
// tap test looks for on the opened conversation. A count or head address left as nullopt leaves
// its key out of the record, which is a different input from an empty text.
Value conversation(const std::string& msgid, const std::string& name, std::optional<Value> count,
                   std::optional<std::string> headIcon = std::nullopt) {
  // The date is in seconds: 1796860800 is midnight UTC on 10 December 2026, and the row test
  // expects it as "2026-12-10 08:00", eight hours ahead.
  Value record{{"uName", name},
               {"msgid", msgid},
               {"uId", "6" + msgid},
               {"date", "1796860800"},
               {"msgContent", "周末一起去川西吗？"}};
  if (count) record["newmsgNum"] = *count;
  if (headIcon) record["headIcon"] = *headIcon;
  return record;
}

// Gives the tests a row on its own or a whole list. The list is hung in the opener's view, so a
// test that wants one calls open() first.
class ICMessageViewTest : public test::MessageScreenTest {
 protected:
  std::shared_ptr<ICMessageViewCell> row() {
    auto cell = ICMessageViewCell::initWithStyle(platform::TableViewCellStyle::Default, kICMessageViewCellIdentifier);
    // No table sizes this row, so it gets its frame by hand. The frames expected further down
    // follow from it, such as the line at y 69, one point above the bottom edge of 70.
    cell->setFrame({0, 0, 320, 70});
    return cell;
  }
  std::shared_ptr<ICMessageView> list(const Value& records) {
    auto inbox = ICMessageView::initWithFrame(opener->view()->bounds());
    opener->view()->addSubview(inbox);
    // The records go in once the list is in the view tree, and the layout pass and settle()
    // follow, so that rows exist when a test asks the table for them.
    inbox->setMessages(records);
    inbox->layoutIfNeeded();
    settle();
    return inbox;
  }
};

// The dot's x is the name's left edge of 76, plus the width of the name, plus 3 points. The short
// name therefore gives its width plus 79, and the wide one 76 + 120 + 3 = 199. A count that is
// missing or empty still shows the dot; text "0" and number 0 both hide it.
TEST_F(ICMessageViewTest, TheDotShowsUnlessTheCountReadsZeroAndSitsJustBehindTheName) {
  auto cell = row();
  EXPECT_TRUE(cell->dotView()->isHidden()) << "hidden before any record";
  // The width is rounded up to a whole point before the offset is added, and the frames are
  // compared exactly, so the expected value has to be rounded the same way.
  const double shortWidth =
      std::ceil(platform::TextMetrics::lineWidth("江南小周", platform::Font::systemFont(14)));
  struct Case {
    const char* name;
    std::optional<Value> count;
    std::string userName;
    bool shown;
    // Read where the dot is shown; the 0 in the hidden cases is never compared.
    double x;
  };
  const Case cases[] = {
      {"text 0", Value("0"), "江南小周", false, 0},
      {"number 0", Value(0), "江南小周", false, 0},
      {"text 3", Value("3"), "江南小周", true, shortWidth + 79},
      {"missing", std::nullopt, "江南小周", true, shortWidth + 79},
      {"empty text", Value(""), "江南小周", true, shortWidth + 79},
      // Past the label's 125 points the name counts as 120: x 199, not past the label.
      {"wide name", Value("3"), kLongName, true, 199},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // One row takes every record in turn, as a reused row would, so "text 3" also proves that a
    // dot hidden by the record before comes back.
    cell->updateInfo(conversation("5001", c.userName, c.count));
    EXPECT_EQ(cell->dotView()->isHidden(), !c.shown);
    if (c.shown) {
      EXPECT_EQ(cell->dotView()->frame(), (Rect{c.x, 6, 6, 6}));
    }
  }
  // Guards the wide case: were the name to measure less than the label's 125 points, the case
  // would no longer test the limit.
  EXPECT_GT(platform::TextMetrics::lineWidth(kLongName, platform::Font::systemFont(14)), 150);
  // Anything but a record changes nothing.
  cell->updateInfo(Value());
  // The wide name came last in the loop with its dot shown, so both must still be there after a
  // null value and an empty array.
  cell->updateInfo(Value::array());
  EXPECT_EQ(cell->nameLabel()->text(), kLongName);
  EXPECT_FALSE(cell->dotView()->isHidden());
}

TEST_F(ICMessageViewTest, TheRowShowsTheRecordInItsTaggedViews) {
  auto cell = row();
  cell->updateInfo(conversation("5001", "江南小周", Value("2")));
  struct Case {
    std::int64_t tag;
    Rect frame;
    std::string text;
  };
  const Case cases[] = {{kICMessageNameTag, {76, 6, 125, 20}, "江南小周"},
                        {kICMessageDateTag, {210, 10, 100, 15}, "2026-12-10 08:00"},
                        {kICMessageContentTag, {76, 45, 220, 15}, "周末一起去川西吗？"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tag);
    auto label = std::dynamic_pointer_cast<platform::Label>(cell->contentView()->viewWithTag(c.tag));
    ASSERT_TRUE(label);
    EXPECT_EQ(label->frame(), c.frame);
    EXPECT_EQ(label->text(), c.text);
  }
  EXPECT_EQ(cell->contentView()->viewWithTag(kICMessageLineTag)->frame(), (Rect{0, 69, 320, 1}));
  EXPECT_EQ(cell->UserImg()->frame(), (Rect{15, 10, 50, 50}));
  // The row hands back the whole record it was given, equal key by key to a newly built one.
  EXPECT_EQ(cell->Iteminfo(), conversation("5001", "江南小周", Value("2")));
}

TEST_F(ICMessageViewTest, WithoutAHeadAddressTheBigPlaceholderShowsAtOnceWithoutASpinner) {
  auto cell = row();
  EXPECT_TRUE(cell->loadingview()->isAnimating()) << "spins from its making";
  cell->updateInfo(conversation("5001", "江南小周", Value("2")));
  EXPECT_FALSE(cell->loadingview()->isAnimating());
  EXPECT_EQ(cell->UserImg()->image(), platform::Image::imageNamed(kICMessageHeadBigPicture));
  // With no headIcon in the record, nothing is asked of the portal.
  EXPECT_EQ(portal().requestCount(), 0u);
}

// The row shows the small placeholder while it waits, then either the picture or the same
// placeholder, at alpha 0.7 by night. The image is compared with the placeholder to tell which of
// the two happened.
TEST_F(ICMessageViewTest, AHeadPictureLoadsOrLeavesTheSmallPlaceholderDimmedAtNight) {
  struct Case {
    const char* name;
    bool night;
    std::string path;
    bool loads;
    double alpha;
  };
  const Case cases[] = {{"loaded", false, "/pic/88x88/member-60001.jpg", true, 1.0},
                        {"missing by day", false, "/missing/head.jpg", false, 1.0},
                        {"missing at night", true, "/missing/head.jpg", false, 0.7}};
  portal().overrideRoute("/missing/head.jpg", {.status = 404, .body = "", .contentType = "text/plain"});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // No case turns the day back on, so the night case has to stay last. The theme is set before
    // the row is made.
    if (c.night) setNight();
    auto cell = row();
    cell->updateInfo(conversation("5001", "江南小周", Value("2"), url(c.path)));
    EXPECT_EQ(cell->userImgURL(), url(c.path));
    EXPECT_EQ(cell->UserImg()->image(), platform::Image::imageNamed(kICMessageHeadSmallPicture));
    // The spinner stops on success and on failure alike, so one wait serves every case and the
    // image is looked at after the load has ended.
    ASSERT_TRUE(runUntil([&] { return !cell->loadingview()->isAnimating(); }));
    const auto shown = cell->UserImg()->image();
    EXPECT_EQ(shown != platform::Image::imageNamed(kICMessageHeadSmallPicture), c.loads);
    if (c.loads) {
      // The width tells the served 88x88 picture from any other image that is not the placeholder.
      EXPECT_EQ(shown->pixelWidth(), 88);
    } else {
      EXPECT_DOUBLE_EQ(cell->UserImg()->alpha(), c.alpha);
    }
  }
  const auto sent = portal().requestsTo("/missing/head.jpg");
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent.front().header("Accept"), "image/*");
  EXPECT_EQ(sent.front().header("Cookie"), "");
}

TEST_F(ICMessageViewTest, TheRowRepaintsForTheTheme) {
  auto cell = row();
  struct Look {
    Color head, name, date, message, line;
    platform::ActivityIndicatorViewStyle spinner;
  };
  const Look day{Color::rgb255(246, 246, 246), Color::rgb255(69, 69, 69), Color::rgb255(148, 148, 148),
                 Color::rgb255(148, 148, 148), Color::rgb255(223, 223, 223), platform::ActivityIndicatorViewStyle::Gray};
  const Look night{Color::rgb255(65, 65, 65),    Color::rgb255(165, 175, 187), Color::rgb255(165, 175, 187),
                   Color::rgb255(110, 119, 130), Color::rgb255(55, 57, 62),    platform::ActivityIndicatorViewStyle::White};
  // Reads the one row made above, so calling it twice compares the same views before and after the
  // change of theme. The row and its content view stay clear in both.
  auto expectLook = [&](const Look& look) {
    EXPECT_EQ(cell->UserImg()->backgroundColor(), look.head);
    EXPECT_EQ(cell->nameLabel()->textColor(), look.name);
    EXPECT_EQ(cell->dateLabel()->textColor(), look.date);
    EXPECT_EQ(cell->contentLabel()->textColor(), look.message);
    EXPECT_EQ(cell->lineView()->backgroundColor(), look.line);
    EXPECT_EQ(cell->loadingview()->activityIndicatorViewStyle(), look.spinner);
    EXPECT_EQ(cell->backgroundColor(), Color::clear());
    EXPECT_EQ(cell->contentView()->backgroundColor(), Color::clear());
  };
  expectLook(day);
  setNight();
  // A row that exists already repaints on this notification, while the row made at the end takes
  // the night colours at its making, with no post after it.
  platform::NotificationCenter::defaultCenter().post(kThemeChangeNotify);
  expectLook(night);
  EXPECT_EQ(row()->nameLabel()->textColor(), night.name) << "a row made at night";
}

// A row made by day and reused after night came on shows the night colour
// when it is selected.
TEST_F(ICMessageViewTest, ASelectedRowTakesTheColourOfTheThemeAtTheTimeOfSelection) {
  open();
  auto inbox = list(Value::array({conversation("5001", "江南小周", Value("2"))}));
  auto cell = inbox->tableView()->cellForRowAtIndexPath({0, 0});
  ASSERT_TRUE(cell && cell->selectedBackgroundView());
  EXPECT_EQ(cell->selectedBackgroundView()->backgroundColor(), Color::rgb255(223, 223, 223));
  // Kept to compare identity. The shared pointer still holds the old row while the table is asked
  // again, so a newly made row could not turn up at the same address.
  const auto* madeByDay = cell.get();
  setNight();
  platform::NotificationCenter::defaultCenter().post(kThemeChangeNotify);
  inbox->tableView()->reloadData();
  inbox->layoutIfNeeded();
  cell = inbox->tableView()->cellForRowAtIndexPath({0, 0});
  ASSERT_EQ(cell.get(), madeByDay) << "the row is used again";
  cell->setSelected(true);
  // Checked before the colour, so that the colour read next belongs to a background really in the
  // row.
  ASSERT_EQ(cell->selectedBackgroundView()->superview(), cell) << "the selected background shows";
  EXPECT_EQ(cell->selectedBackgroundView()->backgroundColor(), Color::rgb255(42, 43, 48));
}

// The tap hides the dot on the row itself and leaves the record alone, so handing the same record
// to updateInfo brings the dot back.
TEST_F(ICMessageViewTest, ATappedRowOpensItsConversationAndHidesItsDotUntilTheNextRecord) {
  open();
  auto inbox = list(Value::array({conversation("5001", "江南小周", Value("2"))}));
  auto cell = std::dynamic_pointer_cast<ICMessageViewCell>(inbox->tableView()->cellForRowAtIndexPath({0, 0}));
  ASSERT_TRUE(cell);
  ASSERT_FALSE(cell->dotView()->isHidden());
  TestDriver::tap(cell);
  settle();
  EXPECT_TRUE(cell->dotView()->isHidden()) << "though the record still counts 2";
  EXPECT_FALSE(inbox->tableView()->indexPathForSelectedRow()) << "deselected at once";
  runFor(0.5);
  // From here on this name hides the record builder of the same name, so records have to be built
  // above this line.
  auto conversation = std::dynamic_pointer_cast<MessageContentViewController>(container->childViewControllers().back());
  ASSERT_TRUE(conversation) << "pushed onto the home container";
  EXPECT_EQ(conversation->uName(), "江南小周");
  EXPECT_EQ(conversation->msgId(), "5001");
  // The builder's "6" followed by the msgid "5001".
  EXPECT_EQ(conversation->uId(), "65001");
  ASSERT_TRUE(runUntil([&] { return !portal().requestsTo("/app/5/getMsgContentById.php").empty(); }));
  EXPECT_EQ(portal().requestsTo("/app/5/getMsgContentById.php").front().param("msgid"), "5001");
  EXPECT_EQ(platform::textOf(cell->Iteminfo(), "newmsgNum"), "2");
  cell->updateInfo(cell->Iteminfo());
  EXPECT_FALSE(cell->dotView()->isHidden());
}

TEST_F(ICMessageViewTest, TheListMakesSeventyPointRowsForItsRecords) {
  open();
  const Value records = Value::array({conversation("5001", "江南小周", Value("2")),
                                      conversation("5002", "驾驶者阿杰", Value("0"))});
  auto inbox = list(records);
  auto& table = *inbox->tableView();
  ASSERT_EQ(table.numberOfRowsInSection(0), 2);
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    auto cell = std::dynamic_pointer_cast<ICMessageViewCell>(table.cellForRowAtIndexPath({0, i}));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->reuseIdentifier(), "ICMessageViewCell");
    EXPECT_EQ(cell->frame().height(), 70);
    EXPECT_EQ(cell->row(), i);
    // The row refers to its list weakly, so the lock has to succeed and give this very list.
    EXPECT_EQ(cell->callback().lock(), inbox);
    EXPECT_TRUE(cell->selectedBackgroundView());
    EXPECT_EQ(cell->Iteminfo(), platform::valueAt(records, static_cast<std::size_t>(i)));
  }
  // A null value empties the list, whereas a row given a null value keeps what it showed.
  inbox->setMessages(Value());
  EXPECT_EQ(table.numberOfRowsInSection(0), 0) << "anything but a list shows no row";
}

}  // namespace
}  // namespace vorn
