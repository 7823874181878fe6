// The photo handling screen as the profile editor opens it: pushed onto the
// library or camera picker with the head picture. Turning, the album write of
// a camera or turned picture, and what accepting and cancelling tell the caller.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "application/VornAppDelegate.h"
#include "core/AppDelegate.h"
#include "core/ParentViewController.h"
#include "core/Theme.h"
#include "forum/compose/DeleteImageReceiver.h"
#include "forum/compose/ImageUrlReceiver.h"
#include "forum/compose/PhotoHandleViewController.h"
#include "forum/compose/RefreshImageReceiver.h"
#include "platform/ui/Button.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/PhotoLibrary.h"
#include "platform/ui/Application.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/Window.h"
#include "support/VornTest.h"

namespace vorn {
namespace {

using platform::Image;
using platform::ImageOrientation;
using platform::TestDriver;
using platform::services::PhotoLibrary;

// Width and height differ so that a quarter turn shows as swapped sides.
constexpr int kWidth = 4;
constexpr int kHeight = 2;
// These two numbers are also cast to the picker's source type in open(), so they must match that
// enum's values.
constexpr int kLibrary = 0;
constexpr int kCamera = 1;

// A caller that takes the accepted picture, as the profile editor does.
struct Editor : platform::ViewController, RefreshImageReceiver {
  std::vector<std::shared_ptr<Image>> received;
  void refreshImageWithImg(const std::shared_ptr<Image>& img) override { received.push_back(img); }
};

// A quick reply's caller: it also takes a deletion and the album address.
struct Reply : Editor, DeleteImageReceiver, ImageUrlReceiver {
  int deleted = 0;
  std::vector<platform::Value> addresses;
  void DeleteImageWithImg() override { ++deleted; }
  void getImgUrl(const platform::Value& info) override { addresses.push_back(info); }
};

// A 4 x 2 picture, white but for a red top-left pixel, shown the given way.
std::shared_ptr<Image> markedPicture(ImageOrientation orientation = ImageOrientation::Up) {
  // Four bytes per pixel, with everything at 255 for opaque white.
  std::vector<std::uint8_t> rgba(kWidth * kHeight * 4, 255);
  // Clearing green and blue of the first pixel leaves it red. One marked corner is enough to tell
  // the four turns and a mirroring apart.
  rgba[1] = rgba[2] = 0;
  return Image::create(kWidth, kHeight, 1, rgba)->withOrientation(orientation);
}

// The button whose title shows the text.
std::shared_ptr<platform::Button> buttonTitled(const char* title) {
  // The text may belong to a label inside the button, so the search climbs from the view found
  // through its superviews to the nearest button. It gives null when the text is not showing or no
  // button encloses it.
  for (auto view = TestDriver::findByText(title); view; view = view->superview())
    if (auto button = std::dynamic_pointer_cast<platform::Button>(view)) return button;
  return nullptr;
}

// The margins leave room for rounding when a picture is redrawn. White fails on green and blue.
bool isRed(const Image& picture, int x, int y) {
  const auto c = picture.pixelAt(x, y);
  return c.red > 0.9 && c.green < 0.1 && c.blue < 0.1;
}

class PhotoHandleViewControllerTest : public test::VornTest {
 protected:
  void SetUp() override {
    VornTest::SetUp();
    platform::Application::sharedApplication().reset();
    PhotoLibrary::shared().reset();
    // The theme switch and the saved orientation used below go through this shared delegate, so it
    // is installed before any screen is built.
    AppDelegate::setSharedAppDelegate(std::make_shared<VornAppDelegate>());
    window = platform::Window::create({0, 0, 320, 568});
    root = std::make_shared<platform::ViewController>();
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    editor = std::make_shared<Editor>();
  }
  void TearDown() override {
    // Writes may still be running when a test ends. They are drained before the shared delegate is
    // taken away, so their answers do not arrive without one.
    platform::waitForBackgroundWork();
    runUntilIdle();
    platform::Application::sharedApplication().reset();
    AppDelegate::setSharedAppDelegate(nullptr);
    VornTest::TearDown();
  }
  // The quick reply's ways: presented over the caller (type 2 adds 删除).
  std::shared_ptr<PhotoHandleViewController> openForReply(const std::shared_ptr<Reply>& caller, int myType,
                                                          int personType) {
    auto screen = std::make_shared<PhotoHandleViewController>();
    screen->setSelectedImage(markedPicture());
    // The caller only hears the results; root does the presenting, so a closed screen shows as
    // root having nothing presented.
    screen->setMySuperViewController(caller);
    screen->setMyType(myType);
    screen->setMyPersonType(personType);
    root->presentViewController(screen, true);
    runFor(1);
    return screen;
  }

