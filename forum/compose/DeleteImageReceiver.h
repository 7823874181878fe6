#pragma once
// What a screen that opens the photo preview with its delete button implements
// to be told the member deleted the picture. A caller without it is told nothing.

namespace vorn {

class DeleteImageReceiver {
 public:
  virtual ~DeleteImageReceiver() = default;
  virtual void DeleteImageWithImg() = 0;
};

}  // namespace vorn
