#include "ui/FailedPage.h"

#include "platform/foundation/Text.h"
#include "platform/ui/HtmlScan.h"
#include "platform/ui/WebView.h"

namespace vorn {

FailedPage failedPageOf(const std::optional<platform::net::HttpError>& error) {
  FailedPage failed;
  if (!error || error->kind != platform::net::HttpErrorKind::BadStatus) return failed;
  failed.notThere = platform::net::statusMeansNotThere(error->status);
  // Bytes that are not UTF-8 make no page, as they make none on success.
  if (platform::isValidUtf8(error->body) && platform::hasVisibleText(error->body)) failed.page = error->body;
  return failed;
}

FailedPage failedPageOf(const platform::WebViewError& error) {
  FailedPage failed;
  failed.notThere = error.code == platform::kWebErrorBadServerResponse && platform::net::statusMeansNotThere(error.status);
  return failed;
}

}  // namespace vorn
