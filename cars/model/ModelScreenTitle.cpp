/*
 * Paints the given root light grey and hangs a blue title bar across its top.
 */
#include "cars/model/ModelScreenTitle.h"

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace vorn {

void addModelScreenTitle(platform::View& root, const std::string& title) {
  root.setBackgroundColor(platform::Color::rgb255(236, 236, 236));
  auto bar = platform::View::create({0, 0, 320, 51});
  bar->setBackgroundColor(platform::Color::rgb255(53, 160, 217));
  root.addSubview(bar);
  // The label's frame is in the bar's coordinates: 13 + 24 leaves 14 of the bar's 51 points below
  // it.
  auto label = platform::Label::create({63, 13, 200, 24});
  label->setFont(platform::Font::systemFont(20));
  label->setTextColor(platform::Color::rgb255(250, 250, 250));
  label->setBackgroundColor(platform::Color::clear());
  label->setText(title);
  bar->addSubview(label);
}

}  // namespace vorn
