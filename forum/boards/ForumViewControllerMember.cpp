// The hub's member tab: the right button on every tab (signing out, a private
// message, the board directory), the sign-in header's buttons, the embedded
// login form's reports and what each tab does after a login.
#include "account/ICInfoView.h"
#include "account/RegisteredUsersViewController.h"
#include "account/UserLoginView.h"
#include "account/UserLoginViewController.h"
#include "core/DeviceChecks.h"
#include "core/LoginGate.h"
#include "core/ModalFlow.h"
#include "core/ParentViewController.h"
#include "core/SaveAct.h"
#include "core/SysMsgNumHelper.h"
#include "core/Theme.h"
#include "core/UserData.h"
#include "forum/boards/ForumListViewController.h"
#include "forum/boards/ForumViewController.h"
#include "forum/compose/SendPostQueue.h"
#include "messages/MessageViewController.h"
#include "messages/PostNewMsgViewController.h"
#include "net/PortalHosts.h"
#include "platform/foundation/Text.h"
#include "platform/services/UsageAnalytics.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "ui/WebViewController.h"

namespace vorn {
namespace {

using platform::Color;

// Press colours of the sign-in header's labels and of the right label.
Color headerPressed() { return isDayTheme() ? Color::rgb255(53, 160, 217) : Color::rgb255(127, 158, 175); }
// By night this is the same colour as restored(), so pressing the right button changes its label
// by day only.
Color rightPressed() { return isDayTheme() ? Color::rgb255(52, 160, 217) : Color::rgb255(209, 216, 220); }
// The colour at rest, shared by the right label and the sign-in header's two labels.
Color restored() { return isDayTheme() ? Color::white() : Color::rgb255(209, 216, 220); }

}  // namespace

// ---- The right button ---------------------------------------------------------

void ForumViewController::doRightBtnDown() { lab_rightBtnTip_->setTextColor(rightPressed()); }

void ForumViewController::doRightBtnUp() { lab_rightBtnTip_->setTextColor(restored()); }

void ForumViewController::doRightBtnClick() {
  // The click restores the colour itself instead of counting on a separate release event.
  doRightBtnUp();
  // An empty label means the button has no action at present. signOut empties it, which switches
  // the button off until a login sets a text again.
  if (lab_rightBtnTip_->text().empty()) return;
  // The current tab decides the action, not the label's wording, so the code that changes the
  // label has to keep it in step with the tab.
  switch (tab()) {
    case Tab::PersonalCentre: {
      // The drafts change the wording alone. Either question carries the same tag and leads to
      // signOut, which empties the draft box, so the member is warned of that beforehand.
      const bool drafts = platform::countOf(SendPostQueue::shareQueue().loadDraft()) > 0;
      auto dialog = platform::AlertDialog::initWithTitle(
          "", drafts ? kSignOutWithDraftsText : kSignOutQuestion,
          std::static_pointer_cast<platform::AlertDialogDelegate>(platform::weakSelf(this).lock()), kCancelTitle,
          {kSignOutButtonTitle});
      dialog->setTag(kSignOutDialogTag);
      dialog->show();
      break;
    }
    case Tab::Messages:
      platform::services::UsageAnalytics::shared().event(kWriteMessageEvent);
      // An empty recipient leaves the composer's contact unset, for the member to fill in.
      // clickSendMsg passes a name instead.
      presentMessageComposer("");
      break;
    case Tab::Home:
      ForumListViewController::presentDirectory(*this, kDirectoryBrowse);
      break;
    case Tab::Hot:
      break;
  }
}

void ForumViewController::presentMessageComposer(const std::string& recipient) {
  auto composer = std::make_shared<PostNewMsgViewController>();
  if (!recipient.empty()) composer->setTheContactStr(recipient);
  presentModalFlow(*this, composer, &ModalContainers::setPostNewMsgNavController);
}

void ForumViewController::willDismissWithButtonIndex(platform::AlertDialog& dialog, int buttonIndex) {
  // Both dialogs have a cancel title and one further button. Index 1 is that further button, and
  // any other index means nothing is to be done.
  if (buttonIndex != 1) return;
  // The dialog brings back its tag but no record, so the unfollow relies on userInfo_ as
  // clickAddorCancleAttention stored it.
  if (dialog.tag() == kSignOutDialogTag) signOut();
  else if (dialog.tag() == kUnfollowDialogTag) addOrCancleAttention(userInfo_);
}

// The member tab stays current and shows the login form again.
// The sign-out and the emptied draft box are one act: refused by the disk,
// the member stays signed in, with the drafts, and is told.
void ForumViewController::signOut() {
  const bool signedOut = saveAct([] {
    UserData::userDataInit().Logout();
    SendPostQueue::shareQueue().clearDraftBox();
  });
  // The screen is touched after the act has succeeded. A refused one returns here with the centre
  // still showing.
  if (!signedOut) return;
  forumTableView_->setHidden(true);
  userLoginView_->setHidden(false);
  // This also disables the button, because doRightBtnClick returns on an empty text.
  lab_rightBtnTip_->setText("");
  btn_selectForumType_->setHidden(true);
  userICInfoView_->setHidden(true);
  userLoginView_->setPassNull();
  userLoginView_->keyboardResponder();
  pointImg_->setHidden(true);
}

// ---- Signing in -----------------------------------------------------------------

void ForumViewController::LoginBtnPressDown() { loginLbl_->setTextColor(headerPressed()); }
void ForumViewController::LoginBtnReleaseUp() { loginLbl_->setTextColor(restored()); }
void ForumViewController::registBtnPressDown() { registLbl_->setTextColor(headerPressed()); }
void ForumViewController::registBtnReleaseUp() { registLbl_->setTextColor(restored()); }

// Opens the login gate with the hub as its delegate. The callers return straight after this call,
// so the action that needed a login is dropped and not queued.
void ForumViewController::doLogin() {
  loginLbl_->setTextColor(Color::white());
  presentLoginGate(*this, std::static_pointer_cast<UserLoginViewControllerDelegate>(
                              std::static_pointer_cast<ForumViewController>(shared_from_this())));
}

void ForumViewController::loginViewSucBack() {
  // Holds the hub until the method ends, in case one of the calls below lets go of the last other
  // reference to it.
  auto protector = shared_from_this();
  // The message count and list belong to the new member whichever tab is current, so they are
  // refreshed before the tabs part ways.
  SysMsgNumHelper::shareHelper().reGetmessageNum();
  getMessageList();
  userLoginView_->userLoginField();
  switch (tab()) {
    case Tab::PersonalCentre:
      forumTableView_->setHidden(true);
      userLoginView_->setHidden(true);
      // The message screen is made on first need and may not exist yet.
      if (messageViewController_) messageViewController_->view()->setHidden(true);
      userLoginView_->keyboardRegist();
      // A text here switches the right button back on after signOut emptied it.
      lab_rightBtnTip_->setText(kSignOutText);
      btn_selectForumType_->setHidden(false);
      userICInfoView_->setHidden(false);
      // Set before getICInfo, which takes it. The attention list, the fans list and the follow
      // request read the same field, so they now mean the member who has just signed in.
      userId_ = UserData::userDataInit().getUserID();
      userICInfoView_->getICInfo(userId_, true);
      userICInfoView_->getData();
      userICInfoView_->changSendPostNums();
      break;
    case Tab::Messages:
      forumTableView_->setHidden(true);
      userICInfoView_->setHidden(true);
      userLoginView_->setHidden(true);
      userLoginView_->keyboardRegist();
      // Built once and kept, so a later login on this tab reuses the same screen and its view.
      if (!messageViewController_) {
        messageViewController_ = std::make_shared<MessageViewController>();
        // The view starts at 39 and ends at 39 + 458 = 497 on a tall screen, or at 39 + 370 = 409
        // on a shorter one.
        messageViewController_->view()->setFrame(
            {0, 39, 320, isTallScreen() ? 458.0 : 370.0});
        contentView_->addSubview(messageViewController_->view());
      }
      // Needed for a kept screen too: a login on the personal centre hides this view.
      messageViewController_->view()->setHidden(false);
      getMessageList();
      lab_rightBtnTip_->setText(kWriteMessageText);
      btn_selectForumType_->setHidden(false);
      break;
    case Tab::Home:
      if (memberSignedIn()) reloadFavouriteBoards();
      break;
    case Tab::Hot:
      break;
  }
}

// A centre that was open stays as it was: the tab changes face when next entered.
void ForumViewController::loginSucBack() {
  // The favourites are the one thing refreshed here, and only on Home, where the featured rows
  // show them. Other tabs are left alone.
  if (tab() == Tab::Home && memberSignedIn()) reloadFavouriteBoards();
}

void ForumViewController::reloadFavouriteBoards() {
  // Marks the favourites as loading before the request goes out, so the flag already holds if the
  // answer comes quickly.
  favoriteIsLoading_ = true;
  sendFavourites(Load::AfterLogin);
}

void ForumViewController::doForgetPassword() {
  auto page = std::make_shared<WebViewController>();
  page->setTitleName(kForgetPasswordPageTitle);
  std::string address = PortalHosts::url(PortalHost::Comment, kForgotPasswordPath) + "?" + kForgotPasswordQuery;
  // Joined directly to the first query, so any separator between the two has to be part of
  // kForgotPasswordNightQuery.
  if (!isDayTheme()) address += kForgotPasswordNightQuery;
  page->setURL(address);
  pushOnOwnContainer(page);
}

void ForumViewController::doRegist() {
  platform::services::UsageAnalytics::shared().event(kHubRegistEvent);
  registLbl_->setTextColor(Color::white());
  auto registration = std::make_shared<RegisteredUsersViewController>();
  registration->setEntryType(0);
  // In spite of the setter's name, what it receives is the hub as a UserLoginViewDelegate, not a
  // view.
  registration->setSuperView(std::static_pointer_cast<UserLoginViewDelegate>(
      std::static_pointer_cast<ForumViewController>(shared_from_this())));
  pushOnOwnContainer(registration);
}

void ForumViewController::doQQLogin() {
  platform::services::UsageAnalytics::shared().event(kHubQQLoginEvent);
  auto page = std::make_shared<WebViewController>();
  page->setTitleName("");
  page->setURL(PortalHosts::url(PortalHost::Forum, kQQLoginPagePath) + "?" + kQQLoginPageQuery);
  // The page gets the hub as its login delegate, as the registration screen does. The
  // forgotten-password page has none, as no login comes from it.
  page->setDelegate(std::static_pointer_cast<UserLoginViewDelegate>(
      std::static_pointer_cast<ForumViewController>(shared_from_this())));
  pushOnOwnContainer(page);
}

// The centre's entries and the sign-in pages go through here. With no container around the hub
// nothing is pushed, and the new screen is released once the caller lets go of it.
void ForumViewController::pushOnOwnContainer(const std::shared_ptr<platform::ViewController>& screen) {
  if (auto container = ParentViewController::containerOf(*this)) container->pushChildViewController(screen);
}

}  // namespace vorn
