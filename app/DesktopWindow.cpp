#include "app/DesktopWindow.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/DesktopFinger.h"
#include "app/TurnedPicture.h"
#include "app/WheelDrag.h"
#include "platform/ui/Responder.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"

#if VORN_HAVE_SDL2
#include "app/SdlLibrary.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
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
// Room the window's title bar and borders take on the display (pixels).
constexpr double kFrameAllowanceWidth = 16;
constexpr double kFrameAllowanceHeight = 48;
constexpr double kPreferredScale = 2;
constexpr double kSmallestScale = 0.5;
}  // namespace

double windowScaleFor(double displayWidth, double displayHeight, double screenWidth, double screenHeight) {
  if (!(screenWidth > 0) || !(screenHeight > 0)) return kPreferredScale;
  double room = std::min((displayWidth - kFrameAllowanceWidth) / screenWidth,
                         (displayHeight - kFrameAllowanceHeight) / screenHeight);
  if (!std::isfinite(room)) return kSmallestScale;
  if (room < kPreferredScale) room = std::floor(room * 100 + 1e-9) / 100;
  return std::clamp(room, kSmallestScale, kPreferredScale);
}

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

#if VORN_HAVE_SDL2
namespace {

using platform::Point;

constexpr double kScreenWidth = 320;
constexpr double kMostPixelsAPoint = 2;
constexpr double kFewestPixelsAPoint = 0.5;
// The longest the window sleeps with nothing to wake it (a safety net: posted
// work and timers wake it themselves).
constexpr double kLongestWait = 1.0;
constexpr double kSwipeStartX = 5;
constexpr double kSwipeEndX = 250;
constexpr double kSwipeDuration = 0.2;
constexpr int kSwipeSteps = 12;

double now() { return platform::RunLoop::main().now(); }

// SDL, once loaded (see startVideo).
const SdlLibrary* gSdl = nullptr;

// Escape: a finger from the left edge across the screen as the person sees
// it (turned with a turned interface), moved on the main loop.
void swipeBack(DesktopFinger& finger) {
  if (finger.isDown()) return;
  const platform::Size screen = platform::Screen::mainScreen().bounds().size;
  const bool across = platform::isLandscape(platform::Application::sharedApplication().interfaceOrientation());
  const double y = (across ? screen.width : screen.height) / 2;
  finger.press(platform::Window::pointFromInterface({kSwipeStartX, y}), 1);
  auto& loop = platform::RunLoop::main();
  for (int i = 1; i <= kSwipeSteps; ++i) {
    const Point at = platform::Window::pointFromInterface({kSwipeStartX + (kSwipeEndX - kSwipeStartX) * i / kSwipeSteps, y});
    bool last = i == kSwipeSteps;
    loop.schedule(kSwipeDuration * i / kSwipeSteps, [&finger, at, last] {
      if (last) finger.lift(at);
      else finger.move(at);
    });
  }
}

struct Sdl {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  ~Sdl() {
    if (texture) gSdl->DestroyTexture(texture);
    if (renderer) gSdl->DestroyRenderer(renderer);
    if (window) gSdl->DestroyWindow(window);
    gSdl->Quit();
  }
};

// SDL falls back to drivers that show nothing (no display); those count only
// when asked for by name in SDL_VIDEODRIVER.
bool startVideo(bool quiet) {
  gSdl = SdlLibrary::load(quiet);
  if (!gSdl) return false;
  gSdl->SetHint(SDL_HINT_IME_SHOW_UI, "1");
  // The picture is drawn by our renderer already: SDL only scales it into the
  // window, in software, so no OpenGL driver is ever loaded for it.
  gSdl->SetHint(SDL_HINT_RENDER_DRIVER, "software");
  gSdl->SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (gSdl->Init(SDL_INIT_VIDEO) != 0) {
    if (!quiet) std::fprintf(stderr, "vorn: no display for a window (%s)\n", gSdl->GetError());
    return false;
  }
  std::string driver = gSdl->GetCurrentVideoDriver() ? gSdl->GetCurrentVideoDriver() : "";
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  if ((driver == "dummy" || driver == "offscreen") && !(asked && driver == asked)) {
    if (!quiet) std::fprintf(stderr, "vorn: no display for a window\n");
    gSdl->Quit();
    return false;
  }
  return true;
}

// The picture of the phone screen in the window: drawn at `scale` pixels a
// point into a texture of that size, which SDL letterboxes into the window
// (pointer positions come back in the texture's pixels).
class ScreenTexture {
 public:
  explicit ScreenTexture(Sdl& sdl) : sdl_(sdl) {}

