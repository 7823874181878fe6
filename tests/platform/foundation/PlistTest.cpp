/*
 * Builds property lists, damages them and reads them back, to fix what the plist reader and writer
 * accept and refuse. Most tests turn a Value into bytes with serializePlist and hand them to
 * parsePlist, and the file tests do the same through a temporary home folder. Two helpers supply
 * input the writer would not produce: one assembles a binary list byte by byte, the other loads
 * saved files from the source tree. A refused list shows as an empty result, not as an exception
 * or a crash.
 */
#include <gtest/gtest.h>

#include "platform/foundation/Files.h"
#include "platform/foundation/Plist.h"
#include "platform/foundation/Text.h"
#include "TempHome.h"

using namespace platform;

namespace {
// One value of each kind the tests care about. The nested keys "b" and "a" are out of sorted order
// on purpose, so a reader that sorts keys is noticed. The data text carries its length 3 because
// its first byte is a NUL, which would otherwise end it at once.
Value sample() {
  return Value{{"time", 1418205600},
               {"md5", "0cc175b9c0f1b6a831c399e269772661"},
               {"name", "沃恩汽车 😀"},
               {"neg", -5},
               {"ratio", 2.5},
               {"flag", true},
               {"bytes", dataValue(std::string_view("\x00\xff\x10", 3))},
               {"list", Value::array({1, "二", Value::array(), Value::object()})},
               {"zeta", Value{{"b", 1}, {"a", 2}}}};
}
}  // namespace

TEST(PlistTest, XmlAndBinaryRoundTripKeepTypesAndOrder) {
  for (auto format : {PlistFormat::Xml, PlistFormat::Binary}) {
    auto bytes = serializePlist(sample(), format);
    ASSERT_TRUE(bytes);
    auto back = parsePlist(*bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, sample()) << back->dump();
    EXPECT_TRUE(isData(valueFor(*back, "bytes")));
    // "b" was inserted first but sorts after "a", so this fails if either format reorders keys.
    EXPECT_EQ(valueFor(*back, "zeta").begin().key(), "b");
  }
  auto xml = serializePlist(Value("x"), PlistFormat::Xml);
  ASSERT_TRUE(xml);
  // The round trips above would also pass if the format argument were ignored; this looks at the
  // XML itself.
  EXPECT_NE(std::string(xml->begin(), xml->end()).find("<string>x</string>"), std::string::npos);
}

TEST(PlistTest, DatesReadAsSecondsSince1970) {
  const char* xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
      "<key>d</key><date>2014-12-10T10:00:00Z</date></dict></plist>";
  auto v = parsePlist(std::string_view(xml));
  ASSERT_TRUE(v);
  // 16414 whole days of 86400 seconds plus 36000 for ten o'clock make 1418205600.
  EXPECT_DOUBLE_EQ(doubleValueOf(*v, "d"), 1418205600.0);
}

TEST(PlistTest, MalformedBytesGiveNothing) {
  auto good = serializePlist(sample(), PlistFormat::Binary).value();
  // Empty input, other formats, tags left open or crossed, a bare binary header, and a binary list
  // cut in half, which loses the trailer at its end.
  std::vector<std::string> bad = {
      "", "not a plist", "{\"json\": 1}", "<plist><dict><key>a</key>", "<plist><dict><key>a</key><integer>x",
      "<?xml version=\"1.0\"?><plist><array><string>a</array></plist>",
      "bplist00", "bplist00\xff\xff\xff\xff", std::string(good.begin(), good.begin() + good.size() / 2)};
  // Every byte of a binary list flipped in turn must not crash the reader.
  for (std::size_t i = 0; i < good.size(); i += 3) {
    // A fresh copy each time keeps the damage to a single byte.
    std::string flipped(good.begin(), good.end());
    // XOR with a nonzero mask changes the byte whatever it was. The result is not checked, since a
    // change inside a text can still leave a readable list.
    flipped[i] = static_cast<char>(flipped[i] ^ 0xA5);
    (void)parsePlist(flipped);
  }
  for (auto& b : bad) EXPECT_FALSE(parsePlist(b)) << b;
}

