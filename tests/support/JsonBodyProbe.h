#pragma once
// The API clients' own kind of operation (the body's bytes and the JSON they
// hold) with a witness: for every body it reads as JSON it notes the thread it
// read it on and the tree it made, and it may mark each tree as it is made, so
// that a test sees a screen show the worker's tree rather than bytes parsed
// again. Installed as a client's default kind:
//   Vorn5APIClient::sharedClient().setDefaultOperationKind(probedJsonBodyKind(probe));
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/net/JsonBodyOperation.h"

namespace vorn::test {

class JsonBodyProbe {
 public:
  struct Reading {
    std::size_t bodyBytes = 0;
    bool onMainThread = false;
    const platform::Value* tree = nullptr;  // null: the body was no JSON
  };

  // Runs on each tree as it is made, on the thread that reads the body.
  void markTrees(std::function<void(platform::Value&)> mark) {
    std::lock_guard lock(mutex_);
    mark_ = std::move(mark);
  }
  std::vector<Reading> readings() const {
    std::lock_guard lock(mutex_);
    return readings_;
  }

  std::shared_ptr<const platform::Value> read(std::string_view body) {
    auto tree = platform::net::JsonBodyOperation::parseBody(body);
    std::lock_guard lock(mutex_);
    if (tree && mark_) {
      auto marked = std::make_shared<platform::Value>(*tree);
      mark_(*marked);
      tree = std::move(marked);
    }
    readings_.push_back({body.size(), platform::RunLoop::main().isMainThread(), tree.get()});
    return tree;
  }

 private:
  mutable std::mutex mutex_;
  std::function<void(platform::Value&)> mark_;
  std::vector<Reading> readings_;
};

class ProbedJsonBodyOperation : public platform::net::JsonBodyOperation {
 public:
  ProbedJsonBodyOperation(platform::net::HttpRequest request, std::shared_ptr<JsonBodyProbe> probe)
      : JsonBodyOperation(std::move(request)), probe_(std::move(probe)) {}

  std::shared_ptr<const platform::Value> jsonOf(const platform::net::HttpResponse& response,
                                                const std::shared_ptr<const platform::Value>&) const override {
    return probe_->read(response.body);
  }

 private:
  std::shared_ptr<JsonBodyProbe> probe_;
};

inline platform::net::HttpOperationKind probedJsonBodyKind(std::shared_ptr<JsonBodyProbe> probe) {
  return {"probed json body", [](const platform::net::HttpRequest&) { return true; },
          [probe = std::move(probe)](platform::net::HttpRequest request) -> std::shared_ptr<platform::net::HttpOperation> {
            return std::make_shared<ProbedJsonBodyOperation>(std::move(request), probe);
          }};
}

}  // namespace vorn::test
