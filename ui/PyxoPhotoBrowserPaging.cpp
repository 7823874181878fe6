// The paging area of the photo browser: page geometry, page reuse, loading and
// releasing pictures, the current position and the wrap-around of news sets.
#include <algorithm>
#include <cmath>

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "ui/PyxoPhoto.h"
#include "ui/PyxoPhotoBrowser.h"
#include "ui/PyxoZoomingScrollView.h"

namespace vorn {
namespace {

using platform::Rect;

// Margin kept free on both sides of a page. The scroll view is widened by the same amount, so
// neighbouring pictures lie 20 apart while one at rest spans the whole view.
constexpr double kPagePadding = 10;
constexpr std::size_t kMaxRecycledPages = 2;

}  // namespace

// ---- Data -------------------------------------------------------------------------------------

unsigned PyxoPhotoBrowser::numberOfPhotos() {
  // The delegate is asked once and its answer is kept until reloadData resets it. With no
  // delegate, the answer kept is 0.
  if (_photoCount == kNotAsked) {
    auto d = delegate();
    _photoCount = d ? d->numberOfPhotosInPhotoBrowser(*this) : 0;
  }
  return _photoCount;
}

std::shared_ptr<PyxoPhotoProtocol> PyxoPhotoBrowser::photoAtIndex(unsigned index) {
  // The limit is the number of slots, not the delegate's count, so an index past them gives null
  // without asking the delegate.
  if (index >= _photos.size()) return nullptr;
  Slot& slot = _photos[index];
  if (!slot.photo) {
    // A null answer leaves the slot empty, so the next call asks the delegate again.
    if (auto d = delegate()) slot.photo = d->photoAtIndex(*this, index);
  }
  return slot.photo;
}

std::shared_ptr<const platform::Image> PyxoPhotoBrowser::imageForPhoto(const std::shared_ptr<PyxoPhotoProtocol>& photo) {
  if (!photo) return nullptr;
  if (auto image = photo->underlyingImage()) return image;
  // Starts the load and returns null, which makes the page show its progress ring until
  // photoLoadingDidEnd has it draw again.
  photo->loadUnderlyingImageAndNotify();
  return nullptr;
}

void PyxoPhotoBrowser::reloadData() {
  // Must come before numberOfPhotos, which would otherwise return the old count.
  _photoCount = kNotAsked;
  unsigned number = numberOfPhotos();
  // Has to run before assign, which drops the slots through which the old photos are reached.
  releaseAllUnderlyingPhotos(true);
  _photos.assign(number, Slot{});
  for (const auto& subview : _pagingScrollView->subviews()) subview->removeFromSuperview();
  // Keeps the position where it can: index 5 in a new set of 3 becomes 2. The test for an empty
  // set stops number - 1 from wrapping round.
  _currentPageIndex = number > 0 ? std::min(_currentPageIndex, number - 1) : 0;
  // While this is set, scrollViewDidScroll ignores offset changes caused by rebuilding the screen.
  _performingLayout = true;
  buildScreen();
  _performingLayout = false;
  view()->setNeedsLayout();
}

// ---- Geometry ------------------------------------------------------------------------------------

Rect PyxoPhotoBrowser::frameForPagingScrollView() const {
  Rect b = isViewLoaded() ? const_cast<PyxoPhotoBrowser*>(this)->view()->bounds() : Rect();
  Rect frame = b;
  // A view 320 wide gives x -10 and width 340, so one paging step covers a picture and its two
  // margins.
  frame.origin.x -= kPagePadding;
  frame.size.width += 2 * kPagePadding;
  return frame.integral();
}

Rect PyxoPhotoBrowser::frameForPageAtIndex(unsigned index) const {
  Rect b = _pagingScrollView->bounds();
  // In content coordinates: with bounds 340 wide, page 0 covers x 10 to 330 and page 1 covers 350
  // to 670.
  Rect page(b.width() * index + kPagePadding, b.y(), b.width() - 2 * kPagePadding, b.height());
  return page.integral();
}

platform::Size PyxoPhotoBrowser::contentSizeForPagingScrollView() const {
  Rect b = _pagingScrollView->bounds();
  return {b.width() * static_cast<double>(_photos.size()), b.height()};
}

platform::Point PyxoPhotoBrowser::contentOffsetForPageAtIndex(unsigned index) const {
  return {_pagingScrollView->bounds().width() * index, 0};
}

// ---- Tiling --------------------------------------------------------------------------------------------

void PyxoPhotoBrowser::tilePages() {
  if (!_pagingScrollView) return;
  Rect b = _pagingScrollView->bounds();
  int count = static_cast<int>(numberOfPhotos());
  if (b.width() <= 0) return;
  // The paddings leave out pages of which only the margin shows. With width 340, page 0 counts as
  // gone from offset 320 (340 / 340 = 1), and page 1 comes in at offset 21 (340 / 340 = 1), not at
  // 20.
  int first = static_cast<int>(std::floor((b.minX() + 2 * kPagePadding) / b.width()));
  int last = static_cast<int>(std::floor((b.maxX() - 2 * kPagePadding - 1) / b.width()));
  // Pulling past either end would give indexes outside the set. The inner max keeps the upper
  // limit at 0 for an empty set, as clamp needs limits in order.
  first = std::clamp(first, 0, std::max(0, count - 1));
  last = std::clamp(last, 0, std::max(0, count - 1));

  // Collected first, because erasing from _visiblePages while looping over it would invalidate the
  // iterator.
  std::vector<std::shared_ptr<PyxoZoomingScrollView>> leaving;
  for (const auto& page : _visiblePages) {
    int index = static_cast<int>(page->tag() - kPageTagBase);
    if (index < first || index > last) leaving.push_back(page);
  }
  for (const auto& page : leaving) {
    _recycledPages.insert(page);
    // Drops the page's photo and picture, so a page waiting in the pool holds on to neither.
    page->prepareForReuse();
    page->removeFromSuperview();
    _visiblePages.erase(page);
  }
  while (_recycledPages.size() > kMaxRecycledPages) _recycledPages.erase(_recycledPages.begin());

  if (count == 0) return;
  for (int index = first; index <= last; ++index) {
    // A page already in place is left alone, which keeps its zoom and spares a new load.
    if (isDisplayingPageForIndex(static_cast<unsigned>(index))) continue;
    auto page = dequeueRecycledPage();
    if (!page) page = PyxoZoomingScrollView::initWithPhotoBrowser(platform::weakSelf(this).lock());
    configurePage(page, static_cast<unsigned>(index));
    _visiblePages.insert(page);
    _pagingScrollView->addSubview(page);
  }
}

std::shared_ptr<PyxoZoomingScrollView> PyxoPhotoBrowser::dequeueRecycledPage() {
  if (_recycledPages.empty()) return nullptr;
  // The pointer is copied before the erase, so the page outlives its removal from the pool.
  auto page = *_recycledPages.begin();
  _recycledPages.erase(_recycledPages.begin());
  return page;
}

void PyxoPhotoBrowser::configurePage(const std::shared_ptr<PyxoZoomingScrollView>& page, unsigned index) {
  // The frame goes first because setPhoto may fit the zoom range to the page's bounds at once. The
  // tag is what later lookups by index compare.
  page->setFrame(frameForPageAtIndex(index));
  page->setTag(kPageTagBase + index);
  page->setPhoto(photoAtIndex(index));
}

bool PyxoPhotoBrowser::isDisplayingPageForIndex(unsigned index) const { return pageDisplayedAtIndex(index) != nullptr; }

std::shared_ptr<PyxoZoomingScrollView> PyxoPhotoBrowser::pageDisplayedAtIndex(unsigned index) const {
  for (const auto& page : _visiblePages)
    if (page->tag() == static_cast<std::int64_t>(kPageTagBase + index)) return page;
  return nullptr;
}

std::shared_ptr<PyxoZoomingScrollView> PyxoPhotoBrowser::pageDisplayingPhoto(
    const std::shared_ptr<PyxoPhotoProtocol>& photo) const {
  // A page without a photo would otherwise match a null argument.
  if (!photo) return nullptr;
  for (const auto& page : _visiblePages)
    if (page->photo() == photo) return page;
  return nullptr;
}

std::shared_ptr<PyxoZoomingScrollView> PyxoPhotoBrowser::currentPage() const {
  return pageDisplayedAtIndex(_currentPageIndex);
}

// ---- The current position ---------------------------------------------------------------------------------

void PyxoPhotoBrowser::didStartViewingPageAtIndex(unsigned index) {
  unsigned count = numberOfPhotos();
  if (count == 0) {
    // Nothing to look at, so the controls are brought back instead of staying hidden over an empty
    // screen.
    setControlsHidden(false, true, false);
    return;
  }
  for (unsigned i = 0; i < _photos.size(); ++i) {
    // Keeps the page and its two neighbours: for index 5, slots 4, 5 and 6. Writing i + 1 < index
    // avoids index - 1, which would wrap at 0.
    if (i + 1 < index || i > index + 1) {
      // Bound by reference so that the null lands in the slot; photoAtIndex then asks the delegate
      // afresh.
      if (auto& photo = _photos[i].photo) {
        photo->unloadUnderlyingImage();
        photo = nullptr;
      }
    }
  }
  // Neighbours wait until the current picture is there; if it is still loading, photoLoadingDidEnd
  // starts them.
  if (auto photo = index < _photos.size() ? _photos[index].photo : nullptr; photo && photo->underlyingImage())
    loadAdjacentPhotosIfNecessary(photo);
  // Layout passes call this again for the same page, and the delegate should hear of each move
  // once.
  if (lastReportedIndex_ != index) {
    if (auto d = delegate()) d->didDisplayPhotoAtIndex(*this, index);
    lastReportedIndex_ = index;
  }
}

void PyxoPhotoBrowser::loadAdjacentPhotosIfNecessary(const std::shared_ptr<PyxoPhotoProtocol>& photo) {
  auto page = pageDisplayingPhoto(photo);
  // Goes on only for the current page. Otherwise each neighbour that finished loading would start
  // its own neighbours, and the loads would run through the set.
  if (!page || page->tag() != static_cast<std::int64_t>(kPageTagBase + _currentPageIndex)) return;
  unsigned count = numberOfPhotos();
  if (_currentPageIndex > 0) {
    if (auto before = photoAtIndex(_currentPageIndex - 1); before && !before->underlyingImage())
      before->loadUnderlyingImageAndNotify();
  }
  if (_currentPageIndex + 1 < count) {
    if (auto after = photoAtIndex(_currentPageIndex + 1); after && !after->underlyingImage())
      after->loadUnderlyingImageAndNotify();
  }
}

void PyxoPhotoBrowser::photoLoadingDidEnd(const std::shared_ptr<PyxoPhotoProtocol>& photo) {
  auto page = pageDisplayingPhoto(photo);
  // Also taken for a null photo, so the code below can use photo without a check.
  if (!page) {
    if (_bottomView) _bottomView->setEnable(true);
    return;
  }
  if (photo->underlyingImage()) {
    page->displayImage();
    loadAdjacentPhotosIfNecessary(photo);
    if (btn_titleSavePic) btn_titleSavePic->setEnabled(true);
    if (_bottomView) _bottomView->setEnable(true);
  } else {
    page->displayImageFailure();
    if (btn_titleSavePic) btn_titleSavePic->setEnabled(false);
    if (_bottomView) _bottomView->setEnable(false);
  }
}

// Unlike didStartViewingPageAtIndex, this frees the pictures but leaves the photo objects in their
// slots.
void PyxoPhotoBrowser::releaseAllUnderlyingPhotos(bool keepCurrent) {
  for (unsigned i = 0; i < _photos.size(); ++i) {
    if (keepCurrent && i == _currentPageIndex) continue;
    if (auto& photo = _photos[i].photo) photo->unloadUnderlyingImage();
  }
}

void PyxoPhotoBrowser::setCurrentPhotoIndex(unsigned index) {
  unsigned count = numberOfPhotos();
  // Index 7 in a set of 3 becomes 2. Before the view is loaded the index is just stored, and
  // layout scrolls to it later.
  if (count > 0 && index >= count) index = count - 1;
  else if (count == 0) index = 0;
  _currentPageIndex = index;
  if (isViewLoaded()) {
    jumpToPageAtIndex(index, false);
    // scrollViewDidScroll does no tiling while the view is inactive, so the pages are laid out
    // here.
    if (!_viewIsActive) tilePages();
  }
}

void PyxoPhotoBrowser::jumpToPageAtIndex(unsigned index, bool animated) {
  if (index < numberOfPhotos()) _pagingScrollView->setContentOffset(contentOffsetForPageAtIndex(index), animated);
}

// ---- Following the scroll ----------------------------------------------------------------------------------

void PyxoPhotoBrowser::scrollViewDidScroll(platform::ScrollView& scrollView) {
  if (&scrollView != _pagingScrollView.get()) return;
  // Layout and rotation move the offset themselves; following them would overwrite the current
  // index with a passing value.
  if (!_viewIsActive || _performingLayout || _rotating) return;
  if (_bottomView) _bottomView->setEnable(false);
  tilePages();
  Rect b = _pagingScrollView->bounds();
  int count = static_cast<int>(numberOfPhotos());
  // The page under the middle counts as current: with width 340, offset 160 gives 330 / 340 = 0
  // and offset 200 gives 370 / 340 = 1.
  int index = b.width() > 0 ? static_cast<int>(std::floor(b.midX() / b.width())) : 0;
  index = std::clamp(index, 0, std::max(0, count - 1));
  if (static_cast<unsigned>(index) == _currentPageIndex) {
    if (_bottomView) _bottomView->setEnable(true);
  } else {
    // Set before the call below, since loadAdjacentPhotosIfNecessary compares the page's tag with
    // it.
    _currentPageIndex = static_cast<unsigned>(index);
    didStartViewingPageAtIndex(_currentPageIndex);
    if (isNewsSet()) loadPicComment(_currentPageIndex);
  }
  applyControlsBackground();
}

void PyxoPhotoBrowser::scrollViewDidEndDecelerating(platform::ScrollView& scrollView) {
  if (&scrollView != _pagingScrollView.get()) return;
  applyMarginRule(currentOritation);
  updateCounters();
  updateCaption();
  if (!isNewsSet()) return;
  unsigned count = numberOfPhotos();
  double width = _pagingScrollView->frame().width();
  if (width <= 0 || count < 3) return;
  auto k = static_cast<unsigned>(std::fabs(_pagingScrollView->contentOffset().x / width));
  // Wraps round without animation: with 5 pages, stopping on 0 moves to 3 and stopping on 4 moves
  // to 1. The jump goes unseen only if the end pages repeat those pictures.
  if (k == 0) _pagingScrollView->setContentOffset(contentOffsetForPageAtIndex(count - 2), false);
  else if (k + 1 == count) _pagingScrollView->setContentOffset(contentOffsetForPageAtIndex(1), false);
}

// ---- Layout --------------------------------------------------------------------------------------------------

void PyxoPhotoBrowser::viewWillLayoutSubviews() {
  _performingLayout = true;
  auto root = view();
  Rect bounds = root->bounds();
  if (bottomCommentView_)
    bottomCommentView_->setFrame(
        Rect(0, bounds.height() - kPhotoCommentBarHeight, bounds.width(), kPhotoCommentBarHeight));
  // Resizing the scroll view can shift its offset, so the index is saved here and put back at the
  // end.
  unsigned remembered = _currentPageIndex;
  // A comment panel whose top is above 200 counts as expanded, and the scroll view then keeps its
  // size.
  bool expanded = picCommentController_ && picCommentController_->isViewLoaded() &&
                  picCommentController_->view()->frame().y() < 200;
  if (!expanded) {
    _pagingScrollView->setFrame(frameForPagingScrollView());
    _pagingScrollView->setContentSize(contentSizeForPagingScrollView());
  }
  for (const auto& page : _visiblePages)
    page->setFrame(frameForPageAtIndex(static_cast<unsigned>(page->tag() - kPageTagBase)));
  // Fitting resets the zoom, so it is done when the bounds have changed and not on every layout
  // pass.
  if (bounds != lastLayoutBounds_) {
    for (const auto& page : _visiblePages) page->setMaxMinZoomScalesForCurrentBounds();
    lastLayoutBounds_ = bounds;
  }
  // The page width may have changed, so the same index can now lie at another offset.
  _pagingScrollView->setContentOffset(contentOffsetForPageAtIndex(remembered));
  didStartViewingPageAtIndex(_currentPageIndex);
  _currentPageIndex = remembered;
  _performingLayout = false;
}

}  // namespace vorn
