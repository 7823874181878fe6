// A new head picture: the upload's bytes and address, what its answers give
// back, the demo portal keeping the picture, and the editor's flow from the head
// button through the picker and the photo handling screen to the outcome.
#include <fstream>

#include "account/HeadImageHelper.h"
#include "account/ProfileEditorFixture.h"
#include "core/AppDelegate.h"
#include "forum/compose/PhotoHandleViewController.h"
#include "net/ImageUploadBody.h"
#include "platform/foundation/Files.h"
#include "platform/net/HttpClientLayer.h"
#include "platform/services/Camera.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/services/ImagePickerAnswers.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImagePickerController.h"

namespace vorn::test {
namespace {

using platform::services::ImagePickerAnswers;
using platform::services::ImagePickerSource;

// The test keeps its own copy, so a changed boundary in the upload code shows up here. The
// Content-Type header names it as it stands; the delimiter lines in the body put two more dashes
// before it.
constexpr char kBoundaryLine[] = "---------------------------14737809831466499882746641449";

class HeadPictureTest : public ProfileEditorTest {
 protected:
  // The helper is shared across tests, so it is closed here to give the next test a new one.
  void TearDown() override {
    HeadImageHelper::headImageHelperClose();
    ProfileEditorTest::TearDown();
  }

  // Uploads through the shared helper and waits for its outcome.
  std::optional<platform::Value> upload(const std::string& jpeg, const std::string& uid) {
    // An empty outcome is a valid result, so a separate flag is needed to tell that the callback
    // has run.
    bool told = false;
    std::optional<platform::Value> outcome;
    HeadImageHelper::shareHeadImageHelper()->uploadICHeadImage(jpeg, uid, [&](const auto& answer) {
      told = true;
      outcome = answer;
    });
    EXPECT_TRUE(runUntil([&] { return told; }));
    return outcome;
  }

  // Equal sizes have to encode to equal bytes: the upload test builds the picture a second time to
  // compare it with the body that was sent.
  static std::string jpegOf(int width, int height) {
    return platform::Image::imageWithColor(platform::Color::rgb255(200, 60, 40), {static_cast<double>(width),
                                                                               static_cast<double>(height)})
        ->jpegData(0.5);
  }

  // A picture file the picker hands over.
  std::string pictureFile(int width, int height) {
    // The name is fixed, so a later pick in the same test overwrites the earlier file. The
    // temporary stream closes at the end of its statement, which means the file is complete before
    // its path is returned.
    const std::string path = (homeDir() / "picked.jpg").string();
    std::ofstream(path, std::ios::binary) << jpegOf(width, height);
    return path;
  }

  // Counts since the log was last cleared, so a test with two uploads waits for 1 and then for 2.
  std::size_t uploads() { return portal().requestsTo(kHeadUploadPath).size(); }
  std::size_t sheets() const { return sheets_; }

  // The head button, the sheet's choice, and the picker up.
  std::shared_ptr<platform::ImagePickerController> openPicker(SelfInfoController& editor, const char* choice) {
    // The two waits cover the sheet and then the picker coming up. The result is null when no
    // picker is presented, which the camera case at the end relies on.
    platform::TestDriver::tap(editor.headImageButton());
    runFor(0.4);
    platform::TestDriver::tap(platform::TestDriver::findByText(choice));
    runFor(0.6);
    return std::dynamic_pointer_cast<platform::ImagePickerController>(container_->presentedViewController());
  }

  // Picks a width x height picture and accepts it on the photo handling screen.
  void pickAndAccept(SelfInfoController& editor, int width, int height) {
    // A failed ASSERT ends this helper alone; the calling test goes on.
    auto picker = openPicker(editor, kHeadPictureLibrary);
    ASSERT_TRUE(picker);
    // The leading false says that the picker was not cancelled; the list holds the one picked
    // file.
    ImagePickerAnswers::shared().answer(ImagePickerSource::PhotoLibrary, {false, {{pictureFile(width, height), ""}}});
    runFor(0.6);
    // The photo handling screen sits on the picker's own stack, so the picker is still presented
    // at this point.
    ASSERT_TRUE(std::dynamic_pointer_cast<PhotoHandleViewController>(picker->topViewController()));
    // Returns right after the tap. Waiting for the upload and its answer is left to the caller.
    platform::TestDriver::tap(platform::TestDriver::findByText(kPhotoHandleAcceptTitle));
  }

