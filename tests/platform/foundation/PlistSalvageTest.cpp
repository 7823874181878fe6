#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <string_view>
#include <string>
#include <vector>

#include "platform/foundation/BinaryPlist.h"
#include "platform/foundation/Plist.h"
#include "platform/foundation/PlistSalvage.h"
#include "support/PlistRecordBytes.h"

namespace platform {
namespace {

constexpr StoredKind kAnyRecord{kStoredRecord};
const StoredKind* anyKind(std::string_view) { return &kStoredAnyKind; }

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
    const std::vector<Value> found = salvageArrayElements(c.bytes, "DraftListKeyDraftListKey", kAnyRecord);
    std::size_t original = 0;
    for (const auto& v : found) original += isOriginal(v);
    EXPECT_GE(original, c.atLeast);
    EXPECT_LE(found.size(), 3u);
    for (const auto& v : found) EXPECT_TRUE(v.is_object());
  }
  // Every cut point: never more than the list held, and whole drafts only.
  for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
    const std::vector<Value> found = salvageArrayElements(Bytes(bytes.begin(), bytes.begin() + cut), "DraftListKeyDraftListKey", kAnyRecord);
    ASSERT_LE(found.size(), 3u) << cut;
    for (const auto& v : found) ASSERT_TRUE(isOriginal(v)) << cut;
  }

  EXPECT_TRUE(salvageArrayElements(bytes, "missing", kAnyRecord).empty());
  EXPECT_TRUE(salvageArrayElements(bytes, "cityName", kAnyRecord).empty());  // not a list
  EXPECT_TRUE(salvageArrayElements(Bytes{'<', '?', 'x', 'm', 'l'}, "DraftListKeyDraftListKey", kAnyRecord).empty());
  EXPECT_TRUE(salvageArrayElements(Bytes{}, "DraftListKeyDraftListKey", kAnyRecord).empty());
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
    const auto found = salvageValue(c.bytes, c.key, kStoredAnyKind);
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
    for (const auto& [key, value] : salvageEntries(c.bytes, anyKind)) {
      keys.push_back(key);
      EXPECT_EQ(value, whole[key]) << key;
    }
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, c.keys);
  }
}

// A member's preferences as the client leaves them: 21 settings of every
// kind, texts in Chinese, numbers, flags, data, records and lists of records.
Value memberPreferences() {
  Value drafts = Value::array();
  for (int i = 0; i < 3; ++i)
    drafts.push_back(Value{{"kTypeKey", std::to_string(i + 1)},
                           {"postTitle", "周末自驾去莫干山 " + std::to_string(i)},
                           {"postContent", "提车三个月，油耗" + std::to_string(7 + i) + "升，说说感受。"},
                           {"temp_id", "1796832000.00000" + std::to_string(i)},
                           {"PicData", Value::array({Value{{"Pic", "assets-library://asset/" + std::to_string(i)},
                                                           {"m_text", "前脸"},
                                                           {"orientation", "0"}}})}});
  Value unsent = Value::array();
  for (int i = 0; i < 2; ++i)
    unsent.push_back(Value{{"unsentId", "17968608000000" + std::to_string(i)},
                           {"member", "1000" + std::to_string(2 + i)},
                           {"msgid", "500" + std::to_string(1 + i)},
                           {"msgContent", i == 0 ? "路上堵车，晚点到" : "明天试驾见"},
                           {"date", "1796860800.00000" + std::to_string(i)}});
  return Value{
      {"UserLoginInfo",
       Value{{"status", "1"}, {"uid", "10002"}, {"uname", "沃恩车友"}, {"CookieId", "c0ffee"}, {"bbs_auth", "auth"}}},
      {"cityName", "上海"},
      {"cityId", "310100"},
      {"ThemeMode", "1"},
      {"AppStartNums", "12"},
      {"SmsNameKey", "张先生"},
      {"SmsPhoneDefaultsKey", "13800138000"},
      {"NewFeature_6.1.0", true},
      {"FullScreenKey", false},
      {"fontSize", 17},
      {"lastLocated", 1796832000.25},
      {"latitude", 31.2304},
      {"pushToken", dataValue(std::string("\x01\x02\xfe\xff token bytes"))},
      {"DraftListKeyDraftListKey", drafts},
      {"UnsentPrivateMessages", unsent},
      {"searchHistory", Value::array({"宝马", "奥迪A4L", "大众"})},
      {"AdInfo", Value{{"imgUrl", "http://127.0.0.1/ad.png"}, {"id", "1001"}, {"type", "2"}}},
      {"UserAccountNameKey", "沃恩车友"},
      {"CFVersion", "6.1.0"},
      {"KNewSaveFlag", true},
      {"homeEventIds", Value::array({"31", "32"})},
  };
}

