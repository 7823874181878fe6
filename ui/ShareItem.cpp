/*
 * Builds a tile from a picture and a caption and reports a finished touch to a weakly held
 * delegate, which receives the tile itself and can so tell several tiles apart.
 */
#include "ui/ShareItem.h"

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "ui/ViewMakers.h"

namespace vorn {

ShareItem::ShareItem() : platform::View(platform::Rect{0, 0, kWidth, kHeight}) {}

std::shared_ptr<ShareItem> ShareItem::initWithTitle(const std::string& title, const std::string& imageName) {
  auto item = std::make_shared<ShareItem>();
  item->setBackgroundColor(platform::Color::clear());
  item->setUserInteractionEnabled(true);

  // The picture fills the tile's width and its top 60 points; the caption follows at 63 to 88,
  // which leaves the rest of the 120 points empty.
  item->iconImageView_ = platform::ImageView::create({0, 0, 60, 60});
  item->iconImageView_->setImage(platform::Image::imageNamed(imageName));
  item->addSubview(item->iconImageView_);

  // Five points wider than the tile on each side, so longer titles still fit.
  item->titleLabel_ = makeLabel({-5, 63, 70, 25}, {.fontSize = 12, .alignment = platform::TextAlignment::Center,
                                                   .text = title, .textColor = platform::Color::rgb255(153, 153, 153)});
  item->addSubview(item->titleLabel_);
  return item;
}

void ShareItem::touchesEnded(const platform::TouchSet&, const platform::Event&) {
  // Without a living delegate the touch has no effect.
  if (auto delegate = delegate_.lock()) delegate->touchItem(*this);
}

}  // namespace vorn
