#include "app/DesktopWindow.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/DesktopFinger.h"
#include "app/TurnedPicture.h"
#include "app/WheelDrag.h"
#include "app/WindowGeometry.h"
#include "app/WindowPicture.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Device.h"
#include "platform/ui/Responder.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"

#if VORN_HAVE_SDL2
#include "app/DisplayConnection.h"
#include "app/SdlLibrary.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/render/Renderer.h"
#include "platform/render/ScreenFrames.h"
#include "platform/ui/Application.h"
#include "platform/ui/Device.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Touch.h"
#include "platform/ui/Window.h"
#endif

namespace vorn {

namespace {

// UTF-16 units (as text ranges count) of the first `characters` characters of `text`.
std::size_t utf16UnitsOf(const std::string& text, int characters) {
  std::size_t units = 0;
  int seen = 0;
  for (std::size_t i = 0; i < text.size() && seen < characters; ++seen) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t bytes = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    units += bytes == 4 ? 2 : 1;
    i += bytes;
  }
  return units;
}

}  // namespace

void typeComposition(const std::string& composition, int cursor) {
  auto* responder = platform::Responder::currentFirstResponder();
  if (!responder || !responder->acceptsText()) return;
  const platform::TextRange at{utf16UnitsOf(composition, std::max(cursor, 0)), 0};
  if (auto* field = dynamic_cast<platform::TextField*>(responder)) field->setMarkedText(composition, at);
  else if (auto* view = dynamic_cast<platform::TextView*>(responder)) view->setMarkedText(composition, at);
}

void typeText(const std::string& text) {
  auto* responder = platform::Responder::currentFirstResponder();
  if (responder && responder->acceptsText()) responder->insertText(text);
}

DesktopInput::DesktopInput(std::function<void(bool)> turnDevice) : turnDevice_(std::move(turnDevice)) {}

platform::Point DesktopInput::screenPointOf(const DesktopEvent& event) const {
  return screenPointOfShown({event.x, event.y}, platform::Screen::mainScreen().bounds().size,
                            platform::Device::currentDevice().orientation());
}

void DesktopInput::handle(const DesktopEvent& event) {
  using Kind = DesktopEvent::Kind;
  using Key = DesktopEvent::Key;
  switch (event.kind) {
    case Kind::ButtonDown:
      if (event.leftButton) finger_.press(screenPointOf(event), event.clicks);
      break;
    case Kind::Motion:
      if (finger_.isDown()) finger_.move(screenPointOf(event));
      break;
    case Kind::ButtonUp:
      if (event.leftButton) finger_.lift(screenPointOf(event));
      break;
    case Kind::Wheel:
      // A wheel turned while the finger is down would scroll under it.
      if (finger_.isDown()) break;
      wheel_.turn({event.x, event.y}, event.wheelX, event.wheelY, platform::Device::currentDevice().orientation(),
                  platform::RunLoop::main().now());
      break;
    case Kind::Key: {
      auto* responder = platform::Responder::currentFirstResponder();
      const bool typing = responder && responder->acceptsText();
      switch (event.key) {
        case Key::Left:
        case Key::Right:
          if (!event.control || finger_.isDown()) break;
          if (turnDevice_) {
            turnDevice_(event.key == Key::Left);
          } else {
            auto& device = platform::Device::currentDevice();
            device.setOrientation(quarterTurnOf(device.orientation(), event.key == Key::Left));
          }
          break;
        case Key::Backspace:
          if (typing) responder->deleteBackward();
          break;
        case Key::Return:
          if (typing) responder->pressReturn();
          break;
        case Key::Escape:
          finger_.tapEscapeControl();
          break;
        case Key::Other:
          break;
      }
      break;
    }
  }
}

