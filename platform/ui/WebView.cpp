/*
 * Loads a page from the network or from a given string, lays it out as an HtmlDocument and shows
 * it in a scroll view, with history, links, form fields and a few page scripts answered natively.
 * A load runs navigate, finish, preparePage (a worker parses), prepared, then either
 * fetchStyleSheets and another round of preparePage, or showPage. Once shown, a new size, an
 * arrived picture or a chosen option has relayout build a fresh document on a worker and relaidOut
 * swap it in. Late answers are told by two counters, generation_ for loads and layoutGeneration_
 * for layouts: a callback that carries an old number is dropped. Workers get copies of the page's
 * state, and the web view's own fields change on the main loop.
 */
#include "platform/ui/WebView.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <functional>
#include <map>
#include <optional>
#include <string_view>
#include <utility>

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/Url.h"
#include "platform/net/HttpClientLayer.h"
#include "platform/net/Reachability.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/EscapeKey.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/KeyboardAvoidance.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/HtmlDocument.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageDownloadCache.h"
#include "platform/ui/Screen.h"
#include "platform/ui/WebDocumentView.h"
#include "platform/ui/Window.h"

namespace platform {

namespace {
// Gives a page loaded from a string without a base a non-empty address, which reload looks for
// before it tries a pending page again.
constexpr char kBlankAddress[] = "about:blank";
// This and the title expression are compared whole, after trimming and after the trailing
// semicolons are gone.
constexpr char kScriptBodyInner[] = "document.body.innerHTML";
constexpr char kScriptTitle[] = "document.title";
// Starting a picture's download (its cache looked up, its request made) costs
// about half a millisecond: a page's pictures start a few a turn of the loop.
constexpr int kPicturesStartedPerTurn = 4;

// Read by workers as they finish a page; set once by the renderer.
std::atomic<WebView::PageTextPreparer> pageTextPreparerInUse{nullptr};

// The width is compared clamped at 0 and the height as given: for a size of -5 by 100, a document
// with layout width 0 and viewport height 100 matches.
bool laidOutAt(const HtmlDocument& document, Size size) {
  return document.layoutWidth() == std::max(0.0, size.width) && document.viewportHeight() == size.height;
}

// A long page takes as long to free as a screen takes to draw: the last hold
// on a document the web view no longer shows lets it go on a worker.
void letGo(std::shared_ptr<HtmlDocument> document) {
  // With another holder left, the argument just gives up its share and that holder frees the
  // document wherever it lets go. Callers therefore make documentView_ drop the document first, so
  // that the count here is down to 1.
  if (!document || document.use_count() > 1) return;
  dispatchBackground([document = std::move(document)]() mutable { document.reset(); });
}

// The few page scripts the web view runs: an assignment to the page's
// location.hash ("#name" scrolls to that anchor), written out or as the body of
// a function the page's own scripts define and the call names. Values are
// quoted strings, numbers and the function's parameters, joined by "+".
using ScriptNames = std::map<std::string, std::string, std::less<>>;

// The parts of `text` between `separator`s outside quotes, each trimmed.
std::vector<std::string> scriptParts(std::string_view text, char separator) {
  // Quote marks stay in the parts. Split at ',', the text "a,b", c gives two parts: "a,b" with its
  // quotes, and c.
  std::vector<std::string> parts;
  std::string part;
  char quote = 0;
  for (char c : text) {
    // Inside quotes a separator is plain text, and just the mark that opened the string closes it,
    // so the apostrophe in "it's" ends nothing.
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      // No continue here: the mark itself goes on into the part, since scriptTerm tells a string
      // by its quotes.
      quote = c;
    } else if (c == separator) {
      parts.push_back(trimWhitespaceAndNewlines(part));
      part.clear();
      continue;
    }
    part += c;
  }
  // The last part has no separator after it. An empty text thus gives one empty part, not none,
  // which is why calledFunction tests a list for emptiness before it splits it.
  parts.push_back(trimWhitespaceAndNewlines(part));
  return parts;
}

bool isScriptName(std::string_view text) {
  // The emptiness test comes first because text[0] needs a character. The casts to unsigned char
  // are needed because the <cctype> tests are undefined for negative values, which a char of a
  // UTF-8 sequence may have.
  if (text.empty() || std::isdigit(static_cast<unsigned char>(text[0]))) return false;
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$'; });
}

// A quoted string, a number or a bound name; nullopt for anything else.
std::optional<std::string> scriptTerm(std::string_view term, const ScriptNames& names) {
  // At least two characters, so that a lone quote mark is not taken as both ends of a string.
  if (term.size() >= 2 && (term.front() == '"' || term.front() == '\'') && term.back() == term.front())
    return std::string(term.substr(1, term.size() - 2));
  // A number keeps its own spelling, as the result is text: 1.50 gives "1.50".
  if (!term.empty() && std::all_of(term.begin(), term.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-';
      }))
    return std::string(term);
  // The map's std::less<> lets a string_view be looked up without building a string for it.
  if (auto it = names.find(term); it != names.end()) return it->second;
  return std::nullopt;
}

// Joins the values of the terms: "#" + name, with name bound to part2, gives #part2. One term
// without a value makes the whole expression nullopt, so half a fragment is never returned.
std::optional<std::string> scriptText(std::string_view expression, const ScriptNames& names) {
  std::string text;
  for (const auto& term : scriptParts(expression, '+')) {
    auto value = scriptTerm(term, names);
    if (!value) return std::nullopt;
    text += *value;
  }
  return text;
}

// The fragment a statement "location.hash = …" (also window.location.hash
// and document.location.hash) sets.
std::optional<std::string> assignedHash(std::string_view statement, const ScriptNames& names) {
  // Splits at the first '='. A second one right after it makes the statement a comparison, not an
  // assignment.
  const auto equals = statement.find('=');
  if (equals == std::string_view::npos || statement.substr(equals + 1).starts_with("=")) return std::nullopt;
  std::string target = trimWhitespaceAndNewlines(statement.substr(0, equals));
  // Each owner is taken off once, window. before document., so window.document.location.hash is
  // accepted too, while document.window.location.hash is not.
  for (const char* owner : {"window.", "document."})
    if (target.starts_with(owner)) target.erase(0, std::string_view(owner).size());
  if (target != "location.hash") return std::nullopt;
  return scriptText(trimWhitespaceAndNewlines(statement.substr(equals + 1)), names);
}