// Each record read as what it was written: its own type, and each record in
// a list too.
const StoredKind* kindAsWritten(const Value& whole, std::string_view key) {
  static const StoredKind record{kStoredRecord}, listOfRecords{kStoredList, {}, &record}, list{kStoredList};
  static const StoredKind text{kStoredText}, number{kStoredNumber}, flag{kStoredFlag}, data{kStoredData};
  const Value& v = valueFor(whole, key);
  if (v.is_array()) return !v.empty() && v[0].is_object() ? &listOfRecords : &list;
  return v.is_object() ? &record : v.is_string() ? &text : v.is_boolean() ? &flag : v.is_binary() ? &data : &number;
}

// Whether what was taken back is what was written: a list of records may
// have lost some of them, each that is left as written and in its place.
bool heldIn(const Value& taken, const Value& written) {
  if (taken == written) return true;
  if (!taken.is_array() || !written.is_array()) return false;
  auto from = written.begin();
  for (const Value& v : taken) {
    from = std::find(from, written.end(), v);
    if (from == written.end()) return false;
    ++from;
  }
  return true;
}

std::map<std::string, Value> salvagedAsWritten(const Value& whole, const Bytes& bytes) {
  std::map<std::string, Value> out;
  for (auto& [key, value] : salvageEntries(bytes, [&](std::string_view key) { return kindAsWritten(whole, key); }))
    out[key] = std::move(value);
  return out;
}

// The middle of the object a record's value is: its spans begin with what
// every record needs (the trailer, the top dictionary and its entry), then
// the value's object.
std::size_t middleOfValue(const std::vector<vorn::test::EntryBytes>& spans) {
  return (spans.at(3).from + spans.at(3).to) / 2;
}

// Cut short anywhere, the table and trailer lost: what comes back is as it
// was written, and every record that lies whole before the cut comes back.
// The objects are read one after the other from the start, with the size of
// reference under which the top dictionary's references pass the checks: a
// wrong size reads the dictionary at a wrong length, and the bytes after it
// as objects by chance, often further than the right one reads.
void everyRecordBeforeACutComesBack(const Value& whole) {
  const Bytes bytes = *serializePlist(whole, PlistFormat::Binary);
  const auto records = vorn::test::bytesOfEachEntry(bytes);
  const std::size_t table = std::size_t(bigEndian(bytes, bytes.size() - 8, 8));
  std::size_t before = 0, back = 0;
  for (std::size_t cut = 0; cut <= bytes.size(); cut += 3) {
    const auto found = salvagedAsWritten(whole, Bytes(bytes.begin(), bytes.begin() + std::ptrdiff_t(cut)));
    for (const auto& [key, spans] : records) {
      const bool whole_ = std::all_of(spans.begin(), spans.end(), [&](const vorn::test::EntryBytes& s) {
        return s.from >= table || s.to <= cut;
      });
      const auto at = found.find(key);
      before += whole_;
      back += whole_ && at != found.end() && at->second == whole[key];
      EXPECT_FALSE(whole_ && (at == found.end() || at->second != whole[key])) << key << " cut at " << cut;
      if (at != found.end()) {
        EXPECT_TRUE(heldIn(at->second, whole[key])) << key << " cut at " << cut;
      }
    }
  }
  EXPECT_EQ(back, before);
  EXPECT_GT(before, 0u);
}