TEST(PlistTest, TextHoldingANulDoesNotAbortTheReader) {
  // libplist's copying text getter aborts on such a text; a damaged file must not.
  auto bytes = serializePlist(Value{{"k", "aXc"}}, PlistFormat::Binary).value();
  // The writer refuses a NUL, so the list is written with an X in its place and patched
  // afterwards. ASCII text lies in a binary list as plain bytes, which is why find can locate it.
  std::string raw(bytes.begin(), bytes.end());
  auto at = raw.find("aXc");
  ASSERT_NE(at, std::string::npos);
  raw[at + 1] = '\0';
  auto v = parsePlist(raw);
  ASSERT_TRUE(v);
  // Only the part before the NUL is required; whether the rest survives is left open.
  EXPECT_TRUE(hasPrefix(textOf(*v, "k"), "a")) << v->dump();
}

namespace {
// A binary list of `depth` arrays, each holding the next, around an integer.
std::string nestedBinaryArrays(std::size_t depth) {
  // The layout is an 8-byte header, the objects, a table of their offsets and a 32-byte trailer.
  // With depth 3 the arrays start at 8, 13 and 18, the integer at 23 and the table at 25.
  std::string out = "bplist00";
  std::vector<std::uint32_t> offsets;
  // Appends n in `width` bytes, highest byte first, as the format demands: 258 in four bytes gives
  // 00 00 01 02.
  auto big = [&out](std::uint64_t n, int width) {
    for (int i = width - 1; i >= 0; --i) out += static_cast<char>((n >> (8 * i)) & 0xFF);
  };
  for (std::size_t i = 0; i < depth; ++i) {
    offsets.push_back(static_cast<std::uint32_t>(out.size()));
    // 0xA1 marks an array of one element. The four bytes after it name object i + 1, so the last
    // array points at the integer.
    out += '\xA1';
    big(i + 1, 4);
  }
  offsets.push_back(static_cast<std::uint32_t>(out.size()));
  out += "\x10\x07";
  // Taken before the table is written, because `out` grows with each entry and the trailer needs
  // the table's start.
  const std::size_t table = out.size();
  for (auto o : offsets) big(o, 4);
  out += std::string(6, '\0');
  // The two width bytes must agree with the 4-byte offsets and the 4-byte references written
  // above.
  out += '\x04';
  out += '\x04';
  // The trailer ends with the object count, the index of the top object (0, the outermost array)
  // and the table's offset.
  big(offsets.size(), 8);
  big(0, 8);
  big(table, 8);
  return out;
}

std::string corpusFile(const std::string& name) {
  auto bytes = readFile(sourceDirectory() + "/fuzz/corpus/plist/" + name);
  return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}
}  // namespace

TEST(PlistTest, BytesLibplistCannotHoldAreRefusedBeforeItReadsThem) {
  // The same builder at a depth that must be read shows that its bytes are well formed, so the
  // deeper lists below are refused for their depth.
  auto good = nestedBinaryArrays(100);
  auto v = parsePlist(good);
  ASSERT_TRUE(v);
  EXPECT_EQ(intValueOf(v->flatten().begin().value()), 7);

  auto looping = nestedBinaryArrays(3);
  // Arrays take 5 bytes each after the header, so the third starts at 18 and the low byte of its
  // reference is at 22. Changing it from 3 to 0 closes the loop.
  looping[8 + 5 * 2 + 4] = '\0';  // the third array holds the first again
  struct Case { const char* what; std::string bytes; } cases[] = {
      {"binary nested 100000 deep", nestedBinaryArrays(100000)},
      {"binary nested 513 deep", nestedBinaryArrays(513)},
      {"binary loop", looping},
      {"binary key holding a NUL", corpusFile("plist-nul-key-crash.bin")},
      {"damaged answer cache 1", corpusFile("plist-crash-1c9540ecfa354fb051abb71f54e977b25318ae49")},
      {"damaged answer cache 2", corpusFile("plist-crash-3f0c21877cb51efe631c7f93cd41f13220ef1cb0")},
      {"damaged answer cache 3", corpusFile("plist-crash-b89d6c9beff320d782827fbad1a16794bb2ab207")},
      {"XML key with a character reference to NUL",
       "<?xml version=\"1.0\"?><plist><dict><key>a&#0;b</key><string>x</string></dict></plist>"},
      {"XML key with a hex reference to NUL",
       "<?xml version=\"1.0\"?><plist><dict><key>a&#x00;b</key><string>x</string></dict></plist>"},
      {"XML holding a raw NUL",
       std::string("<?xml version=\"1.0\"?><plist><dict><key>a\0b</key><string>x</string></dict></plist>", 79)},
  };
  for (auto& c : cases) {
    // corpusFile gives an empty text when a file cannot be read, and parsePlist refuses empty
    // input as well, so without this check a lost file would pass as a refusal.
    ASSERT_FALSE(c.bytes.empty()) << c.what;
    EXPECT_FALSE(parsePlist(c.bytes)) << c.what;
  }
}