// The statements of "function NAME(params) { body }" in the page, with its
// parameters bound to the call's values; nullopt when the page defines none.
std::optional<std::vector<std::string>> calledFunction(const std::string& html, const std::string& call,
                                                       ScriptNames& names) {
  // Accepts an expression that is a call from its name to its last character. Once a '(' was found
  // the string is not empty, so back() is defined.
  const auto open = call.find('(');
  if (open == std::string::npos || call.back() != ')') return std::nullopt;
  const std::string name = trimWhitespaceAndNewlines(std::string_view(call).substr(0, open));
  if (!isScriptName(name)) return std::nullopt;
  std::vector<std::string> values;
  // The length leaves out the name and both brackets: go("a") has 7 characters with '(' at 2, so 7
  // - 2 - 2 = 3 characters remain, "a" with its quotes.
  const std::string argumentText = trimWhitespaceAndNewlines(std::string_view(call).substr(open + 1, call.size() - open - 2));
  if (!argumentText.empty()) {
    for (const auto& argument : scriptParts(argumentText, ',')) {
      // Arguments are worked out with no names bound: strings, numbers and their joins pass, while
      // a variable makes the call nullopt and leaves names untouched.
      auto value = scriptText(argument, {});
      if (!value) return std::nullopt;
      values.push_back(*value);
    }
  }
  const std::string head = "function " + name;
  // A match may be the start of a longer name: looking for go also finds "function goTop". There
  // the next character that is not blank is no '(', and the search goes on one character further.
  for (auto at = html.find(head); at != std::string::npos; at = html.find(head, at + 1)) {
    auto rest = std::string_view(html).substr(at + head.size());
    const auto paramsOpen = rest.find_first_not_of(" \t\r\n");
    if (paramsOpen == std::string_view::npos || rest[paramsOpen] != '(') continue;
    const auto paramsClose = rest.find(')', paramsOpen);
    // When a mark is not found, the next search starts at the end of the text and finds nothing
    // either, so the one test of bodyClose covers all three. The first closing brace after the
    // opening one ends the body.
    const auto bodyOpen = rest.find('{', paramsClose == std::string_view::npos ? rest.size() : paramsClose);
    const auto bodyClose = rest.find('}', bodyOpen == std::string_view::npos ? rest.size() : bodyOpen);
    if (bodyClose == std::string_view::npos) return std::nullopt;
    const auto params = trimWhitespaceAndNewlines(rest.substr(paramsOpen + 1, paramsClose - paramsOpen - 1));
    std::size_t i = 0;
    // Values are bound by position, and a parameter without one reads as the text undefined, as in
    // a script: for go(a, b) called as go("x"), a is x and b is undefined. Values beyond the
    // parameters are ignored.
    if (!params.empty()) {
      for (const auto& param : scriptParts(params, ','))
        names[param] = i < values.size() ? values[i++] : std::string("undefined");
    }
    return scriptParts(rest.substr(bodyOpen + 1, bodyClose - bodyOpen - 1), ';');
  }
  return std::nullopt;
}

// Without a '#' find gives npos, and substr then returns the whole address.
std::string withoutFragment(const std::string& address) { return address.substr(0, address.find('#')); }

// Searches depth first, last subview first since it is drawn on top, and tries a view's subviews
// before the view itself. A hidden or nearly clear view takes its whole subtree out of the search.
std::shared_ptr<WebView> frontMostIn(const std::shared_ptr<View>& view) {
  if (view->isHidden() || view->alpha() < 0.01) return nullptr;
  const auto& subs = view->subviews();
  for (auto it = subs.rbegin(); it != subs.rend(); ++it) {
    if (auto found = frontMostIn(*it)) return found;
  }
  return std::dynamic_pointer_cast<WebView>(view);
}
}  // namespace

// Hears the choice made in a select's sheet of options: the buttons before
// the cancel button are the options, in order.
class WebViewOptionsChooser : public ActionSheetDelegate {
 public:
  // The hold on the web view is weak because the web view keeps the chooser alive: a strong one
  // would make a ring that is never freed. The generation lets chooseOption drop a choice made for
  // a page that has gone.
  WebViewOptionsChooser(std::weak_ptr<WebView> web, std::uint64_t generation, std::size_t control)
      : web_(std::move(web)), generation_(generation), control_(control) {}
  void clickedButtonAtIndex(ActionSheet& sheet, int buttonIndex) override {
    // A negative index and the cancel button choose nothing. The test also has to come before the
    // cast, which would turn -1 into a huge index.
    if (buttonIndex < 0 || buttonIndex == sheet.cancelButtonIndex()) return;
    if (auto web = web_.lock()) web->chooseOption(generation_, control_, std::size_t(buttonIndex));
  }

 private:
  std::weak_ptr<WebView> web_;
  std::uint64_t generation_;
  std::size_t control_;
};

WebView::WebView(ConstructionKey<WebView>, const Rect& frame) : View(frame) {}

// The subviews and the tap target are set up here and not in the constructor, because addTarget is
// given the shared pointer, which exists once make_shared has returned.
std::shared_ptr<WebView> WebView::create(const Rect& frame) {
  auto web = std::make_shared<WebView>(ConstructionKey<WebView>{}, frame);
  web->scrollView_ = ScrollView::create(Rect(0, 0, frame.width(), frame.height()));
  web->scrollView_->setBackgroundColor(Color::clear());
  web->addSubview(web->scrollView_);
  web->documentView_ = WebDocumentView::create();
  web->documentView_->setBackgroundColor(Color::clear());
  web->scrollView_->addSubview(web->documentView_);
  // Taps on links: the page's own view takes no touches, so the scroll view hears them.
  auto tap = std::make_shared<TapGestureRecognizer>();
  tap->addTarget(web, &WebView::pageTapped);
  web->scrollView_->addGestureRecognizer(tap);
  return web;
}

WebView::~WebView() {
  // The sheet may outlive the web view, held by whoever shows it, so it is told to forget its
  // delegate before the chooser goes. Callbacks of the load need no such care: weak.lock() already
  // gives null while the destructor runs.
  if (auto sheet = optionsSheet_.lock()) sheet->setDelegate({});
  if (operation_) operation_->cancel();
  cancelStyleSheets();
  cancelPictures();
  // The view gives up its hold before letGo looks at the count; the other way round the document
  // would be freed on this thread.
  if (documentView_) documentView_->setDocument(nullptr);
  letGo(std::move(document_));
}

