/*
 * Turns script text into a list of Commands, or into an error naming the first bad line.
 * parseScript cuts the source into lines and gives each a LineReader, a cursor that moves left to
 * right; the first word picks an entry of the parsers() table, which reads the arguments into the
 * Command. An entry reports only success or failure, while the reader keeps a more exact message
 * for a few cases, such as an open quote. Leftover text is parseScript's to refuse, so an entry
 * may stop once it has what it needs.
 */
#include "app/Script.h"

#include <cctype>
#include <cstdlib>
#include <functional>
#include <map>

namespace vorn::shell {

std::string Target::describe() const {
  switch (kind) {
    case Kind::Text: return "\"" + text + "\"";
    case Kind::Tag: return "#" + std::to_string(tag);
    case Kind::Class: return "." + text;
    // std::to_string writes a double with six decimals, so a target given as @10,20 is described
    // as @10.000000,20.000000.
    case Kind::Point: return "@" + std::to_string(x) + "," + std::to_string(y);
  }
  return {};
}

namespace {

// Reads the arguments of one line left to right.
class LineReader {
 public:
  LineReader(const std::string& text, int line) : s_(text), line_(line) {}

  void skipSpace() {
    while (pos_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[pos_]))) ++pos_;
  }
  // Whether only a comment or nothing remains.
  bool atEnd() {
    skipSpace();
    // A # opens a comment unless a digit or a minus follows it. So `wait 1 # pause` ends after the
    // 1, but in `wait 1 #2` the #2 counts as a tag, and the line is refused for its leftover text.
    return pos_ >= s_.size() || (s_[pos_] == '#' && !startsTag());
  }
  bool startsTag() const {
    return pos_ + 1 < s_.size() && s_[pos_] == '#' &&
           (std::isdigit(static_cast<unsigned char>(s_[pos_ + 1])) || s_[pos_ + 1] == '-');
  }
  char peek() {
    skipSpace();
    return pos_ < s_.size() ? s_[pos_] : '\0';
  }

  // A word runs to the next whitespace, whatever it holds: a quote or a # in the middle stays part
  // of it, as in a#b.
  std::optional<std::string> word() {
    if (atEnd()) return std::nullopt;
    std::size_t start = pos_;
    while (pos_ < s_.size() && !std::isspace(static_cast<unsigned char>(s_[pos_]))) ++pos_;
    return s_.substr(start, pos_ - start);
  }

  // Without an opening quote this returns nothing, moves past no more than whitespace and sets no
  // error, so a caller can still try another form. Once past the quote, a missing closing one is
  // an error with its own message.
  std::optional<std::string> quoted() {
    if (peek() != '"') return std::nullopt;
    ++pos_;
    std::string out;
    while (pos_ < s_.size()) {
      char c = s_[pos_++];
      if (c == '"') return out;
      if (c == '\\' && pos_ < s_.size()) {
        char e = s_[pos_++];
        if (e == '"' || e == '\\') out += e;
        else if (e == 'n') out += '\n';
        else { out += '\\'; out += e; }
        continue;
      }
      out += c;
    }
    error_ = "unterminated string";
    return std::nullopt;
  }

  // A user-defaults key: a plain word (no quote or backslash in it), or a
  // quoted string whose quotes are not part of it.
  std::optional<std::string> key() {
    if (peek() == '"') return quoted();
    auto w = word();
    if (!w) return std::nullopt;
    // A quote inside a plain word, as in ab"c, is most likely a misplaced quoted string, so it
    // gets a message of its own rather than becoming part of the key.
    if (w->find_first_of("\"\\") != std::string::npos) {
      error_ = "a key is a plain word or a quoted string";
      return std::nullopt;
    }
    return w;
  }

