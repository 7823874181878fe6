/*
 * Runs the client side of TLS through function pointers looked up in the system's library, so the
 * program needs neither its headers nor a link to it. The table and its one context are filled on
 * first use and shared by every session. A session is opened on a socket, then shaken hands, then
 * read and written. Any call that does not succeed at once goes through one function, which turns
 * the library's error code into a wait, a close or a failure with text.
 */
#include "platform/net/TlsSession.h"

#include <dlfcn.h>
#include <signal.h>

#include <mutex>

namespace platform::net {
namespace {

// The few entry points used, as the library's ABI has them.
constexpr int kErrorWantRead = 2;     // SSL_ERROR_WANT_READ
constexpr int kErrorWantWrite = 3;    // SSL_ERROR_WANT_WRITE
constexpr int kErrorZeroReturn = 6;   // SSL_ERROR_ZERO_RETURN
constexpr int kVerifyPeer = 1;        // SSL_VERIFY_PEER
constexpr int kControlServerName = 55;  // SSL_CTRL_SET_TLSEXT_HOSTNAME
constexpr long kNameTypeHost = 0;       // TLSEXT_NAMETYPE_host_name
constexpr long kVerifyOk = 0;           // X509_V_OK

// Each pointer's type is written by hand and must match the library's ABI: the lookup goes by name
// alone, so neither compiler nor loader notices a wrong signature.
struct Library {
  void* (*clientMethod)() = nullptr;
  void* (*newContext)(void*) = nullptr;
  int (*useDefaultTrust)(void*) = nullptr;
  void (*setVerify)(void*, int, void*) = nullptr;
  void* (*newSession)(void*) = nullptr;
  void (*freeSession)(void*) = nullptr;
  int (*setFd)(void*, int) = nullptr;
  long (*control)(void*, int, long, void*) = nullptr;
  int (*setHost)(void*, const char*) = nullptr;
  int (*connect)(void*) = nullptr;
  int (*read)(void*, void*, int) = nullptr;
  int (*write)(void*, const void*, int) = nullptr;
  int (*getError)(const void*, int) = nullptr;
  long (*verifyResult)(const void*) = nullptr;
  const char* (*verifyText)(long) = nullptr;
  unsigned long (*nextError)() = nullptr;
  void (*errorText)(unsigned long, char*, std::size_t) = nullptr;
  void* context = nullptr;  // shared by every session; never freed
  std::string missing;      // why TLS cannot be had, "" when it can
};

template <typename F>
bool find(void* handle, const char* name, F& out) {
  out = reinterpret_cast<F>(dlsym(handle, name));
  return out != nullptr;
}

// The outcome of the first call is final: a failed load also counts as done for call_once, so
// later calls find the same `missing` text and do not try again.
const Library& library() {
  static Library lib;
  static std::once_flag once;
  std::call_once(once, [] {
    // The library writes to the socket without asking the system to spare
    // the process the signal of a connection the peer closed: a closed
    // connection must be an error, not the end of the program.
    struct sigaction current {};
    // Only the default action is replaced, so a handler the program installed before stays. The
    // setting holds for the whole process.
    if (sigaction(SIGPIPE, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) signal(SIGPIPE, SIG_IGN);
    void* handle = dlopen("libssl.so.3", RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      lib.missing = "TLS is not available: libssl.so.3 cannot be loaded";
      return;
    }
    // The X509_ and ERR_ names live in libcrypto; dlsym finds them through this handle because it
    // also searches the library's dependencies. The chain stops at the first name not found and
    // leaves the later pointers null, so nothing may be called unless `missing` is empty.
    bool all = find(handle, "TLS_client_method", lib.clientMethod) && find(handle, "SSL_CTX_new", lib.newContext) &&
               find(handle, "SSL_CTX_set_default_verify_paths", lib.useDefaultTrust) &&
               find(handle, "SSL_CTX_set_verify", lib.setVerify) && find(handle, "SSL_new", lib.newSession) &&
               find(handle, "SSL_free", lib.freeSession) && find(handle, "SSL_set_fd", lib.setFd) &&
               find(handle, "SSL_ctrl", lib.control) && find(handle, "SSL_set1_host", lib.setHost) &&
               find(handle, "SSL_connect", lib.connect) && find(handle, "SSL_read", lib.read) &&
               find(handle, "SSL_write", lib.write) && find(handle, "SSL_get_error", lib.getError) &&
               find(handle, "SSL_get_verify_result", lib.verifyResult) &&
               find(handle, "X509_verify_cert_error_string", lib.verifyText) &&
               find(handle, "ERR_get_error", lib.nextError) && find(handle, "ERR_error_string_n", lib.errorText);
    if (!all) {
      lib.missing = "TLS is not available: libssl.so.3 lacks an entry point";
      return;
    }
    lib.context = lib.newContext(lib.clientMethod());
    if (!lib.context) {
      lib.missing = "TLS is not available: no TLS context";
      return;
    }
    lib.useDefaultTrust(lib.context);
    // With peer verification on, a certificate that does not check out makes the handshake itself
    // fail; no callback overrides the library's verdict.
    lib.setVerify(lib.context, kVerifyPeer, nullptr);
  });
  return lib;
}

}  // namespace

std::unique_ptr<TlsSession> TlsSession::open(int fd, const std::string& host, std::string* why) {
  const Library& lib = library();
  if (!lib.missing.empty()) {
    *why = lib.missing;
    return nullptr;
  }
  void* ssl = lib.newSession(lib.context);
  if (!ssl) {
    *why = "TLS: cannot make a session";
    return nullptr;
  }
  // Owned from here on, so the early return below frees the library's session too. The descriptor
  // stays the caller's: SSL_set_fd does not make the session close it.
  std::unique_ptr<TlsSession> session(new TlsSession(ssl));
  if (lib.setFd(ssl, fd) != 1 || lib.setHost(ssl, host.c_str()) != 1) {
    *why = "TLS: cannot set up the session for " + host;
    return nullptr;
  }
  // Tells the server which host is wanted, so one serving several names can pick the right
  // certificate. It goes through SSL_ctrl because the usual call is a macro with no symbol to look
  // up.
  lib.control(ssl, kControlServerName, kNameTypeHost, const_cast<char*>(host.c_str()));
  return session;
}

TlsSession::~TlsSession() { library().freeSession(ssl_); }

// Must follow the failed call directly on the same thread, as SSL_get_error also looks at that
// thread's error queue. Either wait can come from any operation: a read may need to write first.
TlsSession::Io TlsSession::step(int result) {
  const Library& lib = library();
  const int code = lib.getError(ssl_, result);
  if (code == kErrorWantRead) return Io::WantRead;
  if (code == kErrorWantWrite) return Io::WantWrite;
  if (code == kErrorZeroReturn) return Io::Closed;
  // Asked before the queue, which for a refused certificate holds only a general handshake error;
  // the verdict gives the actual reason.
  if (const long verdict = lib.verifyResult(ssl_); verdict != kVerifyOk) {
    error_ = std::string("the server's certificate is not trusted: ") + lib.verifyText(verdict);
  } else if (const unsigned long e = lib.nextError()) {
    char text[256];
    lib.errorText(e, text, sizeof text);
    error_ = text;
  } else {
    error_ = result == 0 ? "the connection closed" : "the connection failed";
  }
  // The queue belongs to the thread, not the session: entries left here would make the next
  // SSL_get_error, even for another session, report a failure that is not its own.
  while (lib.nextError()) {
  }
  return Io::Failed;
}

// Called again after each wait, once the socket is ready, until it gives Done, Closed or Failed.
TlsSession::Io TlsSession::handshake() {
  const int result = library().connect(ssl_);
  return result == 1 ? Io::Done : step(result);
}

// `got` is set only with Done.
TlsSession::Io TlsSession::read(char* buffer, std::size_t size, std::size_t* got) {
  const int result = library().read(ssl_, buffer, static_cast<int>(size));
  if (result > 0) {
    *got = static_cast<std::size_t>(result);
    return Io::Done;
  }
  return step(result);
}

TlsSession::Io TlsSession::write(const char* data, std::size_t size, std::size_t* put) {
  // The library takes an int, so a larger size is cut: 3 GiB offered goes in as 1073741824 bytes,
  // and the caller sends the rest from `put` on. After a wait the same data and size must be
  // offered again, or the library refuses the retry.
  const int result = library().write(ssl_, data, static_cast<int>(std::min<std::size_t>(size, 1 << 30)));
  if (result > 0) {
    *put = static_cast<std::size_t>(result);
    return Io::Done;
  }
  return step(result);
}

}  // namespace platform::net
