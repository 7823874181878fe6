#pragma once
// A page of another application, laid over this one in a window of its own,
// where the desktop stands in for that application: Weibo asking whether to
// grant this application its account, Weibo or WeChat about to send what was
// shared, the store or the browser showing an address opened outside. A bar
// carries the application's name and its cancel button; under it what was
// asked (a text, a picture) and the page's choices. Every button closes the
// page first, then does what it says; the cancel button is the page's way out
// for the Escape key. A page a later one covers stays until it is answered.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/View.h"

namespace platform {

class Button;
class Image;
class Window;

class OutsideAppPage : public View {
 public:
  struct Choice {
    std::string title;
    std::function<void()> action;  // may be empty: the button only closes the page
  };

  explicit OutsideAppPage(const Rect& frame);
  std::string className() const override { return "OutsideAppPage"; }

  // Shows a page over everything and makes it the key window. `picture` is
  // the encoded picture the page shows under its message (none when empty or
  // not a picture), decoded for the size it is shown at.
  static std::shared_ptr<OutsideAppPage> show(const std::string& application, const std::string& message,
                                              const std::string& picture, std::vector<Choice> choices, Choice cancel);
  // The pages up now, the front-most last.
  static std::vector<std::shared_ptr<OutsideAppPage>> openPages();

  const std::string& application() const { return application_; }
  const std::shared_ptr<Button>& cancelButton() const { return cancel_; }
  // The button of a choice or the cancel button by its title; null when none.
  std::shared_ptr<Button> buttonTitled(const std::string& title) const;

 private:
  void build(const std::string& message, const std::string& picture, std::vector<Choice> choices, Choice cancel);
  void answer(const std::function<void()>& action);
  void close();

  std::string application_;
  std::shared_ptr<Button> cancel_;
  std::vector<std::shared_ptr<Button>> choices_;
  std::weak_ptr<Window> window_;
  std::weak_ptr<Window> previousKeyWindow_;
};

}  // namespace platform
