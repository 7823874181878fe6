// A board's own actions in the thread list's bottom bar: a new thread in the
// board and keeping the board as a favourite, both behind the login gate; and
// the send queue's result banners under the top bar.
//
// The favourite request changes the member's favourites on the portal, so a
// stored answer never stands for it: only a fresh answer whose "status" reads
// "1" flips the button; a refusal shows the portal's "msg". One request runs
// at a time.
#include "core/AppDelegate.h"
#include "core/FavoriteServices.h"
#include "core/LoginGate.h"
#include "core/ModalFlow.h"
#include "core/ParentViewController.h"
#include "core/UserData.h"
#include "forum/boards/PostListViewController.h"
#include "forum/compose/DraftBoxController.h"
#include "forum/compose/PostNewPostViewController2.h"
#include "forum/compose/SendPostQueue.h"
#include "forum/thread/PostContentViewController.h"
#include "net/PortalHosts.h"
#include "net/Vorn5APIClient.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Text.h"
#include "platform/services/UsageAnalytics.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TableView.h"
#include "ui/ViewMakers.h"

namespace vorn {
namespace {

// These keys and type values are read from the record a send notification carries. The same record
// travels with the banner, so a tap reads them again to choose where to go.
constexpr char kResultType[] = "type";
constexpr char kResultPost[] = "post";
constexpr char kResultFailed[] = "sendFailed";
constexpr char kResultPostId[] = "postid";

// The pointer form of any_cast gives null instead of throwing when the notification holds another
// type, so a wrong type and a non-object value both end as null. The result points into the
// notification and is valid only as long as that notification is.
const platform::Value* recordOf(const platform::Notification& n) {
  const auto* value = std::any_cast<platform::Value>(&n.object);
  return value && value->is_object() ? value : nullptr;
}

}  // namespace

// ---- The buttons -----------------------------------------------------------------

void PostListViewController::buildBoardButtons() {
  // shared_from_this needs the controller to be owned by a shared_ptr already, so this cannot run
  // from a constructor. The bottom bar's image view must exist too, since both buttons are added
  // to it.
  auto self = std::static_pointer_cast<PostListViewController>(shared_from_this());
  const auto boardButton = [&](const platform::Rect& frame, const char* picture, void (PostListViewController::*action)()) {
    auto button = makeCustomButton(frame, {.picture = picture});
    button->addTarget(self, action, platform::ControlEvent::TouchUpInside);
    bottombgImage_->addSubview(button);
    return button;
  };
  newPostBtn_ = boardButton({27, 5, 40, 40}, kNewPostPicture, &PostListViewController::newPostBtnClicked);
  // The button starts with the picture that matches alreadyAddToFavorite_ being false; from then
  // on setFavourite changes the two together.
  favoriteBtn_ = boardButton({83, 5, 40, 40}, kNotFavouritePicture, &PostListViewController::favoriteBtnClicked);
}

void PostListViewController::paintBoardButtons(bool day) {
  newPostBtn_->setAlpha(day ? 1.0 : 0.6);
  favoriteBtn_->setAlpha(day ? 1.0 : 0.6);
}

// Keeps the flag and the picture in step. The flag decides whether the next tap adds or removes
// the board, so setting it elsewhere would let the button show one state and act on the other.
void PostListViewController::setFavourite(bool favourite) {
  alreadyAddToFavorite_ = favourite;
  favoriteBtn_->setImage(platform::Image::imageNamed(favourite ? kFavouritePicture : kNotFavouritePicture),
                         platform::ControlState::Normal);
}

// Only "favorites" 1 marks the board; anything else leaves the mark as it is.
void PostListViewController::takeFavouriteState(const platform::Value& answer) {
  if (platform::hasKey(answer, "favorites") && platform::intValueOf(answer, "favorites") == 1) setFavourite(true);
}

// ---- New thread ---------------------------------------------------------------------

void PostListViewController::newPostBtnClicked() {
  // Counted before the login check, so a tap by a signed-out member is counted as well.
  platform::services::UsageAnalytics::shared().event(kNewPostEvent);
  if (!memberSignedIn()) {
    // Set before the gate opens, because loginSucBack reads it to tell which of the two buttons
    // asked for the login.
    composeAfterLogin_ = true;
    // The cast goes down to this class first and then up to the delegate interface, since a static
    // cast cannot cross directly between unrelated base classes.
    presentLoginGate(*this, std::static_pointer_cast<UserLoginViewControllerDelegate>(
                                std::static_pointer_cast<PostListViewController>(shared_from_this())),
                     LoginGateDismissal::Immediate);
    return;
  }
  presentNewPostComposer();
}

void PostListViewController::presentNewPostComposer() {
  auto composer = std::make_shared<PostNewPostViewController2>();
  composer->setForumId(forumId_);
  presentModalFlow(*this, composer, &ModalContainers::setPostNewPostNavController);
}

// The composer opens only after a login the new-thread button asked for; after
// either button's login the board's favourite state is fetched afresh.
void PostListViewController::loginSucBack() {
  // The flag is taken and cleared before the signed-in check, so even an early return leaves
  // nothing behind that could open the composer after a later login.
  const bool compose = composeAfterLogin_;
  composeAfterLogin_ = false;
  if (!memberSignedIn()) return;
  if (compose) presentNewPostComposer();
  checkFavouriteState();
}

// Sends the list request for the page on screen but asks for a single row, because only the
// favourite mark is read from the answer; the rows, page and totals stay as they are. The offset
// counts rows before the page: on page 3 it is 3 * 20 - 20 = 40.
void PostListViewController::checkFavouriteState() {
  const auto parameters = requestParameters({{"forumId", forumId_},
                                             {"type", std::to_string(listType_)},
                                             {"limit", "1"},
                                             {"offset", std::to_string(currentPage_ * kPostsPerPage - kPostsPerPage)},
                                             {"ver", AppDelegate::getCurrentVersion()},
                                             {"uid", UserData::userDataInit().getUserIDForRequest()}});
  Vorn5APIClient::fetch(PortalHosts::url(PortalHost::Forum, kPostListPath), parameters, {.needAlert = true},
                        requestTag(),
                        platform::weakCallback(this, [](PostListViewController& self, const ApiAnswer& answer,
                                                        int, const std::optional<ApiError>&) {
                          const auto parsed = parsedAnswer(answer);
                          // An answer that does not parse to an object is dropped, and the button
                          // keeps its present state.
                          if (parsed && parsed->is_object()) self.takeFavouriteState(*parsed);
                        }));
}

// ---- Favourite board -----------------------------------------------------------------------

void PostListViewController::favoriteBtnClicked() {
  // A tap during a running request is dropped before it is counted or can open the login gate.
  if (favouriteInFlight_) return;
  platform::services::UsageAnalytics::shared().event(kFavouriteBoardEvent);
  if (!memberSignedIn()) {
    // A new-thread login that was never completed can leave this set; clearing it keeps a login
    // for the favourite from opening the composer.
    composeAfterLogin_ = false;
    presentLoginGate(*this, std::static_pointer_cast<UserLoginViewControllerDelegate>(
                                std::static_pointer_cast<PostListViewController>(shared_from_this())));
    return;
  }
  // The direction is fixed at the tap and carried to the answer. The mark can change while the
  // request runs, for instance through checkFavouriteState, and flipping whatever it is by then
  // could end on the wrong side.
  const bool adding = !alreadyAddToFavorite_;
  // Raised before sending, so an answer delivered within the call itself would still find it set
  // and clear it.
  favouriteInFlight_ = true;
  FavoriteServices::sendBoardChange(adding, forumId_,
                                    platform::weakCallback(this, [adding](PostListViewController& self,
                                                                          const ApiAnswer& answer,
                                                                          const std::optional<ApiError>&) {
                                      self.favouriteAnswered(adding, answer);
                                    }));
}

void PostListViewController::favouriteAnswered(bool adding, const ApiAnswer& answer) {
  // Cleared ahead of the early returns; otherwise a null or refused answer would leave the button
  // dead.
  favouriteInFlight_ = false;
  if (answer.is_null()) return;
  const WriteOutcome outcome = FavoriteServices::changeOutcome(answer, adding);
  if (outcome == WriteOutcome::Refused) {
    const std::string reason = FavoriteServices::changeMessage(answer);
    if (!reason.empty()) showNotice(reason);
    return;
  }
  setFavourite(adding);
  showNotice(adding ? kFavouriteAddedText : kFavouriteRemovedText);
}

// ---- Send results ---------------------------------------------------------------------------

void PostListViewController::addNotifications() {
  auto& center = platform::NotificationCenter::defaultCenter();
  center.addObserver(this, kSendPostSuccessNotification,
                     platform::weakCallback(this, [](PostListViewController& self, const platform::Notification& n) {
                       self.reciveSendPostSuccessNotification(n);
                     }));
  center.addObserver(this, kSendPostFaildNotification,
                     platform::weakCallback(this, [](PostListViewController& self, const platform::Notification& n) {
                       self.reciveSendPostFaildNotification(n);
                     }));
}

// Only a record whose type is "post" brings up the banner; other types and notifications without a
// usable record are ignored.
void PostListViewController::reciveSendPostSuccessNotification(const platform::Notification& n) {
  const platform::Value* result = recordOf(n);
  if (result && platform::plainTextOf(*result, kResultType) == kResultPost) showSendBanner(kPostSentBannerText, *result);
}

// Unlike a success, a failure is announced whatever its record says. Without a record the banner
// gets an empty object, and a tap on it then finds no type and opens nothing.
void PostListViewController::reciveSendPostFaildNotification(const platform::Notification& n) {
  const platform::Value* result = recordOf(n);
  showSendBanner(kPostFailedBannerText, result ? *result : platform::Value::object());
}

// The banner covers the strip from 51 to 81 points, over the top of the table. The controller
// keeps no pointer to it and hears of its showing, dismissal and taps through the delegate calls
// below.
void PostListViewController::showSendBanner(const std::string& text, const platform::Value& data) {
  auto banner =
      PostQueueTipView::initWithFrame({0, kPostListTopBarHeight, view()->bounds().width(), kBoardBannerHeight});
  view()->insertSubviewAbove(banner, postListTableView_);
  banner->showWithmessage(text, kBoardBannerSeconds,
                          std::static_pointer_cast<PostQueueTipViewDelegate>(
                              std::static_pointer_cast<PostListViewController>(shared_from_this())),
                          true, data);
}

// A list resting at its top moves down with the inset, so its first row shows
// whole below the banner; one scrolled further keeps its place.
void PostListViewController::postQueueTipViewWillShow(PostQueueTipView& banner) {
  const double top = banner.frame().height();
  // Must be worked out before the inset changes. A resting list has offset 0 and inset 0, so 0 <=
  // 0 holds and it moves to -30 for a banner 30 high; tested against the new inset, 0 <= -30 would
  // fail and the first row would stay covered.
  const bool atTop = postListTableView_->contentOffset().y <= -postListTableView_->contentInset().top;
  postListTableView_->setContentInset({top, 0, 0, 0});
  if (atTop) postListTableView_->setContentOffset({0, -top});
}

void PostListViewController::postQueueTipViewDidDismissed(PostQueueTipView&) {
  postListTableView_->setContentInset({0, 0, 0, 0});
  // A list still at -30 would show an empty strip once the inset is gone, so it returns to 0; a
  // positive offset is kept.
  if (postListTableView_->contentOffset().y < 0) postListTableView_->setContentOffset({0, 0});
}

// Opens what the banner's record names: the thread for "post", the drafts for "sendFailed". Other
// types do nothing, and neither does a tap while the list has no container to push onto.
void PostListViewController::didClickedViewData(PostQueueTipView&, const platform::Value& data) {
  const std::string type = platform::plainTextOf(data, kResultType);
  auto container = ParentViewController::containerOf(*this);
  if (!container) return;
  if (type == kResultPost) {
    // The id goes to the page twice, as its own id and inside the thread's web link, so both must
    // come from the same record.
    const std::string postId = platform::plainTextOf(data, kResultPostId);
    auto page = std::make_shared<PostContentViewController>();
    page->setPost_Id(postId);
    page->setPost_link(PortalHosts::urlWithId(PortalHost::MobileWeb, kThreadPagePathFormat, postId));
    page->setCurrent_page(1);
    container->pushChildViewController(page);
  } else if (type == kResultFailed) {
    container->pushChildViewController(std::make_shared<DraftBoxController>());
  }
}

}  // namespace vorn
