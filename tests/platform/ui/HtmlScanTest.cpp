// The tolerant HTML reading behind the web view's title, body and links.
#include <gtest/gtest.h>

#include "platform/ui/HtmlScan.h"

namespace {

using platform::scanHtml;

// Every case must give exactly one link, so an anchor inside a comment or a script would make the
// count two and stop the test before the link is read.
TEST(HtmlScanTest, LinksAreFoundInUntidyMarkup) {
  struct Case {
    const char* html;
    const char* href;
    const char* text;
  };
  // Entities are decoded in the address as well as in the text. Spaces, line breaks and inner tags
  // between words come down to one space, which makes the second text "B c d". A quoted > does not
  // end its tag, and decimal 20013 and hex 6587 give the two characters spelled out as UTF-8
  // bytes.
  const Case cases[] = {
      {"<a href=\"/a\">A</a>", "/a", "A"},
      {"<A HREF='/b?x=1&amp;y=2'>  B <i>c</i>\n d </A>", "/b?x=1&y=2", "B c d"},
      {"<a class=x href=/c>C", "/c", "C"},  // unclosed at the end
      {"<a title=\"a > b\" href=\"/d\">D &lt;&#20013;&#x6587;&gt;</a>", "/d", "D <\xE4\xB8\xAD\xE6\x96\x87>"},
      {"<!-- <a href=\"/hidden\">no</a> --><a href=\"/e\">E</a>", "/e", "E"},
      {"<script>var s='<a href=\"/js\">no</a>';</script><a href=\"/f\">F</a>", "/f", "F"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.html);
    auto page = scanHtml(c.html);
    ASSERT_EQ(page.links.size(), 1u);
    EXPECT_EQ(page.links[0].href, c.href);
    EXPECT_EQ(page.links[0].text, c.text);
  }
}

TEST(HtmlScanTest, LinkWithoutEndStopsAtTheNextLinkAndAnchorsWithoutHrefAreSkipped) {
  // The abbr tag begins like an anchor but must not be taken for one.
  auto page = scanHtml("<a name=top>x</a><abbr>no</abbr><a href=1>one<a href=2>two</a>");
  ASSERT_EQ(page.links.size(), 2u);
  EXPECT_EQ(page.links[0].text, "one");
  EXPECT_EQ(page.links[1].href, "2");
}

TEST(HtmlScanTest, TitleAndBody) {
  auto page = scanHtml("<html><head><title> A &amp; B </title></head><body onload='x()'>{\"status\":1}</body></html>");
  EXPECT_EQ(page.title, "A & B");
  EXPECT_EQ(page.bodyInner, "{\"status\":1}");

  // No body tag: what follows the head (or the whole text) is the body.
  EXPECT_EQ(scanHtml("{\"status\":\"0\",\"msg\":\"x\"}").bodyInner, "{\"status\":\"0\",\"msg\":\"x\"}");
  EXPECT_EQ(scanHtml("<html><head></head>text</html>").bodyInner, "text");
  // A title that is never closed runs to the end of the text.
  EXPECT_EQ(scanHtml("<title>t").title, "t");
}

TEST(HtmlScanTest, BrokenInputNeverFails) {
  const char* inputs[] = {"", "<", "<a", "<a href=\"", "<body", "<title>", "&#99999999999;", "&#xZZ;", "<<<>>>",
                          "<a href='x'></a"};
  for (const char* input : inputs) {
    SCOPED_TRACE(input);
    auto page = scanHtml(input);
    (void)page;
  }
  // 1114112 is 0x110000, one past the last Unicode code point, and becomes U+FFFD, the bytes EF BF
  // BD. The far longer number, the bad hex digits and the unknown name stay as written.
  EXPECT_EQ(platform::decodeHtmlEntities("&#1114112;&#xZZ;&unknown;&#99999999999;"),
            "\xEF\xBF\xBD&#xZZ;&unknown;&#99999999999;");
}

// What tells an error page that says why from an empty one.
TEST(HtmlScanTest, VisibleTextIsWhatTheBodyShowsBesideMarkupScriptsAndStyles) {
  // A title alone does not count as text, and a script left unclosed hides all that follows it.
  const struct {
    const char* html;
    bool text;
  } cases[] = {
      {"", false},
      {"<html><head><title>只在标题</title></head><body></body></html>", false},
      {"<html><body> \n\t<div><br/></div> </body></html>", false},
      {"<body><script>document.write('x')</script><style>p{}</style><!-- 注释 --></body>", false},
      {"<body><script>unclosed", false},
      {"<html><body><p>该帖子不存在或已被删除。</p></body></html>", true},
      {"<body><script>x()</script>服务器维护中</body>", true},
      {"Not Found", true},
      {"<body>&amp;</body>", true},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::hasVisibleText(c.html), c.text) << c.html;
}

}  // namespace
