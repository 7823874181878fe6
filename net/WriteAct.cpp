/*
 * Settles the key of an outgoing write before it is sent. Both entry points look up the route's
 * row and hand `start` a way to build the pending record; `start` picks the key and, for a kind
 * kept by content, holds on to that record. The sender then reports the end of the try through
 * `tried`, which passes it on with the same key.
 */
#include "net/WriteAct.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "net/PortalHosts.h"

namespace vorn {
namespace {

// A write the table does not name is its sender's fault: nobody has said
// whether its member pressing it again may make something twice.
void refuseUnclaimedWrite(const std::string& url) {
  std::fprintf(stderr,
               "WriteAct: a write to %s is named by no row of the client's write routes (net/WriteRoutes.cpp); "
               "it goes under a key of its own and is kept nowhere\n",
               PortalHosts::stableAddress(url).c_str());
#ifndef NDEBUG
  std::abort();
#endif
}

}  // namespace

WriteAct WriteAct::start(const WriteRoute* row, const std::string& url, const std::optional<WriteKey>& given,
                         const std::function<PendingWrite()>& pending) {
  if (!row) refuseUnclaimedWrite(url);
  // `pending` is called only past this point, so a write that is not kept never has its record
  // built.
  if (!row || !keptByContent(row->kind))
    return WriteAct(given ? *given : WriteKey::fresh(), row ? row->kind : WriteKind::SetsState, std::nullopt);
  PendingWrite write = pending();
  // The key is found from `write` before the next line moves it away.
  WriteKey key = PendingWrites::keyFor(write, given);
  return WriteAct(std::move(key), row->kind, std::move(write));
}

WriteAct WriteAct::of(const std::string& url, const platform::Value& parameters, std::string_view cookie,
                      const std::optional<WriteKey>& given) {
  const WriteRoute* row = writeRouteOf(url, parameters);
  return start(row, url, given, [&] { return PendingWrite::of(url, parameters, cookie, row); });
}

WriteAct WriteAct::upload(const std::string& url, std::string_view body, std::string_view cookie,
                          const std::optional<WriteKey>& given) {
  const WriteRoute* row = writeRouteOf(url, platform::Value());
  return start(row, url, given, [&] { return PendingWrite::upload(url, body, cookie); });
}

void WriteAct::tried(const std::optional<platform::net::HttpError>& error) const {
  // Empty for a write not kept by content, so its outcome is reported nowhere.
  if (pending_) PendingWrites::tried(*pending_, key_, error);
}

}  // namespace vorn
