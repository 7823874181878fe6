#pragma once
// The news advert the application fetched at launch and keeps in the user
// defaults ("KNewsAdvertkey"): the badge picture, the advert picture, its
// title, its event page and its time stamp. Only these six fields are read
// from the stored record; anything else it holds is left alone.
#include <string>

#include "platform/foundation/Value.h"

namespace vorn {

class AdInfo {
 public:
  static AdInfo fromDictionary(const platform::Value& record);
  // The record stored under "KNewsAdvertkey" (empty fields when there is none).
  static AdInfo stored();

  std::string status;
  std::string imgUrl;
  std::string AdTitle;
  std::string AdImgUrl;
  std::string AdLinkUrl;
  std::string time;
};

}  // namespace vorn
