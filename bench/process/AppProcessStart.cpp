// Every bench program starts as the client's own process does (app/main.cpp):
// one heap for all threads, set before any thread starts, and libcurl loading
// on a thread of its own from the start. So the first sample a bench takes is
// what a screen of the running app meets, not a load the app made at its
// start on another thread (libcurl and its TLS library's tables cost the first
// request some 10 ms of the caller's CPU when nothing loaded them before).
#include "platform/foundation/Memory.h"
#include "platform/net/CurlLibrary.h"

namespace {

struct AppProcessStart {
  AppProcessStart() {
    platform::keepFreedMemoryForReuse();
    platform::net::startLoadingCurl();
  }
  ~AppProcessStart() { platform::net::endCurlLoading(); }
  AppProcessStart(const AppProcessStart&) = delete;
  AppProcessStart& operator=(const AppProcessStart&) = delete;
};

const AppProcessStart started;

}  // namespace
