// What the hub does for the personal centre it shows: the screens its entries
// open, the private message and the follow of another member, and the centre's
// background picture.
#include "account/FavorateViewController.h"
#include "account/ICInfoView.h"
#include "account/SelfInfoController.h"
#include "core/AppDelegate.h"
#include "core/DeviceChecks.h"
#include "core/ParentViewController.h"
#include "core/UserData.h"
#include "forum/boards/ForumViewController.h"
#include "forum/compose/DraftBoxController.h"
#include "forum/thread/PostContentViewController.h"
#include "messages/AttentionListViewController.h"
#include "messages/FansListViewController.h"
#include "net/PortalHosts.h"
#include "net/Vorn5APIClient.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Text.h"
#include "platform/services/UsageAnalytics.h"
#include "platform/ui/Application.h"
#include "platform/ui/Image.h"

namespace vorn {
namespace {

// The field of a member's record that clickSendMsg reads for the recipient's name.
constexpr char kUserNameKey[] = "username";

}  // namespace

// ---- Screens the centre opens ----------------------------------------------------

void ForumViewController::clickICInfo(const platform::Value&) {
  // The two flags tell the centre's entries apart. Both are set here; the attention and fans lists
  // set clickICInfoFlag_ and clear clickICInfoBtn_; clickFavorite clears clickICInfoBtn_ alone.
  clickICInfoFlag_ = true;
  clickICInfoBtn_ = true;
  pushOnOwnContainer(std::make_shared<SelfInfoController>());
}

void ForumViewController::clickFavorite(const platform::Value&) {
  // clickICInfoFlag_ is left alone here, so it keeps the value an earlier entry gave it.
  clickICInfoBtn_ = false;
  pushOnOwnContainer(std::make_shared<FavorateViewController>());
}

// The id and link are set before the push, so the thread screen has them when it appears. Neither
// entry flag is touched.
void ForumViewController::clickPostCell(const platform::Value& row) {
  auto thread = std::make_shared<PostContentViewController>();
  thread->setPost_Id(platform::plainTextOf(row, "postId"));
  thread->setPost_link(platform::plainTextOf(row, "postLink"));
  thread->setCurrent_page(1);
  pushOnOwnContainer(thread);
}

void ForumViewController::clickSendMorePic(const platform::Value&) {
  // Recorded before the push, so the tap counts even when pushOnOwnContainer finds no container
  // and opens nothing.
  platform::services::UsageAnalytics::shared().event(kDraftBoxEvent);
  pushOnOwnContainer(std::make_shared<DraftBoxController>());
}

void ForumViewController::clickAttentionList() {
  clickICInfoFlag_ = true;
  clickICInfoBtn_ = false;
  auto list = std::make_shared<AttentionListViewController>();
  // The list is for the member the centre shows, which need not be the one signed in.
  list->setUserID(userId_);
  pushOnOwnContainer(list);
}

void ForumViewController::clickFansList() {
  clickICInfoFlag_ = true;
  clickICInfoBtn_ = false;
  auto list = std::make_shared<FansListViewController>();
  list->setUserID(userId_);
  pushOnOwnContainer(list);
}

// A message asked for while signed out is not resumed after the login.
void ForumViewController::clickSendMsg(const platform::Value& record) {
  if (!memberSignedIn()) return doLogin();
  // A record with an empty name opens the composer without a recipient, just as the right button
  // on the message tab does.
  presentMessageComposer(platform::plainTextOf(record, kUserNameKey));
}

// ---- Following ---------------------------------------------------------------------

void ForumViewController::clickAddorCancleAttention(const platform::Value& record) {
  // Kept in a field because the unfollow dialog answers later, in willDismissWithButtonIndex,
  // which passes it on to addOrCancleAttention. A value that is not an object becomes an empty
  // one, so the later key lookups still have an object to work on.
  userInfo_ = record.is_object() ? record : platform::Value::object();
  if (!memberSignedIn()) return doLogin();
  // Following goes out at once. A status other than kNotFollowingStatus leads to the question
  // first.
  if (platform::plainTextOf(userInfo_, kFollowStatusKey) == kNotFollowingStatus) return addOrCancleAttention(userInfo_);
  auto dialog = platform::AlertDialog::initWithTitle(
      "", kUnfollowQuestion,
      std::static_pointer_cast<platform::AlertDialogDelegate>(platform::weakSelf(this).lock()), kCancelTitle,
      {kConfirmTitle});
  // The sign-out dialog has the same delegate, and this tag is how willDismissWithButtonIndex
  // tells the two apart.
  dialog->setTag(kUnfollowDialogTag);
  dialog->show();
}

// One request at a time: taps while one runs are ignored. The member is the
// one the centre showed when the request went out; a later answer changes the
// centre only while it still shows that member.
void ForumViewController::addOrCancleAttention(const platform::Value& record) {
  if (followInFlight_) return;
  // The direction comes from the status in the record. Not following gives action "1", otherwise
  // "0". The button's own codes differ: after success followAnswered passes it "1" for a follow
  // but "2" for an unfollow.
  const bool follow = platform::plainTextOf(record, kFollowStatusKey) == kNotFollowingStatus;
  // Copied because userId_ can change while the request runs, for instance in loginViewSucBack.
  // followAnswered compares this copy with the member then shown.
  const std::string member = userId_;
  const auto parameters = requestParameters({{"uid", UserData::userDataInit().getUserID()},
                                             {"followUid", member},
                                             {"action", follow ? "1" : "0"},
                                             {"ver", AppDelegate::getCurrentVersion()}});
  if (!HUD_) {
    HUD_ = platform::ProgressHud::initWithView(view());
    view()->addSubview(HUD_);
    HUD_->setMode(platform::ProgressHudMode::Indeterminate);
    HUD_->setLabelText(kFollowWorkingText);
    // The hub must hear when the hud has gone, since hudWasHidden is what takes it off the view
    // and clears HUD_.
    HUD_->setDelegate(std::static_pointer_cast<platform::ProgressHudDelegate>(
        std::static_pointer_cast<ForumViewController>(shared_from_this())));
    HUD_->show(true);
  }
  // Raised before the request is handed over and lowered first thing in followAnswered. In the
  // other order, an answer given within the call would leave it raised and block later taps.
  followInFlight_ = true;
  // The callback carries follow and member by value, so the answer is matched to what was asked.
  // The error argument goes unused: followAnswered judges by the answer alone.
  Vorn5APIClient::write(PortalHosts::url(PortalHost::Member, kSetFollowPath), parameters,
                        {.needAlert = true},
                        platform::weakCallback(this, [follow, member](ForumViewController& self,
                                                                      const ApiAnswer& answer,
                                                                      const std::optional<ApiError>&) {
                          self.followAnswered(follow, member, answer);
                        }));
}

void ForumViewController::followAnswered(bool follow, const std::string& member, const ApiAnswer& answer) {
  // Lowered before the early returns, so a failed or refused request does not block the next one.
  followInFlight_ = false;
  if (HUD_) HUD_->hide(true, kFollowSpinnerHideDelay);
  // Without an answer the button and the other screens stay as they were.
  if (answer.is_null()) return;
  // record may refer into parsed, so parsed has to stay a named local for as long as record is
  // read.
  const auto parsed = parsedAnswer(answer);
  const platform::Value& record = dictionaryOrEmpty(parsed);
  if (platform::plainTextOf(record, "status") != "1") return showFollowRefusal(platform::plainTextOf(record, "msg"));
  if (userICInfoView_->shownUserId() == member) userICInfoView_->changAttentionBtnTitle(follow ? "1" : "2");
  // Sent even when the centre has moved on to another member, unlike the button's change above. It
  // names the member whose follow changed.
  platform::NotificationCenter::defaultCenter().post(kChangeAttentionStatus,
                                                     platform::Value{{kChangeAttentionUserKey, member}});
}

// The refusal takes the place of the request's spinner.
void ForumViewController::showFollowRefusal(const std::string& text) {
  // The request's spinner is reused while HUD_ still holds it. A new one is made when hudWasHidden
  // has already dropped it.
  if (!HUD_) {
    HUD_ = platform::ProgressHud::initWithView(view());
    view()->addSubview(HUD_);
    HUD_->setDelegate(std::static_pointer_cast<platform::ProgressHudDelegate>(
        std::static_pointer_cast<ForumViewController>(shared_from_this())));
  }
  HUD_->setMode(platform::ProgressHudMode::Indeterminate);
  HUD_->setLabelText(text);
  HUD_->show(true);
  HUD_->hide(true, kFollowRefusalSeconds);
}

void ForumViewController::hudWasHidden(platform::ProgressHud& hud) {
  // A late report from an older hud must not take down the one now showing.
  if (HUD_.get() != &hud) return;
  HUD_->removeFromSuperview();
  // Both places that show a hud build one when HUD_ is null, so clearing it here lets the next
  // request start with a fresh spinner.
  HUD_.reset();
}

// ---- The centre's background picture ---------------------------------------------------

void ForumViewController::clickChangeICBG() {
  auto picker = std::make_shared<platform::ImagePickerController>();
  picker->setSourceType(platform::ImagePickerSourceType::PhotoLibrary);
  picker->setAllowsEditing(true);
  picker->setDelegate(std::static_pointer_cast<platform::ImagePickerControllerDelegate>(
      std::static_pointer_cast<ForumViewController>(shared_from_this())));
  presentViewController(picker, true);
}

// One picture for the device, whoever is signed in; the centre reads it when it is built.
void ForumViewController::didFinishPickingMediaWithInfo(platform::ImagePickerController&,
                                                        const platform::ImagePickerMediaInfo& info) {
  platform::Application::sharedApplication().setStatusBarHidden(false);
  // The member's crop wins when there is one, otherwise the picture is used as it was picked.
  const platform::PickedImage& chosen = info.editedImage ? *info.editedImage : info.originalImage;
  // Closed before the bytes are decoded, so the picker goes away even when they turn out not to be
  // a picture.
  dismissViewController(true);
  auto picture = platform::Image::imageWithData(std::string(chosen.bytes.begin(), chosen.bytes.end()));
  // Undecodable bytes leave both the shown and the stored background as they were.
  if (!picture) return;
  // Shown from memory before it is stored, so the change is visible even if the file cannot be
  // written.
  userICInfoView_->changICBtnBG(picture);
  const std::string folder = platform::joinPath(platform::cachesDirectory(), kICInfoBackgroundFolder);
  platform::createDirectory(folder);
  const std::string png = picture->pngData();
  // The atomic write keeps the earlier picture whole until the new one can replace it.
  if (!png.empty()) platform::writeFileAtomically(platform::joinPath(folder, kICInfoBackgroundFile), png);
}

void ForumViewController::imagePickerControllerDidCancel(platform::ImagePickerController&) {
  dismissViewController(true);
  if (isSystemSevenOrEight())
    if (auto app = AppDelegate::sharedAppDelegate()) app->setStatusBarIsHidden(false);
}

}  // namespace vorn
