#include "forum/thread/PostScoreView.h"

#include "core/DeviceChecks.h"
#include "core/Theme.h"
#include "net/PortalHosts.h"
#include "net/Vorn5APIClient.h"
#include "platform/foundation/ObjectFormat.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/Value.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"
#include "ui/ViewMakers.h"

namespace vorn {
namespace {

using platform::Color;

constexpr char kFlagKey[] = "flag";
constexpr char kContentKey[] = "content";
constexpr char kTypeKey[] = "type";
constexpr char kIndexKey[] = "index";
constexpr char kModeratorCoinsKey[] = "moderatorRice";
constexpr char kOwnCoinsKey[] = "personerRice";
constexpr char kCancelTitle[] = "取消";
constexpr char kOkTitle[] = "确定";

Color chosenTextColor(bool day) { return day ? Color::white() : Color::rgb255(209, 216, 220); }
Color otherTextColor(bool day) { return day ? Color::rgb255(69, 69, 69) : Color::rgb255(165, 175, 187); }
Color rowColor(bool day) { return day ? Color::rgb255(244, 244, 244) : Color::rgb255(49, 50, 55); }
Color pillColor(bool day) { return day ? Color::rgb255(53, 160, 217) : Color::rgb255(61, 132, 170); }

}  // namespace

// ---- Row -----------------------------------------------------------------------------

PostScoreViewCell::PostScoreViewCell(const std::string& reuseIdentifier)
    : platform::TableViewCell(platform::TableViewCellStyle::Default, reuseIdentifier) {}

std::shared_ptr<PostScoreViewCell> PostScoreViewCell::initWithItem(const platform::Value& item,
                                                                   const std::string& reuseIdentifier) {
  auto cell = std::make_shared<PostScoreViewCell>(reuseIdentifier);
  cell->setFrame({0, 0, 125, kScoreRowHeight});
  cell->build();
  cell->button_->addTarget(cell, &PostScoreViewCell::doItemClick, platform::ControlEvent::TouchUpInside);
  if (isDayTheme())
    cell->whiteTheme();
  else
    cell->blackTheme();
  cell->applyItem(item);
  return cell;
}

void PostScoreViewCell::build() {
  setSelectionStyle(platform::TableViewCellSelectionStyle::None);
  img_btnBG_ = platform::View::create({22, 3, 80, 34});
  img_btnBG_->layer().cornerRadius = 17;
  contentView()->addSubview(img_btnBG_);
  button_ = platform::Button::create({0, 0, 125, kScoreRowHeight});
  button_->setBackgroundColor(Color::clear());
  contentView()->addSubview(button_);
  lab_name_ = makeLabel({0, 0, 125, kScoreRowHeight}, {.fontSize = 15, .alignment = platform::TextAlignment::Center});
  lab_name_->setLineBreakMode(platform::LineBreakMode::TruncateTail);
  lab_name_->setUserInteractionEnabled(false);
  contentView()->addSubview(lab_name_);
}

void PostScoreViewCell::updateWithItem(const platform::Value& item) { applyItem(item); }

void PostScoreViewCell::applyItem(const platform::Value& item) {
  itemInfo_ = item;
  const bool chosen = platform::plainTextOf(item, kFlagKey) == "1";
  lab_name_->setText(platform::plainTextOf(item, kContentKey));
  img_btnBG_->setHidden(!chosen);
  const bool day = isDayTheme();
  lab_name_->setTextColor(chosen ? chosenTextColor(day) : otherTextColor(day));
  type_ = platform::plainTextOf(item, kTypeKey);
  index_ = static_cast<int>(platform::intValueOf(item, kIndexKey));
}

void PostScoreViewCell::doItemClick() {
  if (auto delegate = delegate_.lock()) delegate->clickCell(*this, index_, type_);
}

void PostScoreViewCell::whiteTheme() {
  setBackgroundColor(rowColor(true));
  contentView()->setBackgroundColor(rowColor(true));
  img_btnBG_->setBackgroundColor(pillColor(true));
}

void PostScoreViewCell::blackTheme() {
  setBackgroundColor(rowColor(false));
  contentView()->setBackgroundColor(rowColor(false));
  img_btnBG_->setBackgroundColor(pillColor(false));
}

// ---- Panel ---------------------------------------------------------------------------

std::shared_ptr<PostScoreView> PostScoreView::initWithFrame(const platform::Rect& frame) {
  auto panel = std::make_shared<PostScoreView>();
  panel->setFrame(frame);
  panel->build();
  if (isDayTheme())
    panel->whiteTheme();
  else
    panel->blackTheme();
  return panel;
}

void PostScoreView::build() {
  auto self = std::static_pointer_cast<PostScoreView>(shared_from_this());
  // The backdrop reuses the panel's origin as an offset, so that with the
  // page's frame it covers the whole screen.
  backdrop_ = platform::Button::create(frame());
  backdrop_->setBackgroundColor(Color::black().withAlpha(0.5));
  backdrop_->addTarget(self, &PostScoreView::doCancleClick, platform::ControlEvent::TouchUpInside);
  addSubview(backdrop_);

  const double boxY = isTallScreen() ? 106 : 62;
  box_ = platform::View::create({35, boxY, 250, 335});
  box_->setUserInteractionEnabled(true);
  addSubview(box_);

  titleStrip_ = platform::View::create({0, 0, 250, 40});
  box_->addSubview(titleStrip_);
  scoreTitle_ = makeLabel({0, 13, 125, 16}, {.fontSize = 15, .alignment = platform::TextAlignment::Center});
  scoreTitle_->setText(kScoreTitle);
  titleStrip_->addSubview(scoreTitle_);
  reasonTitle_ = makeLabel({125, 13, 125, 16}, {.fontSize = 15, .alignment = platform::TextAlignment::Center});
  reasonTitle_->setText(kScoreReasonTitle);
  titleStrip_->addSubview(reasonTitle_);
  titleLine_ = platform::View::create({0, 39, 250, 1});
  titleStrip_->addSubview(titleLine_);
  columnDivider_ = platform::View::create({125, 0, 1, 255});
  box_->addSubview(columnDivider_);

  auto makeTable = [&](const platform::Rect& frame) {
    auto table = platform::TableView::create(frame, platform::TableViewStyle::Plain);
    table->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    table->setAllowsSelection(true);
    table->setRowHeight(kScoreRowHeight);
    table->setDataSource(std::static_pointer_cast<platform::TableViewDataSource>(self));
    table->setDelegate(std::static_pointer_cast<platform::TableViewDelegate>(self));
    box_->addSubview(table);
    return table;
  };
  scoreTable_ = makeTable({0, 40, 125, 216});
  reasonTable_ = makeTable({126, 40, 124, 216});

  remainStrip_ = platform::View::create({0, 256, 250, 40});
  box_->addSubview(remainStrip_);
  remainLine_ = platform::View::create({0, 0, 250, 1});
  remainStrip_->addSubview(remainLine_);
  remainLabel_ = makeLabel({0, 0, 250, 40}, {.fontSize = 15, .alignment = platform::TextAlignment::Center});
  remainLabel_->setAdjustsFontSizeToFitWidth(true);
  remainLabel_->setMinimumFontSize(13);
  remainStrip_->addSubview(remainLabel_);

  buttonBar_ = platform::View::create({0, 296, 250, 40});
  box_->addSubview(buttonBar_);
  buttonLine_ = platform::View::create({0, 0, 250, 1});
  buttonBar_->addSubview(buttonLine_);
  auto makeButton = [&](const platform::Rect& frame, const char* title, void (PostScoreView::*action)()) {
    auto button = makeCustomButton(frame, {.title = title}, self, action);
    buttonBar_->addSubview(button);
    return button;
  };
  cancelButton_ = makeButton({0, 0, 125, 40}, kCancelTitle, &PostScoreView::doCancleClick);
  okButton_ = makeButton({125, 0, 125, 40}, kOkTitle, &PostScoreView::doOKClick);
}

void PostScoreView::whiteTheme() { applyColors(true); }
void PostScoreView::blackTheme() { applyColors(false); }

void PostScoreView::applyColors(bool day) {
  const Color body = rowColor(day);
  const Color bar = day ? Color::rgb255(236, 236, 236) : Color::rgb255(57, 58, 64);
  const Color title = day ? Color::rgb255(53, 160, 217) : Color::rgb255(165, 175, 187);
  const Color faint = day ? Color::rgb255(223, 223, 223) : Color::rgb255(27, 29, 30).withAlpha(0.3);
  const Color line = day ? Color::rgb255(223, 223, 223) : Color::rgb255(55, 57, 62);
  for (const auto& v : {box_, remainStrip_}) v->setBackgroundColor(body);
  scoreTable_->setBackgroundColor(body);
  reasonTable_->setBackgroundColor(body);
  titleStrip_->setBackgroundColor(bar);
  buttonBar_->setBackgroundColor(bar);
  for (const auto& label : {scoreTitle_, reasonTitle_, remainLabel_}) label->setTextColor(title);
  columnDivider_->setBackgroundColor(faint);
  remainLine_->setBackgroundColor(faint);
  titleLine_->setBackgroundColor(line);
  buttonLine_->setBackgroundColor(line);
  for (const auto& button : {cancelButton_, okButton_}) {
    button->setTitleColor(day ? Color::rgb255(53, 160, 217) : Color::rgb255(61, 132, 170),
                          platform::ControlState::Normal);
    button->setTitleColor(day ? Color::rgb255(162, 218, 247) : Color::rgb255(36, 110, 149),
                          platform::ControlState::Highlighted);
  }
}

void PostScoreView::setScoreArray(const std::vector<std::string>& scores) {
  scoreArray_ = scores;
  reasonArray_ = scoreGoodReasons();
  scoreindex_ = 0;
  reasonIndex_ = 0;
  scoreTable_->reloadData();
  reasonTable_->reloadData();
  remainMi();
}

void PostScoreView::remainMi() {
  remainLabel_->setText(kCoinsLoadingText);
  const platform::Value parameters =
      requestParameters({{"tid", forumId_}, {"pid", postId_}, {"rate_limit_time", ""}, {"action", "viewrate"}});
  // The answer holds the panel until it arrives, so that a late answer only
  // writes into the removed label.
  auto self = std::static_pointer_cast<PostScoreView>(shared_from_this());
  Vorn5APIClient::fetch(PortalHosts::url(PortalHost::Forum, kRatePath), parameters, {.needAlert = true},
                        [self](const ApiAnswer& answer, const std::optional<ApiError>&) {
                          const auto coins = parsedAnswer(answer);
                          if (platform::isNull(answer) || !coins) {
                            self->remainLabel_->setText(kCoinsFailedText);
                            return;
                          }
                          const std::string moderator = platform::textOf(*coins, kModeratorCoinsKey);
                          const std::string own = platform::textOf(*coins, kOwnCoinsKey);
                          self->remainLabel_->setText(
                              std::string(kCoinsPrefix) +
                              (moderator == "-1" ? own : platform::fillObjects(kCoinsBothFormat, {moderator, own})));
                        });
}

platform::Value PostScoreView::rowItem(const std::string& type, int row) const {
  const bool score = type == kScoreTableType;
  const auto& list = score ? scoreArray_ : reasonArray_;
  platform::Value item = platform::dictionary();
  item[kContentKey] = row >= 0 && static_cast<std::size_t>(row) < list.size() ? list[row] : std::string();
  item[kFlagKey] = row == (score ? scoreindex_ : reasonIndex_) ? "1" : "0";
  item[kTypeKey] = type;
  item[kIndexKey] = std::to_string(row);
  return item;
}

int PostScoreView::numberOfRowsInSection(platform::TableView& tableView, int) {
  return static_cast<int>(&tableView == scoreTable_.get() ? scoreArray_.size() : reasonArray_.size());
}

std::shared_ptr<platform::TableViewCell> PostScoreView::cellForRowAtIndexPath(platform::TableView& tableView,
                                                                              const platform::IndexPath& indexPath) {
  const platform::Value item =
      rowItem(&tableView == scoreTable_.get() ? kScoreTableType : kReasonTableType, indexPath.row);
  auto cell = std::dynamic_pointer_cast<PostScoreViewCell>(tableView.dequeueReusableCellWithIdentifier(kScoreCellIdentifier));
  if (cell)
    cell->updateWithItem(item);
  else
    cell = PostScoreViewCell::initWithItem(item, kScoreCellIdentifier);
  cell->setDelegate(std::static_pointer_cast<PostScoreViewCellDelegate>(
      std::static_pointer_cast<PostScoreView>(shared_from_this())));
  return cell;
}

double PostScoreView::heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) {
  return kScoreRowHeight;
}

