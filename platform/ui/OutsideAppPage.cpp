/*
 * Puts up a page that stands for another application and hands the key window back when it is
 * answered. show builds the page, gives it a window above the alert level and enters both in a
 * list shared by all pages. Every button leads to answer, which closes the page and then runs the
 * button's action. close picks the next key window: the front-most page left, else the window that
 * was key before, else the front-most visible one.
 */
#include "platform/ui/OutsideAppPage.h"

#include <algorithm>
#include <utility>

#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/EscapeKey.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScaledDecoding.h"
#include "platform/ui/Window.h"

namespace platform {
namespace {

constexpr double kOutsidePageBarHeight = 64;
constexpr double kMargin = 20;
constexpr double kChoiceHeight = 44;
constexpr double kPictureHeight = 150;
// Above the dialogs: the other application is in front of everything of this one.
constexpr double kOutsideAppLevel = WindowLevel::Alert + 100;

// Owns both the window and the page while the page is up; the page points back at its window only
// weakly.
struct OpenPage {
  std::shared_ptr<Window> window;
  std::shared_ptr<OutsideAppPage> page;
};

// In the order shown, so the last entry is the front-most page.
std::vector<OpenPage>& openOutsidePages() {
  static std::vector<OpenPage> pages;
  return pages;
}

}  // namespace

OutsideAppPage::OutsideAppPage(const Rect& frame) : View(frame) {}

std::shared_ptr<OutsideAppPage> OutsideAppPage::show(const std::string& application, const std::string& message,
                                                     const std::string& picture, std::vector<Choice> choices,
                                                     Choice cancel) {
  const Rect screen = Screen::mainScreen().bounds();
  auto page = std::make_shared<OutsideAppPage>(screen);
  page->application_ = application;
  // Called here and not from the constructor, because build uses shared_from_this, which needs a
  // shared_ptr that already owns the page.
  page->build(message, picture, std::move(choices), std::move(cancel));
  // Has to be read before makeKeyAndVisible, which makes the page's own window key.
  page->previousKeyWindow_ = Application::sharedApplication().keyWindow();
  auto window = Window::create(screen);
  window->setWindowLevel(kOutsideAppLevel);
  window->addSubview(page);
  window->makeKeyAndVisible();
  page->window_ = window;
  openOutsidePages().push_back({window, page});
  return page;
}

std::vector<std::shared_ptr<OutsideAppPage>> OutsideAppPage::openPages() {
  std::vector<std::shared_ptr<OutsideAppPage>> pages;
  for (const auto& open : openOutsidePages()) pages.push_back(open.page);
  return pages;
}

void OutsideAppPage::build(const std::string& message, const std::string& picture, std::vector<Choice> choices,
                           Choice cancel) {
  const double width = bounds().width();
  setBackgroundColor(Color::white(0.97));
  auto bar = View::create({0, 0, width, kOutsidePageBarHeight});
  bar->setBackgroundColor(Color::white(0.9));
  addSubview(bar);
  // Leaves 70 on both sides, the width of the cancel button, so the title is centred on the page:
  // 320 wide gives a title 180 wide.
  auto title = Label::create({70, 20, width - 140, 44});
  title->setText(application_);
  title->setTextAlignment(TextAlignment::Center);
  title->setFont(Font::boldSystemFont(17));
  bar->addSubview(title);

  auto weak = std::weak_ptr<OutsideAppPage>(std::static_pointer_cast<OutsideAppPage>(shared_from_this()));
  auto makeButton = [weak](const Rect& frame, const Choice& choice, ButtonType type) {
    auto button = std::make_shared<Button>(frame, type);
    button->setTitle(choice.title, ControlState::Normal);
    // The action is copied into the handler, while the page is held weakly, since the page owns
    // its buttons.
    button->addAction([weak, action = choice.action](Control&) {
      if (auto self = weak.lock()) self->answer(action);
    }, ControlEvent::TouchUpInside);
    return button;
  };
  cancel_ = makeButton({0, 20, 70, 44}, cancel, ButtonType::System);
  bar->addSubview(cancel_);
  EscapeKey::pressesControl(cancel_);

  // y is the top of the next piece and moves down past each one that is added.
  double y = kOutsidePageBarHeight + kMargin;
  auto text = Label::create({kMargin, y, width - 2 * kMargin, 0});
  text->setNumberOfLines(0);
  text->setLineBreakMode(LineBreakMode::WordWrap);
  text->setFont(Font::systemFont(15));
  text->setTextColor(Color::darkGray());
  text->setText(message);
  // Measured after text, font and wrapping are set, as the height depends on them; until here the
  // label is 0 high.
  const Size fits = text->sizeThatFits({width - 2 * kMargin, 400});
  text->setFrame({kMargin, y, width - 2 * kMargin, fits.height});
  addSubview(text);
  y += fits.height + kMargin;
  auto shown = ImageView::create({kMargin, y, width - 2 * kMargin, kPictureHeight});
  shown->setContentMode(ContentMode::ScaleAspectFit);
  // The view already has its frame and content mode when it is passed on for the decoding size.
  // Without an image it is never added and y stays, so the choices move up.
  if (auto image = picture.empty() ? nullptr : imageWithDataShownAt(picture, 1, shownPixelsIn(*shown))) {
    shown->setImage(std::move(image));
    addSubview(shown);
    y += kPictureHeight + kMargin;
  }
  for (const auto& choice : choices) {
    auto button = makeButton({kMargin, y, width - 2 * kMargin, kChoiceHeight}, choice, ButtonType::Custom);
    button->setBackgroundColor(Color::rgb255(0, 122, 255));
    button->setTitleColor(Color::white(), ControlState::Normal);
    button->titleLabel()->setFont(Font::boldSystemFont(16));
    button->layer().cornerRadius = 6;
    addSubview(button);
    choices_.push_back(button);
    // Choices follow each other every 44 + 10 = 54. With a text 40 high and no picture, the first
    // stands at 84 + 40 + 20 = 144, the second at 198.
    y += kChoiceHeight + kMargin / 2;
  }
}

std::shared_ptr<Button> OutsideAppPage::buttonTitled(const std::string& title) const {
  // Looked at first, so the cancel button wins over a choice with the same title.
  if (cancel_ && cancel_->titleForState(ControlState::Normal) == title) return cancel_;
  for (const auto& button : choices_)
    if (button->titleForState(ControlState::Normal) == title) return button;
  return nullptr;
}

void OutsideAppPage::answer(const std::function<void()>& action) {
  // close drops the list's hold on the page. The page has to outlive the action, because `action`
  // belongs to the handler of one of its buttons.
  auto keep = shared_from_this();
  close();
  if (action) action();
}

void OutsideAppPage::close() {
  auto& pages = openOutsidePages();
  // Locked before the entry is erased: the list may hold the last reference, and the window could
  // then no longer be hidden.
  auto window = window_.lock();
  std::erase_if(pages, [this](const OpenPage& open) { return open.page.get() == this; });
  removeFromSuperview();
  if (window) window->setHidden(true);
  // Back to this application's window unless another page is still in front.
  if (!pages.empty()) {
    // Also right when a covered page is the one closed: with A below B, closing A leaves B key.
    if (auto front = pages.back().window) front->makeKeyWindow();
    return;
  }
  // A previous window that is gone or hidden is skipped in favour of the search below.
  if (auto previous = previousKeyWindow_.lock(); previous && !previous->isHidden()) {
    previous->makeKeyWindow();
    return;
  }
  // The window that was key went while the page was up (a dialog): the front-most one left.
  const auto windows = Application::sharedApplication().windows();
  for (auto it = windows.rbegin(); it != windows.rend(); ++it)
    if (*it && !(*it)->isHidden()) {
      (*it)->makeKeyWindow();
      return;
    }
}

}  // namespace platform