#if VORN_HAVE_SDL2
namespace {

using platform::Point;

// A display SDL cannot tell the size of (it always can once its video runs):
// one with room for the window at 2.
constexpr PixelRect kRoomyDisplay{0, 0, 3840, 2160};
// The longest the window sleeps with nothing to wake it (a safety net: posted
// work and timers wake it themselves).
constexpr double kLongestWait = 1.0;

double now() { return platform::RunLoop::main().now(); }

// SDL, once the display is connected (DisplayConnection).
const SdlLibrary* gSdl = nullptr;

// The window, and the display's connection, which ends with it.
struct Sdl {
  SDL_Window* window = nullptr;
  ~Sdl() {
    // A lost connection is asked nothing more (DisplayConnection).
    if (window && DisplayConnection::shared().lost().empty()) gSdl->DestroyWindow(window);
    DisplayConnection::shared().end();
  }
};

// The picture of the phone screen in the window: drawn at `scale` pixels a
// point, then put into the window's own pixels, scaled to fit it where the
// window is not that size (WindowPicture). A frame that drew only some parts
// of the screen sends the display just the window rectangles over them.
class ScreenInWindow {
 public:
  explicit ScreenInWindow(Sdl& sdl) : sdl_(sdl) {}

  // The device as it is held: the picture is shown turned with it.
  void setOrientation(platform::DeviceOrientation orientation) { orientation_ = orientation; }
  platform::DeviceOrientation orientation() const { return orientation_; }
  // The shown picture's size in points.
  platform::Size shownPoints() const {
    return shownSize(platform::Screen::mainScreen().bounds().size, orientation_);
  }

  void setScale(double scale) {
    scale_ = scale;
    const platform::render::PixelSize pixels = platform::render::picturePixels(shownPoints(), scale);
    width_ = pixels.width;
    height_ = pixels.height;
  }
  double scale() const { return scale_; }
  // The scale the person last had: 2 until they resize the window. A turn
  // shows the picture at it where the display has room.
  double wantedScale() const { return wanted_; }

  // Fits the picture's scale to the window's size (at most 2 pixels a point;
  // beyond that the picture is enlarged into the window). A window the
  // picture's own size keeps its scale: fitted again, the scale would come
  // out a hundredth lower (547 pixels are 1.709 of 320 points), the picture
  // would no longer fill the window, and each turn would shrink it further.
  void fitToWindow() {
    int w = 0, h = 0;
    gSdl->GetWindowSize(sdl_.window, &w, &h);
    if (w == width_ && h == height_) return;
    const platform::Size shown = shownPoints();
    double fit = std::min({kPreferredWindowScale, w / shown.width, h / shown.height});
    setScale(std::max(kSmallestWindowScale, std::floor(fit * 100 + 1e-9) / 100));
    wanted_ = scale_;
  }

  // The picture's pixel under a window pixel.
  Point picturePointOf(int x, int y) const {
    const WindowFit fit = fitInWindow();
    return {fit.pictureX(x), fit.pictureY(y)};
  }

  void showWhole(const platform::render::Bitmap& screenPicture) {
    // Upright, the frame goes as it is drawn: a copy would be a screen's
    // picture more for every frame.
    if (shownQuarterTurns(orientation_) == 0) return show(screenPicture, {});
    show(shownPicture(screenPicture, orientation_), {});
  }
  // Only the parts of the picture a frame drew again (screen points); a
  // turned picture goes whole.
  void showParts(const platform::render::Bitmap& picture, const std::vector<platform::Rect>& parts) {
    if (shownQuarterTurns(orientation_) != 0) return showWhole(picture);
    std::vector<PixelRect> pixels;
    for (const auto& part : parts) {
      const int left = std::clamp(static_cast<int>(std::floor(part.x() * scale_)) - 1, 0, width_);
      const int top = std::clamp(static_cast<int>(std::floor(part.y() * scale_)) - 1, 0, height_);
      const int right = std::clamp(static_cast<int>(std::ceil(part.maxX() * scale_)) + 1, 0, width_);
      const int bottom = std::clamp(static_cast<int>(std::ceil(part.maxY() * scale_)) + 1, 0, height_);
      if (right > left && bottom > top) pixels.push_back({left, top, right - left, bottom - top});
    }
    if (!pixels.empty()) show(picture, pixels);
  }
  // The window as it was last drawn (it was uncovered).
  void showAgain() { gSdl->UpdateWindowSurface(sdl_.window); }

