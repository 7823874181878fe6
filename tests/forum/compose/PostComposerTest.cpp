// The new-thread and reply composers over home, opened as their screens open
// them: the first focus and toolbar, the send rule and the title checks, the
// autosaved editing draft and its notice, the cancel sheet, photos from the
// album picker, the photo editor's turns, moving rows, the body over a
// keyboard, and the reply's records.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/ModalFlow.h"
#include "core/ParentViewController.h"
#include "forum/compose/PhotoHandleController.h"
#include "forum/compose/PostCell.h"
#include "forum/compose/PostNewPostViewController2.h"
#include "forum/compose/ReplyPostViewController2.h"
#include "forum/compose/SendPostQueue.h"
#include "forum/compose/VornAssetPickerController.h"
#include "platform/ui/ImagePickerController.h"
#include "ui/PostEmojiKeyBoard.h"
#include "home/HomeFixture.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/Camera.h"
#include "platform/services/ImagePickerAnswers.h"
#include "platform/services/PhotoLibrary.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/Image.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/StatusBarNotice.h"
#include "platform/ui/TestDriver.h"

namespace vorn {
namespace {

using platform::TestDriver;
using platform::Value;
using platform::services::PhotoLibrary;

// Opens a composer over home in its modal container and reads the results from three places: the
// screen's own views, the editing draft in the queue, and the container slots that tell whether
// the screen is still open. Several tests run a table of cases and call TearDown and SetUp by hand
// between rounds, so both must leave the shared objects ready for another start.
class PostComposerTest : public test::HomeTest {
 protected:
  void SetUp() override {
    HomeTest::SetUp();
    // The library and the notice bar are shared by the whole process, so what an earlier test left
    // in them would show up here.
    PhotoLibrary::shared().reset();
    platform::StatusBarNotice::shared().reset();
  }
  void TearDown() override {
    // The fixture's hold on the screens is dropped first, while the keyboard and home they work
    // with still exist.
    composer.reset();
    reply.reset();
    platform::Keyboard::shared().reset();
    platform::StatusBarNotice::shared().reset();
    HomeTest::TearDown();
  }
  static SendPostQueue& queue() { return SendPostQueue::shareQueue(); }

  // The board list's way: a fresh composer for board 12 (or a kept draft).
  void openNewThread(double height = 568, const Value& draft = nullptr) {
    // Signed in before home opens, so that home and the composer both start with the user.
    signIn("10002");
    open(height);
    composer = std::make_shared<PostNewPostViewController2>();
    // A fresh composer is given its board, a kept one its whole record, which carries "fid"
    // itself. Both happen before the screen is presented.
    if (draft.is_null()) composer->setForumId("12");
    else composer->setDraft(draft);
    presentModalFlow(*home, composer, &ModalContainers::setPostNewPostNavController);
    settle();
  }
  void openReply(const Value& draft = nullptr) {
    signIn("10002");
    open();
    reply = std::make_shared<ReplyPostViewController2>();
    if (draft.is_null()) {
      reply->setForumId("12");
      reply->setPost_Id("2001");
      reply->setPost_titleStr("主题");
      // Type 1 answers the thread itself; type 2, used further down, answers one floor.
      reply->setReplyType(1);
    } else {
      reply->setDraft(draft);
    }
    presentModalFlow(*home, reply, &ModalContainers::setReplyPostNavController);
    settle();
  }
  // What the composer's container presents (the picker, the photo editor).
  template <class T>
  std::shared_ptr<T> presentedOver(PostComposerViewController& screen) {
    // Pickers and editors are presented by the container and not by the composer, so the search
    // starts there. The result is null without a container, with nothing presented, or with a
    // screen of another type.
    auto flow = ParentViewController::containerOf(screen);
    return flow ? std::dynamic_pointer_cast<T>(flow->presentedViewController()) : nullptr;
  }
  // Reads the app's container slot, which is emptied on closing. The fixture's own pointer would
  // not tell, as it keeps the composer alive after it has closed.
  bool newThreadOpen() { return static_cast<bool>(delegate().modalContainers().postNewPostNavController()); }
  // Photos in the saved album, oldest first.
  std::vector<std::string> addPhotos(int count) {
    std::vector<std::string> urls;
    const std::string folder = platform::joinPath(platform::homeDirectory(), "tmp");
    // The folder has to exist before the pictures are written into it.
    platform::createDirectory(folder);
    for (int n = 0; n < count; ++n) {
      auto picture = platform::Image::imageWithColor(platform::Color::rgb255(40 * n, 90, 200), {40, 30});
      const std::string file = platform::joinPath(folder, "photo-" + std::to_string(n) + ".png");
      platform::writeFileAtomically(file, picture->pngData());
      urls.push_back(*PhotoLibrary::shared().addFile(file));
    }
    return urls;
  }
  static Value photoEntry(const std::string& url, const std::string& orientation = "") {
    Value entry{{"Pic", url}, {"m_text", ""}};
    // Without an orientation the key is left out altogether, so tests also cover records that
    // never had one.
    if (!orientation.empty()) entry["orientation"] = orientation;
    return entry;
  }
  static Value threadDraft(const Value& pictures = Value::array()) {
    // Keys are spelled out as they are stored, not through the constants, so a changed constant
    // shows up as a failing test.
    return Value{{"kTypeKey", "1"}, {"postTitle", "标题"}, {"postContent", "正文"}, {"fid", "12"},
                 {"PicData", pictures}};
  }
  std::vector<std::string> rowUrls(const PostComposerViewController& screen) const {
    std::vector<std::string> urls;
    // Taken from the composer's records and not from the cells, so rows outside the visible part
    // of the table count too.
    for (const auto& entry : screen.commentList()) urls.push_back(platform::plainTextOf(entry, "Pic"));
    return urls;
  }
  std::shared_ptr<PostCell> row(PostComposerViewController& screen, int index) {
    // Laid out first, so that the cell fetched belongs to the rows as they are now. Fetch it again
    // after a move or a deletion, since an earlier cell may belong to another row by then.
    screen.tableView()->layoutIfNeeded();
    return std::dynamic_pointer_cast<PostCell>(screen.tableView()->cellForRowAtIndexPath({0, index}));
  }
  std::shared_ptr<platform::ActionSheet> sheet() {
    return std::dynamic_pointer_cast<platform::ActionSheet>(TestDriver::findByClass("ActionSheet"));
  }
  void tapText(const std::string& text) {
    auto view = TestDriver::findByText(text);
    // ASSERT_TRUE leaves just this helper; the calling test goes on after the failure.
    ASSERT_TRUE(view) << text;
    tap(view);
  }
  // Read afresh from the queue on each call, so a check sees what was saved and not what the
  // screen holds.
  Value editingDraft() const { return queue().getEditingDraft(); }

