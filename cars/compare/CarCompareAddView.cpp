/*
 * Puts together and places the parts of the add tile, and reports touches on it. initWithFrame
 * constructs the tile and then runs build, which creates the three subviews; a tile made by the
 * constructor alone has none, and layoutSubviews would dereference null pointers. Every position
 * is set in layoutSubviews, which build calls once at its end.
 */
#include "cars/compare/CarCompareAddView.h"

#include "cars/compare/CompareLook.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "ui/ViewMakers.h"

namespace vorn {
namespace {

constexpr double kPlusSide = 15;

}  // namespace

CarCompareAddView::CarCompareAddView(const platform::Rect& frame) : View(frame) {}

std::shared_ptr<CarCompareAddView> CarCompareAddView::initWithFrame(const platform::Rect& frame) {
  auto tile = std::make_shared<CarCompareAddView>(frame);
  tile->build();
  return tile;
}

void CarCompareAddView::build() {
  setExclusiveTouch(true);
  compare_look::paintTile(*this);

  addLabel_ = platform::Label::create();
  addLabel_->setBackgroundColor(
      compare_look::byTheme(platform::Color::rgb255(236, 236, 236), platform::Color::rgb255(45, 48, 52)));
  addSubview(addLabel_);

  titLabel_ = makeLabel({}, {.fontSize = compare_look::kTextSize, .alignment = platform::TextAlignment::Center,
                           .text = kAddCompareCarText, .textColor = compare_look::greyText()});
  addSubview(titLabel_);

  addImgView_ = platform::ImageView::create({0, 0, kPlusSide, kPlusSide});
  addImgView_->setImage(platform::Image::imageNamed(kAddCompareCarPicture));
  addImgView_->setBackgroundColor(platform::Color::clear());
  // The theme is read once here, so the picture's opacity stays as it was when the tile was built.
  addImgView_->setAlpha(!isDayTheme() ? 0.75 : 1.0);
  addSubview(addImgView_);
  layoutSubviews();
}

void CarCompareAddView::layoutSubviews() {
  View::layoutSubviews();
  const double w = bounds().width();
  const double h = bounds().height();
  // The box ends where the caption starts, at h / 2 + 7: in a tile 100 high the box spans 5 to 57
  // and the caption 57 to 100.
  addLabel_->setFrame({5, 5, 100, h / 2 + 2});
  titLabel_->setFrame({0, h / 2 + 7, w, h / 2 - 7});
  addImgView_->setCenter(addLabel_->center());
}

void CarCompareAddView::touchesEnded(const platform::TouchSet& touches, const platform::Event& event) {
  View::touchesEnded(touches, event);
  if (!compare_look::endedInside(touches, *this)) return;
  if (auto delegate = delegate_.lock()) delegate->carCompareAddViewClicked(*this);
}

}  // namespace vorn
