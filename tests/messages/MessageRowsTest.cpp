// The rows of the notices and fans lists, hosted as their lists host them:
// made with their style and reuse identifier, the test as their delegate.
#include <memory>
#include <string>

#include "core/Theme.h"
#include "messages/FansListViewCell.h"
#include "messages/MessageScreenFixture.h"
#include "messages/SystemNotificationCell.h"
#include "messages/SystemNotificationModel.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/ObjectFormat.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TagRichTextLabel.h"

namespace vorn {
namespace {

using platform::Color;
using platform::Rect;
using platform::TestDriver;
using platform::Value;

// Used with types 3 and 4, the two for which the tests expect a reply button. The font tags make
// the content label lay out styled runs instead of one plain string, so its height is compared on
// marked-up text too.
constexpr char kRatingText[] =
    "恩友<font color='#35A0D9'>“山路车手”</font>对您的帖子:<font color='#35A0D9'>《周末川西自驾》</font>进行了评分（+5）。"
    "赶快去看看吧。";

// Records the model the cell holds at the moment of the tap, not one captured at binding. Keeping
// the shared pointers lets a test compare identity, so a reused row that still reported its
// earlier notice would be caught even if the two looked alike.
class NoticeTaps : public SystemNotificationCellDelegate {
 public:
  void checkButtonClicked(SystemNotificationCell& cell, platform::Button&) override { checks.push_back(cell.model()); }
  void replyButtonClicked(SystemNotificationCell& cell, platform::Button&) override { replies.push_back(cell.model()); }
  std::vector<std::shared_ptr<SystemNotificationModel>> checks, replies;
};

class FanTaps : public FansListViewCellDelegate {
 public:
  void clickCellFans(FansListViewCell&, int index) override { indexes.push_back(index); }
  std::vector<int> indexes;
};

class MessageRowsTest : public test::MessageScreenTest {
 protected:
  std::shared_ptr<SystemNotificationCell> noticeRow() {
    auto row = SystemNotificationCell::initWithStyle(platform::TableViewCellStyle::Default, "CellIdentifier");
    row->setFrame({0, 0, 320, 200});
    return row;
  }
  // The dictionary supplies only the type and the time; the content is set afterwards, before the
  // model reaches a row. The seconds stand for 2026-12-10 04:00 UTC, which the time test expects
  // as 12:00.
  std::shared_ptr<SystemNotificationModel> notice(const char* type, const std::string& content) {
    auto model = SystemNotificationModel::systemNotificationModelFromDictionary(
        Value{{"type", type}, {"noticeTime", "1796875200"}});
    model->setContent(content);
    return model;
  }
  std::shared_ptr<FansListViewCell> fanRow() {
    auto row = FansListViewCell::initWithStyle(platform::TableViewCellStyle::Subtitle, kFansListCellIdentifier);
    row->setFrame({0, 0, 320, 70});
    return row;
  }
  // Only the picture test gives the fan a head picture that loads, so that no
  // other test leaves a picture request behind on the shared picture queue.
  Value fan(const std::string& id, const Value& followStatus, int row = 0, const std::string& icon = "") {
    Value record{{"fansName", "山路车手"}, {"fansIcon", icon},
                 {"fansId", id},          {"followNum", "12"},
                 {"fansNum", "34"},       {"row", std::to_string(row)}};
    // A null status leaves the key out altogether, which is how the "missing" case differs from
    // the "empty" one. The row has to cope with a record that lacks followStatus.
    if (!followStatus.is_null()) record["followStatus"] = followStatus;
    return record;
  }
};

// ---- System notice row ----------------------------------------------------------

TEST_F(MessageRowsTest, ANoticeFromAMemberSplitsTheFootAndTheRowEndsWithTheCard) {
  // The card's height is built from its parts: 20 points around the text, the text height h, and
  // buttons of 39.5, giving h + 59.5. With the card's top at 40 the row comes to h + 99.5. Across,
  // 14.5 + 291 + 14.5 fills the 320 points, and two buttons of 145.5 fill the card.
  struct Case {
    const char* type;
    std::string content;
    bool reply;
  };
  const Case cases[] = {{"3", kRatingText, true}, {"4", kRatingText, true}, {"1", "您的帖子已被设为精华帖。", false},
                        {"2", "", false},         {"9", "", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    auto model = notice(c.type, c.content);
    EXPECT_EQ(model->isReply(), c.reply);
    auto row = noticeRow();
    row->bindModel(model);
    row->layoutIfNeeded();
    // The height is taken from the laid out label, so the figures below follow the text and do not
    // depend on exact font metrics. It has to be read after layoutIfNeeded.
    const double h = row->contentLabel()->frame().height();
    EXPECT_EQ(h, row->contentLabel()->optimumHeight());
    // An empty text must take no height at all, not that of one blank line; the card then shrinks
    // to 59.5 and the row to 99.5.
    if (c.content.empty()) {
      EXPECT_EQ(h, 0);
    }
    EXPECT_EQ(row->timeLabel()->frame(), (Rect{100, 14, 120, 16}));
    EXPECT_EQ(row->containerView()->frame(), (Rect{14.5, 40, 291, h + 59.5}));
    // The height is asked of the class with the model alone, without a row. It must agree with
    // what layout gives, or a list sizing its rows this way would cut the card or leave a gap
    // below it.
    EXPECT_EQ(SystemNotificationCell::heigthForModel(*model), h + 99.5);
    EXPECT_EQ(row->replyButton()->isHidden(), !c.reply);
    if (c.reply) {
      EXPECT_EQ(row->checkButton()->frame(), (Rect{0, h + 20, 145.5, 39.5}));
      EXPECT_EQ(row->replyButton()->frame(), (Rect{145.5, h + 20, 145.5, 39.5}));
    } else {
      EXPECT_EQ(row->checkButton()->frame(), (Rect{0, h + 20, 291, 39.5}));
    }
  }
}

TEST_F(MessageRowsTest, AReusedNoticeRowHidesTheReplyButtonAndTellsTapsWithItsModel) {
  auto taps = std::make_shared<NoticeTaps>();
  auto row = noticeRow();
  row->setDelegate(taps);
  auto rating = notice("3", kRatingText);
  row->bindModel(rating);
  row->layoutIfNeeded();
  // The button has to be showing first, otherwise finding it hidden after the second binding would
  // prove nothing about reuse.
  ASSERT_FALSE(row->replyButton()->isHidden());
  TestDriver::press(row->replyButton());
  auto digest = notice("1", "精华");
  row->bindModel(digest);
  row->layoutIfNeeded();
  EXPECT_TRUE(row->replyButton()->isHidden());
  // The check button must grow back from 145.5 to the full 291 when the reply button goes, so
  // binding has to undo the split as well as hide the button.
  EXPECT_EQ(row->checkButton()->frame().width(), 291);
  TestDriver::press(row->checkButton());
  ASSERT_EQ(taps->replies.size(), 1u);
  EXPECT_EQ(taps->replies[0], rating);
  ASSERT_EQ(taps->checks.size(), 1u);
  EXPECT_EQ(taps->checks[0], digest);
  EXPECT_EQ(row->checkButton()->currentTitle(), kNoticeCheckTitle);
}

// The expected texts hold for a device zone eight hours ahead of UTC: zero seconds is midnight UTC
// and reads 08:00. Under another zone these cases fail although the formatting is unchanged.
TEST_F(MessageRowsTest, TheNoticeTimeReadsInTheDevicesZone) {
  struct Case {
    const char* seconds;
    const char* shown;
  };
  // Text that is not a number is treated as zero seconds, so it shows the same 1970 time as "0"
  // instead of an empty label.
  for (const auto& c : {Case{"0", "1970-01-01 08:00"}, Case{"1796875200", "2026-12-10 12:00"},
                        Case{"不是数字", "1970-01-01 08:00"}}) {
    EXPECT_EQ(SystemNotificationCell::dateStringFromTimeIntervalString(c.seconds), c.shown) << c.seconds;
  }
  auto row = noticeRow();
  row->bindModel(notice("1", "x"));
  EXPECT_EQ(row->timeLabel()->text(), "2026-12-10 12:00");
}

TEST_F(MessageRowsTest, TheNoticeRowRepaintsOnATheme) {
  auto row = noticeRow();
  EXPECT_EQ(row->containerView()->backgroundColor(), Color::white());
  // Storing the mode changes nothing on a row that already exists; the notification is what makes
  // it repaint. The mode is stored first so that the row finds night when the post reaches it. No
  // model was bound, so repainting must work on an empty row too.
  setNight();
  platform::NotificationCenter::defaultCenter().post(kThemeChangeNotify);
  EXPECT_EQ(row->backgroundColor(), Color::rgb255(36, 37, 41));
  EXPECT_EQ(row->containerView()->backgroundColor(), Color::rgb255(49, 50, 55));
  EXPECT_EQ(row->timeLabel()->backgroundColor(), Color::rgb255(49, 50, 55));
  EXPECT_EQ(row->contentLabel()->textColor(), Color::rgb255(104, 113, 124));
  EXPECT_EQ(row->checkButton()->titleColorForState(platform::ControlState::Normal), Color::rgb255(53, 160, 217));
}

// ---- Fans row ----------------------------------------------------------------------

TEST_F(MessageRowsTest, FollowStatusOneOffersToFollowOnAFilledButtonAnythingElseToStop) {
  struct Case {
    const char* name;
    Value status;
    bool follow;
  };
  // The status may come as text or as a number, and both forms of 1 count as follow. Zero, two, an
  // empty text and a missing key all fall to the other side.
  const Case cases[] = {{"text 1", "1", true},  {"number 1", 1, true}, {"0", "0", false},
                        {"empty", "", false},   {"missing", Value(), false}, {"2", "2", false}};
  const auto unfollowPicture = platform::Image::imageNamed(kUnfollowPicture);
  ASSERT_TRUE(unfollowPicture) << "the row's picture is a resource";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto row = fanRow();
    row->setItemInfo(fan("60002", c.status));
    EXPECT_EQ(row->lab_fans()->text(), c.follow ? kFollowTitle : kUnfollowTitle);
    EXPECT_EQ(row->lab_fans()->textColor(), c.follow ? Color::white() : Color::rgb255(53, 160, 217));
    const auto picture = row->btn_fans()->imageForState(platform::ControlState::Normal);
    ASSERT_TRUE(picture);
    // Only the unfollow button carries this named picture. For the filled button it is enough that
    // some other picture is set, and its rounding is checked separately.
    EXPECT_EQ(picture == unfollowPicture, !c.follow);
    if (c.follow) {
      EXPECT_EQ(row->btn_fans()->layer().cornerRadius, 2.5);
    }
  }
}

TEST_F(MessageRowsTest, TheCountsDifferByOneBlankAtNight) {
  auto day = fanRow();
  day->setItemInfo(fan("60002", "1"));
  EXPECT_EQ(day->lab_fansNums()->plainText(), "关注  12  |   粉丝  34");
  setNight();
  // A second row is made because no theme notification is posted here; the new row picks up night
  // as it is built and bound.
  auto night = fanRow();
  night->setItemInfo(fan("60002", "1"));
  EXPECT_EQ(night->lab_fansNums()->text(), platform::fillObjects(kFansCountsNightFormat, {"12", "34"}));
  // At night one blank stands before the bar where the day text has two. The plain text shows the
  // difference, while the comparison above covers the marked-up format with its two counts filled
  // in.
  EXPECT_EQ(night->lab_fansNums()->plainText(), "关注  12 |   粉丝  34");
  EXPECT_EQ(night->lab_fansNums()->runs()[1].color, Color::rgb255(0x3D, 0x84, 0xAA));
  EXPECT_EQ(night->backgroundColor(), Color::rgb255(36, 37, 41));
  // By night the title takes the same colour as the row's background, where by day it is white.
  EXPECT_EQ(night->lab_fans()->textColor(), Color::rgb255(36, 37, 41));
}

TEST_F(MessageRowsTest, TheReadersOwnRowHasNoButton) {
  signIn("10001");
  auto row = fanRow();
  row->setItemInfo(fan("10001", "1"));
  EXPECT_TRUE(row->btn_fans()->isHidden());
  row->setItemInfo(fan("60002", "1"));
  EXPECT_FALSE(row->btn_fans()->isHidden()) << "a reused row shows it again";
  // The row is bound to the reader's own record again so that the button is hidden before signing
  // out. Only then can the last binding show that a signed-out row leaves the visibility alone.
  row->setItemInfo(fan("10001", "1"));
  UserData::userDataInit().Logout();
  row->setItemInfo(fan("60002", "1"));
  EXPECT_TRUE(row->btn_fans()->isHidden()) << "signed out, the visibility stays as it was";
}

TEST_F(MessageRowsTest, TheHeadPictureLoadsWithoutCookiesAndAFailureKeepsThePlaceholder) {
  // Signing in stores a cookie id, so the empty Cookie header checked below means something: there
  // was a session that could have been sent.
  signIn("10001");
  open();
  auto row = fanRow();
  opener->view()->addSubview(row);
  row->setItemInfo(fan("60002", "1", 0, portal().baseUrl() + "/pic/88x88/member-60001.jpg"));
  EXPECT_FALSE(row->img_noimageview()->isHidden());
  ASSERT_TRUE(runUntil([&] { return row->img_ICImg()->image() != nullptr; }));
  EXPECT_TRUE(row->img_noimageview()->isHidden());
  EXPECT_FALSE(row->loadingView()->isAnimating());
  const auto sent = portal().requestsTo("/pic/88x88/member-60001.jpg");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].header("Accept"), "image/*");
  EXPECT_EQ(sent[0].header("Cookie"), "");