  std::shared_ptr<PostNewPostViewController2> composer;
  std::shared_ptr<ReplyPostViewController2> reply;
};

TEST_F(PostComposerTest, AFreshScreenPutsTheKeyboardOnTheTitleWithOnlyHideKeyboardAndSendOff) {
  openNewThread();
  EXPECT_TRUE(composer->titleField()->isFirstResponder());
  auto bar = composer->bottomBar();
  EXPECT_TRUE(bar->camerButton()->isHidden());
  EXPECT_TRUE(bar->photoAlumbButton()->isHidden());
  EXPECT_TRUE(bar->faceButton()->isHidden());
  EXPECT_FALSE(bar->hidenKeyboardButton()->isHidden());
  EXPECT_FALSE(composer->sendButton()->isEnabled());
  EXPECT_EQ(composer->titleLabel()->text(), kNewPostTitle);
  EXPECT_EQ(composer->titleField()->placeholder(), kNewPostTitlePlaceholder);
  // The toolbar's lower edge meets the keyboard's upper edge, both in window coordinates.
  EXPECT_EQ(bar->frameInWindow().maxY(), platform::Keyboard::shared().frame().y()) << "on the keyboard";

  TestDriver::typeText(composer->titleField(), "标题");
  EXPECT_FALSE(composer->sendButton()->isEnabled()) << "a title alone";
  TestDriver::tap(composer->contentView());
  settle();
  EXPECT_TRUE(composer->contentView()->isFirstResponder());
  EXPECT_FALSE(bar->camerButton()->isHidden());
  EXPECT_FALSE(bar->faceButton()->isHidden());
  // Third in the row, behind the camera and album buttons. For a caption, where those two are
  // hidden, it moves to 5.
  EXPECT_EQ(bar->faceButton()->frame().x(), 95);
  TestDriver::typeText(composer->contentView(), " ");
  EXPECT_TRUE(composer->sendButton()->isEnabled()) << "white space counts as a body";
}

TEST_F(PostComposerTest, SendChecksTheTitleAsTypedThenTheQueue) {
  const std::string thirty(30, 'a');
  const struct {
    // The title is counted as typed: a space and thirty letters make 31 and are too many, though
    // trimmed they would pass. Thirty Chinese characters are 90 bytes in UTF-8 and still go out,
    // so the limit does not count bytes.
    const char* what;
    std::string title;
    const char* notice;  // nullptr: it goes out
  } cases[] = {
      {"exactly thirty", thirty, nullptr},
      {"thirty after a leading space", " " + thirty, kNewPostTitleTooLong},
      {"spaces only", "   ", kNewPostTitleBlank},
      {"thirty Chinese characters", std::string(), nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string title = c.title;
    // The empty title marks the last case, whose text is built here.
    if (title.empty())
      for (int i = 0; i < 30; ++i) title += "车";
    openNewThread();
    // Cleared after opening, so that the list holds what sending says and nothing from the start.
    notices_.clear();
    int begun = 0;
    platform::NotificationCenter::defaultCenter().addObserver(this, kSendPostBeginNotification,
                                                              [&begun](const platform::Notification&) { ++begun; });
    TestDriver::typeText(composer->titleField(), title);
    TestDriver::tap(composer->contentView());
    TestDriver::typeText(composer->contentView(), "正文");
    ASSERT_TRUE(composer->sendButton()->isEnabled());
    tap(composer->sendButton());
    // Called directly instead of through the button, so the second send reaches the composer even
    // while its screen is closing. The count of one below shows that it was ignored.
    if (!c.notice) composer->doPost();  // a second tap while it slides away
    // The observer writes to the local counter by reference, so it has to go before the round
    // ends.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    if (c.notice) {
      EXPECT_EQ(notices_, std::vector<std::string>{c.notice});
      EXPECT_TRUE(newThreadOpen());
      EXPECT_TRUE(queue().hasEditingDraft()) << "nothing sent, the draft kept";
      EXPECT_EQ(begun, 0);
    } else {
      EXPECT_TRUE(notices_.empty());
      EXPECT_FALSE(newThreadOpen()) << "closed at once";
      EXPECT_FALSE(queue().hasEditingDraft());
      EXPECT_EQ(begun, 1) << "handed to the queue once, which accepted it";
    }
    // The accepted post is still being sent in the background; it is finished before the fixture
    // is taken down under it.
    platform::waitForBackgroundWork();
    settle();
    composer.reset();
    // A new start for the next case, because the sent post and the editing draft would otherwise
    // carry over.
    TearDown();
    SetUp();
  }
}

TEST_F(PostComposerTest, ASendStillRunningOrTooSoonShowsOneNoticeAndKeepsTheScreen) {
  openNewThread();
  // Pretends that the last post went out one second ago, which is too soon for another.
  platform::UserDefaults::standardUserDefaults().setObject(kSendPostLastTimeKey,
                                                           platform::RunLoop::main().now() - 1);
  TestDriver::typeText(composer->titleField(), "标题");
  TestDriver::tap(composer->contentView());
  TestDriver::typeText(composer->contentView(), "正文");
  TestDriver::tap(composer->sendButton());
  // The second tap comes while the first notice is still up and must not add another.
  TestDriver::tap(composer->sendButton());
  settle();
  EXPECT_EQ(notices_, std::vector<std::string>{kComposerTooSoonNotice}) << "none while one is up";
  EXPECT_TRUE(newThreadOpen());
}

TEST_F(PostComposerTest, AutosaveWritesEachKeystrokeAndTellsEveryTwentySecondsFromTheFirstChange) {
  openNewThread();
  // Longer than one autosave period, to show that the clock does not start with the opening of the
  // screen.
  platform::RunLoop::main().runFor(30);
  EXPECT_FALSE(platform::StatusBarNotice::shared().isShowing()) << "untouched: no notice";
  EXPECT_FALSE(queue().hasEditingDraft());

  for (const char* key : {"新", "车"}) {
    TestDriver::typeText(composer->titleField(), key);
    // Compared right after the key, with no time run in between: saving follows the typing, while
    // the timer is there for the notice.
    EXPECT_EQ(editingDraft(), composer->draftRecord());
  }
  EXPECT_EQ(platform::plainTextOf(editingDraft(), "postTitle"), "新车");
  EXPECT_EQ(platform::plainTextOf(editingDraft(), "fid"), "12");
  // Counted from the first key: 19.5 s is quiet, 20.5 s shows the notice that came at 20, 23.5 s
  // is past its two seconds, and 40.5 s shows the second one, due at 40.
  platform::RunLoop::main().runFor(19.5);
  EXPECT_FALSE(platform::StatusBarNotice::shared().isShowing());
  platform::RunLoop::main().runFor(1);
  EXPECT_TRUE(platform::StatusBarNotice::shared().isShowing());
  EXPECT_EQ(platform::StatusBarNotice::shared().message(), kComposerAutosaveNotice);
  platform::RunLoop::main().runFor(3);
  EXPECT_FALSE(platform::StatusBarNotice::shared().isShowing()) << "two seconds";
  platform::RunLoop::main().runFor(17);
  EXPECT_TRUE(platform::StatusBarNotice::shared().isShowing()) << "again without a change";

  composer->view()->endEditing(true);
  tapText(kComposerCancelTitle);
  tapText(kComposerSheetDiscard);
  EXPECT_FALSE(newThreadOpen());
  EXPECT_FALSE(queue().hasEditingDraft()) << "none left after closing";
  // The test still holds the composer, so the timer has to be stopped by closing and not by the
  // screen's destruction.
  EXPECT_FALSE(composer->isAutosaveTimerRunning());
}

// The notice comes 20.0 s after the first change, not a step later, for the
// new thread and the reply, with one character or several, typed at once or
// after a while; and again every 20 s.
TEST_F(PostComposerTest, TheAutosaveNoticeComesTwentySecondsAfterTheFirstChangeToTheTick) {
  struct Case {
    bool reply;
    const char* typed;
    // Time that must not count: with 7.7 the notice comes 27.7 s after the opening, still 20 s
    // after the first change.
    double before;  // seconds between the opening and the first change
  };
  const Case cases[] = {{false, "新", 0}, {false, "新车四字", 3.3}, {true, "好", 0}, {true, "回复四字", 7.7}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.reply ? "reply " : "new thread ") + c.typed);
    if (c.reply) openReply();
    else openNewThread();
    // Both sides are cast to the shared base, because the conditional operator needs one common
    // type.
    PostComposerViewController& screen = c.reply ? static_cast<PostComposerViewController&>(*reply)
                                                 : static_cast<PostComposerViewController&>(*composer);
    platform::RunLoop::main().runFor(c.before);
    ASSERT_FALSE(platform::StatusBarNotice::shared().isShowing());
    TestDriver::typeText(screen.contentView(), c.typed);
    // Stops 0.01 s short of the mark; the next step goes 0.01 s past it, so the notice has to fall
    // within that gap.
    platform::RunLoop::main().runFor(kComposerAutosaveSeconds - 0.01);
    EXPECT_FALSE(platform::StatusBarNotice::shared().isShowing()) << "not before 20.0 s";
    platform::RunLoop::main().runFor(0.02);
    EXPECT_TRUE(platform::StatusBarNotice::shared().isShowing()) << "at 20.0 s";
    platform::RunLoop::main().runFor(kComposerAutosaveNoticeSeconds + 0.5);
    EXPECT_FALSE(platform::StatusBarNotice::shared().isShowing());
    // From 22.51 s this runs 17.48 s, to 39.99 s; the last step ends at 40.01 s. The second notice
    // is thus measured from the first one's start and not from its end.
    platform::RunLoop::main().runFor(kComposerAutosaveSeconds - kComposerAutosaveNoticeSeconds - 0.5 - 0.02);
    EXPECT_FALSE(platform::StatusBarNotice::shared().isShowing()) << "not before 40.0 s";
    platform::RunLoop::main().runFor(0.02);
    EXPECT_TRUE(platform::StatusBarNotice::shared().isShowing()) << "at 40.0 s";
    composer.reset();
    reply.reset();
    TearDown();
    SetUp();
  }
}

