#include "portal/DemoPortal.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <fstream>
#include <list>
#include <mutex>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string_view>
#include <strings.h>
#include <thread>

#include "platform/foundation/Files.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/Value.h"
#include "portal/CarConditionAnswer.h"
#include "portal/CarParameterAnswer.h"
#include "portal/CityLookupAnswer.h"
#include "portal/DailySignIn.h"
#include "portal/DemoCatalogue.h"
#include "portal/DemoContent.h"
#include "portal/ForumPosting.h"
#include "portal/HeadPictureUpload.h"
#include "portal/IdNumbering.h"
#include "portal/JsonAnswer.h"
#include "portal/KeptNames.h"
#include "portal/MemberRegistration.h"
#include "portal/MemberText.h"
#include "portal/MemoryMembersStore.h"
#include "portal/MultipartBody.h"
#include "portal/PictureComments.h"
#include "portal/PortalEdition.h"
#include "portal/PortalText.h"
#include "portal/PrivateMessages.h"
#include "portal/RepliesToMe.h"
#include "portal/ShownNames.h"
#include "portal/SqliteMembersStore.h"
#include "portal/SystemNotices.h"
#include "portal/ThreadModeration.h"
#include "portal/UnreadCounts.h"
#include "portal/WorldFileLock.h"
#include "portal/WriteKeys.h"
#include "portal/pictures/PictureGenerator.h"

namespace vorn::portal {

namespace {

constexpr char kRouteTableFile[] = "routes.json";
constexpr char kRouteTopicFolder[] = "routes";
constexpr char kJsonContentType[] = "application/json; charset=utf-8";
constexpr char kLoopbackHost[] = "127.0.0.1";
constexpr char kContentLengthHeader[] = "Content-Length";
// Where an article's page is read ("id").
constexpr char kArticleWebPagePath[] = "/cms/interface/5.0/iPhone_news.php";
// The failure a refused body is answered with, in the shape the client reads
// the portal's failures: {"status": 0, "msg": ...}.
constexpr char kFailureStatusKey[] = "status";
constexpr char kFailureMessageKey[] = "msg";
constexpr char kUnreadableBodyMessage[] = "请求无法读取";
constexpr char kOversizedBodyMessage[] = "请求内容过大";
// Why the world's file does not read when another program (a reader, a
// writer of its own) holds SQLite's lock on it.
constexpr char kHeldByAnotherProcess[] = "held by another process";
constexpr int kUnreadableBodyStatus = 400;
constexpr int kOversizedBodyStatus = 413;

// What the pre-routing step changed of a request before the library reads its
// body, and what its answer must do after. One connection's requests are read
// and answered on one thread, one after the other.
struct RequestRewrite {
  // The Content-Type of a multipart body read raw (see start()).
  std::string multipartContentType;
  // A "Content-Length: 0" stands for the body the request did not announce.
  bool addedEmptyLength = false;
  // The answer ends its connection: bytes the request announced are unread.
  bool closeAfterAnswer = false;
};
thread_local RequestRewrite tRewrite;

// The portal's time while this thread answers (or replays) a request from the
// members' world: every handler of one request reads the one time the store
// keeps beside it.
thread_local std::optional<std::int64_t> tAnsweredAt;

// The parameters of a thread and a reply where the client names the photos it
// uploaded by the portal's address: the message and the list of photos.
constexpr const char* kPostedTextParams[] = {"message", "postmessage", "image_name"};

struct Route {
  std::string path;
  bool prefix = false;  // "path*": every path starting with `path`
  std::vector<std::pair<std::string, std::string>> match;
  std::string file;
  std::string body;
  bool hasBody = false;
  std::string contentType;
  int status = 200;
  // An entry that names no parameter value (no "match", or only "*"): a
  // default for its path, tried after the generated content.
  bool isDefault() const {
    return std::all_of(match.begin(), match.end(), [](const auto& m) { return m.second == "*"; });
  }
};

bool iequals(const std::string& a, const std::string& b) {
  return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

bool startsWithNoCase(const std::string& text, const std::string& prefix) {
  return text.size() >= prefix.size() && strncasecmp(text.data(), prefix.data(), prefix.size()) == 0;
}

std::string contentTypeForFile(const std::string& file) {
  auto endsWith = [&](const char* ext) {
    std::string e(ext);
    return file.size() >= e.size() && file.compare(file.size() - e.size(), e.size(), e) == 0;
  };
  if (endsWith(".json")) return kJsonContentType;
  if (endsWith(".html") || endsWith(".htm")) return "text/html; charset=utf-8";
  if (endsWith(".plist") || endsWith(".xml")) return "text/xml; charset=utf-8";
  if (endsWith(".png")) return "image/png";
  if (endsWith(".jpg") || endsWith(".jpeg")) return "image/jpeg";
  if (endsWith(".gif")) return "image/gif";
  return "text/plain; charset=utf-8";
}

// A fixture name stays inside the fixtures folder.
bool isSafeRelativePath(const std::string& path) {
  if (path.empty() || path.front() == '/' || path.find('\0') != std::string::npos) return false;
  std::stringstream parts(path);
  std::string part;
  while (std::getline(parts, part, '/')) {
    if (part == "..") return false;
  }
  return true;
}

std::optional<std::string> readWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream out;
  out << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return out.str();
}

// Appends the routes of one table file to `routes`; false (with `error`) when
// the file is not a valid table.
bool appendRouteTable(const std::string& tablePath, std::vector<Route>& routes, std::string* error) {
  auto text = readWholeFile(tablePath);
  if (!text) {
    if (error) *error = "cannot read the route table " + tablePath;
    return false;
  }
  auto table = platform::parseJson(*text, error);
  if (!table || !platform::isArray(*table)) {
    if (error) *error = tablePath + ": " + (error && !error->empty() ? *error : "the route table is not a JSON array");
    return false;
  }
  for (const auto& entry : *table) {
    Route route;
    route.path = platform::plainTextOf(entry, "path");
    if (route.path.empty()) continue;
    if (route.path.back() == '*') {
      route.prefix = true;
      route.path.pop_back();
    }
    const auto& match = platform::valueFor(entry, "match");
    if (platform::isDictionary(match)) {
      for (const auto& [name, value] : match.items()) {
        route.match.emplace_back(name, platform::plainTextOf(value));
      }
    }
    route.file = platform::plainTextOf(entry, "file");
    if (platform::hasKey(entry, "body")) {
      const auto& body = platform::valueFor(entry, "body");
      route.body = platform::isText(body) ? platform::plainTextOf(body) : platform::toJson(body);
      route.hasBody = true;
    } else if (!isSafeRelativePath(route.file)) {
      if (error) *error = "route " + route.path + ": bad fixture file \"" + route.file + "\"";
      return false;
    }
    route.contentType = platform::plainTextOf(entry, "contentType");
    if (route.contentType.empty()) {
      route.contentType = route.hasBody ? std::string(kJsonContentType) : contentTypeForFile(route.file);
    }
    if (platform::hasKey(entry, "status")) {
      route.status = static_cast<int>(platform::intValueOf(entry, "status"));
    }
    routes.push_back(std::move(route));
  }
  return true;
}

// The route table: <fixtures>/routes.json first, then every routes/*.json in
// name order (one file per topic), earlier entries winning.
std::optional<std::vector<Route>> loadRoutes(const std::string& fixturesDir, std::string* error) {
  std::vector<Route> routes;
  struct stat folder {};
  if (stat(fixturesDir.c_str(), &folder) != 0 || !S_ISDIR(folder.st_mode)) {
    if (error) *error = "no fixtures folder at " + fixturesDir;
    return std::nullopt;
  }
  std::vector<std::string> tables;
  std::string mainTable = fixturesDir + "/" + kRouteTableFile;
  struct stat file {};
  if (stat(mainTable.c_str(), &file) == 0) tables.push_back(mainTable);
  const std::string topicFolder = fixturesDir + "/" + kRouteTopicFolder;
  for (const auto& name : platform::listDirectory(topicFolder)) {
    if (name.size() > 5 && name.compare(name.size() - 5, 5, ".json") == 0) tables.push_back(topicFolder + "/" + name);
  }
  // A folder without tables serves only pictures and handlers.
  for (const auto& table : tables) {
    if (!appendRouteTable(table, routes, error)) return std::nullopt;
  }
  return routes;
}

bool isTextContentType(const std::string& contentType) {
  return !startsWithNoCase(contentType, "image/") && !startsWithNoCase(contentType, "application/octet-stream");
}

// The address the client reached us by: its Host header when that is a plain
// host[:port], else our loopback address.
std::string portalAddressFor(const ReceivedRequest& request, const std::string& fallback) {
  std::string host = request.header("Host");
  bool plain = !host.empty() && host.size() < 256;
  for (char c : host) {
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == ':' || c == '[' || c == ']')) {
      plain = false;
    }
  }
  return plain ? "http://" + host : fallback;
}

