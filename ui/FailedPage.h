#pragma once
// One rule for every page the client loads (a thread's page, an article, its
// comments, the in-app web page) when the load failed: an answer that brought a
// page of its own with text to read (the portal's "该帖子不存在或已被删除" for a
// thread it does not have) is shown as that page, as a browser shows a
// server's error page; and an answer that says the address names nothing (404,
// 410) offers no reload, since asking again cannot bring it. Every other
// failure (no connection, a time-out, an empty error answer) offers the
// screen's reload as before.
//
// Pages loaded by a web view get the first half from the web view itself; the
// screens that fetch a page through the API client and hand its HTML to a web
// view read the failure here.
#include <optional>
#include <string>

#include "platform/net/HttpError.h"

namespace platform {
struct WebViewError;
}

namespace vorn {

// The words a reload placeholder shows instead of its reload for a page that
// is not there.
inline constexpr char kPageNotThereText[] = "该页面不存在";

struct FailedPage {
  std::string page;       // the answer's own page, when it has text to read
  bool notThere = false;  // the address names nothing the portal has
  bool saysWhy() const { return !page.empty(); }
  bool offersReload() const { return !notThere; }
};

// A failed fetch as the API client reports it (no error: no page and a reload).
FailedPage failedPageOf(const std::optional<platform::net::HttpError>& error);
// A web view's failed load: its error page was shown already when it said something.
FailedPage failedPageOf(const platform::WebViewError& error);

}  // namespace vorn
