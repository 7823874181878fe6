/*
 * Builds a 21-point section header with a centred series name and an optional label at the left,
 * and repaints it when the theme changes. Creation goes through initWithName, which registers for
 * the notification, adds the background and then the labels above it, and paints last. Both theme
 * methods use all three views without checks, so they depend on that setup.
 */
#include "cars/series/CarSeriesHeader.h"

#include "core/Theme.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "ui/ViewMakers.h"

namespace vorn {
namespace {
using platform::Color;
constexpr double kSeriesHeaderFontSize = 13;
}  // namespace

CarSeriesHeader::CarSeriesHeader() : platform::View(platform::Rect{0, 0, 320, 21}) {}

// Ends the registration made in initWithName under this same address.
CarSeriesHeader::~CarSeriesHeader() { platform::NotificationCenter::defaultCenter().removeObserver(this); }

std::shared_ptr<CarSeriesHeader> CarSeriesHeader::initWithName(const std::string& name, int height, bool hiddenDuibi) {
  auto header = std::make_shared<CarSeriesHeader>();
  platform::NotificationCenter::defaultCenter().addObserver(
      header.get(), kThemeChangeNotify,
      platform::weakCallback(header.get(), [](CarSeriesHeader& self, const platform::Notification&) {
        self.applyCurrentTheme();
      }));
  header->seriesName_ = name;
  // Only stored here; the header and its background stay 21 points high whatever is passed.
  header->seriesHeight_ = height;
  header->setBackgroundColor(Color::clear());

  header->seriesBg_ = platform::ImageView::create({0, 0, 320, 21});
  header->seriesBg_->setTag(kSeriesHeaderBgTag);
  header->addSubview(header->seriesBg_);

  header->lab_duibi_ =
      makeLabel({19, 1, 40, 18},
                {.fontSize = kSeriesHeaderFontSize, .text = kSeriesHeaderDuibiText, .tag = kSeriesHeaderDuibiTag});
  // Hidden instead of left out, so the theme methods can colour it in either case.
  header->lab_duibi_->setHidden(hiddenDuibi);
  header->addSubview(header->lab_duibi_);

  // Spans x 10 to 310, so the centred name sits in the middle of the 320-point header whether or
  // not the left label shows.
  header->nameLbl_ = makeLabel({10, 1, 300, 18}, {.fontSize = kSeriesHeaderFontSize,
                                                  .alignment = platform::TextAlignment::Center,
                                                  .text = name,
                                                  .tag = kSeriesHeaderNameTag});
  header->addSubview(header->nameLbl_);

  header->applyCurrentTheme();
  return header;
}

void CarSeriesHeader::applyCurrentTheme() {
  if (isDayTheme()) {
    whiteTheme();
  } else {
    blackTheme();
  }
}

void CarSeriesHeader::whiteTheme() {
  seriesBg_->setBackgroundColor(Color::rgb255(244, 244, 244));
  lab_duibi_->setTextColor(Color::rgb255(53, 160, 217));
  nameLbl_->setTextColor(Color::rgb255(169, 169, 169));
}

void CarSeriesHeader::blackTheme() {
  seriesBg_->setBackgroundColor(Color::rgb255(55, 57, 62));
  lab_duibi_->setTextColor(Color::rgb255(61, 132, 170));
  nameLbl_->setTextColor(Color::rgb255(110, 119, 130));
}

}  // namespace vorn