  std::optional<double> number() {
    if (atEnd()) return std::nullopt;
    std::size_t save = pos_;
    auto w = word();
    if (!w) return std::nullopt;
    char* end = nullptr;
    double d = std::strtod(w->c_str(), &end);
    // The whole word must be a number: for `1.5s` strtod stops at the s, and the cursor goes back
    // to before the word.
    if (end == w->c_str() || *end != '\0') {
      pos_ = save;
      return std::nullopt;
    }
    return d;
  }

  // Takes everything up to the end of the line, so a comment cannot follow the JSON: its text
  // would be handed to the JSON parser too.
  std::optional<platform::Value> jsonToEnd() {
    skipSpace();
    if (pos_ >= s_.size()) return std::nullopt;
    std::string rest = s_.substr(pos_);
    pos_ = s_.size();
    std::string why;
    auto v = platform::parseJson(std::string_view(rest), &why);
    if (!v) error_ = "bad JSON: " + rest;
    return v;
  }

  std::optional<Target> target() {
    char c = peek();
    Target t;
    if (c == '"') {
      auto q = quoted();
      if (!q) return std::nullopt;
      t.kind = Target::Kind::Text;
      t.text = *q;
      return t;
    }
    auto w = word();
    // A prefix alone, such as a single dot, names nothing, so at least one more character is
    // needed.
    if (!w || w->size() < 2) return std::nullopt;
    char* end = nullptr;
    switch ((*w)[0]) {
      case '#':
        t.kind = Target::Kind::Tag;
        t.tag = std::strtol(w->c_str() + 1, &end, 10);
        if (*end != '\0') return std::nullopt;
        return t;
      case '.':
        t.kind = Target::Kind::Class;
        t.text = w->substr(1);
        return t;
      case '@': {
        t.kind = Target::Kind::Point;
        // For @10,20 the first strtod must stop at the comma and the second at the end of the
        // word. A space after the comma ends the word early, which leaves the second number empty
        // and the target refused.
        t.x = std::strtod(w->c_str() + 1, &end);
        if (*end != ',') return std::nullopt;
        const char* ys = end + 1;
        t.y = std::strtod(ys, &end);
        if (end == ys || *end != '\0') return std::nullopt;
        return t;
      }
      default: return std::nullopt;
    }
  }

  const std::string& error() const { return error_; }
  int line() const { return line_; }

 private:
  // A reference, not a copy: the line has to outlive the reader, as parseScript's local `line`
  // does.
  const std::string& s_;
  std::size_t pos_ = 0;
  int line_;
  std::string error_;
};

using Parser = std::function<bool(LineReader&, Command&)>;

bool oneOf(const std::optional<std::string>& w, std::initializer_list<const char*> allowed) {
  if (!w) return false;
  for (const char* a : allowed)
    if (*w == a) return true;
  return false;
}

// Accepts without looking at the line; `settle now` is refused afterwards by parseScript, which
// finds text left over.
bool noArguments(LineReader&, Command&) { return true; }

bool targetOnly(LineReader& r, Command& c) {
  c.target = r.target();
  return c.target.has_value();
}

bool quotedText(LineReader& r, Command& c) {
  auto q = r.quoted();
  if (!q) return false;
  c.texts.push_back(*q);
  return true;
}

bool optionalQuoted(LineReader& r, Command& c) {
  if (r.atEnd()) return true;
  return quotedText(r, c);
}

bool defaultsKey(LineReader& r, Command& c) {
  auto k = r.key();
  if (!k) return false;
  c.texts.push_back(*k);
  return true;
}

bool bareWord(LineReader& r, Command& c) {
  auto w = r.word();
  if (!w) return false;
  c.texts.push_back(*w);
  return true;
}

