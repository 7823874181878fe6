#pragma once
// One delivery thread of a series, 320 x 80: the title on up to two lines
// (the first line takes what fits in 240 points, the second the rest, cut at
// the tail), the "精华" badge, the author, the date, the reply count and, for
// threads with pictures, a picture mark. The whole row is a button that tells
// the delegate; the title turns grey half a second later, and a thread already
// read shows a grey title from the start. The row follows the theme.
#include <memory>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/ui/TableViewCell.h"

namespace platform {
class Button;
class ImageView;
class Label;
}  // namespace platform

namespace vorn {

class ForumPostListCell;

inline constexpr char kForumPostListCellIdentifier[] = "ForumPostListCell";
inline constexpr char kThreadReadList[] = "postIDHistory.plist";
inline constexpr char kEliteText[] = "精华";
inline constexpr char kReplyCountFormat[] = "%@ 回复";
// Thread keys.
inline constexpr char kThreadPostIdKey[] = "postId";
inline constexpr char kThreadPostLinkKey[] = "postLink";
inline constexpr char kThreadTitleKey[] = "title";
inline constexpr char kThreadAuthorKey[] = "author";
inline constexpr char kThreadCreateDataKey[] = "createData";
inline constexpr char kThreadReplyNumKey[] = "replyNum";
inline constexpr char kThreadPostTypeKey[] = "postType";
inline constexpr char kThreadIndexKey[] = "index";

class ForumPostListCellDelegate {
 public:
  virtual ~ForumPostListCellDelegate() = default;
  // The row of the thread at `index` of the list was tapped.
  virtual void clickCell(ForumPostListCell& cell, int index) = 0;
};

class ForumPostListCell : public platform::TableViewCell {
 public:
  static std::shared_ptr<ForumPostListCell> initWithStyle(platform::TableViewCellStyle style,
                                                          const std::string& reuseIdentifier);
  explicit ForumPostListCell(const std::string& reuseIdentifier);
  ~ForumPostListCell() override;
  std::string className() const override { return "ForumPostListCell"; }

  void setInfo(const platform::Value& info);
  const platform::Value& info() const { return info_; }
  void setDelegate(std::weak_ptr<ForumPostListCellDelegate> delegate) { delegate_ = std::move(delegate); }

  // How many UTF-16 units of `title` fit on the first line (240 points, 15-point font).
  static int getFirseLineCon(const std::string& title);
  void doClickCell();
  void changeTitleColor();
  void whiteTheme();
  void blackTheme();

  const std::shared_ptr<platform::Label>& upNameLbl() const { return upNameLbl_; }
  const std::shared_ptr<platform::Label>& downNameLbl() const { return downNameLbl_; }
  const std::shared_ptr<platform::Label>& userNameLbl() const { return userNameLbl_; }
  const std::shared_ptr<platform::Label>& timeLbl() const { return timeLbl_; }
  const std::shared_ptr<platform::Label>& replyLbl() const { return replyLbl_; }
  const std::shared_ptr<platform::ImageView>& img_picFlag() const { return img_picFlag_; }
  const std::shared_ptr<platform::Button>& rowBtn() const { return rowBtn_; }

 private:
  void build();
  void applyCurrentTheme();
  void paintUnread();

  platform::Value info_ = platform::dictionary();
  std::weak_ptr<ForumPostListCellDelegate> delegate_;
  std::shared_ptr<platform::Button> rowBtn_;
  std::shared_ptr<platform::Label> lab_Elite_;
  std::shared_ptr<platform::Label> upNameLbl_;
  std::shared_ptr<platform::Label> downNameLbl_;
  std::shared_ptr<platform::Label> userNameLbl_;
  std::shared_ptr<platform::Label> timeLbl_;
  std::shared_ptr<platform::Label> replyLbl_;
  std::shared_ptr<platform::ImageView> img_picFlag_;
  std::shared_ptr<platform::View> lineImg_;
};

}  // namespace vorn
