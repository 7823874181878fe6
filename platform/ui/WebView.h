#pragma once
// A view that shows one web page. Pages come through the HTTP layer (only http
// and https addresses are fetched; cookies follow the layer's cookie store, which
// gives a cookie only to the host that set it) or from an HTML string with a base
// address. A loaded page is laid out by the HTML engine (HtmlDocument) at the
// web view's width, again when the width changes, and shown in the web view's
// scroll view, whose content size is the laid-out page; a small scan of the
// HTML answers the title and body scripts. The page's linked style sheets
// (http and https only, at most kMaxLinkedStyleSheets, @import included) come
// through the web view's HTTP client with the cookies it keeps for their host,
// before the page is laid out; a sheet that fails or times out is left out. The page's pictures (http and https
// only) come through the shared picture downloader, which sends no cookie,
// are decoded off the main thread, and lay the page out again as they arrive;
// a picture that fails keeps the box its markup gives. None holds back the
// finish report, which comes once the HTML is parsed and laid out.
//
// The engine's work runs on a worker: a page is parsed, scanned and laid out
// there (again once its sheets arrive, and again with every picture that has
// arrived when pictures come), and the main loop only takes the finished
// document and shows it. Each load has a generation number: what a worker
// finishes for a load that another has replaced since is dropped, never shown.
// The work counts as in flight on the main loop, so a settling loop waits for
// it. Before a new page goes to the main loop, the worker also has the
// renderer prepare the text of the screen it opens on (setPageTextPreparer),
// so that the page's first paint on the main loop finds its glyphs made. A
// change of the web view's size lays the shown page out again on a worker
// too, while the page stays shown as it was laid out; a page whose size
// changed while it was prepared is prepared again at the new size. Layouts
// have their own generation: a newer size or page supersedes what a worker
// still lays out, which is never shown. A document the web view lets go of is
// freed on a worker too.
//
// Every load first asks the delegate shouldStartLoadWithRequest; a refused load
// sends nothing. Then, on later turns of the main loop: webViewDidStartLoad, and
// either webViewDidFinishLoad or didFailLoadWithError. An answer with any HTTP
// status whose page has text to read is a page (as a browser shows a server's
// error page, which says why); one with a failing status and nothing to read
// fails with kWebErrorBadServerResponse (-1011) and its status, so the screen
// can offer what it offers for a page that did not come; failures carry
// the platform's codes: kWebErrorCancelled (-999) when a load is stopped or
// replaced by another, kWebErrorTimedOut (-1001) when no answer came within the
// request's time-out (on the main loop's clock), kWebErrorNotConnected (-1009)
// while the web client's reachability is "not reachable", kWebErrorUnsupportedURL
// (-1002) for any scheme but http and https, and the layer's connection codes
// (-1003, -1004, -1005) when the host cannot be reached.
//
// A tap on a field of the page that takes text (HtmlDocument::textFields) makes
// the web view the first responder with the keyboard the field's type asks
// for (a number pad for "number", a phone pad for "tel", ...); what is typed
// is kept as the field's text, which the page draws in the field and its form
// sends. A tap on a submit button, or a return in a field of a form but a
// text area (where a return starts a new line), submits the form as a
// browser does (asking shouldStartLoadWithRequest with navigation type
// FormSubmitted); a return outside a form, a tap elsewhere on the page, or
// another page, lets the keyboard go. While the keyboard is
// up the field that has it is kept in sight above the keyboard: the page
// scrolls (into room below its end as deep as the keyboard covers it, where
// the page is short) when the field takes the keyboard and as it is typed in.
//
// A tap on a checkbox toggles it, on a radio checks it and unchecks the
// others of its group; a tap on a select offers its options in an action
// sheet (whose list scrolls when they are many, opened on the option shown;
// a disabled option is offered paler and takes no tap), and the one chosen
// is shown in the select and sent with its form. A tap on a control's
// <label> acts on the control; one on a reset button sets its form's
// controls back to their markup. A disabled control takes no tap. What the controls hold stays with the
// page while it is laid out again, and goes with it.
//
// A link to "#" stays where the page is; a link to a place in the shown
// page ("#name", or the page's own address with a fragment) scrolls to that
// anchor as a location.hash does. Neither fetches nor asks the delegate: the
// page stays.
//
// Scripts and checks read the shown page as an accessibility tree gives it:
// its drawn lines, links and fields as views over the page (WebPageNode),
// made when they look (WebDocumentView::readPage), never for drawing.
//
// Scripts are not run but for a few forms: evaluating one records it and
// answers "document.body.innerHTML" and "document.title" from the loaded page,
// "" for anything else or before a page has loaded. An assignment to
// location.hash, written out or in the body of a function the page's scripts
// define and the script calls (as "toanchor(3)" runs the page's
// "function toanchor(n) { location.hash = "#" + n; }"), scrolls the page to
// that anchor: the top of the element with that id, or of the <a> with that
// name, brought to the top of the web view as far as the page reaches.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/HtmlDocument.h"
#include "platform/ui/HtmlScan.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/UrlRequest.h"
#include "platform/ui/View.h"