// The list is moved out and the count set to 0 before the first cancel(). Should a cancel report
// back at once, the handler in fetchStyleSheets finds nothing waiting and returns, and the loop
// runs over a list nobody else changes.
void WebView::cancelStyleSheets() {
  auto fetches = std::move(sheetFetches_);
  sheetFetches_.clear();
  sheetsWaiting_ = 0;
  styleSheets_.clear();
  for (auto& fetch : fetches)
    if (fetch) fetch->cancel();
}

net::HttpClientLayer& WebView::client() {
  // Lives as long as the process: operations in flight at exit must not outlive it.
  static auto* layer = new net::HttpClientLayer("");
  return *layer;
}

void WebView::layoutSubviews() {
  View::layoutSubviews();
  scrollView_->setFrame(Rect(0, 0, bounds().width(), bounds().height()));
  layoutDocument();
}

// layoutTarget_ is the size last asked for, not the size shown, so repeated calls at one size
// start one layout. Until a worker delivers, the former document stays on screen. Shown at 320
// wide, then turned to 480 and back before the worker is done, the page takes the first branch:
// the document still fits 320, and the layout for 480 is dropped.
void WebView::layoutDocument() {
  if (!document_) return;
  const Size wanted = bounds().size;
  if (wanted != layoutTarget_) {
    if (laidOutAt(*document_, wanted)) {
      // Back at the size shown: a layout asked for another size is dropped.
      ++layoutGeneration_;
      relayoutInFlight_ = false;
      layoutTarget_ = wanted;
      // The dropped layout may have been the one that would have brought in newly arrived
      // pictures, so a difference in the counts asks for another.
      if (pictures_.size() != documentPictures_) relayout();
    } else {
      relayout();
    }
  }
  sizeContent();
}

// Needs a document: layoutDocument tests for one, and relaidOut has just put one in place.
void WebView::sizeContent() {
  Size size = document_->contentSize();
  documentView_->setFrame(Rect(0, 0, size.width, size.height));
  scrollView_->setContentSize(size);
}

void WebView::fetchPictures() {
  if (!document_) return;
  const auto& wanted = document_->wantedImages();
  // Stored back to front so that pop_back, which is cheap on a vector, takes the pictures in
  // document order: a, b, c is kept as c, b, a, and a is started first.
  picturesToFetch_.assign(wanted.rbegin(), wanted.rend());
  fetchSomePictures(generation_);
}

// Starts one batch and posts itself for the rest, so taps and drawing get their turn in between:
// ten pictures start as 4, 4 and 2 over three turns.
void WebView::fetchSomePictures(std::uint64_t generation) {
  if (generation != generation_) return;  // another page since
  std::weak_ptr<WebView> weak = weakSelf(this);
  for (int started = 0; started < kPicturesStartedPerTurn && !picturesToFetch_.empty(); ++started) {
    // Moved out before pop_back, which destroys the string in the list.
    const std::string address = std::move(picturesToFetch_.back());
    picturesToFetch_.pop_back();
    auto arrived = [weak, generation, address](std::shared_ptr<const Bytes> bytes, const std::string&,
                                               ImageCacheType, bool) {
      if (!bytes || bytes->empty()) return;  // the picture keeps its box
      // Work in flight until the picture is on the page, so a settling loop
      // waits for it.
      auto work = std::make_shared<RunLoop::ExternalWork>(RunLoop::main());
      dispatchBackground([weak, generation, address, bytes, work] {
        std::shared_ptr<const Image> image =
            Image::imageWithData(std::string(bytes->begin(), bytes->end()));
        // Data that is no picture ends here: the work is let go with the callback, and the page
        // keeps the layout it has.
        if (!image) return;
        dispatchMain([weak, generation, address, image, work] {
          if (auto self = weak.lock()) self->pictureArrived(generation, address, image);
        });
      });
    };
    // The handle is kept so that cancelPictures can stop the download when another page is shown.
    pictureFetches_.push_back(ImageDownloadCache::sharedManager().downloadWithURL(address, {}, arrived));
  }
  if (picturesToFetch_.empty()) return;
  dispatchMain([weak, generation] {
    if (auto self = weak.lock()) self->fetchSomePictures(generation);
  });
}

void WebView::pictureArrived(std::uint64_t generation, const std::string& address,
                             std::shared_ptr<const Image> image) {
  if (generation != generation_ || !document_ || !pageLoaded_) return;  // another page since
  pictures_[address] = std::move(image);
  // While a layout is in flight the picture just waits in pictures_. If one arrives and starts a
  // layout and four more come meanwhile, relaidOut finds 5 against 1 and starts a single further
  // layout for the four.
  if (!relayoutInFlight_) relayout();
}

// Leaves the shown document alone and parses the kept html again on a worker. Raising
// layoutGeneration_ makes the result of a layout still in flight stale, so the latest request wins
// whatever order the workers finish in.
void WebView::relayout() {
  relayoutInFlight_ = true;
  const std::uint64_t layoutGeneration = ++layoutGeneration_;
  layoutTarget_ = bounds().size;
  std::weak_ptr<WebView> weak = weakSelf(this);
  // Counted at the same moment as pictures_ is copied for the worker, so that relaidOut can tell
  // whether more came since.
  const std::size_t pictureCount = pictures_.size();
  auto work = std::make_shared<RunLoop::ExternalWork>(RunLoop::main());
  // What the worker needs is captured by value, as the main loop may change these fields while it
  // runs. The weak pointer is locked back on the main loop.
  dispatchBackground([weak, layoutGeneration, pictureCount, work, html = html_, url = pageUrl_, sheets = pageSheets_,
                      pictures = pictures_, size = layoutTarget_, state = formState_] {
    std::shared_ptr<HtmlDocument> document = HtmlDocument::parse(html, url, sheets, pictures, state);
    document->layout(size.width, size.height);
    dispatchMain([weak, layoutGeneration, pictureCount, work, document = std::move(document),
                  chosen = state.chosen]() mutable {
      if (auto self = weak.lock()) self->relaidOut(layoutGeneration, pictureCount, std::move(document), chosen);
    });
  });
}

