#include "net/Vorn5APIClient.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "net/PortalHosts.h"
#include "net/Vorn5CacheClient.h"
#include "net/WriteAct.h"
#include "platform/foundation/Plist.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Text.h"
#include "platform/net/HttpUrl.h"
#include "platform/net/JsonRequestOperation.h"

namespace vorn {

struct Vorn5APIClient::Call {
  std::string url;
  platform::Value parameters;
  bool loadChache = false;
  bool saveCache = false;
  bool needAlert = false;
  bool typed = false;
  int type = 0;
  ZorbHTTPClient* client = nullptr;
  // Expires with the client: a call queued for the next turn must not reach a
  // client that resetSharedClient freed meanwhile.
  std::weak_ptr<const void> clientLifetime;
  TypedBlock block;
  bool outsideService = false;
  const AnswerKind* kind = nullptr;                 // set for a read of a cached service
  std::optional<WriteKey> writeKey = std::nullopt;  // set for a write

  std::string key() const { return cacheKey(url, parameters, typed); }
  bool answersJson() const {
    const auto parsed = platform::net::HttpUrl::parse(url);
    return parsed && platform::hasSuffix(parsed->path, ".json");
  }
};

namespace {

std::unique_ptr<Vorn5APIClient>& sharedSlot() {
  static std::unique_ptr<Vorn5APIClient> client;
  return client;
}

// Parameter names in a fixed order, so that equal parameters give equal keys
// however the caller built the dictionary.
std::vector<std::string> sortedNames(const platform::Value& parameters) {
  std::vector<std::string> names;
  if (!platform::isDictionary(parameters)) return names;
  for (auto it = parameters.begin(); it != parameters.end(); ++it) names.push_back(it.key());
  std::sort(names.begin(), names.end());
  return names;
}

std::function<void()>& failureNotice() {
  static std::function<void()> notice;
  return notice;
}

std::string stampText(const platform::Value& value) {
  return std::to_string(static_cast<int>(platform::intValueOf(value)));
}

std::string checksumText(const platform::Value& value) { return platform::textOf(value); }

// Whether a kept record (the cache stamp, the forum list's checksum) differs
// from the portal's `current` text. A record that cannot be read, is no
// dictionary or holds no entry under `key` counts as changed: a damaged record
// is never trusted as it is, or it would keep every newer answer out; the
// fresh answer then writes it again.
bool recordDiffers(const std::optional<platform::Value>& record, const char* key, const std::string& current,
                   std::string (*text)(const platform::Value&)) {
  return !record || !platform::isDictionary(*record) || !platform::hasKey(*record, key) ||
         text(platform::valueFor(*record, key)) != current;
}

// Runs `task` now on the main thread, or there on a later turn from any other.
void onMainThread(platform::Task task) {
  if (platform::RunLoop::main().isMainThread()) {
    task();
  } else {
    platform::dispatchMain(std::move(task));
  }
}

// A request that asks to store its answer without saying what the answer
// holds is its caller's fault: said on stderr, fatal in a debug build, and
// in a release build its answers are neither stored nor read from the store.
void refuseStoringWithoutKind(const std::string& url) {
  std::fprintf(stderr,
               "Vorn5APIClient: a request to %s asks to store its answer without naming its kind "
               "(RequestOptions::answerKind); nothing is stored\n",
               PortalHosts::stableAddress(url).c_str());
#ifndef NDEBUG
  std::abort();
#endif
}

}  // namespace

ParsedAnswer parsedAnswer(const ApiAnswer& answer) { return answer.json(); }


platform::Value requestParameters(std::initializer_list<std::pair<const char*, std::string>> pairs) {
  platform::Value dict = platform::dictionary();
  for (const auto& [name, value] : pairs) dict[name] = value;
  return dict;
}

void Vorn5APIClient::setFailureNotice(std::function<void()> notice) { failureNotice() = std::move(notice); }

void Vorn5APIClient::fetch(const std::string& url, const platform::Value& parameters, RequestOptions options,
                           Block block) {
  auto& client = sharedClient();
  auto call = std::make_shared<Call>(
      Call{url, parameters, options.loadCache, options.saveCache, options.needAlert, false, 0, &client,
           client.lifetime(),
           [block = std::move(block)](const ApiAnswer& answer, int, const std::optional<ApiError>& error) {
             if (block) block(answer, error);
           },
           options.outsideService, options.answerKind});
  start(call);
}

void Vorn5APIClient::fetch(const std::string& url, const platform::Value& parameters, RequestOptions options,
                           int type, TypedBlock block) {
  auto& client = sharedClient();
  client.postPath(url, parameters, options.loadCache, options.saveCache, options.answerKind, client, type,
                  options.needAlert, std::move(block));
}

void Vorn5APIClient::write(const std::string& url, const platform::Value& parameters, const WriteOptions& options,
                           Block block) {
  auto& client = sharedClient();
  // The table of write routes says which key it goes under: a write that
  // makes something, still pending, goes under its first try's key whichever
  // screen sends it, and leaves the pending writes once the portal answers it;
  // any other goes under a key of its own.
  WriteAct act = WriteAct::of(url, parameters, memberCookieFor(url), options.key);
  WriteKey key = act.key();
  auto call = std::make_shared<Call>(
      Call{url, parameters, false, false, options.needAlert, false, 0, &client, client.lifetime(),
           [block = std::move(block), act = std::move(act)](const ApiAnswer& answer, int,
                                                            const std::optional<ApiError>& error) {
             act.tried(error);
             if (block) block(answer, error);
           },
           false, nullptr, std::move(key)});
  start(call);
}

Vorn5APIClient& Vorn5APIClient::sharedClient() {
  if (!sharedSlot())
    sharedSlot() = std::make_unique<Vorn5APIClient>(PortalHosts::baseUrl(PortalHost::Forum), true);
  return *sharedSlot();
}

void Vorn5APIClient::resetSharedClient() { sharedSlot().reset(); }

Vorn5APIClient::Vorn5APIClient(const std::string& baseUrl, bool reachabilityFlag)
    : ZorbHTTPClient(baseUrl, reachabilityFlag) {
  registerOperationKind(platform::net::JsonRequestOperation::kind());
}

void Vorn5APIClient::postPath(const std::string& url, const platform::Value& parameters, bool loadChache,
                              bool saveCache, const AnswerKind* kind, ZorbHTTPClient& client, bool needAlert,
                              Block block) {
  auto call = std::make_shared<Call>();
  *call = Call{url, parameters, loadChache, saveCache, needAlert, false, 0, &client, client.lifetime(),
               [block = std::move(block)](const ApiAnswer& answer, int, const std::optional<ApiError>& error) {
                 if (block) block(answer, error);
               },
               false, kind};
  start(call);
}

void Vorn5APIClient::postPath(const std::string& url, const platform::Value& parameters, bool loadChache,
                              bool saveCache, const AnswerKind* kind, ZorbHTTPClient& client, int type,
                              bool needAlert, TypedBlock block) {
  auto call = std::make_shared<Call>(Call{url, parameters, loadChache, saveCache, needAlert, true, type, &client,
                                          client.lifetime(), std::move(block), false, kind});
  start(call);
}

void Vorn5APIClient::start(const std::shared_ptr<Call>& call) {
  if (call->saveCache && !call->kind) {
    refuseStoringWithoutKind(call->url);
    call->saveCache = false;
  }
  // Without its kind a call could not tell a stored answer of its own.
  if (!call->loadChache || !call->kind) {
    send(call);
    return;
  }
  // Even a stored answer arrives on a later turn, never inside the call.
  platform::dispatchMain([call] { answerFromStore(call, true, [](const std::shared_ptr<Call>& call) { send(call); }); });
}

void Vorn5APIClient::send(const std::shared_ptr<Call>& call) {
  if (call->clientLifetime.expired()) return;
  call->client->postUrl(
      call->url, call->parameters, call->outsideService ? MemberCookie::Never : MemberCookie::ToPortalHosts,
      call->writeKey, [call](platform::net::HttpOperation& operation, const platform::Value&) {
        const ApiAnswer answer(operation.sharedAnswer(), operation.answerJson());
        const AnswerReading reading =
            call->kind ? call->kind->read(answer, call->parameters) : AnswerReading::NotItsAnswer;
        // The service's answer with records its screen cannot read (none of
        // the models asked, brands without their names) would show a blank
        // screen or fail at a tap: it fails as a request does, though the
        // network is fine, so no notice says otherwise.
        if (reading == AnswerReading::RecordsUnread) return failed(call, recordsUnreadError());
        // A refusal or another service's answer is handed over as it came
        // (a screen shows a refusal's message), never stored: it would stand
        // for the service's answer later.
        if (call->saveCache && !answer.is_null() && reading == AnswerReading::Holds)
          Vorn5CacheClient::sharedClient().storeAnswer(answer.sharedValue(), call->key());
        if (call->block) call->block(answer, call->type, std::nullopt);
      },
      [call](platform::net::HttpOperation&, const platform::net::HttpError& error) {
        if (call->needAlert && failureNotice()) failureNotice()();
        failed(call, error);
      });
}

void Vorn5APIClient::failed(const std::shared_ptr<Call>& call, const ApiError& error) {
  // A write's failure is its failure: no stored answer stands in for it, a
  // read that names no kind has none stored, and a cache-first read has
  // found none that holds its kind already.
  if (call->loadChache || call->writeKey || !call->kind) {
    if (call->block) call->block(ApiAnswer(), call->type, error);
    return;
  }
  answerFromStore(call, false, [error](const std::shared_ptr<Call>& call) {
    if (call->block) call->block(ApiAnswer(), call->type, error);
  });
}

void Vorn5APIClient::answerFromStore(std::shared_ptr<Call> call, bool marked,
                                     std::function<void(const std::shared_ptr<Call>&)> orElse) {
  std::string key = call->key();
  // The call goes on, moved, to the main thread: the caller's block is let go there.
  Vorn5CacheClient::sharedClient().readAnswer(
      std::move(key), [call = std::move(call), marked, orElse = std::move(orElse)](
                          std::optional<platform::Bytes> stored) mutable {
        // A ".json" address was answered with its parsed value and stored as a
        // property list: it comes back in the form its caller reads.
        std::optional<ApiAnswer> answer;
        if (stored) answer = ApiAnswer::fromStoredBytes(std::move(*stored), call->answersJson());
        // Bytes that do not hold the call's kind (a write cut short, another
        // program's bytes, a refusal, another service's answer, an empty list
        // or records without their names stored by an earlier version) count
        // as not stored, or a cache-first call would show them instead of
        // asking the portal at every launch.
        if (!answer || !call->kind->heldBy(*answer, call->parameters)) {
          onMainThread([call = std::move(call), orElse = std::move(orElse)] { orElse(call); });
          return false;
        }
        handOver(std::move(call), std::move(*answer), marked ? std::optional<ApiError>(cacheMarker()) : std::nullopt);
        return true;
      });
}

void Vorn5APIClient::handOver(std::shared_ptr<Call> call, ApiAnswer answer, std::optional<ApiError> error) {
  // (A large answer's tree is let go off the main loop whoever holds it last.)
  onMainThread([call = std::move(call), answer = std::move(answer), error = std::move(error)] {
    if (call->block) call->block(answer, call->type, error);
  });
}

std::string Vorn5APIClient::convertDataPathToSavePath(std::string_view text) {
  // The text's pieces between "//", "." and "/" joined after "data", then
  // without "=" and "+": every one of those four characters simply drops out.
  std::string key = "data";
  key.reserve(key.size() + text.size());
  for (const char c : text)
    if (c != '/' && c != '.' && c != '=' && c != '+') key.push_back(c);
  return key;
}

std::string Vorn5APIClient::convertDataPathToSavePath(const platform::Value& value) {
  const std::string text = platform::textOf(value);
  return convertDataPathToSavePath(std::string_view(text));
}

std::string Vorn5APIClient::cacheKey(const std::string& url, const platform::Value& parameters, bool typed) {
  // A portal address is named by its host role: what one run stored, the next
  // finds, wherever the portal answers then.
  std::string key = convertDataPathToSavePath(std::string_view(PortalHosts::stableAddress(url)));
  for (const std::string& name : sortedNames(parameters)) {
    const platform::Value& value = platform::valueFor(parameters, name);
    key += name;
    key += typed ? platform::textOf(value) : convertDataPathToSavePath(value);
  }
  return key;
}

std::optional<std::string> Vorn5APIClient::switchTimeStampTypeToParams(int type) {
  if (type == 0) return std::string(kCacheStampRecord);
  if (type == 1) return std::string(kForumListRecord);
  return std::nullopt;
}

void Vorn5APIClient::shouldUpdateTimeStampWithType(int type, const std::string& stamp,
                                                   std::function<void(bool)> decided) const {
  const auto name = switchTimeStampTypeToParams(type);
  if (!name) return onMainThread([decided = std::move(decided)] { decided(false); });
  // Decided where the record was read: only the answer goes to the main loop,
  // and a large record is let go on the worker.
  Vorn5CacheClient::sharedClient().readRecord(
      *name, CacheShelf::Answers,
      [stamp, decided = std::move(decided)](std::optional<platform::Value> record) mutable {
        const bool changed = recordDiffers(record, kStampTimeKey, stamp, stampText);
        onMainThread([decided = std::move(decided), changed] { decided(changed); });
      });
}

void Vorn5APIClient::shouldUpdateForumListTimeStampWithType(int type, const std::string& checksum,
                                                            std::function<void(bool)> decided) const {
  const auto name = switchTimeStampTypeToParams(type);
  if (!name) return onMainThread([decided = std::move(decided)] { decided(false); });
  Vorn5CacheClient::sharedClient().readRecord(
      *name, CacheShelf::Kept,
      [checksum, decided = std::move(decided)](std::optional<platform::Value> record) mutable {
        const bool changed = recordDiffers(record, kForumListMd5Key, checksum, checksumText);
        onMainThread([decided = std::move(decided), changed] { decided(changed); });
      });
}

ApiError Vorn5APIClient::cacheMarker() {
  ApiError error = ApiError::make(platform::net::HttpErrorKind::Other, kLoadCacheCode, "answer from the store");
  error.domain = kLoadCacheDomain;
  return error;
}

ApiError Vorn5APIClient::recordsUnreadError() {
  ApiError error = ApiError::make(platform::net::HttpErrorKind::Other, kRecordsUnreadCode,
                                  "the answer's records lack what its screen reads");
  error.domain = kAnswerKindDomain;
  return error;
}

bool Vorn5APIClient::isCacheMarker(const std::optional<ApiError>& error) {
  return error && error->domain == kLoadCacheDomain && error->code == kLoadCacheCode;
}

}  // namespace vorn