  // The editor's way: the picker up, its bar hidden, the screen pushed onto it.
  std::shared_ptr<PhotoHandleViewController> open(std::shared_ptr<Image> picture, int picType) {
    auto picker = std::make_shared<platform::ImagePickerController>();
    picker->setSourceType(static_cast<platform::ImagePickerSourceType>(picType));
    root->presentViewController(picker, true);
    picker->setNavigationBarHidden(true);
    auto screen = std::make_shared<PhotoHandleViewController>();
    screen->setSelectedImage(std::move(picture));
    // Passes the fixture's current editor, so a test that wants a fresh caller must replace the
    // member before calling open().
    screen->setMySuperViewController(editor);
    screen->setMyPersonType(kPhotoHandleHeadPicture);
    screen->setMyType(kPhotoHandleHeadPicture);
    screen->setPicType(picType);
    picker->pushViewController(screen, true);
    runFor(1);
    return screen;
  }
  // The rotate button has no title to search for, so it is tapped by place: the middle of the 320
  // wide window, at the height of the cancel title in the same bar. This fits the bar without
  // delete, where rotate starts at 140; with delete it starts at 95. Zero turns tap nothing.
  void turn(int times) {
    const platform::Point rotate{160, TestDriver::touchPointOf(*TestDriver::findByText(kPhotoHandleCancelTitle)).y};
    for (int i = 0; i < times; ++i) TestDriver::tapAt(rotate);
  }
  void tapTitle(const char* title) {
    TestDriver::tap(TestDriver::findByText(title));
    // Time for the closing animation, so that callers can check right away what root presents.
    runFor(1);
  }
  // The album writes once every worker has ended and the library has answered.
  std::vector<platform::services::PhotoAsset> album() {
    platform::waitForBackgroundWork();
    runUntilIdle();
    return PhotoLibrary::shared().savedPhotosNewestFirst();
  }

  std::shared_ptr<platform::Window> window;
  std::shared_ptr<platform::ViewController> root;
  std::shared_ptr<Editor> editor;
};

TEST_F(PhotoHandleViewControllerTest, EachTurnIsAQuarterTurnClockwiseAndAMirroredPictureStays) {
  struct Case {
    ImageOrientation start;
    int turns;
    ImageOrientation shown;
    int width, height;  // of the picture handed back
    int redX, redY;     // where the marked corner went
  };
  // One turn from Up makes the 4 x 2 picture 2 x 4 and takes the red corner from top left to top
  // right, (1, 0). Two turns put it at (3, 1), three at (0, 3), and four bring it home. The
  // mirrored picture starts with red at top right, (3, 0), and keeps both its orientation and that
  // corner after a tap.
  const Case cases[] = {
      {ImageOrientation::Up, 0, ImageOrientation::Up, kWidth, kHeight, 0, 0},
      {ImageOrientation::Up, 1, ImageOrientation::Right, kHeight, kWidth, kHeight - 1, 0},
      {ImageOrientation::Up, 2, ImageOrientation::Down, kWidth, kHeight, kWidth - 1, kHeight - 1},
      {ImageOrientation::Up, 3, ImageOrientation::Left, kHeight, kWidth, 0, kWidth - 1},
      {ImageOrientation::Up, 4, ImageOrientation::Up, kWidth, kHeight, 0, 0},
      {ImageOrientation::Right, 1, ImageOrientation::Down, kWidth, kHeight, kWidth - 1, kHeight - 1},
      {ImageOrientation::UpMirrored, 1, ImageOrientation::UpMirrored, kWidth, kHeight, kWidth - 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "start " << int(c.start) << ", " << c.turns << " turns");
    editor = std::make_shared<Editor>();
    auto screen = open(markedPicture(c.start), kLibrary);
    turn(c.turns);
    // Before accepting, the turn exists as the orientation of the screen's picture.
    EXPECT_EQ(screen->selectedImage()->imageOrientation(), c.shown);
    tapTitle(kPhotoHandleAcceptTitle);
    ASSERT_EQ(editor->received.size(), 1u);
    const auto& back = *editor->received.front();
    // The caller's copy is upright: the turn has moved from the orientation into the pixels, which
    // is why size and red corner are checked next.
    EXPECT_EQ(back.imageOrientation(), ImageOrientation::Up);
    EXPECT_EQ(back.pixelWidth(), c.width);
    EXPECT_EQ(back.pixelHeight(), c.height);
    EXPECT_TRUE(isRed(back, c.redX, c.redY));
  }
}

TEST_F(PhotoHandleViewControllerTest, TheAlbumGetsACameraPictureOrATurnedOne) {
  struct Case {
    int picType;
    int turns;
    // How many writes this case adds, not the album's size.
    std::size_t writes;
  };
  const Case cases[] = {
      {kLibrary, 0, 0},
      {kLibrary, 1, 1},
      {kCamera, 0, 1},
      {kLibrary, 4, 0},  // back where it began
  };
  // The album is not emptied between cases, so a running total is compared: 0, 1, 2 and 2 after
  // the four rows.
  std::size_t written = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "source " << c.picType << ", " << c.turns << " turns");
    open(markedPicture(), c.picType);
    turn(c.turns);
    tapTitle(kPhotoHandleAcceptTitle);
    written += c.writes;
    EXPECT_EQ(album().size(), written);
  }
}