void WebView::relaidOut(std::uint64_t layoutGeneration, std::size_t pictureCount,
                        std::shared_ptr<HtmlDocument> document, const std::map<std::size_t, std::size_t>& chosen) {
  if (layoutGeneration != layoutGeneration_) {  // another size or page since: never shown
    letGo(std::move(document));
    return;
  }
  relayoutInFlight_ = false;
  // The worker had a copy of the form's state from when it started. Text typed or boxes ticked
  // since are in formState_, and without this line they would vanish from the page.
  document->setFormState(formState_);
  // The former document is kept in a local until documentView_ has taken the new one. letGo then
  // holds the last share and can free it on a worker.
  std::shared_ptr<HtmlDocument> former = std::exchange(document_, std::move(document));
  documentPictures_ = pictureCount;
  documentView_->setDocument(document_);
  letGo(std::move(former));
  sizeContent();
  // More pictures came meanwhile, or another option was chosen, whose label
  // the selects are laid out with.
  if (pictures_.size() != documentPictures_ || chosen != formState_.chosen) relayout();
}

void WebView::cancelPictures() {
  // A batch that fetchSomePictures has already posted finds the list empty and starts nothing.
  picturesToFetch_.clear();
  for (auto& fetch : pictureFetches_)
    if (fetch) fetch->cancel();
  pictureFetches_.clear();
}

void WebView::loadRequest(const UrlRequest& request) {
  // No html means the page is fetched, and no history index means showPage adds it as a new entry.
  navigate(HistoryEntry{request, std::nullopt}, WebViewNavigationType::Other, std::nullopt);
}

void WebView::loadHTMLString(const std::string& html, const std::string& baseURL) {
  UrlRequest request = UrlRequest::requestWithURL(baseURL.empty() ? kBlankAddress : baseURL);
  // The html travels with the entry, so a reload or a step back to this page shows the string
  // again without a request.
  navigate(HistoryEntry{request, html}, WebViewNavigationType::Other, std::nullopt);
}

// A shown page is loaded again in its own place in the history. Before a first page was shown, the
// pending one is tried again, and it joins the history as a new entry if it succeeds.
void WebView::reload() {
  if (pageLoaded_ && !history_.empty()) {
    navigate(history_[historyIndex_], WebViewNavigationType::Reload, historyIndex_);
  } else if (!pending_.request.url.empty()) {
    navigate(pending_, WebViewNavigationType::Reload, std::nullopt);
  }
}

void WebView::stopLoading() { cancelCurrent(); }

bool WebView::canGoBack() const { return !history_.empty() && historyIndex_ > 0; }

bool WebView::canGoForward() const { return !history_.empty() && historyIndex_ + 1 < history_.size(); }

// The place in the history is passed along but not moved yet. showPage moves it, so a load that is
// refused or fails leaves historyIndex_ on the page still shown.
void WebView::goBack() {
  if (canGoBack()) navigate(history_[historyIndex_ - 1], WebViewNavigationType::BackForward, historyIndex_ - 1);
}

void WebView::goForward() {
  if (canGoForward()) navigate(history_[historyIndex_ + 1], WebViewNavigationType::BackForward, historyIndex_ + 1);
}

void WebView::cancelCurrent() {
  if (!loading_) return;
  // Must come before cancel(): a failure reported from within it then carries an old generation,
  // and fail drops it. Otherwise the delegate could hear of the same load twice.
  ++generation_;  // whatever the cancelled load still reports is dropped
  loading_ = false;
  if (operation_) operation_->cancel();
  operation_.reset();
  cancelStyleSheets();
  std::weak_ptr<WebView> weak = weakSelf(this);
  // Copied now, because navigate replaces request_ right after this returns, before the posted
  // call runs.
  std::string url = request_.url;
  dispatchMain([weak, url] {
    auto self = weak.lock();
    if (!self) return;
    if (auto d = self->delegate()) {
      d->didFailLoadWithError(*self, WebViewError{kWebErrorDomain, kWebErrorCancelled, "cancelled", url});
    }
  });
}

void WebView::navigate(const HistoryEntry& entry, WebViewNavigationType type,
                       std::optional<std::size_t> historyIndex) {
  // The delegate may drop the last outside hold on the web view while it is asked; this one keeps
  // the object alive to the end of the method.
  auto keep = shared_from_this();
  if (auto d = delegate()) {
    // Asked before anything changes: a refusal leaves a load in progress running and the page as
    // it is.
    if (!d->shouldStartLoadWithRequest(*this, entry.request, type)) return;
  }
  // Has to run before loading_ and request_ are set below, since it reads both to decide whether
  // and for which address to report a cancelled load.
  cancelCurrent();
  std::uint64_t generation = ++generation_;
  loading_ = true;
  request_ = entry.request;
  pending_ = entry;
  pendingType_ = type;
  pendingHistoryIndex_ = historyIndex;

  std::weak_ptr<WebView> weak = weakSelf(this);
  dispatchMain([weak, generation] {
    auto self = weak.lock();
    // Another load may have begun, or this one been stopped, before the posted call runs; its
    // start is then not reported.
    if (!self || self->generation_ != generation) return;
    if (auto d = self->delegate()) d->webViewDidStartLoad(*self);
  });

  // A page given as a string takes the same way as an answer from the network, on a later turn of
  // the loop, so the caller gets control back before the page is shown.
  if (entry.html) {
    std::string html = *entry.html;
    std::string url = entry.request.url;
    dispatchMain([weak, generation, html, url] {
      if (auto self = weak.lock()) self->finish(generation, html, url);
    });
    return;
  }
  auto parsed = parseUrl(entry.request.url);
  // Failures found here are posted, not reported at once, so the delegate hears of them outside
  // its caller's loadRequest, as it does of a network failure.
  if (!parsed || !parsed->isHttpOrHttps()) {
    dispatchMain([weak, generation] {
      if (auto self = weak.lock()) self->fail(generation, kWebErrorUnsupportedURL, "unsupported URL");
    });
    return;
  }
  // A definite "not reachable" ends the load without a request; with another status the request is
  // tried and may fail by itself.
  if (client().reachabilityStatus() == net::kReachabilityNotReachable) {
    dispatchMain([weak, generation] {
      if (auto self = weak.lock()) self->fail(generation, kWebErrorNotConnected, "the device is offline");
    });
    return;
  }
  net::HttpRequest request = client().requestForUrl(entry.request.method, entry.request.url);
  // A timeout of 0 or less counts as not given.
  request.timeoutSeconds = entry.request.timeoutInterval > 0 ? entry.request.timeoutInterval
                                                             : kUrlRequestDefaultTimeout;
  request.maxAnswerBytes = net::kMaxPageAnswerBytes;
  request.body = entry.request.body;
  // A body goes as a form's fields, as the platform's loading sends one that
  // names no type (a submitted form's are encoded so).
  if (!request.body.empty()) request.headers.set("Content-Type", "application/x-www-form-urlencoded");
  // Both handlers hold the web view weakly and carry the generation of this load, so finish and
  // fail can ignore an answer that comes after another load has begun.
  operation_ = client().send(
      std::move(request),
      [weak, generation](net::HttpOperation& op, const Value&) {
        if (auto self = weak.lock()) self->finish(generation, op.response().body, op.response().url);
      },
      [weak, generation](net::HttpOperation& op, const net::HttpError& error) {
        auto self = weak.lock();
        if (!self) return;
        switch (error.kind) {
          case net::HttpErrorKind::BadStatus:
            // A server's error page is still a page, when it says something.
            if (hasVisibleText(op.response().body)) self->finish(generation, op.response().body, op.response().url);
            else self->fail(generation, kWebErrorBadServerResponse, error.description, error.status);
            break;
          case net::HttpErrorKind::TimedOut:
            self->fail(generation, kWebErrorTimedOut, error.description);
            break;
          case net::HttpErrorKind::Cancelled:
            self->fail(generation, kWebErrorCancelled, error.description);
            break;
          default:
            // An error without a code of its own is reported as a failure to reach the host.
            self->fail(generation, error.code != 0 ? error.code : net::kErrorCannotConnectToHost, error.description);
        }
      });
}

