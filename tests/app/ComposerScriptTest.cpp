// A member reopens a kept new thread from the draft box through `vorn
// --script`, adds to its text, picks a photo in the album picker and sends it:
// the photo is uploaded and the thread goes to the demo portal with the added
// text and the photo's address.
#include <gtest/gtest.h>

#include <string>

#include "VornRunFixture.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Text.h"
#include "platform/ui/Image.h"

namespace vorn::test {
namespace {

class ComposerScriptTest : public VornRunFixture {};

// A returning visitor with one kept thread in the draft box, launched and
// signed in on the hub's member tab.
std::string keptDraftSignedIn() {
  return returningVisitor() +
      "defaults-set DraftListKeyDraftListKey [{\"kTypeKey\":\"1\",\"postTitle\":\"新车提车作业\","
      "\"postContent\":\"等了两个月终于提车了。\",\"fid\":\"12\",\"temp_id\":\"1\","
      "\"kTimeKey\":\"2026-12-10 20:00\",\"PicData\":[]}]\n" +
      kLaunchToHome +
      "tap #103\nwait 0.6\nsettle\ntap \"我\"\nwait 0.5\n"
      "tap #101\ntype \"沃恩车友\"\ntap #102\ntype \"vorn1234\"\ntap \"登  录\"\nwait 0.5\nsettle\n";
}

TEST_F(ComposerScriptTest, AKeptThreadIsEditedGivenAPhotoAndSent) {
  const std::string photo = (dir() / "photo.png").string();
  ASSERT_TRUE(platform::writeFileAtomically(
      photo, platform::Image::imageWithColor(platform::Color::rgb255(90, 160, 220), {60, 40})->pngData()));
  const std::string script =
      keptDraftSignedIn() +
      // The drafts button of the hub's member tab opens the box.
      "photo-add \"" + photo + "\"\n"
      "tap @94,253\nwait 0.6\nsettle\nexpect-screen DraftBoxController\n"
      "tap \"新车提车作业\"\nwait 0.5\ntap \"编辑\"\nwait 0.8\nsettle\n"
      "expect-screen PostNewPostViewController2\nexpect-text \"发布新帖\"\n"
      "tap .TextView\nwait 0.5\ntype \"真香\"\n"
      // The album button, the first tile, the done button.
      "tap @70,330\nwait 0.8\nsettle\ntap @40,118\nwait 0.5\ntap @280,525\nwait 0.8\nsettle\n"
      "expect-text \"写描述\"\n"
      "tap \"发送\"\nwait 10\nsettle\nwait 10\nsettle\n"
      "expect-screen DraftBoxController\n"
      "expect-request /bbs/iphone5/uploadify_api.php\n"
      "expect-request /bbs/iphone5/post_api.php {\"fid\": \"12\"}\n"
      "defaults kEdittingdraftKey\n";
  auto run = runScript(script);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("null"), std::string::npos) << "no editing draft left";
  bool sentText = false;
  for (const auto& request : jsonLines("requests.jsonl")) {
    const std::string url = platform::plainTextOf(request, "url");
    if (url.find("/bbs/iphone5/post_api.php") != std::string::npos)
      sentText = url.find(platform::percentEscape("等了两个月终于提车了。真香", platform::kUrlStringUnescaped)) !=
                 std::string::npos;
  }
  EXPECT_TRUE(sentText) << "the reopened text with the addition";
}

// The autosave notice is there when a script has waited 20.0 s after the
// first keystroke (the wait's steps add up to the span the timer was set for),
// not a step later, and not before.
TEST_F(ComposerScriptTest, TheAutosaveNoticeShowsTwentySecondsAfterTheFirstKeystroke) {
  const std::string opened =
      keptDraftSignedIn() +
      "tap @94,253\nwait 0.6\nsettle\ntap \"新车提车作业\"\nwait 0.5\ntap \"编辑\"\nwait 0.8\nsettle\n"
      "expect-screen PostNewPostViewController2\ntap .TextView\nwait 0.5\ntype \"真\"\n";
  auto run = runScript(opened + "wait 19.95\nexpect-no-text \"已自动保存\"\nwait 0.05\nexpect-text \"已自动保存\"\n");
  ASSERT_EQ(run.status, 0) << run.err;
}

}  // namespace
}  // namespace vorn::test
