#include "dealers/CarDealerViewController.h"

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace vorn {

namespace {
constexpr char kDealerAddressKey[] = "address";
}  // namespace

// Until the page itself is built, the screen shows the dealer's name, address
// and the series it was opened for.
void CarDealerViewController::viewDidLoad() {
  view()->setBackgroundColor(platform::Color::rgb255(236, 236, 236));
  auto bar = platform::View::create({0, 0, 320, 51});
  bar->setBackgroundColor(platform::Color::rgb255(53, 160, 217));
  view()->addSubview(bar);
  auto title = platform::Label::create({50, 15, 220, 20});
  title->setFont(platform::Font::systemFont(18));
  title->setTextColor(platform::Color::rgb255(250, 250, 250));
  title->setBackgroundColor(platform::Color::clear());
  title->setTextAlignment(platform::TextAlignment::Center);
  title->setText(dealerTitle_);
  bar->addSubview(title);
  double y = 70;
  for (const std::string& line : {platform::plainTextOf(passedInfo_, kDealerAddressKey), seriesName_}) {
    if (line.empty()) continue;
    auto label = platform::Label::create({15, y, 290, 24});
    label->setBackgroundColor(platform::Color::clear());
    label->setText(line);
    view()->addSubview(label);
    y += 30;
  }
}

}  // namespace vorn