std::string replaceToken(std::string bytes, const std::string& token, const std::string& value) {
  for (auto pos = bytes.find(token); pos != std::string::npos; pos = bytes.find(token, pos)) {
    bytes.replace(pos, token.size(), value);
    pos += value.size();
  }
  return bytes;
}

std::string expandPlaceholders(std::string bytes, const std::string& portalAddress) {
  return replaceToken(std::move(bytes), kPortalPlaceholder, portalAddress);
}

// A record's web address, the one its summary gives to share or copy
// ("/bbs/thread-<id>.html", "/news/<id>.html", "/cms/article/<id>.html"), is
// read as the address of the record's page: a shared link opens what it names.
void readAsRecordPage(ReceivedRequest& request) {
  static const std::regex threadAddress(R"(/bbs/thread-(\d+)\.html)");
  static const std::regex articleAddress(R"((?:/news|/cms/article)/(\d+)\.html)");
  std::smatch id;
  if (std::regex_match(request.path, id, threadAddress)) {
    request.params.emplace("tid", id[1].str());
    request.path = kThreadPagePath;
  } else if (std::regex_match(request.path, id, articleAddress)) {
    request.params.emplace("type", "ios");
    request.params.emplace("id", id[1].str());
    request.path = kArticleWebPagePath;
  }
}

bool routeMatches(const Route& route, const ReceivedRequest& request) {
  if (route.prefix ? request.path.rfind(route.path, 0) != 0 : request.path != route.path) {
    return false;
  }
  for (const auto& [name, value] : route.match) {
    if (!request.hasParam(name)) return false;
    if (value != "*" && request.param(name) != value) return false;
  }
  return true;
}

// One thread per connection, so idle keep-alive connections never hold up
// other clients; every thread is joined when the server shuts down.
class ThreadPerConnection : public httplib::TaskQueue {
 public:
  void enqueue(std::function<void()> fn) override {
    std::lock_guard<std::mutex> lock(mutex_);
    reapFinished();
    auto done = std::make_shared<std::atomic<bool>>(false);
    workers_.push_back({std::thread([fn = std::move(fn), done] {
                          fn();
                          done->store(true);
                        }),
                        done});
  }

  void shutdown() override {
    std::list<Worker> workers;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      workers.swap(workers_);
    }
    for (auto& w : workers) w.thread.join();
  }

 private:
  struct Worker {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> done;
  };
  void reapFinished() {
    for (auto it = workers_.begin(); it != workers_.end();) {
      if (it->done->load()) {
        it->thread.join();
        it = workers_.erase(it);
      } else {
        ++it;
      }
    }
  }
  std::mutex mutex_;
  std::list<Worker> workers_;
};

int portOf(const sockaddr_storage& address) {
  if (address.ss_family == AF_INET) {
    return ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port);
  }
  if (address.ss_family == AF_INET6) {
    return ntohs(reinterpret_cast<const sockaddr_in6&>(address).sin6_port);
  }
  return -1;
}

// Shuts down connected sockets whose local end is `localPort` (and whose peer
// end is `remotePort`, unless it is -1): both ways, or as `how` says. The
// server library keeps its sockets to itself, so they are found by their ends.
int dropConnections(int localPort, int remotePort, int how = SHUT_RDWR) {
  DIR* fds = opendir("/proc/self/fd");
  if (!fds) return false;
  int dropped = 0;
  while (dirent* entry = readdir(fds)) {
    char* end = nullptr;
    long fd = std::strtol(entry->d_name, &end, 10);
    if (end == entry->d_name || *end != '\0') continue;
    sockaddr_storage local{}, peer{};
    socklen_t localLength = sizeof local, peerLength = sizeof peer;
    if (getsockname(static_cast<int>(fd), reinterpret_cast<sockaddr*>(&local), &localLength) != 0) continue;
    if (portOf(local) != localPort) continue;
    if (getpeername(static_cast<int>(fd), reinterpret_cast<sockaddr*>(&peer), &peerLength) != 0) continue;
    if (remotePort != -1 && portOf(peer) != remotePort) continue;
    ::shutdown(static_cast<int>(fd), how);
    ++dropped;
    if (remotePort != -1) break;
  }
  closedir(fds);
  return dropped;
}

// Closes the connection a request came on, without an answer.
void dropConnection(int localPort, int remotePort) { dropConnections(localPort, remotePort); }

// Ends the connection a request came on once its answer is out: the library
// reads what is left (unread bytes of a refused body), finds the end and
// closes it, instead of reading those bytes as the next request.
void endConnectionAfterAnswer(int localPort, int remotePort) { dropConnections(localPort, remotePort, SHUT_RD); }

// The longest body a request of this kind may have: pictures come up as
// multipart/form-data, everything else as a form or a few bytes.
std::size_t bodyLimit(bool multipart) { return multipart ? kPictureUploadBodyLimit : kFormBodyLimit; }

bool isBodyMethod(const std::string& method) {
  return method == "POST" || method == "PUT" || method == "PATCH" || method == "DELETE";
}

bool isChunked(const httplib::Request& req) { return iequals(req.get_header_value("Transfer-Encoding"), "chunked"); }

// The body length a request announces, nullopt when it names none. Every
// Content-Length it carries must be the same plain decimal number; the
// library would take "12abc" for 12 and "-5" for a length near 2^64, so
// anything else makes `readable` false. A length past kDiscardedBodyLimit
// reads as kDiscardedBodyLimit + 1.
std::optional<std::uint64_t> announcedLength(const httplib::Request& req, bool& readable) {
  readable = true;
  std::optional<std::uint64_t> length;
  auto [from, to] = req.headers.equal_range(kContentLengthHeader);
  for (auto it = from; it != to; ++it) {
    const std::string& text = it->second;
    if (text.empty()) readable = false;
    std::uint64_t value = 0;
    for (char c : text) {
      if (!std::isdigit(static_cast<unsigned char>(c))) readable = false;
      if (!readable) break;
      value = std::min<std::uint64_t>(value * 10 + static_cast<std::uint64_t>(c - '0'), kDiscardedBodyLimit + 1);
    }
    if (length && *length != value) readable = false;
    if (!readable) return std::nullopt;
    length = value;
  }
  return length;
}

// The status a request is refused with before its body is read, 0 for none.
// `senderWaits`: the sender asked before sending the body (Expect:
// 100-continue), so a body over its kind's limit is refused unsent.
int refusalBeforeBody(const httplib::Request& req, bool multipart, bool senderWaits) {
  bool readable = true;
  const auto length = announcedLength(req, readable);
  if (!readable) return kUnreadableBodyStatus;
  if (!length) return 0;
  if (*length > kDiscardedBodyLimit) return kOversizedBodyStatus;
  if (senderWaits && *length > bodyLimit(multipart)) return kOversizedBodyStatus;
  return 0;
}

// Answers a refused body. `endConnection`: bytes of it are still unread.
void refuseBody(httplib::Response& res, int status, bool endConnection) {
  res.status = status;
  platform::Value failure = platform::Value::object();
  failure[kFailureStatusKey] = 0;
  failure[kFailureMessageKey] = status == kOversizedBodyStatus ? kOversizedBodyMessage : kUnreadableBodyMessage;
  res.set_content(platform::toJson(failure), kJsonContentType);
  if (endConnection) {
    res.set_header("Connection", "close");
    tRewrite.closeAfterAnswer = true;
  }
}

// Decodes "a=1&b=%E4%BD%A0+x" as a PHP portal does ("+" is a space).
void addDecodedParams(const std::string& text, std::multimap<std::string, std::string>& params) {
  std::size_t pos = 0;
  while (pos <= text.size()) {
    auto amp = text.find('&', pos);
    std::string item = text.substr(pos, amp == std::string::npos ? std::string::npos : amp - pos);
    if (!item.empty()) {
      auto eq = item.find('=');
      std::string key = item.substr(0, eq);
      std::string value = eq == std::string::npos ? std::string() : item.substr(eq + 1);
      params.emplace(httplib::detail::decode_url(key, true), httplib::detail::decode_url(value, true));
    }
    if (amp == std::string::npos) break;
    pos = amp + 1;
  }
}

// A request from what it carried: its parameters from the query and a form
// body, a multipart body's parts. How a request the server read and one the
// members' store kept are taken apart alike.
ReceivedRequest assembledRequest(std::string method, std::string path, std::string query,
                                 std::multimap<std::string, std::string> headers, std::string body) {
  ReceivedRequest r;
  r.method = std::move(method);
  r.path = std::move(path);
  r.query = std::move(query);
  r.headers = std::move(headers);
  addDecodedParams(r.query, r.params);
  std::string contentType = r.header("Content-Type");
  if (startsWithNoCase(contentType, "application/x-www-form-urlencoded")) {
    addDecodedParams(body, r.params);
  } else if (startsWithNoCase(contentType, "multipart/form-data")) {
    for (auto& part : MultipartBody::parse(contentType, body)) {
      if (part.filename.empty()) r.params.emplace(part.name, part.data);
      r.parts.push_back(std::move(part));
    }
  }
  r.bodySize = body.size();
  r.body = std::move(body);
  return r;
}

