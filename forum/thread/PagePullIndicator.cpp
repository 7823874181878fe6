/*
 * Drives a pull indicator through two numbered states, one for the picture and one for the label.
 * build must run first, since both setters use the sub-views it creates. Set the picture state
 * before the label state: the label change copies the current picture into the visible arrow and
 * uses imgType_ to place the text.
 */
#include "forum/thread/PagePullIndicator.h"

#include <numbers>

#include "core/Theme.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "ui/ViewMakers.h"

namespace vorn {

using platform::Color;

void PagePullIndicator::build(double pictureOffset) {
  const bool day = isDayTheme();
  const double w = bounds().width(), h = bounds().height();
  refreshLbl_ = makeLabel({0, 0, 200, 16},
                          {.fontSize = 14, .alignment = platform::TextAlignment::Center,
                           .textColor = day ? Color::rgb255(148, 148, 148) : Color::rgb255(165, 175, 187)});
  refreshLbl_->setCenter({w / 2, h / 2});
  addSubview(refreshLbl_);

  const platform::Point pictureCentre{w / 2 - pictureOffset, h / 2};
  refreshImgView_ = platform::ImageView::create({0, 0, 11, 14});
  refreshImgView_->setCenter(pictureCentre);
  // Never unhidden: this view only stores the picture that arrow_ takes over later.
  refreshImgView_->setHidden(true);
  addSubview(refreshImgView_);
  arrow_ = platform::ImageView::create(refreshImgView_->frame());
  arrow_->setContentMode(platform::ContentMode::ScaleAspectFit);
  // Set directly because the holder has no picture yet.
  arrow_->setImage(platform::Image::imageNamed(kPullIconUp));
  addSubview(arrow_);

  loadingView_ = platform::ActivityIndicatorView::initWithActivityIndicatorStyle(
      day ? platform::ActivityIndicatorViewStyle::Gray : platform::ActivityIndicatorViewStyle::White);
  loadingView_->setHidesWhenStopped(true);
  loadingView_->setCenter(pictureCentre);
  addSubview(loadingView_);
}

void PagePullIndicator::setRefreshImgType(int type) {
  // Both types start at 0, so setting 0 on a new indicator changes nothing.
  if (type == imgType_) return;
  loadingView_->stopAnimating();
  imgType_ = type;
  if (type == kPullPictureUp) {
    refreshImgView_->setImage(platform::Image::imageNamed(kPullIconUp));
  } else if (type == kPullPictureDown) {
    refreshImgView_->setImage(platform::Image::imageNamed(kPullIconDown));
  } else {
    // States without an arrow clear the holder, so the next label change empties arrow_ too.
    refreshImgView_->setImage(nullptr);
    if (type == kPullPictureLoading) loadingView_->startAnimating();
  }
}

void PagePullIndicator::setRefreshLblType(int type) {
  if (type == lblType_) return;
  lblType_ = type;
  const bool withPicture = imgType_ >= kPullPictureUp && imgType_ <= kPullPictureLoading;
  // In a 200-point-wide indicator the text centre is at 100 without a picture and at 111 with one.
  refreshLbl_->setCenter({bounds().width() / 2 + (withPicture ? kTextShift : 0), bounds().height() / 2});
  // The arrow shows the holder's picture as of this change of text.
  arrow_->setHidden(false);
  arrow_->setImage(refreshImgView_->image());
  const LabelState state = labelState(type);
  refreshLbl_->setText(state.text);
  // Keeps whatever rotation the previous label state left.
  if (state.arrow == Arrow::Unchanged) return;
  auto arrow = arrow_;
  const bool turned = state.arrow == Arrow::Turned;
  platform::View::animate(kArrowTurnSeconds, [&] {
    arrow->setTransform(turned ? platform::AffineTransform::rotation(std::numbers::pi)
                               : platform::AffineTransform::identity());
  });
}

// Overwrites the top inset, so repeated calls give the same result.
void PagePullIndicator::setTopInsetToOwnHeight(platform::ScrollView& scrollView) const {
  auto inset = scrollView.contentInset();
  inset.top = bounds().height();
  scrollView.setContentInset(inset);
}

// Adds to the present inset, so each call grows it again: with a height of 50, two calls add 100.
void PagePullIndicator::growBottomInsetByOwnHeight(platform::ScrollView& scrollView) const {
  auto inset = scrollView.contentInset();
  inset.bottom += bounds().height();
  scrollView.setContentInset(inset);
}

}  // namespace vorn
