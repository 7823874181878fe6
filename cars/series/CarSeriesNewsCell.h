#pragma once
// One article of a series' news list, 320 x 60: the title and, for the news
// and market lists, the date at the right. The whole row is a button that
// opens the article; the title turns grey half a second later, and an article
// already read shows a grey title from the start. The row follows the theme.
#include <functional>
#include <memory>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/ui/TableViewCell.h"

namespace platform {
class Button;
class Label;
}  // namespace platform

namespace vorn {

inline constexpr char kCarSeriesNewsCellIdentifier[] = "CarSeriesNewsCell";
// Item keys.
inline constexpr char kNewsIdKey[] = "newsId";
inline constexpr char kNewsTitleKey[] = "newsTitle";
inline constexpr char kNewsCreateDateKey[] = "createDate";
inline constexpr char kNewsLinkKey[] = "newsLink";
inline constexpr char kNewsTypeIdKey[] = "typeid";
inline constexpr char kNewsDisplayDateKey[] = "displayDate";
inline constexpr char kNewsReadList[] = "newsIDHistory.plist";
inline constexpr double kReadMarkDelay = 0.5;

class CarSeriesNewsCell : public platform::TableViewCell {
 public:
  // Opens the article of an item.
  using OpenArticle = std::function<void(const platform::Value& item)>;

  static std::shared_ptr<CarSeriesNewsCell> initWithStyle(platform::TableViewCellStyle style,
                                                          const std::string& reuseIdentifier);
  explicit CarSeriesNewsCell(const std::string& reuseIdentifier);
  ~CarSeriesNewsCell() override;
  std::string className() const override { return "CarSeriesNewsCell"; }

  void setInfo(const platform::Value& info);
  const platform::Value& info() const { return info_; }
  void setOpenArticle(OpenArticle open) { openArticle_ = std::move(open); }

  void doClickCell();
  void changeTitleColor();
  void whiteTheme();
  void blackTheme();

  const std::shared_ptr<platform::Label>& nameLbl() const { return nameLbl_; }
  const std::shared_ptr<platform::Label>& timeLbl() const { return timeLbl_; }
  const std::shared_ptr<platform::Button>& rowBtn() const { return rowBtn_; }

 private:
  void build();
  void applyCurrentTheme();

  platform::Value info_ = platform::dictionary();
  OpenArticle openArticle_;
  std::shared_ptr<platform::Button> rowBtn_;
  std::shared_ptr<platform::Label> nameLbl_;
  std::shared_ptr<platform::Label> timeLbl_;
  std::shared_ptr<platform::View> lineImg_;
};

}  // namespace vorn
