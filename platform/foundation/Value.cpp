/*
 * Converts one dynamic value type to texts, numbers, booleans and bytes, and reads and writes it
 * as JSON. Lookups by key or index answer with a reference, falling back to one shared null, so
 * the conversions that take a key need only pass what they find to the form taking a single value.
 * Each conversion then picks its rule by the type actually stored and has a fixed answer for types
 * it does not convert. JSON comes in through a builder that limits nesting, and goes out after
 * data values are turned into base64 texts.
 */
#include "platform/foundation/Value.h"

#include "platform/foundation/Memory.h"
#include "platform/foundation/RunLoop.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace platform {

namespace {
// One null that lives as long as the process, so that lookups can return a reference even when
// nothing was found.
const Value& nullValue() {
  static const Value kNull;
  return kNull;
}

std::string formatReal(double d) {
  if (std::isnan(d)) return "nan";
  if (std::isinf(d)) return d > 0 ? "inf" : "-inf";
  // Whole numbers below 1e15 print all their digits: 3.0 gives "3". From 1e15 on, "%.15g" below
  // takes over and gives "1e+15".
  if (d == std::floor(d) && std::fabs(d) < 1e15) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.0f", d);
    return buf;
  }
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.15g", d);
  return buf;
}

// Leading number of a text, as the platform's intValue/doubleValue read it.
double leadingNumber(const std::string& s) {
  std::size_t i = 0;
  while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
  const char* start = s.c_str() + i;
  // strtod would also read "inf", "nan" and hex; the platform read only decimals.
  std::size_t j = i;
  if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
  // Checked after the sign, so "-inf" gives 0 just as "inf" does.
  if (j >= s.size() || !(std::isdigit(static_cast<unsigned char>(s[j])) || s[j] == '.')) return 0.0;
  char* end = nullptr;
  double d = std::strtod(start, &end);
  // A lone "." passes the check above, but strtod consumes nothing and leaves end at start.
  return end == start ? 0.0 : d;
}
}  // namespace

Value dataValue(const Bytes& bytes) { return Value::binary(Bytes(bytes)); }
Value dataValue(std::string_view bytes) { return Value::binary(Bytes(bytes.begin(), bytes.end())); }

bool isDictionary(const Value& v) { return v.is_object(); }
bool isArray(const Value& v) { return v.is_array(); }
bool isText(const Value& v) { return v.is_string(); }
// Booleans count as numbers here, unlike in the library's own is_number().
bool isNumber(const Value& v) { return v.is_number() || v.is_boolean(); }
bool isData(const Value& v) { return v.is_binary(); }
bool isNull(const Value& v) { return v.is_null(); }

// The result refers into dict: it must not outlive it, nor be kept across a change to it. An
// absent key and a stored null look the same; hasKey() tells them apart.
const Value& valueFor(const Value& dict, std::string_view key) {
  if (!dict.is_object()) return nullValue();
  auto it = dict.find(key);
  return it == dict.end() ? nullValue() : *it;
}

const Value& valueAt(const Value& arr, std::size_t index) {
  // The library's const operator[] does not check the index, so the range is tested first.
  if (!arr.is_array() || index >= arr.size()) return nullValue();
  return arr[index];
}

bool hasKey(const Value& dict, std::string_view key) {
  return dict.is_object() && dict.find(key) != dict.end();
}

std::size_t countOf(const Value& v) {
  // The library's size() is 1 for a text or a number, hence the type test.
  return (v.is_array() || v.is_object()) ? v.size() : 0;
}

std::string textOf(const Value& v) {
  switch (v.type()) {
    case Value::value_t::string: return v.get_ref<const std::string&>();
    case Value::value_t::number_integer: return std::to_string(v.get<long long>());
    case Value::value_t::number_unsigned: return std::to_string(v.get<unsigned long long>());
    case Value::value_t::number_float: return formatReal(v.get<double>());
    case Value::value_t::boolean: return v.get<bool>() ? "1" : "0";
    case Value::value_t::null: return "<null>";
    case Value::value_t::binary: return "<data>";
    // Arrays and dictionaries print as compact JSON. Data inside them appears as base64, while a
    // data value on its own gives "<data>" above.
    default: return toJson(v);
  }
}

std::string textOf(const Value& dict, std::string_view key) {
  // Asked before the lookup, because valueFor() would turn a missing key into null and print
  // "<null>".
  if (!hasKey(dict, key)) return "(null)";
  return textOf(valueFor(dict, key));
}

