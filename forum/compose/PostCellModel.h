#pragma once
// A forum post on its way to the portal, or kept for later, is a draft record:
// a dictionary of texts whose keys are defined here, with its photos as an
// ordered list of picture entries that name photos of the photo library by
// address, never by their bytes. Every other class reads and writes records
// only through these keys.
//
// PostCellModel is the model of one photo row of a composer, made from one
// picture entry each time the row is shown, with the conversions between the
// stored turn of a photo ("0" to "3", quarter turns clockwise) and the
// platform's picture orientation.
#include <optional>
#include <string>

#include "platform/ui/Image.h"

namespace vorn {

// Keys of a draft record, each holding its own name.
inline constexpr char kDraftTypeKey[] = "kTypeKey";  // "1" new thread, "2" reply, "3" floor reply
inline constexpr char kDraftTitleKey[] = "postTitle";
inline constexpr char kDraftContentKey[] = "postContent";
inline constexpr char kDraftAutherKey[] = "kAutherKey";
inline constexpr char kDraftForumIdKey[] = "fid";
inline constexpr char kDraftPicDataKey[] = "PicData";
inline constexpr char kDraftPostLinkKey[] = "Post_link";
inline constexpr char kDraftPostIdKey[] = "postID";
// Keys of a picture entry of "PicData".
inline constexpr char kDraftPicKey[] = "Pic";
inline constexpr char kDraftPicTextKey[] = "m_text";
inline constexpr char kDraftOrientationKey[] = "orientation";

// The record kinds of "kTypeKey".
inline constexpr char kDraftTypeNewThread[] = "1";
inline constexpr char kDraftTypeReply[] = "2";
inline constexpr char kDraftTypeFloorReply[] = "3";

class PostCellModel {
 public:
  PostCellModel() = default;

  // Up "0", right "1", down "2", left "3"; any other orientation "0".
  static std::string orientationToString(platform::ImageOrientation orientation);
  // "0" up, "1" right, "2" down, "3" left; any other text, and none, up.
  static platform::ImageOrientation stringToOrientation(const std::optional<std::string>& text);
  // One quarter turn further clockwise ("3" gives "0"); any other text counts as "0".
  static std::string orientationIncrease(const std::string& text);

  const std::string& assetUrl() const { return assetUrl_; }
  void setAssetUrl(const std::string& url) { assetUrl_ = url; }
  const std::string& orientation() const { return orientation_; }
  void setOrientation(const std::string& orientation) { orientation_ = orientation; }
  const std::string& descriptionString() const { return descriptionString_; }
  void setDescriptionString(const std::string& text) { descriptionString_ = text; }

 private:
  std::string assetUrl_;
  std::string orientation_;
  std::string descriptionString_;
};

}  // namespace vorn
