// The board list's list-type menu: the type's name at the right of the top bar
// drops a panel of the six list types; another type reloads the board from
// page 1 in that type.
#include "core/DeviceChecks.h"
#include "core/Theme.h"
#include "forum/boards/PostListViewController.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/EscapeKey.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "ui/ButtonPr.h"
#include "ui/ViewMakers.h"

namespace vorn {
namespace {

using platform::Color;

constexpr char kTypeMenuArrowDownPicture[] = "News_Btn_Down_black.png";
constexpr char kTypeMenuArrowUpPicture[] = "Posts_Btn_Up.png";
constexpr char kRowDayPicture[] = "News_PullDown.png";
constexpr char kRowNightPicture[] = "News_PullDown_black.png";
constexpr double kTypeMenuRowHeight = 41;
// The panel hugs the right edge of a 320-point screen: 247 + 73 = 320.
constexpr double kMenuX = 247;
constexpr double kMenuWidth = 73;

Color rowTextColour(bool day) { return day ? Color::black() : Color::rgb255(110, 119, 130); }

}  // namespace

// Needs titlebgImage_, so the top bar has to be built first. The clear button goes in last and
// covers both the name and the arrow, so a tap on either opens the menu.
void PostListViewController::buildTypeControls() {
  auto self = std::static_pointer_cast<PostListViewController>(shared_from_this());
  lab_typeBtnTip_ = makeLabel(
      {248, 13, 72, 17}, {.fontSize = 15, .alignment = platform::TextAlignment::Center, .text = kListTypeNames[0]});
  titlebgImage_->addSubview(lab_typeBtnTip_);
  img_btnTip_ = platform::ImageView::create({277, 34, 12, 7});
  img_btnTip_->setImage(platform::Image::imageNamed(kTypeMenuArrowDownPicture));
  img_btnTip_->setUserInteractionEnabled(true);
  titlebgImage_->addSubview(img_btnTip_);
  btn_selectType_ = makeCustomButton({247, 0, 73, 51}, {}, self, &PostListViewController::selectTypeClick);
  titlebgImage_->addSubview(btn_selectType_);
}

void PostListViewController::paintTypeControls() {
  const bool day = isDayTheme();
  lab_typeBtnTip_->setTextColor(day ? Color::white() : Color::rgb255(209, 216, 220));
  img_btnTip_->setAlpha(day ? 1.0 : 0.5);
}

// The rows keep the theme they were built in.
void PostListViewController::addTypeBtn() {
  auto self = std::static_pointer_cast<PostListViewController>(shared_from_this());
  const bool day = isDayTheme();
  // Closed means height 0 here and in the two views inside; selectTypeClick grows the frames and
  // closeTypeMenu collapses them again.
  menuBgView_ = platform::View::create({0, kPostListTopBarHeight, 320, 0});
  menuBgView_->setBackgroundColor(Color::clear());
  menuBgView_->setHidden(true);
  view()->addSubview(menuBgView_);

  gestureView_ = platform::View::create({0, 0, 320, 0});
  gestureView_->setBackgroundColor(Color::clear());
  menuBgView_->addSubview(gestureView_);
  // The callback holds the list weakly because the list owns gestureView_; a strong hold would
  // keep both alive.
  platform::EscapeKey::tapBesideCloses(
      gestureView_, platform::weakCallback(this, [](PostListViewController& list) { list.clickMenuBgView(); }));

  menuView_ = platform::View::create({kMenuX, 0, kMenuWidth, 0});
  menuView_->setClipsToBounds(true);
  menuView_->setBackgroundColor(day ? Color::white() : Color::rgb255(49, 50, 55));
  // Added after gestureView_ and so above it: a tap on a row reaches the row, a tap beside the
  // panel reaches the closing layer.
  menuBgView_->addSubview(menuView_);

  // A button's tag is the base plus the list type's code, which counts from 1: the first row (i =
  // 0) has code 1. typeBtnClick subtracts the base to get the code back, so the two must change
  // together.
  for (int i = 0; i < kListTypeCount; ++i) {
    auto button =
        makeCustomButton({0, kTypeMenuRowHeight * i, kMenuWidth, kTypeMenuRowHeight},
                         {.tag = kListTypeButtonTagBase + 1 + i}, self, &PostListViewController::typeBtnClick);
    const platform::Size size{kMenuWidth, kTypeMenuRowHeight};
    button->setImage(platform::Image::imageNamed(day ? kRowDayPicture : kRowNightPicture),
                     platform::ControlState::Normal);
    if (day)
      setBtnHighlighted(*button, size, 0, 0, 0, 0.1f);
    else
      setBtnHighlighted(*button, size, 27 / 255.f, 29 / 255.f, 30 / 255.f, 0.8f);
    menuView_->addSubview(button);
  }
  // A second loop puts the labels above all the buttons, whose pictures fill the whole row. The
  // text starts 11 points into its row, so the third label (i = 2) lies at 11 + 82 = 93.
  for (int i = 0; i < kListTypeCount; ++i) {
    auto label =
        makeLabel({0, 11 + kTypeMenuRowHeight * i, kMenuWidth, 17}, {.fontSize = 15,
                                                                     .alignment = platform::TextAlignment::Center,
                                                                     .text = kListTypeNames[i],
                                                                     .tag = kListTypeLabelTagBase + 1 + i});
    if (!day) label->setTextColor(rowTextColour(false));
    menuView_->addSubview(label);
  }
}

// Opens the menu or, when menuClickFlag_ says it is open, closes it. The flag changes when an
// animation ends, not when it starts.
void PostListViewController::selectTypeClick() {
  menuBgView_->setHidden(false);
  if (menuClickFlag_) return closeTypeMenu();
  const bool day = isDayTheme();
  // closeTypeMenu leaves the panel at alpha 0, so without this a second opening would stay
  // invisible.
  menuView_->setAlpha(1);
  // Colours are set afresh on each opening, because the chosen type may have changed since the
  // last one.
  for (int code = 1; code <= kListTypeCount; ++code) {
    auto label = std::dynamic_pointer_cast<platform::Label>(menuView_->viewWithTag(kListTypeLabelTagBase + code));
    if (!label) continue;
    label->setTextColor(code == listType_ ? (day ? Color::rgb255(53, 160, 217) : Color::rgb255(61, 132, 170))
                                          : rowTextColour(day));
  }
  // These are also the bottom bar's y positions. Below a top bar of 51 points the layer ends at 51
  // + 497 = 548 on a tall screen, the lower edge of the bottom bar, so a tap on that bar closes
  // the menu too.
  const double height = isTallScreen() ? 497 : 409;
  auto self = std::static_pointer_cast<PostListViewController>(shared_from_this());
  platform::View::animate(
      kTypeMenuSeconds,
      [self, height] {
        self->menuBgView_->setFrame({0, kPostListTopBarHeight, 320, height});
        self->gestureView_->setFrame({0, 0, 320, height});
        self->menuView_->setFrame({kMenuX, 0, 320, kTypeMenuRowHeight * kListTypeCount});
      },
      platform::weakCallback(this, [](PostListViewController& list, bool) {
        list.menuClickFlag_ = true;
        list.img_btnTip_->setImage(platform::Image::imageNamed(kTypeMenuArrowUpPicture));
      }));
}

// Fades the panel first and collapses the frames when the fade is over; collapsing at once would
// cut the fade off. With height 0 the layer no longer covers the list.
void PostListViewController::closeTypeMenu() {
  auto menu = menuView_;
  platform::View::animate(
      kTypeMenuSeconds, [menu] { menu->setAlpha(0); },
      platform::weakCallback(this, [](PostListViewController& list, bool) {
        list.menuClickFlag_ = false;
        list.menuBgView_->setFrame({0, kPostListTopBarHeight, 320, 0});
        list.gestureView_->setFrame({0, 0, 320, 0});
        list.menuView_->setFrame({kMenuX, 0, kMenuWidth, 0});
        list.img_btnTip_->setImage(platform::Image::imageNamed(kTypeMenuArrowDownPicture));
      }));
}

void PostListViewController::clickMenuBgView() {
  platform::dispatchAfter(kTypeMenuCloseDelay, platform::weakCallback(this, [](PostListViewController& list) {
                            list.clickBg();
                          }));
}

void PostListViewController::clickBg() { closeTypeMenu(); }

// Closing is scheduled before the code is checked, so a tap on the current type also closes the
// menu. The delayed selectTypeClick closes rather than opens because menuClickFlag_ is set while
// the menu is open.
void PostListViewController::typeBtnClick(platform::Control& sender) {
  platform::dispatchAfter(kTypeMenuCloseDelay, platform::weakCallback(this, [](PostListViewController& list) {
                            list.selectTypeClick();
                          }));
  const int code = static_cast<int>(sender.tag()) - kListTypeButtonTagBase;
  if (code < 1 || code > kListTypeCount || code == listType_) return;
  lab_typeBtnTip_->setText(kListTypeNames[code - 1]);
  // Type and page must be in place before getPostListData, which builds the request from them. The
  // change also gives requestTag a new value, so an answer still on its way for the old type is
  // dropped.
  listType_ = code;
  currentPage_ = 1;
  // The new type's page count is unknown until its answer comes. The page buttons stay disabled
  // until then, and answered() enables them again.
  totalPage_ = 1;
  previousBtn_->setEnabled(false);
  nextBtn_->setEnabled(false);
  btn_city_->setEnabled(false);
  isBackingPrevious_ = false;
  getPostListData();
}

}  // namespace vorn
