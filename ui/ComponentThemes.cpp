/*
 * Builds a look record for the progress notice, the dialog and the action sheet from the day/night
 * switch, and registers the builders with the platform as callbacks. Nothing is cached: each call
 * asks isDayTheme() again and returns a fresh record by value, so a component gets the colours of
 * the moment it asks.
 */
#include "ui/ComponentThemes.h"

#include "core/Theme.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/Color.h"
#include "platform/ui/PatternTextField.h"

namespace vorn {


platform::ProgressHudLook progressHudLookForCurrentTheme() {
  const bool night = !isDayTheme();
  platform::ProgressHudLook look;
  // Only the box and label colours depend on the theme; the radius, fonts, margin and white
  // details text are the same by day and night.
  look.boxColor = night ? platform::Color::rgb255(61, 132, 170) : platform::Color::rgb255(53, 160, 217);
  look.cornerRadius = 10;
  look.labelColor = night ? platform::Color::rgb255(209, 216, 220) : platform::Color::white();
  look.detailsLabelColor = platform::Color::white();
  look.labelFont = platform::Font::boldSystemFont(16);
  look.detailsLabelFont = platform::Font::boldSystemFont(12);
  look.margin = 20;
  return look;
}

platform::AlertDialogLook alertDialogLookForCurrentTheme() {
  const bool night = !isDayTheme();
  platform::AlertDialogLook look;
  look.titleFont = platform::Font::boldSystemFont(18);
  look.messageFont = platform::Font::systemFont(16);
  look.titleColor = night ? platform::Color::rgb255(165, 175, 187) : platform::Color::rgb255(91, 94, 101);
  // Copies the colour chosen one line above, so titleColor has to be set first.
  look.messageColor = look.titleColor;
  look.buttonTitleColor = night ? platform::Color::rgb255(209, 216, 220) : platform::Color::rgb255(91, 94, 101);
  // The colours of our artwork, for drawing where the pictures are not stretched in.
  look.boxColor = night ? platform::Color::rgb255(49, 50, 55) : platform::Color::rgb255(250, 250, 250);
  look.buttonColor = night ? platform::Color::rgb255(56, 58, 64) : platform::Color::rgb255(244, 244, 244);
  // Picked by the same `night` as the colours, so artwork and drawn colours cannot disagree within
  // one look.
  look.backgroundImageName = night ? kAlertDialogBackgroundNight : kAlertDialogBackground;
  look.buttonImageName = night ? kAlertDialogButtonBackgroundNight : kAlertDialogButtonBackground;
  look.buttonHighlightedImageName =
      night ? kAlertDialogButtonBackgroundHighlightedNight : kAlertDialogButtonBackgroundHighlighted;
  return look;
}

platform::ActionSheetLook actionSheetLookForCurrentTheme() {
  platform::ActionSheetLook look;
  // By day the record goes back untouched, so the day colours are the defaults of ActionSheetLook
  // itself.
  if (isDayTheme()) return look;
  // The dialog's night colours: a dark panel with light words, as every
  // other panel by night.
  look.panel = platform::Color::rgb255(49, 50, 55);
  look.title = platform::Color::rgb255(165, 175, 187);
  look.button = platform::Color::rgb255(56, 58, 64);
  look.buttonHighlighted = platform::Color::rgb255(36, 37, 41);
  look.buttonTitle = platform::Color::rgb255(209, 216, 220);
  look.destructiveTitle = platform::Color::rgb255(255, 130, 120);
  return look;
}

void installComponentThemes() {
  // The functions are registered, not their results; a look stored here would freeze the theme of
  // start-up.
  platform::ActionSheet::setLookProvider(actionSheetLookForCurrentTheme);
  platform::ProgressHud::setLookProvider(progressHudLookForCurrentTheme);
  platform::AlertDialog::setLookProvider(alertDialogLookForCurrentTheme);
  // This component takes only a yes or no, hence the lambda instead of a look builder.
  platform::PatternTextField::setNightModeProvider([] { return !isDayTheme(); });
}

}  // namespace vorn
