#pragma once
// One write the member pressed, about to go out: its row of the client's
// table of write routes (net/WriteRoutes.h) says what it is kept as, and so
// which key it goes under. Every sender of a write starts it here, so a write
// no row names cannot go out unnoticed: it is said on stderr, and a debug
// build stops there (a release build sends it under a key of its own, kept
// nowhere).
//
// A write that makes something goes under the key its sender keeps with its
// own record, else the one its same content still pending went under, else a
// fresh one, kept (net/PendingWrites.h) until its try is answered. Every other
// write goes under a key of its own each press, the key its sender passes
// when it keeps one, and keeps nothing.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "net/PendingWrites.h"
#include "net/WriteKey.h"
#include "net/WriteRoutes.h"
#include "platform/foundation/Value.h"
#include "platform/net/HttpError.h"

namespace vorn {

class WriteAct {
 public:
  // A write of `parameters` to `url` for the member whose cookie header is
  // `cookie` ("" for nobody); `given`: the key its sender keeps for it.
  static WriteAct of(const std::string& url, const platform::Value& parameters, std::string_view cookie,
                     const std::optional<WriteKey>& given = std::nullopt);
  // An upload of `body` to `url`.
  static WriteAct upload(const std::string& url, std::string_view body, std::string_view cookie,
                         const std::optional<WriteKey>& given = std::nullopt);

  const WriteKey& key() const { return key_; }
  // The kind its row names (WriteKind::Makes for a write no row names).
  WriteKind kind() const { return kind_; }
  // Its try ended, answered or not (PendingWrites::tried).
  void tried(const std::optional<platform::net::HttpError>& error) const;

 private:
  WriteAct(WriteKey key, WriteKind kind, std::optional<PendingWrite> pending)
      : key_(std::move(key)), kind_(kind), pending_(std::move(pending)) {}
  static WriteAct start(const WriteRoute* row, const std::string& url, const std::optional<WriteKey>& given,
                        const std::function<PendingWrite()>& pending);

  WriteKey key_;
  WriteKind kind_;
  std::optional<PendingWrite> pending_;  // for a write kept by its content
};

}  // namespace vorn