std::string plainTextOf(const Value& v) {
  if (v.is_null()) return "";
  std::string t = textOf(v);
  // Compares the text itself, so a stored string that reads exactly "(null)" or "<null>" also
  // comes out empty.
  return (t == "(null)" || t == "<null>") ? std::string() : t;
}

std::string plainTextOf(const Value& dict, std::string_view key) {
  return plainTextOf(valueFor(dict, key));
}

long long intValueOf(const Value& v) {
  switch (v.type()) {
    case Value::value_t::string:
    {
      const auto& s = v.get_ref<const std::string&>();
      std::size_t i = 0;
      while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
      // Stops at the first character that is not a digit: "12.9" gives 12 and "1e3" gives 1, where
      // doubleValueOf() gives 1000.
      return std::strtoll(s.c_str() + i, nullptr, 10);  // saturates like the platform did
    }
    case Value::value_t::number_integer: return v.get<long long>();
    case Value::value_t::number_unsigned: return static_cast<long long>(v.get<unsigned long long>());
    case Value::value_t::number_float: {
      double d = v.get<double>();
      if (std::isnan(d)) return 0;
      // Casting a double outside the range of long long is undefined, so both ends are cut off
      // slightly inside the limit of about 9.223e18.
      if (d >= 9.2e18) return INT64_MAX;
      if (d <= -9.2e18) return INT64_MIN;
      return static_cast<long long>(d);
    }
    case Value::value_t::boolean: return v.get<bool>() ? 1 : 0;
    default: return 0;
  }
}

long long intValueOf(const Value& dict, std::string_view key) { return intValueOf(valueFor(dict, key)); }

double doubleValueOf(const Value& v) {
  switch (v.type()) {
    case Value::value_t::string: return leadingNumber(v.get_ref<const std::string&>());
    case Value::value_t::number_integer:
    case Value::value_t::number_unsigned:
    // Integers beyond 2^53 may be rounded here; intValueOf() keeps them exact.
    case Value::value_t::number_float: return v.get<double>();
    case Value::value_t::boolean: return v.get<bool>() ? 1.0 : 0.0;
    default: return 0.0;
  }
}

double doubleValueOf(const Value& dict, std::string_view key) { return doubleValueOf(valueFor(dict, key)); }

bool boolValueOf(const Value& v) {
  if (v.is_string()) {
    const auto& s = v.get_ref<const std::string&>();
    std::size_t i = 0;
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    while (i < s.size() && s[i] == '0') ++i;
    // Nothing but spaces, a sign and zeros is false. The next character alone decides: "-007" is
    // true by its 7, while "0.5" stops at the point and is false, although the number 0.5 is true.
    if (i >= s.size()) return false;
    char c = s[i];
    return (c >= '1' && c <= '9') || c == 'Y' || c == 'y' || c == 'T' || c == 't';
  }
  if (v.is_boolean()) return v.get<bool>();
  if (v.is_number()) return doubleValueOf(v) != 0.0;
  return false;
}

bool boolValueOf(const Value& dict, std::string_view key) { return boolValueOf(valueFor(dict, key)); }

Bytes bytesOf(const Value& v) {
  // Copies the bytes only; a subtype the library may hold with them is dropped.
  if (v.is_binary()) return Bytes(v.get_binary().begin(), v.get_binary().end());
  if (v.is_string()) {
    const auto& s = v.get_ref<const std::string&>();
    return Bytes(s.begin(), s.end());
  }
  return {};
}

std::string bytesAsString(const Value& v) {
  Bytes b = bytesOf(v);
  return std::string(b.begin(), b.end());
}

namespace {
// The library's own tree builder, refusing arrays and objects nested deeper
// than kMaxJsonDepth as it meets them: every later walk over an answer
// (copies, comparisons, handlers that recurse) stays within a small, fixed
// stack, and the text is read once (counting its brackets in a pass of its
// own first cost a megabyte's parse half a millisecond more, on top of five).
class DepthBoundBuilder : public nlohmann::detail::json_sax_dom_parser<Value> {
 public:
  using Builder = nlohmann::detail::json_sax_dom_parser<Value>;
  // With exceptions off, a syntax error makes the parse return false instead of throwing.
  explicit DepthBoundBuilder(Value& root) : Builder(root, /*allow_exceptions=*/false) {}