// Bytes changed, put in or taken out at many places: every record whose bytes
// the damage missed comes back as written. Bytes put in or taken out move the
// table and every object after them; the table's true place, just before the
// trailer, says by how much.
TEST(PlistSalvageTest, EveryRecordWhoseBytesAreWholeIsTakenFromADamagedList) {
  const Value whole = memberPreferences();
  ASSERT_EQ(whole.size(), 21u);
  const Bytes bytes = *serializePlist(whole, PlistFormat::Binary);
  const auto records = vorn::test::bytesOfEachEntry(bytes);
  const auto starts = vorn::test::objectStarts(bytes);
  ASSERT_EQ(records.size(), 21u);
  const std::size_t table = std::size_t(bigEndian(bytes, bytes.size() - 8, 8));

  std::uint32_t seed = 11;
  std::size_t damages = 0;
  // A record whose bytes a damage missed and that does not come back: a
  // neighbour of the damaged object that read both ways by chance is set
  // aside with it rather than risk taking the damaged one.
  std::size_t missed = 0, checked = 0;
  const auto check = [&](const vorn::test::Damage& damage) -> std::size_t {
    ++damages;
    const Bytes damaged = vorn::test::damagedBytes(bytes, damage, seed);
    const auto found = salvagedAsWritten(whole, damaged);
    std::size_t kept = 0, lost = 0;
    for (const auto& [key, spans] : records) {
      const auto at = found.find(key);
      const bool same = at != found.end() && at->second == whole[key];
      if (!vorn::test::damageReaches(damage, spans, starts)) {
        ++checked;
        lost += !same;
        // Whatever comes back of it is as it was written.
        EXPECT_TRUE(at == found.end() || heldIn(at->second, whole[key]))
            << key << ": " << damage.length << " bytes " << vorn::test::nameOf(damage.how) << " at " << damage.at;
      }
      kept += same;
    }
    EXPECT_LE(lost, 1u) << damage.length << " bytes " << vorn::test::nameOf(damage.how) << " at " << damage.at;
    missed += lost;
    return kept;
  };

  // Inside one record's value, in the middle of the file, and right at its
  // start and end: an insertion inside one record loses that one alone.
  struct Case {
    const char* what;
    vorn::test::ByteDamage how;
    std::size_t at;
    std::size_t length;
    std::size_t kept;  // at least
  };
  std::vector<Case> cases;
  for (const char* key : {"UserLoginInfo", "cityName", "SmsNameKey", "pushToken", "searchHistory", "AdInfo"})
    for (auto how : {vorn::test::ByteDamage::Insert, vorn::test::ByteDamage::Overwrite, vorn::test::ByteDamage::Remove})
      cases.push_back({key, how, middleOfValue(records.at(key)), 1, how == vorn::test::ByteDamage::Remove ? 19u : 20u});
  cases.push_back({"80 bytes put in in the middle", vorn::test::ByteDamage::Insert, table / 2, 80, 20});
  cases.push_back({"80 bytes put in after the header", vorn::test::ByteDamage::Insert, 8, 80, 0});
  cases.push_back({"80 bytes put in before the table", vorn::test::ByteDamage::Insert, table, 80, 20});
  cases.push_back({"80 bytes put in the table", vorn::test::ByteDamage::Insert, table + 5, 80, 0});
  cases.push_back({"80 bytes taken out of the middle", vorn::test::ByteDamage::Remove, table / 2, 80, 0});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::size_t kept = check({c.how, c.at, c.length});
    EXPECT_GE(kept, c.kept) << vorn::test::nameOf(c.how);
  }
  // Every place, every way, short and long.
  for (auto how : {vorn::test::ByteDamage::Insert, vorn::test::ByteDamage::Overwrite, vorn::test::ByteDamage::Remove})
    for (std::size_t length : {1, 3, 80})
      for (std::size_t at = 8; at + length <= bytes.size(); at += 5) check({how, at, length});
  EXPECT_GT(damages, 2500u);
  EXPECT_LT(missed * 100, checked) << missed << " of " << checked << " records whose bytes were whole are lost";

  everyRecordBeforeACutComesBack(whole);
}

// The same with sixty drafts more: over 256 objects, named by references of
// two bytes.
Value withMoreDrafts() {
  Value longer = memberPreferences();
  for (int i = 0; i < 60; ++i)
    longer["DraftListKeyDraftListKey"].push_back(Value{{"kTypeKey", "1"},
                                                       {"postTitle", "草稿 " + std::to_string(i)},
                                                       {"postContent", std::string(std::size_t(20 + i), 'x')},
                                                       {"temp_id", std::to_string(1796832100 + i)},
                                                       {"PicData", Value::array({Value{{"Pic", std::to_string(i)}}})}});
  return longer;
}

// The two layouts the salvage meets: references of one byte, and of two.
struct PreferenceLayout {
  const char* what;
  Value whole;
  std::uint8_t refSize;
  // As written: its bytes, each record's bytes, where each object starts,
  // and the top dictionary's own bytes.
  Bytes bytes;
  std::map<std::string, std::vector<vorn::test::EntryBytes>> records;
  std::vector<std::size_t> starts;
  vorn::test::EntryBytes top;
};
PreferenceLayout writtenLayout(const char* what, Value whole, std::uint8_t refSize) {
  PreferenceLayout layout{what, std::move(whole), refSize, {}, {}, {}, {0, 0}};
  layout.bytes = *serializePlist(layout.whole, PlistFormat::Binary);
  layout.records = vorn::test::bytesOfEachEntry(layout.bytes);
  layout.starts = vorn::test::objectStarts(layout.bytes);
  layout.top = layout.records.begin()->second.at(1);
  return layout;
}
std::vector<PreferenceLayout> preferenceLayouts() {
  return {writtenLayout("a member's preferences", memberPreferences(), 1),
          writtenLayout("with sixty more drafts", withMoreDrafts(), 2)};
}

