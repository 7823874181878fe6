#pragma once
// A row of the older private-message inbox (ICMessageView): the other member's
// head picture with a spinner while it loads, the name with an unread dot just
// behind it, the date of the last message, the last message and a hairline.
// Tapping the row (Item_Click) hides the dot and opens the older conversation
// screen on the home container. The row and its content view are clear; the
// texts, the head picture's ground and the hairline follow the theme and are
// repainted on "ThemeChangeNotify".
//
// Views by tag: 2 name, 3 date, 4 last message, 6 hairline (in the content
// view); 5 unread dot (on the row itself, beside the head picture).
#include <cstdint>
#include <memory>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/ui/TableViewCell.h"

namespace platform {
class ActivityIndicatorView;
class ImageView;
class Label;
}  // namespace platform

namespace vorn {

class ICMessageView;

inline constexpr char kICMessageViewCellIdentifier[] = "ICMessageViewCell";
inline constexpr char kICMessageDotPicture[] = "Forum_Point.png";
inline constexpr char kICMessageHeadBigPicture[] = "Forum_Message_Head_Big02.png";
inline constexpr char kICMessageHeadSmallPicture[] = "Forum_Message_Head_Small02.png";
inline constexpr std::int64_t kICMessageNameTag = 2;
inline constexpr std::int64_t kICMessageDateTag = 3;
inline constexpr std::int64_t kICMessageContentTag = 4;
inline constexpr std::int64_t kICMessageDotTag = 5;
inline constexpr std::int64_t kICMessageLineTag = 6;

class ICMessageViewCell : public platform::TableViewCell {
  struct Key {};

 public:
  static std::shared_ptr<ICMessageViewCell> initWithStyle(platform::TableViewCellStyle style,
                                                          const std::string& reuseIdentifier);
  ICMessageViewCell(Key, platform::TableViewCellStyle style, const std::string& reuseIdentifier);
  ~ICMessageViewCell() override;
  std::string className() const override { return "ICMessageViewCell"; }

  // Fills the row from a conversation record ("uName", "msgid", "uId",
  // "newmsgNum", "date", "msgContent", "headIcon"); anything but a dictionary
  // changes nothing.
  void updateInfo(const platform::Value& record);
  // Loads the head picture from userImgURL (disk cache on).
  void upImg();
  // Hides the dot and pushes the older conversation screen of the record
  // ("uName", "msgid", "uId") onto the home container.
  void Item_Click();
  // Paints the row for the current theme.
  void UIApply();

  // Kept for the list; the row never reads them.
  void setCallback(std::weak_ptr<ICMessageView> callback) { callback_ = std::move(callback); }
  std::weak_ptr<ICMessageView> callback() const { return callback_; }
  void setRow(int row) { row_ = row; }
  int row() const { return row_; }

  const platform::Value& Iteminfo() const { return Iteminfo_; }
  const std::string& userImgURL() const { return userImgURL_; }
  const std::shared_ptr<platform::ImageView>& UserImg() const { return UserImg_; }
  const std::shared_ptr<platform::ActivityIndicatorView>& loadingview() const { return loadingview_; }
  std::shared_ptr<platform::Label> nameLabel() const;
  std::shared_ptr<platform::Label> dateLabel() const;
  std::shared_ptr<platform::Label> contentLabel() const;
  std::shared_ptr<platform::ImageView> dotView() const;
  std::shared_ptr<platform::View> lineView() const;

 private:
  void build();

  platform::Value Iteminfo_ = platform::Value::object();
  std::shared_ptr<platform::ImageView> UserImg_;
  std::string userImgURL_;
  std::shared_ptr<platform::ActivityIndicatorView> loadingview_;
  std::weak_ptr<ICMessageView> callback_;
  int row_ = 0;
};

}  // namespace vorn