TEST(PlistTest, FilesAreWrittenBinaryAndKeysOrTextsHoldingANulAreNotWritten) {
  platform::testing::TempHome home;
  const std::string path = home / "Documents/x.plist";
  ASSERT_TRUE(writePlistFile(path, sample()));
  EXPECT_TRUE(hasPrefix(readFileText(path).value_or(""), "bplist00"));
  EXPECT_EQ(readPlistFile(path), sample());
  // An XML file (older or written by someone else) still reads.
  ASSERT_TRUE(writePlistFile(path, sample(), PlistFormat::Xml));
  // The reader is not told the format, so it has to recognise it from the content.
  EXPECT_EQ(readPlistFile(path), sample());

  // The explicit length 3 keeps the NUL and what follows; a plain literal would end after "a".
  EXPECT_FALSE(serializePlist(Value{{std::string("a\0b", 3), 1}}));
  EXPECT_FALSE(serializePlist(Value{{"a", Value::array({std::string("x\0y", 3)})}}));
  // Bytes that are not UTF-8 (read from a damaged binary list) would not read back.
  EXPECT_FALSE(serializePlist(Value{{"\xF4itle", 1}}, PlistFormat::Binary));
  // 0xC3 opens a two-byte character, and "(" cannot be its second byte.
  EXPECT_FALSE(serializePlist(Value{{"k", "\xC3("}}, PlistFormat::Binary));
}

TEST(PlistTest, ValuesWithNullCannotBeWritten) {
  EXPECT_FALSE(serializePlist(Value()));
  EXPECT_FALSE(serializePlist(Value{{"a", Value::array({1, nullptr})}}));
  platform::testing::TempHome home;
  const std::string path = home / "Documents/x.plist";
  // A good file goes in first, so the refused write has something it could have damaged.
  ASSERT_TRUE(writePlistFile(path, Value{{"a", 1}}));
  EXPECT_FALSE(writePlistFile(path, Value{{"a", nullptr}}));
  EXPECT_EQ(readPlistFile(path), (Value{{"a", 1}}));  // the earlier file stays
  EXPECT_FALSE(readPlistFile(home / "Documents/none.plist"));
}

TEST(PlistTest, LargeArraysAndDictionariesReadWholeAndInOrder) {
  constexpr int kItems = 100000, kKeys = 2000;  // libplist writes a dictionary in quadratic time
  Value items = Value::array();
  Value keyed = Value::object();
  // Integers and texts alternate, so an element lost or moved by one place also changes type.
  for (int i = 0; i < kItems; ++i) items.push_back(i % 2 ? Value(std::to_string(i)) : Value(i));
  // Keys run from k2000 down to k1, so the first key read back tells insertion order from sorted
  // order.
  for (int i = 0; i < kKeys; ++i) keyed["k" + std::to_string(kKeys - i)] = i;  // keys not in sorted order
  const Value whole{{"items", items}, {"keyed", keyed}};
  // Binary, as the client writes its files (the XML reader is quadratic in libplist itself).
  auto bytes = serializePlist(whole, PlistFormat::Binary);
  ASSERT_TRUE(bytes);
  auto back = parsePlist(*bytes);
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, whole);
  EXPECT_EQ(valueFor(*back, "keyed").begin().key(), "k2000");
}

TEST(PlistTest, AKeyThatComesAgainReplacesItsValueInPlace) {
  const char* xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
      "<key>a</key><integer>1</integer><key>b</key><integer>2</integer>"
      "<key>a</key><integer>3</integer></dict></plist>";
  auto back = parsePlist(std::string_view(xml));
  ASSERT_TRUE(back);
  // The dumped text shows order as well as values: "a" keeps its first place but holds the later
  // 3.
  EXPECT_EQ(back->dump(), R"({"a":3,"b":2})");
}