// The table is built on the first call and shared by later ones. The order in which an entry fills
// `texts` and `numbers` is a contract with ScriptRunner, which reads them by index: a drag, for
// instance, stores the two parts of its move and then, if given, its seconds. A new command needs
// an entry here and a branch in ScriptRunner.
const std::map<std::string, Parser>& parsers() {
  static const std::map<std::string, Parser> table = {
      {"launch", [](LineReader& r, Command& c) {
         if (r.atEnd()) return true;
         c.json = r.jsonToEnd();
         return c.json.has_value();
       }},
      {"wait", [](LineReader& r, Command& c) {
         auto n = r.number();
         if (!n || *n < 0) return false;
         c.numbers.push_back(*n);
         return true;
       }},
      {"settle", noArguments},
      {"tap", targetOnly},
      {"doubletap", targetOnly},
      {"longpress", [](LineReader& r, Command& c) {
         if (!targetOnly(r, c)) return false;
         if (r.atEnd()) return true;
         auto n = r.number();
         if (!n) return false;
         c.numbers.push_back(*n);
         return true;
       }},
      {"drag", [](LineReader& r, Command& c) {
         if (!targetOnly(r, c)) return false;
         for (int i = 0; i < 2; ++i) {
           auto n = r.number();
           if (!n) return false;
           c.numbers.push_back(*n);
         }
         if (r.atEnd()) return true;
         auto n = r.number();
         if (!n) return false;
         c.numbers.push_back(*n);
         return true;
       }},
      {"swipe-back", noArguments},
      {"type", quotedText},
      {"return", noArguments},
      {"backspace", [](LineReader& r, Command& c) {
         if (r.atEnd()) return true;
         auto n = r.number();
         if (!n || *n < 0) return false;
         c.numbers.push_back(*n);
         return true;
       }},
      {"open-url", [](LineReader& r, Command& c) { return quotedText(r, c) && optionalQuoted(r, c); }},
      {"push", [](LineReader& r, Command& c) {
         c.json = r.jsonToEnd();
         return c.json.has_value();
       }},
      {"state", [](LineReader& r, Command& c) {
         auto w = r.word();
         if (!oneOf(w, {"active", "inactive", "background"})) return false;
         c.texts.push_back(*w);
         return true;
       }},
      {"location", [](LineReader& r, Command& c) {
         // The first letter is enough to tell `denied` and `off` from a latitude, which must be a
         // number.
         if (r.peek() == 'd' || r.peek() == 'o') {
           auto w = r.word();
           if (!oneOf(w, {"denied", "off"})) return false;
           c.texts.push_back(*w);
           return true;
         }
         auto lat = r.number();
         auto lng = r.number();
         if (!lat || !lng) return false;
         c.numbers = {*lat, *lng};
         return true;
       }},
      {"tap-link", quotedText},
      {"photo-add", [](LineReader& r, Command& c) { return quotedText(r, c) && optionalQuoted(r, c); }},
      {"photo-access", [](LineReader& r, Command& c) {
         auto w = r.word();
         if (!oneOf(w, {"allowed", "denied"})) return false;
         c.texts.push_back(*w);
         return true;
       }},
      {"camera-access", [](LineReader& r, Command& c) {
         auto w = r.word();
         if (!oneOf(w, {"0", "1", "2", "3"})) return false;
         // atoi needs no error check here, since oneOf has let through only the digits 0 to 3.
         c.numbers.push_back(std::atoi(w->c_str()));
         return true;
       }},
      {"camera", [](LineReader& r, Command& c) {
         if (r.peek() == '"') return quotedText(r, c);
         auto w = r.word();
         if (!oneOf(w, {"cancel", "none"})) return false;
         c.texts.push_back(*w);
         return true;
       }},
      {"pick", [](LineReader& r, Command& c) {
         auto w = r.word();
         if (!w) return false;
         if (*w == "cancel") {
           c.texts.push_back(*w);
           return true;
         }
         std::size_t start = 0;
         // The <= gives a trailing comma one more turn: for `0,` start becomes 2, the size of the
         // word, the part is empty and the line is refused. `0,2` gives the numbers 0 and 2.
         while (start <= w->size()) {
           std::size_t comma = w->find(',', start);
           std::string part = w->substr(start, comma == std::string::npos ? std::string::npos : comma - start);
           char* end = nullptr;
           long n = std::strtol(part.c_str(), &end, 10);
           if (part.empty() || *end != '\0' || n < 0) return false;
           c.numbers.push_back(static_cast<double>(n));
           if (comma == std::string::npos) break;
           start = comma + 1;
         }
         return true;
       }},
      {"speech", [](LineReader& r, Command& c) {
         if (r.peek() == '"') return quotedText(r, c);
         auto w = r.word();
         if (!oneOf(w, {"error"})) return false;
         c.texts.push_back(*w);
         auto code = r.number();
         if (!code) return false;
         c.numbers.push_back(*code);
         return true;
       }},
      {"weibo-auth", [](LineReader& r, Command& c) {
         auto token = r.word();
         if (!token) return false;
         c.texts.push_back(*token);
         // `cancel` stands alone; any other first word must be followed by a second one.
         if (*token == "cancel") return true;
         return bareWord(r, c);
       }},
      {"network", [](LineReader& r, Command& c) {
         auto w = r.word();
         if (!oneOf(w, {"wifi", "mobile", "none"})) return false;
         c.texts.push_back(*w);
         return true;
       }},
      {"turn", [](LineReader& r, Command& c) {
         auto w = r.word();
         if (!oneOf(w, {"portrait", "landscape-left", "landscape-right", "upside-down"})) return false;
         c.texts.push_back(*w);
         return true;
       }},
      {"defaults-set", [](LineReader& r, Command& c) {
         if (!defaultsKey(r, c)) return false;
         c.json = r.jsonToEnd();
         return c.json.has_value();
       }},
      {"defaults", defaultsKey},
      {"dump", [](LineReader& r, Command& c) {
         if (r.atEnd()) return true;
         return targetOnly(r, c);
       }},
      {"screenshot", [](LineReader& r, Command& c) {
         if (r.peek() == '"') return quotedText(r, c);
         return bareWord(r, c);
       }},
      {"expect-text", quotedText},
      {"expect-no-text", quotedText},
      {"expect-screen", bareWord},
      {"expect-request", [](LineReader& r, Command& c) {
         if (r.peek() == '"') {
           if (!quotedText(r, c)) return false;
         } else if (!bareWord(r, c)) {
           return false;
         }
         if (r.atEnd()) return true;
         c.json = r.jsonToEnd();
         // PortalRequestLog::includes walks the expected parameters by name, so JSON that is not
         // an object, such as a list, is refused while parsing.
         return c.json.has_value() && c.json->is_object();
       }},
  };
  return table;
}

}  // namespace

