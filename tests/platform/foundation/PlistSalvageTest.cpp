#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/foundation/Plist.h"
#include "platform/foundation/PlistSalvage.h"

namespace platform {
namespace {

// Preferences as the client writes them (binary): a list of three drafts,
// with nested pictures, between other settings.
Value preferences() {
  Value drafts = Value::array();
  for (int i = 0; i < 3; ++i) {
    drafts.push_back(Value{{"kTypeKey", std::to_string(i + 1)},
                           {"postTitle", "提车作业 " + std::to_string(i)},
                           {"postContent", std::string(200, char('a' + i))},
                           {"temp_id", 1796832000.5 + i},
                           {"PicData", Value::array({Value{{"m_text", "图 " + std::to_string(i)}, {"w", 640}}})}});
  }
  return Value{{"cityName", "上海"}, {"DraftListKeyDraftListKey", drafts}, {"AppStartNums", "12"},
               {"history", Value::array({"a", "b", "c"})}};
}

TEST(PlistSalvageTest, TheDraftsThatReadWholeAreTakenFromADamagedBinaryList) {
  const Value whole = preferences();
  const Bytes bytes = *serializePlist(whole, PlistFormat::Binary);
  const Value& drafts = whole["DraftListKeyDraftListKey"];
  auto isOriginal = [&](const Value& v) { return std::find(drafts.begin(), drafts.end(), v) != drafts.end(); };

  struct Case {
    const char* what;
    Bytes bytes;
    std::size_t atLeast;  // drafts that must come back (all of them whole)
  };
  Bytes flipped = bytes;
  // Bytes changed inside the first draft's content: its text reads changed,
  // the list and the others read as they were.
  const std::string needle(200, 'a');
  auto at = std::search(flipped.begin(), flipped.end(), needle.begin(), needle.end());
  ASSERT_NE(at, flipped.end());
  at[10] = 0xFF;
  Bytes noTrailer(bytes.begin(), bytes.end() - 32);
  Bytes garbledTrailer = bytes;
  std::fill(garbledTrailer.end() - 32, garbledTrailer.end(), 0xEE);
  const Case cases[] = {
      {"whole", bytes, 3},
      {"its end cut off", noTrailer, 3},
      {"its end garbled", garbledTrailer, 3},
      {"cut in half", Bytes(bytes.begin(), bytes.begin() + bytes.size() / 2), 0},
      {"cut after the header", Bytes(bytes.begin(), bytes.begin() + 9), 0},
      {"a byte changed in a draft", flipped, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<Value> found = salvageArrayElements(c.bytes, "DraftListKeyDraftListKey");
    std::size_t original = 0;
    for (const auto& v : found) original += isOriginal(v);
    EXPECT_GE(original, c.atLeast);
    EXPECT_LE(found.size(), 3u);
    for (const auto& v : found) EXPECT_TRUE(v.is_object());
  }
  // Every cut point: never more than the list held, and whole drafts only.
  for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
    const std::vector<Value> found = salvageArrayElements(Bytes(bytes.begin(), bytes.begin() + cut), "DraftListKeyDraftListKey");
    ASSERT_LE(found.size(), 3u) << cut;
    for (const auto& v : found) ASSERT_TRUE(isOriginal(v)) << cut;
  }

  EXPECT_TRUE(salvageArrayElements(bytes, "missing").empty());
  EXPECT_TRUE(salvageArrayElements(bytes, "cityName").empty());  // not a list
  EXPECT_TRUE(salvageArrayElements(Bytes{'<', '?', 'x', 'm', 'l'}, "DraftListKeyDraftListKey").empty());
  EXPECT_TRUE(salvageArrayElements(Bytes{}, "DraftListKeyDraftListKey").empty());
}

// A record is taken only when every part of it reads: one with a changed
// byte is left out whole rather than read with a hole in it.
TEST(PlistSalvageTest, ARecordIsTakenOnlyWhenAllOfItReads) {
  Value whole = preferences();
  const Value login{{"status", "1"}, {"uid", "3306"}, {"uname", "沃恩车友"}, {"CookieId", "c0ffee-cookie"},
                    {"bbs_auth", "bbs-auth-token"}};
  whole["UserLoginInfo"] = login;
  const Bytes bytes = *serializePlist(whole, PlistFormat::Binary);
  Bytes changed = bytes;
  const std::string cookie = "c0ffee-cookie";
  auto at = std::search(changed.begin(), changed.end(), cookie.begin(), cookie.end());
  ASSERT_NE(at, changed.end());
  at[3] = 0xFF;

  struct Case {
    const char* what;
    Bytes bytes;
    const char* key;
    bool found;
  } cases[] = {
      {"whole", bytes, "UserLoginInfo", true},
      {"its end cut off", Bytes(bytes.begin(), bytes.end() - 32), "UserLoginInfo", true},
      {"a byte of the cookie changed", changed, "UserLoginInfo", false},
      {"a key it does not hold", bytes, "UserLoginInfoX", false},
      {"not a binary list", Bytes{'<', '?', 'x'}, "UserLoginInfo", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto found = salvageValue(c.bytes, c.key);
    ASSERT_EQ(found.has_value(), c.found);
    if (found) {
      EXPECT_EQ(*found, login);
    }
  }
}

// Every entry that reads whole, whatever its key: one with a changed byte
// (a draft's text broken) is left out, the others come back as written.
TEST(PlistSalvageTest, EveryEntryThatReadsWholeIsTaken) {
  const Value whole = preferences();
  const Bytes bytes = *serializePlist(whole, PlistFormat::Binary);
  Bytes changed = bytes;
  const std::string needle(200, 'b');
  auto at = std::search(changed.begin(), changed.end(), needle.begin(), needle.end());
  ASSERT_NE(at, changed.end());
  at[10] = 0xFF;
  struct Case {
    const char* what;
    Bytes bytes;
    std::vector<std::string> keys;  // in any order
  } cases[] = {
      {"whole", bytes, {"AppStartNums", "DraftListKeyDraftListKey", "cityName", "history"}},
      {"its end cut off", Bytes(bytes.begin(), bytes.end() - 32),
       {"AppStartNums", "DraftListKeyDraftListKey", "cityName", "history"}},
      {"a byte of a draft changed", changed, {"AppStartNums", "cityName", "history"}},
      {"not a binary list", Bytes{'<', '?', 'x'}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> keys;
    for (const auto& [key, value] : salvageEntries(c.bytes)) {
      keys.push_back(key);
      EXPECT_EQ(value, whole[key]) << key;
    }
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, c.keys);
  }
}

}  // namespace
}  // namespace platform
