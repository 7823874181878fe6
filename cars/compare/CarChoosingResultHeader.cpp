/*
 * Builds the header of one series, loads its picture and turns taps into delegate calls or a
 * pushed series page. initWithItem fills the fields first, then runs build, updataImge and
 * UIApply, which rely on those fields and on the views build made. Whether the section is open
 * lives in state_: toggleAction flips it, showArrow draws it, and the Escape handler reads it.
 */
#include "cars/compare/CarChoosingResultHeader.h"

#include "cars/series/CarSeriesViewController.h"
#include "core/AppDelegate.h"
#include "core/ParentViewController.h"
#include "core/Theme.h"
#include "net/ZorbNetworking.h"
#include "platform/services/UsageAnalytics.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/EscapeKey.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "ui/ViewMakers.h"

namespace vorn {

using platform::Color;

CarChoosingResultHeader::CarChoosingResultHeader(const platform::Rect& frame) : View(frame) {}

std::shared_ptr<CarChoosingResultHeader> CarChoosingResultHeader::initWithItem(
    const platform::Value& item, const std::string& title, int section, bool opened,
    std::weak_ptr<CarChoosingResultHeaderDelegate> delegate) {
  auto header = std::make_shared<CarChoosingResultHeader>(platform::Rect{0, 0, 320, kResultHeaderHeight});
  header->section_ = section;
  // opened_ keeps the value the header was made with; state_ starts equal to it and follows each
  // toggle.
  header->opened_ = opened;
  header->state_ = opened;
  header->delegate_ = std::move(delegate);
  header->seriesId_ = std::to_string(platform::intValueOf(item, "seriesId"));
  header->seriesName_ = platform::plainTextOf(item, "seriesName");
  header->imgURL_ = platform::plainTextOf(item, "imgURL");
  header->build(title);
  header->updataImge();
  header->UIApply();
  // An open series closes at Escape as at a tap on its header.
  std::weak_ptr<CarChoosingResultHeader> weak = header;
  // Both functions hold the header weakly, so registering them does not keep it alive.
  platform::EscapeKey::leavesBy(
      header,
      [weak] {
        // toggleAction works both ways, so without the check of state_ Escape would open a closed
        // section.
        if (auto self = weak.lock(); self && self->state_) self->toggleAction();
      },
      [weak] {
        auto self = weak.lock();
        // True just while the header exists and is open, which is when there is something for
        // Escape to close.
        return self && self->state_;
      });
  return header;
}

// Later subviews lie over earlier ones, so the order of the addSubview calls decides what is seen
// and which button gets a tap. It needs a shared_ptr owning the header, hence the call from
// initWithItem and not from the constructor.
void CarChoosingResultHeader::build(const std::string& title) {
  auto self = std::static_pointer_cast<CarChoosingResultHeader>(shared_from_this());
  background_ = platform::ImageView::create({-6, 0, 340, kResultHeaderHeight});
  background_->setTag(kResultHeaderBackgroundTag);
  addSubview(background_);

  imagebkview_ = platform::View::create({14, 7.5, 70, 48});
  addSubview(imagebkview_);
  noimageview_ = platform::ImageView::create({10, 15, 47, 17});
  noimageview_->setImage(platform::Image::imageNamed(kResultLogoPicture));
  imagebkview_->addSubview(noimageview_);
  // Has the same frame as imagebkview_ but is its sibling, not its child, so hiding the grey frame
  // once the picture has come leaves the picture visible.
  imageview_ = platform::ImageView::create({14, 7.5, 70, 48});
  imageview_->setContentMode(platform::ContentMode::ScaleAspectFit);
  imageview_->setBackgroundColor(Color::clear());
  addSubview(imageview_);
  loadview_ = platform::ActivityIndicatorView::initWithActivityIndicatorStyle(
      isDayTheme() ? platform::ActivityIndicatorViewStyle::Gray : platform::ActivityIndicatorViewStyle::White);
  loadview_->setFrame({40, 20, 20, 20});
  loadview_->setHidesWhenStopped(true);
  // Runs from the start, as initWithItem asks for the picture right after build; either callback
  // in updataImge stops it.
  loadview_->startAnimating();
  addSubview(loadview_);

  titleLabel_ = makeLabel({100, 12.5, 175, 36}, {.fontSize = 14, .text = title, .minimumFontSize = 14,
                                                 .tag = kResultHeaderTitleTag});
  titleLabel_->setNumberOfLines(2);
  titleLabel_->setLineBreakMode(platform::LineBreakMode::CharWrap);
  addSubview(titleLabel_);

  disclosureButton_ = makeCustomButton({285, 27, 12, 7}, {}, self, &CarChoosingResultHeader::toggleAction);
  addSubview(disclosureButton_);
  // Covers the small arrow button too; both call toggleAction, so it makes no difference which of
  // them takes the tap.
  headerOpenButton_ = makeCustomButton({0, 0, 300, 84}, {}, self, &CarChoosingResultHeader::toggleAction);
  addSubview(headerOpenButton_);
  // Must be added after headerOpenButton_, which spans the same area: underneath it, a tap on the
  // picture would toggle the section instead of opening the series page.
  EntrySeriesButton_ = makeCustomButton({14, 8, 70, 46}, {}, self, &CarChoosingResultHeader::doEntry);
  addSubview(EntrySeriesButton_);

  lineImg_ = platform::View::create({0, 62, 320, 1});
  addSubview(lineImg_);
  tuijianImg_ = platform::ImageView::create({0, 5, 26, 14});
  tuijianImg_->setImage(platform::Image::imageNamed(kRecommendPicture));
  tuijianImg_->setBackgroundColor(Color::clear());
  // Nothing in this class shows the mark; the owner does so through tuijianImg().
  tuijianImg_->setHidden(true);
  addSubview(tuijianImg_);
}

void CarChoosingResultHeader::UIApply() {
  const bool day = isDayTheme();
  background_->setBackgroundColor(day ? Color::rgb255(244, 244, 244) : Color::rgb255(49, 50, 55));
  imagebkview_->setBackgroundColor(day ? Color::rgb255(236, 236, 236) : Color::rgb255(65, 65, 65));
  titleLabel_->setTextColor(day ? Color::rgb255(69, 69, 69) : Color::rgb255(165, 175, 187));
  lineImg_->setBackgroundColor(day ? Color::rgb255(223, 223, 223) : Color::rgb255(74, 75, 87));
  tuijianImg_->setAlpha(day ? 1.0 : 0.6);
  // Draws the arrow and the line for the starting state, so a header made open shows the up arrow
  // without any toggle.
  showArrow(state_);
}

// By day the bottom line always shows; at night an open section has none.
void CarChoosingResultHeader::showArrow(bool open) {
  const bool day = isDayTheme();
  const char* down = day ? kArrowDown : kArrowDownNight;
  const char* up = day ? kArrowUp : kArrowUpNight;
  disclosureButton_->setImage(platform::Image::imageNamed(open ? up : down), platform::ControlState::Normal);
  // The pressed look is the opposite arrow, a preview of the state the tap leads to: an open
  // section shows up, and down while pressed.
  disclosureButton_->setImage(platform::Image::imageNamed(open ? down : up), platform::ControlState::Highlighted);
  lineImg_->setHidden(!day && open);
}

// Puts the grey frame and logo back first, so they stand in until a picture arrives and remain if
// the request fails.
void CarChoosingResultHeader::updataImge() {
  imagebkview_->setHidden(false);
  noimageview_->setHidden(false);
  setImageWithURLRequest(
      imageview_, pictureRequestWithURL(imgURL_), nullptr, true, 0, std::nullopt,
      platform::weakCallback(this, [](CarChoosingResultHeader& self, const platform::net::HttpRequest*,
                                      const platform::net::HttpResponse*, std::shared_ptr<const platform::Image> image) {
        self.loadview_->stopAnimating();
        // A successful answer can still carry no image; the frame and logo then stay, as after a
        // failure.
        if (!image) return;
        self.imageview_->setImage(image);
        self.imagebkview_->setHidden(true);
        self.noimageview_->setHidden(true);
      }),
      platform::weakCallback(this, [](CarChoosingResultHeader& self, const platform::net::HttpRequest*,
                                      const platform::net::HttpResponse*, const platform::net::HttpError&) {
        self.loadview_->stopAnimating();
      }));
}

void CarChoosingResultHeader::sendSectionEvent() const {
  // The range check guards the index into the three event names: sections 0 to 2 send theirs,
  // section 3 and later send nothing.
  if (section_ >= 0 && section_ < 3) platform::services::UsageAnalytics::shared().event(kResultSectionEvents[section_]);
}

void CarChoosingResultHeader::toggleAction() {
  // The delegate may rebuild its list and release this header during the call, so it is held until
  // the method ends.
  auto held = shared_from_this();
  const bool wasOpen = state_;
  // Flipped before the delegate is told, so a delegate that reads state() sees the new value. With
  // state_ true, wasOpen is true, state_ becomes false and sectionClosed follows; closing sends no
  // event.
  state_ = !state_;
  auto delegate = delegate_.lock();
  if (wasOpen) {
    showArrow(false);
    if (delegate) delegate->sectionClosed(*this, section_);
  } else {
    sendSectionEvent();
    showArrow(true);
    if (delegate) delegate->sectionOpened(*this, section_);
  }
}

void CarChoosingResultHeader::doEntry() {
  // Entering the series page counts with the same event as opening the section, and state_ stays
  // unchanged.
  sendSectionEvent();
  auto page = CarSeriesViewController::initWithSeriesId({seriesId_, seriesName_});
  page->setSeriesID(seriesId_);
  page->setSeriesName(seriesName_);
  page->setImgURL(imgURL_);
  // Without a home navigation controller the page is simply released and nothing opens.
  if (auto home = AppDelegate::sharedAppDelegate()->homePageNavigationController()) home->pushChildViewController(page);
}

}  // namespace vorn
