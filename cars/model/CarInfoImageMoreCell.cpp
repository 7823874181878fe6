/*
 * Builds and refills one row of three thumbnail positions, each with its own record, views and
 * picture load. initWithLeftItem makes a row and its views; updateWithLeftItem keeps the views of
 * a reused row and swaps the records. Both start loadThumbnail for filled positions, whose
 * callbacks find their position by index and settle its spinner and box. A tap goes from
 * Item_Click through a short delay to Item_Call and on to the delegate.
 */
#include "cars/model/CarInfoImageMoreCell.h"

#include "core/Theme.h"
#include "net/ZorbNetworking.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "ui/ButtonPr.h"
#include "ui/ViewMakers.h"

namespace vorn {
namespace {

using platform::ActivityIndicatorViewStyle;
using platform::Color;

// Columns are 100 apart and a thumbnail is 88 wide, which leaves a gap of 12: the first ends at
// 104, the next starts at 116. The last ends at 304, so a 320-wide row has margins of 16.
constexpr double kPositionX[kImagesPerRow] = {16, 116, 216};
constexpr platform::Size kThumbnailSize{88, 66};

}  // namespace

CarInfoImageMoreCell::CarInfoImageMoreCell(const std::string& reuseIdentifier)
    : platform::TableViewCell(platform::TableViewCellStyle::Default, reuseIdentifier) {}

// The observer is registered under this address, so it must go with the cell. Img may be null
// because the constructor alone creates no views.
CarInfoImageMoreCell::~CarInfoImageMoreCell() {
  platform::NotificationCenter::defaultCenter().removeObserver(this);
  for (const auto& position : positions_)
    if (position.Img) cancelImageRequestOperation(*position.Img);
}

// Building happens here and not in the constructor because build calls shared_from_this, which
// needs a shared_ptr that already owns the cell.
std::shared_ptr<CarInfoImageMoreCell> CarInfoImageMoreCell::initWithLeftItem(const platform::Value& left,
                                                                             const platform::Value& middle,
                                                                             const platform::Value& right,
                                                                             const std::string& reuseIdentifier,
                                                                             int row) {
  auto cell = std::make_shared<CarInfoImageMoreCell>(reuseIdentifier);
  cell->setFrame({0, 0, 320, kImageMoreRowHeight});
  cell->setBackgroundColor(Color::clear());
  cell->observeTheme();
  cell->positions_[0].info = left;
  cell->positions_[1].info = middle;
  cell->positions_[2].info = right;
  cell->currentRow_ = row;
  cell->build();
  for (int index = 0; index < kImagesPerRow; ++index) {
    Position& position = cell->positions_[static_cast<std::size_t>(index)];
    // build has started every spinner, so an empty middle or right position has to have its logo,
    // spinner and box taken away again.
    if (!position.info.is_null()) {
      cell->loadThumbnail(index);
    } else if (index > 0) {
      position.DefaultImg->setHidden(true);
      position.Wait->stopAnimating();
      position.NoImg->setHidden(true);
    }
  }
  isDayTheme() ? cell->whiteTheme() : cell->blackTheme();
  return cell;
}

void CarInfoImageMoreCell::observeTheme() {
  platform::NotificationCenter::defaultCenter().addObserver(
      this, kThemeChangeNotify, platform::weakCallback(this, [](CarInfoImageMoreCell& self, const auto&) {
        isDayTheme() ? self.whiteTheme() : self.blackTheme();
      }));
}

// Adds the views in stacking order. The picture view has a clear background, so the logo shows
// through it until a picture covers it; nothing hides the logo on success. The button comes last
// to lie over the rest and take the taps.
void CarInfoImageMoreCell::build() {
  auto self = std::static_pointer_cast<CarInfoImageMoreCell>(shared_from_this());
  for (int index = 0; index < kImagesPerRow; ++index) {
    Position& position = positions_[static_cast<std::size_t>(index)];
    const double x = kPositionX[index];
    position.NoImg = platform::ImageView::create({x, 8, kThumbnailSize.width, kThumbnailSize.height});
    contentView()->addSubview(position.NoImg);
    position.DefaultImg = platform::ImageView::create({x + 20, 40, 47, 17});
    position.DefaultImg->setBackgroundColor(Color::clear());
    position.DefaultImg->setImage(platform::Image::imageNamed(kSmallLogoPicture));
    contentView()->addSubview(position.DefaultImg);
    position.Img = platform::ImageView::create({x, 8, kThumbnailSize.width, kThumbnailSize.height});
    position.Img->setBackgroundColor(Color::clear());
    contentView()->addSubview(position.Img);
    position.Wait = platform::ActivityIndicatorView::initWithActivityIndicatorStyle(ActivityIndicatorViewStyle::Gray);
    position.Wait->setFrame({x + 32, 15, 20, 20});
    position.Wait->setHidesWhenStopped(true);
    contentView()->addSubview(position.Wait);
    position.Wait->startAnimating();
    // Tags run from 1 to 3, left to right; Item_Call takes the 1 off again.
    position.Btn = makeCustomButton({x, 8, kThumbnailSize.width, kThumbnailSize.height}, {.tag = index + 1});
    position.Btn->addTarget(self, &CarInfoImageMoreCell::Item_Click, platform::ControlEvent::TouchUpInside);
    contentView()->addSubview(position.Btn);
  }
}

void CarInfoImageMoreCell::updateWithLeftItem(const platform::Value& left, const platform::Value& middle,
                                              const platform::Value& right, int row) {
  // Stopping every spinner first keeps a position that was loading and is now empty from spinning
  // on.
  for (auto& position : positions_) {
    position.info = nullptr;
    position.Wait->stopAnimating();
  }
  positions_[0].info = left;
  positions_[1].info = middle;
  positions_[2].info = right;
  currentRow_ = row;
  // A successful load hid the box, so it comes back before the loop decides which positions are
  // empty.
  for (auto& position : positions_) position.NoImg->setHidden(false);
  for (int index = 0; index < kImagesPerRow; ++index) {
    Position& position = positions_[static_cast<std::size_t>(index)];
    const bool filled = !position.info.is_null();
    if (filled) {
      position.Wait->startAnimating();
      if (index > 0) {
        position.Img->setHidden(false);
        position.DefaultImg->setHidden(false);
      }
      loadThumbnail(index);
      continue;
    }
    // The last record's picture must not stay on an emptied position.
    cancelImageRequestOperation(*position.Img);
    // The load callbacks write by index without comparing records, hence the cancel along with the
    // clearing: a late answer could otherwise set the old picture here.
    position.Img->setImage(nullptr);
    position.NoImg->setHidden(true);
    if (index > 0) {
      position.Img->setHidden(true);
      position.DefaultImg->setHidden(true);
    }
  }
}

// Requests the small picture of one position. The callbacks hold the cell weakly and look the
// position up by index, so an answer that outlives the cell touches nothing.
void CarInfoImageMoreCell::loadThumbnail(int index) {
  Position& position = positions_[static_cast<std::size_t>(index)];
  setImageWithURLRequest(
      position.Img, pictureRequestWithURL(platform::plainTextOf(position.info, kImageSmallKey)), nullptr, true, 0,
      std::nullopt,
      platform::weakCallback(this,
                             [index](CarInfoImageMoreCell& self, const auto*, const auto*,
                                     std::shared_ptr<const platform::Image> image) {
                               Position& shown = self.positions_[static_cast<std::size_t>(index)];
                               if (image) shown.Img->setImage(std::move(image));
                               shown.Wait->stopAnimating();
                               shown.NoImg->setHidden(true);
                             }),
      platform::weakCallback(this, [index](CarInfoImageMoreCell& self, const auto*, const auto*, const auto&) {
        Position& failed = self.positions_[static_cast<std::size_t>(index)];
        failed.NoImg->setHidden(false);
        failed.Wait->stopAnimating();
      }));
}

// The tag is copied because the delayed block must not rely on the sender reference. The report is
// dropped if the cell is gone by then.
void CarInfoImageMoreCell::Item_Click(platform::Control& sender) {
  const int tag = static_cast<int>(sender.tag());
  platform::dispatchAfter(kThumbnailTapDelay,
                          platform::weakCallback(this, [tag](CarInfoImageMoreCell& self) { self.Item_Call(tag); }));
}

// Tag 3 in row 4 is reported as index 2, row 4. Without a live delegate the tap is dropped.
void CarInfoImageMoreCell::Item_Call(int tag) {
  if (auto receiver = delegate()) receiver->CarMoreImage(*this, tag - 1, currentRow_);
}

void CarInfoImageMoreCell::whiteTheme() {
  contentView()->setBackgroundColor(Color::rgb255(236, 236, 236));
  for (auto& position : positions_) {
    position.NoImg->setBackgroundColor(Color::rgb255(236, 236, 236));
    setBtnHighlighted(*position.Btn, kThumbnailSize, 0, 0, 0);
    position.Wait->setActivityIndicatorViewStyle(ActivityIndicatorViewStyle::Gray);
    position.DefaultImg->setAlpha(1.0);
  }
}

// By night the box is lighter than the row behind it; by day both share one colour and the box
// blends in.
void CarInfoImageMoreCell::blackTheme() {
  contentView()->setBackgroundColor(Color::rgb255(36, 37, 41));
  for (auto& position : positions_) {
    position.NoImg->setBackgroundColor(Color::rgb255(49, 50, 55));
    SetNewListBtnTouchUpInside(*position.Btn, kThumbnailSize, 49 / 255.0f, 50 / 255.0f, 55 / 255.0f, 0.7f);
    position.Wait->setActivityIndicatorViewStyle(ActivityIndicatorViewStyle::White);
    position.DefaultImg->setAlpha(0.2);
  }
}

}  // namespace vorn
