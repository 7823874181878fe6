#pragma once
// The pull-down panel of the parameters page: one button a parameter group,
// four to a row, over a face with a tab that hangs below it and stays in sight
// under the title bar while the panel is closed. The button of the group at the
// top of the table is lit (disabled, in the lit colour, with the pitch picture
// behind it); a tap on another button lights it and scrolls the page's table
// to that group. The panel follows the theme while it lives.
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/View.h"

namespace platform {
class Button;
class Control;
class ImageView;
}  // namespace platform

namespace vorn {

class CarInfoDetailViewController;

inline constexpr int kGroupButtonTagBase = 100;
inline constexpr char kPanelPitchPicture[] = "Parameter_Pitch.png";
inline constexpr char kPanelTabDownPicture[] = "5.0_City_Btn_Down.png";
inline constexpr char kPanelTabDownPictureNight[] = "5.0_City_Btn_Down_black.png";
inline constexpr char kPanelTabUpPicture[] = "5.0_City_Btn_Up.png";
inline constexpr char kPanelTabUpPictureNight[] = "5.0_City_Btn_Up_black.png";

class CarInfoDetailHeader : public platform::View {
 public:
  static std::shared_ptr<CarInfoDetailHeader> initWithTitleArray(const std::vector<std::string>& titles);
  CarInfoDetailHeader();
  ~CarInfoDetailHeader() override;
  std::string className() const override { return "CarInfoDetailHeader"; }

  // Where the button of group `index` is centred.
  static platform::Point buttonCenter(int index);

  // The page whose table the panel scrolls; not owned.
  void setMySuperView(const std::shared_ptr<CarInfoDetailViewController>& page) { mySuperView_ = page; }

  // A tap on a group button: lights it and scrolls the table to its group.
  void btn_clock(platform::Control& sender);
  // Lights the button with this tag without scrolling (the table scrolled).
  void changeBtnStateWithTag(int tag);
  int lastSelectedBtnIndex() const { return lastSelectedBtnIndex_; }

  void whiteTheme();
  void blackTheme();

  const std::vector<std::string>& btnArray() const { return btnArray_; }
  const std::shared_ptr<platform::ImageView>& bg_img() const { return bg_img_; }
  const std::shared_ptr<platform::ImageView>& img_pullDownBar() const { return img_pullDownBar_; }
  const std::shared_ptr<platform::ImageView>& btn_bgImg() const { return btn_bgImg_; }
  // The button of group `index`, null when there is none.
  std::shared_ptr<platform::Button> groupButton(int index) const;

 private:
  void build();
  void lightButton(int tag);
  void paintButton(platform::Button& button, bool lit) const;
  void scrollTableToGroup(int section);

  std::vector<std::string> btnArray_;
  std::weak_ptr<CarInfoDetailViewController> mySuperView_;
  int lastSelectedBtnIndex_ = kGroupButtonTagBase;
  std::shared_ptr<platform::ImageView> bg_img_;
  std::shared_ptr<platform::ImageView> img_pullDownBG_;
  std::shared_ptr<platform::ImageView> img_pullDown_;
  std::shared_ptr<platform::ImageView> img_pullDownBar_;
  std::shared_ptr<platform::ImageView> btn_bgImg_;
  std::vector<std::shared_ptr<platform::Button>> buttons_;
};

}  // namespace vorn