  // These hide the base methods rather than override them; they are called because sax_parse() is
  // a template on the builder's own type. The depth is tested first, so a refused container is
  // never added to the tree.
  bool start_object(std::size_t elements) { return deeper() && Builder::start_object(elements); }
  bool start_array(std::size_t elements) { return deeper() && Builder::start_array(elements); }
  bool end_object() {
    --depth_;
    return Builder::end_object();
  }
  bool end_array() {
    --depth_;
    return Builder::end_array();
  }
  bool tooDeep() const { return tooDeep_; }

 private:
  bool deeper() {
    // The 256th nested level is accepted and the 257th refused; returning false ends the parse at
    // once.
    if (++depth_ <= kMaxJsonDepth) return true;
    tooDeep_ = true;
    return false;
  }
  std::size_t depth_ = 0;
  bool tooDeep_ = false;
};
}  // namespace

// From this size on, a text's parse readies its memory ahead (see below).
constexpr std::size_t kLargeText = 64 * 1024;

std::optional<Value> parseJson(std::string_view text, std::string* error) {
  // The values of a large text take some four times its bytes, in small
  // blocks one after another: they are made as one whole (on a worker, one
  // large text at a time), and their pages are made present in one go.
  const bool large = text.size() >= kLargeText;
  LargeWholeMade whole(large && !RunLoop::main().isMainThread());
  // A text of 65536 bytes, the smallest that counts as large, asks for 262144.
  if (large) prepareHeapFor(text.size() * 4);
  Value v;
  DepthBoundBuilder builder(v);
  // Fills v in place through the builder. Text left over after the first complete value is an
  // error too.
  const bool read = Value::sax_parse(text.begin(), text.end(), &builder);
  // Tested first, since stopping for depth also makes read false and would be reported as
  // malformed.
  if (builder.tooDeep()) {
    if (error) *error = "JSON nested too deeply";
    return std::nullopt;
  }
  if (!read || builder.is_errored()) {
    if (error) *error = "malformed JSON";
    return std::nullopt;
  }
  return v;
}

std::optional<Value> parseJson(const Bytes& bytes, std::string* error) {
  return parseJson(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), error);
}

namespace {
Value withoutBinary(const Value& v);

std::string base64(const Value::binary_t& b) {
  static const char* kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  std::size_t i = 0;
  // Written as i + 2 < size because size - 2 would wrap around for fewer than two bytes. Three
  // bytes become four characters of six bits each: "Man" gives "TWFu".
  for (; i + 2 < b.size(); i += 3) {
    unsigned n = (b[i] << 16) | (b[i + 1] << 8) | b[i + 2];
    out += kAlphabet[(n >> 18) & 63]; out += kAlphabet[(n >> 12) & 63];
    out += kAlphabet[(n >> 6) & 63]; out += kAlphabet[n & 63];
  }
  // One byte left over gives two characters and two pads: "M" gives "TQ==". Two left over give
  // three and one pad: "Ma" gives "TWE=".
  if (i + 1 == b.size()) {
    unsigned n = b[i] << 16;
    out += kAlphabet[(n >> 18) & 63]; out += kAlphabet[(n >> 12) & 63]; out += "==";
  } else if (i + 2 == b.size()) {
    unsigned n = (b[i] << 16) | (b[i + 1] << 8);
    out += kAlphabet[(n >> 18) & 63]; out += kAlphabet[(n >> 12) & 63];
    out += kAlphabet[(n >> 6) & 63]; out += '=';
  }
  return out;
}

// Rebuilds the whole tree as a copy, one call deep per nesting level, because the library would
// print data as an object listing its bytes. Keys are added in their existing order, which the
// output therefore keeps.
Value withoutBinary(const Value& v) {
  if (v.is_binary()) return base64(v.get_binary());
  if (v.is_array()) {
    Value out = Value::array();
    for (const auto& e : v) out.push_back(withoutBinary(e));
    return out;
  }
  if (v.is_object()) {
    Value out = Value::object();
    for (auto it = v.begin(); it != v.end(); ++it) out[it.key()] = withoutBinary(it.value());
    return out;
  }
  return v;
}
}  // namespace

std::string toJson(const Value& v, int indent) {
  // An indent of -1 gives a single line. Without the replace handler, dump() would throw on
  // invalid UTF-8; valid non-ASCII text is written as it is, not escaped.
  return withoutBinary(v).dump(indent, ' ', false, Value::error_handler_t::replace);
}

}  // namespace platform