// The sheet fields are emptied so that the first round of preparePage starts with no sheets from
// another load.
void WebView::finish(std::uint64_t generation, const std::string& html, const std::string& url) {
  if (generation != generation_) return;
  operation_.reset();
  styleSheets_.clear();
  sheetFetches_.clear();
  sheetsWaiting_ = 0;
  preparePage(generation, html, url);
}

void WebView::setPageTextPreparer(PageTextPreparer preparer) { pageTextPreparerInUse = preparer; }

WebView::PageTextPreparer WebView::pageTextPreparer() { return pageTextPreparerInUse; }

// Runs one round. The page is parsed with the sheets gathered so far: if it wants others, their
// addresses go back without a layout; if not, it is laid out and scanned as well. The number of
// rounds is bounded, as each one that fetches adds addresses to styleSheets_, up to
// kMaxLinkedStyleSheets.
void WebView::preparePage(std::uint64_t generation, const std::string& html, const std::string& url) {
  std::weak_ptr<WebView> weak = weakSelf(this);
  // Held until the page is taken on the main loop (or dropped), so a settling
  // loop waits for the worker.
  auto work = std::make_shared<RunLoop::ExternalWork>(RunLoop::main());
  const std::string pageUrl = url.empty() ? pending_.request.url : url;
  const PageTextPreparer prepareText = pageTextPreparer();
  // The preparer, the screen's scale and the bounds are read here on the main loop and handed to
  // the worker as values.
  const double scale = Screen::mainScreen().scale();
  dispatchBackground([weak, generation, html, url, pageUrl, work, sheets = styleSheets_, size = bounds().size,
                      prepareText, scale] {
    PreparedPage page;
    page.size = size;
    page.document = HtmlDocument::parse(html, pageUrl, sheets);
    for (const std::string& address : page.document->wantedStyleSheets()) {
      // Counts the sheets already asked for and those about to be, so the limit holds for the page
      // as a whole and not for one round. Beyond it the page is shown without the remaining
      // sheets.
      if (sheets.size() + page.missingSheets.size() >= kMaxLinkedStyleSheets) break;
      if (!sheets.count(address)) page.missingSheets.push_back(address);
    }
    if (page.missingSheets.empty()) {
      page.document->layout(size.width, size.height);
      // The scan supplies the title and the body's markup that scripts ask for; done here, it
      // costs the main loop nothing.
      page.scan = scanHtml(html);
      // A new page shows its top.
      if (prepareText && !weak.expired()) prepareText(*page.document, {0, 0, size.width, size.height}, scale);
    }
    dispatchMain([weak, generation, html, url, work, page = std::move(page)]() mutable {
      if (auto self = weak.lock()) self->prepared(generation, html, url, std::move(page));
    });
  });
}

void WebView::prepared(std::uint64_t generation, const std::string& html, const std::string& url,
                       PreparedPage page) {
  if (generation != generation_) {  // replaced since: never shown
    letGo(std::move(page.document));
    return;
  }
  // A list of missing sheets means that this document was not laid out. It is thrown away, and the
  // next round parses the page afresh with the sheets.
  if (!page.missingSheets.empty()) {
    letGo(std::move(page.document));
    fetchStyleSheets(generation, html, url, page.missingSheets);
  } else if (page.size != bounds().size) {
    // styleSheets_ still holds the sheets, so the new round needs no fetch and just lays the page
    // out at the present size.
    letGo(std::move(page.document));
    preparePage(generation, html, url);  // the web view changed its size since: laid out for that one
  } else {
    showPage(generation, html, url, std::move(page));
  }
}

void WebView::fetchStyleSheets(std::uint64_t generation, const std::string& html, const std::string& url,
                               const std::vector<std::string>& missing) {
  double timeout = pending_.request.timeoutInterval > 0 ? pending_.request.timeoutInterval : kUrlRequestDefaultTimeout;
  // Set to the full number before the first request goes out. Counted up inside the loop, an
  // answer that came at once could bring it to 0 and prepare the page too early.
  sheetsWaiting_ = missing.size();
  std::weak_ptr<WebView> weak = weakSelf(this);
  for (const std::string& address : missing) {
    // The entry also marks the address as asked for. Without it the next round would find a failed
    // sheet missing again and fetch it without end.
    styleSheets_[address];  // a sheet that fails stays empty
    // Each answer (or failure) counts down; the last one prepares the page
    // again, which fetches what the arrived sheets import, or shows the page.
    auto arrived = [weak, generation, html, url, address](const std::string* sheet) {
      auto self = weak.lock();
      // cancelStyleSheets sets the count to 0, so this test also turns away answers that come
      // after it and keeps the count from going below zero.
      if (!self || self->generation_ != generation || self->sheetsWaiting_ == 0) return;
      if (sheet) self->styleSheets_[address] = limitHtmlLength(*sheet, HtmlDocument::kMaxPageBytes);
      if (--self->sheetsWaiting_ > 0) return;
      self->sheetFetches_.clear();
      self->preparePage(generation, html, url);
    };
    net::HttpRequest request = client().requestForUrl("GET", address);
    request.timeoutSeconds = timeout;
    request.maxAnswerBytes = net::kMaxPageAnswerBytes;
    sheetFetches_.push_back(client().send(
        std::move(request),
        [arrived](net::HttpOperation& op, const Value&) { arrived(&op.response().body); },
        [arrived](net::HttpOperation&, const net::HttpError&) { arrived(nullptr); }));
  }
}

