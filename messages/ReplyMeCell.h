#pragma once
// A row of the replies-to-me list: a card 15 points in from the row's edges
// with the replying member's head picture and name, the reply's time, a small
// "回复" button, the reply text (emoticons as pictures), a placeholder when
// the reply carries a picture, a quote box with the reader's own item, and
// along the card's foot "查看原文" or "查看详情" with an arrow. The row only
// reports taps. heightForModel gives the height the row fills exactly.
#include <memory>
#include <string>

#include "platform/ui/TableViewCell.h"

namespace platform {
class Button;
class Control;
class EmojiLabel;
class GestureRecognizer;
class ImageView;
class Label;
class View;
}  // namespace platform

namespace vorn {

class ReplyCellModel;
class ReplyMeCell;

inline constexpr char kReplyButtonTitle[] = "回复";
inline constexpr char kOpenArticleTitle[] = "查看原文";
inline constexpr char kOpenThreadTitle[] = "查看详情";
inline constexpr char kReplyArrowPicture[] = "huifuwode_jiantou_baitian.png";
inline constexpr char kReplyHolderPicture[] = "replyHolder.png";
inline constexpr char kReplyHolderNightPicture[] = "replyHolder_d.png";
inline constexpr char kReplyRefPicture[] = "replyRef.png";
inline constexpr char kReplyRefNightPicture[] = "replyRef_dark.png";
inline constexpr char kReplyHeadPlaceholder[] = "Forum_Message_Head_Small02.png";

class ReplyMeCellDelegate {
 public:
  virtual ~ReplyMeCellDelegate() = default;
  virtual void enterButtonClicked(ReplyMeCell& cell, platform::Button& button) { (void)cell; (void)button; }
  virtual void replyButtonClicked(ReplyMeCell& cell, platform::Button& button) { (void)cell; (void)button; }
  virtual void headImageClicked(ReplyMeCell& cell) { (void)cell; }
};

class ReplyMeCell : public platform::TableViewCell {
 public:
  ReplyMeCell(platform::TableViewCellStyle style, const std::string& reuseIdentifier);
  ~ReplyMeCell() override;
  static std::shared_ptr<ReplyMeCell> initWithStyle(platform::TableViewCellStyle style,
                                                    const std::string& reuseIdentifier);
  std::string className() const override { return "ReplyMeCell"; }

  const std::shared_ptr<ReplyCellModel>& model() const { return model_; }
  void bindModel(const std::shared_ptr<ReplyCellModel>& model);
  void setDelegate(std::weak_ptr<ReplyMeCellDelegate> delegate) { delegate_ = std::move(delegate); }
  // R + Q + P1 + P2 + 157: the texts' heights and the 84-point picture slots.
  static double heightForModel(const ReplyCellModel& model);
  void usingTheme();
  void layoutSubviews() override;

  void headImageClicked();
  void replyButtonClicked(platform::Control& sender);
  void enterButtonClicked(platform::Control& sender);

  const std::shared_ptr<platform::View>& bgView() const { return bgView_; }
  const std::shared_ptr<platform::Button>& headImage() const { return headImage_; }
  const std::shared_ptr<platform::Label>& usernameLabel() const { return usernameLabel_; }
  const std::shared_ptr<platform::Label>& dateLabel() const { return dateLabel_; }
  const std::shared_ptr<platform::EmojiLabel>& contentLabel() const { return contentLabel_; }
  const std::shared_ptr<platform::ImageView>& contentImageView() const { return contentImageView_; }
  const std::shared_ptr<platform::ImageView>& refView() const { return refView_; }
  const std::shared_ptr<platform::EmojiLabel>& refContentLabel() const { return refContentLabel_; }
  const std::shared_ptr<platform::Button>& replyButton() const { return replyButton_; }
  const std::shared_ptr<platform::Button>& enterButton() const { return enterButton_; }

 private:
  void build();
  void loadHead(const std::string& address);

  std::shared_ptr<ReplyCellModel> model_;
  std::weak_ptr<ReplyMeCellDelegate> delegate_;
  unsigned headLoad_ = 0;
  std::shared_ptr<platform::View> bgView_;
  std::shared_ptr<platform::Button> headImage_;
  std::shared_ptr<platform::ImageView> contentImageView_;
  std::shared_ptr<platform::Label> usernameLabel_;
  std::shared_ptr<platform::Label> dateLabel_;
  std::shared_ptr<platform::EmojiLabel> contentLabel_;
  std::shared_ptr<platform::ImageView> refView_;
  std::shared_ptr<platform::EmojiLabel> refContentLabel_;
  std::shared_ptr<platform::ImageView> refImageView_;
  std::shared_ptr<platform::Button> replyButton_;
  std::shared_ptr<platform::Button> enterButton_;
  std::shared_ptr<platform::View> line_;
};

}  // namespace vorn