namespace platform::net {
class HttpClientLayer;
class HttpOperation;
}  // namespace platform::net

namespace platform {

class WebView;
class WebViewOptionsChooser;
class ActionSheet;
class GestureRecognizer;
class HtmlDocument;
class ImageDownloadHandle;
class WebDocumentView;

inline constexpr char kWebErrorDomain[] = "NSURLErrorDomain";
inline constexpr int kWebErrorCancelled = -999;
inline constexpr int kWebErrorUnsupportedURL = -1002;
inline constexpr int kWebErrorTimedOut = -1001;
inline constexpr int kWebErrorNotConnected = -1009;
inline constexpr int kWebErrorBadServerResponse = -1011;

enum class WebViewNavigationType {
  LinkClicked = 0, FormSubmitted = 1, BackForward = 2, Reload = 3, FormResubmitted = 4, Other = 5
};

struct WebViewError {
  std::string domain = kWebErrorDomain;
  int code = 0;
  std::string description;
  std::string failingUrl;
  int status = 0;  // the HTTP status of an answer that failed the page, else 0
};

class WebViewDelegate {
 public:
  virtual ~WebViewDelegate() = default;
  virtual bool shouldStartLoadWithRequest(WebView& webView, const UrlRequest& request,
                                          WebViewNavigationType navigationType) {
    (void)webView; (void)request; (void)navigationType;
    return true;
  }
  virtual void webViewDidStartLoad(WebView& webView) { (void)webView; }
  virtual void webViewDidFinishLoad(WebView& webView) { (void)webView; }
  virtual void didFailLoadWithError(WebView& webView, const WebViewError& error) { (void)webView; (void)error; }
};

class WebView : public View {
 public:
  // Linked style sheets fetched for one page, at most.
  static constexpr std::size_t kMaxLinkedStyleSheets = 16;

  WebView(ConstructionKey<WebView>, const Rect& frame);
  ~WebView() override;
  static std::shared_ptr<WebView> create(const Rect& frame = {});
  std::string className() const override { return "WebView"; }

  std::shared_ptr<WebViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<WebViewDelegate> delegate) { delegate_ = std::move(delegate); }

  void loadRequest(const UrlRequest& request);
  void loadHTMLString(const std::string& html, const std::string& baseURL);
  void reload();
  void stopLoading();
  bool canGoBack() const;
  bool canGoForward() const;
  void goBack();
  void goForward();
  bool isLoading() const { return loading_; }
  // The request of the page shown (its address after redirects), or of the
  // load in progress; empty before any load.
  const UrlRequest& request() const { return request_; }

  std::string stringByEvaluatingJavaScriptFromString(const std::string& script);
  const std::vector<std::string>& evaluatedScripts() const { return scripts_; }
  // Scrolls the loaded page to the anchor `fragment` names ("#name" or "name").
  void scrollToAnchor(std::string fragment);

  // The loaded page: its HTML as received, the address its relative links
  // resolve against, what the scan found in it, and the laid-out document
  // (null before a page has loaded).
  const std::string& loadedHTML() const { return html_; }
  const std::string& baseURL() const { return pageUrl_; }
  const HtmlPage& page() const { return page_; }
  bool hasLoadedPage() const { return pageLoaded_; }
  const std::shared_ptr<HtmlDocument>& document() const { return document_; }

