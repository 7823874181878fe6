#pragma once
// A screen that opens the series search overlay over its view: the overlay
// tells it when it has closed, and the screen takes it away.
namespace vorn {

class SearchOverlayOwner {
 public:
  virtual ~SearchOverlayOwner() = default;
  virtual void callSearchView() = 0;
};

}  // namespace vorn
