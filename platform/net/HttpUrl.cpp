#include "platform/net/HttpUrl.h"

#include <arpa/inet.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string_view>

#include "platform/net/AsciiLowercase.h"

// The rules here are those of libcurl's URL parser (7.88), which the layer
// used until it had its own: cookies, cancel-by-path, the picture cache and
// every transfer's target were decided on its answers, so they stay, quirks
// included (one to three slashes after the scheme, any scheme accepted,
// numeric IPv4 spellings rewritten, relative references escaped but absolute
// ones not). Two answers differ, for addresses no part of the program makes:
// the user info of an imap, pop3 or smtp address is written back as given
// (libcurl moved ";options" after the password), and a file: reference whose
// path is one control byte is refused like any other control byte.

namespace platform::net {
namespace {

// A NUL byte ends an address: addresses went to libcurl as C strings.
std::string_view untilNul(const std::string& text) { return std::string_view(text.c_str()); }

constexpr std::size_t kLongestAddress = 8'000'000;
constexpr std::size_t kLongestScheme = 40;

bool isAddressDigit(char c) { return c >= '0' && c <= '9'; }
bool isAddressLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isAddressHexDigit(char c) { return isAddressDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
int escapeDigitValue(char c) { return isAddressDigit(c) ? c - '0' : (c | 0x20) - 'a' + 10; }

// "localhost/" or "127.0.0.1/" (any case) begins `text`.
bool startsWithThisMachine(std::string_view text) {
  const std::string start = asciiLowercase(std::string(text.substr(0, 10)));
  return start == "localhost/" || start == "127.0.0.1/";
}

// The ports of the schemes libcurl knew; 0 for any other.
int defaultPortOf(std::string_view scheme) {
  static constexpr struct {
    std::string_view scheme;
    int port;
  } kKnown[] = {
      {"http", 80},    {"https", 443},  {"ftp", 21},    {"ftps", 990},   {"dict", 2628}, {"gopher", 70},
      {"gophers", 70}, {"imap", 143},   {"imaps", 993}, {"ldap", 389},   {"ldaps", 636}, {"mqtt", 1883},
      {"pop3", 110},   {"pop3s", 995},  {"rtmp", 1935}, {"rtmpe", 1935}, {"rtmps", 443}, {"rtmpt", 80},
      {"rtmpte", 80},  {"rtmpts", 443}, {"rtsp", 554},  {"scp", 22},     {"sftp", 22},   {"smb", 445},
      {"smbs", 445},   {"smtp", 25},    {"smtps", 465}, {"telnet", 23},  {"tftp", 69},
  };
  for (const auto& known : kKnown) {
    if (known.scheme == scheme) return known.port;
  }
  return 0;
}

// An address in the parts it is written back from. Unset parts are absent
// from the text, which differs from present but empty for the user, the
// password and the query.
struct AddressParts {
  std::string scheme;  // lower case
  std::optional<std::string> user;
  std::optional<std::string> password;
  std::string host;                 // "" for a file: address; an IPv6 literal in brackets
  std::string zone;                 // an IPv6 literal's zone, "" for none
  std::optional<std::string> port;  // decimal without leading zeros
  std::optional<std::string> path;  // unset for "" and "/"
  std::optional<std::string> query;
  std::optional<std::string> fragment;  // unset for ""
};

// The length of the scheme that begins `text` (followed by ":"), 0 for none.
// Digits, "+", "-" and "." may begin it too.
std::size_t schemeLength(std::string_view text) {
  std::size_t i = 0;
  while (i < kLongestScheme && i < text.size() &&
         (isAddressDigit(text[i]) || isAddressLetter(text[i]) || text[i] == '+' || text[i] == '-' || text[i] == '.')) {
    ++i;
  }
  return i > 0 && i < text.size() && text[i] == ':' ? i : 0;
}

// "c:" or "c|" before a slash, a backslash or the end: a Windows drive.
bool startsWithDrive(std::string_view text) {
  return text.size() >= 2 && isAddressLetter(text[0]) && (text[1] == ':' || text[1] == '|') &&
         (text.size() == 2 || text[2] == '/' || text[2] == '\\');
}

// The dotted quad of a host written as one to four numbers (decimal, octal
// with a leading 0, hex with 0x), nullopt when it is not such a host.
std::optional<std::string> dottedQuadOf(const std::string& host) {
  unsigned long parts[4] = {0, 0, 0, 0};
  int n = 0;
  const char* c = host.c_str();
  for (;;) {
    if (!isAddressDigit(*c)) return std::nullopt;
    char* end = nullptr;
    errno = 0;
    const unsigned long value = std::strtoul(c, &end, 0);
    if (errno == ERANGE || value > UINT_MAX) return std::nullopt;
    parts[n] = value;
    c = end;
    if (*c == '\0') break;
    if (*c != '.' || n == 3) return std::nullopt;
    ++n;
    ++c;
  }
  unsigned long a = 0, b = 0, cc = 0, d = 0;
  switch (n) {
    case 0:
      a = parts[0] >> 24, b = (parts[0] >> 16) & 0xff, cc = (parts[0] >> 8) & 0xff, d = parts[0] & 0xff;
      break;
    case 1:
      if (parts[0] > 0xff || parts[1] > 0xffffff) return std::nullopt;
      a = parts[0], b = (parts[1] >> 16) & 0xff, cc = (parts[1] >> 8) & 0xff, d = parts[1] & 0xff;
      break;
    case 2:
      if (parts[0] > 0xff || parts[1] > 0xff || parts[2] > 0xffff) return std::nullopt;
      a = parts[0], b = parts[1], cc = (parts[2] >> 8) & 0xff, d = parts[2] & 0xff;
      break;
    default:
      if (parts[0] > 0xff || parts[1] > 0xff || parts[2] > 0xff || parts[3] > 0xff) return std::nullopt;
      a = parts[0], b = parts[1], cc = parts[2], d = parts[3];
      break;
  }
  return std::to_string(a) + "." + std::to_string(b) + "." + std::to_string(cc) + "." + std::to_string(d);
}

// "[address]" or "[address%zone]" ("%25zone" too; a zone of 1 to 15 bytes).
// The address is rewritten in its standard form when that is shorter.
bool takeIpv6Literal(const std::string& literal, AddressParts& parts) {
  if (literal.size() < 4) return false;
  const std::string inner = literal.substr(1, literal.size() - 2);
  const std::size_t length = inner.find_first_not_of("0123456789abcdefABCDEF:.");
  std::string address = inner;
  if (length != std::string::npos) {
    if (inner[length] != '%') return false;
    std::string zone = inner.substr(length + 1);
    if (zone.size() > 2 && zone.compare(0, 2, "25") == 0) zone.erase(0, 2);
    if (zone.empty() || zone.size() > 15) return false;
    parts.zone = zone;
    address = inner.substr(0, length);
  }
  in6_addr binary{};
  if (inet_pton(AF_INET6, address.c_str(), &binary) != 1) return false;
  char standard[INET6_ADDRSTRLEN] = {};
  if (inet_ntop(AF_INET6, &binary, standard, sizeof standard) && std::string_view(standard).size() < address.size()) {
    address = standard;
  }
  parts.host = "[" + address + "]";
  return true;
}

// A host name with its %XX escapes decoded; nullopt when one decodes to a
// control character.
std::optional<std::string> decodedHostName(const std::string& name) {
  std::string out;
  out.reserve(name.size());
  for (std::size_t i = 0; i < name.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(name[i]);
    if (c == '%' && i + 2 < name.size() && isAddressHexDigit(name[i + 1]) && isAddressHexDigit(name[i + 2])) {
      c = static_cast<unsigned char>(escapeDigitValue(name[i + 1]) * 16 + escapeDigitValue(name[i + 2]));
      i += 2;
    }
    if (c < 0x20) return std::nullopt;
    out.push_back(static_cast<char>(c));
  }
  return out;
}

// "[user[:password]@]host[:port]", the host checked and normalised.
bool takeAuthority(std::string_view authority, AddressParts& parts) {
  if (const auto at = authority.find('@'); at != std::string_view::npos) {
    const std::string_view login = authority.substr(0, at);
    const auto colon = login.find(':');
    parts.user = std::string(login.substr(0, colon));
    if (colon != std::string_view::npos) parts.password = std::string(login.substr(colon + 1));
    authority.remove_prefix(at + 1);
  }
  std::string host(authority);
  std::size_t colon = std::string::npos;
  if (!host.empty() && host[0] == '[') {
    const auto close = host.find(']');
    if (close == std::string::npos) return false;
    if (close + 1 < host.size()) {
      if (host[close + 1] != ':') return false;
      colon = close + 1;
    }
  } else {
    colon = host.find(':');
  }
  if (colon != std::string::npos) {
    const std::string digits = host.substr(colon + 1);
    host.resize(colon);
    if (!digits.empty()) {
      if (digits.find_first_not_of("0123456789") != std::string::npos) return false;
      unsigned long value = 0;
      for (char c : digits) {
        value = value * 10 + static_cast<unsigned long>(c - '0');
        if (value > 0xffff) return false;
      }
      parts.port = std::to_string(value);
    }
  }
  if (host.empty()) return false;
  if (host[0] == '[') return takeIpv6Literal(host, parts);
  if (auto quad = dottedQuadOf(host)) {
    parts.host = *quad;
    return true;
  }
  auto name = decodedHostName(host);
  if (!name || name->find_first_of(" \r\n\t/:#?!@{}[]\\$'\"^`*<>=;,+&()") != std::string::npos) return false;
  parts.host = *name;
  return true;
}

// Removes "." and ".." segments. A path that does not begin with "/" (only
// a file: address has one) loses a leading "./" or "../" too.
std::string withoutDotSegments(std::string_view in) {
  if (in.size() < 2 || in.find('.') == std::string_view::npos) return std::string(in);
  std::string out;
  const auto dropLastSegment = [&out] {
    const auto slash = out.rfind('/');
    out.resize(slash == std::string::npos ? 0 : slash);
  };
  while (!in.empty()) {
    if (in.starts_with("./")) {
      in.remove_prefix(2);
    } else if (in.starts_with("../")) {
      in.remove_prefix(3);
    } else if (in == "." || in == "..") {
      out.clear();
      break;
    } else if (in.starts_with("/./")) {
      in.remove_prefix(2);
    } else if (in == "/.") {
      out += '/';
      break;
    } else if (in.starts_with("/../")) {
      in.remove_prefix(3);
      dropLastSegment();
    } else if (in == "/..") {
      dropLastSegment();
      out += '/';
      break;
    } else {
      const auto next = in.find('/', 1);
      out += in.substr(0, next);
      in.remove_prefix(next == std::string_view::npos ? in.size() : next);
    }
  }
  return out;
}

// Splits an absolute address. Control characters are refused everywhere,
// spaces unless `allowSpaces`.
std::optional<AddressParts> splitAddress(std::string_view text, bool allowSpaces) {
  if (text.size() > kLongestAddress) return std::nullopt;
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f || (c == ' ' && !allowSpaces)) return std::nullopt;
  }
  const std::size_t schemeBytes = schemeLength(text);
  if (schemeBytes == 0) return std::nullopt;
  AddressParts parts;
  parts.scheme = asciiLowercase(std::string(text.substr(0, schemeBytes)));
  std::string_view rest;
  if (parts.scheme == "file") {
    // No host, or this machine's; never a Windows drive.
    if (text.size() <= 6) return std::nullopt;
    rest = text.substr(5);
    if (rest.starts_with("//")) {
      rest.remove_prefix(2);
      if (!rest.starts_with("/") && !startsWithDrive(rest)) {
        if (!startsWithThisMachine(rest)) return std::nullopt;
        rest.remove_prefix(9);
      }
    }
    if ((rest.starts_with("/") && startsWithDrive(rest.substr(1))) || startsWithDrive(rest)) return std::nullopt;
  } else {
    std::string_view after = text.substr(schemeBytes + 1);
    std::size_t slashes = 0;
    while (slashes < 4 && slashes < after.size() && after[slashes] == '/') ++slashes;
    if (slashes < 1 || slashes > 3) return std::nullopt;
    after.remove_prefix(slashes);
    const auto hostEnd = after.find_first_of("/?#");
    const std::string_view authority = after.substr(0, hostEnd);
    if (authority.empty() || !takeAuthority(authority, parts)) return std::nullopt;
    rest = hostEnd == std::string_view::npos ? std::string_view() : after.substr(hostEnd);
  }
  if (const auto hash = rest.find('#'); hash != std::string_view::npos) {
    if (hash + 1 < rest.size()) parts.fragment = std::string(rest.substr(hash + 1));
    rest = rest.substr(0, hash);
  }
  if (const auto question = rest.find('?'); question != std::string_view::npos) {
    parts.query = std::string(rest.substr(question + 1));
    rest = rest.substr(0, question);
  }
  if (rest.size() > 1) parts.path = withoutDotSegments(rest);
  return parts;
}

// The address as text: the scheme in lower case, an empty query or fragment
// left out. A file: address without a path reads "file://(nil)", as it did.
std::string joinAddress(const AddressParts& parts) {
  const std::string fragment = parts.fragment ? "#" + *parts.fragment : std::string();
  if (parts.scheme == "file") return "file://" + parts.path.value_or("(nil)") + fragment;
  std::string text = parts.scheme + "://";
  if (parts.user || parts.password) {
    text += parts.user.value_or("");
    if (parts.password) text += ":" + *parts.password;
    text += "@";
  }
  if (parts.host.starts_with("[")) {
    text += parts.zone.empty() ? parts.host : parts.host.substr(0, parts.host.size() - 1) + "%25" + parts.zone + "]";
  } else {
    // Every "%" of a host name, decoded from "%25" or not, goes out as "%25".
    for (char c : parts.host) {
      if (c == '%') {
        text += "%25";
      } else {
        text += c;
      }
    }
  }
  if (parts.port) text += ":" + *parts.port;
  text += parts.path.value_or("/");
  if (parts.query && !parts.query->empty()) text += "?" + *parts.query;
  return text + fragment;
}

// Where the host of a "//host/..." reference ends: at the first "/" or "?"
// (after a further "//", when there is one).
std::size_t hostEndOf(std::string_view reference) {
  const auto slashes = reference.find("//");
  const auto end = reference.find_first_of("/?", slashes == std::string_view::npos ? 0 : slashes + 2);
  return end == std::string_view::npos ? reference.size() : end;
}

// Appends a relative reference with its spaces escaped ("%20" before the
// first "?", "+" after) and its non-ASCII bytes as %xx; the first
// `rawBytes` bytes (a host) go as they are.
void appendEscapedReference(std::string& out, std::string_view reference, std::size_t rawBytes) {
  static constexpr char kHex[] = "0123456789abcdef";
  bool beforeQuery = true;
  for (std::size_t i = 0; i < reference.size(); ++i) {
    const auto c = static_cast<unsigned char>(reference[i]);
    if (i < rawBytes) {
      out += static_cast<char>(c);
    } else if (c == ' ') {
      out += beforeQuery ? "%20" : "+";
    } else {
      if (c == '?') beforeQuery = false;
      if (c >= 0x80) {
        out += '%';
        out += kHex[c >> 4];
        out += kHex[c & 0xf];
      } else {
        out += static_cast<char>(c);
      }
    }
  }
}

// The text of `reference` (not absolute) put to `base` (an address as
// joinAddress writes it): beside the base's last path segment with leading
// "./" and "../" applied, from the root for "/...", on another host for
// "//...". Dot segments left inside go when the result is split.
std::string joinReference(std::string base, std::string_view reference) {
  const auto slashes = base.find("//");
  const std::size_t hostStart = slashes == std::string::npos ? 0 : slashes + 2;
  std::optional<std::size_t> pathStart = hostStart;  // where appending needs no "/"
  std::string_view use = reference;
  bool hostChanged = false;
  if (!reference.starts_with("/")) {
    if (const auto question = base.find('?', hostStart); question != std::string::npos) base.resize(question);
    if (!use.starts_with("?")) {
      if (const auto slash = base.rfind('/'); slash != std::string::npos && slash >= hostStart) base.resize(slash);
    }
    const auto firstSlash = base.find('/', hostStart);
    pathStart = firstSlash == std::string::npos ? std::nullopt : std::optional<std::size_t>(firstSlash + 1);
    if (use.starts_with("./")) use.remove_prefix(2);
    int levels = 0;
    while (use.starts_with("../")) {
      ++levels;
      use.remove_prefix(3);
    }
    if (pathStart) {
      while (levels-- > 0) {
        const auto slash = base.rfind('/');
        if (slash == std::string::npos || slash < *pathStart) {
          base.resize(*pathStart);
          break;
        }
        base.resize(slash);
      }
    }
  } else if (reference.starts_with("//")) {
    base.resize(hostStart);
    use.remove_prefix(2);
    hostChanged = true;
  } else {
    auto end = base.find('/', hostStart);
    const auto question = base.find('?', hostStart);
    if (end == std::string::npos || (question != std::string::npos && question < end)) end = question;
    if (end != std::string::npos) base.resize(end);
  }
  const bool needsSlash = !use.starts_with("/") && !use.starts_with("?") && !(pathStart && *pathStart == base.size());
  if (needsSlash) base += '/';
  appendEscapedReference(base, use, hostChanged ? hostEndOf(use) : 0);
  return base;
}

}  // namespace