// Takes the request's bytes rather than copying them: it is made under the
// world lock, and a picture upload's body runs to megabytes.
KeptRequest keptRequestOf(ReceivedRequest&& request, std::int64_t answeredAt, std::string numbering) {
  KeptRequest kept;
  kept.method = std::move(request.method);
  kept.path = std::move(request.path);
  kept.query = std::move(request.query);
  kept.headers.assign(std::make_move_iterator(request.headers.begin()), std::make_move_iterator(request.headers.end()));
  kept.body = std::move(request.body);
  kept.answeredAt = answeredAt;
  kept.numbering = std::move(numbering);
  return kept;
}

// Why a replayed request's answer keeps nothing now; "" when it was kept.
std::string whyNotKept(const std::optional<PortalAnswer>& answer) {
  if (!answer) return "nothing answers it now";
  if (answer->kept) return "";
  const auto body = platform::parseJson(answer->body);
  if (body && platform::isDictionary(*body)) {
    const std::string message = platform::plainTextOf(*body, kFailureMessageKey);
    if (!message.empty()) return message;
  }
  return "answered " + std::to_string(answer->status) + " without keeping it";
}

// What a request hears while the world cannot answer it (its file cannot be
// read back whole) or a write it answered could not be kept: 503, which asks
// for the request again later. The client takes it for a failure with no
// answer, so its member's act keeps its key and goes again as it was (a draft
// stays in its box); the memory of keys takes it for no answer either.
PortalAnswer worldBusyAnswer() {
  PortalAnswer answer =
      jsonAnswer(platform::Value{{kFailureStatusKey, 0}, {kFailureMessageKey, kWorldBusyText}}, kWorldBusyStatus);
  answer.headers.emplace(kRetryAfterHeader, std::to_string(kWorldBusyRetrySeconds));
  return answer;
}

void giveAnswer(httplib::Response& res, const PortalAnswer& answer) {
  res.status = answer.status;
  for (const auto& [key, value] : answer.headers) res.headers.emplace(key, value);
  res.set_content(answer.body, answer.contentType.c_str());
}

// "2026-12-13 12:00:00 UTC".
std::string utcTimeText(std::int64_t seconds) {
  const std::time_t time = static_cast<std::time_t>(seconds);
  std::tm parts{};
  if (!gmtime_r(&time, &parts)) return std::to_string(seconds);
  char text[40];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", &parts);
  return text;
}

ReceivedRequest receivedRequestOf(const KeptRequest& kept) {
  return assembledRequest(kept.method, kept.path, kept.query, {kept.headers.begin(), kept.headers.end()}, kept.body);
}

// The first bytes of a value the request log writes cut: at most
// kRequestLogValueLimit, ending on a whole UTF-8 character.
std::string_view loggedStart(std::string_view value) {
  std::size_t end = kRequestLogValueLimit;
  while (end > 0 && (static_cast<unsigned char>(value[end]) & 0xC0) == 0x80) --end;
  return value.substr(0, end);
}

// One line of the request log (DemoPortal::writeRequestLog): no more than
// kRequestLogLineLimit of parameters, names included, whatever their number
// and size.
std::string requestLogLine(const ReceivedRequest& request) {
  platform::Value line = platform::Value::object();
  line[kRequestLogMethodKey] = request.method;
  line[kRequestLogPathKey] = request.path;
  line[kRequestLogQueryKey] = request.query;
  line[kRequestLogParamsKey] = platform::Value::array();
  // What the line holds so far, its parameters as they are written (JSON
  // escapes counted), with room kept for the count of those left out and the
  // line's end.
  constexpr std::size_t kLeftOutRoom = sizeof kRequestLogLeftOutKey + 24;
  std::size_t bytes = platform::toJson(line).size() + kLeftOutRoom;
  std::uint64_t leftOut = 0;
  platform::Value& params = line[kRequestLogParamsKey];
  for (const auto& [name, value] : request.params) {
    if (name.size() > kRequestLogValueLimit) {
      ++leftOut;
      continue;
    }
    platform::Value entry =
        value.size() <= kRequestLogValueLimit
            ? platform::Value::array({name, value})
            : platform::Value::array({name, std::string(loggedStart(value)), static_cast<std::uint64_t>(value.size())});
    const std::size_t entryBytes = platform::toJson(entry).size() + 1;  // and its comma
    if (bytes + entryBytes > kRequestLogLineLimit) {
      ++leftOut;
      continue;
    }
    bytes += entryBytes;
    params.push_back(std::move(entry));
  }
  if (leftOut > 0) line[kRequestLogLeftOutKey] = leftOut;
  return platform::toJson(line) + "\n";
}

// What the log keeps of a request: all of it, but of a body longer than
// kLoggedBodyLimit only its first bytes, and its parts without their data.
ReceivedRequest loggedCopy(const ReceivedRequest& request) {
  if (request.body.size() <= kLoggedBodyLimit) return request;
  ReceivedRequest kept;
  kept.method = request.method;
  kept.path = request.path;
  kept.query = request.query;
  kept.params = request.params;
  kept.headers = request.headers;
  kept.body = request.body.substr(0, kLoggedBodyLimit);
  kept.bodySize = request.bodySize;
  for (const auto& part : request.parts) kept.parts.push_back({part.name, part.filename, part.contentType, {}});
  return kept;
}

std::size_t textBytes(const std::multimap<std::string, std::string>& pairs) {
  std::size_t bytes = 0;
  for (const auto& [name, value] : pairs) bytes += name.size() + value.size();
  return bytes;
}

std::size_t textBytes(const ReceivedRequest& request) {
  std::size_t bytes = request.method.size() + request.path.size() + request.query.size() + request.body.size() +
                      textBytes(request.params) + textBytes(request.headers);
  for (const auto& part : request.parts)
    bytes += part.name.size() + part.filename.size() + part.contentType.size() + part.data.size();
  return bytes;
}

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

std::string ReceivedRequest::param(const std::string& name) const {
  auto it = params.find(name);
  return it == params.end() ? std::string() : it->second;
}

bool ReceivedRequest::hasParam(const std::string& name) const {
  return params.find(name) != params.end();
}

std::string ReceivedRequest::header(const std::string& name) const {
  for (const auto& [key, value] : headers) {
    if (iequals(key, name)) return value;
  }
  return {};
}

struct DemoPortal::Impl {
  DemoPortal* owner = nullptr;
  std::string fixturesDir;
  // Made with the fixtures folder: the stamp and checksum follow its files.
  std::unique_ptr<PortalEdition> edition;
  std::vector<Route> routes;

  // The members' world: the generated content and the handlers' own state,
  // and where what changes it is kept. Every request answered from it is
  // answered under `world`, so the store keeps writes in the order they
  // changed the world.
  std::mutex world;
  std::unique_ptr<DemoContent> content;
  // Where a reply to a comment goes for the answered comment's writer.
  std::function<void(const KeptCommentReply&)> commentReplies;
  std::string worldFile;  // "" while the world lives in memory only
  // Held from the first start on: this portal's world is the file's only one.
  // Declared before the store, so that the store closes the database before
  // the lock goes (see WorldFileLock.h).
  std::unique_ptr<WorldFileLock> worldLock;
  std::unique_ptr<MembersStore> store = std::make_unique<MemoryMembersStore>();
  // The counters of the ids the world's services hand out.
  IdNumbering numbering;
  // The keys of the members' writes, so that one sent again is kept once.
  WriteKeys writeKeys;
  bool worldOpened = false;  // what the store keeps is replayed once, at the first start
  bool worldInUse = false;  // the last start found the file another portal's
  // Whether the world in memory is the one the store keeps: false from a
  // reading that failed (another program held the file, a write could not be
  // kept and what was kept could not be read back) until one reads it whole.
  // Meanwhile no request is answered from it: a fresh world would know no
  // member, hand out their ids again and refuse their writes.
  bool worldWhole = true;
  // Whether the world has read whole from its file since the first start:
  // till then a file that turns out damaged is set aside, as at a start.
  bool worldEverWhole = false;
  // Why the world does not read just now, and whether stderr was told since
  // it last read whole: once a spell, not once a request.
  std::string busyCause;
  bool busyTold = false;
  // Whether stderr was told why writes cannot be kept since the last one
  // was: once a spell, not once a write; a spell ends with a write kept.
  bool notKeptTold = false;
  // How long a write waits for another program that holds the world's file.
  std::chrono::milliseconds worldWait = SqliteMembersStore::kWaitForOthers;

