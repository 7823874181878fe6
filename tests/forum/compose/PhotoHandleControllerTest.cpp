// The composers' photo editor: what each tap tells the composer (confirm hands
// back the stored, unturned photo), the three- and four-button bars, closing
// over a composer and on the camera picker's stack, and the album write once
// per setting of photo or flag.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "forum/compose/ImageEditorView.h"
#include "forum/compose/PhotoHandleController.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/PhotoLibrary.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/Window.h"
#include "support/VornTest.h"

namespace vorn {
namespace {

using platform::Image;
using platform::TestDriver;
using platform::services::PhotoLibrary;

// Records the callbacks as single words in heard, in the order they arrive, so a test can compare
// a whole sequence at once. The finished photo and the album answers go into fields of their own,
// because a word alone could not show which picture came back or whether a write got an address.
struct PhotoHandleComposer : PhotoHandleControllerDelegate {
  std::vector<std::string> heard;
  std::shared_ptr<Image> confirmed;
  // One entry per answered album write; an entry without a value is a write that ended without an
  // address.
  std::vector<std::optional<std::string>> written;
  void didClickedCancelButton(PhotoHandleController&, platform::Button&) override { heard.push_back("cancel"); }
  void didClickedRotateButton(PhotoHandleController&, platform::Button&) override { heard.push_back("rotate"); }
  void didClickedDeleteButton(PhotoHandleController&, platform::Button&) override { heard.push_back("delete"); }
  void didFinishModifyImage(PhotoHandleController&, const std::shared_ptr<Image>& image) override {
    heard.push_back("finish");
    // Keeps the shared pointer itself, so a test can ask whether the very same photo object came
    // back and not merely an equal one.
    confirmed = image;
  }
  void didFinishWriteImageToAlbum(PhotoHandleController&, const std::optional<std::string>& url) override {
    written.push_back(url);
  }
};

std::shared_ptr<Image> photo() {
  return Image::imageWithColor(platform::Color::rgb255(200, 120, 40), {64, 48});
}

class PhotoHandleControllerTest : public test::VornTest {
 protected:
  // The application and the photo library are shared across tests, so both are reset here. The
  // album counts below are absolute numbers and hold only if the library starts empty.
  void SetUp() override {
    VornTest::SetUp();
    platform::Application::sharedApplication().reset();
    PhotoLibrary::shared().reset();
    // The expected positions rest on this size: 320 wide less a 70 wide button leaves 250, and 568
    // high puts the bar's top at 568 - 51 - 20 = 497.
    window = platform::Window::create({0, 0, 320, 568});
    root = std::make_shared<platform::ViewController>();
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    composer = std::make_shared<PhotoHandleComposer>();
  }
  void TearDown() override {
    // Workers are waited for first because they may leave answers on the main loop, and the idle
    // run then delivers those before the application is reset.
    platform::waitForBackgroundWork();
    runUntilIdle();
    platform::Application::sharedApplication().reset();
    VornTest::TearDown();
  }
  // A thumbnail's way: presented over the composer with the delete button.
  std::shared_ptr<PhotoHandleController> presented(bool withDelete, std::shared_ptr<Image> picture = photo()) {
    auto editor = std::make_shared<PhotoHandleController>();
    editor->setDelegate(composer);
    editor->setShowDeleteButton(withDelete);
    editor->setImageOrientation(0);
    editor->setImage(std::move(picture));
    root->presentViewController(editor, true);
    // Lets the animated presentation end, so the buttons can be found and tapped when the caller
    // gets the editor.
    runFor(1);
    return editor;
  }
  // Works on what is on screen, so the titled control must be showing. The second afterwards lets
  // a closing animation end before the caller looks at presentedViewController.
  void tapTitle(const char* title) {
    TestDriver::tap(TestDriver::findByText(title));
    runFor(1);
  }
  // Settles pending writes before counting: workers first, then what they left on the main loop.
  // The delegate's album answers have arrived by then too, which is why composer->written can be
  // read right after a call.
  std::size_t albumSize() {
    platform::waitForBackgroundWork();
    runUntilIdle();
    return PhotoLibrary::shared().savedPhotosNewestFirst().size();
  }

