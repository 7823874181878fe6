#pragma once
// The one client through which the app talks to the portal's services, with a
// response cache on disk: an answer can be stored under a key made from the
// request, a later request answered from the store without touching the
// network, and a failed request can fall back to the answer stored for it.
//
// What a callback receives:
//   loadChache and an answer stored      -> the stored answer, error "LoadCacheDomain" 2014
//   the request succeeds                 -> the fresh answer, no error
//   it fails, loadChache off, one stored -> the stored answer, no error
//   it fails otherwise, or is a write    -> null, the layer's error
//   the answer's records cannot be read  -> as a failure: the stored answer,
//                                           or null, error "AnswerKindDomain"
// "Stored" counts only an answer that holds the request's kind (AnswerKind:
// what the service's answer holds, named by every request of a cached
// service, judged with the request's parameters): a fresh answer that is no
// answer of the service (a refusal, another service's answer) is handed over
// but never stored; a fresh answer of the service whose records its screen
// cannot read (none of the ids asked, records without the members a row
// needs) fails as a request does, without the network notice, error
// "AnswerKindDomain" 2015, never stored; and a stored one that does not hold
// the kind is removed where it is read and counts as none stored. A request
// that names no kind neither stores nor is answered from the store; one that
// asks to store without naming its kind is a fault of its caller, refused
// loudly (a line on stderr, and an abort in a debug build).
// Answers (ApiAnswer) carry what the layer read, data values (the body bytes)
// or the parsed JSON value for an address whose path ends in ".json", and the
// JSON they hold, parsed with the bytes' arrival: on a worker for a large
// answer, fresh or stored. Stored answers are written and read through the
// store's answer road (Vorn5CacheClient::storeAnswer), a large one off the main
// loop. Callbacks run on the main thread, never inside the call; a large
// answer's values are let go on a worker after them.
#include <functional>
#include <initializer_list>
#include <utility>
#include <optional>
#include <string>
#include <string_view>

#include "net/AnswerKind.h"
#include "net/ApiAnswer.h"
#include "net/WriteKey.h"
#include "net/ZorbHTTPClient.h"
#include "platform/net/HttpError.h"

namespace vorn {

inline constexpr char kLoadCacheDomain[] = "LoadCacheDomain";
inline constexpr int kLoadCacheCode = 2014;
// The error of a fresh answer whose records the request's screen cannot read.
inline constexpr char kAnswerKindDomain[] = "AnswerKindDomain";
inline constexpr int kRecordsUnreadCode = 2015;
// Names of the stamp records; neither begins with "data", so no request key meets them.
inline constexpr char kCacheStampRecord[] = "PageAll";
inline constexpr char kForumListRecord[] = "forumList";
inline constexpr char kStampTimeKey[] = "time";
inline constexpr char kForumListMd5Key[] = "md5";

using ApiError = platform::net::HttpError;

// How a read treats the response cache and failures, by name:
// Vorn5APIClient::fetch(url, parameters, {.saveCache = true, .needAlert = true, .answerKind = &kBrandListAnswer},
// block).
// A request that changes something on the portal is no read: it goes through
// write(), which takes no cache options and names each write with its key.
struct RequestOptions {
  bool loadCache = false;  // answer from the stored answer when there is one
  bool saveCache = false;  // store a fresh answer
  bool needAlert = false;  // show the network notice on failure
  // An outside service's address (Weibo's API): it never carries the member's
  // cookie, wherever its host role points.
  bool outsideService = false;
  // What the service's answer holds; a stored answer must hold it. Named by
  // every request of a cached service, and always with saveCache.
  const AnswerKind* answerKind = nullptr;
};

// How a write goes out: never answered from nor kept in the response cache,
// its missing answer its failure, and under the key its row of the client's
// write routes gives it (WriteAct): for a write that makes something, the one
// the same write still pending (PendingWrites: the same route, member and
// content, given up on without an answer) went under, else a fresh one; for
// any other a fresh one each press. A sender that keeps the key with its own
// record (a queued draft, an unsent message) passes it, and the pending
// writes hold that key for the write from then on:
// Vorn5APIClient::write(url, parameters, {.needAlert = true}, block).
struct WriteOptions {
  std::optional<WriteKey> key = std::nullopt;
  bool needAlert = false;
};

// The JSON an answer carries, shared with it (never a copy): the parsed value
// of its bytes, the value itself for ".json" addresses, null for no answer or
// bytes that do not parse. Callers still check the type and "status" they rely on.
ParsedAnswer parsedAnswer(const ApiAnswer& answer);

// A dictionary of request parameters from name and text pairs.
platform::Value requestParameters(std::initializer_list<std::pair<const char*, std::string>> pairs);

class Vorn5APIClient : public ZorbHTTPClient {
 public:
  using Block = std::function<void(const ApiAnswer& answer, const std::optional<ApiError>& error)>;
  using TypedBlock = std::function<void(const ApiAnswer& answer, int type, const std::optional<ApiError>& error)>;

