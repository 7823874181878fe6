#include "platform/net/HttpOperation.h"

#include "platform/foundation/Memory.h"
#include "platform/net/OperationQueueCore.h"

namespace platform::net {

namespace {
// From this size on, the answer's copy of the body readies its pages first.
constexpr std::size_t kLargeBodyBytes = 64 * 1024;
}  // namespace

HttpOperation::HttpOperation(HttpRequest request) : request_(std::move(request)) {}

HttpOperation::~HttpOperation() = default;

void HttpOperation::setCompletionBlocks(SuccessBlock success, FailureBlock failure) {
  success_ = std::move(success);
  failure_ = std::move(failure);
}

void HttpOperation::cancel() {
  cancelled_ = true;
  if (auto queue = queue_.lock()) queue->cancel(shared_from_this());
}

bool HttpOperation::acceptsStatus(const HttpResponse& response, HttpError& error) {
  if (response.status >= 200 && response.status <= 299) return true;
  error = HttpError::make(HttpErrorKind::BadStatus, kErrorBadServerResponse, "status " + std::to_string(response.status),
                          response.status);
  error.body = response.body;
  return false;
}

const Value& HttpOperation::answer() const {
  static const Value none;
  return answer_ ? *answer_ : none;
}

std::shared_ptr<const Value> HttpOperation::jsonOf(const HttpResponse&, const std::shared_ptr<const Value>&) const {
  return nullptr;
}

bool HttpOperation::processResponse(const HttpResponse& response, Value& answer, HttpError& error) const {
  if (!acceptsStatus(response, error)) return false;
  // The body stays in the response (callers read it there after success, and
  // the JSON kinds parse it there), so the answer holds a copy of its own: a
  // large one's pages are made present in one call rather than faulted in one
  // by one on the worker.
  if (response.body.size() >= kLargeBodyBytes) prepareHeapFor(response.body.size());
  answer = dataValue(std::string_view(response.body));
  return true;
}

}  // namespace platform::net
