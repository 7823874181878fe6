#pragma once
// The rating panel over the thread page: a box with two columns, the scores a
// member may give and the reasons for the rating, the coins the member may
// still spend today, and "取消" / "确定". Exactly one score and one reason are
// chosen at any time; "确定" hands the complete rating request's parameters to
// the page, which sends them. Each row is a PostScoreViewCell.
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

namespace platform {
class Button;
class Label;
}  // namespace platform

namespace vorn {

class PostScoreView;
class PostScoreViewCell;

inline constexpr char kScoreTitle[] = "评分";
inline constexpr char kScoreReasonTitle[] = "评分原因";
inline constexpr char kScoreCellIdentifier[] = "ScoreViewCell";
inline constexpr char kScoreTableType[] = "scoreTableView";
inline constexpr char kReasonTableType[] = "reasonTableView";
inline constexpr char kCoinsLoadingText[] = "获取数据中...";
inline constexpr char kCoinsFailedText[] = "获取数据失败";
inline constexpr char kCoinsPrefix[] = "今日可用沃恩币:   ";
inline constexpr char kCoinsBothFormat[] = "版主%@  个人%@";
inline constexpr char kRatePath[] = "/bbs/iphone5/rate_api.php";
class AnswerKind;
// The kind of its answer: the scores a member may give a floor: "ratelist", by number.
extern const AnswerKind kRateChoicesAnswer;
inline constexpr double kScoreOkSeconds = 0.25;
inline constexpr double kScoreCancelSeconds = 0.3;
inline constexpr double kScoreRowHeight = 40;
// The reasons for a positive score, and for any other.
inline const std::vector<std::string>& scoreGoodReasons() {
  static const std::vector<std::string> reasons{"我很赞同", "万能沃恩", "精品文章", "原创内容", "其他"};
  return reasons;
}
inline const std::vector<std::string>& scoreBadReasons() {
  static const std::vector<std::string> reasons{"商业广告", "恶意灌水", "违规内容", "文不对题", "重复发贴", "其他"};
  return reasons;
}

class PostScoreDelegate {
 public:
  virtual ~PostScoreDelegate() = default;
  virtual void postScoreViewdidClickOkButton(PostScoreView& panel, const platform::Value& parameters) {
    (void)panel;
    (void)parameters;
  }
  virtual void postScoreViewdidClickCancelButton(PostScoreView& panel) { (void)panel; }
};

class PostScoreViewCellDelegate {
 public:
  virtual ~PostScoreViewCellDelegate() = default;
  virtual void clickCell(PostScoreViewCell& cell, int index, const std::string& type) {
    (void)cell;
    (void)index;
    (void)type;
  }
};

class PostScoreViewCell : public platform::TableViewCell {
 public:
  explicit PostScoreViewCell(const std::string& reuseIdentifier);
  static std::shared_ptr<PostScoreViewCell> initWithItem(const platform::Value& item,
                                                         const std::string& reuseIdentifier);
  std::string className() const override { return "PostScoreViewCell"; }

  void updateWithItem(const platform::Value& item);
  void doItemClick();
  void whiteTheme();
  void blackTheme();

  void setDelegate(std::weak_ptr<PostScoreViewCellDelegate> delegate) { delegate_ = std::move(delegate); }
  const platform::Value& itemInfo() const { return itemInfo_; }
  const std::shared_ptr<platform::Label>& lab_name() const { return lab_name_; }
  const std::shared_ptr<platform::View>& img_btnBG() const { return img_btnBG_; }
  const std::shared_ptr<platform::Button>& itemButton() const { return button_; }

 private:
  void build();
  void applyItem(const platform::Value& item);

  platform::Value itemInfo_ = platform::dictionary();
  std::string type_;
  int index_ = 0;
  std::weak_ptr<PostScoreViewCellDelegate> delegate_;
  std::shared_ptr<platform::View> img_btnBG_;
  std::shared_ptr<platform::Label> lab_name_;
  std::shared_ptr<platform::Button> button_;
};

class PostScoreView : public platform::View,
                      public platform::TableViewDataSource,
                      public platform::TableViewDelegate,
                      public PostScoreViewCellDelegate {
 public:
  static std::shared_ptr<PostScoreView> initWithFrame(const platform::Rect& frame);
  std::string className() const override { return "PostScoreView"; }

  const std::string& forumId() const { return forumId_; }
  void setForumId(const std::string& id) { forumId_ = id; }
  const std::string& postId() const { return postId_; }
  void setPostId(const std::string& id) { postId_ = id; }
  void setDelegate(std::weak_ptr<PostScoreDelegate> delegate) { delegate_ = std::move(delegate); }
  // Needs at least one score; chooses row 0 of both columns and asks the coins.
  void setScoreArray(const std::vector<std::string>& scores);
  void remainMi();
  void doOKClick();
  void doCancleClick();

  // Tables.
  int numberOfRowsInSection(platform::TableView& tableView, int section) override;
  std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView& tableView,
                                                                 const platform::IndexPath& indexPath) override;
  double heightForRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;
  void clickCell(PostScoreViewCell& cell, int index, const std::string& type) override;

  const std::vector<std::string>& scoreArray() const { return scoreArray_; }
  const std::vector<std::string>& reasonArray() const { return reasonArray_; }
  int scoreindex() const { return scoreindex_; }
  int reasonIndex() const { return reasonIndex_; }
  const std::shared_ptr<platform::TableView>& scoreTableView() const { return scoreTable_; }
  const std::shared_ptr<platform::TableView>& reasonTableView() const { return reasonTable_; }
  const std::shared_ptr<platform::Label>& remainLabel() const { return remainLabel_; }
  const std::shared_ptr<platform::View>& boxView() const { return box_; }

 private:
  void build();
  void whiteTheme();
  void blackTheme();
  void applyColors(bool day);
  platform::Value rowItem(const std::string& type, int row) const;

  std::string forumId_;
  std::string postId_;
  std::weak_ptr<PostScoreDelegate> delegate_;
  std::vector<std::string> scoreArray_;
  std::vector<std::string> reasonArray_ = scoreGoodReasons();
  int scoreindex_ = 0;
  int reasonIndex_ = 0;
  bool closing_ = false;

  std::shared_ptr<platform::Button> backdrop_;
  std::shared_ptr<platform::View> box_;
  std::shared_ptr<platform::View> titleStrip_;
  std::shared_ptr<platform::Label> scoreTitle_;
  std::shared_ptr<platform::Label> reasonTitle_;
  std::shared_ptr<platform::View> titleLine_;
  std::shared_ptr<platform::View> columnDivider_;
  std::shared_ptr<platform::TableView> scoreTable_;
  std::shared_ptr<platform::TableView> reasonTable_;
  std::shared_ptr<platform::View> remainStrip_;
  std::shared_ptr<platform::View> remainLine_;
  std::shared_ptr<platform::Label> remainLabel_;
  std::shared_ptr<platform::View> buttonBar_;
  std::shared_ptr<platform::View> buttonLine_;
  std::shared_ptr<platform::Button> cancelButton_;
  std::shared_ptr<platform::Button> okButton_;
};

}  // namespace vorn
