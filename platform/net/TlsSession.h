#pragma once
// TLS over a connected, non-blocking socket, for https addresses: the system's
// TLS library (OpenSSL 3) is loaded when the first session is opened, so a
// client that only speaks plain HTTP never maps it. The peer's certificate is
// checked against the system's trusted authorities and the host's name.
#include <cstddef>
#include <memory>
#include <string>

namespace platform::net {

class TlsSession {
 public:
  // What one step did: it is done, or waits until the socket can be read or
  // written, or the peer closed the session, or it failed (error()).
  enum class Io { Done, WantRead, WantWrite, Closed, Failed };

  // nullptr, with `why` set, when TLS cannot be had here.
  static std::unique_ptr<TlsSession> open(int fd, const std::string& host, std::string* why);
  ~TlsSession();
  TlsSession(const TlsSession&) = delete;
  TlsSession& operator=(const TlsSession&) = delete;

  Io handshake();
  Io read(char* buffer, std::size_t size, std::size_t* got);
  Io write(const char* data, std::size_t size, std::size_t* put);
  // Why the last step failed.
  const std::string& error() const { return error_; }

 private:
  explicit TlsSession(void* ssl) : ssl_(ssl) {}
  Io step(int result);

  void* ssl_;
  std::string error_;
};

}  // namespace platform::net
