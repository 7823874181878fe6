#include "forum/boards/NewsContentRefreshView.h"

#include <numbers>

#include "core/AppDelegate.h"
#include "forum/boards/PostListViewController.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

namespace vorn {
namespace {

using platform::Color;

// The arrow and the spinner sit 50 points left of the centre.
constexpr double kPictureOffset = 50;
// With a picture the text moves right by the picture's width.
constexpr double kTextShift = 11;

const char* labelText(int type) {
  switch (type) {
    case kPullLabelFirstPage: return "当前是第一页";
    case kPullLabelLastPage: return "已到最后一页";
    case kPullLabelPullPrevious: return "下拉进入上一页";
    case kPullLabelReleasePrevious: return "松开进入上一页";
    case kPullLabelPullNext: return "上拉进入下一页";
    case kPullLabelReleaseNext: return "松开进入下一页";
    case kPullLabelLoading: return "正在加载";
    default: return "";
  }
}

}  // namespace

NewsContentRefreshView::NewsContentRefreshView(const platform::Rect& frame) : platform::View(frame) {}

std::shared_ptr<NewsContentRefreshView> NewsContentRefreshView::initWithFrame(const platform::Rect& frame) {
  auto view = std::make_shared<NewsContentRefreshView>(frame);
  view->build();
  return view;
}

void NewsContentRefreshView::build() {
  const bool day = AppDelegate::getCurrentMode() == kThemeModeNormal;
  const double w = bounds().width(), h = bounds().height();
  refreshLbl_ = platform::Label::create({0, 0, 200, 16});
  refreshLbl_->setBackgroundColor(Color::clear());
  refreshLbl_->setTextAlignment(platform::TextAlignment::Center);
  refreshLbl_->setFont(platform::Font::systemFont(14));
  refreshLbl_->setTextColor(day ? Color::rgb255(148, 148, 148) : Color::rgb255(165, 175, 187));
  refreshLbl_->setCenter({w / 2, h / 2});
  addSubview(refreshLbl_);

  const platform::Point pictureCentre{w / 2 - kPictureOffset, h / 2};
  refreshImgView_ = platform::ImageView::create({0, 0, 11, 14});
  refreshImgView_->setCenter(pictureCentre);
  refreshImgView_->setHidden(true);
  addSubview(refreshImgView_);
  arrow_ = platform::ImageView::create(refreshImgView_->frame());
  arrow_->setImage(platform::Image::imageNamed(kPullIconUp));
  addSubview(arrow_);

  loadingView_ = platform::ActivityIndicatorView::initWithActivityIndicatorStyle(
      day ? platform::ActivityIndicatorViewStyle::Gray : platform::ActivityIndicatorViewStyle::White);
  loadingView_->setHidesWhenStopped(true);
  loadingView_->setCenter(pictureCentre);
  addSubview(loadingView_);
}

void NewsContentRefreshView::setRefreshImgType(int type) {
  if (type == imgType_) return;
  loadingView_->stopAnimating();
  imgType_ = type;
  if (type == kPullPictureUp) {
    refreshImgView_->setImage(platform::Image::imageNamed(kPullIconUp));
  } else if (type == kPullPictureDown) {
    refreshImgView_->setImage(platform::Image::imageNamed(kPullIconDown));
  } else {
    refreshImgView_->setImage(nullptr);
    if (type == kPullPictureLoading) loadingView_->startAnimating();
  }
}

void NewsContentRefreshView::setRefreshLblType(int type) {
  if (type == lblType_) return;
  lblType_ = type;
  const bool withPicture = imgType_ >= kPullPictureUp && imgType_ <= kPullPictureLoading;
  refreshLbl_->setCenter({bounds().width() / 2 + (withPicture ? kTextShift : 0), bounds().height() / 2});
  // The arrow shows the holder's picture as of this change of text.
  arrow_->setHidden(false);
  arrow_->setImage(refreshImgView_->image());
  refreshLbl_->setText(labelText(type));
  const bool upright = type == kPullLabelPullPrevious || type == kPullLabelPullNext;
  const bool turned = type == kPullLabelReleasePrevious || type == kPullLabelReleaseNext;
  if (!upright && !turned) return;
  auto arrow = arrow_;
  platform::View::animate(kArrowTurnSeconds, [&] {
    arrow->setTransform(turned ? platform::AffineTransform::rotation(std::numbers::pi)
                               : platform::AffineTransform::identity());
  });
}

void NewsContentRefreshView::toPreviousPage() {
  if (lblType_ != kPullLabelReleasePrevious) return;
  auto screen = mySuperViewController();
  if (!screen) return;
  setRefreshImgType(kPullPictureLoading);
  setRefreshLblType(kPullLabelLoading);
  auto& table = *screen->postListTableView();
  auto inset = table.contentInset();
  inset.top = bounds().height();
  table.setContentInset(inset);
  screen->pageBtnClickedWithAnimationTag(screen->previousBtn()->tag());
}

void NewsContentRefreshView::toNextPage() {
  if (lblType_ != kPullLabelReleaseNext) return;
  auto screen = mySuperViewController();
  if (!screen) return;
  setRefreshImgType(kPullPictureLoading);
  setRefreshLblType(kPullLabelLoading);
  screen->pageBtnClickedWithAnimationTag(screen->nextBtn()->tag());
  auto& table = *screen->postListTableView();
  auto inset = table.contentInset();
  inset.bottom += bounds().height();
  table.setContentInset(inset);
}

}  // namespace vorn
