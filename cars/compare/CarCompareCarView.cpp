/*
 * Shows one car's name and picture in a header tile and passes touches on to a weakly held
 * delegate. bindModel stores the model, sets the name and starts loadPicture, which downloads the
 * bytes, has them decoded off the main flow and puts the picture in only if the tile still exists.
 * Each bind takes a new ticket from picture_, and that ticket decides whether a late answer still
 * counts. Placement is separate from binding: frames are computed from the current bounds, either
 * from the bottom edge or across.
 */
#include "cars/compare/CarCompareCarView.h"

#include <algorithm>
#include <cmath>

#include "cars/compare/CompareLook.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageDownloadCache.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace vorn {
namespace {

constexpr double kPictureTop = 135;  // from the tile's bottom edge
constexpr platform::Size kPictureSize{90, 68};
constexpr double kNameTop = 73;
constexpr int kNameLines = 3;
// Across: the name's two lines at the foot, the picture in what is left above.
constexpr int kNameLinesAcross = 2;
constexpr double kNameHeightAcross = 36;
constexpr double kPictureMarginAcross = 4;

bool isWebAddress(const std::string& url) { return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0; }

}  // namespace

CarCompareCarView::CarCompareCarView(const platform::Rect& frame) : View(frame) {}

std::shared_ptr<CarCompareCarView> CarCompareCarView::initWithFrame(const platform::Rect& frame) {
  auto tile = std::make_shared<CarCompareCarView>(frame);
  tile->build();
  return tile;
}

void CarCompareCarView::build() {
  compare_look::paintTile(*this);

  img_view_ = platform::ImageView::create();
  img_view_->setBackgroundColor(platform::Color::clear());
  // Only the space above may stretch, so when the tile's height changes the picture keeps its
  // distance from the bottom without a layoutSubviews override.
  img_view_->setAutoresizingMask(platform::Autoresizing::FlexibleTopMargin);
  addSubview(img_view_);

  lab_title_ = platform::Label::create();
  lab_title_->setTextAlignment(platform::TextAlignment::Center);
  lab_title_->setLineBreakMode(platform::LineBreakMode::TruncateMiddle);
  lab_title_->setFont(platform::Font::systemFont(compare_look::kTextSize));
  lab_title_->setTextColor(compare_look::greyText());
  lab_title_->setBackgroundColor(platform::Color::clear());
  lab_title_->setAutoresizingMask(platform::Autoresizing::FlexibleTopMargin);
  addSubview(lab_title_);
  layOutFromTheBottomEdge();
}

void CarCompareCarView::layOutFromTheBottomEdge() {
  const double w = bounds().width();
  const double h = bounds().height();
  img_view_->setFrame({10, h - kPictureTop, kPictureSize.width, kPictureSize.height});
  lab_title_->setFrame({5, h - kNameTop, w - 10, kNameTop});
  lab_title_->setNumberOfLines(kNameLines);
}

// Both branches set the frames and the line count together, so switching either way leaves nothing
// of the other layout behind. The frames come from the bounds at the time of the call, so the tile
// needs its new size first.
void CarCompareCarView::layOutAcross(bool across) {
  if (!across) {
    layOutFromTheBottomEdge();
    return;
  }
  const double w = bounds().width();
  const double h = bounds().height();
  const double nameTop = h - kNameHeightAcross;
  // For a tile 121 by 80 the name starts at 44, the picture is 36 high and floor(36 * 90 / 68) =
  // 47 wide, and it stands at x = 37. Below a height of 44 the difference turns negative, and the
  // picture gets height 0 instead.
  const double pictureHeight = std::max(0.0, nameTop - 2 * kPictureMarginAcross);
  const double pictureWidth = std::floor(pictureHeight * kPictureSize.width / kPictureSize.height);
  img_view_->setFrame({std::floor((w - pictureWidth) / 2), kPictureMarginAcross, pictureWidth, pictureHeight});
  lab_title_->setFrame({5, nameTop, w - 10, kNameHeightAcross});
  lab_title_->setNumberOfLines(kNameLinesAcross);
}

void CarCompareCarView::bindModel(const CarViewModel& model) {
  model_ = model;
  lab_title_->setText(model.title);
  loadPicture();
}

void CarCompareCarView::loadPicture() {
  img_view_->setImage(platform::Image::imageNamed(kComparePicturePlaceholder));
  // The ticket is taken before the address is checked, so binding a model without a web address
  // also outdates a download still under way for the previous model.
  const auto ask = picture_.ask();
  if (!isWebAddress(model_.img_url)) return;
  // The bytes are decoded on a worker; a tile bound again meanwhile keeps its newer picture.
  std::weak_ptr<CarCompareCarView> weak = std::static_pointer_cast<CarCompareCarView>(shared_from_this());
  platform::ImageDownloadCache::sharedManager().downloadWithURL(
      model_.img_url, nullptr,
      [weak, ask](std::shared_ptr<const platform::Bytes> bytes, const std::string& error, platform::ImageCacheType,
                  bool) {
        auto tile = weak.lock();
        // A failed or outdated download ends here and leaves the tile's image as it is.
        if (!tile || !bytes || !error.empty() || !tile->picture_.isLatest(ask)) return;
        tile->picture_.load(
            ask, [bytes] { return platform::Image::imageWithData(std::string(bytes->begin(), bytes->end())); },
            [weak](std::shared_ptr<platform::Image> picture) {
              auto shown = weak.lock();
              // The tile is looked up again because it may have gone during decoding; bytes that
              // give no picture leave the placeholder standing.
              if (shown && picture) shown->img_view_->setImage(picture);
            });
      });
}

void CarCompareCarView::touchesEnded(const platform::TouchSet& touches, const platform::Event& event) {
  View::touchesEnded(touches, event);
  if (!compare_look::endedInside(touches, *this)) return;
  if (auto delegate = delegate_.lock()) delegate->carComparCarViewTouched(*this);
}

}  // namespace vorn