  // The device as it is held: the picture is shown turned with it.
  void setOrientation(platform::DeviceOrientation orientation) { orientation_ = orientation; }
  platform::DeviceOrientation orientation() const { return orientation_; }
  // The shown picture's size in points.
  platform::Size shownPoints() const {
    return shownSize(platform::Screen::mainScreen().bounds().size, orientation_);
  }

  bool setScale(double scale) {
    const platform::Size shown = shownPoints();
    int w = static_cast<int>(std::lround(shown.width * scale));
    int h = static_cast<int>(std::lround(shown.height * scale));
    if (sdl_.texture && w == width_ && h == height_) return true;
    if (sdl_.texture) gSdl->DestroyTexture(sdl_.texture);
    sdl_.texture = gSdl->CreateTexture(sdl_.renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, w, h);
    if (!sdl_.texture) return false;
    gSdl->RenderSetLogicalSize(sdl_.renderer, w, h);
    scale_ = scale, width_ = w, height_ = h;
    return true;
  }
  double scale() const { return scale_; }

  // Fits the picture's scale to the window's size (at most 2 pixels a point;
  // beyond that SDL enlarges the picture).
  bool fitToWindow() {
    int w = 0, h = 0;
    gSdl->GetRendererOutputSize(sdl_.renderer, &w, &h);
    const platform::Size shown = shownPoints();
    double fit = std::min({kMostPixelsAPoint, w / shown.width, h / shown.height});
    return setScale(std::max(kFewestPixelsAPoint, std::floor(fit * 100) / 100));
  }

  void upload(const platform::render::Bitmap& screenPicture) {
    // Upright, the frame goes as it is drawn: a copy would be a screen's
    // picture more for every frame.
    if (shownQuarterTurns(orientation_) == 0) return uploadWhole(screenPicture);
    uploadWhole(shownPicture(screenPicture, orientation_));
  }
  void uploadWhole(const platform::render::Bitmap& picture) {
    // The picture's R, G, B, A bytes are SDL's RGBA32 (premultiplied over the
    // opaque black of an empty screen, so it shows as is).
    if (picture.width() == width_ && picture.height() == height_)
      gSdl->UpdateTexture(sdl_.texture, nullptr, picture.data(), picture.stride());
  }
  // Only the parts of the picture a frame drew again (screen points); a
  // turned picture goes whole.
  void uploadParts(const platform::render::Bitmap& picture, const std::vector<platform::Rect>& parts) {
    if (shownQuarterTurns(orientation_) != 0) return upload(picture);
    if (picture.width() != width_ || picture.height() != height_) return;
    for (const auto& part : parts) {
      const int left = std::clamp(static_cast<int>(std::floor(part.x() * scale_)) - 1, 0, width_);
      const int top = std::clamp(static_cast<int>(std::floor(part.y() * scale_)) - 1, 0, height_);
      const int right = std::clamp(static_cast<int>(std::ceil(part.maxX() * scale_)) + 1, 0, width_);
      const int bottom = std::clamp(static_cast<int>(std::ceil(part.maxY() * scale_)) + 1, 0, height_);
      if (right <= left || bottom <= top) continue;
      SDL_Rect rect{left, top, right - left, bottom - top};
      gSdl->UpdateTexture(sdl_.texture, &rect, picture.data() + static_cast<std::size_t>(top) * picture.stride() + left * 4,
                        picture.stride());
    }
  }
  void present() {
    gSdl->SetRenderDrawColor(sdl_.renderer, 0, 0, 0, 255);
    gSdl->RenderClear(sdl_.renderer);
    gSdl->RenderCopy(sdl_.renderer, sdl_.texture, nullptr, nullptr);
    gSdl->RenderPresent(sdl_.renderer);
  }