TEST(PlistSalvageTest, EveryRecordBeforeACutComesBackWithReferencesOfTwoBytes) {
  everyRecordBeforeACutComesBack(withMoreDrafts());
}

// Bytes put in the top dictionary, which names every record: the references
// it holds all stay among them, and the objects after it lie as the writer
// laid them out, so every record whose own bytes are whole comes back as it
// was written, and none paired with another's value. Put in at every place of
// the dictionary, short and long, and beside a second damage that moves what
// follows it by a length of its own; with references of one byte and of two.
TEST(PlistSalvageTest, BytesPutInTheTopDictionaryLoseNoRecordWhoseBytesAreWhole) {
  using vorn::test::ByteDamage;
  using vorn::test::Damage;
  for (const auto& layout : preferenceLayouts()) {
    SCOPED_TRACE(layout.what);
    const auto& [what, whole, refSize, bytes, records, starts, top] = layout;
    ASSERT_EQ(bytes[bytes.size() - 32 + 7], layout.refSize);
    ASSERT_EQ(top.part, vorn::test::EntryBytes::Part::TopDictionary);
    // Among the keys' references and among the values', and inside records
    // after the dictionary: early, and late.
    const std::size_t keys = top.from + 3 + 2 * layout.refSize, values = top.to - 3 * layout.refSize;
    const std::size_t early = middleOfValue(records.at("SmsNameKey")), late = middleOfValue(records.at("AdInfo"));

    std::vector<std::vector<Damage>> cases;
    for (std::size_t length : {1, 3, 200, 4096})
      for (std::size_t at = top.from; at <= top.to; ++at) cases.push_back({{ByteDamage::Insert, at, length}});
    for (const auto& two : std::vector<std::vector<Damage>>{
             {{ByteDamage::Insert, keys, 5}, {ByteDamage::Insert, early, 300}},
             {{ByteDamage::Insert, values, 4096}, {ByteDamage::Insert, late, 1}},
             {{ByteDamage::Insert, top.from + 1, 700}, {ByteDamage::Insert, late, 4096}},
             {{ByteDamage::Insert, keys, 2}, {ByteDamage::Insert, values, 90}},
             {{ByteDamage::Insert, top.from, 4096}, {ByteDamage::Insert, top.to - 1, 7}},
             {{ByteDamage::Insert, early, 40}, {ByteDamage::Insert, late, 2}},
             {{ByteDamage::Insert, early, 4096}, {ByteDamage::Insert, late, 300}},
         })
      cases.push_back(two);

    std::uint32_t seed = 23;
    for (const auto& damages : cases) {
      std::string what;
      for (const Damage& d : damages) what += std::to_string(d.length) + " bytes put in at " + std::to_string(d.at) + "; ";
      const auto found = salvagedAsWritten(whole, vorn::test::damagedBytes(bytes, damages, seed));
      for (const auto& [key, spans] : records) {
        const auto at = found.find(key);
        if (!vorn::test::damageReaches(damages, spans, starts)) {
          EXPECT_TRUE(at != found.end() && at->second == whole[key]) << key << " lost: " << what;
        } else if (at != found.end()) {
          EXPECT_TRUE(heldIn(at->second, whole[key])) << key << " read as another's: " << what;
        }
      }
    }
  }
}

