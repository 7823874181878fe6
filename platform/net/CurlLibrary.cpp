#include "platform/net/CurlLibrary.h"

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include "platform/foundation/SharedLibrary.h"

namespace platform::net {
namespace {

std::atomic<const CurlLibrary*> loadedLibrary{nullptr};
std::mutex loadMutex;
std::condition_variable loadDone;
bool loadStarted = false;

[[noreturn]] void cannotLoad(const std::string& why) {
  std::fprintf(stderr, "vorn: cannot load libcurl (%s)\n", why.c_str());
  std::fflush(stderr);
  std::_Exit(127);
}

template <typename F>
void find(void* handle, F& slot, const char* name) {
  if (!platform::findEntryPoint(handle, slot, name)) cannotLoad(std::string("it has no ") + name);
}

const CurlLibrary* load() {
  // The runtime's names, as distributions install it (no development files needed).
  std::string why;
  void* handle = platform::openFirstLibrary({"libcurl.so.4", "libcurl.so"}, why);
  if (!handle) cannotLoad(why);
  // Kept loaded for the rest of the process.
  static CurlLibrary curl{};
#define VORN_CURL(name) find(handle, curl.name, "curl_" #name)
  VORN_CURL(global_init);
  VORN_CURL(easy_init);
  VORN_CURL(easy_cleanup);
  VORN_CURL(easy_setopt);
  VORN_CURL(easy_getinfo);
  VORN_CURL(easy_pause);
  VORN_CURL(easy_strerror);
  VORN_CURL(multi_init);
  VORN_CURL(multi_cleanup);
  VORN_CURL(multi_setopt);
  VORN_CURL(multi_add_handle);
  VORN_CURL(multi_remove_handle);
  VORN_CURL(multi_socket_action);
  VORN_CURL(multi_info_read);
  VORN_CURL(slist_append);
  VORN_CURL(slist_free_all);
  VORN_CURL(url);
  VORN_CURL(url_cleanup);
  VORN_CURL(url_get);
  VORN_CURL(url_set);
  VORN_CURL(free);
  VORN_CURL(getdate);
#undef VORN_CURL
  // Not safe beside other calls of libcurl: made before anyone can call it.
  curl.global_init(CURL_GLOBAL_DEFAULT);
  return &curl;
}

void publish(const CurlLibrary* curl) {
  {
    std::lock_guard lock(loadMutex);
    loadedLibrary.store(curl, std::memory_order_release);
  }
  loadDone.notify_all();
}

// Never destroyed, so that a process ending without endCurlLoading() is not
// stopped by a joinable thread's destructor.
std::thread* loaderThread = nullptr;

}  // namespace

void startLoadingCurl() {
  std::lock_guard lock(loadMutex);
  if (loadStarted) return;
  loadStarted = true;
  // libcurl brings GnuTLS along, for protocols the client never speaks (their
  // libraries initialise it themselves when used), and GnuTLS initialises
  // itself as it is loaded unless told not to: its settings, its crypto and
  // their tables, some 0.7 MB that stay resident. Said here, as the process
  // starts and before any thread that reads the environment; a value the
  // user set stands.
  ::setenv("GNUTLS_NO_IMPLICIT_INIT", "1", /*overwrite=*/0);
  loaderThread = new std::thread([] { publish(load()); });
}

void endCurlLoading() {
  std::thread* loader = nullptr;
  {
    std::lock_guard lock(loadMutex);
    std::swap(loader, loaderThread);
  }
  if (!loader) return;
  // Joined, not only waited for: the thread's own state (OpenSSL keeps some
  // per thread) is released only as it ends.
  loader->join();
  delete loader;
}

const CurlLibrary& curlLibrary() {
  if (const CurlLibrary* curl = loadedLibrary.load(std::memory_order_acquire)) return *curl;
  std::unique_lock lock(loadMutex);
  if (!loadStarted) {
    loadStarted = true;
    lock.unlock();
    publish(load());
    return *loadedLibrary.load(std::memory_order_acquire);
  }
  loadDone.wait(lock, [] { return loadedLibrary.load(std::memory_order_acquire) != nullptr; });
  return *loadedLibrary.load(std::memory_order_acquire);
}

}  // namespace platform::net