 private:
  Sdl& sdl_;
  double scale_ = 2;
  int width_ = 0;
  int height_ = 0;
  platform::DeviceOrientation orientation_ = platform::DeviceOrientation::Portrait;
};

// Ctrl+Left and Ctrl+Right turn the device a quarter either way, as a phone
// simulator's keys do; the window turns with it, keeping its scale.
void turnDevice(Sdl& sdl, ScreenTexture& texture, bool counterClockwise) {
  auto& device = platform::Device::currentDevice();
  device.setOrientation(quarterTurnOf(device.orientation(), counterClockwise));
  texture.setOrientation(device.orientation());
  const platform::Size shown = texture.shownPoints();
  const double scale = texture.scale();
  gSdl->SetWindowMinimumSize(sdl.window, static_cast<int>(shown.width * kFewestPixelsAPoint),
                             static_cast<int>(shown.height * kFewestPixelsAPoint));
  gSdl->SetWindowSize(sdl.window, static_cast<int>(std::lround(shown.width * scale)),
                      static_cast<int>(std::lround(shown.height * scale)));
  texture.setScale(scale);
}

// The display's usable area around where the window opens.
void usableDisplayArea(int& width, int& height) {
  SDL_Rect area{0, 0, 0, 0};
  if (gSdl->GetDisplayUsableBounds(0, &area) != 0 || area.w <= 0 || area.h <= 0) gSdl->GetDisplayBounds(0, &area);
  width = area.w, height = area.h;
}

}  // namespace

bool desktopDisplayAvailable() {
  if (gSdl && gSdl->WasInit(SDL_INIT_VIDEO)) return true;
  if (!startVideo(true)) return false;
  gSdl->Quit();
  return true;
}