// Bytes changed, taken out or put in at every place of the top dictionary,
// 1, 16 and 80 of them, and two damages at once: what the damaged list
// names of its records is as it was written and of its kind (a dictionary
// that no longer reads names no record through a reference the writer could
// not have written), and with the copy of the last good list beside it
// every record comes back as written. A list the property-list reader still
// reads is salvaged as well: the reader does not check what its references
// name, and bytes changed among them may pair a value with another key.
TEST(PlistSalvageTest, DamageAnywhereInTheTopDictionaryPairsNoValueWithAnotherKey) {
  using vorn::test::ByteDamage;
  using vorn::test::Damage;
  for (const auto& layout : preferenceLayouts()) {
    SCOPED_TRACE(layout.what);
    const auto& [what, whole, refSize, bytes, records, starts, top] = layout;
    ASSERT_EQ(top.part, vorn::test::EntryBytes::Part::TopDictionary);
    const std::size_t early = middleOfValue(records.at("SmsNameKey")), late = middleOfValue(records.at("AdInfo"));

    std::vector<std::vector<Damage>> cases;
    for (const auto how : {ByteDamage::Overwrite, ByteDamage::Remove, ByteDamage::Insert})
      for (const std::size_t length : {1, 16, 80})
        for (std::size_t at = 7; at <= top.to; ++at)
          if (how == ByteDamage::Insert || at + length <= bytes.size()) cases.push_back({{how, at, length}});
    for (const auto how : {ByteDamage::Overwrite, ByteDamage::Remove, ByteDamage::Insert})
      for (const auto later : {ByteDamage::Overwrite, ByteDamage::Remove, ByteDamage::Insert})
        for (const std::size_t at : {top.from + 1, (top.from + top.to) / 2, top.to - 2}) {
          cases.push_back({{how, at, 16}, {later, early, 40}});
          cases.push_back({{how, at, 3}, {later, late, 300}});
        }
    cases.push_back({{ByteDamage::Overwrite, top.from + 3, 2}, {ByteDamage::Remove, top.to - 4, 3}});
    cases.push_back({{ByteDamage::Insert, top.from + 5, 9}, {ByteDamage::Overwrite, top.to - 6, 4}});

    std::uint32_t seed = 31;
    std::size_t salvaged = 0, named = 0;
    for (const auto& damages : cases) {
      std::string what;
      for (const Damage& d : damages)
        what += std::to_string(d.length) + " bytes " + vorn::test::nameOf(d.how) + " at " + std::to_string(d.at) + "; ";
      const Bytes damaged = vorn::test::damagedBytes(bytes, damages, seed);
      ++salvaged;
      // Without the copy, from the dictionary's own bytes: a record whose own
      // objects are whole is named with its own value, whether or not the
      // damaged list still reads, and whether or not the damage reaches past
      // the dictionary's end. (A text whose bytes were changed may still
      // read, as another text.)
      for (const auto& [key, value] : salvagedAsWritten(whole, damaged)) {
        ++named;
        std::vector<vorn::test::EntryBytes> own;
        for (const auto& span : records.at(key))
          if (span.part == vorn::test::EntryBytes::Part::Own && span.from != records.at(key).at(0).from) own.push_back(span);
        if (vorn::test::damageReaches(damages, own, starts)) continue;
        EXPECT_TRUE(heldIn(value, whole[key])) << key << " read as another's: " << what;
      }
      std::map<std::string, Value> withCopy;
      for (auto& [key, value] :
           salvageEntries(damaged, bytes, [&](std::string_view key) { return kindAsWritten(layout.whole, key); }))
        withCopy[key] = std::move(value);
      for (const auto& [key, value] : whole.items()) {
        EXPECT_EQ(withCopy[key], value) << key << ": " << what;
      }
    }
    EXPECT_GT(salvaged, 9 * (top.to - top.from));
    EXPECT_GT(named, 0u);
  }
}

