/*
 * Builds the product page, records load and finish calls in one list shared by all controllers,
 * and judges a load by the form of its identifier alone. A load may come before the view exists:
 * productId_ keeps the text, and loadView copies it into the caption. The done button and the
 * escape key both lead to finish, which records the call and tells the delegate.
 */
#include "platform/ui/EscapeKey.h"
#include "platform/ui/StoreProductViewController.h"

#include <algorithm>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

namespace platform {
namespace {

constexpr char kDoneTitle[] = "完成";
constexpr char kStoreTitle[] = "App Store";
constexpr char kNoProductError[] = "no product";

std::vector<Value>& storeHistory() {
  static std::vector<Value> list;
  return list;
}

void noteStoreCall(const char* op, const std::string& id) {
  Value v = Value::object();
  v["op"] = op;
  v["id"] = id;
  storeHistory().push_back(std::move(v));
}

// The empty test is needed because all_of is true for an empty text. "284" passes, "28a" and "" do
// not.
bool isIdentifier(const std::string& id) {
  return !id.empty() && std::all_of(id.begin(), id.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::vector<Value> StoreProductViewController::history() { return storeHistory(); }
void StoreProductViewController::resetHistory() { storeHistory().clear(); }

void StoreProductViewController::loadView() {
  Rect screen = Screen::mainScreen().bounds();
  auto page = View::create(screen);
  page->setBackgroundColor(Color::white(0.97));
  auto bar = View::create({0, 0, screen.width(), 64});
  bar->setBackgroundColor(Color::white(0.9));
  page->addSubview(bar);
  auto title = Label::create({0, 20, screen.width(), 44});
  title->setText(kStoreTitle);
  title->setTextAlignment(TextAlignment::Center);
  title->setFont(Font::boldSystemFont(17));
  bar->addSubview(title);
  done_ = std::make_shared<Button>(Rect(screen.width() - 70, 20, 70, 44), ButtonType::System);
  done_->setTitle(kDoneTitle, ControlState::Normal);
  // The button's action holds the controller weakly: the controller owns the button, so a strong
  // pointer would keep both alive for good.
  auto weak = std::weak_ptr<StoreProductViewController>(
      std::static_pointer_cast<StoreProductViewController>(shared_from_this()));
  done_->addAction([weak](Control&) {
    if (auto self = weak.lock()) self->finish();
  }, ControlEvent::TouchUpInside);
  bar->addSubview(done_);
  EscapeKey::pressesControl(done_);
  caption_ = Label::create({20, 100, screen.width() - 40, 40});
  caption_->setTextAlignment(TextAlignment::Center);
  caption_->setText(productId_);
  page->addSubview(caption_);
  setView(page);
}

void StoreProductViewController::loadProductWithParameters(
    const Value& parameters, std::function<void(bool loaded, const std::string& error)> completion) {
  productId_ = plainTextOf(parameters, kStoreProductParameterITunesItemIdentifier);
  noteStoreCall("load", productId_);
  // Null until loadView has run.
  if (caption_) caption_->setText(productId_);
  bool loaded = isIdentifier(productId_);
  if (!completion) return;
  // The posted closure carries the result and not the controller, so it can run after the page is
  // gone.
  RunLoop::main().post([completion = std::move(completion), loaded] {
    completion(loaded, loaded ? std::string() : std::string(kNoProductError));
  });
}

void StoreProductViewController::finish() {
  // The delegate may drop the last outside reference while it is being told.
  auto keep = shared_from_this();
  noteStoreCall("finish", productId_);
  if (auto d = delegate()) d->productViewControllerDidFinish(*this);
}

}  // namespace platform
