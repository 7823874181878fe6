/*
 * Drives the shared post queue through its public calls and reads the outcome back through the
 * stored drafts, the change notification and the new-save flag. Drafts live in three places: the
 * box, one editing slot and one sending slot whose record can be moved into the box. Queue and
 * defaults are shared instances, so the exact box sizes asserted here hold only if a test starts
 * with an empty box. runFor moves the clock that draft identities and save times are taken from.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "forum/compose/SendPostQueue.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "support/VornTest.h"

namespace vorn {
namespace {

class SendPostQueueTest : public test::VornTest {
 protected:
  static SendPostQueue& queue() { return SendPostQueue::shareQueue(); }
  static platform::UserDefaults& defaults() { return platform::UserDefaults::standardUserDefaults(); }
  // Builds a record without "temp_id" or "kTimeKey"; the queue adds both when it saves, and that
  // is how a new draft differs from one already stored.
  static platform::Value draft(const std::string& content) {
    return platform::Value{{"kTypeKey", "1"}, {"postContent", content}, {"kFailReasonKey", ""}};
  }
};

TEST_F(SendPostQueueTest, SavedDraftsAreNewestFirstAndAtMostThirty) {
  int changes = 0;
  platform::NotificationCenter::defaultCenter().addObserver(
      this, kDraftListDidChangedNotification, [&](const platform::Notification&) { ++changes; });
  for (int i = 0; i < 31; ++i) {
    queue().saveDraft(draft("第" + std::to_string(i) + "篇"));
    runFor(1.0);  // each save gets its own "temp_id"
  }
  const platform::Value box = queue().loadDraft();
  // 31 saves, numbered 0 to 30, overflow the box by one: number 0, the oldest, is dropped, leaving
  // 30 at the front and 1 at the back.
  ASSERT_EQ(box.size(), kDraftBoxLimit);
  EXPECT_EQ(platform::textOf(box.front(), "postContent"), "第30篇");
  EXPECT_EQ(platform::textOf(box.back(), "postContent"), "第1篇");
  // The save that pushes out the oldest draft still posts once, so 31 saves give 31 notifications
  // and not 32.
  EXPECT_EQ(changes, 31);
  EXPECT_TRUE(queue().hasNewSave());
}

TEST_F(SendPostQueueTest, SavingAStoredDraftAgainMovesItToTheFront) {
  queue().saveDraft(draft("一"));
  runFor(60);
  queue().saveDraft(draft("二"));
  // Newest first puts "一" at index 1. The copy carries its "temp_id", which makes the later save
  // replace the stored record instead of adding a third.
  platform::Value first = queue().loadDraft()[1];
  first["postContent"] = "一（改）";
  runFor(60);
  queue().saveDraft(first);
  const platform::Value box = queue().loadDraft();
  ASSERT_EQ(box.size(), 2u);
  EXPECT_EQ(platform::textOf(box[0], "postContent"), "一（改）");
  EXPECT_EQ(platform::textOf(box[0], "temp_id"), platform::textOf(first, "temp_id"));
  // The time is stamped anew on each save: the clock starts at 12:00, two waits of 60 seconds
  // follow, so the moved draft reads 12:02.
  EXPECT_EQ(platform::textOf(box[0], "kTimeKey"), "2026-12-10 12:02");
}

TEST_F(SendPostQueueTest, SendingDraftBecomesANormalDraftWithItsReason) {
  platform::Value sending = draft("发送中");
  sending["kFailReasonKey"] = "网络错误";
  // Written straight to the defaults, so the queue has to find the record in storage and not in
  // anything it remembers from its own calls.
  defaults().setObject(kSendingDraftKey, sending);
  ASSERT_TRUE(queue().hasSendingTempDraft());
  queue().setSendingTempDraftToNormalDraft();
  EXPECT_FALSE(queue().hasSendingTempDraft());
  ASSERT_EQ(queue().loadDraft().size(), 1u);
  // The move must carry the failure reason along, since the sending slot that held it is now
  // empty.
  EXPECT_EQ(platform::textOf(queue().loadDraft()[0], "kFailReasonKey"), "网络错误");
}

TEST_F(SendPostQueueTest, DeletingByIndexOrIdentityRemovesOnlyThatDraft) {
  for (const char* content : {"一", "二", "三"}) {
    queue().saveDraft(draft(content));
    runFor(1.0);
  }
  int changes = 0;
  // Observing starts after the three saves, so the count covers the deletions alone.
  platform::NotificationCenter::defaultCenter().addObserver(
      this, kDraftListDidChangedNotification, [&](const platform::Notification&) { ++changes; });
  struct Case {
    std::function<void()> act;
    std::vector<std::string> left;
    int changes;
  };
  const std::string idOfTwo = platform::textOf(queue().loadDraft()[1], "temp_id");
  // The cases run in order on one box, so each expected list and count builds on the case before.
  // Indexes 3 and -1 and an unknown identity change nothing and post nothing. Removing "二" leaves
  // two drafts, so index 1 then means "一", and the running count ends at 2.
  const std::vector<Case> cases = {
      {[] { queue().deleteDraftAtIndex(3); }, {"三", "二", "一"}, 0},
      {[] { queue().deleteDraftAtIndex(-1); }, {"三", "二", "一"}, 0},
      {[] { queue().removeDraftWithTempId("no such draft"); }, {"三", "二", "一"}, 0},
      {[&] { queue().removeDraftWithTempId(idOfTwo); }, {"三", "一"}, 1},
      {[] { queue().deleteDraftAtIndex(1); }, {"三"}, 2},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    cases[i].act();
    std::vector<std::string> left;
    for (const auto& record : queue().loadDraft()) left.push_back(platform::textOf(record, "postContent"));
    EXPECT_EQ(left, cases[i].left) << i;
    EXPECT_EQ(changes, cases[i].changes) << i;
  }
}

TEST_F(SendPostQueueTest, DraftsSavedInOneInstantKeepTheirOwnIdentities) {
  // The launch recovery saves the editing draft and moves the sending draft
  // into the box within one instant.
  queue().saveEditingDraft(draft("编辑中"));
  queue().saveTempDraft(draft("发送中"));
  queue().saveDraft(queue().getEditingDraft());
  queue().removeEditingDraft();
  // No time passes between this move and the save above, so both drafts would get the same
  // clock-based identity unless the queue told them apart.
  queue().setSendingTempDraftToNormalDraft();
  platform::Value box = queue().loadDraft();
  ASSERT_EQ(box.size(), 2u);
  const std::string sending = platform::textOf(box[0], "temp_id");
  const std::string editing = platform::textOf(box[1], "temp_id");
  EXPECT_EQ(editing, "1796875200.000000");
  // The first draft takes the clock value itself; the second finds it in use and is moved on by
  // one millionth of a second.
  EXPECT_EQ(sending, "1796875200.000001");
  // Sending one of them (it leaves the box by its identity) keeps the other.
  queue().removeDraftWithTempId(sending);
  box = queue().loadDraft();
  ASSERT_EQ(box.size(), 1u);
  EXPECT_EQ(platform::textOf(box[0], "postContent"), "编辑中");
}

TEST_F(SendPostQueueTest, StoreHandsOutCopiesAndSignalsTheFlag) {
  platform::Value record = draft("原文");
  queue().saveDraft(record);
  record["postContent"] = "改了调用方的";
  platform::Value out = queue().loadDraft();
  out[0]["postContent"] = "改了取出的";
  // Editing and erasing in the loaded list must not reach the store; only the queue's own calls
  // change the box.
  out.erase(0);
  EXPECT_EQ(platform::textOf(queue().loadDraft()[0], "postContent"), "原文");

  queue().saveEditingDraft(draft("自动保存"));
  // The editing draft is a single slot: a second save overwrites the first and does not queue
  // behind it.
  queue().saveEditingDraft(draft("再次保存"));
  EXPECT_EQ(platform::textOf(queue().getEditingDraft(), "postContent"), "再次保存");
  queue().removeEditingDraft();
  EXPECT_FALSE(queue().hasEditingDraft());
  EXPECT_TRUE(platform::isNull(queue().getEditingDraft()));

  int changes = 0;
  platform::NotificationCenter::defaultCenter().addObserver(
      this, kDraftListDidChangedNotification, [&](const platform::Notification&) { ++changes; });
  // Set by the saveDraft call at the top of this test; saving the editing draft is not what is
  // being checked here.
  ASSERT_TRUE(queue().hasNewSave());
  queue().clearDraftBox();
  EXPECT_TRUE(queue().hasNewSave());  // the flag outlives the box
  queue().clearNewSaveFlag();
  EXPECT_FALSE(queue().hasNewSave());
  // Clearing the box and clearing the flag post two notifications between them, so a listener also
  // hears of the flag going down.
  EXPECT_EQ(changes, 2);
  queue().setSendingTempDraftToNormalDraft();  // nothing stored: nothing posted
  EXPECT_EQ(changes, 2);
}

TEST_F(SendPostQueueTest, ValuesOfTheWrongKindReadAsNothing) {
  // Plain strings stand where a list and a record belong. Reads must treat them as an empty box
  // and an empty slot, and the move below must not put the string into the box.
  defaults().setString(kDraftListKey, "not a list");
  defaults().setString(kSendingDraftKey, "not a record");
  EXPECT_TRUE(queue().loadDraft().empty());
  EXPECT_FALSE(queue().hasSendingTempDraft());
  queue().setSendingTempDraftToNormalDraft();
  EXPECT_TRUE(queue().loadDraft().empty());
}

}  // namespace
}  // namespace vorn