  mutable std::mutex mutex;
  // The newest requests received, holding logBytes of text; `received` counts
  // them all since the last clearLog(), those let go included.
  std::deque<ReceivedRequest> log;
  std::size_t logBytes = 0;
  std::size_t logByteLimit = kRequestLogByteLimit;
  std::size_t received = 0;
  std::map<std::string, RouteOverride> overrides;
  std::optional<RouteOverride> everyRoute;
  std::shared_ptr<const PathAnswerRewrite> rewrite;
  std::map<std::string, std::shared_ptr<PortalHandler>> handlers;
  std::shared_ptr<const PortalClock> clock;  // null: the real time
  std::condition_variable stallWake;
  mutable std::condition_variable logged;
  bool stopping = false;
  std::uint64_t releases = 0;  // how many times held bodies were let go
  std::unique_ptr<std::FILE, FileCloser> requestLog;  // null unless writeRequestLog()

  std::unique_ptr<httplib::Server> server;
  std::thread listener;
  int port = 0;

  ReceivedRequest record(const httplib::Request& req, std::string body) const;
  void answer(const httplib::Request& req, httplib::Response& res, std::string body);
  // True when one of the portal's own sources answered.
  // The request's bytes go to the store when the answer changed the world.
  bool answerOwn(ReceivedRequest&& request, httplib::Response& res);
  // The handler of a path; null when none.
  std::shared_ptr<PortalHandler> handlerOf(const std::string& path) const;
  // The answer of the portal's own sources, its clock reading `answeredAt`
  // meanwhile; nullopt when none answers. `world` held.
  // `written`: what a resend under the request's key must share with it
  // (writtenContentOf as the world keeps it, its own address written as
  // "{{portal}}"; a replay's keptContentOf).
  std::optional<PortalAnswer> answerFromWorld(const ReceivedRequest& request, const std::string& written,
                                              const std::shared_ptr<PortalHandler>& handler,
                                              std::int64_t answeredAt);

  // Makes the members' world as it is before anyone did anything: the
  // generated content and the stateful handlers. `world` held, or nobody
  // answering yet.
  void makeContent();
  void installWorld();
  // At the first start, before anything is made: the world's file for this
  // portal alone. False when another portal holds it (worldInUse) or its lock
  // cannot be made.
  bool takeWorld();
  // At the first start: the store of `worldFile`, with the world it keeps
  // replayed. False when the file can be neither read nor made afresh; true
  // (the world not whole) when another program holds it just now.
  bool openWorld();
  enum class WorldReading { Whole, Busy, Unavailable };
  // Opens the world's store when it is not open yet and makes the world in
  // memory again as it keeps it: `contentAsMade` when the content is as
  // makeContent() made it, nothing answered from it yet. Reads without
  // waiting for another program: a request waits on it, and the next one
  // reads again. `world` held.
  WorldReading readWorld(bool contentAsMade);
  WorldReading readWorldFromFile(bool contentAsMade);
  // Says on stderr, once until the world reads whole again, why it answers busy.
  void tellWhyBusy();
  // After a write could not be kept: says on stderr why (the store's
  // words), once a spell. `world` held.
  void tellWhyNotKept(const std::string& why);
  // Says on stderr that the world cannot be kept in its file, and why.
  void tellCannotKeep(const std::string& reason) const;
  // Whether requests are answered from the world now, reading it again first
  // when it is not whole. `world` held.
  bool worldAnswers() { return worldWhole || readWorld(false) == WorldReading::Whole; }
  // Answers every kept request again, oldest first, but those left out
  // before. One the portal no longer keeps (its answer changes nothing now)
  // is left out, said on stderr with why; after each, replayed or left out,
  // the id counters stand where the store says they stood (where it says
  // nothing, one left out draws what its path draws). The requests of
  // which it learnt something the store does not know yet (a numbering, a
  // leaving out), as learnt. `world` held.
  std::vector<KeptRequest> replay(const std::vector<KeptRequest>& kept);
  // `kept` naming each member it names by uid (portal/KeptNames.h), the
  // member a reply answers as its answered record has them. `world` held.
  KeptRequest keptWithMembersByUid(KeptRequest kept) const {
    const auto answered = content ? content->answeredMembers(receivedRequestOf(kept)) : std::map<std::string, std::string>{};
    nameMembersByUid(
        kept, [this](const std::string& name) { return content ? content->memberNamed(name) : std::nullopt; }, answered);
    return kept;
  }
  // After a write could not be kept: the world in memory again as the store
  // keeps it, or none (answering busy) until it reads again. `world` held.
  void rebuildWorld();
  // The request with the portal's own address in a message a member posts
  // written as "{{portal}}": the photos it names still open once the portal
  // listens elsewhere.
  ReceivedRequest withPortalPlaceholders(const ReceivedRequest& request) const;
  void answerOverride(const httplib::Request& req, httplib::Response& res, const RouteOverride& o,
                      std::uint64_t releasesAtArrival);
  // `releasesAtArrival`: the releases counted when the request was logged; a
  // release after that lets the held part go.
  void answerInParts(httplib::Response& res, const RouteOverride& o, std::uint64_t releasesAtArrival);
  // `defaults`: the table's defaults rather than its entries that name values.
  std::optional<PortalAnswer> answerFromTable(const ReceivedRequest& request, bool defaults) const;
  std::string withEdition(std::string body, const ReceivedRequest& request, const std::string& portal) const;
  // What the route table and the generated content answer, tables' own entries first.
  std::optional<PortalAnswer> answerOfRecords(const ReceivedRequest& request) const;
  std::optional<PortalAnswer> answerFromContent(const ReceivedRequest& request) const;
  void answerPicture(const ReceivedRequest& request, httplib::Response& res);
  std::string baseUrl() const { return std::string("http://") + kLoopbackHost + ":" + std::to_string(port); }
};

ReceivedRequest DemoPortal::Impl::record(const httplib::Request& req, std::string body) const {
  std::string query;
  auto question = req.target.find('?');
  if (question != std::string::npos) {
    query = req.target.substr(question + 1);
    auto hash = query.find('#');
    if (hash != std::string::npos) query.resize(hash);
  }
  std::multimap<std::string, std::string> headers;
  for (const auto& [key, value] : req.headers) {
    // The library adds the socket's ends as pseudo headers; they were not sent.
    if (key == "REMOTE_ADDR" || key == "REMOTE_PORT" || key == "LOCAL_ADDR" || key == "LOCAL_PORT") continue;
    if (tRewrite.addedEmptyLength && iequals(key, kContentLengthHeader)) continue;
    if (!tRewrite.multipartContentType.empty() && iequals(key, "Content-Type")) {
      headers.emplace(key, tRewrite.multipartContentType);
    } else {
      headers.emplace(key, value);
    }
  }
  return assembledRequest(req.method, req.path, std::move(query), std::move(headers), std::move(body));
}

void DemoPortal::Impl::answer(const httplib::Request& req, httplib::Response& res, std::string body) {
  ReceivedRequest request = record(req, std::move(body));
  tRewrite.multipartContentType.clear();
  tRewrite.addedEmptyLength = false;
  std::optional<RouteOverride> override;
  bool handled = false;  // a handler answers the path
  std::shared_ptr<const PathAnswerRewrite> rewrite;
  std::uint64_t releasesAtArrival;
  {
    std::lock_guard<std::mutex> lock(mutex);
    // A test may let held answers go as soon as it sees the request logged:
    // the releases are counted with the logging, not later.
    log.push_back(loggedCopy(request));
    logBytes += textBytes(log.back());
    ++received;
    while (logBytes > logByteLimit && !log.empty()) {
      logBytes -= textBytes(log.front());
      log.pop_front();
    }
    if (requestLog) {
      const std::string line = requestLogLine(request);
      std::fwrite(line.data(), 1, line.size(), requestLog.get());
      std::fflush(requestLog.get());
    }
    releasesAtArrival = releases;
    logged.notify_all();
    if (auto it = overrides.find(request.path); it != overrides.end()) override = it->second;
    else override = everyRoute;
    handled = handlers.count(request.path) > 0;
    rewrite = this->rewrite;
  }
  if (override) {
    answerOverride(req, res, *override, releasesAtArrival);
    return;
  }
  if (!handled && PictureGenerator::isPicturePath(request.path)) {
    answerPicture(request, res);
    return;
  }
  readAsRecordPage(request);
  if (!answerOwn(std::move(request), res)) {
    res.status = 404;
    res.set_content("not found", "text/plain; charset=utf-8");
    return;
  }
  if (rewrite) {
    const std::string contentType = res.get_header_value("Content-Type");
    res.set_content((*rewrite)(req.path, contentType, std::move(res.body)), contentType);
  }
}