// Swaps the whole page in one go on the main loop: what belonged to the former page is stopped or
// cleared first, then the new document goes in, then the history is brought up to date, and the
// delegate hears last.
void WebView::showPage(std::uint64_t generation, const std::string& html, const std::string& url,
                       PreparedPage prepared) {
  if (generation != generation_) return;
  auto keep = shared_from_this();
  loading_ = false;
  html_ = html;
  // The answer's address wins over the requested one, and links and the history then use it; an
  // empty one falls back to the request.
  pageUrl_ = url.empty() ? pending_.request.url : url;
  request_.url = pageUrl_;
  page_ = std::move(prepared.scan);
  cancelPictures();
  dropFieldFocus();  // the field that had the keyboard left with its page
  // Dismissed as if cancelled, which the chooser ignores, so no option is chosen on the page that
  // is leaving.
  if (auto sheet = optionsSheet_.lock()) sheet->dismissWithClickedButtonIndex(sheet->cancelButtonIndex(), false);
  optionsChooser_.reset();
  // Typed text, ticks and choices are kept by the control's index, which would mean other controls
  // on the new page.
  formState_ = {};
  std::shared_ptr<HtmlDocument> former = std::exchange(document_, std::move(prepared.document));
  // Kept for relayout, which parses the page again and must find the same sheets. The clear() that
  // follows is needed because a moved-from map may hold anything.
  pageSheets_ = std::move(styleSheets_);
  styleSheets_.clear();
  pictures_.clear();
  documentPictures_ = 0;
  ++layoutGeneration_;  // what the former page still had in flight is dropped
  relayoutInFlight_ = false;
  // The size the document was laid out for, so that layoutDocument below finds nothing to redo and
  // just sizes the content.
  layoutTarget_ = prepared.size;
  documentView_->setDocument(document_);
  letGo(std::move(former));
  layoutDocument();
  scrollView_->setContentOffset({0, 0});  // a new page shows its top
  pageLoaded_ = true;
  fetchPictures();
  // A reload or a step back or forward names its entry: the place moves and the list stays as it
  // is.
  if (pendingHistoryIndex_ && *pendingHistoryIndex_ < history_.size()) {
    historyIndex_ = *pendingHistoryIndex_;
  } else {
    // A new page cuts off what lay ahead. With A, B, C and A shown, opening D leaves A after the
    // resize to 1, then A, D with the index at 1.
    if (!history_.empty()) history_.resize(historyIndex_ + 1);
    HistoryEntry entry = pending_;
    entry.request.url = pageUrl_;
    history_.push_back(entry);
    historyIndex_ = history_.size() - 1;
  }
  // Comes last because the delegate may start another load or ask for the page from within this
  // call, and by now the state is complete.
  if (auto d = delegate()) d->webViewDidFinishLoad(*this);
}

// The page shown before stays, with its history. loading_ is cleared before the delegate is told,
// so a new load started from that call does not report this one as cancelled too.
void WebView::fail(std::uint64_t generation, int code, const std::string& description, int status) {
  if (generation != generation_) return;
  auto keep = shared_from_this();
  loading_ = false;
  operation_.reset();
  if (auto d = delegate())
    d->didFailLoadWithError(*this, WebViewError{kWebErrorDomain, code, description, request_.url, status});
}

std::string WebView::stringByEvaluatingJavaScriptFromString(const std::string& script) {
  // Recorded before the test for a page, so scripts sent too early are in the list as well.
  scripts_.push_back(script);
  if (!pageLoaded_) return {};
  std::string expression = trimWhitespaceAndNewlines(script);
  while (!expression.empty() && expression.back() == ';') expression.pop_back();
  // Trimmed a second time because blanks may have stood before the semicolon: "document.title ;"
  // would otherwise keep its space and match nothing.
  expression = trimWhitespaceAndNewlines(expression);
  if (expression == kScriptBodyInner) return page_.bodyInner;
  if (expression == kScriptTitle) return page_.title;
  ScriptNames names;
  std::vector<std::string> statements{expression};
  // A call to a function of the page is replaced by that function's statements, with names holding
  // its arguments. Otherwise the expression itself is the one statement. Statements that do not
  // set the hash are passed over.
  if (auto body = calledFunction(html_, expression, names)) statements = std::move(*body);
  for (const auto& statement : statements) {
    if (auto fragment = assignedHash(statement, names)) scrollToAnchor(*fragment);
  }
  return {};
}

void WebView::scrollToAnchor(std::string fragment) {
  if (!fragment.empty() && fragment.front() == '#') fragment.erase(0, 1);
  if (!document_ || fragment.empty()) return;
  // Also sets the scroll view's content size, on which the limits used below depend.
  layoutDocument();
  const auto anchor = document_->anchorFrame(fragment);
  if (!anchor) return;
  // An anchor near the end cannot reach the top: with a largest offset of 600, one at 900 scrolls
  // to 600. The sideways offset is kept.
  const double top = std::clamp(anchor->y(), scrollView_->minimumContentOffset().y,
                                scrollView_->maximumContentOffset().y);
  scrollView_->setContentOffset({scrollView_->contentOffset().x, top});
}

bool WebView::followLink(const std::string& text) {
  // An empty text is refused because a search for a part of the text would find it in the first
  // link drawn.
  if (!pageLoaded_ || !document_ || text.empty()) return false;
  layoutDocument();
  std::vector<HtmlDocument::Link> links = document_->links();
  // A link without an area has no middle to touch and is passed over.
  auto drawn = [](const HtmlDocument::Link& link) { return link.frame.width() > 0 && link.frame.height() > 0; };
  const HtmlDocument::Link* chosen = nullptr;
  for (const auto& link : links) {
    if (drawn(link) && link.text == text) {
      chosen = &link;
      break;
    }
  }
  // Tried after the exact match has failed, so asking for "Help" picks the link "Help" even when
  // "Help and contact" stands before it.
  if (!chosen) {
    for (const auto& link : links) {
      if (drawn(link) && contains(link.text, text)) {
        chosen = &link;
        break;
      }
    }
  }
  if (!chosen) return false;
  // As a finger would: bring the link on screen, then touch the middle of it.
  scrollView_->scrollRectToVisible(chosen->frame, false);
  // The point is in page coordinates, which scrolling does not change, so it still holds after the
  // move.
  Point centre{chosen->frame.midX(), chosen->frame.midY()};
  return openLinkAt(centre);
}

