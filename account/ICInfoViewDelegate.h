#pragma once
// What a member's personal centre tells its owner (the community hub): taps on
// its entries, with the centre's profile record or a row of the member's threads.
#include "platform/foundation/Value.h"

namespace vorn {

class ICInfoViewDelegate {
 public:
  virtual ~ICInfoViewDelegate() = default;
  virtual void clickICInfo(const platform::Value&) {}
  virtual void clickFavorite(const platform::Value&) {}
  virtual void clickSendMorePic(const platform::Value&) {}
  virtual void clickSendMsg(const platform::Value&) {}
  virtual void clickAddorCancleAttention(const platform::Value&) {}
  virtual void clickPostCell(const platform::Value&) {}
  virtual void clickAttentionList() {}
  virtual void clickFansList() {}
  virtual void clickChangeICBG() {}
};

}  // namespace vorn
