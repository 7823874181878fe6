/*
 * Builds one member row and fills it from a record. build() creates the views once and must run
 * before setItemInfo, which writes into them. setItemInfo keeps the record, picks the look of the
 * button and starts loading the head picture, whose callbacks hold the row weakly. A tap goes the
 * other way: addOrCancel reads the row index out of the kept record and hands it to the subclass
 * through buttonTapped.
 */
#include "messages/MemberRowCell.h"

#include "core/Theme.h"
#include "core/UserData.h"
#include "net/ZorbNetworking.h"
#include "platform/foundation/ObjectFormat.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TagRichTextLabel.h"
#include "ui/ButtonPr.h"
#include "ui/ViewMakers.h"

namespace vorn {
namespace {

using platform::Color;

const platform::Rect kHeadFrame{12, 12, 44, 44};
// The right edge is 239 + 69 = 308, which leaves the same 12 points in a 320-point row as the head
// picture has on its left. The name ends at x 215 and the counts at x 230, so neither runs under
// the button.
const platform::Rect kButtonFrame{239, 18, 69, 33};
constexpr double kFollowCornerRadius = 2.5;

}  // namespace

MemberRowCell::MemberRowCell(platform::TableViewCellStyle style, const std::string& reuseIdentifier,
                             const MemberRowLook& look)
    : platform::TableViewCell(style, reuseIdentifier), look_(look) {}

void MemberRowCell::build() {
  const bool day = isDayTheme();
  const double headAlpha = day ? 1.0 : 0.85;
  img_ICImg_ = platform::ImageView::create(kHeadFrame);
  img_ICImg_->setBackgroundColor(Color::clear());
  img_ICImg_->setAlpha(headAlpha);
  contentView()->addSubview(img_ICImg_);
  // The placeholder is a child of the head picture view and covers it completely, so a loaded
  // picture shows once this view is hidden.
  img_noimageview_ = platform::ImageView::create({0, 0, kHeadFrame.width(), kHeadFrame.height()});
  img_noimageview_->setImage(platform::Image::imageNamed(kFanHeadPlaceholder));
  img_noimageview_->setAlpha(headAlpha);
  img_ICImg_->addSubview(img_noimageview_);

  lab_name_ = makeLabel({65, 8, 150, 20}, {.fontSize = 15,
                                           .textColor = day ? Color::rgb255(68, 68, 68) : look_.nameNightColor});
  contentView()->addSubview(lab_name_);
  countsLabel_ = platform::TagRichTextLabel::create({65, 40, 165, 18});
  countsLabel_->setFont(platform::Font::systemFont(14));
  countsLabel_->setBackgroundColor(Color::clear());
  countsLabel_->setTextColor(day ? Color::rgb255(153, 153, 153) : Color::rgb255(110, 119, 130));
  contentView()->addSubview(countsLabel_);

  // The target comes from a weak reference to this row, which yields nothing until a shared_ptr
  // owns the row. That is why this work can't move into the constructor.
  button_ = makeCustomButton(kButtonFrame, {.picture = day ? kUnfollowPicture : kUnfollowNightPicture},
                             platform::weakSelf(this).lock(), &MemberRowCell::addOrCancel);
  contentView()->addSubview(button_);
  buttonLabel_ = makeLabel({0, 8.5, kButtonFrame.width(), 15},
                           {.fontSize = look_.buttonFontSize, .alignment = platform::TextAlignment::Center});
  // The label lies on top of the button. With its own interaction off, a touch on the words still
  // reaches the button.
  buttonLabel_->setUserInteractionEnabled(false);
  button_->addSubview(buttonLabel_);

  // The line ends at 69.5 + 0.5 = 70, the bottom edge of a row in the member lists.
  separator_ = platform::View::create({0, 69.5, 320, 0.5});
  separator_->setBackgroundColor(day ? Color::rgb255(217, 217, 217) : Color::rgb255(55, 57, 62));
  contentView()->addSubview(separator_);

  loadingView_ = platform::ActivityIndicatorView::initWithActivityIndicatorStyle(
      day ? platform::ActivityIndicatorViewStyle::Gray : platform::ActivityIndicatorViewStyle::White);
  // Both views are children of the content view, so the centre (34, 34) can be taken over without
  // conversion.
  loadingView_->setCenter(img_ICImg_->center());
  loadingView_->setHidesWhenStopped(true);
  contentView()->addSubview(loadingView_);

  if (day) whiteTheme();
  else blackTheme();
}

void MemberRowCell::whiteTheme() {
  setBackgroundColor(Color::white());
  contentView()->setBackgroundColor(Color::white());
}

void MemberRowCell::blackTheme() {
  setBackgroundColor(Color::rgb255(36, 37, 41));
  contentView()->setBackgroundColor(Color::rgb255(36, 37, 41));
}

void MemberRowCell::setItemInfo(const platform::Value& record) {
  // Anything but an object is replaced by an empty one, so the lookups below and the later tap
  // always work on an object.
  itemInfo_ = record.is_object() ? record : platform::Value::object();
  const bool day = isDayTheme();
  lab_name_->setText(platform::plainTextOf(itemInfo_, look_.nameKey));
  countsLabel_->setText(platform::fillObjects(day ? look_.countsDayFormat : look_.countsNightFormat,
                                              {platform::plainTextOf(itemInfo_, "followNum"),
                                               platform::plainTextOf(itemInfo_, "fansNum")}));
  // The follow offer needs an exact match with kNotFollowingStatus; every other status text gets
  // the stop-following look.
  if (platform::plainTextOf(itemInfo_, kFollowStatusKey) == kNotFollowingStatus) showFollowOffer();
  else showUnfollowOffer();

  // Nobody follows himself; signed out, the button keeps its visibility.
  auto& user = UserData::userDataInit();
  // The flag is set both ways, so a reused row that hid its button for the reader's own record
  // shows it again for another member.
  if (user.checkLogin()) button_->setHidden(platform::plainTextOf(itemInfo_, look_.idKey) == user.getUserID());

  loadHeadPicture(platform::plainTextOf(itemInfo_, look_.iconKey));
}

void MemberRowCell::showFollowOffer() {
  const bool day = isDayTheme();
  buttonLabel_->setText(kFollowTitle);
  buttonLabel_->setTextColor(day ? Color::white() : Color::rgb255(36, 37, 41));
  // showUnfollowOffer does not undo the radius and the clipping, so they stay on the button when a
  // row switches to the picture.
  button_->layer().cornerRadius = kFollowCornerRadius;
  button_->setClipsToBounds(true);
  const Color fill = day ? Color::rgb255(53, 160, 217) : Color::rgb255(62, 117, 147);
  setBtnNormal(*button_, button_->frame().size, static_cast<float>(fill.red), static_cast<float>(fill.green),
               static_cast<float>(fill.blue), 1.0f);
}

void MemberRowCell::showUnfollowOffer() {
  const bool day = isDayTheme();
  buttonLabel_->setText(kUnfollowTitle);
  buttonLabel_->setTextColor(day ? Color::rgb255(53, 160, 217) : Color::rgb255(61, 132, 170));
  button_->setImage(platform::Image::imageNamed(day ? kUnfollowPicture : kUnfollowNightPicture),
                    platform::ControlState::Normal);
}

// The placeholder stays unless a picture arrives; the spinner stops either way.
void MemberRowCell::loadHeadPicture(const std::string& address) {
  // The old picture is cleared before the request starts, so a reused row does not show the
  // previous member's head while waiting.
  img_noimageview_->setHidden(false);
  img_ICImg_->setImage(nullptr);
  std::weak_ptr<MemberRowCell> weak = platform::weakSelf(this);
  setImageWithURLRequest(
      img_ICImg_, pictureRequestWithURL(address), nullptr, true, 0, std::nullopt,
      [weak](const auto*, const auto*, std::shared_ptr<const platform::Image> image) {
        auto cell = weak.lock();
        if (!cell) return;
        if (image) {
          cell->img_ICImg_->setImage(std::move(image));
          cell->img_noimageview_->setHidden(true);
        }
        cell->loadingView_->stopAnimating();
      },
      [weak](const auto*, const auto*, const auto&) {
        if (auto cell = weak.lock()) cell->loadingView_->stopAnimating();
      });
}

void MemberRowCell::addOrCancel() {
  // Holds the row for the length of the call, in case the list drops it while handling the tap.
  // The index is the one stored at the last setItemInfo.
  auto keep = shared_from_this();
  buttonTapped(static_cast<int>(platform::intValueOf(itemInfo_, kMemberRowKey)));
}

// Changes the label's colour alone, and the next setItemInfo sets that colour again.
void MemberRowCell::doAttentionDown() {
  buttonLabel_->setTextColor(isDayTheme() ? Color::rgb255(53, 160, 217) : Color::rgb255(61, 132, 170));
}

void MemberRowCell::doAttentionUp() {
  buttonLabel_->setTextColor(isDayTheme() ? Color::white() : Color::rgb255(209, 216, 220));
}

}  // namespace vorn