  // The shared client: base address the forum host's root, reachability watched.
  static Vorn5APIClient& sharedClient();
  // Drops the shared client (its requests in flight never answer); the next
  // sharedClient() makes a new one for the host table as it is then.
  static void resetSharedClient();

  Vorn5APIClient(const std::string& baseUrl, bool reachabilityFlag);

  // `parameters`: a dictionary of texts (numbers enter by their decimal text), or
  // null for none. The key of the stored answer takes the values in key form.
  // `kind`: what the service's answer holds (RequestOptions::answerKind), or
  // nullptr for a request that never meets the store.
  void postPath(const std::string& url, const platform::Value& parameters, bool loadChache, bool saveCache,
                const AnswerKind* kind, ZorbHTTPClient& client, bool needAlert, Block block);
  // The same, handing `type` back; the key takes the values' text unchanged.
  void postPath(const std::string& url, const platform::Value& parameters, bool loadChache, bool saveCache,
                const AnswerKind* kind, ZorbHTTPClient& client, int type, bool needAlert, TypedBlock block);

  // The same through the shared client, the road of almost every request.
  static void fetch(const std::string& url, const platform::Value& parameters, RequestOptions options, Block block);
  static void fetch(const std::string& url, const platform::Value& parameters, RequestOptions options, int type,
                    TypedBlock block);

  // A request that changes something on the portal, through the shared client.
  static void write(const std::string& url, const platform::Value& parameters, const WriteOptions& options,
                    Block block);

  // Who shows the network notice for a failed request asked with needAlert;
  // the application installs it at start (nothing is shown before).
  static void setFailureNotice(std::function<void()> notice);

  // "data" followed by the value's text without "/", ".", "=" and "+".
  static std::string convertDataPathToSavePath(const platform::Value& value);
  static std::string convertDataPathToSavePath(std::string_view text);
  // The stored answer's key; `typed`: the form of the operation with a type.
  static std::string cacheKey(const std::string& url, const platform::Value& parameters, bool typed);

  // 0: "PageAll", 1: "forumList", otherwise nullopt.
  static std::optional<std::string> switchTimeStampTypeToParams(int type);
  // Whether the portal's cache stamp differs from the stored one: true when
  // none is stored, or the stored record is unreadable or has no "time". The
  // record is read on the store's road (a large one read and parsed on its
  // worker), and `decided` runs on the main thread: at once when the record
  // was read there, else on a later turn. A type without a record decides false.
  void shouldUpdateTimeStampWithType(int type, const std::string& stamp, std::function<void(bool)> decided) const;
  // The same for the forum list's checksum ("md5" in the kept folder): true
  // when none is stored, or the stored record is unreadable or has no "md5".
  void shouldUpdateForumListTimeStampWithType(int type, const std::string& checksum,
                                              std::function<void(bool)> decided) const;

  static ApiError cacheMarker();
  static bool isCacheMarker(const std::optional<ApiError>& error);
  // The error a fresh answer whose records its screen cannot read fails with.
  static ApiError recordsUnreadError();

 private:
  struct Call;
  static void start(const std::shared_ptr<Call>& call);
  static void send(const std::shared_ptr<Call>& call);
  // A request that failed with `error`: a read of a cached service falls back
  // to its stored answer where one is, anything else hands over null.
  static void failed(const std::shared_ptr<Call>& call, const ApiError& error);
  // Hands the stored answer to the caller (marked: as a stored answer), or,
  // when none is stored, runs `orElse` on the main thread. A large stored
  // answer is read, and its JSON parsed, on the store's worker.
  static void answerFromStore(std::shared_ptr<Call> call, bool marked,
                              std::function<void(const std::shared_ptr<Call>&)> orElse);
  // Main thread or not: the block gets the answer on the main thread, and a
  // large answer is let go on a worker afterwards.
  static void handOver(std::shared_ptr<Call> call, ApiAnswer answer, std::optional<ApiError> error);
};

}  // namespace vorn