TEST_F(PostComposerTest, CancelAsksOnlyWhenThereIsSomethingToKeep) {
  // Untouched: closes at once.
  openNewThread();
  tapText(kComposerCancelTitle);
  EXPECT_FALSE(sheet());
  EXPECT_FALSE(newThreadOpen());
  // The second half needs a queue and a home without traces of the first.
  TearDown();
  SetUp();

  // Typed, then erased: closes at once and leaves no draft for the next launch.
  openNewThread();
  TestDriver::typeText(composer->titleField(), "ab");
  TestDriver::backspace(2);
  // Erasing is a change like any other, so the editing draft is still there although nothing is
  // left in it. Cancel must remove it without asking.
  EXPECT_TRUE(queue().hasEditingDraft());
  tapText(kComposerCancelTitle);
  EXPECT_FALSE(sheet());
  EXPECT_FALSE(newThreadOpen());
  EXPECT_FALSE(queue().hasEditingDraft());
  EXPECT_TRUE(queue().loadDraft().empty());
}

TEST_F(PostComposerTest, AReopenedDraftAlwaysAsksAndTheSheetSavesOrLeavesTheStoredDraft) {
  queue().saveDraft(threadDraft());
  // Read back from the box rather than taken from threadDraft(), because the queue adds to the
  // record, such as the temp_id checked further down.
  const Value stored = queue().loadDraft()[0];

  // "不保存": the stored draft stays as it was.
  openNewThread(568, stored);
  EXPECT_FALSE(composer->titleField()->isFirstResponder()) << "no keyboard for a reopened draft";
  EXPECT_EQ(composer->titleField()->text(), "标题");
  TestDriver::tap(composer->contentView());
  // This goes into the editing draft; the stored record is a separate copy and must not follow.
  TestDriver::typeText(composer->contentView(), "改");
  tapText(kComposerCancelTitle);
  ASSERT_TRUE(sheet());
  tapText(kComposerCancelTitle);  // the sheet's own: the screen stays
  EXPECT_TRUE(newThreadOpen());
  // The sheet was closed by its own cancel button, so the screen's button has to bring up a second
  // one.
  tapText(kComposerCancelTitle);
  tapText(kComposerSheetDiscard);
  EXPECT_FALSE(newThreadOpen());
  EXPECT_FALSE(queue().hasEditingDraft());
  ASSERT_EQ(queue().loadDraft().size(), 1u);
  EXPECT_EQ(queue().loadDraft()[0], stored);
  composer.reset();
  TearDown();
  SetUp();

  // "保存到草稿箱": at the head, no reason, the same temp_id; the box is told twice.
  queue().saveDraft(threadDraft());
  // Saved later, so this one lies at the head and the thread draft moves to index 1. Saving from
  // the composer has to bring it back to index 0.
  queue().saveFailDraft(Value{{"kTypeKey", "1"}, {"postTitle", "另一个"}, {"postContent", "x"}}, kSendReasonUploadFailed);
  const Value reopened = queue().loadDraft()[1];
  openNewThread(568, reopened);
  int told = 0;
  platform::NotificationCenter::defaultCenter().addObserver(this, kDraftListDidChangedNotification,
                                                            [&told](const platform::Notification&) { ++told; });
  tapText(kComposerCancelTitle);
  tapText(kComposerSheetSave);
  // Removed at once, as the callback holds a reference to the local counter.
  platform::NotificationCenter::defaultCenter().removeObserver(this);
  EXPECT_FALSE(newThreadOpen());
  EXPECT_FALSE(queue().hasEditingDraft());
  const Value box = queue().loadDraft();
  // Still two: the saved draft replaced its earlier copy, which the shared temp_id below confirms.
  ASSERT_EQ(box.size(), 2u);
  EXPECT_EQ(platform::plainTextOf(box[0], "postTitle"), "标题");
  EXPECT_EQ(platform::textOf(box[0], "temp_id"), platform::textOf(reopened, "temp_id"));
  EXPECT_EQ(platform::textOf(box[0], "kFailReasonKey"), "");
  EXPECT_EQ(told, 2);
}