 private:
  WindowFit fitInWindow() const {
    int w = 0, h = 0;
    gSdl->GetWindowSize(sdl_.window, &w, &h);
    return WindowFit::of(width_, height_, w, h);
  }

  void show(const platform::render::Bitmap& picture, const std::vector<PixelRect>& parts) {
    if (picture.width() != width_ || picture.height() != height_) return;
    SDL_Surface* surface = gSdl->GetWindowSurface(sdl_.window);
    if (!surface || !surface->format || surface->format->BytesPerPixel != 4) return;
    WindowPixels window{static_cast<std::uint8_t*>(surface->pixels), surface->w, surface->h, surface->pitch,
                        WindowPixelFormat::Xrgb8888};
    switch (surface->format->format) {
      case SDL_PIXELFORMAT_ARGB8888: window.format = WindowPixelFormat::Argb8888; break;
      case SDL_PIXELFORMAT_XBGR8888: window.format = WindowPixelFormat::Xbgr8888; break;
      case SDL_PIXELFORMAT_ABGR8888: window.format = WindowPixelFormat::Abgr8888; break;
      default: break;
    }
    const std::vector<PixelRect> drawn = drawIntoWindow(picture, parts, window);
    if (drawn.empty()) return;
    std::vector<SDL_Rect> rects;
    rects.reserve(drawn.size());
    for (const auto& r : drawn) rects.push_back({r.x, r.y, r.width, r.height});
    gSdl->UpdateWindowSurfaceRects(sdl_.window, rects.data(), static_cast<int>(rects.size()));
  }

  Sdl& sdl_;
  double scale_ = kPreferredWindowScale;
  double wanted_ = kPreferredWindowScale;
  int width_ = 0;
  int height_ = 0;
  platform::DeviceOrientation orientation_ = platform::DeviceOrientation::Portrait;
};

// The usable area of a display (less its panels and docks), in desktop pixels.
PixelRect usableDisplayArea(int display) {
  SDL_Rect area{0, 0, 0, 0};
  if (display < 0) display = 0;
  if (gSdl->GetDisplayUsableBounds(display, &area) != 0 || area.w <= 0 || area.h <= 0) {
    if (gSdl->GetDisplayBounds(display, &area) != 0 || area.w <= 0 || area.h <= 0) return kRoomyDisplay;
  }
  return {area.x, area.y, area.w, area.h};
}

// The smallest window: the picture at the smallest scale.
void setSmallestWindow(Sdl& sdl, platform::Size shown) {
  gSdl->SetWindowMinimumSize(sdl.window, static_cast<int>(std::ceil(shown.width * kSmallestWindowScale)),
                             static_cast<int>(std::ceil(shown.height * kSmallestWindowScale)));
}

// Ctrl+Left and Ctrl+Right turn the device a quarter either way, as a phone
// simulator's keys do; the window turns with it about its centre, at the
// scale it had where the display has room for it, else smaller, and inside
// the display's usable area.
void turnDevice(Sdl& sdl, ScreenInWindow& inWindow, bool counterClockwise) {
  auto& device = platform::Device::currentDevice();
  device.setOrientation(quarterTurnOf(device.orientation(), counterClockwise));
  inWindow.setOrientation(device.orientation());
  int x = 0, y = 0, w = 0, h = 0;
  gSdl->GetWindowPosition(sdl.window, &x, &y);
  gSdl->GetWindowSize(sdl.window, &w, &h);
  const platform::Size shown = inWindow.shownPoints();
  const WindowGeometry placed = windowGeometryFor(usableDisplayArea(gSdl->GetWindowDisplayIndex(sdl.window)), shown,
                                                  inWindow.wantedScale(), PixelRect{x, y, w, h});
  // SDL holds a window to its smallest size, and enlarges it at once to a new
  // one: the smallest size of either orientation lets the new size through.
  const double shorter = std::min(shown.width, shown.height);
  setSmallestWindow(sdl, {shorter, shorter});
  inWindow.setScale(placed.scale);
  gSdl->SetWindowSize(sdl.window, placed.frame.width, placed.frame.height);
  gSdl->SetWindowPosition(sdl.window, placed.frame.x, placed.frame.y);
  setSmallestWindow(sdl, shown);
}

}  // namespace