  void SetUp() override {
    ProfileEditorTest::SetUp();
    // A notice is recorded by its title, or by its message when the title is empty. Sheets are
    // counted so that a test can show that a tap opened none.
    platform::setSystemNoticeListener([this](const platform::SystemNotice& notice) {
      if (notice.kind == platform::kNoticeKindHud) notices_.push_back(notice.title.empty() ? notice.message : notice.title);
      if (notice.kind == "sheet") ++sheets_;
    });
  }

  int sheets_ = 0;
};

TEST_F(HeadPictureTest, TheBodyHoldsOnePartAroundThePictureBytes) {
  const std::string head = std::string("\r\n--") + kBoundaryLine +
                           "\r\nContent-Disposition: form-data; name=\"userfile\"; filename=\"ipodfile.jpg\"\r\n"
                           "Content-Type: application/octet-stream\r\n\r\n";
  const std::string tail = std::string("\r\n--") + kBoundaryLine + "--\r\n";
  // These bytes are not valid UTF-8, so they must pass through as raw bytes, without any text
  // conversion.
  EXPECT_EQ(ImageUploadBody::build(std::string("\xFF\xD8\x01", 3)), head + std::string("\xFF\xD8\x01", 3) + tail);
  // An empty picture still gives a complete part, with head and tail directly joined.
  EXPECT_EQ(ImageUploadBody::build(""), head + tail);
}

TEST_F(HeadPictureTest, TheUploadGoesToTheMemberHostWithTheCookieAndTheIdAsOneQueryValue) {
  storeSignedInMember(kFreeRenameMember, "车友小王", "c0ffee10001");
  // The second id holds characters that would split or cut short a query if they were sent
  // unescaped.
  for (const char* uid : {"10001", "1&2=3 #"}) {
    SCOPED_TRACE(uid);
    // Clearing the log in each round makes the count of one below hold for both ids.
    portal().clearLog();
    upload(jpegOf(8, 8), uid);
    ASSERT_EQ(uploads(), 1u);
    const auto sent = portal().requestsTo(kHeadUploadPath).front();
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.param("uid"), uid);
    // An unescaped & would have ended the value after "1".
    EXPECT_EQ(sent.params.count("uid"), 1u);
    EXPECT_EQ(sent.header("Content-Type"), std::string("multipart/form-data; boundary=") + kBoundaryLine);
    EXPECT_NE(sent.header("Cookie").find("iphonecookie=c0ffee10001"), std::string::npos);
    EXPECT_EQ(sent.body, ImageUploadBody::build(jpegOf(8, 8)));
  }
  // The log was cleared each round, so this is the second id's request: & became %26, = became
  // %3D, the space %20 and # %23, while the digits stayed.
  EXPECT_EQ(portal().requestsTo(kHeadUploadPath).front().query, "uid=1%262%3D3%20%23");
}

TEST_F(HeadPictureTest, OneSharedHelperUntilItIsClosed) {
  auto first = HeadImageHelper::shareHeadImageHelper();
  EXPECT_EQ(HeadImageHelper::shareHeadImageHelper(), first);
  HeadImageHelper::headImageHelperClose();
  auto second = HeadImageHelper::shareHeadImageHelper();
  // Closing must drop the old helper; the next request then makes a new one, which is shared in
  // turn.
  EXPECT_NE(second, first);
  EXPECT_EQ(HeadImageHelper::shareHeadImageHelper(), second);
}

TEST_F(HeadPictureTest, WhateverBodyParsesIsPassedOnAndNothingElse) {
  struct Case {
    const char* name;
    portal::RouteOverride answer;
    std::optional<std::string> status;  // the object's "status", none for no answer
  } cases[] = {
      {"empty", {.body = ""}, std::nullopt},
      {"not JSON", {.body = "abc"}, std::nullopt},
      {"not UTF-8", {.body = "\"\xFF\xFE\""}, std::nullopt},
      {"refusal", {.body = R"({"status":"0"})"}, "0"},
      {"HTTP 500 with JSON", {.status = 500, .body = R"({"status":"0","msg":"服务器忙"})"}, "0"},
      {"connection dropped", {.body = "", .closeConnection = true}, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    portal().overrideRoute(kHeadUploadPath, c.answer);
    const auto outcome = upload(jpegOf(4, 4), "10001");
    // An outcome is expected exactly where the body parses. The HTTP status plays no part: the 500
    // with JSON arrives like an ordinary refusal, so callers have to judge by the "status" member.
    EXPECT_EQ(outcome.has_value(), c.status.has_value());
    if (outcome && c.status) {
      EXPECT_EQ(platform::textOf(*outcome, "status"), *c.status);
    }
  }
}

TEST_F(HeadPictureTest, TheDemoPortalServesTheKeptPictureAndNamesItInTheProfile) {
  const std::string jpeg = jpegOf(40, 30);
  const auto outcome = upload(jpeg, kFreeRenameMember);
  ASSERT_TRUE(outcome);
  EXPECT_EQ(platform::textOf(*outcome, "status"), "1");
  EXPECT_EQ(platform::textOf(*outcome, "msg"), "头像修改成功");
  const std::string address = platform::textOf(*outcome, "url");
  EXPECT_EQ(address, portal().baseUrl() + "/head/10001-1.jpg");
  platform::net::HttpClientLayer client(portal().baseUrl());
  std::string served;
  client.get(address, [&](platform::net::HttpOperation&, const platform::Value& answer) {
    served = platform::bytesAsString(answer);
  }, {});
  ASSERT_TRUE(runUntil([&] { return !served.empty(); }));
  // The portal hands back the very bytes it was sent, without encoding the picture again.
  EXPECT_EQ(served, jpeg);
  auto editor = openEditor();
  // The editor is opened after the upload, so the profile it loads already names the new picture.
  EXPECT_EQ(editor->userInfo()->textOf("img"), address);
  // Refusals: a uid that is not the signed-in member's (the client sends the
  // sign-in's cookie with every upload; one without a uid speaks for that
  // cookie's member), bytes that are no JPEG.
  EXPECT_EQ(platform::textOf(*upload(jpeg, "99999"), "msg"), "登录信息与当前用户不一致，请重新登录");
  // These bytes start like a GIF, so the refusal comes from the content; the uid is the right one
  // this time.
  EXPECT_EQ(platform::textOf(*upload("GIF89a....", kFreeRenameMember), "msg"), "图片格式不正确");
}

TEST_F(HeadPictureTest, AnAcceptedPictureBecomesTheMembersHeadPicture) {
  auto editor = openEditor();
  const int refreshesBefore = iconRefreshes_;
  pickAndAccept(*editor, 64, 32);
  // The bar is hidden while the picker is up and has to be back as soon as the picture is
  // accepted.
  EXPECT_FALSE(AppDelegate::sharedAppDelegate()->statusBarIsHidden());
  // The button shows the square copy at once; the upload holds the whole picture.
  runFor(0.01);
  const auto shown = editor->headImageButton()->backgroundImageForState(platform::ControlState::Normal);
  ASSERT_TRUE(shown);
  // The picked picture is 64 x 32, so 300 x 300 shows that the button has the prepared square copy
  // and not the original.
  EXPECT_EQ(shown->pixelWidth(), 300);
  EXPECT_EQ(shown->pixelHeight(), 300);
  // Both conditions are needed: the table may still take touches before the upload starts, and the
  // request reaching the portal does not mean that its answer has been handled.
  ASSERT_TRUE(runUntil([&] { return uploads() == 1 && editor->tableView()->isUserInteractionEnabled(); }));
  const auto sent = portal().requestsTo(kHeadUploadPath).front();
  ASSERT_EQ(sent.parts.size(), 1u);
  auto uploaded = platform::Image::imageWithData(sent.parts.front().data);
  ASSERT_TRUE(uploaded);
  // The upload keeps the picked 64 x 32 and not the button's 300 x 300.
  EXPECT_EQ(uploaded->pixelWidth(), 64);
  EXPECT_EQ(uploaded->pixelHeight(), 32);
  EXPECT_EQ(sent.param("uid"), kFreeRenameMember);
  EXPECT_EQ(UserData::userDataInit().getUserHeadIcon().value_or(""), portal().baseUrl() + "/head/10001-1.jpg");
  // One accepted picture causes exactly one refresh.
  EXPECT_EQ(iconRefreshes_, refreshesBefore + 1);
  EXPECT_TRUE(noticeShown("头像修改成功"));
  runFor(0.6);
  EXPECT_FALSE(container_->presentedViewController()) << "the picker has gone";
}

TEST_F(HeadPictureTest, AfterAnAcceptedPictureTheRecordCarriesItsAddressIntoTheNextChangeAndRefusal) {
  auto editor = openEditor();
  pickAndAccept(*editor, 32, 32);
  ASSERT_TRUE(runUntil([&] { return uploads() == 1 && editor->tableView()->isUserInteractionEnabled(); }));
  const std::string accepted = portal().baseUrl() + "/head/10001-1.jpg";
  // The editor's own record has to take the new address as well, because the rename below is sent
  // from the same visit.
  EXPECT_EQ(editor->userInfo()->textOf("img"), accepted);
  // Lets the picker and the notice leave, so that the next tap reaches the row beneath.
  runFor(1);
  // A rename in the same visit sends the new address.
  platform::TestDriver::tap(platform::TestDriver::findByText(kSelfInfoUserNameTitle));
  runFor(0.6);
  auto rename = std::dynamic_pointer_cast<ModifyUserNameController>(topScreen());
  ASSERT_TRUE(rename);
  // The field starts with the present name, which typing would otherwise add to.
  rename->clearText();
  platform::TestDriver::typeText(rename->userNameField(), "车友新名");
  platform::TestDriver::tap(rename->saveButton());
  ASSERT_TRUE(runUntil([&] { return changes() == 1; }));
  // A rename also carries the picture's address, so a stale record would send the old one back to
  // the portal.
  EXPECT_EQ(lastChange().param("imgurl"), accepted);
  // The rename screen has to close by itself before the editor can be used again.
  runFor(2.5);
  ASSERT_EQ(topScreen(), editor);
  // A refused picture afterwards falls back to the accepted one, not the first.
  portal().overrideRoute(kHeadUploadPath, {.body = R"({"status":"0","msg":"图片太大"})"});
  pickAndAccept(*editor, 16, 16);
  // The count includes the accepted upload, so the refused one makes it two.
  ASSERT_TRUE(runUntil([&] { return uploads() == 2 && editor->tableView()->isUserInteractionEnabled(); }));
  EXPECT_EQ(UserData::userDataInit().getUserHeadIcon().value_or(""), accepted);
}

TEST_F(HeadPictureTest, ARefusedPictureGivesTheEarlierOneBackAndNoTapStartsASecondUpload) {
  auto editor = openEditor();
  // Lets the member's picture load first, so that the image remembered below is the real one.
  runFor(1);
  const std::string loaded = portal().baseUrl() + "/pic/64x64/member-head-10001.png";
  const auto earlier = editor->headImageButton()->backgroundImageForState(platform::ControlState::Normal);
  // The delay leaves a stretch in which the upload is running and the locked editor can be
  // observed.
  portal().overrideRoute(kHeadUploadPath, {.body = R"({"status":"0","msg":"图片太大"})", .delaySeconds = 0.3});
  pickAndAccept(*editor, 48, 48);
  ASSERT_TRUE(awaitWithoutTime([&] { return uploads() == 1; }));
  EXPECT_FALSE(editor->tableView()->isUserInteractionEnabled());
  // Opening the picker has already shown one sheet, so the count is compared with its value just
  // before the tap.
  const int sheetsBefore = sheets();
  platform::TestDriver::tap(editor->headImageButton());
  runFor(0.4);
  EXPECT_EQ(sheets(), sheetsBefore) << "the head button takes no tap while the upload runs";
  ASSERT_TRUE(runUntil([&] { return editor->tableView()->isUserInteractionEnabled(); }));
  EXPECT_TRUE(noticeShown("图片太大"));
  EXPECT_EQ(UserData::userDataInit().getUserHeadIcon().value_or(""), loaded);
  // The button gets the earlier picture by loading it again, so its spinner has to stop before the
  // image is judged.
  ASSERT_TRUE(runUntil([&] { return !editor->headImageLoadingView()->isAnimating(); }));
  runFor(0.5);
  const auto shown = editor->headImageButton()->backgroundImageForState(platform::ControlState::Normal);
  EXPECT_NE(shown, platform::Image::imageNamed(kHeadPicturePlaceholder)) << "not the placeholder";
  // Widths are compared and not the images themselves, since a reload may produce a new object.
  // The 300 pixel square copy would show up here if it had stayed.
  EXPECT_EQ(shown->pixelWidth(), earlier->pixelWidth());
  EXPECT_EQ(uploads(), 1u);
}

TEST_F(HeadPictureTest, ATakingAnswerWithoutAnAddressKeepsTheEarlierPicture) {
  auto editor = openEditor();
  const std::string loaded = portal().baseUrl() + "/pic/64x64/member-head-10001.png";
  // A null address and a missing one have to be treated alike, even though the status says that
  // the picture was taken.
  for (const char* body : {R"({"status":"1","msg":"头像修改成功","url":null})", R"({"status":"1","msg":"头像修改成功"})"}) {
    SCOPED_TRACE(body);
    portal().overrideRoute(kHeadUploadPath, {.body = body});
    // Otherwise the second round's wait could be met by the first round's notice.
    notices_.clear();
    pickAndAccept(*editor, 16, 16);
    ASSERT_TRUE(runUntil([&] { return editor->tableView()->isUserInteractionEnabled() && noticeShown("头像修改成功"); }));
    EXPECT_EQ(UserData::userDataInit().getUserHeadIcon().value_or(""), loaded);
    const auto record = platform::UserDefaults::standardUserDefaults().objectForKey(kUserLoginInfo);
    // The stored icon has to remain text; writing the answer's null into the record would lose the
    // earlier address.
    EXPECT_TRUE(platform::isText(platform::valueFor(record, kLoginIcon)));
    runFor(1);
  }
}

TEST_F(HeadPictureTest, CancellingThePickerOrThePhotoScreenChangesNothing) {
  auto editor = openEditor();
  runFor(1);
  // Nothing is loaded anew when the choice is cancelled, so the very same image object is expected
  // at the end.
  const auto before = editor->headImageButton()->backgroundImageForState(platform::ControlState::Normal);
  const auto icon = UserData::userDataInit().getUserHeadIcon();
  // The picker cancelled.
  auto picker = openPicker(*editor, kHeadPictureLibrary);
  ASSERT_TRUE(picker);
  EXPECT_TRUE(AppDelegate::sharedAppDelegate()->statusBarIsHidden()) << "hidden while the picker is up on 8";
  // The true marks a cancelled picker, which hands over no files.
  ImagePickerAnswers::shared().answer(ImagePickerSource::PhotoLibrary, {true, {}});
  runFor(0.6);
  EXPECT_FALSE(container_->presentedViewController());
  EXPECT_FALSE(AppDelegate::sharedAppDelegate()->statusBarIsHidden());
  // The photo handling screen cancelled.
  picker = openPicker(*editor, kHeadPictureLibrary);
  ASSERT_TRUE(picker);
  // This time a file is picked, so the cancel comes one step later, on the photo handling screen.
  ImagePickerAnswers::shared().answer(ImagePickerSource::PhotoLibrary, {false, {{pictureFile(20, 20), ""}}});
  runFor(0.6);
  platform::TestDriver::tap(platform::TestDriver::findByText(kPhotoHandleCancelTitle));
  runFor(0.6);
  EXPECT_FALSE(container_->presentedViewController());
  EXPECT_EQ(editor->headImageButton()->backgroundImageForState(platform::ControlState::Normal), before);
  EXPECT_EQ(UserData::userDataInit().getUserHeadIcon(), icon);
  EXPECT_TRUE(editor->tableView()->isUserInteractionEnabled());
  // Covers both cancelled rounds, as the log is not cleared between them.
  EXPECT_EQ(uploads(), 0u);
  // A device without a camera offers nothing for "拍照".
  platform::services::Camera::shared().setAvailable(false);
  // The sheet still opens and its choice is tapped, but no picker gets presented, so the helper
  // returns null.
  EXPECT_FALSE(openPicker(*editor, kHeadPictureCamera));
}

}  // namespace
}  // namespace vorn::test