std::optional<HttpUrl> HttpUrl::parse(const std::string& text) {
  // Addresses from answers may hold spaces or CJK text; take them as given.
  const auto parts = splitAddress(untilNul(text), true);
  if (!parts || parts->host.empty()) return std::nullopt;
  HttpUrl url;
  url.scheme = parts->scheme;
  url.host = asciiLowercase(parts->host);
  if (url.host.size() >= 2 && url.host.front() == '[' && url.host.back() == ']') {
    url.host = url.host.substr(1, url.host.size() - 2);
  }
  url.port = parts->port ? std::atoi(parts->port->c_str()) : defaultPortOf(parts->scheme);
  url.path = parts->path.value_or("/");
  if (url.path.empty()) url.path = "/";
  url.query = parts->query.value_or("");
  return url;
}

std::string HttpUrl::resolve(const std::string& base, const std::string& reference) {
  const auto baseParts = splitAddress(untilNul(base), false);
  if (!baseParts) return reference;
  const std::string_view ref = untilNul(reference);
  std::optional<AddressParts> resolved;
  if (schemeLength(ref) > 0) {
    resolved = splitAddress(ref, true);
  } else {
    const std::string joined = joinReference(joinAddress(*baseParts), ref);
    if (joined.size() < kLongestAddress) resolved = splitAddress(joined, true);
  }
  return resolved ? joinAddress(*resolved) : reference;
}

bool isLoopbackHost(const std::string& host) {
  std::string h = asciiLowercase(host);
  return h == "localhost" || h == "::1" || h.rfind("127.", 0) == 0 ||
         (h.size() > 10 && h.compare(h.size() - 10, 10, ".localhost") == 0);
}

}  // namespace platform::net