int runDesktopWindow(const WindowOptions& options) {
  if (!startVideo(false)) return 1;
  Sdl sdl;
  auto& screen = platform::Screen::mainScreen();
  screen.setHeight(options.heightPoints == 480 ? 480 : 568);
  int displayWidth = 0, displayHeight = 0;
  usableDisplayArea(displayWidth, displayHeight);
  double scale = displayWidth > 0 && displayHeight > 0
                     ? windowScaleFor(displayWidth, displayHeight, kScreenWidth, screen.bounds().height())
                     : 2;
  int pixelWidth = static_cast<int>(std::lround(kScreenWidth * scale));
  int pixelHeight = static_cast<int>(std::lround(screen.bounds().height() * scale));
  gSdl->SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  sdl.window = gSdl->CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, pixelWidth,
                                pixelHeight, SDL_WINDOW_RESIZABLE);
  if (sdl.window) {
    gSdl->SetWindowMinimumSize(sdl.window, static_cast<int>(kScreenWidth * kFewestPixelsAPoint),
                             static_cast<int>(screen.bounds().height() * kFewestPixelsAPoint));
    sdl.renderer = gSdl->CreateRenderer(sdl.window, -1, SDL_RENDERER_SOFTWARE);
  }
  ScreenTexture texture(sdl);
  if (!sdl.renderer || !texture.setScale(scale)) {
    std::fprintf(stderr, "vorn: cannot open a window (%s)\n", gSdl->GetError());
    return 1;
  }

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
  DesktopFinger finger;  // the mouse
  WheelDrag wheel;       // the wheel's drags
  // A pointer on the shown picture, in the screen's own points.
  auto toPoints = [&texture, &screen](int x, int y) {
    return screenPointOfShown({x / texture.scale(), y / texture.scale()}, screen.bounds().size,
                              texture.orientation());
  };
  bool running = true;
  while (running) {
    *wakePending = false;
    double wait = kLongestWait;
    double timer = loop.nextTimerDelay();
    if (timer >= 0) wait = std::min(wait, timer);
    double frame = frames.delayUntilDue(now());
    if (frame >= 0) wait = std::min(wait, frame);
    if (wheel.isTurning()) wait = std::min(wait, std::max(0.0, wheel.restsAt() - now()));
    if (loop.hasDueWork()) wait = 0;
    SDL_Event e;
    bool got = gSdl->WaitEventTimeout(&e, static_cast<int>(std::ceil(wait * 1000))) != 0;
    bool uncovered = false;
    while (got) {
      switch (e.type) {
        case SDL_QUIT:
          running = false;
          break;
        case SDL_WINDOWEVENT:
          if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            if (!texture.fitToWindow()) running = false;
            frames.invalidate();
          } else if (e.window.event == SDL_WINDOWEVENT_EXPOSED) {
            uncovered = true;
          }
          break;
        case SDL_MOUSEBUTTONDOWN:
          if (e.button.button == SDL_BUTTON_LEFT) finger.press(toPoints(e.button.x, e.button.y), e.button.clicks);
          break;
        case SDL_MOUSEMOTION:
          if (finger.isDown()) finger.move(toPoints(e.motion.x, e.motion.y));
          break;
        case SDL_MOUSEBUTTONUP:
          if (e.button.button == SDL_BUTTON_LEFT) finger.lift(toPoints(e.button.x, e.button.y));
          break;
        case SDL_MOUSEWHEEL: {
          if (finger.isDown()) break;
          int mx = 0, my = 0;
          gSdl->GetMouseState(&mx, &my);
          float lx = 0, ly = 0;
          gSdl->RenderWindowToLogical(sdl.renderer, mx, my, &lx, &ly);
          const int flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
          wheel.turn(toPoints(static_cast<int>(lx), static_cast<int>(ly)), flip * e.wheel.x, flip * e.wheel.y, now());
          break;
        }
        case SDL_TEXTEDITING:
          typeComposition(e.edit.text, e.edit.start);
          break;
        case SDL_TEXTINPUT:
          typeText(e.text.text);
          break;
        case SDL_KEYDOWN: {
          auto* r = platform::Responder::currentFirstResponder();
          bool typing = r && r->acceptsText();
          const bool control = (e.key.keysym.mod & KMOD_CTRL) != 0;
          switch (e.key.keysym.sym) {
            case SDLK_LEFT:
            case SDLK_RIGHT:
              if (control && !finger.isDown()) {
                turnDevice(sdl, texture, e.key.keysym.sym == SDLK_LEFT);
                frames.invalidate();
              }
              break;
            case SDLK_BACKSPACE:
              if (typing) r->deleteBackward();
              break;
            case SDLK_RETURN:
            case SDLK_KP_ENTER:
              if (typing) r->pressReturn();
              break;
            case SDLK_ESCAPE:
              swipeBack(finger);
              break;
            default:
              break;
          }
          break;
        }
        default:
          break;
      }
      got = gSdl->PollEvent(&e) != 0;
    }
    wheel.rest(now());
    loop.runUntilIdle();
    platform::render::RenderOptions render;
    render.scale = texture.scale();
    if (frames.drawIfDue(render)) {
      if (frames.lastFrameWasWhole()) texture.upload(frames.picture());
      else texture.uploadParts(frames.picture(), frames.lastRegion());
      texture.present();
    } else if (uncovered) {
      texture.present();
    }
  }
  loop.setWakeHandler({});
  gSdl->StopTextInput();
  return 0;
}

#else

bool desktopDisplayAvailable() { return false; }

int runDesktopWindow(const WindowOptions&) {
  std::fprintf(stderr, "vorn: this build has no window support (SDL2 was not found)\n");
  return 1;
}

#endif

}  // namespace vorn