bool DemoPortal::Impl::answerOwn(ReceivedRequest&& request, httplib::Response& res) {
  std::optional<PortalAnswer> answer;
  {
    std::lock_guard<std::mutex> lock(world);
    // A world not read back whole answers nothing at all: neither its
    // members' pages nor a refusal, which would be remembered under its key.
    if (!worldAnswers()) {
      giveAnswer(res, worldBusyAnswer());
      return true;
    }
    // Looked up under the world lock: a world made again has handlers of its own.
    const std::int64_t answeredAt = owner->now();
    // What members write is read as text, never as a template.
    holdMemberText(request);
    // The digest a write's key is known by is the portal's own, never one a
    // client names.
    std::erase_if(request.headers, [](const auto& header) {
      return platform::equalsIgnoringCase(header.first, kWrittenContentHeader);
    });
    // Compared as the world keeps it, its own address where a thread or reply
    // names its photos written as "{{portal}}": the resend of a thread whose
    // photos the portal named at another address (it was reached there, or
    // listened there before it started again) is the same write.
    const std::string written = writtenContentOf(withPortalPlaceholders(request));
    answer = answerFromWorld(request, written, handlerOf(request.path), answeredAt);
    if (!answer) return false;
    // A refusal is its key's answer once it is kept, as a write is.
    if (auto refusal = writeKeys.takeRefusal()) {
      if (store->keepRefusal(*refusal, answeredAt - kWriteKeySeconds)) {
        writeKeys.remember(*refusal);
        notKeptTold = false;
      } else {
        answer = worldBusyAnswer();
        tellWhyNotKept(store->whyNotKept());
      }
    }
    // Every answer names each member it shows as they go by now, with the
    // head picture they have now; then what members wrote is given back as
    // they wrote it.
    if (isTextContentType(answer->contentType)) {
      const std::string address = portalAddressFor(request, baseUrl());
      answer->body = withMemberFaces(std::move(answer->body), answer->contentType, [this, &address](const std::string& uid) {
        return content && content->knowsMember(uid) ? expandPlaceholders(content->headPicture(uid), address) : std::string();
      });
      answer->body = withMemberTextGivenBack(
          withMembersNamed(std::move(answer->body), answer->contentType, [this](const std::string& uid) {
            return content && content->knowsMember(uid) ? content->memberName(uid) : std::string();
          }));
    }
    // Kept before the answer goes out: an answer the client got is never lost.
    if (!writeKeyOf(request).empty()) request.headers.emplace(kWrittenContentHeader, written);
    if (answer->kept) {
      if (store->keep(keptWithMembersByUid(keptRequestOf(std::move(request), answeredAt, numbering.written())))) {
        notKeptTold = false;
      } else {
        answer = worldBusyAnswer();
        const std::string why = store->whyNotKept();
        rebuildWorld();
        // A world that does not read back says why itself, every request
        // being busy; one that reads whole answers its writes alone busy.
        if (worldWhole) tellWhyNotKept(why);
      }
    }
  }
  giveAnswer(res, *answer);
  return true;
}

std::shared_ptr<PortalHandler> DemoPortal::Impl::handlerOf(const std::string& path) const {
  std::lock_guard<std::mutex> lock(mutex);
  auto it = handlers.find(path);
  return it == handlers.end() ? nullptr : it->second;
}

std::optional<PortalAnswer> DemoPortal::Impl::answerFromWorld(const ReceivedRequest& request,
                                                              const std::string& written,
                                                              const std::shared_ptr<PortalHandler>& handler,
                                                              std::int64_t answeredAt) {
  struct PinnedClock {
    explicit PinnedClock(std::int64_t at) { tAnsweredAt = at; }
    ~PinnedClock() { tAnsweredAt.reset(); }
    PinnedClock(const PinnedClock&) = delete;
    PinnedClock& operator=(const PinnedClock&) = delete;
  } pinned(answeredAt);
  // A write its member sent again under its key is answered as it was, and kept once.
  return writeKeys.answer(request, written, answeredAt, portalAddressFor(request, baseUrl()), [&]() -> std::optional<PortalAnswer> {
    // An id the portal does not have answers as not there, whatever a
    // handler or the table's defaults would say.
    if (content) {
      if (auto missing = content->missingRecord(request)) return missing;
    }
    if (handler) return (*handler)(request);
    // A write the route table would accept from a member the portal does not know.
    if (content) {
      if (auto refusal = content->refusedWrite(request)) return refusal;
    }
    return answerOfRecords(request);
  });
}

std::optional<PortalAnswer> DemoPortal::Impl::answerOfRecords(const ReceivedRequest& request) const {
  if (auto answer = answerFromTable(request, false)) return answer;
  if (auto answer = answerFromContent(request)) return answer;
  return answerFromTable(request, true);
}

void DemoPortal::Impl::answerOverride(const httplib::Request& req, httplib::Response& res, const RouteOverride& o,
                                      std::uint64_t releasesAtArrival) {
  if (o.delaySeconds > 0) {
    std::unique_lock<std::mutex> lock(mutex);
    auto until = std::chrono::steady_clock::now() +
                 std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                     std::chrono::duration<double>(o.delaySeconds));
    stallWake.wait_until(lock, until, [&] { return stopping; });
    if (stopping) {
      // Shutting down: cut the stalled request short.
      lock.unlock();
      dropConnection(req.local_port, req.remote_port);
      res.status = 503;
      return;
    }
  }
  if (o.closeConnection) {
    dropConnection(req.local_port, req.remote_port);
    res.status = 500;  // never reaches the client
    return;
  }
  res.status = o.status;
  if (!o.location.empty()) res.set_header("Location", o.location);
  if (o.chunked || o.holdAfterBytes > 0) {
    answerInParts(res, o, releasesAtArrival);
    return;
  }
  res.set_content(o.body, o.contentType.c_str());
}

void DemoPortal::Impl::answerInParts(httplib::Response& res, const RouteOverride& o,
                                     std::uint64_t releasesAtArrival) {
  auto body = std::make_shared<const std::string>(o.body);
  std::size_t hold = std::min(o.holdAfterBytes, body->size());
  const std::uint64_t releasedBefore = releasesAtArrival;
  // Writes the body from `offset` on: up to the hold, then (once let go) the rest.
  auto writeFrom = [this, body, hold, releasedBefore](std::size_t offset, httplib::DataSink& sink) {
    if (offset < hold) return sink.write(body->data() + offset, hold - offset);
    if (hold > 0) {
      std::unique_lock<std::mutex> lock(mutex);
      stallWake.wait(lock, [&] { return stopping || releases > releasedBefore; });
      if (stopping) return false;
    }
    if (offset < body->size()) return sink.write(body->data() + offset, body->size() - offset);
    return true;
  };
  if (o.chunked) {
    res.set_chunked_content_provider(o.contentType, [writeFrom, hold](std::size_t offset, httplib::DataSink& sink) {
      if (!writeFrom(offset, sink)) return false;
      if (offset >= hold) sink.done();  // the rest went out in this call
      return true;
    });
    return;
  }
  res.set_content_provider(body->size(), o.contentType,
                           [writeFrom](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                             return writeFrom(offset, sink);
                           });
}

void DemoPortal::Impl::answerPicture(const ReceivedRequest& request, httplib::Response& res) {
  auto picture = PictureGenerator::parse(request.path);
  if (!picture) {
    res.status = 400;
    res.set_content("bad picture size or name", "text/plain; charset=utf-8");
    return;
  }
  {
    // The content is made again when a write could not be kept.
    std::lock_guard<std::mutex> lock(world);
    // What a seed stands for may be a member's: no world, no picture.
    if (!worldAnswers()) {
      giveAnswer(res, worldBusyAnswer());
      return;
    }
    if (content) picture->subject = content->pictureSubject(picture->seed);
    picture->subject.caption = withMemberTextGivenBack(std::move(picture->subject.caption));
  }
  res.status = 200;
  res.set_content(PictureGenerator::make(*picture), PictureGenerator::contentType(*picture));
}

std::optional<PortalAnswer> DemoPortal::Impl::answerFromContent(const ReceivedRequest& request) const {
  if (!content) return std::nullopt;
  auto answer = content->answer(request);
  if (!answer) return std::nullopt;
  answer->body = expandPlaceholders(std::move(answer->body), portalAddressFor(request, baseUrl()));
  return answer;
}

std::optional<PortalAnswer> DemoPortal::Impl::answerFromTable(const ReceivedRequest& request, bool defaults) const {
  // A deleted thread answers as one nobody wrote: the table's defaults.
  if (!defaults && content && content->asksForDeletedThread(request)) return std::nullopt;
  for (const auto& route : routes) {
    if (route.isDefault() != defaults || !routeMatches(route, request)) continue;
    PortalAnswer answer;
    if (route.hasBody) {
      answer.body = route.body;
    } else {
      auto file = readWholeFile(fixturesDir + "/" + route.file);
      if (!file) return PortalAnswer{500, "fixture missing: " + route.file, "text/plain; charset=utf-8", {}};
      answer.body = std::move(*file);
    }
    const std::string portal = portalAddressFor(request, baseUrl());
    if (isTextContentType(route.contentType)) {
      answer.body = expandPlaceholders(std::move(answer.body), portal);
      answer.body = replaceToken(std::move(answer.body), kThemePlaceholder,
                                 request.param("themeType") == "black" ? "black" : "white");
      answer.body = withEdition(std::move(answer.body), request, portal);
      // The writers the hand-written answers name are members: a page's as
      // the table wrote it, before the floors members sent are put in, which
      // read as written; a list's rows after, since its amendment brings rows
      // of the table's other pages, and no member writes a row's "author".
      const auto writersAsMembers = [this, &route](std::string body) {
        return withWritersAsMembers(std::move(body), route.contentType, [this](const std::string& name) {
          const DemoMember* writer = content->catalogue().memberNamed(name);
          return writer ? writer->uid : std::string();
        });
      };
      const bool page = route.contentType.find("html") != std::string::npos;
      if (content && page) answer.body = writersAsMembers(std::move(answer.body));
      // What members sent is put in with placeholders of its own.
      if (content) answer.body = expandPlaceholders(content->amended(request, std::move(answer.body), portal), portal);
      if (content && !page) answer.body = writersAsMembers(std::move(answer.body));
    }
    answer.status = route.status;
    answer.contentType = route.contentType;
    if (content) answer.kept = content->accepted(request, answer.body, commentReplies);
    return answer;
  }
  return std::nullopt;
}

