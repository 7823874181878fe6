#include "messages/FansListViewCell.h"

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
const platform::Rect kButtonFrame{239, 18, 69, 33};
constexpr double kFollowCornerRadius = 2.5;
constexpr char kFollowing[] = "1";

}  // namespace

FansListViewCell::FansListViewCell(platform::TableViewCellStyle style, const std::string& reuseIdentifier)
    : platform::TableViewCell(style, reuseIdentifier) {}

std::shared_ptr<FansListViewCell> FansListViewCell::initWithStyle(platform::TableViewCellStyle style,
                                                                  const std::string& reuseIdentifier) {
  auto cell = std::make_shared<FansListViewCell>(style, reuseIdentifier);
  cell->build();
  return cell;
}

void FansListViewCell::build() {
  const bool day = isDayTheme();
  const double headAlpha = day ? 1.0 : 0.85;
  img_ICImg_ = platform::ImageView::create(kHeadFrame);
  img_ICImg_->setBackgroundColor(Color::clear());
  img_ICImg_->setAlpha(headAlpha);
  contentView()->addSubview(img_ICImg_);
  img_noimageview_ = platform::ImageView::create({0, 0, kHeadFrame.width(), kHeadFrame.height()});
  img_noimageview_->setImage(platform::Image::imageNamed(kFanHeadPlaceholder));
  img_noimageview_->setAlpha(headAlpha);
  img_ICImg_->addSubview(img_noimageview_);

  lab_name_ = makeLabel({65, 8, 150, 20}, {.fontSize = 15,
                                           .textColor = day ? Color::rgb255(68, 68, 68) : Color::rgb255(175, 174, 174)});
  contentView()->addSubview(lab_name_);
  lab_fansNums_ = platform::TagRichTextLabel::create({65, 40, 165, 18});
  lab_fansNums_->setFont(platform::Font::systemFont(14));
  lab_fansNums_->setBackgroundColor(Color::clear());
  lab_fansNums_->setTextColor(day ? Color::rgb255(153, 153, 153) : Color::rgb255(110, 119, 130));
  contentView()->addSubview(lab_fansNums_);

  btn_fans_ = makeCustomButton(kButtonFrame, {.picture = day ? kUnfollowPicture : kUnfollowNightPicture},
                               platform::weakSelf(this).lock(), &FansListViewCell::addOrCancleFans);
  contentView()->addSubview(btn_fans_);
  lab_fans_ = makeLabel({0, 8.5, kButtonFrame.width(), 15}, {.fontSize = 13, .alignment = platform::TextAlignment::Center});
  lab_fans_->setUserInteractionEnabled(false);
  btn_fans_->addSubview(lab_fans_);

  separator_ = platform::View::create({0, 69.5, 320, 0.5});
  separator_->setBackgroundColor(day ? Color::rgb255(217, 217, 217) : Color::rgb255(55, 57, 62));
  contentView()->addSubview(separator_);

  loadingView_ = platform::ActivityIndicatorView::initWithActivityIndicatorStyle(
      day ? platform::ActivityIndicatorViewStyle::Gray : platform::ActivityIndicatorViewStyle::White);
  loadingView_->setCenter(img_ICImg_->center());
  loadingView_->setHidesWhenStopped(true);
  contentView()->addSubview(loadingView_);

  if (day) whiteTheme();
  else blackTheme();
}

void FansListViewCell::whiteTheme() {
  setBackgroundColor(Color::white());
  contentView()->setBackgroundColor(Color::white());
}

void FansListViewCell::blackTheme() {
  setBackgroundColor(Color::rgb255(36, 37, 41));
  contentView()->setBackgroundColor(Color::rgb255(36, 37, 41));
}

void FansListViewCell::setItemInfo(const platform::Value& record) {
  itemInfo_ = record.is_object() ? record : platform::Value::object();
  const bool day = isDayTheme();
  lab_name_->setText(platform::plainTextOf(itemInfo_, "fansName"));
  lab_fansNums_->setText(platform::fillObjects(day ? kFansCountsDayFormat : kFansCountsNightFormat,
                                               {platform::plainTextOf(itemInfo_, "followNum"),
                                                platform::plainTextOf(itemInfo_, "fansNum")}));
  if (platform::plainTextOf(itemInfo_, "followStatus") == kFollowing) showFollowOffer();
  else showUnfollowOffer();

  // Nobody follows himself; signed out, the button keeps its visibility.
  auto& user = UserData::userDataInit();
  if (user.checkLogin()) btn_fans_->setHidden(platform::plainTextOf(itemInfo_, "fansId") == user.getUserID());

  loadHeadPicture(platform::plainTextOf(itemInfo_, "fansIcon"));
}

void FansListViewCell::showFollowOffer() {
  const bool day = isDayTheme();
  lab_fans_->setText(kFollowTitle);
  lab_fans_->setTextColor(day ? Color::white() : Color::rgb255(36, 37, 41));
  btn_fans_->layer().cornerRadius = kFollowCornerRadius;
  btn_fans_->setClipsToBounds(true);
  const Color fill = day ? Color::rgb255(53, 160, 217) : Color::rgb255(62, 117, 147);
  setBtnNormal(*btn_fans_, btn_fans_->frame().size, static_cast<float>(fill.red), static_cast<float>(fill.green),
               static_cast<float>(fill.blue), 1.0f);
}

void FansListViewCell::showUnfollowOffer() {
  const bool day = isDayTheme();
  lab_fans_->setText(kUnfollowTitle);
  lab_fans_->setTextColor(day ? Color::rgb255(53, 160, 217) : Color::rgb255(61, 132, 170));
  btn_fans_->setImage(platform::Image::imageNamed(day ? kUnfollowPicture : kUnfollowNightPicture),
                      platform::ControlState::Normal);
}

// The placeholder stays unless a picture arrives; the spinner stops either way.
void FansListViewCell::loadHeadPicture(const std::string& address) {
  img_noimageview_->setHidden(false);
  img_ICImg_->setImage(nullptr);
  std::weak_ptr<FansListViewCell> weak = platform::weakSelf(this);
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

void FansListViewCell::addOrCancleFans() {
  auto keep = shared_from_this();
  const int index = static_cast<int>(platform::intValueOf(itemInfo_, "row"));
  if (auto d = delegate_.lock()) d->clickCellFans(*this, index);
}

void FansListViewCell::doAttentionDown() {
  lab_fans_->setTextColor(isDayTheme() ? Color::rgb255(53, 160, 217) : Color::rgb255(61, 132, 170));
}

void FansListViewCell::doAttentionUp() {
  lab_fans_->setTextColor(isDayTheme() ? Color::white() : Color::rgb255(209, 216, 220));
}

}  // namespace vorn
