// The search overlay's voice input: the microphone panel, the recogniser's
// reports and the notices they raise.
#include "cars/series/CarSearchView.h"

#include <algorithm>

#include "core/DeviceChecks.h"
#include "core/RecognizerFactory.h"
#include "core/Theme.h"
#include "platform/services/UsageAnalytics.h"
#include "platform/ui/Button.h"
#include "platform/ui/EscapeKey.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "ui/ViewMakers.h"

namespace vorn {
namespace {

using platform::Color;

constexpr char kMicrophonePicture[] = "huatong.png";
constexpr char kMicrophonePictureNight[] = "huatong_black.png";
constexpr char kClosePicture[] = "Push_Btn_Close";
constexpr char kClosePictureNight[] = "Push_Btn_Close_black";
// Half-transparent black, so the search screen stays visible behind the panel.
constexpr double kShadeAlpha = 0.5;
// The track and the volume bar share this left edge and width, so the bar covers the track's
// column exactly.
constexpr double kBarLeft = 136;
constexpr double kBarWidth = 45;

// The bottom of the volume track; the bar grows upward from it.
double barBottom() { return isTallScreen() ? 478 : 390; }
// The panel's pieces sit 88 points lower on the tall screen.
double loweredOnTallScreen(double y) { return isTallScreen() ? y + 88 : y; }

}  // namespace

// Must run before entryAudioSearch or stopRecord, which use recognizer_ without a check. It needs
// the view to be owned by a shared_ptr already, so it cannot be called from the constructor. The
// listener is handed over as a weak pointer because the view itself holds the recogniser.
void CarSearchView::makeRecognizer() {
  std::weak_ptr<platform::services::SpeechRecognizerDelegate> listener =
      std::static_pointer_cast<CarSearchView>(shared_from_this());
  recognizer_ = RecognizerFactory::CreateRecognizer(listener, kSpeechDomainDictation);
  recognizer_->setParameter(kSpeechGrammarIDKey, kSpeechDomainDictation);
  speechContent_.clear();
}

// The panel is built on first use and then kept; closing it just detaches it, hence the addSubview
// on each entry. If listening does not start, the notice is added after the panel and so lies
// above it, and the panel stays up.
void CarSearchView::entryAudioSearch() {
  platform::services::UsageAnalytics::shared().event(kCarSearchVoiceEvent);
  hidenKeyorad();
  if (!audioView_) buildAudioView();
  addSubview(audioView_);
  if (!recognizer_->startListening()) showNotice(kVoiceStartFailedText);
}

void CarSearchView::buildAudioView() {
  auto self = std::static_pointer_cast<CarSearchView>(shared_from_this());
  const bool day = isDayTheme();
  audioView_ = platform::View::create(bounds());

  auto shade = platform::ImageView::create(bounds());
  shade->setBackgroundColor(Color::black());
  shade->setAlpha(kShadeAlpha);
  audioView_->addSubview(shade);

  // A full-size button above the shade and below the other pieces, so a tap beside them leaves
  // voice input.
  auto closeArea = makeCustomButton(bounds(), {}, self, &CarSearchView::exitAudioSearch);
  audioView_->addSubview(closeArea);

  // The track starts at 355 and the bar's bottom is 390, or 443 and 478 on the tall screen: 35
  // points apart in both cases. kMaxVolume has to match that distance for a full bar to fill the
  // track.
  auto track = platform::View::create({kBarLeft, loweredOnTallScreen(355), kBarWidth, kMaxVolume});
  track->setBackgroundColor(day ? Color::white() : Color::rgb255(209, 216, 220));
  audioView_->addSubview(track);

  volueView_ = platform::View::create({kBarLeft, barBottom(), kBarWidth, 0});
  volueView_->setBackgroundColor(day ? Color::rgb255(50, 214, 197) : Color::rgb255(47, 172, 159));
  audioView_->addSubview(volueView_);

  // Centred on the bar's column: 121 + 37.5 and 136 + 22.5 both give 158.5.
  audioSearchBtn_ = makeCustomButton({121, loweredOnTallScreen(340), 75, 75});
  audioSearchBtn_->setImage(platform::Image::imageNamed(day ? kMicrophonePicture : kMicrophonePictureNight),
                            platform::ControlState::Normal);
  audioSearchBtn_->addTarget(self, &CarSearchView::needStopRecordAndUpload, platform::ControlEvent::TouchUpInside);
  audioView_->addSubview(audioSearchBtn_);

  closeBtn_ = makeCustomButton({270, loweredOnTallScreen(410), 40, 40});
  closeBtn_->setImage(platform::Image::imageNamed(day ? kClosePicture : kClosePictureNight),
                      platform::ControlState::Normal);
  closeBtn_->addTarget(self, &CarSearchView::exitAudioSearch, platform::ControlEvent::TouchUpInside);
  audioView_->addSubview(closeBtn_);
  platform::EscapeKey::pressesControl(closeBtn_);
}

// Stops the listening but leaves the panel up; onEndOfSpeech, onError or exitAudioSearch takes it
// away.
void CarSearchView::needStopRecordAndUpload() { stopRecord(); }

void CarSearchView::stopRecord() { recognizer_->stopListening(); }

void CarSearchView::exitAudioSearch() {
  auto protector = shared_from_this();
  displayKeyorad();
  stopRecord();
  if (audioView_) audioView_->removeFromSuperview();
  // Comes last, once the recogniser is stopped and the panel detached, because it ends the whole
  // search when entryWithAudioBtn_ is set. The protector above keeps the view alive through it.
  if (entryWithAudioBtn_) Cancle_Click();
}

void CarSearchView::onVolumeChanged(int volume) {
  if (!volueView_) return;
  const int height = std::clamp(volume, 0, kMaxVolume);
  // Top and height change together so the bottom stays put: on the shorter screen a height of 20
  // gives y 370, and 370 + 20 is 390.
  volueView_->setFrame({kBarLeft, barBottom() - height, kBarWidth, static_cast<double>(height)});
}

void CarSearchView::onEndOfSpeech() {
  if (audioView_) audioView_->removeFromSuperview();
}

void CarSearchView::onResults(const platform::Value& results, bool) {
  // A report without a recognised text leaves the field and the list alone.
  const platform::Value& first = platform::valueAt(results, 0);
  if (!platform::isDictionary(first)) return;
  std::string joined;
  // The recognised text is in the keys of the first entry, not in its values; the keys are joined
  // in iteration order.
  for (auto it = first.begin(); it != first.end(); ++it) joined += it.key();
  if (joined.empty()) return;
  speechContent_ = joined;
  // Each report is appended to what the field holds: "abc" followed by a report of "def" becomes
  // "abcdef". speechContent_ keeps just the latest report.
  inputtextField_->setText(inputtextField_->text() + joined);
  doTextFieldValueChanged();
}

// This also receives the "no error" code, which closes the panel. A network error raises a notice
// and leaves the panel open; other codes change nothing.
void CarSearchView::onError(const platform::services::SpeechError& error) {
  if (error.code == platform::services::kSpeechErrorNetwork) showNotice(kVoiceNetworkText);
  if (audioView_ && error.code == platform::services::kSpeechErrorNone) audioView_->removeFromSuperview();
}

void CarSearchView::showNotice(const std::string& text) {
  // A notice still on screen is reused with the new text; hudWasHidden drops it, so a later notice
  // creates a fresh one.
  if (!HUD_) {
    HUD_ = platform::ProgressHud::initWithView(shared_from_this());
    HUD_->setDelegate(std::static_pointer_cast<CarSearchView>(shared_from_this()));
    HUD_->setMode(platform::ProgressHudMode::Text);
  }
  addSubview(HUD_);
  HUD_->setLabelText(text);
  HUD_->show(true);
  HUD_->hide(true, kNoticeSeconds);
}

void CarSearchView::hudWasHidden(platform::ProgressHud& hud) {
  if (HUD_.get() != &hud) return;
  HUD_->removeFromSuperview();
  // This may destroy the object behind `hud`, so nothing after it may touch that reference.
  HUD_.reset();
}

}  // namespace vorn