std::string DemoPortal::Impl::withEdition(std::string body, const ReceivedRequest& request,
                                          const std::string& portal) const {
  if (body.find(kCacheStampPlaceholder) != std::string::npos)
    body = replaceToken(std::move(body), kCacheStampPlaceholder, edition->stampFor(portal));
  if (body.find(kForumListMd5Placeholder) != std::string::npos) {
    // The checksum of the very list this client would be given.
    ReceivedRequest list;
    list.method = "GET";
    list.path = kForumListAnswerPath;
    list.headers = request.headers;
    const auto answer = answerOfRecords(list);
    body = replaceToken(std::move(body), kForumListMd5Placeholder, PortalEdition::md5Hex(answer ? answer->body : ""));
  }
  return body;
}

void DemoPortal::Impl::installWorld() {
  DemoPortal& portal = *owner;
  Impl* impl = this;
  // The message centre names its members as they go by now.
  const MemberNameLookup memberName = [impl](const std::string& uid) {
    return impl->content && impl->content->knowsMember(uid) ? impl->content->memberName(uid) : std::string();
  };
  // A reply reaches the replies of each member it answers.
  const RepliesToMe::Box replies = RepliesToMe::install(portal, memberName, [impl](const std::string& newsId) {
    return impl->content ? impl->content->ownComments(newsId, kDemoRepliedComments) : std::vector<RepliedComment>{};
  });
  commentReplies = replies.receiveComment;
  PostingKeeper keeper;
  keeper.hasBoard = [impl](const std::string& fid) {
    return impl->content && impl->content->catalogue().board(fid) != nullptr;
  };
  keeper.boardClosed = [impl](const std::string& fid) { return impl->content && impl->content->boardClosed(fid); };
  keeper.keepThread = [impl](const ReceivedRequest& request, const std::string& tid) {
    if (impl->content) impl->content->keepThread(impl->withPortalPlaceholders(request), tid);
  };
  keeper.firstThreadId = [impl] {
    return impl->content ? impl->content->catalogue().firstNewThreadId() : kFirstPostedThreadId;
  };
  keeper.keepReply = [impl, receive = replies.receive](const ReceivedRequest& request) {
    const auto kept = impl->content ? impl->content->keepReply(impl->withPortalPlaceholders(request)) : std::nullopt;
    if (kept) receive(*kept);
    return kept.has_value();
  };
  keeper.hasFloor = [impl](const std::string& tid, const std::string& pid) {
    return impl->content && impl->content->ratedFloor(tid, pid).has_value();
  };
  ForumPosting::install(portal, keeper);
  // A member's message centre: each box kept per member, counted by what it holds.
  MessageMembers messageMembers;
  messageMembers.holder = [impl](const std::string& name) -> std::optional<std::string> {
    return impl->content ? impl->content->memberNamed(name) : std::nullopt;
  };
  messageMembers.name = memberName;
  const MemberMailbox messages = PrivateMessages::install(portal, messageMembers);
  const MemberMailbox notices = SystemNotices::install(portal, memberName);
  UnreadCounts::install(portal, messages, notices, replies.mailbox);
  DailySignIn::install(portal, [impl](const std::string& uid, int coins) {
    return impl->content ? impl->content->earnCoins(uid, coins) : static_cast<long long>(coins);
  });
  MemberRegistration::install(
      portal,
      [impl](const std::string& name) { return impl->content && impl->content->memberNamed(name).has_value(); },
      [impl](const std::string& uid, const std::string& name, const std::string& password, const std::string& telephone) {
        if (impl->content) impl->content->keepMember(uid, name, password, telephone);
      });
  HeadPictureUpload::install(portal, [impl](const std::string& uid, const std::string& address) {
    if (impl->content) impl->content->keepHeadPicture(uid, address);
  });
  // A picture's comments are signed by their member's name as the portal shows it.
  PictureComments::install(
      portal,
      [impl](const std::string& uid) {
        return impl->content && impl->content->knowsMember(uid) ? impl->content->memberName(uid) : std::string();
      },
      [impl](const std::string& newsId, const std::string& picId) {
        return impl->content && impl->content->articlePicture(newsId, picId);
      });
  // Deletions, the digest mark and ratings: kept beside the content they change.
  ModerationFacts moderated;
  moderated.thread = [impl](const std::string& tid) {
    return impl->content ? impl->content->moderatedThread(tid) : std::nullopt;
  };
  moderated.floor = [impl](const std::string& tid, const std::string& pid) {
    return impl->content ? impl->content->ratedFloor(tid, pid) : std::nullopt;
  };
  moderated.knowsMember = [impl](const std::string& uid) {
    return impl->content && impl->content->knowsMember(uid);
  };
  moderated.memberName = [impl](const std::string& uid) {
    return impl->content ? impl->content->memberName(uid) : std::string();
  };
  moderated.addCoins = [impl](const std::string& uid, int coins) {
    if (impl->content) impl->content->earnCoins(uid, coins);
  };
  ThreadModeration::install(
      portal, [impl]() { return impl->content ? &impl->content->moderation() : nullptr; }, moderated);
  // The car services answer from the catalogue, which start() makes.
  const CatalogueSource catalogue = [impl]() -> const DemoCatalogue* {
    return impl->content ? &impl->content->catalogue() : nullptr;
  };
  portal.addHandler(kCarParameterListPath, [&portal, catalogue](const ReceivedRequest& request) {
    return carParameterAnswer(portal, catalogue(), request);
  });
  portal.addHandler(kCarDetailPath, [&portal, catalogue](const ReceivedRequest& request) {
    return carDetailAnswer(portal, catalogue(), request);
  });
  portal.addHandler(kCarByConditionPath, [&portal, catalogue](const ReceivedRequest& request) {
    return carConditionAnswer(portal, catalogue(), request);
  });
  portal.addHandler(kCityByGpsPath,
                    [catalogue](const ReceivedRequest& request) { return cityLookupAnswer(catalogue(), request); });
}

void DemoPortal::Impl::makeContent() {
  writeKeys.clear();
  content = std::make_unique<DemoContent>(fixturesDir, [portal = owner] { return portal->now(); });
  content->countIds(numbering);
  content->readHandWrittenWith([impl = this](const ReceivedRequest& request) -> std::optional<std::string> {
    for (const auto& route : impl->routes) {
      if (route.isDefault() || !routeMatches(route, request)) continue;
      if (route.hasBody) return route.body;
      return readWholeFile(impl->fixturesDir + "/" + route.file);
    }
    return std::nullopt;
  });
}

std::vector<KeptRequest> DemoPortal::Impl::replay(const std::vector<KeptRequest>& kept) {
  std::vector<KeptRequest> learnt;
  for (const auto& one : kept) {
    std::string leftOut = one.leftOut;
    if (leftOut.empty()) {
      ReceivedRequest request = receivedRequestOf(one);
      nameMembersAgain(request, [this](const std::string& uid) {
        return content && content->knowsMember(uid) ? content->memberName(uid) : uid;
      });
      holdMemberText(request);
      try {
        const std::string written = keptContentOf(withPortalPlaceholders(request));
        leftOut = whyNotKept(answerFromWorld(request, written, handlerOf(request.path), one.answeredAt));
      } catch (const std::exception& failure) {
        leftOut = std::string("its answer failed: ") + failure.what();
      }
      if (!leftOut.empty())
        std::fprintf(stderr, "demo portal: %s: left out kept request %lld (%s %s, answered at %s): %s\n",
                     worldFile.c_str(), static_cast<long long>(one.place), one.method.c_str(), one.path.c_str(),
                     utcTimeText(one.answeredAt).c_str(), leftOut.c_str());
    }
    // The counters stand where they stood after it. A request kept before
    // the store kept them drew, when it was kept, what its path draws: left
    // out, whatever refuses it now, it draws that still, so that the ids
    // given after it, and the requests naming them, stay where they were.
    if (!one.numbering.empty()) numbering.restore(one.numbering);
    else if (!leftOut.empty()) numbering.drawAsKept(receivedRequestOf(one));
    if (leftOut == one.leftOut && !one.numbering.empty()) continue;
    KeptRequest noted = one;
    noted.leftOut = leftOut;
    // Where the counters stood after it, from now on whatever the rules.
    if (noted.numbering.empty()) noted.numbering = numbering.written();
    learnt.push_back(std::move(noted));
  }
  return learnt;
}