TEST_F(PostComposerTest, TheAlbumKeepsRowsThenAddsPicksInOrderAndCancelChangesNothing) {
  const auto urls = addPhotos(4);
  // Opened with a record that was never put in the box, which is enough for the rows.
  openNewThread(568, threadDraft(Value::array({photoEntry(urls[0], "1"), photoEntry(urls[1])})));
  composer->bottomBar()->setShowCamera(true);
  composer->bottomBar()->reloadButtons();
  tap(composer->bottomBar()->photoAlumbButton());
  auto picker = presentedOver<VornAssetPickerController>(*composer);
  ASSERT_TRUE(picker);
  // The picker starts with the photos already in the post marked, in row order.
  EXPECT_EQ(picker->selectedPhotos(), (std::vector<std::string>{urls[0], urls[1]}));
  EXPECT_EQ(picker->maximumNumberOfSelection(), 10);
  EXPECT_EQ(picker->assetsFilter(), platform::services::AssetsFilter::AllPhotos);
  platform::services::PhotoAsset video;
  video.type = platform::services::AssetType::Video;
  video.duration = 4;
  EXPECT_FALSE(picker->selectionFilter()(video)) << "videos under five seconds";

  // The index is the photo's place in urls and not its row. The lookup is dereferenced unchecked,
  // as these photos have just been added.
  auto asset = [&](int n) { return *PhotoLibrary::shared().assetAt(urls[static_cast<std::size_t>(n)]); };
  composer->didSelectAsset(*picker, asset(3));
  composer->didSelectAsset(*picker, asset(2));
  composer->didDeselectAsset(*picker, asset(0));
  // The finishing call passes an empty list and the picks still arrive, so they come from the
  // select and deselect calls. Rows 0 and 1 lose photo 0 and gain 3, then 2, giving 1, 3, 2.
  composer->didFinishPickingAssets(*picker, {});
  settle();
  EXPECT_EQ(rowUrls(*composer), (std::vector<std::string>{urls[1], urls[3], urls[2]}));
  EXPECT_EQ(editingDraft()["PicData"], composer->commentList());

  tap(composer->bottomBar()->photoAlumbButton());
  picker = presentedOver<VornAssetPickerController>(*composer);
  ASSERT_TRUE(picker);
  // Taken back by the cancel that follows: photo 1 must still be the first row.
  composer->didDeselectAsset(*picker, asset(1));
  tapText("取消");
  EXPECT_EQ(rowUrls(*composer), (std::vector<std::string>{urls[1], urls[3], urls[2]}));
}