TEST_F(PhotoHandleViewControllerTest, ATurnedPictureIsWrittenWithItsBitmapAndTheTurnAfterScreenAndCallerAreGone) {
  // Holds the screen weakly, so the test itself does not keep it alive.
  std::weak_ptr<PhotoHandleViewController> screen = open(markedPicture(), kLibrary);
  turn(1);
  tapTitle(kPhotoHandleAcceptTitle);
  editor.reset();
  runUntilIdle();
  // Checked before album() waits for the workers, so a write that is still running has to manage
  // without the screen.
  EXPECT_TRUE(screen.expired());
  const auto written = album();
  ASSERT_EQ(written.size(), 1u);
  EXPECT_EQ(written.front().orientation, platform::services::kAssetOrientationRight);
  auto stored = Image::imageWithContentsOfFile(written.front().filePath);
  ASSERT_TRUE(stored);
  // The stored file keeps the 4 x 2 bitmap and the turn is recorded beside it as an orientation,
  // unlike the caller's picture, whose pixels are redrawn.
  EXPECT_EQ(stored->pixelWidth(), kWidth);
  EXPECT_EQ(stored->pixelHeight(), kHeight);
}

TEST_F(PhotoHandleViewControllerTest, AcceptTellsTheCallerOnceAndClosesThePickerCancelTellsNothing) {
  open(markedPicture(), kCamera);
  tapTitle(kPhotoHandleAcceptTitle);
  EXPECT_EQ(editor->received.size(), 1u);
  EXPECT_EQ(root->presentedViewController(), nullptr);

  // The same editor serves the second half, so the accepted picture is removed before testing that
  // cancel adds none.
  editor->received.clear();
  open(markedPicture(), kCamera);
  // A camera picture that is turned as well has both reasons for an album write, and cancelling
  // must still cause none.
  turn(1);
  tapTitle(kPhotoHandleCancelTitle);
  EXPECT_TRUE(editor->received.empty());
  EXPECT_EQ(root->presentedViewController(), nullptr);
  EXPECT_EQ(album().size(), 1u);  // only the accepted camera picture
}

TEST_F(PhotoHandleViewControllerTest, ACallerGoneBeforeAcceptingIsToldNothingAndThePickerStillCloses) {
  open(markedPicture(), kCamera);
  // Drops the fixture's hold on the caller while the screen is open. The picture is accepted with
  // nobody left to receive it.
  editor.reset();
  tapTitle(kPhotoHandleAcceptTitle);
  EXPECT_EQ(root->presentedViewController(), nullptr);
  // The album write depends on the picture, not on the caller, so it takes place all the same.
  EXPECT_EQ(album().size(), 1u);
}

