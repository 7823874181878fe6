#pragma once
// The series search overlay, a view laid over the screen that opens it: a
// search field under a title band and a cancel button. Closing it (the cancel)
// hides the keyboard, scrolls the home screen's page back to the top when the
// home screen opened it, and hands the overlay back to its owner with
// callSearchView when asked to (at once on the tall screen, after its closing
// slide otherwise).
#include <memory>
#include <string>

#include "platform/services/SpeechRecognizer.h"
#include "platform/ui/View.h"

namespace platform {
class Button;
class TextField;
}  // namespace platform

namespace vorn {

class SearchOverlayOwner;

inline constexpr char kCarSearchCancelTitle[] = "取消";
inline constexpr char kCarSearchPlaceholder[] = "输入车系名称";

class CarSearchView : public platform::View, public platform::services::SpeechRecognizerDelegate {
 public:
  explicit CarSearchView(platform::ConstructionKey<CarSearchView>, const platform::Rect& frame);
  static std::shared_ptr<CarSearchView> initWithFrame(const platform::Rect& frame);
  std::string className() const override { return "CarSearchView"; }

  static constexpr double kTallAnimationDuration = 0.2;
  static constexpr double kAnimationDuration = 0.3;

  // The owner, held weakly.
  void setCallback(std::weak_ptr<SearchOverlayOwner> owner) { callback_ = std::move(owner); }
  // Raises the keyboard on the search field.
  void displayKeyorad();
  // Shows the title band behind the field.
  void dispTitlebg();
  // Loads the search history (none is kept yet).
  void readHistoryCache() {}
  void setHomepageClickFlag(bool tell) { homepageClickFlag_ = tell; }
  void setEntryWithAudioBtn(bool audio) { entryWithAudioBtn_ = audio; }
  // The entry from the home page: a fade of its own on the tall screen,
  // otherPageAnimate otherwise.
  void homePageAnimate();
  // The entry from other screens: the overlay slides down into place.
  void otherPageAnimate();
  // Starts voice input.
  void entryAudioSearch();
  // The cancel: closes the overlay.
  void cancelSearch();

  const std::shared_ptr<platform::TextField>& searchField() const { return searchField_; }
  const std::shared_ptr<platform::Button>& cancelButton() const { return cancelButton_; }
  const std::shared_ptr<platform::View>& titleBackground() const { return titleBackground_; }
  bool entryWithAudioBtn() const { return entryWithAudioBtn_; }
  const std::shared_ptr<platform::services::SpeechRecognizer>& recognizer() const { return recognizer_; }

  void onResults(const platform::Value& results, bool isLast) override;

 private:
  void build();
  void handBack();

  std::weak_ptr<SearchOverlayOwner> callback_;
  bool homepageClickFlag_ = false;
  bool entryWithAudioBtn_ = false;
  bool closing_ = false;
  std::shared_ptr<platform::View> titleBackground_;
  std::shared_ptr<platform::TextField> searchField_;
  std::shared_ptr<platform::Button> cancelButton_;
  std::shared_ptr<platform::services::SpeechRecognizer> recognizer_;
};

}  // namespace vorn