// On an error the commands read before the bad line stay in the result, so a caller must look at
// `error` before running any, as ScriptRunner::run does.
ParsedScript parseScript(const std::string& source) {
  ParsedScript out;
  int lineNo = 0;
  std::size_t start = 0;
  while (start <= source.size()) {
    std::size_t nl = source.find('\n', start);
    std::string line = source.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
    // Drops the carriage return of a CRLF line ending, which would otherwise show up at the end of
    // an error message.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Blank and comment lines are counted too, so the numbers in messages are those of the source,
    // starting at 1.
    ++lineNo;
    LineReader r(line, lineNo);
    if (!r.atEnd()) {
      Command c;
      c.line = lineNo;
      c.name = *r.word();
      auto p = parsers().find(c.name);
      if (p == parsers().end()) {
        out.error = ScriptError{lineNo, "unknown command: " + c.name};
        return out;
      }
      bool ok = p->second(r, c);
      if (ok && !r.atEnd()) ok = false;
      if (!ok) {
        // The reader's own message wins when it has one; otherwise the command's name is all that
        // can be told.
        std::string why = r.error().empty() ? "bad arguments for " + c.name : r.error();
        out.error = ScriptError{lineNo, why + ": " + line};
        return out;
      }
      out.commands.push_back(std::move(c));
    }
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  return out;
}

}  // namespace vorn::shell