TEST_F(PostComposerTest, TurnsCountOnlyWhenTheEditorConfirms) {
  for (const bool confirm : {false, true}) {
    SCOPED_TRACE(confirm ? "confirm" : "cancel");
    const auto urls = addPhotos(1);
    // Starts at three quarter turns, so that two more pass the wrap: "3" to "0" to "1".
    openNewThread(568, threadDraft(Value::array({photoEntry(urls[0], "3")})));
    tap(row(*composer, 0)->headerImage());
    // The photo is read in the background before the editor appears, so that work has to end first
    // and the main loop then has to take its result.
    platform::waitForBackgroundWork();
    settle();
    auto editor = presentedOver<PhotoHandleController>(*composer);
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->imageOrientation(), static_cast<int>(platform::ImageOrientation::Left));
    for (int i = 0; i < 2; ++i) tap(TestDriver::findByTag(kPhotoEditorRotateTag));
    tapText(confirm ? kPhotoEditorConfirmTitle : kPhotoEditorCancelTitle);
    EXPECT_FALSE(presentedOver<PhotoHandleController>(*composer));
    EXPECT_EQ(platform::plainTextOf(composer->commentList()[0], "orientation"), confirm ? "1" : "3");
    // Opening a draft and cancelling the editor change nothing, so no editing draft may exist yet.
    EXPECT_EQ(queue().hasEditingDraft(), confirm) << "only the confirm saves";
    platform::waitForBackgroundWork();
    composer.reset();
    TearDown();
    SetUp();
  }
}