bool desktopDisplayAvailable() { return DisplayConnection::shared().connect(true) != nullptr; }

int runDesktopWindow(const WindowOptions& options) {
  gSdl = DisplayConnection::shared().connect(false);
  if (!gSdl) return 1;
  Sdl sdl;
  auto& screen = platform::Screen::mainScreen();
  screen.setHeight(options.heightPoints == 480 ? 480 : 568);
  const WindowGeometry opening =
      windowGeometryFor(usableDisplayArea(0), screen.bounds().size, kPreferredWindowScale);
  sdl.window = gSdl->CreateWindow(options.title.c_str(), opening.frame.x, opening.frame.y, opening.frame.width,
                                  opening.frame.height, SDL_WINDOW_RESIZABLE);
  if (sdl.window) setSmallestWindow(sdl, screen.bounds().size);
  DisplayConnection::shared().watch(sdl.window);
  if (const std::string lost = DisplayConnection::shared().lost(); !lost.empty()) {
    std::fprintf(stderr, "vorn: %s\n", lost.c_str());
    return 1;
  }
  if (!sdl.window || !gSdl->GetWindowSurface(sdl.window)) {
    std::fprintf(stderr, "vorn: cannot open a window (%s)\n", gSdl->GetError());
    return 1;
  }
  ScreenInWindow inWindow(sdl);
  inWindow.setScale(opening.scale);

  auto& loop = platform::RunLoop::main();
  loop.adoptCurrentThread();
  if (loop.isVirtual()) loop.useSystemClock();
  // Work posted from other threads (answers, pictures) wakes the window's
  // wait; one wake event at a time is enough.
  Uint32 wakeEvent = gSdl->RegisterEvents(1);
  // Shared with the handler, which a worker may still be running as the window closes.
  auto wakePending = std::make_shared<std::atomic<bool>>(false);
  if (wakeEvent != static_cast<Uint32>(-1)) {
    loop.setWakeHandler([wakeEvent, wakePending] {
      if (wakePending->exchange(true)) return;
      SDL_Event wake{};
      wake.type = wakeEvent;
      gSdl->PushEvent(&wake);
    });
  }
  if (options.onOpen) options.onOpen();
  gSdl->StartTextInput();

  platform::render::ScreenFrames frames;
  DesktopInput input([&](bool counterClockwise) {
    turnDevice(sdl, inWindow, counterClockwise);
    frames.invalidate();
  });
  // A pointer in the window, in points of the picture as shown.
  auto toShownPoints = [&inWindow](int x, int y) {
    const Point pixel = inWindow.picturePointOf(x, y);
    return Point{pixel.x / inWindow.scale(), pixel.y / inWindow.scale()};
  };
  auto pointerEvent = [&toShownPoints](DesktopEvent::Kind kind, int x, int y) {
    DesktopEvent event;
    event.kind = kind;
    const Point at = toShownPoints(x, y);
    event.x = at.x;
    event.y = at.y;
    return event;
  };
  bool running = true;
  int status = 0;
  while (running) {
    *wakePending = false;
    double wait = kLongestWait;
    double timer = loop.nextTimerDelay();
    if (timer >= 0) wait = std::min(wait, timer);
    double frame = frames.delayUntilDue(now());
    if (frame >= 0) wait = std::min(wait, frame);
    if (input.wheelIsTurning()) wait = std::min(wait, std::max(0.0, input.wheelRestsAt() - now()));
    if (loop.hasDueWork()) wait = 0;
    SDL_Event e;
    bool got = gSdl->WaitEventTimeout(&e, static_cast<int>(std::ceil(wait * 1000))) != 0;
    bool uncovered = false;
    while (got) {
      switch (e.type) {
        case SDL_QUIT:
          running = false;
          break;
        case SDL_SYSWMEVENT:
          DisplayConnection::shared().look(e);
          break;
        case SDL_WINDOWEVENT:
          if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            inWindow.fitToWindow();
            frames.invalidate();
          } else if (e.window.event == SDL_WINDOWEVENT_EXPOSED) {
            uncovered = true;
          }
          break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
          auto event = pointerEvent(
              e.type == SDL_MOUSEBUTTONDOWN ? DesktopEvent::Kind::ButtonDown : DesktopEvent::Kind::ButtonUp,
              e.button.x, e.button.y);
          event.leftButton = e.button.button == SDL_BUTTON_LEFT;
          event.clicks = e.button.clicks;
          input.handle(event);
          break;
        }
        case SDL_MOUSEMOTION:
          input.handle(pointerEvent(DesktopEvent::Kind::Motion, e.motion.x, e.motion.y));
          break;
        case SDL_MOUSEWHEEL: {
          int mx = 0, my = 0;
          gSdl->GetMouseState(&mx, &my);
          auto event = pointerEvent(DesktopEvent::Kind::Wheel, mx, my);
          const int flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
          event.wheelX = flip * e.wheel.x;
          event.wheelY = flip * e.wheel.y;
          input.handle(event);
          break;
        }
        case SDL_TEXTEDITING:
          typeComposition(e.edit.text, e.edit.start);
          break;
        case SDL_TEXTINPUT:
          typeText(e.text.text);
          break;
        case SDL_KEYDOWN: {
          DesktopEvent event;
          event.control = (e.key.keysym.mod & KMOD_CTRL) != 0;
          switch (e.key.keysym.sym) {
            case SDLK_LEFT: event.key = DesktopEvent::Key::Left; break;
            case SDLK_RIGHT: event.key = DesktopEvent::Key::Right; break;
            case SDLK_BACKSPACE: event.key = DesktopEvent::Key::Backspace; break;
            case SDLK_RETURN:
            case SDLK_KP_ENTER: event.key = DesktopEvent::Key::Return; break;
            case SDLK_ESCAPE: event.key = DesktopEvent::Key::Escape; break;
            default: break;
          }
          input.handle(event);
          break;
        }
        default:
          break;
      }
      got = gSdl->PollEvent(&e) != 0;
    }
    // The display's connection ended, or another program destroyed the window.
    if (const std::string lost = DisplayConnection::shared().lost(); !lost.empty()) {
      std::fprintf(stderr, "vorn: %s\n", lost.c_str());
      status = 1;
      break;
    }
    input.rest(now());
    loop.runUntilIdle();
    platform::render::RenderOptions render;
    render.scale = inWindow.scale();
    if (frames.drawIfDue(render)) {
      if (frames.lastFrameWasWhole()) inWindow.showWhole(frames.picture());
      else inWindow.showParts(frames.picture(), frames.lastRegion());
    } else if (uncovered) {
      inWindow.showAgain();
    }
  }
  loop.setWakeHandler({});
  if (status == 0) gSdl->StopTextInput();
  return status;
}

std::string displayLost() { return DisplayConnection::shared().lost(); }

#else

bool desktopDisplayAvailable() { return false; }

std::string displayLost() { return {}; }

int runDesktopWindow(const WindowOptions&) {
  std::fprintf(stderr, "vorn: this build has no window support (SDL2 was not found)\n");
  return 1;
}

#endif

}  // namespace vorn
