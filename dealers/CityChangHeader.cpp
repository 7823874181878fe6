/*
 * Draws a province's band and handles its taps in one of two modes, fixed at creation by
 * DistinguishDetween_. A header for a one-city province reports that city and has no open state to
 * change; another header flips isOpen_, swaps its arrow and tells the delegate which section
 * opened or closed. The header does not touch the list itself. initWithItem stores the item,
 * section, state and mode before build, because build needs the mode to decide whether there is an
 * arrow.
 */
#include "dealers/CityChangHeader.h"

#include "core/Theme.h"
#include "platform/foundation/Value.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/EscapeKey.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "ui/ViewMakers.h"

namespace vorn {
namespace {
using platform::Color;
constexpr double kArrowNightAlpha = 0.8;
}  // namespace

CityChangHeader::CityChangHeader(const platform::Rect& frame) : platform::View(frame) {}

std::shared_ptr<CityChangHeader> CityChangHeader::initWithItem(const platform::Value& item, const std::string&,
                                                               int section, bool opened,
                                                               std::weak_ptr<CityChangHeaderDelegate> delegate,
                                                               OneCityProvince isHiddenBtn) {
  auto header = std::make_shared<CityChangHeader>(platform::Rect{0, 0, 320, kCityHeaderHeight});
  // A value of another type becomes an empty dictionary, so the name lookup below and those in
  // btn_cilked work on a dictionary.
  header->myInfo_ = platform::isDictionary(item) ? item : platform::dictionary();
  header->setion_ = section;
  header->isOpen_ = opened;
  header->DistinguishDetween_ = isHiddenBtn == OneCityProvince::Yes;
  header->delegate_ = std::move(delegate);
  header->build(platform::plainTextOf(header->myInfo_, kHeaderProvinceName));
  // The target is added after build, which creates button_, and here rather than in the
  // constructor because it takes the owning shared_ptr.
  header->button_->addTarget(header, &CityChangHeader::btn_cilked, platform::ControlEvent::TouchUpInside);
  header->UIApply();
  // An open province closes at Escape as at a tap on its header.
  if (!header->DistinguishDetween_) {
    // Both callbacks hold the header weakly, so they don't keep it alive. The first tests isOpen_
    // itself because btn_cilked is a toggle: called on a closed province, it would open it. The
    // second is true only while the header exists and its province is open.
    std::weak_ptr<CityChangHeader> weak = header;
    platform::EscapeKey::leavesBy(
        header,
        [weak] {
          if (auto self = weak.lock(); self && self->isOpen_) self->btn_cilked();
        },
        [weak] {
          auto self = weak.lock();
          return self && self->isOpen_;
        });
  }
  return header;
}

void CityChangHeader::build(const std::string& name) {
  // Despite its name this view is the band's full-size backdrop, and UIApply gives it only a
  // background colour. The arrow is triangleImg_.
  arrowImg_ = platform::ImageView::create({0, 0, 320, kCityHeaderHeight});
  addSubview(arrowImg_);

  cityName_ = makeLabel({15, 14, 50, 20}, {.fontSize = 15, .text = name});
  addSubview(cityName_);

  // For a one-city province triangleImg_ stays null, which is why UIApply and showArrow test it
  // before use.
  if (!DistinguishDetween_) {
    triangleImg_ = platform::ImageView::create({290, 20, 16, 10});
    triangleImg_->setBackgroundColor(Color::clear());
    addSubview(triangleImg_);
  }

  line_ = platform::View::create({0, 49, 320, 1});
  line_->setTag(kCityHeaderLineTag);
  addSubview(line_);

  // The clear button is added last and covers the whole band, so a tap on the name or the arrow
  // lands on it too.
  button_ = platform::Button::buttonWithType(platform::ButtonType::Custom);
  button_->setFrame({0, 0, 320, kCityHeaderHeight});
  button_->setBackgroundColor(Color::clear());
  button_->setExclusiveTouch(true);
  button_->setTag(kCityHeaderButtonTag);
  addSubview(button_);
}

void CityChangHeader::UIApply() {
  const bool day = isDayTheme();
  arrowImg_->setBackgroundColor(day ? Color::rgb255(236, 236, 236) : Color::rgb255(49, 50, 55));
  cityName_->setTextColor(day ? Color::rgb255(69, 69, 69) : Color::rgb255(165, 175, 187));
  line_->setBackgroundColor(day ? Color::rgb255(221, 221, 221) : Color::rgb255(62, 63, 69));
  if (triangleImg_) triangleImg_->setAlpha(day ? 1.0 : kArrowNightAlpha);
  showArrow();
}

// The picture depends on theme and state together: an open province by day gets
// kCityOpenArrowPicture, a closed one at night kCityClosedArrowPictureNight. It must be called
// after each change of isOpen_, as btn_cilked does.
void CityChangHeader::showArrow() {
  if (!triangleImg_) return;
  const char* name = isDayTheme() ? (isOpen_ ? kCityOpenArrowPicture : kCityClosedArrowPicture)
                             : (isOpen_ ? kCityOpenArrowPictureNight : kCityClosedArrowPictureNight);
  triangleImg_->setImage(platform::Image::imageNamed(name));
}

void CityChangHeader::btn_cilked() {
  auto delegate = delegate_.lock();
  // One-city mode returns before the toggle, so isOpen_ keeps the value given at creation. The
  // choice is a new dictionary with just four keys, so other entries of the item are not passed
  // on.
  if (DistinguishDetween_) {
    platform::Value choice = platform::dictionary();
    choice[kHeaderCityId] = platform::valueFor(myInfo_, kHeaderCityId);
    choice[kHeaderCityName] = platform::valueFor(myInfo_, kHeaderCityName);
    choice[kHeaderProvinceId] = platform::valueFor(myInfo_, kHeaderProvinceId);
    choice[kHeaderProvinceName] = platform::valueFor(myInfo_, kHeaderProvinceName);
    if (delegate) delegate->MySuperViewSelectionCityInfo(choice);
    return;
  }
  // The old state is saved because isOpen_ flips before the delegate is told, so a delegate that
  // asks isOpen() gets the new state. A tap on closed section 3 sets isOpen_ to true, shows the
  // open arrow and calls sectionOpened with 3. State and arrow change even when no delegate is
  // left.
  const bool wasOpen = isOpen_;
  isOpen_ = !isOpen_;
  showArrow();
  if (!delegate) return;
  if (wasOpen) {
    delegate->sectionClosed(*this, setion_);
  } else {
    delegate->sectionOpened(*this, setion_);
  }
}

}  // namespace vorn