// True means that the touch met a link, whether or not a load followed, so pageTapped does not
// pass the same tap on to a control.
bool WebView::openLinkAt(Point pointInPage) {
  if (!document_) return false;
  std::optional<std::string> address = document_->linkAt(pointInPage);
  if (!address) return false;
  if (hasPrefix(lowercase(trimWhitespaceAndNewlines(*address)), "javascript:")) return true;  // scripts do not run here
  // Tried before navigate: a link to a place on this page must scroll, not load the page again.
  if (openInPage(*address)) return true;
  navigate(HistoryEntry{UrlRequest::requestWithURL(*address), std::nullopt}, WebViewNavigationType::LinkClicked,
           std::nullopt);
  return true;
}

bool WebView::openInPage(const std::string& address) {
  const auto hash = address.find('#');
  // Both addresses are compared without their fragments, so on help#top a link to help#end stays
  // in the page. Neither the delegate nor the history hears of it.
  if (hash == std::string::npos || withoutFragment(address) != withoutFragment(pageUrl_)) return false;
  dropFieldFocus();
  const std::string fragment = address.substr(hash + 1);
  // "#" names no place: the page stays where it is.
  if (!fragment.empty()) scrollToAnchor(percentUnescape(fragment).value_or(fragment));
  return true;
}

void WebView::pageTapped(GestureRecognizer& recognizer) {
  if (recognizer.state() != kGestureRecognized) return;
  const Point point = recognizer.locationInView(documentView_.get());
  // Links come before controls. A tap that meets neither takes the keyboard away.
  if (openLinkAt(point) || tapControlAt(point)) return;
  dropFieldFocus();
}

bool WebView::tapControlAt(Point pointInPage) {
  if (!document_) return false;
  auto control = document_->controlAt(pointInPage);
  // A tap on a control's label acts on the control, as a browser's does.
  if (!control) {
    const auto labelled = document_->labelledControlAt(pointInPage);
    if (!labelled) return false;
    const auto controls = document_->controls();
    // The label gives a position in the list of controls, which is checked before it is used.
    if (*labelled >= controls.size()) return false;
    control = controls[*labelled];
  }
  if (control->disabled) return true;  // takes no finger, as a browser's does not
  if (control->takesText()) {
    focusField(std::move(*control));
    return true;
  }
  // From here on the control takes no text, so a field that had the keyboard loses it before the
  // control acts.
  dropFieldFocus();
  if (control->submits()) {
    submitForm(control->index);
  } else if (control->type == "reset" && (control->tag == "input" || control->tag == "button")) {
    resetForm(control->index);
  } else if (control->isCheckable()) {
    // A radio button can be switched on by a tap but not off; a checkbox changes over.
    document_->setChecked(control->index, control->type == "radio" || !control->checked);
    // Read back from the document as a whole, so the web view's copy matches it and the next
    // relayout starts from the same ticks. Ticks leave the layout as it is, so a redraw is enough.
    formState_.checked = document_->formState().checked;
    documentView_->setNeedsDisplay();
  } else if (control->tag == "select") {
    offerOptions(*control);
  }
  return true;
}

void WebView::offerOptions(const HtmlDocument::FormControl& control) {
  // One sheet at a time: while one is showing, another tap on a select does nothing.
  if (control.options.empty() || optionsSheet()) return;
  optionsChooser_ = std::make_shared<WebViewOptionsChooser>(weakSelf(this), generation_, control.index);
  auto sheet = ActionSheet::initWithTitle("", optionsChooser_, kCancelButtonTitle, "", control.options);
  optionsSheet_ = sheet;
  sheet->showInView(shared_from_this());
  // A disabled option is shown, paler, and takes no finger; the list opens
  // on the option the select shows, as a browser's picker does.
  for (std::size_t option = 0; option < control.options.size(); ++option) {
    auto button = sheet->buttonAtIndex(int(option));
    if (!button) continue;
    // The list of disabled flags may be shorter than the options; an option beyond its end counts
    // as enabled.
    if (option < control.optionDisabled.size() && control.optionDisabled[option]) button->setEnabled(false);
    if (option == control.chosenOption) sheet->buttonList()->scrollRectToVisible(button->frame(), false);
  }
}

std::shared_ptr<ActionSheet> WebView::optionsSheet() const {
  // A sheet that still exists but has left the screen counts as none, so a select can be opened
  // again.
  auto sheet = optionsSheet_.lock();
  return sheet && sheet->isVisible() ? sheet : nullptr;
}

void WebView::chooseOption(std::uint64_t generation, std::size_t index, std::size_t option) {
  if (generation != generation_ || !document_ || !pageLoaded_) return;  // another page since
  document_->chooseOption(index, option);
  // A choice that leaves the document's state as it was needs no new layout.
  if (document_->formState().chosen == formState_.chosen) return;
  formState_.chosen = document_->formState().chosen;
  // The select is as wide as its label: the page is laid out again with it.
  relayout();
}

void WebView::focusField(HtmlDocument::TextField field) {
  // Goes first, because resigning runs didResignFirstResponder, which clears focusedField_: done
  // later, it would wipe out the new field.
  if (isFirstResponder()) forceResignFirstResponder();
  // Set before the web view becomes first responder, since keyboardType and focusedFieldText
  // answer from it. If the web view cannot become first responder, it is cleared again.
  focusedField_ = std::move(field);
  if (!becomeFirstResponder()) focusedField_.reset();
  keepFocusedFieldInSight();
}

