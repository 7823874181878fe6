#pragma once
// The parts and the layout the two comment input bars share: the article's bar
// (news/NewsBottomBarView, with its favourite and contents buttons) and the
// comment page's (ui/NewsCommentBottomBarView). Both rest 50 points tall at
// the bottom of their host with a wide "写评论" button, open to a 153-point
// panel above the keyboard (a title row of "取消", the title and "发送" over a
// text view with its placeholder), show a thin progress line while their host
// sends, and slide out below the host when hidden. Each bar keeps its own
// parts, colours of its own background and lines, and its own behaviour.
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include <string>

#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"

namespace platform {
struct Notification;
class Button;
class Label;
class TextView;
class View;
}  // namespace platform

namespace vorn::commentbar {

inline constexpr double kRestHeight = 50;
inline constexpr double kOpenHeight = 153;
inline constexpr double kTitleRowHeight = 44;
inline constexpr double kHideSeconds = 0.25;
inline constexpr double kProgressSeconds = 1.5;

// The rounded "写评论" button (its frame comes with the layout).
std::shared_ptr<platform::Button> makeEditButton(const char* title);

// The panel under the title row, with its top line and the text view.
enum class PanelLine { UnderText, OverText };
struct InputPanel {
  std::shared_ptr<platform::View> panel;
  std::shared_ptr<platform::View> line;
  std::shared_ptr<platform::TextView> text;
};
// Hidden until the bar opens; `line` says whether the line is drawn over the text view.
InputPanel makeInputPanel(PanelLine line);

// The placeholder over the text view.
std::shared_ptr<platform::Label> makePlaceholder(const char* text);
// The title row: "取消" at its left, the title across its middle, "发送" at its right; all hidden at rest.
std::shared_ptr<platform::Button> makeCancelButton(const char* title);
std::shared_ptr<platform::Label> makeTipLabel(const char* title);
std::shared_ptr<platform::Button> makeSendButton(const char* title);

// The frame at rest and open, in a host `hostHeight` tall. At rest the bar
// stands 20 points higher on systems 7 and 8 (views start under the status bar).
platform::Rect restingFrame(double hostHeight, double width);
platform::Rect openFrame(double hostHeight, double keyboardHeight, double width);
// The wide "写评论" button at rest, leaving `rightSpace` for the bar's own buttons.
platform::Rect editButtonFrame(double width, double rightSpace);

// The animation options that follow the keyboard's own curve.
unsigned curveOptions(int curve);

// The colours both bars give their shared parts (any of them may not be made yet).
struct SharedParts {
  platform::Button* editButton = nullptr;
  platform::View* panel = nullptr;
  platform::TextView* text = nullptr;
  platform::Label* placeholder = nullptr;
  platform::Label* tip = nullptr;
  platform::Button* send = nullptr;
  platform::Button* cancel = nullptr;
  platform::View* progress = nullptr;
};
void paintSharedParts(const SharedParts& parts);

// The progress line: runs to 35 points short of the bar's width while the host
// sends; finishing runs it to the whole width, empties it, then calls `done`.
void startProgress(const std::shared_ptr<platform::View>& line, double barWidth);
void finishProgress(const std::shared_ptr<platform::View>& line, double barWidth, std::function<void()> done);

// Slides a bar open over the keyboard, with the keyboard's curve: the `shown`
// parts appear and the edit button hides; when the slide ends, an empty text
// view gets the bar's draft back with the cursor at its end.
struct OpeningParts {
  std::vector<std::shared_ptr<platform::View>> shown;
  std::shared_ptr<platform::View> editButton;
  std::shared_ptr<platform::TextView> text;
};
void slideOpen(const std::shared_ptr<platform::View>& bar, const platform::Rect& openFrame, double duration, int curve,
               const OpeningParts& parts, std::function<std::string()> draft);

// slideOpen over the keyboard `notification` announces, in a host
// `hostHeight` tall and `width` wide; answers the keyboard's height.
double slideOpenOverKeyboard(const std::shared_ptr<platform::View>& bar, const platform::Notification& notification,
                             double hostHeight, double width, const OpeningParts& parts,
                             std::function<std::string()> draft);

// Slides an open bar back to `rest` with the curve of the keyboard that
// `notification` announces hiding: the edit button shows and the `hidden`
// parts hide. Answers the keyboard's height.
struct FoldingParts {
  std::shared_ptr<platform::View> editButton;
  std::vector<std::shared_ptr<platform::View>> hidden;
};
double slideFolded(const std::shared_ptr<platform::View>& bar, const platform::Notification& notification,
                   const platform::Rect& rest, const FoldingParts& parts);

// Slides the bar below its host's bottom edge and fades it out, or back.
void slideHidden(const std::shared_ptr<platform::View>& bar, bool hidden, double hostHeight);

}  // namespace vorn::commentbar
