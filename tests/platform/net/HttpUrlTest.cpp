// Addresses split into the parts the layer reads (host for cookies and
// reachability, path for cancel-by-path), and references resolved against a
// client's base address. The tables hold the answers the layer has always
// given, those of libcurl's URL parser, so that the transfers, the cookie
// store and the picture cache keep seeing the same addresses.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/net/HttpUrl.h"

using namespace platform::net;

namespace {

struct UrlPartsSeen {
  const char* scheme;
  const char* host;
  int port;
  const char* path;
  const char* query;
};

struct UrlSplitCase {
  std::string text;
  std::optional<UrlPartsSeen> parts;  // nullopt: refused
};

TEST(HttpUrl, AnAddressSplitsIntoSchemeHostPortPathAndQuery) {
  const UrlSplitCase cases[] = {
      // The shape: default ports, empty path, query without path, fragment
      // and user info left out, scheme and host in lower case.
      {"http://h", UrlPartsSeen{"http", "h", 80, "/", ""}},
      {"HTTP://Example.COM:8080/a/b?x=1#f", UrlPartsSeen{"http", "example.com", 8080, "/a/b", "x=1"}},
      {"HTTPS://H/", UrlPartsSeen{"https", "h", 443, "/", ""}},
      {"http://h?q", UrlPartsSeen{"http", "h", 80, "/", "q"}},
      {"http://h#f", UrlPartsSeen{"http", "h", 80, "/", ""}},
      {"http://h/?", UrlPartsSeen{"http", "h", 80, "/", ""}},
      {"http://h/p?a?b#c?d", UrlPartsSeen{"http", "h", 80, "/p", "a?b"}},
      {"http://u:p@h/", UrlPartsSeen{"http", "h", 80, "/", ""}},
      {"http://@h/", UrlPartsSeen{"http", "h", 80, "/", ""}},
      {"http://[::1]@h/", UrlPartsSeen{"http", "h", 80, "/", ""}},
      {"http://a@b@c/", std::nullopt},
      // Ports: an empty one is the default, leading zeros drop, anything
      // but decimal digits up to 65535 is refused.
      {"http://h:/", UrlPartsSeen{"http", "h", 80, "/", ""}},
      {"http://h:0/", UrlPartsSeen{"http", "h", 0, "/", ""}},
      {"http://h:080/", UrlPartsSeen{"http", "h", 80, "/", ""}},
      {"http://h:65535/", UrlPartsSeen{"http", "h", 65535, "/", ""}},
      {"http://h:65536/", std::nullopt},
      {"http://h:8a/", std::nullopt},
      {"http://h:+80/", std::nullopt},
      {"http://h:-1/", std::nullopt},
      {"http://h:80:90/", std::nullopt},
      {"http://h:99999999999999999999/", std::nullopt},
      {"http://:80/", std::nullopt},
      {"http://u@:80/", std::nullopt},
      // Schemes: any is taken (port 0 when it has no known default); one to
      // three slashes may follow; no scheme, no host or a file: address is
      // refused.
      {"ftp://h/", UrlPartsSeen{"ftp", "h", 21, "/", ""}},
      {"foo://h/", UrlPartsSeen{"foo", "h", 0, "/", ""}},
      {"ws://h/", UrlPartsSeen{"ws", "h", 0, "/", ""}},
      {"1http://h/", UrlPartsSeen{"1http", "h", 0, "/", ""}},
      {std::string(40, 'a') + "://h/", UrlPartsSeen{"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", "h", 0, "/", ""}},
      {std::string(41, 'a') + "://h/", std::nullopt},
      {"mailto:a@b", std::nullopt},
      {"http:/x", UrlPartsSeen{"http", "x", 80, "/", ""}},
      {"http:///x", UrlPartsSeen{"http", "x", 80, "/", ""}},
      {"http:x", std::nullopt},
      {"http:////x", std::nullopt},
      {"//h/x", std::nullopt},
      {"/x", std::nullopt},
      {"", std::nullopt},
      {" http://h/", std::nullopt},
      {"file:///etc/hosts", std::nullopt},
      {"file://localhost/etc/hosts", std::nullopt},
      // IPv6 literals: without brackets and zone, in their shortest form.
      {"http://[::1]:8080/x", UrlPartsSeen{"http", "::1", 8080, "/x", ""}},
      {"http://[0:0:0:0:0:0:0:1]/", UrlPartsSeen{"http", "::1", 80, "/", ""}},
      {"http://[FE80::A]/", UrlPartsSeen{"http", "fe80::a", 80, "/", ""}},
      {"http://[fe80::1%25eth0]/", UrlPartsSeen{"http", "fe80::1", 80, "/", ""}},
      {"http://[::ffff:127.0.0.1]/", UrlPartsSeen{"http", "::ffff:127.0.0.1", 80, "/", ""}},
      {"http://[::1]:/", UrlPartsSeen{"http", "::1", 80, "/", ""}},
      {"http://[::1/", std::nullopt},
      {"http://[::1]x/", std::nullopt},
      {"http://[::g]/", std::nullopt},
      {"http://[1::2::3]/", std::nullopt},
      {"http://[1.2.3.4]/", std::nullopt},
      {"http://[]/", std::nullopt},
      {"http://[fe80::1%]/", std::nullopt},
      {"http://[fe80::1%251234567890123456]/", std::nullopt},
      // IPv4 in its short, decimal, hex and octal spellings becomes dotted
      // quad; what does not fit stays a name.
      {"http://127.1/", UrlPartsSeen{"http", "127.0.0.1", 80, "/", ""}},
      {"http://2130706433/", UrlPartsSeen{"http", "127.0.0.1", 80, "/", ""}},
      {"http://0x7f.1/", UrlPartsSeen{"http", "127.0.0.1", 80, "/", ""}},
      {"http://0177.0.0.1/", UrlPartsSeen{"http", "127.0.0.1", 80, "/", ""}},
      {"http://1.2.65535/", UrlPartsSeen{"http", "1.2.255.255", 80, "/", ""}},
      {"http://08.0.0.1/", UrlPartsSeen{"http", "08.0.0.1", 80, "/", ""}},
      {"http://256.1/", UrlPartsSeen{"http", "256.1", 80, "/", ""}},
      {"http://4294967296/", UrlPartsSeen{"http", "4294967296", 80, "/", ""}},
      {"http://127.0.0.1./", UrlPartsSeen{"http", "127.0.0.1.", 80, "/", ""}},
      {"http://%31%32%37.1/", UrlPartsSeen{"http", "127.1", 80, "/", ""}},
      // Host names: escapes decoded, then separators, spaces and controls
      // refused; other bytes, CJK included, kept.
      {"http://h%41st/", UrlPartsSeen{"http", "hast", 80, "/", ""}},
      {"http://h%zz/", UrlPartsSeen{"http", "h%zz", 80, "/", ""}},
      {"http://a%20b/", std::nullopt},
      {"http://a%00b/", std::nullopt},
      {"http://h st/", std::nullopt},
      {"http://a!b/", std::nullopt},
      {"http://a_b~c|d/", UrlPartsSeen{"http", "a_b~c|d", 80, "/", ""}},
      {"http://h\\x/", std::nullopt},
      {"http://汽车.cn/路径?q=值", UrlPartsSeen{"http", "汽车.cn", 80, "/路径", "q=值"}},
      // Paths and queries: spaces, escapes and other bytes as given, dot
      // segments removed; control characters refuse the whole address.
      {"http://h/a b?c d#e f", UrlPartsSeen{"http", "h", 80, "/a b", "c d"}},
      {"http://h/%2e%2e/x?%41", UrlPartsSeen{"http", "h", 80, "/%2e%2e/x", "%41"}},
      {"http://h/a/../b/./c", UrlPartsSeen{"http", "h", 80, "/b/c", ""}},
      {"http://h/../../x", UrlPartsSeen{"http", "h", 80, "/x", ""}},
      {"http://h/a/.", UrlPartsSeen{"http", "h", 80, "/a/", ""}},
      {"http://h/a/b/../../..", UrlPartsSeen{"http", "h", 80, "/", ""}},
      {"http://h/.hidden/..x", UrlPartsSeen{"http", "h", 80, "/.hidden/..x", ""}},
      {"http://h/a\\b", UrlPartsSeen{"http", "h", 80, "/a\\b", ""}},
      {"http://h/a\t", std::nullopt},
      {"http://h/a\x7f", std::nullopt},
      {"http://h/a\x01", std::nullopt},
      // A NUL byte ends the address.
      {std::string("http://h/a\0b", 12), UrlPartsSeen{"http", "h", 80, "/a", ""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto url = HttpUrl::parse(c.text);
    ASSERT_EQ(url.has_value(), c.parts.has_value());
    if (!url) continue;
    EXPECT_EQ(url->scheme, c.parts->scheme);
    EXPECT_EQ(url->host, c.parts->host);
    EXPECT_EQ(url->port, c.parts->port);
    EXPECT_EQ(url->path, c.parts->path);
    EXPECT_EQ(url->query, c.parts->query);
  }
}

TEST(HttpUrl, AnAddressOfMoreThanEightMillionBytesIsRefused) {
  const std::string start = "http://h/";
  const std::string longest = start + std::string(8'000'000 - start.size(), 'a');
  EXPECT_TRUE(HttpUrl::parse(longest));
  EXPECT_FALSE(HttpUrl::parse(longest + "a"));
}

TEST(HttpUrl, NumericSpellingsOfThisMachineAreLoopbackHosts) {
  const struct {
    const char* url;
    bool loopback;
  } cases[] = {
      {"http://127.0.0.1:8080/", true}, {"http://2130706433/", true}, {"http://0x7f.1/", true},
      {"http://[::1]/", true},          {"http://[0::0:1]:9/", true}, {"http://LOCALHOST/", true},
      {"http://a.localhost/", true},    {"http://128.0.0.1/", false}, {"http://[::2]/", false},
  };
  for (const auto& c : cases) {
    const auto url = HttpUrl::parse(c.url);
    ASSERT_TRUE(url) << c.url;
    EXPECT_EQ(isLoopbackHost(url->host), c.loopback) << c.url;
  }
}

struct UrlResolveCase {
  std::string base;
  std::string reference;
  std::string resolved;
};

TEST(HttpUrl, AReferenceResolvesAgainstTheBaseAddress) {
  const std::string b = "http://127.0.0.1:1/bbs/iphone5/";
  const UrlResolveCase cases[] = {
      // Relative references: beside the base's last path segment, from the
      // host's root, or on another host with the base's scheme.
      {b, "list.php?fid=3", "http://127.0.0.1:1/bbs/iphone5/list.php?fid=3"},
      {b, "/top.php", "http://127.0.0.1:1/top.php"},
      {b, "", "http://127.0.0.1:1/bbs/iphone5/"},
      {b, "?x=1", "http://127.0.0.1:1/bbs/iphone5/?x=1"},
      {b, "#f", "http://127.0.0.1:1/bbs/iphone5/#f"},
      {b, "//other.com/x", "http://other.com/x"},
      {b, "../a", "http://127.0.0.1:1/bbs/a"},
      {b, "../../../../a", "http://127.0.0.1:1/a"},
      {b, "./a", "http://127.0.0.1:1/bbs/iphone5/a"},
      {b, "a/./b/../c", "http://127.0.0.1:1/bbs/iphone5/a/c"},
      {b, "..", "http://127.0.0.1:1/bbs/"},
      {b, "..x", "http://127.0.0.1:1/bbs/iphone5/..x"},
      {"http://h", "a", "http://h/a"},
      {"http://h", "?q", "http://h/?q"},
      {"http://h?a=1", "b", "http://h/b"},
      {"http://h/a/b?q=/c/d", "e", "http://h/a/e"},
      {"http://h/a/b?x#y", "#z", "http://h/a/#z"},
      {"http://h/a/b#x/y", "c", "http://h/a/b#x/c"},
      {"http://H:080/", "a", "http://H:80/a"},
      {"http://u:p@h:8080/a/", "b", "http://u:p@h:8080/a/b"},
      {"http://[::1]:8/a/", "b", "http://[::1]:8/a/b"},
      {"http://[0:0::1]/", "b", "http://[::1]/b"},
      // A relative reference's spaces and other bytes are escaped ("+" for
      // a space after "?"); the host of a "//" reference is not.
      {b, "a b?c d#e f", "http://127.0.0.1:1/bbs/iphone5/a%20b?c+d#e+f"},
      {b, "汽车?值=1", "http://127.0.0.1:1/bbs/iphone5/%e6%b1%bd%e8%bd%a6?%e5%80%bc=1"},
      {b, "//h2/a b?c d", "http://h2/a%20b?c+d"},
      {b, "/a b?c d", "http://127.0.0.1:1/a%20b?c+d"},
      // An absolute reference comes back as its own parts write it: spaces
      // kept, scheme in lower case, host as written (escapes decoded),
      // numeric hosts normalised, an empty query or fragment dropped.
      {b, "http://x.com/a b", "http://x.com/a b"},
      {b, "HTTP://X.COM:80/A", "http://X.COM:80/A"},
      {b, "http://h/a/../b?", "http://h/b"},
      {b, "http://h/#", "http://h/"},
      {b, "http://2130706433/", "http://127.0.0.1/"},
      {b, "http://h%41/", "http://hA/"},
      {b, "http://[fe80::1%25eth0]:8/", "http://[fe80::1%25eth0]:8/"},
      {b, "http://[ABCD::]/", "http://[ABCD::]/"},
      {b, "http://[0ABC::]/", "http://[abc::]/"},
      {b, "http://u:@h/", "http://u:@h/"},
      {b, "http:///x", "http://x/"},
      {b, "ftp://h", "ftp://h/"},
      {b, "foo://h/x", "foo://h/x"},
      {b, "file:///a/../b?q#f", "file:///b#f"},
      // What cannot resolve comes back unchanged: a reference that does not
      // parse, a base that does not (spaces are refused in a base).
      {b, "mailto:x", "mailto:x"},
      {b, "http:x", "http:x"},
      {b, "//", "//"},
      {b, "a\x7f", "a\x7f"},
      {b, "http://h:99999/", "http://h:99999/"},
      {"http://h/a b", "c", "c"},
      {"notaurl", "x", "x"},
      {"", "x", "x"},
      {"http://h/", std::string(41, 'a') + ":x", "http://h/" + std::string(41, 'a') + ":x"},
      {b, std::string("a\0b", 3), "http://127.0.0.1:1/bbs/iphone5/a"},
      {b, std::string("a\x7f\0b", 4), std::string("a\x7f\0b", 4)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(HttpUrl::resolve(c.base, c.reference), c.resolved) << c.base << " + " << c.reference;
  }
}

}  // namespace
