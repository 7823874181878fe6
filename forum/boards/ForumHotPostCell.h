#pragma once
// One row of a board's thread list: the title (two lines at most, ending before
// the badge when one shows), a badge for digest, activity and poll threads, and
// a line with the author, a time, a picture mark and the number of replies.
// The title turns grey once the thread has been read. A part whose key the
// item leaves out keeps what the row showed for its previous item (rows are
// reused).
#include <memory>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/ui/TableViewCell.h"

namespace platform {
class ImageView;
class Label;
}  // namespace platform

namespace vorn {

inline constexpr char kPostListCellIdentifier[] = "postListCellIdentifier";
inline constexpr double kPostListRowHeight = 80;
inline constexpr char kReplyCountFormat[] = "%@ 回复";
inline constexpr char kPostTimePattern[] = "yyyy-MM-dd HH:mm";
inline constexpr char kPictureMark[] = "Models_Car_Picture.png";
inline constexpr char kPictureMarkNight[] = "Models_Car_Picture_black.png";
// List types whose rows show when a thread was started rather than last answered.
inline constexpr int kListTypeNewest = 2;
inline constexpr int kListTypePinned = 3;

// Fields of a thread-list item.
inline constexpr char kItemPostId[] = "postId";
inline constexpr char kItemPostLink[] = "postLink";
inline constexpr char kItemTitle[] = "title";
inline constexpr char kItemAuthor[] = "author";
inline constexpr char kItemCreateDate[] = "createDate";
inline constexpr char kItemRelayDate[] = "relayDate";
inline constexpr char kItemHasImage[] = "hasImage";
inline constexpr char kItemReplyNum[] = "replyNum";
inline constexpr char kItemPostType[] = "postType";

class ForumHotPostCell : public platform::TableViewCell {
 public:
  static std::shared_ptr<ForumHotPostCell> initWithStyle(platform::TableViewCellStyle style,
                                                         const std::string& reuseIdentifier);
  ForumHotPostCell(platform::TableViewCellStyle style, const std::string& reuseIdentifier);
  std::string className() const override { return "ForumHotPostCell"; }

  int listType() const { return listType_; }
  void setListType(int type) { listType_ = type; }
  const platform::Value& model() const { return model_; }
  void setModel(const platform::Value& item);
  void usingTheme();

  const std::shared_ptr<platform::Label>& hotPostTitleLbl() const { return hotPostTitleLbl_; }
  const std::shared_ptr<platform::Label>& forumNameLbl() const { return forumNameLbl_; }
  const std::shared_ptr<platform::Label>& timeLbl() const { return timeLbl_; }
  const std::shared_ptr<platform::Label>& replyLbl() const { return replyLbl_; }
  const std::shared_ptr<platform::Label>& lab_Elite() const { return lab_Elite_; }
  const std::shared_ptr<platform::ImageView>& img_pic() const { return img_pic_; }

 private:
  void build();
  void showBadge();
  void showTitle();
  void showAuthorLine();
  void showReplies();
  void showReadColour();

  platform::Value model_;
  int listType_ = 1;
  std::shared_ptr<platform::Label> hotPostTitleLbl_;
  std::shared_ptr<platform::Label> forumNameLbl_;
  std::shared_ptr<platform::Label> timeLbl_;
  std::shared_ptr<platform::Label> replyLbl_;
  std::shared_ptr<platform::Label> lab_Elite_;
  std::shared_ptr<platform::ImageView> img_pic_;
  std::shared_ptr<platform::View> line_;
};

}  // namespace vorn
