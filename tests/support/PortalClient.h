#pragma once
// An HTTP client of a demo portal under test, on loopback. The library's own
// time-outs (5 s to connect, to read an answer, to write a body) would fail a
// test of a portal that is only slow: under the sanitizers, on a busy CI
// machine, a large body or a big generated page takes longer than that. Here
// they only guard against a portal that never answers; a test that means a
// time-out sets its own after this.
#include <httplib.h>

#include <nlohmann/json.hpp>
#include <string>

namespace vorn::test {

inline constexpr int kPortalClientGuardSeconds = 120;

inline httplib::Client portalClient(const std::string& baseUrl) {
  httplib::Client client(baseUrl);
  client.set_connection_timeout(kPortalClientGuardSeconds);
  client.set_read_timeout(kPortalClientGuardSeconds);
  client.set_write_timeout(kPortalClientGuardSeconds);
  return client;
}

// The portal listening on 127.0.0.1 at `port`.
inline httplib::Client portalClient(int port) { return portalClient("http://127.0.0.1:" + std::to_string(port)); }

// The text of `field` in the JSON object the portal at `baseUrl` answers a GET
// of `path` with, as a client reaching it there is answered ("" when none).
inline std::string portalAnswerText(const std::string& baseUrl, const std::string& path, const std::string& field) {
  auto client = portalClient(baseUrl);
  const auto answer = client.Get(path);
  if (!answer) return {};
  const auto json = nlohmann::json::parse(answer->body, nullptr, false);
  if (!json.is_object() || !json.contains(field) || !json[field].is_string()) return {};
  return json[field].get<std::string>();
}

}  // namespace vorn::test