// The copy of the last good list may be older than the damaged one (another
// program wrote the list): a record the damaged list names whole is taken
// from it, one it does not name from the copy, and a copy that does not read
// adds nothing.
TEST(PlistSalvageTest, TheLastGoodCopyGivesOnlyWhatTheDamagedListCannotName) {
  const Value whole = memberPreferences();
  Value older = whole;
  older["cityName"] = "北京";
  older["UserLoginInfo"]["uid"] = "10001";
  older["lastCity"] = "杭州";
  const Bytes bytes = *serializePlist(whole, PlistFormat::Binary);
  // Bytes put in the table: every object still lies where it was written.
  std::uint32_t seed = 5;
  const Bytes damaged = vorn::test::damagedBytes(bytes, {vorn::test::ByteDamage::Insert, bytes.size() - 40, 3}, seed);
  ASSERT_FALSE(parsePlist(damaged));
  const auto kinds = [&](std::string_view key) { return key == "lastCity" ? &kStoredAnyKind : kindAsWritten(whole, key); };
  struct Case {
    const char* what;
    std::optional<Bytes> copy;
    bool copyRead;
  } cases[] = {
      {"an older copy", serializePlist(older, PlistFormat::Binary), true},
      {"no copy", std::nullopt, false},
      {"a copy that does not read", Bytes(bytes.begin(), bytes.begin() + 100), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::map<std::string, Value> found;
    for (auto& [key, value] : salvageEntries(damaged, c.copy, kinds)) found[key] = std::move(value);
    EXPECT_EQ(found["cityName"], "上海");
    EXPECT_EQ(found["UserLoginInfo"], whole["UserLoginInfo"]);
    EXPECT_EQ(found.count("lastCity"), c.copyRead ? 1u : 0u);
    EXPECT_EQ(found.size(), whole.size() + (c.copyRead ? 1 : 0));
  }
}

// A record whose bytes changed into another type of value, as long as the
// old: a draft's text read as a number, a message's member as a number. Read
// as their kind, they are set aside and the others taken; read as anything,
// they would come back as garbage.
TEST(PlistSalvageTest, ARecordThatReadsAsAnotherKindIsSetAside) {
  static constexpr StoredField kTextFields[] = {{"kTypeKey", &kStoredTextKind, true},
                                                {"postContent", &kStoredTextKind},
                                                {"member", &kStoredTextKind},
                                                {"msgContent", &kStoredTextKind}};
  static constexpr StoredKind kRecordOfTexts{kStoredRecord, kTextFields};
  static constexpr StoredKind kListOfRecords{kStoredList, {}, &kRecordOfTexts};
  const Value whole{
      {"DraftListKeyDraftListKey", Value::array({Value{{"kTypeKey", "1"}, {"postContent", "提车作业"}},
                                                 Value{{"kTypeKey", "2"}, {"postContent", "12345678"}},
                                                 Value{{"kTypeKey", "3"}, {"postContent", "回复三楼"}}})},
      {"UnsentPrivateMessages", Value::array({Value{{"kTypeKey", "m"}, {"member", "80012345"}, {"msgContent", "在吗"}},
                                              Value{{"kTypeKey", "m"}, {"member", "10003"}, {"msgContent", "好的"}}})},
      {"cityName", "上海"}};
  const Bytes bytes = *serializePlist(whole, PlistFormat::Binary);
  // An ASCII text of 8 (0x58 and its bytes) read as an integer of 8 (0x13).
  Bytes damaged = bytes;
  for (const std::string text : {"12345678", "80012345"}) {
    auto at = std::search(damaged.begin(), damaged.end(), text.begin(), text.end());
    ASSERT_NE(at, damaged.end());
    ASSERT_EQ(at[-1], 0x58);
    at[-1] = 0x13;
  }
  // libplist reads it whole: the damage is in the values alone.
  const auto read = parsePlist(std::string_view(reinterpret_cast<const char*>(damaged.data()), damaged.size()));
  ASSERT_TRUE(read && (*read)["DraftListKeyDraftListKey"][1]["postContent"].is_number());

  const auto drafts = salvageArrayElements(damaged, "DraftListKeyDraftListKey", kRecordOfTexts);
  EXPECT_EQ(drafts, (std::vector<Value>{whole["DraftListKeyDraftListKey"][0], whole["DraftListKeyDraftListKey"][2]}));
  EXPECT_EQ(salvageArrayElements(damaged, "DraftListKeyDraftListKey", kAnyRecord).size(), 3u);
  EXPECT_FALSE(salvageValue(damaged, "DraftListKeyDraftListKey", kListOfRecords));
  EXPECT_EQ(salvageValue(bytes, "DraftListKeyDraftListKey", kListOfRecords), whole["DraftListKeyDraftListKey"]);

  std::map<std::string, Value> entries;
  for (auto& [key, value] : salvageEntries(damaged, [](std::string_view key) -> const StoredKind* {
         return key == "cityName" ? &kStoredTextKind : &kListOfRecords;
       }))
    entries[key] = std::move(value);
  EXPECT_EQ(entries["UnsentPrivateMessages"], Value::array({whole["UnsentPrivateMessages"][1]}));
  EXPECT_EQ(entries["DraftListKeyDraftListKey"].size(), 2u);
  EXPECT_EQ(entries["cityName"], "上海");
  // A record with a required field missing, or a key no kind is given for.
  EXPECT_TRUE(salvageEntries(bytes, [](std::string_view) -> const StoredKind* { return nullptr; }).empty());
  EXPECT_FALSE(readsAsKind(Value{{"postContent", "x"}}, kRecordOfTexts));
}


// Where each record's two references lie in the top dictionary, by key: the
// key's, then the value's.
std::map<std::string, std::pair<std::size_t, std::size_t>> referencesOfEachEntry(const Bytes& bytes) {
  const std::size_t trailer = bytes.size() - 32;
  const std::size_t offsetSize = bytes[trailer + 6], refSize = bytes[trailer + 7];
  const std::size_t top = std::size_t(bigEndian(bytes, trailer + 16, 8)), table = std::size_t(bigEndian(bytes, trailer + 24, 8));
  const auto offset = [&](std::size_t index) { return std::size_t(bigEndian(bytes, table + index * offsetSize, offsetSize)); };
  const auto counted = [&](std::size_t at) -> std::pair<std::size_t, std::size_t> {
    if ((bytes[at] & 0x0F) != 0x0F) return {bytes[at] & 0x0F, at + 1};
    const std::size_t width = std::size_t(1) << (bytes[at + 1] & 0x0F);
    return {std::size_t(bigEndian(bytes, at + 2, width)), at + 2 + width};
  };
  const auto [n, refsAt] = counted(offset(top));
  std::map<std::string, std::pair<std::size_t, std::size_t>> out;
  for (std::size_t i = 0; i < n; ++i) {
    const auto [length, textAt] = counted(offset(std::size_t(bigEndian(bytes, refsAt + i * refSize, refSize))));
    out[std::string(reinterpret_cast<const char*>(bytes.data()) + textAt, length)] = {refsAt + i * refSize,
                                                                                     refsAt + (n + i) * refSize};
  }
  return out;
}

// Whether a damage reaches a record's references or its own objects. Bytes
// taken out reach as far as they could have been taken from: a run taken out
// one byte earlier or later leaves the same bytes when the byte it gives back
// is the one it takes. Bytes put in among the references reach none of them
// but a value written before (as the whole list's spans say).
bool reachesRecord(const vorn::test::Damage& damage, const Bytes& bytes,
                   const std::vector<vorn::test::EntryBytes>& spans, std::pair<std::size_t, std::size_t> references,
                   std::size_t refSize, const std::vector<std::size_t>& starts) {
  using vorn::test::ByteDamage;
  if (damage.how == ByteDamage::Insert) return vorn::test::damageReaches(damage, spans, starts);
  const std::vector<vorn::test::EntryBytes> own(spans.begin() + 3, spans.end());
  if (vorn::test::damageReaches(damage, own, starts)) return true;
  std::size_t lo = damage.at, hi = damage.at + damage.length;
  if (damage.how == ByteDamage::Remove) {
    while (lo > 0 && bytes[lo - 1] == bytes[lo - 1 + damage.length]) --lo;
    while (hi < bytes.size() && bytes[hi] == bytes[hi - damage.length]) ++hi;
  }
  const std::size_t both[] = {references.first, references.second};
  return std::any_of(std::begin(both), std::end(both), [&](std::size_t at) { return at < hi && lo < at + refSize; });
}

// Damage at every place of the top dictionary and past its end into the
// first objects after it, whether or not the damaged list still reads (a list
// that reads may name other records' values): without the copy of the last
// good list, with it whole and with it damaged too, every record whose
// references and objects the damage missed, in either, comes back as written,
// and none comes back with a value that is not its own: only a record whose
// own bytes were changed in place may come back as its changed bytes name
// it, and then of its kind.
TEST(PlistSalvageTest, EveryRecordWhoseReferencesAndObjectsAreWholeComesBackWithItsOwnValue) {
  using vorn::test::ByteDamage;
  using vorn::test::Damage;
  for (const auto& layout : preferenceLayouts()) {
    SCOPED_TRACE(layout.what);
    const auto& [what, whole, refSize, bytes, records, starts, top] = layout;
    const auto references = referencesOfEachEntry(bytes);
    ASSERT_EQ(references.size(), records.size());
    // Lambdas name the layout's own members: a structured binding is not captured.
    const auto kinds = [&](std::string_view key) { return kindAsWritten(layout.whole, key); };
    const auto reaches = [&](const Damage& damage, const std::string& key) {
      return reachesRecord(damage, layout.bytes, layout.records.at(key), references.at(key), layout.refSize,
                           layout.starts);
    };
    // The copy's own damages, one for each case in turn.
    const std::vector<Damage> copyDamages{{ByteDamage::Overwrite, (top.from + top.to) / 2, 3},
                                          {ByteDamage::Remove, top.from + 5, 1},
                                          {ByteDamage::Insert, middleOfValue(records.at("AdInfo")), 5},
                                          {ByteDamage::Overwrite, top.to - 1, 2}};

    std::uint32_t seed = 41;
    std::size_t cases = 0, stillRead = 0, whole_ = 0;
    std::vector<std::string> faults, lost;
    for (const auto how : {ByteDamage::Overwrite, ByteDamage::Remove, ByteDamage::Insert})
      for (const std::size_t length : {1, 3, 16})
        for (std::size_t at = top.from - 1; at <= top.to + 16; ++at) {
          const Damage damage{how, at, length};
          const Bytes damaged = vorn::test::damagedBytes(bytes, damage, seed);
          if (damaged == bytes) continue;
          const Damage copyDamage = copyDamages[(++cases / 2) % copyDamages.size()];
          const Bytes damagedCopy = vorn::test::damagedBytes(bytes, copyDamage, seed);
          if (const auto read = parsePlist(damaged); read && read->is_object()) ++stillRead;
          const std::string what = std::to_string(length) + " bytes " + vorn::test::nameOf(how) + " at " +
                                   std::to_string(at);
          struct Beside {
            const char* what;
            std::optional<Bytes> copy;
            std::optional<Damage> damage;  // the copy's
          };
          // Without the copy, and beside it whole or damaged, in turn.
          const Beside withCopy = cases % 2 ? Beside{"a whole copy", bytes, std::nullopt}
                                            : Beside{"a damaged copy", damagedCopy, copyDamage};
          for (const Beside& beside : {Beside{"no copy", std::nullopt, std::nullopt}, withCopy}) {
            std::map<std::string, Value> found;
            for (auto& [key, value] : salvageEntries(damaged, beside.copy, kinds)) found[key] = std::move(value);
            for (const auto& [key, value] : found) {
              if (!hasKey(whole, key)) {
                faults.push_back(what + ", " + beside.what + ": " + key + " named, which was never written");
                continue;
              }
              const bool changedInPlace =
                  (how == ByteDamage::Overwrite && reaches(damage, key)) ||
                  (beside.damage && beside.damage->how == ByteDamage::Overwrite && reaches(*beside.damage, key));
              if (!changedInPlace && !heldIn(value, whole[key]))
                faults.push_back(what + ", " + beside.what + ": " + key + " read as " + toJson(value));
            }
            for (const auto& [key, value] : whole.items()) {
              const bool wholeInCopy = beside.copy && (!beside.damage || !reaches(*beside.damage, key));
              if (reaches(damage, key) && !wholeInCopy) continue;
              ++whole_;
              if (found.count(key) == 0) lost.push_back(what + ", " + beside.what + ": " + key);
            }
          }
        }
    const auto firstOf = [](const std::vector<std::string>& lines) {
      std::string out;
      for (std::size_t i = 0; i < lines.size() && i < 5; ++i) out += "\n" + lines[i];
      return out;
    };
    EXPECT_TRUE(faults.empty()) << faults.size() << " in " << cases << " damages:" << firstOf(faults);
    // A record can be lost where bytes taken out or changed leave two
    // readings of the references beside them, each naming a value written
    // before: neither is taken.
    EXPECT_LT(lost.size() * 100, whole_) << lost.size() << " of " << whole_ << " whole records lost:" << firstOf(lost);
    EXPECT_GT(stillRead, 0u);
  }
}

}  // namespace
}  // namespace platform
namespace platform {
namespace {

// A byte put in before the top dictionary's last reference moves its first
// key, just after it, by one: where the last reference reads, unmoved, as an
// object as long as that key (here data of four bytes, as long as "flag"),
// the key reads both where it was and where it lies now, and the bytes put
// in might lie after the dictionary. They cannot: the key would then still
// begin where it was, with a text's marker. Every record but the one the
// last reference names comes back, whatever byte was put in.
TEST(PlistSalvageTest, AByteBeforeTheLastReferenceLosesNotTheFirstKey) {
  Value whole = Value::object();
  whole["flag"] = "1";
  // 33 records more: the last value is object 68, 0x44 (data of four bytes).
  for (int i = 0; i < 33; ++i) whole["key" + std::to_string(100 + i)] = "value" + std::to_string(100 + i);
  const Bytes bytes = *serializePlist(whole, PlistFormat::Binary);
  const vorn::test::EntryBytes top = vorn::test::bytesOfEachEntry(bytes).begin()->second.at(1);
  ASSERT_EQ(bytes.at(top.to - 1), 0x44);
  ASSERT_EQ(bytes.at(top.to), 0x54);
  const auto kinds = [&](std::string_view key) { return kindAsWritten(whole, key); };
  for (int r = 0; r < 256; ++r) {
    Bytes damaged = bytes;
    damaged.insert(damaged.begin() + std::ptrdiff_t(top.to - 1), std::uint8_t(r));
    std::map<std::string, Value> found;
    for (auto& [key, value] : salvageEntries(damaged, std::nullopt, kinds)) found[key] = std::move(value);
    for (const auto& [key, value] : whole.items()) {
      if (key == "key132") continue;
      EXPECT_EQ(found[key], value) << key << " with " << r << " put in";
    }
  }
}

}  // namespace
}  // namespace platform
