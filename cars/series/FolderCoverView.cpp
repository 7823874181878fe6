/*
 * Builds a piece and its black cover, which starts invisible at alpha 0; a piece 100 points high
 * with offset 10 gets a cover 90 high.
 */
#include "cars/series/FolderCoverView.h"

namespace vorn {

std::shared_ptr<FolderCoverView> FolderCoverView::initWithFrame(const platform::Rect& frame, double offset) {
  auto piece = std::make_shared<FolderCoverView>(frame);
  piece->cover_ = platform::View::create({0, 0, frame.width(), frame.height() - offset});
  piece->cover_->setBackgroundColor(platform::Color::black());
  piece->cover_->setAlpha(0);
  piece->addSubview(piece->cover_);
  return piece;
}

}  // namespace vorn