TEST_F(PostComposerTest, MovingTheSecondRowUpReloadsBothAndDeletingTheLastLeavesTheBodyToDecide) {
  const auto urls = addPhotos(2);
  openNewThread(568, threadDraft(Value::array({photoEntry(urls[0]), photoEntry(urls[1])})));
  // Row 1 is the second row; moving it up exchanges it with row 0.
  tap(row(*composer, 1)->up_moveButton());
  EXPECT_EQ(rowUrls(*composer), (std::vector<std::string>{urls[1], urls[0]}));
  // The button states show that both cells were given their new places and not just new pictures.
  EXPECT_FALSE(row(*composer, 0)->up_moveButton()->isEnabled());
  EXPECT_TRUE(row(*composer, 1)->up_moveButton()->isEnabled());
  EXPECT_EQ(editingDraft()["PicData"], composer->commentList());

  composer->contentView()->setText("");
  // Text set from code is not reported as typing, so the test sends the change itself and the
  // composer takes the body as empty.
  composer->textViewDidChange(*composer->contentView());
  tap(row(*composer, 0)->delButton());
  EXPECT_TRUE(composer->sendButton()->isEnabled()) << "one photo left";
  // Row 0 again, as the remaining photo has moved up into it.
  tap(row(*composer, 0)->delButton());
  EXPECT_TRUE(composer->commentList().empty());
  EXPECT_FALSE(composer->sendButton()->isEnabled()) << "no body, no photo";
}

TEST_F(PostComposerTest, ACaptionIsSavedWithItsRowAndItsToolbarOffersOnlyTheEmojiAndHide) {
  const auto urls = addPhotos(2);
  openNewThread(568, threadDraft(Value::array({photoEntry(urls[0]), photoEntry(urls[1])})));
  auto caption = row(*composer, 1)->descriptionField();
  TestDriver::tap(caption);
  settle();
  ASSERT_TRUE(caption->isFirstResponder());
  auto bar = composer->bottomBar();
  EXPECT_TRUE(bar->camerButton()->isHidden());
  EXPECT_TRUE(bar->photoAlumbButton()->isHidden());
  EXPECT_FALSE(bar->faceButton()->isHidden());
  EXPECT_EQ(bar->faceButton()->frame().x(), 5) << "in the camera's place";
  EXPECT_FALSE(bar->hidenKeyboardButton()->isHidden());
  // The second row is used on purpose: a caption written to a fixed or wrong index would show up
  // in row 0, which is checked below.
  TestDriver::typeText(caption, "服务区");
  EXPECT_EQ(platform::plainTextOf(composer->commentList()[1], "m_text"), "服务区");
  EXPECT_EQ(editingDraft()["PicData"], composer->commentList());
  EXPECT_EQ(platform::plainTextOf(composer->commentList()[0], "m_text"), "") << "only its own row";

  // Forty points upwards, as a finger scrolling the list. With nothing being edited the toolbar
  // goes back to the camera and album buttons without the emoji.
  TestDriver::drag(composer->tableView(), 0, -40);
  settle();
  EXPECT_FALSE(caption->isFirstResponder()) << "dragging the table ends editing";
  EXPECT_FALSE(bar->camerButton()->isHidden());
  EXPECT_TRUE(bar->faceButton()->isHidden());
}

// Each photo's caption is typed where it can be seen: above the keyboard and
// the toolbar riding on it, on either screen, also for the rows the header
// pushes down to the keyboard's place.
TEST_F(PostComposerTest, EachCaptionIsTypedAboveTheKeyboardAndItsToolbar) {
  for (const double height : {480.0, 568.0}) {
    // Three rows on two screens make six rounds, each with its own photos and composer.
    for (int index = 0; index < 3; ++index) {
      SCOPED_TRACE(testing::Message() << height << " row " << index);
      const auto urls = addPhotos(3);
      openNewThread(height, threadDraft(Value::array({photoEntry(urls[0]), photoEntry(urls[1]), photoEntry(urls[2])})));
      // Brings the toolbar to the bottom of the screen before the scrolling, so that it is the tap
      // on the caption that moves everything.
      tap(composer->bottomBar()->hidenKeyboardButton());
      settle();
      // The list scrolled as a finger would, until the row shows at the bottom.
      composer->tableView()->scrollToRowAtIndexPath({0, index}, platform::TableViewScrollPosition::Bottom, false);
      auto cell = row(*composer, index);
      ASSERT_TRUE(cell);
      auto caption = cell->descriptionField();
      TestDriver::tap(caption);
      settle();
      ASSERT_TRUE(caption->isFirstResponder());
      // Taken after settling, when the keyboard is up and the table has stopped moving. All the
      // frames compared are in window coordinates.
      const platform::Rect shown = caption->frameInWindow();
      EXPECT_LE(shown.maxY(), platform::Keyboard::shared().frame().y());
      EXPECT_LE(shown.maxY(), composer->bottomBar()->frameInWindow().y());
      // The row may not be pushed too far either: the caption has to stay below the table's upper
      // edge.
      EXPECT_GE(shown.y(), composer->tableView()->frameInWindow().y()) << "under the top bar";
      composer.reset();
      TearDown();
      SetUp();
    }
  }
}