  // A finger on a link of the loaded page: the first drawn link whose text
  // equals `text`, else the first that contains it, scrolled into view and
  // touched where it is drawn. A tap on a link (this, or a real one on the
  // page) asks shouldStartLoadWithRequest with navigation type LinkClicked and
  // the address resolved against the page's base (other schemes as written),
  // then loads it; "javascript:" links do nothing. False when the page draws
  // no such link.
  bool followLink(const std::string& text);
  // The page's field that has the keyboard, and what was typed into it.
  const std::optional<HtmlDocument::TextField>& focusedField() const { return focusedField_; }
  const std::string& focusedFieldText() const;
  // What was typed into the page's control at `index` (HtmlDocument::FormControl),
  // if anything was.
  const std::string* typedText(std::size_t index) const;
  // What the shown page's controls hold now: typed, checked, chosen.
  const HtmlDocument::FormState& formState() const { return formState_; }
  // The sheet of a select's options while it is up, else null.
  std::shared_ptr<ActionSheet> optionsSheet() const;

  bool canBecomeFirstResponder() const override { return focusedField_.has_value(); }
  bool acceptsText() const override { return focusedField_.has_value(); }
  KeyboardType keyboardType() const override;
  void insertText(const std::string& text) override;
  void deleteBackward() override;
  void pressReturn() override;

  // The front-most visible web view on screen (the driver's tap-link target).
  static std::shared_ptr<WebView> frontMostWebView();

  // Settings the page display honours; recorded.
  bool scalesPageToFit() const { return scalesPageToFit_; }
  void setScalesPageToFit(bool on) { scalesPageToFit_ = on; }
  // The view the page scrolls in; its content is the laid-out page.
  std::shared_ptr<ScrollView> scrollView() const { return scrollView_; }
  std::shared_ptr<WebDocumentView> documentView() const { return documentView_; }
  void layoutSubviews() override;

  // What a worker does with a new page after laying it out, before the main
  // loop shows it: given the part of the page the web view opens on and the
  // screen's scale. The renderer sets it (to make the glyphs that part draws);
  // none is set in a process that never draws.
  using PageTextPreparer = void (*)(const HtmlDocument& document, const Rect& shown, double scale);
  static void setPageTextPreparer(PageTextPreparer preparer);
  static PageTextPreparer pageTextPreparer();

  // The HTTP client every web view loads through; its reachability status says
  // whether the device is offline (tests and the driver set it).
  static net::HttpClientLayer& client();

