#pragma once
// One row of the hot threads: title (two lines at most), a badge for digest,
// activity and poll threads, the board, the time, a picture mark and the reply
// count. A tap opens the thread page; its title turns to the read colour half
// a second later. A part whose key the item leaves out keeps what the row
// showed before (rows are reused).
#include <memory>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/ui/Color.h"
#include "platform/ui/TableViewCell.h"

namespace platform {
class Button;
class ImageView;
class Label;
}  // namespace platform

namespace vorn {

inline constexpr char kHotPostCellIdentifier[] = "HotPostCell";
inline constexpr char kHotThreadOpenedEvent[] = "shequjingxuantiezichakan";
inline constexpr double kReadColourDelay = 0.5;

// Fields of the hub's thread items.
inline constexpr char kHubItemId[] = "tId";
inline constexpr char kHubItemBoard[] = "fname";
inline constexpr char kHubItemReplay[] = "replayNum";

class HotPostCell : public platform::TableViewCell {
 public:
  HotPostCell(platform::TableViewCellStyle style, const std::string& reuseIdentifier);
  ~HotPostCell() override;
  static std::shared_ptr<HotPostCell> initWithStyle(platform::TableViewCellStyle style,
                                                    const std::string& reuseIdentifier);
  std::string className() const override { return "HotPostCell"; }

  const platform::Value& InfoDic() const { return InfoDic_; }
  void setInfoDic(const platform::Value& item);
  void entry_cilked();
  void changeTitleColor();
  void UIApply();

  const std::shared_ptr<platform::Label>& titleLab() const { return titleLab_; }
  const std::shared_ptr<platform::Label>& autorLab() const { return autorLab_; }
  const std::shared_ptr<platform::Label>& timeLab() const { return timeLab_; }
  const std::shared_ptr<platform::Label>& replyLab() const { return replyLab_; }
  const std::shared_ptr<platform::Label>& badgeLab() const { return badgeLab_; }
  const std::shared_ptr<platform::ImageView>& pictureFlag() const { return pictureFlag_; }
  const std::shared_ptr<platform::Button>& cellBtn() const { return cellBtn_; }

 private:
  void build();

  platform::Value InfoDic_;
  std::shared_ptr<platform::Label> titleLab_;
  std::shared_ptr<platform::Label> autorLab_;
  std::shared_ptr<platform::Label> timeLab_;
  std::shared_ptr<platform::Label> replyLab_;
  std::shared_ptr<platform::Label> badgeLab_;
  std::shared_ptr<platform::ImageView> pictureFlag_;
  std::shared_ptr<platform::View> line_;
  std::shared_ptr<platform::Button> cellBtn_;
};

// The badge of a thread item's "postType" (digest, activity, poll, or none),
// shared by the hub's thread rows.
void showThreadBadge(platform::Label& badge, const platform::Value& item);
// The width a title starting at `titleX` may take in its row: it ends a few
// points before the badge while the badge shows a text, else it takes
// `fullWidth`.
double titleWidthBesideBadge(const platform::Label& badge, double titleX, double fullWidth);
// The time of a thread item's "createDate" as the rows show it.
std::string threadTime(const platform::Value& item);
// The reply count of a thread item: "replayNum" when present, else "replyNum";
// false when neither is there.
bool threadReplies(const platform::Value& item, std::string& count);
// Whether the thread has been opened (its id is in the read marks).
bool threadWasRead(const platform::Value& item);
platform::Color threadTitleColour(bool read);

}  // namespace vorn