TEST_F(PostComposerTest, TheBodyShrinksOverAKeyboardOnTheShortScreenOnly) {
  for (const double height : {480.0, 568.0}) {
    SCOPED_TRACE(height);
    // Fixed before the screen opens, as the numbers below are worked out from it.
    platform::Keyboard::shared().setHeight(platform::KeyboardType::Default, 216);
    openNewThread(height);
    TestDriver::tap(composer->contentView());
    settle();
    ASSERT_TRUE(composer->contentView()->isFirstResponder());
    // The short screen costs the body nine points, 147 to 138; the tall one has room for the full
    // height.
    EXPECT_EQ(composer->contentView()->frame().height(), height == 480 ? 138 : 147);
    // The toolbar is 40 high and sits on the keyboard, so its top is at 480 - 216 - 40 = 224, or
    // at 312 on the tall screen.
    EXPECT_EQ(composer->bottomBar()->frameInWindow().y(), height - 216 - 40);
    tap(composer->bottomBar()->hidenKeyboardButton());
    // With the keyboard gone the body has its full height again on both screens, so the shrinking
    // must be undone.
    EXPECT_EQ(composer->contentView()->frame(), platform::Rect(6, 46, 308, 147));
    EXPECT_EQ(composer->bottomBar()->frameInWindow().y(), height - 40) << "along the screen's bottom";
    EXPECT_FALSE(composer->bottomBar()->camerButton()->isHidden());
    composer.reset();
    TearDown();
    SetUp();
  }
}

TEST_F(PostComposerTest, TheEmojiKeyboardTypesIntoTheBodyAndTheSystemKeyboardComesBack) {
  openNewThread();
  TestDriver::tap(composer->contentView());
  settle();
  auto face = composer->bottomBar()->faceButton();
  tap(face);
  // The emoji keyboard is the body's input view; while there is none, the system keyboard is used.
  auto emoji = std::dynamic_pointer_cast<PostEmojiKeyBoard>(composer->contentView()->inputView());
  ASSERT_TRUE(emoji);
  // Key tags count from 1 and the map from 0, so tag 1 is the front entry.
  TestDriver::press(std::static_pointer_cast<platform::Control>(emoji->faceView()->viewWithTag(1)));
  const std::string shown = emoji->faceMap().front().show;
  EXPECT_EQ(composer->contentView()->text(), shown);
  EXPECT_TRUE(composer->contentPlaceholder()->isHidden());
  // Inserting from code has to take the same path as typing, or the emoji would be missing from
  // the autosaved draft.
  EXPECT_EQ(platform::plainTextOf(editingDraft(), "postContent"), shown) << "saved like a typed key";
  tap(face);
  EXPECT_FALSE(composer->contentView()->inputView()) << "back on the system keyboard";
}

TEST_F(PostComposerTest, ACameraPhotoJoinsThePostOnlyOnceTheEditorConfirmsIt) {
  const auto urls = addPhotos(1);
  const std::string shot = platform::joinPath(platform::homeDirectory(), "tmp/shot.png");
  // The picture has to lie on disk before an answer names its path.
  platform::writeFileAtomically(shot, platform::Image::imageWithColor(platform::Color::rgb255(10, 200, 90), {48, 64})->pngData());
  auto camera = [&] {
    tap(composer->bottomBar()->camerButton());
    // Two rounds of waiting: what the main loop starts after the first piece of background work is
    // finished by the second.
    platform::waitForBackgroundWork();
    settle();
    platform::waitForBackgroundWork();
    settle();
    return presentedOver<platform::ImagePickerController>(*composer);
  };
  auto answer = [&] {
    // The answer is laid down before the camera opens, which then delivers it without anyone
    // pressing a button. It is given anew for each shot.
    platform::services::ImagePickerAnswers::shared().answer(platform::services::ImagePickerSource::Camera,
                                                           {.cancelled = false, .pictures = {{shot, ""}}});
  };

  openNewThread(568, threadDraft(Value::array({photoEntry(urls[0])})));
  answer();
  auto picker = camera();
  ASSERT_TRUE(picker);
  // The editor is pushed onto the camera's own stack, so it is the top screen of the picker and
  // not something presented over the composer.
  auto editor = std::dynamic_pointer_cast<PhotoHandleController>(picker->topViewController());
  ASSERT_TRUE(editor) << "the editor on the camera's own stack";
  EXPECT_FALSE(editor->showDeleteButton());
  tap(TestDriver::findByTag(kPhotoEditorRotateTag));
  tapText(kPhotoEditorConfirmTitle);
  EXPECT_FALSE(presentedOver<platform::ImagePickerController>(*composer)) << "the camera closed with the editor";
  ASSERT_EQ(composer->commentList().size(), 2u);
  const Value& added = composer->commentList()[1];
  // One turn from an upright shot gives "1", saved in the new record.
  EXPECT_EQ(platform::plainTextOf(added, "orientation"), "1");
  EXPECT_EQ(platform::plainTextOf(added, "m_text"), "");
  EXPECT_TRUE(PhotoLibrary::shared().assetAt(platform::plainTextOf(added, "Pic"))) << "the shot is in the library";
  EXPECT_EQ(editingDraft()["PicData"], composer->commentList());

  // Cancelled in the editor: the photo stays in the library, not in the post.
  answer();
  ASSERT_TRUE(camera());
  tapText(kPhotoEditorCancelTitle);
  EXPECT_EQ(composer->commentList().size(), 2u);

  // A shot that cannot be written adds nothing and closes the camera.
  PhotoLibrary::setAuthorizationStatus(platform::services::kPhotoAccessDenied);
  answer();
  tap(composer->bottomBar()->camerButton());
  platform::waitForBackgroundWork();
  settle();
  EXPECT_FALSE(presentedOver<platform::ImagePickerController>(*composer));
  EXPECT_EQ(composer->commentList().size(), 2u);
  // Set back here, because the status is static and not tied to this composer.
  PhotoLibrary::setAuthorizationStatus(platform::services::kPhotoAccessAuthorized);

  // No camera on the device: nothing opens.
  platform::services::Camera::shared().setAvailable(false);
  tap(composer->bottomBar()->camerButton());
  EXPECT_FALSE(presentedOver<platform::ImagePickerController>(*composer));
  // The camera object is shared too, and SetUp does not reset it.
  platform::services::Camera::shared().reset();
}

