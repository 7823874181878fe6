#include "cars/series/CarSearchView.h"

#include "core/AppDelegate.h"
#include "core/HomeScreen.h"
#include "core/RecognizerFactory.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"

namespace vorn {
namespace {

constexpr double kBandHeight = 51;

bool tallScreen() { return platform::Screen::mainScreen().hasTallMode(); }

platform::Color bandColor() {
  return AppDelegate::getCurrentMode() == kThemeModeNormal ? platform::Color::rgb255(53, 160, 217)
                                                           : platform::Color::rgb255(61, 132, 170);
}

}  // namespace

CarSearchView::CarSearchView(platform::ConstructionKey<CarSearchView>, const platform::Rect& frame)
    : platform::View(frame) {}

std::shared_ptr<CarSearchView> CarSearchView::initWithFrame(const platform::Rect& frame) {
  auto overlay = std::make_shared<CarSearchView>(platform::ConstructionKey<CarSearchView>{}, frame);
  overlay->build();
  return overlay;
}

void CarSearchView::build() {
  const bool day = AppDelegate::getCurrentMode() == kThemeModeNormal;
  setBackgroundColor(day ? platform::Color::rgb255(236, 236, 236) : platform::Color::rgb255(36, 37, 41));
  titleBackground_ = platform::View::create({0, 0, bounds().width(), kBandHeight});
  titleBackground_->setBackgroundColor(bandColor());
  titleBackground_->setHidden(true);
  addSubview(titleBackground_);

  searchField_ = platform::TextField::create({10, 10, 240, 31});
  searchField_->setPlaceholder(kCarSearchPlaceholder);
  searchField_->setBackgroundColor(platform::Color::white());
  addSubview(searchField_);

  cancelButton_ = platform::Button::create({255, 0, 65, kBandHeight});
  cancelButton_->setTitle(kCarSearchCancelTitle, platform::ControlState::Normal);
  cancelButton_->setTitleColor(platform::Color::white(), platform::ControlState::Normal);
  cancelButton_->setExclusiveTouch(true);
  cancelButton_->addTarget(std::static_pointer_cast<CarSearchView>(shared_from_this()), &CarSearchView::cancelSearch,
                           platform::ControlEvent::TouchUpInside);
  addSubview(cancelButton_);
}

void CarSearchView::displayKeyorad() { searchField_->becomeFirstResponder(); }

void CarSearchView::dispTitlebg() { titleBackground_->setHidden(false); }

void CarSearchView::homePageAnimate() {
  if (!tallScreen()) {
    otherPageAnimate();
    return;
  }
  setAlpha(0);
  platform::View::animate(kTallAnimationDuration, [self = shared_from_this()] { self->setAlpha(1); });
}

void CarSearchView::otherPageAnimate() {
  const platform::Rect rest = frame();
  setFrame({rest.x(), rest.y() - rest.height(), rest.width(), rest.height()});
  platform::View::animate(kAnimationDuration, [self = shared_from_this(), rest] { self->setFrame(rest); });
}

void CarSearchView::entryAudioSearch() {
  std::weak_ptr<platform::services::SpeechRecognizerDelegate> listener =
      std::static_pointer_cast<CarSearchView>(shared_from_this());
  recognizer_ = RecognizerFactory::CreateRecognizer(listener, kSpeechDomainDictation);
  if (recognizer_) recognizer_->startListening();
}

void CarSearchView::onResults(const platform::Value& results, bool) {
  std::string phrase;
  for (const platform::Value& result : results)
    if (platform::isDictionary(result))
      for (auto it = result.begin(); it != result.end(); ++it) phrase += it.key();
  if (!phrase.empty()) searchField_->setText(searchField_->text() + phrase);
}

void CarSearchView::cancelSearch() {
  if (closing_) return;
  closing_ = true;
  auto protector = shared_from_this();
  if (recognizer_) recognizer_->cancel();
  endEditing(true);
  auto owner = callback_.lock();
  if (auto home = std::dynamic_pointer_cast<HomeScreen>(owner)) {
    if (auto page = home->mainScrollView()) page->setContentOffset({0, 0}, true);
  }
  if (!owner) return;
  if (homepageClickFlag_ && tallScreen()) {
    handBack();
    return;
  }
  const platform::Rect rest = frame();
  platform::View::animate(
      kAnimationDuration,
      [protector, rest] { protector->setFrame({rest.x(), rest.y() - rest.height(), rest.width(), rest.height()}); },
      [weak = std::weak_ptr<platform::View>(protector)](bool) {
        if (auto self = std::static_pointer_cast<CarSearchView>(weak.lock())) self->handBack();
      });
}

void CarSearchView::handBack() {
  if (auto owner = callback_.lock()) owner->callSearchView();
}

}  // namespace vorn
