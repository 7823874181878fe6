#pragma once
// What the portal's parts speak: a request as the HTTP front received it, the
// answer a part gives, and the clock the portal dates with. The front
// (DemoPortal) and every part that answers (the generated content, the
// members' services, the car answers) include this, never each other's
// headers, so the front can know its parts without them knowing it.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace vorn::portal {

inline constexpr char kPortalPlaceholder[] = "{{portal}}";
// In a text fixture: "black" when the request asks for the night theme
// (themeType=black), else "white", so one page can link its theme's sheet.
inline constexpr char kThemePlaceholder[] = "{{theme}}";

// One part of a multipart/form-data body.
struct MultipartPart {
  std::string name;
  std::string filename;     // "" for a plain field
  std::string contentType;  // "" when the part names none
  std::string data;
};

// One request as the portal received it.
struct ReceivedRequest {
  std::string method;
  std::string path;                               // without the query
  std::string query;                              // raw query text, "" when none
  std::multimap<std::string, std::string> params; // decoded query (and form body) parameters
  std::multimap<std::string, std::string> headers;
  std::string body;                               // the bytes as sent (in the log: see kLoggedBodyLimit)
  std::size_t bodySize = 0;                       // the length of the body as sent
  std::vector<MultipartPart> parts;               // a multipart body's parts (plain fields are also params)

  std::string param(const std::string& name) const;  // first value, "" when absent
  bool hasParam(const std::string& name) const;
  std::string header(const std::string& name) const; // case-insensitive, "" when absent
};

// What a registered handler answers.
struct PortalAnswer {
  int status = 200;
  std::string body;
  std::string contentType = "application/json; charset=utf-8";
  std::multimap<std::string, std::string> headers;  // extra headers (Set-Cookie, Location)
  // True when answering changed the members' world (something was kept, taken
  // away or marked read). Such a request is written to the members' store
  // before its answer goes out, and replayed from there when the portal starts
  // again, so a handler that keeps something must keep it from the request and
  // the portal's clock alone. A refused write keeps nothing and stays false.
  bool kept = false;
  // What it kept is only that its member read what it shows (a conversation
  // opened, a list read): asked again under its key it reads afresh, never
  // the resend of a write (portal/WriteKeys.h).
  bool readMark = false;
};

// The portal's clock: whole seconds since 1970 (UTC). Called on the server's
// threads, possibly concurrently.
using PortalClock = std::function<std::int64_t()>;
// A clock that reads `start` now and runs on at real speed from there: a
// portal started beside a client whose clock was set to another moment.
PortalClock clockRunningFrom(std::int64_t start);

// Runs on one of the server's threads; may be called concurrently.
using PortalHandler = std::function<PortalAnswer(const ReceivedRequest&)>;

}  // namespace vorn::portal