void PostScoreView::clickCell(PostScoreViewCell&, int index, const std::string& type) {
  if (type == kScoreTableType) {
    if (index < 0 || static_cast<std::size_t>(index) >= scoreArray_.size()) return;
    scoreindex_ = index;
    scoreTable_->reloadData();
    reasonArray_ = platform::contains(scoreArray_[index], "+") ? scoreGoodReasons() : scoreBadReasons();
    // The reason keeps its row; a row the new list lacks goes back to the
    // first, so the request always carries a reason on show.
    if (static_cast<std::size_t>(reasonIndex_) >= reasonArray_.size()) reasonIndex_ = 0;
    reasonTable_->reloadData();
  } else if (type == kReasonTableType) {
    if (index < 0 || static_cast<std::size_t>(index) >= reasonArray_.size()) return;
    reasonIndex_ = index;
    reasonTable_->reloadData();
  }
}

void PostScoreView::doOKClick() {
  if (closing_ || scoreArray_.empty()) return;
  closing_ = true;
  platform::Value parameters = platform::dictionary();
  parameters["score1"] = scoreArray_[scoreindex_];
  parameters["reason"] = reasonArray_[reasonIndex_];
  parameters["tid"] = forumId_;
  parameters["pid"] = postId_;
  parameters["action"] = "rate";
  parameters["rate_limit_time"] = "";
  parameters["fircnt"] = "";
  auto self = std::static_pointer_cast<PostScoreView>(shared_from_this());
  platform::View::animate(
      kScoreOkSeconds, [self] { self->setAlpha(0); },
      [self, parameters](bool) {
        self->removeFromSuperview();
        if (auto delegate = self->delegate_.lock()) delegate->postScoreViewdidClickOkButton(*self, parameters);
      });
}

void PostScoreView::doCancleClick() {
  if (closing_) return;
  closing_ = true;
  auto self = std::static_pointer_cast<PostScoreView>(shared_from_this());
  platform::View::animate(
      kScoreCancelSeconds, [self] { self->setAlpha(0); },
      [self](bool) {
        self->removeFromSuperview();
        if (auto delegate = self->delegate_.lock()) delegate->postScoreViewdidClickCancelButton(*self);
      });
}

}  // namespace vorn