bool DemoPortal::Impl::takeWorld() {
  worldInUse = false;
  if (worldLock || worldFile.empty()) return true;
  auto taken = WorldFileLock::take(worldFile);
  if (taken.state == WorldFileLock::Taking::InUse) {
    worldInUse = true;
    return false;
  }
  if (taken.state != WorldFileLock::Taking::Taken) {
    tellCannotKeep(taken.reason);
    return false;
  }
  worldLock = std::move(taken.lock);
  return true;
}

bool DemoPortal::Impl::openWorld() {
  if (worldOpened || worldFile.empty()) return true;
  std::lock_guard<std::mutex> lock(world);
  store.reset();
  if (readWorld(true) == WorldReading::Unavailable) {
    tellCannotKeep(busyCause);
    return false;
  }
  worldOpened = true;
  return true;
}

void DemoPortal::Impl::tellCannotKeep(const std::string& reason) const {
  std::fprintf(stderr, "demo portal: cannot keep the members' world in %s: %s\n", worldFile.c_str(),
               reason.empty() ? "it cannot be opened" : reason.c_str());
}

void DemoPortal::Impl::tellWhyNotKept(const std::string& why) {
  if (notKeptTold) return;
  notKeptTold = true;
  std::fprintf(stderr, "demo portal: writes cannot be kept in the members' world in %s: %s; answering them busy until they can\n",
               worldFile.empty() ? "memory" : worldFile.c_str(), why.empty() ? "its store refused them" : why.c_str());
}

void DemoPortal::Impl::tellWhyBusy() {
  if (busyTold) return;
  busyTold = true;
  std::fprintf(stderr, "demo portal: the members' world in %s cannot be read just now (%s); answering busy until it can\n",
               worldFile.c_str(), busyCause.c_str());
}

DemoPortal::Impl::WorldReading DemoPortal::Impl::readWorld(bool contentAsMade) {
  busyCause.clear();
  const WorldReading reading = readWorldFromFile(contentAsMade);
  if (reading == WorldReading::Whole) busyTold = false;
  // A start that cannot open the file says so itself, and does not start.
  if (reading == WorldReading::Busy || (reading == WorldReading::Unavailable && worldOpened)) tellWhyBusy();
  return reading;
}

DemoPortal::Impl::WorldReading DemoPortal::Impl::readWorldFromFile(bool contentAsMade) {
  worldWhole = false;
  if (store) store->waitForOthers(std::chrono::milliseconds(0));
  std::optional<std::vector<KeptRequest>> kept;
  std::optional<std::vector<KeptRefusal>> refusals;
  // Twice at most: a file found damaged before the world ever read whole is
  // set aside, as at a start, and a new one read in its place.
  for (bool setAside = false;; setAside = true) {
    bool damaged = false;
    if (!store) {
      auto opened = SqliteMembersStore::open(worldFile, std::chrono::milliseconds(0));
      if (opened.state == SqliteMembersStore::Opening::Busy) {
        busyCause = kHeldByAnotherProcess;
        return WorldReading::Busy;
      }
      damaged = opened.state == SqliteMembersStore::Opening::Damaged;
      if (opened.state == SqliteMembersStore::Opening::Unavailable) {
        busyCause = opened.reason;
        return WorldReading::Unavailable;
      }
      store = std::move(opened.store);
    }
    if (store) {
      kept = store->kept();
      // Both, or the world is not whole: a refusal left unread while the
      // file was held would have its key's resend judged afresh.
      refusals = kept ? store->refusals() : std::nullopt;
      if ((!kept || !refusals) && store->failedBusy()) {
        busyCause = kHeldByAnotherProcess;
        return WorldReading::Busy;
      }
      // Unread, the refusals' keys are judged afresh: the world itself is whole.
      if (kept && !refusals)
        std::fprintf(stderr, "demo portal: the refusals kept in %s could not be read\n", worldFile.c_str());
      damaged = !kept;
    }
    if (!damaged) break;
    if (setAside || worldEverWhole) {
      // What went wrong under a world that was served is no start's to
      // mend: the next start sets the file aside if it still reads so.
      busyCause = "what it keeps does not read back whole";
      return WorldReading::Busy;
    }
    store.reset();
    const auto aside = SqliteMembersStore::setAside(worldFile);
    if (!aside) {
      std::fprintf(stderr, "demo portal: %s could not be read, nor kept aside\n", worldFile.c_str());
      busyCause = "it does not read, and cannot be kept aside";
      return WorldReading::Unavailable;
    }
    std::fprintf(stderr, "demo portal: %s could not be read; kept aside as %s, starting afresh\n", worldFile.c_str(),
                 aside->c_str());
    // The new file goes by the lock of its own too.
    if (!worldLock || worldLock->holdFileNowAt(worldFile, &busyCause) != WorldFileLock::Taking::Taken)
      return WorldReading::Unavailable;
  }
  if (!contentAsMade) {
    makeContent();
    installWorld();
  }
  // Not written down, it is learnt again at the next reading.
  store->noteReplay(replay(*kept));
  for (const auto& refusal : refusals.value_or(std::vector<KeptRefusal>{})) writeKeys.remember(refusal);
  store->waitForOthers(worldWait);
  worldWhole = true;
  worldEverWhole = true;
  return WorldReading::Whole;
}

// A world that does not read again says why on stderr, once (readWorld).
void DemoPortal::Impl::rebuildWorld() { readWorld(false); }

ReceivedRequest DemoPortal::Impl::withPortalPlaceholders(const ReceivedRequest& request) const {
  const std::string own = portalAddressFor(request, baseUrl()) + "/";
  ReceivedRequest kept = request;
  for (auto& [name, value] : kept.params) {
    for (const char* posted : kPostedTextParams)
      if (name == posted) value = replaceToken(std::move(value), own, std::string(kPortalPlaceholder) + "/");
  }
  return kept;
}

DemoPortal::DemoPortal(std::string fixturesDir) : impl_(std::make_unique<Impl>()) {
  impl_->owner = this;
  impl_->fixturesDir = fixturesDir.empty() ? defaultFixturesDir() : std::move(fixturesDir);
  impl_->edition = std::make_unique<PortalEdition>(impl_->fixturesDir);
  impl_->installWorld();
}

DemoPortal::~DemoPortal() { stop(); }

std::string DemoPortal::defaultFixturesDir() {
  return platform::sourceDirectory() + "/portal/fixtures";
}

const std::string& DemoPortal::fixturesDir() const { return impl_->fixturesDir; }