 private:
  struct HistoryEntry {
    UrlRequest request;
    std::optional<std::string> html;  // a page loaded from a string
  };
  void navigate(const HistoryEntry& entry, WebViewNavigationType type, std::optional<std::size_t> historyIndex);
  void cancelCurrent();
  // What a worker made of a page: the document laid out, and the scan; or,
  // when the page links sheets not fetched yet, their addresses (and no layout).
  struct PreparedPage {
    Size size;  // the web view's, which the document is laid out at
    std::shared_ptr<HtmlDocument> document;
    HtmlPage scan;
    std::vector<std::string> missingSheets;
  };
  // The page's HTML arrived: its linked sheets are fetched, then it is shown.
  void finish(std::uint64_t generation, const std::string& html, const std::string& url);
  // Parses the page on a worker with the sheets fetched so far; what comes
  // back goes to `prepared` on the main loop.
  void preparePage(std::uint64_t generation, const std::string& html, const std::string& url);
  void prepared(std::uint64_t generation, const std::string& html, const std::string& url, PreparedPage page);
  // Fetches the sheets the page asks for that are not fetched yet; once all
  // have answered (or failed), the page is prepared again.
  void fetchStyleSheets(std::uint64_t generation, const std::string& html, const std::string& url,
                        const std::vector<std::string>& missing);
  void showPage(std::uint64_t generation, const std::string& html, const std::string& url, PreparedPage page);
  void fail(std::uint64_t generation, int code, const std::string& description, int status = 0);
  // Follows the link drawn at a point of the page, if any.
  bool openLinkAt(Point pointInPage);
  // Takes a link to a place in the shown page (its address resolved, with a
  // fragment): true when it is one, scrolled to.
  bool openInPage(const std::string& address);
  void pageTapped(GestureRecognizer& recognizer);
  // Takes a tap on the control drawn at a point of the page, if any: a field
  // takes the keyboard, a submit button submits its form.
  bool tapControlAt(Point pointInPage);
  void focusField(HtmlDocument::TextField field);
  // Scrolls the page so that the focused field shows above the keyboard.
  void keepFocusedFieldInSight();
  void releaseKeyboardRoom();
  // Offers the options of the select at `control`; the one chosen is kept,
  // unless another page came since.
  void offerOptions(const HtmlDocument::FormControl& control);
  void chooseOption(std::uint64_t generation, std::size_t index, std::size_t option);
  // Sets the controls of the form of the control at `index` back to their markup.
  void resetForm(std::size_t index);
  // Loads what the form of the control at `index` sends; false outside a form.
  bool submitForm(std::size_t index);
  void dropFieldFocus();
  void didResignFirstResponder() override;
  // Sees that the document is laid out at the web view's size (on a worker
  // when it is not), and sizes the scroll view's content to the one shown.
  void layoutDocument();
  void sizeContent();
  // Fetches the document's pictures, a few a turn of the loop; each that
  // arrives lays the page out again.
  void fetchPictures();
  void fetchSomePictures(std::uint64_t generation);
  void pictureArrived(std::uint64_t generation, const std::string& address, std::shared_ptr<const Image> image);
  // Lays the shown page out again on a worker at the web view's size with
  // every picture arrived so far; the result is shown unless a newer layout
  // was asked for since.
  void relayout();
  void relaidOut(std::uint64_t layoutGeneration, std::size_t pictureCount, std::shared_ptr<HtmlDocument> document,
                 const std::map<std::size_t, std::size_t>& chosen);
  void cancelPictures();
  void cancelStyleSheets();

  std::weak_ptr<WebViewDelegate> delegate_;
  std::shared_ptr<ScrollView> scrollView_;
  std::shared_ptr<WebDocumentView> documentView_;
  std::shared_ptr<HtmlDocument> document_;
  std::vector<std::shared_ptr<ImageDownloadHandle>> pictureFetches_;
  std::vector<std::string> picturesToFetch_;  // not started yet, the next last
  // The shown page's sheets and the pictures that arrived for it, which a
  // layout again on a worker parses it with.
  std::map<std::string, std::string> pageSheets_;
  std::map<std::string, std::shared_ptr<const Image>> pictures_;
  std::size_t documentPictures_ = 0;  // how many of them the shown document was laid out with
  // Bumped by every layout asked of a worker and every page shown: a result
  // of an older one is dropped.
  std::uint64_t layoutGeneration_ = 0;
  Size layoutTarget_;  // the size the shown document, or the newest layout asked for, is laid out at
  bool relayoutInFlight_ = false;
  // The linked sheets of the page being loaded: fetched (a failed one empty), in flight.
  std::map<std::string, std::string> styleSheets_;
  std::vector<std::shared_ptr<net::HttpOperation>> sheetFetches_;
  std::size_t sheetsWaiting_ = 0;
  UrlRequest request_;
  bool loading_ = false;
  std::uint64_t generation_ = 0;
  std::shared_ptr<net::HttpOperation> operation_;
  HistoryEntry pending_;
  std::optional<std::size_t> pendingHistoryIndex_;
  WebViewNavigationType pendingType_ = WebViewNavigationType::Other;
  std::vector<HistoryEntry> history_;
  std::size_t historyIndex_ = 0;  // valid when history_ is not empty
  std::string html_;
  std::string pageUrl_;
  HtmlPage page_;
  bool pageLoaded_ = false;
  std::vector<std::string> scripts_;
  bool scalesPageToFit_ = false;
  std::optional<HtmlDocument::TextField> focusedField_;
  // What the shown page's controls hold, by index: each document laid out
  // for the page is given it.
  HtmlDocument::FormState formState_;
  // The sheet of a select's options that is up, and what hears its choice.
  std::weak_ptr<ActionSheet> optionsSheet_;
  std::shared_ptr<WebViewOptionsChooser> optionsChooser_;
  friend class WebViewOptionsChooser;
  bool keyboardRoomGiven_ = false;
};

}  // namespace platform
