/*
 * Builds and drives a grid of buttons that mirrors the sections of a table on another page. The
 * tag of a button is kGroupButtonTagBase plus its section index, and lastSelectedBtnIndex_ holds
 * such a tag, not a bare index. Control runs both ways: a tap goes through btn_clock to
 * lightButton and then scrolls the page's table, while a scroll reported through
 * changeBtnStateWithTag ends in lightButton and scrolls nothing. The page is held weakly, so a tap
 * still lights its button when the page is gone.
 */
#include "cars/model/CarInfoDetailHeader.h"

#include <algorithm>

#include "cars/model/CarInfoDetailViewController.h"
#include "core/Theme.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "ui/ViewMakers.h"

namespace vorn {
namespace {

using platform::Color;

constexpr int kButtonsPerRow = 4;
constexpr platform::Size kTabButtonSize{80, 26};
constexpr platform::Size kPitchSize{79, 26};

}  // namespace

CarInfoDetailHeader::CarInfoDetailHeader() = default;

CarInfoDetailHeader::~CarInfoDetailHeader() { platform::NotificationCenter::defaultCenter().removeObserver(this); }

// Columns are 81 apart and rows 31, which leaves 1 point between buttons 80 wide and 5 between
// buttons 26 high. Index 5 is column 1, row 1, so its centre is (41 + 81, 31 + 31) = (122, 62).
platform::Point CarInfoDetailHeader::buttonCenter(int index) {
  return {41.0 + 81.0 * (index % kButtonsPerRow), 31.0 + 31.0 * (index / kButtonsPerRow)};
}

// The panel must already be owned by a shared_ptr when build() runs, because build() calls
// shared_from_this(); the views therefore cannot be made in the constructor. The theme is applied
// last, since whiteTheme() and blackTheme() use image views that build() creates.
std::shared_ptr<CarInfoDetailHeader> CarInfoDetailHeader::initWithTitleArray(const std::vector<std::string>& titles) {
  auto panel = std::make_shared<CarInfoDetailHeader>();
  platform::NotificationCenter::defaultCenter().addObserver(
      panel.get(), kThemeChangeNotify,
      platform::weakCallback(panel.get(), [](CarInfoDetailHeader& self, const platform::Notification&) {
        isDayTheme() ? self.whiteTheme() : self.blackTheme();
      }));
  panel->btnArray_ = titles;
  panel->build();
  isDayTheme() ? panel->whiteTheme() : panel->blackTheme();
  return panel;
}

void CarInfoDetailHeader::build() {
  bg_img_ = platform::ImageView::create({0, 0, 320, 170});
  bg_img_->setBackgroundColor(Color::clear());
  // The buttons are subviews of this picture, so it must accept touches for their taps to arrive.
  bg_img_->setUserInteractionEnabled(true);
  addSubview(bg_img_);
  img_pullDownBG_ = platform::ImageView::create({0, 0, 320, 145});
  bg_img_->addSubview(img_pullDownBG_);
  img_pullDown_ = platform::ImageView::create({135, 145, 50, 25});
  bg_img_->addSubview(img_pullDown_);
  img_pullDownBar_ = platform::ImageView::create({17, 7, 16, 10});
  img_pullDown_->addSubview(img_pullDownBar_);
  // The pitch picture is drawn behind the lit button, so the reader sees which group is at the top.
  btn_bgImg_ = platform::ImageView::create({0, 0, kPitchSize.width, kPitchSize.height});
  btn_bgImg_->setImage(platform::Image::imageNamed(kPanelPitchPicture));
  bg_img_->addSubview(btn_bgImg_);

  auto self = std::static_pointer_cast<CarInfoDetailHeader>(shared_from_this());
  for (std::size_t i = 0; i < btnArray_.size(); ++i) {
    auto button =
        makeCustomButton({0, 0, kTabButtonSize.width, kTabButtonSize.height},
                         {.title = btnArray_[i], .titleFontSize = 14, .tag = kGroupButtonTagBase + static_cast<int>(i)},
                         self, &CarInfoDetailHeader::btn_clock);
    button->setCenter(buttonCenter(static_cast<int>(i)));
    button->setBackgroundColor(Color::clear());
    paintButton(*button, i == 0);
    bg_img_->addSubview(button);
    buttons_.push_back(button);
  }
  // The first button starts disabled to agree with lastSelectedBtnIndex_, which begins at
  // kGroupButtonTagBase.
  if (!buttons_.empty()) buttons_.front()->setEnabled(false);
  btn_bgImg_->setCenter(buttonCenter(0));
  btn_bgImg_->setHidden(buttons_.empty());
}

std::shared_ptr<platform::Button> CarInfoDetailHeader::groupButton(int index) const {
  if (index < 0 || index >= static_cast<int>(buttons_.size())) return nullptr;
  return buttons_[static_cast<std::size_t>(index)];
}

void CarInfoDetailHeader::paintButton(platform::Button& button, bool lit) const {
  button.setTitleColor(lit ? byTheme(Color::rgb255(53, 160, 217), Color::rgb255(61, 132, 170))
                           : byTheme(Color::rgb255(159, 159, 159), Color::rgb255(110, 119, 130)),
                       platform::ControlState::Normal);
}

void CarInfoDetailHeader::lightButton(int tag) {
  // The old button is looked up before lastSelectedBtnIndex_ is overwritten; otherwise it would
  // stay disabled and in the lit colour.
  if (auto before = groupButton(lastSelectedBtnIndex_ - kGroupButtonTagBase)) {
    before->setEnabled(true);
    paintButton(*before, false);
  }
  lastSelectedBtnIndex_ = tag;
  auto lit = groupButton(tag - kGroupButtonTagBase);
  // A tag without a button, such as 104 when there are four, is still stored but lights nothing
  // and hides the pitch picture.
  btn_bgImg_->setHidden(!lit);
  if (!lit) return;
  lit->setEnabled(false);
  paintButton(*lit, true);
  btn_bgImg_->setCenter(lit->center());
}

void CarInfoDetailHeader::btn_clock(platform::Control& sender) {
  auto page = mySuperView_.lock();
  // The scroll this tap starts must not move the lit button.
  if (page) page->setSwitchEnabled(false);
  if (sender.tag() == lastSelectedBtnIndex_) return;
  lightButton(static_cast<int>(sender.tag()));
  if (page) scrollTableToGroup(static_cast<int>(sender.tag()) - kGroupButtonTagBase);
}

void CarInfoDetailHeader::scrollTableToGroup(int section) {
  auto page = mySuperView_.lock();
  auto table = page ? page->tableview() : nullptr;
  if (!table || section >= table->numberOfSections()) return;
  // The scroll at the end needs a row 0 to aim at, so an empty section sends the table to its top
  // instead.
  if (table->numberOfRowsInSection(section) == 0) {
    table->setContentOffset({0, 0}, true);
    return;
  }
  const double header = table->rectForHeaderInSection(section).y();
  // A table shorter than its frame cannot scroll at all.
  const double largest = std::max(0.0, table->contentSize().height - table->frame().height());
  // With content 1000 high in a frame of 360 the largest offset is 640, so a header at 700 cannot
  // reach the top edge and the table goes to its end.
  if (header > largest) {
    table->setContentOffset({0, largest}, true);
    return;
  }
  table->scrollToRowAtIndexPath({section, 0}, platform::TableViewScrollPosition::Top, true);
}

// The page calls this as its table scrolls, so a tag that is already lit returns before any
// repainting.
void CarInfoDetailHeader::changeBtnStateWithTag(int tag) {
  if (tag == lastSelectedBtnIndex_) return;
  lightButton(tag);
}

void CarInfoDetailHeader::whiteTheme() {
  img_pullDownBG_->setBackgroundColor(Color::rgb255(250, 250, 250));
  img_pullDown_->setBackgroundColor(Color::rgb255(250, 250, 250));
  img_pullDownBar_->setImage(platform::Image::imageNamed(kPanelTabDownPicture));
}

void CarInfoDetailHeader::blackTheme() {
  img_pullDownBG_->setBackgroundColor(Color::rgb255(49, 50, 55));
  img_pullDown_->setBackgroundColor(Color::rgb255(110, 119, 130));
  img_pullDownBar_->setImage(platform::Image::imageNamed(kPanelTabDownPictureNight));
}

}  // namespace vorn