bool DemoPortal::start(int port) {
  if (impl_->server) return true;
  // A client that goes away while we write must not end the process.
  signal(SIGPIPE, SIG_IGN);

  std::string error;
  auto routes = loadRoutes(impl_->fixturesDir, &error);
  if (!routes) {
    std::fprintf(stderr, "demo portal: %s\n", error.c_str());
    return false;
  }
  impl_->routes = std::move(*routes);
  // Before the catalogue is made: a portal refused the world's file says so at once.
  if (!impl_->takeWorld()) return false;
  if (!impl_->content) impl_->makeContent();
  if (!impl_->openWorld()) return false;
  {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->stopping = false;
  }

  auto server = std::make_unique<httplib::Server>();
  server->new_task_queue = [] { return new ThreadPerConnection(); };
  // Answers go out at once: without it a kept-alive connection waits for the
  // client's delayed acknowledgement (tens of milliseconds) on every answer.
  server->set_tcp_nodelay(true);
  Impl* impl = impl_.get();
  // The library only ever reads the first of several Content-Length headers,
  // takes "12abc" for 12 and "-5" for a length near 2^64, and refuses a body
  // over its payload limit only after waiting for all the bytes announced.
  // So the announced length is checked here first; a request that cannot be
  // read, or that announces more than is ever read, is refused at once.
  server->set_payload_max_length(kDiscardedBodyLimit);
  server->set_expect_100_continue_handler([](const httplib::Request& req, httplib::Response& res) {
    tRewrite = {};
    if (int status = refusalBeforeBody(req, req.is_multipart_form_data(), true)) {
      refuseBody(res, status, true);
      return status;
    }
    return 100;
  });
  // Multipart bodies are logged byte for byte: the library would take them
  // apart before a handler sees them, so they are read as plain bytes and
  // parsed here. A request that announces no body (neither a length nor
  // chunks) has none; the library would wait for the connection's end.
  server->set_pre_routing_handler([](const httplib::Request& req, httplib::Response& res) {
    tRewrite = {};
    if (int status = refusalBeforeBody(req, req.is_multipart_form_data(), false)) {
      refuseBody(res, status, true);
      return httplib::Server::HandlerResponse::Handled;
    }
    auto& headers = const_cast<httplib::Request&>(req).headers;
    if (req.is_multipart_form_data()) {
      for (auto& [key, value] : headers) {
        if (iequals(key, "Content-Type")) {
          tRewrite.multipartContentType = value;
          value = "application/octet-stream";
        }
      }
    }
    if (isBodyMethod(req.method) && !req.has_header(kContentLengthHeader) && !isChunked(req)) {
      headers.emplace(kContentLengthHeader, "0");
      tRewrite.addedEmptyLength = true;
    }
    return httplib::Server::HandlerResponse::Unhandled;
  });
  // Runs once an answer is out.
  server->set_logger([](const httplib::Request& req, const httplib::Response&) {
    if (!tRewrite.closeAfterAnswer) return;
    tRewrite.closeAfterAnswer = false;
    endConnectionAfterAnswer(req.local_port, req.remote_port);
  });
  auto plain = [impl](const httplib::Request& req, httplib::Response& res) {
    impl->answer(req, res, req.body);
  };
  // Keeps at most the kind's limit of the body; a longer one is read to its
  // end and dropped, so the sender hears the refusal rather than a reset.
  auto withBody = [impl](const httplib::Request& req, httplib::Response& res,
                         const httplib::ContentReader& reader) {
    const std::size_t limit = bodyLimit(!tRewrite.multipartContentType.empty());
    std::string body;
    std::size_t received = 0;
    const bool whole = reader([&](const char* data, size_t length) {
      received += length;
      if (received <= limit) body.append(data, length);
      return received <= kDiscardedBodyLimit;
    });
    if (!whole) {
      refuseBody(res, received > kDiscardedBodyLimit ? kOversizedBodyStatus : kUnreadableBodyStatus, true);
      return;
    }
    if (received > limit) return refuseBody(res, kOversizedBodyStatus, false);
    impl->answer(req, res, std::move(body));
  };
  server->Get(".*", plain);
  server->Post(".*", plain);
  server->Post(".*", withBody);
  server->Put(".*", withBody);
  server->Delete(".*", withBody);

  errno = 0;
  int bound = port == 0 ? server->bind_to_any_port(kLoopbackHost)
                        : (server->bind_to_port(kLoopbackHost, port) ? port : -1);
  if (bound <= 0) {
    std::fprintf(stderr, "demo portal: cannot listen on %s port %d: %s\n", kLoopbackHost, port,
                 errno != 0 ? std::strerror(errno) : "the system refused it");
    return false;
  }
  impl_->port = bound;
  httplib::Server* raw = server.get();
  impl_->server = std::move(server);
  impl_->listener = std::thread([raw] { raw->listen_after_bind(); });
  // stop() only works once the accept loop runs.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!raw->is_running() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

void DemoPortal::stop() {
  if (!impl_->server) return;
  {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->stopping = true;
  }
  impl_->stallWake.notify_all();
  impl_->server->stop();
  // Idle keep-alive connections would otherwise hold their threads until
  // their time-out runs out.
  dropConnections(impl_->port, -1);
  if (impl_->listener.joinable()) impl_->listener.join();
  impl_->server.reset();
  impl_->port = 0;
}

bool DemoPortal::isRunning() const { return impl_->server != nullptr; }

bool DemoPortal::worldInUse() const { return impl_->worldInUse; }

int DemoPortal::port() const { return impl_->port; }

std::string DemoPortal::baseUrl() const { return impl_->baseUrl(); }

std::vector<ReceivedRequest> DemoPortal::requests() const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  return {impl_->log.begin(), impl_->log.end()};
}

std::vector<ReceivedRequest> DemoPortal::requestsTo(const std::string& path) const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  std::vector<ReceivedRequest> out;
  for (const auto& r : impl_->log) {
    if (r.path == path) out.push_back(r);
  }
  return out;
}

std::size_t DemoPortal::requestCount() const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  return impl_->received;
}

void DemoPortal::setRequestLogByteLimit(std::size_t bytes) {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  impl_->logByteLimit = bytes;
  while (impl_->logBytes > bytes && !impl_->log.empty()) {
    impl_->logBytes -= textBytes(impl_->log.front());
    impl_->log.pop_front();
  }
}

std::size_t DemoPortal::requestLogBytes() const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  return impl_->logBytes;
}

bool DemoPortal::waitForRequests(std::size_t count, double timeoutSeconds) const {
  std::unique_lock<std::mutex> lock(impl_->mutex);
  return impl_->logged.wait_for(lock, std::chrono::duration<double>(timeoutSeconds),
                                [&] { return impl_->received >= count; });
}

bool DemoPortal::writeRequestLog(const std::string& file) {
  // "e": close-on-exec.
  std::unique_ptr<std::FILE, FileCloser> opened(std::fopen(file.c_str(), "ae"));
  if (!opened) return false;
  std::lock_guard<std::mutex> lock(impl_->mutex);
  impl_->requestLog = std::move(opened);
  return true;
}

void DemoPortal::clearLog() {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  impl_->log.clear();
  impl_->logBytes = 0;
  impl_->received = 0;
}

void DemoPortal::overrideRoute(const std::string& path, RouteOverride answer) {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  impl_->overrides[path] = std::move(answer);
}

void DemoPortal::overrideEveryRoute(RouteOverride answer) {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  impl_->everyRoute = std::move(answer);
}

void DemoPortal::rewriteEveryAnswer(AnswerRewrite rewrite) {
  rewriteEveryAnswer([rewrite = std::move(rewrite)](const std::string&, const std::string& contentType,
                                                    std::string body) { return rewrite(contentType, std::move(body)); });
}

void DemoPortal::rewriteEveryAnswer(PathAnswerRewrite rewrite) {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  impl_->rewrite = std::make_shared<const PathAnswerRewrite>(std::move(rewrite));
}

void DemoPortal::clearOverride(const std::string& path) {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  impl_->overrides.erase(path);
}

void DemoPortal::clearOverrides() {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  impl_->overrides.clear();
  impl_->everyRoute.reset();
  impl_->rewrite.reset();
}

void DemoPortal::releaseHeldBodies() {
  {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    ++impl_->releases;
  }
  impl_->stallWake.notify_all();
}

PortalClock clockRunningFrom(std::int64_t start) {
  const auto origin = std::chrono::steady_clock::now();
  return [start, origin] {
    return start + std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - origin).count();
  };
}

void DemoPortal::setClock(PortalClock clock) {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  impl_->clock = clock ? std::make_shared<const PortalClock>(std::move(clock)) : nullptr;
}

std::int64_t DemoPortal::now() const {
  if (tAnsweredAt) return *tAnsweredAt;
  std::shared_ptr<const PortalClock> clock;
  {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    clock = impl_->clock;
  }
  if (clock) return (*clock)();
  return static_cast<std::int64_t>(std::time(nullptr));
}

void DemoPortal::keepWorldIn(std::string file) { impl_->worldFile = std::move(file); }

void DemoPortal::setWorldFileWait(std::chrono::milliseconds wait) {
  std::lock_guard<std::mutex> lock(impl_->world);
  impl_->worldWait = wait;
  // Reading the world again sets it once it reads whole.
  if (impl_->store && impl_->worldWhole) impl_->store->waitForOthers(wait);
}

bool DemoPortal::knowsMember(const std::string& uid) const { return impl_->content && impl_->content->knowsMember(uid); }

void DemoPortal::countIds(const std::string& name, IdCounter counter) { impl_->numbering.add(name, std::move(counter)); }

std::vector<std::string> DemoPortal::routePaths() const {
  std::set<std::string> paths;
  {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    for (const auto& [path, handler] : impl_->handlers) paths.insert(path);
  }
  std::lock_guard<std::mutex> lock(impl_->world);
  for (const auto& route : impl_->routes) paths.insert(route.path);
  if (impl_->content)
    for (const auto& path : impl_->content->servicePaths()) paths.insert(path);
  return {paths.begin(), paths.end()};
}

void DemoPortal::addHandler(const std::string& path, PortalHandler handler) {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  impl_->handlers[path] = std::make_shared<PortalHandler>(std::move(handler));
}

void DemoPortal::removeHandler(const std::string& path) {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  impl_->handlers.erase(path);
}

std::string DemoPortal::fixture(const std::string& relativePath) const {
  if (!isSafeRelativePath(relativePath)) return {};
  return readWholeFile(impl_->fixturesDir + "/" + relativePath).value_or(std::string());
}

std::string DemoPortal::fixture(const std::string& relativePath, const ReceivedRequest& request) const {
  return expandPlaceholders(fixture(relativePath), addressFor(request));
}

std::string DemoPortal::addressFor(const ReceivedRequest& request) const {
  return portalAddressFor(request, baseUrl());
}

}  // namespace vorn::portal