TEST_F(PhotoHandleViewControllerTest, ATurnedHeadPictureStoresOrientationRight) {
  open(markedPicture(), kLibrary);
  turn(1);
  tapTitle(kPhotoHandleAcceptTitle);
  // Accepting a head picture also leaves its orientation with the app delegate as a plain int; one
  // clockwise turn from Up is Right.
  EXPECT_EQ(AppDelegate::sharedAppDelegate()->SaveOrientation(), int(ImageOrientation::Right));
}

TEST_F(PhotoHandleViewControllerTest, TheBarHasADeleteButtonOnlyForAnAttachedPicture) {
  struct Case {
    int myType;
    double rotateX, confirmX;
    platform::ControlContentHorizontalAlignment confirmAlignment;
    bool deleteShown;
  };
  // Type 1 has three buttons, with confirm's title aligned right. Type 2 moves rotate left from
  // 140 to 95 and confirm right from 205 to 230, which makes room for delete from 165 to 215.
  const Case cases[] = {{1, 140, 205, platform::ControlContentHorizontalAlignment::Right, false},
                        {2, 95, 230, platform::ControlContentHorizontalAlignment::Center, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.myType);
    auto caller = std::make_shared<Reply>();
    openForReply(caller, c.myType, 0);
    // Typed as a plain view so it can be compared with the bar's subviews below.
    std::shared_ptr<platform::View> cancel = buttonTitled(kPhotoHandleCancelTitle);
    auto confirm = buttonTitled(kPhotoHandleAcceptTitle);
    ASSERT_TRUE(cancel && confirm);
    auto bar = cancel->superview();
    EXPECT_EQ(cancel->frame().x(), 15);
    EXPECT_EQ(confirm->frame().x(), c.confirmX);
    EXPECT_EQ(confirm->contentHorizontalAlignment(), c.confirmAlignment);
    std::shared_ptr<platform::View> rotate;
    // Rotate is found by elimination: it is neither cancel nor confirm and has no text. Delete is
    // passed over because it has a title.
    for (const auto& v : bar->subviews())
      if (v != cancel && v != confirm && v->automationText().empty()) rotate = v;
    ASSERT_TRUE(rotate);
    EXPECT_EQ(rotate->frame().x(), c.rotateX);
    auto del = buttonTitled(kPhotoHandleDeleteTitle);
    EXPECT_EQ(del != nullptr, c.deleteShown);
    if (del) {
      EXPECT_EQ(del->frame(), (platform::Rect{165, 0, 50, 55}));
    }
    // Cancelling ends the case and frees root for the next one, and the caller must have received
    // no picture from it.
    tapTitle(kPhotoHandleCancelTitle);
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_TRUE(caller->received.empty());
  }
}

TEST_F(PhotoHandleViewControllerTest, DeleteTellsTheCallerAndCloses) {
  auto caller = std::make_shared<Reply>();
  openForReply(caller, 2, 0);
  tapTitle(kPhotoHandleDeleteTitle);
  EXPECT_EQ(caller->deleted, 1);
  // Delete has its own callback; the picture is not handed over as well.
  EXPECT_TRUE(caller->received.empty());
  EXPECT_EQ(root->presentedViewController(), nullptr);
}

TEST_F(PhotoHandleViewControllerTest, ReplyKindsWriteToTheAlbumOnlyWhenTheyAskForTheAddress) {
  struct Case {
    int personType;
    int turns;
    std::size_t refreshed;
    const char* flag;  // null: no write, no address
  };
  // Type 0 hands back the picture and writes nothing, even when turned. Type 1 hands it back and
  // writes it without a turn. Type 2 hands back no picture, and writes only when it was turned.
  // Where there is a write, the flag sent with the address repeats the person type.
  const Case cases[] = {{0, 1, 1, nullptr}, {1, 0, 1, "1"}, {2, 0, 0, nullptr}, {2, 1, 0, "2"}};
  std::size_t written = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "person type " << c.personType << ", " << c.turns << " turns");
    auto caller = std::make_shared<Reply>();
    openForReply(caller, 1, c.personType);
    turn(c.turns);
    tapTitle(kPhotoHandleAcceptTitle);
    EXPECT_EQ(caller->received.size(), c.refreshed);
    written += c.flag ? 1 : 0;
    // The local name hides the fixture's method, hence the explicit this. The call also waits
    // until the address has reached the caller.
    const auto album = this->album();
    ASSERT_EQ(album.size(), written);
    if (!c.flag) {
      EXPECT_TRUE(caller->addresses.empty());
      continue;
    }
    ASSERT_EQ(caller->addresses.size(), 1u);
    // The newest asset is this case's write, so its url must be the one the caller was told.
    EXPECT_EQ(caller->addresses[0], (platform::Value{{"url", album.front().url}, {"flag", c.flag}}));
    EXPECT_EQ(album.front().orientation, c.turns == 1 ? platform::services::kAssetOrientationRight
                                                      : platform::services::kAssetOrientationUp);
  }
}