  std::shared_ptr<platform::Window> window;
  std::shared_ptr<platform::ViewController> root;
  std::shared_ptr<PhotoHandleComposer> composer;
};

TEST_F(PhotoHandleControllerTest, ConfirmAfterTwoTurnsHandsBackTheUnturnedPhoto) {
  auto picture = photo();
  auto editor = presented(true, picture);
  TestDriver::tap(TestDriver::findByTag(kPhotoEditorRotateTag));
  // Gives the first turn time to finish, so the second tap counts as a turn of its own.
  runFor(1.1);
  TestDriver::tap(TestDriver::findByTag(kPhotoEditorRotateTag));
  runFor(1.1);
  EXPECT_EQ(editor->editorView()->rotation(), 2);
  tapTitle(kPhotoEditorConfirmTitle);
  EXPECT_EQ(composer->heard, (std::vector<std::string>{"rotate", "rotate", "finish"}));
  // Compares pointers: the two turns live in the editor's view, and the photo handed back is the
  // object that was put in.
  EXPECT_EQ(composer->confirmed, picture);
  EXPECT_EQ(root->presentedViewController(), nullptr);
}

TEST_F(PhotoHandleControllerTest, CancelAndDeleteTellTheComposerAndCloseAlsoForOneThatTakesNothing) {
  struct Case {
    const char* title;
    // Null in the cases where the recording composer has been replaced and must hear nothing.
    const char* heard;
    bool listening;
  };
  const Case cases[] = {{kPhotoEditorCancelTitle, "cancel", true},
                        {kPhotoEditorDeleteTitle, "delete", true},
                        {kPhotoEditorCancelTitle, nullptr, false},
                        {kPhotoEditorDeleteTitle, nullptr, false},
                        {kPhotoEditorConfirmTitle, nullptr, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.title << (c.listening ? "" : ", nobody listening"));
    // A new composer per case keeps words from an earlier case out of heard.
    composer = std::make_shared<PhotoHandleComposer>();
    auto editor = presented(true);
    // The plain base type can be created, so its callbacks have default bodies. It takes the place
    // of the recording composer that presented() had set, and closing must not depend on anyone
    // reacting.
    if (!c.listening) editor->setDelegate(std::make_shared<PhotoHandleControllerDelegate>());
    tapTitle(c.title);
    if (c.heard) {
      EXPECT_EQ(composer->heard, std::vector<std::string>{c.heard});
    } else {
      EXPECT_TRUE(composer->heard.empty());
    }
    EXPECT_EQ(root->presentedViewController(), nullptr);
  }
}

TEST_F(PhotoHandleControllerTest, TheBarSpreadsThreeOrFourButtonsEdgeToEdge) {
  struct Case {
    bool withDelete;
    std::vector<double> xs;  // cancel, rotate, confirm, delete
    // Confirm and delete trade tags: delete has 3 and confirm 4 when delete is shown, the other
    // way round when it is not.
    std::int64_t confirmTag, deleteTag;
  };
  // Left edges spread evenly over the 250 points that remain beside one 70 wide button. Four
  // buttons leave three gaps of 250 / 3 = 83.33, giving 0, 83.33, 166.67 and 250; three buttons
  // leave two gaps of 125, giving 0, 125 and 250.
  const Case cases[] = {{true, {0, 83.33333333333333, 250, 166.66666666666666}, 4, 3},
                        {false, {0, 125, 250, 0}, 3, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.withDelete ? "with delete" : "without delete");
    auto editor = presented(c.withDelete);
    auto bar = editor->bottomToolBar();
    EXPECT_EQ(bar->frame(), (platform::Rect{0, 568 - 51 - 20, 320, 51}));
    auto cancel = bar->viewWithTag(kPhotoEditorCancelTag);
    auto rotate = bar->viewWithTag(kPhotoEditorRotateTag);
    auto confirm = bar->viewWithTag(c.confirmTag);
    auto del = bar->viewWithTag(c.deleteTag);
    ASSERT_TRUE(cancel && rotate && confirm && del);
    // The titles prove that the traded tags led to the right buttons.
    EXPECT_EQ(confirm->automationText(), kPhotoEditorConfirmTitle);
    EXPECT_EQ(del->automationText(), kPhotoEditorDeleteTitle);
    const std::vector<double> xs{cancel->frame().x(), rotate->frame().x(), confirm->frame().x(), del->frame().x()};
    for (std::size_t i = 0; i < xs.size(); ++i) EXPECT_NEAR(xs[i], c.xs[i], 1e-9) << i;
    EXPECT_EQ(confirm->frame().size, (platform::Size{70, 50}));
    if (!c.withDelete) {
      // Without delete the button is still in the bar and its tag finds it, but its frame is
      // empty, so its x is 0 and a search by text does not see it.
      EXPECT_EQ(del->frame(), platform::Rect{});
      EXPECT_EQ(TestDriver::findByText(kPhotoEditorDeleteTitle), nullptr);
    }
    // Closes this editor so that root is free to present the next case's.
    tapTitle(kPhotoEditorCancelTitle);
  }
}

TEST_F(PhotoHandleControllerTest, OnTheCameraPickersStackClosingClosesThePicker) {
  auto picker = std::make_shared<platform::ImagePickerController>();
  picker->setSourceType(platform::ImagePickerSourceType::Camera);
  root->presentViewController(picker, true);
  runFor(1);
  auto editor = std::make_shared<PhotoHandleController>();
  editor->setDelegate(composer);
  editor->setImage(photo());
  // Root presents the picker, not the editor, so closing has to dismiss the whole picker; popping
  // the editor alone would leave presentedViewController set.
  picker->pushViewController(editor, true);
  runFor(1);
  tapTitle(kPhotoEditorConfirmTitle);
  EXPECT_EQ(root->presentedViewController(), nullptr);
  EXPECT_EQ(composer->heard, std::vector<std::string>{"finish"});
}

// Neither editor is ever presented, so the write hangs on the two setters alone: whichever
// completes the pair of photo and flag starts it.
TEST_F(PhotoHandleControllerTest, TheAlbumIsWrittenOncePerSettingOfPhotoOrFlagOnceBothAreThere) {
  // Photo then flag.
  auto first = std::make_shared<PhotoHandleController>();
  first->setDelegate(composer);
  first->setImage(photo());
  EXPECT_EQ(albumSize(), 0u);
  first->setShouldWriteImageToAlbum(true);
  EXPECT_EQ(albumSize(), 1u);
  // Flag then photo, then a second photo.
  auto second = std::make_shared<PhotoHandleController>();
  second->setDelegate(composer);
  second->setShouldWriteImageToAlbum(true);
  EXPECT_EQ(albumSize(), 1u);
  second->setImage(photo());
  EXPECT_EQ(albumSize(), 2u);
  // The flag is still on, so another photo is enough for another write.
  second->setImage(photo());
  EXPECT_EQ(albumSize(), 3u);
  ASSERT_EQ(composer->written.size(), 3u);
  for (const auto& url : composer->written) {
    ASSERT_TRUE(url);
    EXPECT_TRUE(PhotoLibrary::shared().assetAt(*url));
  }
  // A refused write still answers, with no address.
  PhotoLibrary::setAuthorizationStatus(platform::services::kPhotoAccessDenied);
  second->setImage(photo());
  // The denied write leaves the album at 3 while the answers go from 3 to 4, so a composer waiting
  // for an answer still gets one.
  EXPECT_EQ(albumSize(), 3u);
  ASSERT_EQ(composer->written.size(), 4u);
  EXPECT_FALSE(composer->written.back());
}

}  // namespace
}  // namespace vorn