  Value broken = fan("60003", "0");
  broken["fansIcon"] = portal().baseUrl() + "/no/such/head.jpg";
  // Binding the second fan must clear the first one's head picture at once. Otherwise the reused
  // row would show the wrong face until the new request ended, or for good when it fails.
  row->setItemInfo(broken);
  EXPECT_FALSE(row->img_noimageview()->isHidden());
  EXPECT_EQ(row->img_ICImg()->image(), nullptr);
  // A request seen by the portal does not mean that the client has handled the answer. Settling
  // and running a little longer lets the failure arrive, so that the last checks do not pass
  // merely by being early.
  ASSERT_TRUE(runUntil([&] { return !portal().requestsTo("/no/such/head.jpg").empty(); }));
  settle();
  runFor(0.1);
  EXPECT_FALSE(row->img_noimageview()->isHidden());
  EXPECT_EQ(row->img_ICImg()->image(), nullptr);
}

TEST_F(MessageRowsTest, TheButtonReportsTheRowIndexAndChangesNothing) {
  auto taps = std::make_shared<FanTaps>();
  auto row = fanRow();
  row->setDelegate(taps);
  // The index travels in the record as the text "7" and comes back to the delegate as a number.
  // The title still offers to follow after the press, so changing the status is left to the
  // delegate.
  row->setItemInfo(fan("60002", "1", 7));
  TestDriver::press(row->btn_fans());
  ASSERT_EQ(taps->indexes.size(), 1u);
  EXPECT_EQ(taps->indexes[0], 7);
  EXPECT_EQ(row->lab_fans()->text(), kFollowTitle);
}

}  // namespace
}  // namespace vorn