TEST_F(PhotoHandleViewControllerTest, AFailedAddressWriteHandsAnEmptyDictionaryAndAGoneCallerNothing) {
  auto caller = std::make_shared<Reply>();
  openForReply(caller, 1, 1);
  PhotoLibrary::setAuthorizationStatus(platform::services::kPhotoAccessDenied);
  tapTitle(kPhotoHandleAcceptTitle);
  // Called for its waiting alone; the result is not needed.
  album();
  ASSERT_EQ(caller->addresses.size(), 1u);
  // The caller is answered even on failure, and tells it by the missing url.
  EXPECT_EQ(caller->addresses[0], platform::dictionary());

  // A caller released while its write runs: the write ends, nobody is told.
  PhotoLibrary::setAuthorizationStatus(platform::services::kPhotoAccessAuthorized);
  auto gone = std::make_shared<Reply>();
  std::weak_ptr<Reply> watch = gone;
  openForReply(gone, 1, 1);
  // Tapped directly because tapTitle() would run the loop for a second, and the write could answer
  // before the caller is released.
  TestDriver::tap(TestDriver::findByText(kPhotoHandleAcceptTitle));
  gone.reset();
  // Expiry right after the reset shows that neither the screen nor the started write holds the
  // caller strongly.
  EXPECT_TRUE(watch.expired());
  // One asset, since the denied write before it stored nothing.
  EXPECT_EQ(album().size(), 1u);
}

TEST_F(PhotoHandleViewControllerTest, CancelOnAContainerPopsIt) {
  auto container = std::make_shared<ParentViewController>();
  root->presentViewController(container, false);
  auto below = std::make_shared<platform::ViewController>();
  // The container needs a child underneath, so that cancelling has something to return to.
  container->addChildViewController(below);
  container->view()->addSubview(below->view());
  runFor(1);
  auto screen = std::make_shared<PhotoHandleViewController>();
  screen->setSelectedImage(markedPicture());
  container->pushChildViewController(screen);
  runFor(1);
  ASSERT_EQ(container->childViewControllers().size(), 2u);
  tapTitle(kPhotoHandleCancelTitle);
  EXPECT_EQ(container->childViewControllers().size(), 1u);
  // Root still presents the container, so cancel took the screen off its stack and did not dismiss
  // the whole.
  EXPECT_EQ(root->presentedViewController(), container);
}

TEST_F(PhotoHandleViewControllerTest, AThemeSwitchRepaintsTheOpenPreview) {
  auto caller = std::make_shared<Reply>();
  // Type 2 is used so that the delete button's colour can be checked too.
  openForReply(caller, 2, 0);
  auto confirm = buttonTitled(kPhotoHandleAcceptTitle);
  auto bar = confirm->superview();
  EXPECT_EQ(bar->backgroundColor(), platform::Color::rgb255(250, 250, 250));
  // The views were fetched before the switch and the loop is not run after it, so the existing
  // views must be repainted within this call.
  AppDelegate::switchThemeMode(kThemeModeBlack);
  EXPECT_EQ(bar->backgroundColor(), platform::Color::rgb255(49, 50, 55));
  EXPECT_EQ(bar->superview()->backgroundColor(), platform::Color::rgb255(36, 37, 41));
  EXPECT_EQ(confirm->titleColorForState(platform::ControlState::Normal), platform::Color::rgb255(61, 132, 170));
  auto del = buttonTitled(kPhotoHandleDeleteTitle);
  EXPECT_EQ(del->titleColorForState(platform::ControlState::Normal), platform::Color::rgb255(61, 132, 170));
  // The theme is shared state, so the normal one is put back for whatever runs next.
  AppDelegate::switchThemeMode(kThemeModeNormal);
}

}  // namespace
}  // namespace vorn