// Works out in window coordinates how far the page must move. With the web view from 64 to 480 and
// the keyboard's top at 264, a field from 300 to 330 ends 66 too low and moves by min(66, 236) =
// 66. One from 300 to 600 moves by min(336, 236) = 236, which puts its top at 64.
void WebView::keepFocusedFieldInSight() {
  if (!focusedField_ || !document_ || !window() || !Keyboard::shared().isVisible()) return;
  const auto controls = document_->controls();
  if (focusedField_->index >= controls.size() || controls[focusedField_->index].frame.isEmpty()) return;
  const Rect field = documentView_->convertRectToView(controls[focusedField_->index].frame, nullptr);
  const Rect shown = scrollView_->frameInWindow();
  const double keyboardTop = keyboard_avoidance::keyboardTopInWindowOf(*this);
  const double top = shown.y();
  const double bottom = std::min(shown.maxY(), keyboardTop);
  // The keyboard leaves nothing of the web view to scroll the field into.
  if (bottom <= top) return;
  double distance = 0;
  if (field.y() < top) distance = field.y() - top;
  else if (field.maxY() > bottom) distance = std::min(field.maxY() - bottom, field.y() - top);  // a tall one shows its top
  if (distance == 0) return;
  // A page shorter than what the keyboard leaves of it scrolls into room
  // below its end.
  if (shown.maxY() > keyboardTop) {
    // Set before the offset is clamped below, so that the limit already counts the added room: 480
    // - 264 = 216 in the example above.
    scrollView_->setKeyboardOverlap(shown.maxY() - keyboardTop);
    keyboardRoomGiven_ = true;
  }
  const Point at = scrollView_->contentOffset();
  const double y =
      std::clamp(at.y + distance, scrollView_->minimumContentOffset().y, scrollView_->maximumContentOffset().y);
  if (y != at.y) scrollView_->setContentOffset({at.x, y});
}

void WebView::releaseKeyboardRoom() {
  // The flag limits this to room that keepFocusedFieldInSight gave; an overlap set by someone else
  // is left alone.
  if (!keyboardRoomGiven_) return;
  keyboardRoomGiven_ = false;
  scrollView_->setKeyboardOverlap(0);
}

// Needs a document, which tapControlAt has tested for.
void WebView::resetForm(std::size_t index) {
  document_->resetForm(index);
  if (document_->formState() == formState_) return;
  // Compared before formState_ is overwritten on the next line; afterwards the two would be equal
  // and the selects would keep their former labels.
  const bool choicesChanged = document_->formState().chosen != formState_.chosen;
  formState_ = document_->formState();
  documentView_->setNeedsDisplay();
  // The selects show their markup's options again: laid out with them.
  if (choicesChanged) relayout();
}

// False when the control yields no submission, and nothing is loaded then. Otherwise the form goes
// through navigate like a link, so the delegate may refuse it.
bool WebView::submitForm(std::size_t index) {
  if (!document_) return false;
  auto submission = document_->formSubmission(index);
  if (!submission) return false;
  UrlRequest request = UrlRequest::requestWithURL(submission->address);
  request.method = submission->method;
  request.body = submission->body;
  navigate(HistoryEntry{request, std::nullopt}, WebViewNavigationType::FormSubmitted, std::nullopt);
  return true;
}

void WebView::dropFieldFocus() {
  if (isFirstResponder()) resignFirstResponder();
  // Repeated here although didResignFirstResponder does the same, so that the field and the room
  // are also given up when the web view was not first responder.
  focusedField_.reset();
  releaseKeyboardRoom();
}

void WebView::didResignFirstResponder() {
  focusedField_.reset();
  releaseKeyboardRoom();
}

KeyboardType WebView::keyboardType() const {
  if (!focusedField_) return KeyboardType::Default;
  const std::string& type = focusedField_->type;
  if (type == "number") return KeyboardType::NumberPad;
  if (type == "tel") return KeyboardType::PhonePad;
  if (type == "email") return KeyboardType::EmailAddress;
  if (type == "url") return KeyboardType::URL;
  return KeyboardType::Default;
}

const std::string& WebView::focusedFieldText() const {
  // Static because the method returns a reference, which must outlive the call when there is no
  // typed text to refer to.
  static const std::string kNothingTyped;
  const std::string* typed = focusedField_ ? typedText(focusedField_->index) : nullptr;
  return typed ? *typed : kNothingTyped;
}

// Null means that nothing was recorded for the field, which differs from an empty string, a field
// typed into and emptied again.
const std::string* WebView::typedText(std::size_t index) const {
  auto it = formState_.typed.find(index);
  return it == formState_.typed.end() ? nullptr : &it->second;
}

void WebView::insertText(const std::string& text) {
  if (!focusedField_ || !document_) return;
  // The first key makes the entry. The text is kept here as well as in the document because
  // relaidOut gives this state to each new document.
  std::string& typed = formState_.typed[focusedField_->index];
  typed += text;
  document_->setTypedText(focusedField_->index, typed);
  documentView_->setNeedsDisplay();
  keepFocusedFieldInSight();
}

void WebView::deleteBackward() {
  // The test for an empty text also keeps size() - 1 below from wrapping round to a huge number.
  if (!focusedField_ || !document_ || focusedFieldText().empty()) return;
  std::string& typed = formState_.typed[focusedField_->index];
  // Drops the last character (a whole UTF-8 sequence).
  std::size_t end = typed.size() - 1;
  while (end > 0 && (static_cast<unsigned char>(typed[end]) & 0xC0) == 0x80) --end;
  // For "aé", the bytes 61 C3 A9, end starts at 2; A9 is a continuation byte, so end moves to 1,
  // where C3 begins the character, and erasing from there leaves "a".
  typed.erase(end);
  document_->setTypedText(focusedField_->index, typed);
  documentView_->setNeedsDisplay();
}

// A return in a text area starts a new line; in another field of a form it
// submits the form, as a browser's does; elsewhere the page runs no script
// for it: the keyboard goes.
void WebView::pressReturn() {
  if (focusedField_ && focusedField_->tag == "textarea") {
    insertText("\n");
    return;
  }
  // The index is copied out first, because dropFieldFocus clears focusedField_. In a field that
  // belongs to no form submitForm returns false, and just the keyboard goes.
  const std::optional<std::size_t> field = focusedField_ ? std::optional(focusedField_->index) : std::nullopt;
  dropFieldFocus();
  if (field) submitForm(*field);
}

// Goes through the windows from the last, the front-most, to the first and stops at the first web
// view found; frontMostIn passes over hidden windows.
std::shared_ptr<WebView> WebView::frontMostWebView() {
  auto windows = Application::sharedApplication().windows();
  for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
    if (auto found = frontMostIn(*it)) return found;
  }
  return nullptr;
}

}  // namespace platform
