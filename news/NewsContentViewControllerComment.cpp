// The article page's own comments: the text typed in the bottom bar goes to
// the article comment service, one request at a time, through the login gate
// when nobody is signed in (the comment then goes out after the login without
// another tap); an accepted comment clears the bar and counts one more, and
// every answer has the count read again.
#include "core/DeviceChecks.h"
#include "core/LoginGate.h"
#include "core/UserData.h"
#include "news/NewsContentViewController.h"
#include "platform/services/UsageAnalytics.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Window.h"
#include "ui/CommentText.h"

namespace vorn {

namespace {

constexpr unsigned kLoginForComment = 1;

}  // namespace

void NewsContentViewController::sendButtonClicked(NewsBottomBarView&, platform::Button&) {
  platform::services::UsageAnalytics::shared().event(kEventSendComment);
  sendComment();
}

void NewsContentViewController::loginSucBack() {
  if (_loginReason == kLoginForComment) sendComment();
}

void NewsContentViewController::sendComment() {
  if (isSending_ || !_bottomView) return;
  if (!UserData::userDataInit().checkLogin()) {
    // These systems close the keyboard themselves when the gate comes up.
    if (!isSystemSevenOrEight()) view()->endEditing(true);
    _loginReason = kLoginForComment;
    presentLoginGate(*this, std::static_pointer_cast<UserLoginViewControllerDelegate>(
                                std::static_pointer_cast<NewsContentViewController>(shared_from_this())));
    return;
  }
  const std::string text = _bottomView->commentStr();
  switch (checkCommentText(text)) {
    case CommentTextCheck::Blank:
      showNotice(kEmptyCommentNotice);
      return;
    case CommentTextCheck::TooLong:
      showNoticeOnTopWindow(kLongCommentNotice);
      return;
    case CommentTextCheck::Ok:
      break;
  }
  NewsComment comment;
  comment.newsid = _cmsid.empty() ? newsId_ : _cmsid;
  comment.surl = _webLink;
  comment.content = preparedCommentContent(text);
  _bottomView->startAnimation();
  isSending_ = true;
  NewsCommentSender::send(comment,
                          platform::weakCallback(this, [](NewsContentViewController& page,
                                                                   const NewsCommentAnswer& answer) {
                            page.handleCommentAnswer(answer);
                          }));
}

void NewsContentViewController::handleCommentAnswer(const NewsCommentAnswer& answer) {
  isSending_ = false;
  _loadView->stopAnimating();
  if (!answer.arrived) {
    _bottomView->stopAnimationWithBlock(nullptr);
    return;
  }
  // The portal's words show once the bar's progress line has run, accepted or not.
  _bottomView->stopAnimationWithBlock([weak = platform::weakSelf(this), message = answer.msg] {
    if (auto page = weak.lock(); page && !message.empty()) page->showNotice(message);
  });
  if (answer.accepted) {
    _bottomView->setCommentStr("");
    commentNumsAdd();
  }
  RefreshTheComments();
}

}  // namespace vorn