TEST_F(PostComposerTest, WithTenPhotosTheCameraRefusesWithANotice) {
  // Ten is also the most that the album picker allows, so the post is full.
  const auto urls = addPhotos(10);
  Value pictures = Value::array();
  for (const auto& url : urls) pictures.push_back(photoEntry(url));
  openNewThread(568, threadDraft(pictures));
  // Whatever the opening said is dropped, so that the list compared is the camera's refusal alone.
  notices_.clear();
  tap(composer->bottomBar()->camerButton());
  EXPECT_EQ(notices_, std::vector<std::string>{kComposerTooManyPhotos});
  EXPECT_FALSE(presentedOver<platform::ImagePickerController>(*composer));
}

TEST_F(PostComposerTest, RepliesKeepTheirRecordAndNeedOnlyABodyOrAPhoto) {
  openReply();
  EXPECT_TRUE(reply->contentView()->isFirstResponder());
  EXPECT_EQ(reply->titleLabel()->text(), kReplyTitle);
  EXPECT_EQ(reply->contentPlaceholder()->text(), kReplyThreadPlaceholder);
  // The stored type is one higher than the reply type: 1 is kept as "2", and 2 further down as
  // "3".
  EXPECT_EQ(platform::textOf(reply->draftRecord(), "kTypeKey"), "2");
  EXPECT_FALSE(platform::hasKey(reply->draftRecord(), "Post_link"));
  EXPECT_FALSE(reply->sendButton()->isEnabled());
  // A single space is enough for a reply, as it is for a new thread.
  TestDriver::typeText(reply->contentView(), " ");
  EXPECT_TRUE(reply->sendButton()->isEnabled());
  tap(reply->sendButton());
  EXPECT_FALSE(delegate().modalContainers().replyPostNavController()) << "no title check";
  // The reply is on its way in the background; it ends before the fixture is taken down.
  platform::waitForBackgroundWork();
  settle();
  reply.reset();
  TearDown();
  SetUp();

  const auto urls = addPhotos(1);
  signIn("10002");
  open();
  reply = std::make_shared<ReplyPostViewController2>();
  // An empty title must not blank the heading, which keeps its default text.
  reply->setNavTitle("");
  reply->setPost_Id("2001");
  reply->setPost_link("http://host/floor");
  reply->setAuthor("abc");
  reply->setReplyType(2);
  presentModalFlow(*home, reply, &ModalContainers::setReplyPostNavController);
  settle();
  EXPECT_EQ(reply->titleLabel()->text(), kReplyTitle) << "an empty title leaves 回复";
  EXPECT_EQ(reply->contentPlaceholder()->text(), "回复abc：");
  EXPECT_EQ(platform::textOf(reply->draftRecord(), "kTypeKey"), "3");
  EXPECT_EQ(platform::textOf(reply->draftRecord(), "kAutherKey"), "abc");
  EXPECT_EQ(platform::textOf(reply->draftRecord(), "Post_link"), "http://host/floor");
  // Finishing the picker with nothing chosen adds no photo, so sending stays off.
  reply->didFinishPickingAssets(*VornAssetPickerController::initWithRootViewController(), {});
  EXPECT_FALSE(reply->sendButton()->isEnabled());
  reply.reset();
  TearDown();
  SetUp();

  // A kept floor reply with a photo and no text: no keyboard, send on, cancel asks.
  queue().saveDraft(Value{{"kTypeKey", "3"}, {"postTitle", "主题"}, {"postContent", ""}, {"kAutherKey", "abc"},
                          {"Post_link", "http://host/floor"}, {"PicData", Value::array({photoEntry(urls[0])})}});
  openReply(queue().loadDraft()[0]);
  EXPECT_FALSE(reply->contentView()->isFirstResponder());
  EXPECT_EQ(reply->contentPlaceholder()->text(), "回复abc：");
  EXPECT_TRUE(reply->sendButton()->isEnabled());
  tapText(kComposerCancelTitle);
  ASSERT_TRUE(sheet());
  tapText(kComposerSheetSave);
  EXPECT_FALSE(delegate().modalContainers().replyPostNavController());
  EXPECT_FALSE(queue().hasEditingDraft());
  EXPECT_EQ(queue().loadDraft().size(), 1u) << "the same draft, updated";
}

}  // namespace
}  // namespace vorn
