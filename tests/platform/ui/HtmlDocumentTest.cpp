// Pages laid out by the HTML engine: the content size follows the layout and
// its width, links are found with their resolved addresses and drawn places,
// pictures change the layout when they arrive, and no bytes break the engine.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/ui/HtmlCanvas.h"
#include "platform/ui/HtmlDocument.h"
#include "platform/ui/Image.h"

namespace platform::testing {
namespace {

// Counts what a page draws, and keeps the texts.
struct RecordingCanvas : HtmlCanvas {
  std::vector<std::string> texts;
  std::vector<Rect> pictures;
  int boxes = 0, lines = 0, markers = 0, depth = 0, maxDepth = 0;
  void fillRect(const Rect&, const Color&, double) override { ++boxes; }
  void strokeLine(Point, Point, double, const Color&, HtmlBorderStyle) override { ++lines; }
  void drawText(const std::string& text, const HtmlFont&, const Color&, Point) override { texts.push_back(text); }
  void drawImage(const Image&, const Rect& rect) override { pictures.push_back(rect); }
  void drawListMarker(HtmlListMarker, const Rect&, const Color&) override { ++markers; }
  void pushClip(const Rect&) override { maxDepth = std::max(maxDepth, ++depth); }
  void popClip() override { --depth; }
};

constexpr char kBase[] = "http://portal.test/news/2026/article.html";

std::string paragraphs(int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += "<p>沃恩汽车的新车型在本周发布，试驾活动同时开始报名。</p>";
  return out;
}

TEST(HtmlDocumentTest, ContentHeightFollowsTheLayoutAndItsWidth) {
  auto page = HtmlDocument::parse("<html><body>" + paragraphs(6) + "</body></html>", kBase);
  page->layout(320);
  Size wide = page->contentSize();
  EXPECT_DOUBLE_EQ(wide.width, 320);
  EXPECT_GT(wide.height, 6 * 20);
  page->layout(160);
  Size narrow = page->contentSize();
  EXPECT_DOUBLE_EQ(narrow.width, 160);
  EXPECT_GT(narrow.height, wide.height + 6 * 20);  // every paragraph takes another line
  page->layout(320);
  EXPECT_DOUBLE_EQ(page->contentSize().height, wide.height);
  // A fixed-size block sets the height exactly: body margins 8 + 100.
  auto box = HtmlDocument::parse("<body><div style=\"height:100px\"></div></body>", kBase);
  box->layout(320);
  EXPECT_DOUBLE_EQ(box->contentSize().height, 116);
}

TEST(HtmlDocumentTest, LinksResolveAgainstThePageOrItsBaseAndKnowWhereTheyAreDrawn) {
  auto page = HtmlDocument::parse(
      "<html><head><title>文章 &amp; 评论</title></head><body>"
      "<p><a href=\"comments.html?id=7\">查看  评论</a></p>"
      "<p><a href=\"/forum/thread-1.html\">论坛</a> <a href=\"https://other.test/x\">外站</a></p>"
      "<p><a href=\"vorn://series?id=12\">车系</a> <a href=\"#top\">顶部</a></p>"
      "</body></html>",
      kBase);
  page->layout(320);
  EXPECT_EQ(page->title(), "文章 & 评论");
  auto links = page->links();
  ASSERT_EQ(links.size(), 5u);
  EXPECT_EQ(links[0].text, "查看 评论");
  EXPECT_EQ(links[0].address, "http://portal.test/news/2026/comments.html?id=7");
  EXPECT_EQ(links[1].address, "http://portal.test/forum/thread-1.html");
  EXPECT_EQ(links[2].address, "https://other.test/x");
  EXPECT_EQ(links[3].address, "vorn://series?id=12");
  EXPECT_EQ(links[4].address, "http://portal.test/news/2026/article.html#top");
  for (const auto& link : links) {
    SCOPED_TRACE(link.text);
    ASSERT_GT(link.frame.width(), 0);
    Point centre{link.frame.midX(), link.frame.midY()};
    EXPECT_EQ(page->linkAt(centre), link.address);
  }
  EXPECT_GT(links[1].frame.y(), links[0].frame.y());
  EXPECT_GT(links[2].frame.x(), links[1].frame.maxX() - 1);
  EXPECT_FALSE(page->linkAt({300, 2}).has_value());

  auto based = HtmlDocument::parse("<head><base href=\"http://cdn.test/m/\"></head><a href=\"p.html\">下一页</a>", kBase);
  based->layout(320);
  ASSERT_EQ(based->links().size(), 1u);
  EXPECT_EQ(based->links()[0].address, "http://cdn.test/m/p.html");
}

// A tap on a long page of floors looks only at the floors around it, and
// finds every link and field where it is drawn, whichever floor it is in; a
// tap on plain text finds neither.
TEST(HtmlDocumentTest, ATapOnALongPageFindsTheLinkOrFieldDrawnThereInAnyFloor) {
  std::string html = "<html><body>";
  for (int i = 0; i < 40; ++i) {
    const std::string n = std::to_string(i);
    html += "<div class=floor><p><b>车友" + n + "</b> " + n + "楼</p>";
    if (i % 7 == 3) html += "<p><input type=text name=reply" + n + " style=\"width:200px;height:30px\"></p>";
    if (i % 5 == 2) html += "<div style=\"position:relative;top:25px\"><a href=\"/moved" + n + "\">挪下的链接</a></div>";
    html += "<p>冬季自驾川西，一路雪山草甸。<a href=\"/reply?floor=" + n + "\">回复本楼</a></p></div>";
  }
  auto page = HtmlDocument::parse(html + "</body></html>", kBase);
  page->layout(320);
  ASSERT_GT(page->contentSize().height, 2000);
  const auto links = page->links();
  ASSERT_EQ(links.size(), 40u + 8u);
  for (const auto& link : links) {
    ASSERT_FALSE(link.frame.isEmpty()) << link.href;
    EXPECT_EQ(page->linkAt({link.frame.midX(), link.frame.midY()}), link.address) << link.href;
  }
  const auto fields = page->textFields();
  ASSERT_EQ(fields.size(), 6u);
  for (const auto& field : fields) {
    auto found = page->textFieldAt({field.frame.midX(), field.frame.midY()});
    ASSERT_TRUE(found) << field.name;
    EXPECT_EQ(found->name, field.name);
  }
  // The name of the last floor: plain text.
  const Point text{20, links.back().frame.minY() - 20};
  EXPECT_FALSE(page->linkAt(text));
  EXPECT_FALSE(page->textFieldAt(text));
}

TEST(HtmlDocumentTest, PicturesAreWantedByAddressAndResizeThePageWhenTheyArrive) {
  auto page = HtmlDocument::parse(
      "<body><img src=\"/pic/a.jpg\"><img src=\"b.png\" width=\"100\" height=\"50\">"
      "<img src=\"data:image/png;base64,AAAA\"><img src=\"ftp://x.test/c.jpg\"></body>",
      kBase);
  page->layout(320);
  EXPECT_EQ(page->wantedImages(), (std::set<std::string>{"http://portal.test/pic/a.jpg",
                                                         "http://portal.test/news/2026/b.png"}));
  double before = page->contentSize().height;
  // The sized picture keeps its box while nothing has arrived.
  RecordingCanvas empty;
  page->draw(empty, {0, 0, 320, 1000});
  EXPECT_TRUE(empty.pictures.empty());
  EXPECT_GE(before, 50 + 16);

  page->setImage("http://portal.test/pic/a.jpg", Image::create(300, 400));
  EXPECT_TRUE(page->needsLayout());
  page->layout(320);
  double after = page->contentSize().height;
  // The picture takes a line of its own (300 + 100 points do not fit in 304),
  // as tall as the picture with the line's descent below it.
  EXPECT_GE(after, before + 400);
  EXPECT_LT(after, before + 400 + 24);
  RecordingCanvas drawn;
  page->draw(drawn, {0, 0, 320, 1000});
  ASSERT_EQ(drawn.pictures.size(), 1u);
  EXPECT_DOUBLE_EQ(drawn.pictures[0].width(), 300);
}

TEST(HtmlDocumentTest, StylesOfThePageApplyOverTheMasterSheet) {
  const std::string html =
      "<html><head><style>.wide { height: 300px } #box { display: none }</style>"
      "<link rel=\"stylesheet\" href=\"/css/site.css\"></head>"
      "<body><div class=\"wide\"></div><div id=\"box\" style=\"height:500px\"></div>"
      "<div class=\"tall\"></div></body></html>";
  auto page = HtmlDocument::parse(html, kBase);
  page->layout(320);
  EXPECT_DOUBLE_EQ(page->contentSize().height, 316);
  EXPECT_EQ(page->wantedStyleSheets(), std::set<std::string>{"http://portal.test/css/site.css"});
  auto styled = HtmlDocument::parse(html, kBase, {{"http://portal.test/css/site.css", ".tall { height: 40px }"}});
  styled->layout(320);
  EXPECT_DOUBLE_EQ(styled->contentSize().height, 356);
}

TEST(HtmlDocumentTest, DeepNestingIsFlattenedLongPagesCutAndUnclosedSiblingsAreNotDeep) {
  auto nest = [](int depth, const std::string& inside) {
    std::string s;
    for (int i = 0; i < depth; ++i) s += "<div>";
    s += inside;
    for (int i = 0; i < depth; ++i) s += "</div>";
    return s;
  };
  EXPECT_EQ(limitHtmlNesting(nest(1000, "底"), 10), nest(10, "底"));
  EXPECT_EQ(limitHtmlNesting(nest(10, "底"), 10), nest(10, "底"));
  std::string list = "<ul>";
  for (int i = 0; i < 50; ++i) list += "<li>项";
  list += "</ul>";
  EXPECT_EQ(limitHtmlNesting(list, 10), list);
  EXPECT_EQ(limitHtmlLength("ab" "\xE5\x8C\x97" "c", 4), "ab");  // not inside 北
  EXPECT_EQ(limitHtmlNesting("<script>if (a<b) x = \"<div>\";</script><p>x", 1),
            "<script>if (a<b) x = \"<div>\";</script><p>x");
}

// Tables and floats are laid out several times each, so nesting multiplies the
// work: content within the limit shows, what lies deeper is left out.
TEST(HtmlDocumentTest, BoxesLaidOutMoreThanOnceNestOnlyToTheirLimit) {
  const int tablesWithin = HtmlDocument::kMaxRelayoutDepth / 2;  // a table and its cell count one each
  auto tables = [](int depth, const std::string& inside) {
    std::string s;
    for (int i = 0; i < depth; ++i) s += "<table><tr><td>";
    return s + inside;
  };
  auto floats = [](int depth, const std::string& inside) {
    std::string s;
    for (int i = 0; i < depth; ++i) s += "<div style=\"float:left\">";
    return s + inside;
  };
  // What is left out is not laid out either: it neither shows nor makes the page taller.
  const std::string kTall = "<div style=\"height:3000px\">inner</div>";
  struct Case {
    const char* name;
    std::string html;
    bool shown;
  } cases[] = {
      {"tables within", tables(tablesWithin, kTall), true},
      {"tables beyond", tables(tablesWithin + 1, kTall), false},
      {"a cell beyond", floats(1, tables(tablesWithin, kTall)), false},  // the limit falls between table and cell
      {"floats within", floats(HtmlDocument::kMaxRelayoutDepth, kTall), true},
      {"floats beyond", floats(HtmlDocument::kMaxRelayoutDepth + 1, kTall), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto page = HtmlDocument::parse("<html><body><p>outer</p>" + c.html + "</body></html>", kBase);
    page->layout(320);
    RecordingCanvas canvas;
    page->draw(canvas, {0, 0, 320, 10000});
    auto drew = [&](const std::string& text) {
      return std::find(canvas.texts.begin(), canvas.texts.end(), text) != canvas.texts.end();
    };
    std::string all;
    for (const auto& t : canvas.texts) all += t + "|";
    EXPECT_TRUE(drew("outer")) << all;
    EXPECT_EQ(drew("inner"), c.shown) << all;
    EXPECT_EQ(page->contentSize().height >= 3000, c.shown) << page->contentSize().height;
  }
}

TEST(HtmlDocumentTest, HostileBytesLayOutWithoutFailing) {
  std::string nested;
  for (int i = 0; i < 100000; ++i) nested += i % 2 ? "<span>" : "<div>";
  std::string tables;
  for (int i = 0; i < 20000; ++i) tables += "<table><tr><td>";
  std::string formatting;
  for (int i = 0; i < 20000; ++i) formatting += "<b><i>字";
  std::string huge = "<div title=\"" + std::string(2 << 20, 'x') + "\">属性</div>";
  std::string badUtf8 = "<p>\xff\xfe\xc3(\xe2\x82 \xf0\x9f\x98</p><p>\x80\x80</p>";
  std::string big = "<html><body>";
  while (big.size() < (5u << 20)) big += "<p>一段很长的文字，" + std::string(200, 'a') + " <a href=\"x\">链接</a></p>";
  struct Case {
    const char* name;
    std::string html;
  } cases[] = {
      {"empty", ""},
      {"lone bracket", "<"},
      {"broken tags", "<p <a href=\"x\"<b>text</i></p></div></table><td>cell"},
      {"nesting", nested},
      {"tables", tables},
      {"formatting", formatting},
      {"huge attribute", huge},
      {"bad utf-8", badUtf8},
      {"nul bytes", std::string("<p>a\0b</p>\0<a href=\"\0\">c</a>", 29)},
      {"odd css", "<style>@media (min-width:-1px){*{width:1e308px;font-size:-5px;margin:-99999px}}"
                  "p{display:table-cell;float:left;position:absolute;border:1e9px solid}</style><p>x</p>"},
      {"bad images", "<img src=\"\" width=\"-5\" height=\"99999999\"><img width=abc>"},
      {"5 MB page", big},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto page = HtmlDocument::parse(c.html, kBase);
    page->layout(320);
    Size size = page->contentSize();
    EXPECT_TRUE(std::isfinite(size.width) && std::isfinite(size.height));
    RecordingCanvas canvas;
    page->draw(canvas, {0, 0, 320, 568});
    EXPECT_EQ(canvas.depth, 0);
    (void)page->links();
    (void)page->linkAt({10, 10});
    (void)page->readTexts();
  }
}

// What a reader finds on a page: one node a drawn line of one colour, font
// and link (the characters and words the engine draws one by one joined, a
// space where the page leaves one), each with where it is drawn and its
// colour, cut by the page's own clips; a field shows its value or placeholder.
TEST(HtmlDocumentTest, AReaderFindsEachDrawnLineWithItsColourLinkAndClip) {
  const std::string html =
      "<html><body style=\"margin:0;color:#333333;font-size:15px\">"
      "<p>该帖子不存在或已被删除。</p>"
      "<p>Winter tyres first</p>"
      "<p>看完<a href=\"/reply?floor=2\">回复2楼</a>再说</p>"
      "<p style=\"color:#aaaaaa\">灰色的时间</p>"
      "<div style=\"width:60px;height:20px;overflow:hidden;white-space:nowrap\">这一行很长很长被裁掉了一半</div>"
      "<p style=\"visibility:hidden\">看不见的字</p>"
      "<p><input type=text name=page placeholder=\"页码\"> <textarea name=body></textarea></p>"
      "</body></html>";
  auto page = HtmlDocument::parse(html, kBase);
  page->layout(320);
  const auto texts = page->readTexts();
  auto find = [&](const std::string& text) -> const HtmlDocument::ReadText* {
    for (const auto& t : texts)
      if (t.text == text) return &t;
    return nullptr;
  };
  struct Case {
    const char* text;
    std::string link;
    Color color;
  } cases[] = {
      {"该帖子不存在或已被删除。", "", Color::rgb255(0x33, 0x33, 0x33)},
      {"Winter tyres first", "", Color::rgb255(0x33, 0x33, 0x33)},
      {"看完", "", Color::rgb255(0x33, 0x33, 0x33)},
      {"回复2楼", "http://portal.test/reply?floor=2", Color::rgb255(0x1a, 0x56, 0xc4)},
      {"再说", "", Color::rgb255(0x33, 0x33, 0x33)},
      {"灰色的时间", "", Color::rgb255(0xaa, 0xaa, 0xaa)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto* found = find(c.text);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->link, c.link);
    EXPECT_EQ(found->color, c.color);
    EXPECT_FALSE(found->frame.isEmpty());
    if (!c.link.empty()) {
      EXPECT_EQ(page->linkAt({found->frame.midX(), found->frame.midY()}), c.link);
    }
  }
  EXPECT_LT(find("看完")->frame.maxX(), find("回复2楼")->frame.minX() + 0.5);
  // The clipped line: only what its box lets show, read as far as it is drawn.
  const HtmlDocument::ReadText* clipped = nullptr;
  for (const auto& t : texts)
    if (t.text.rfind("这一行", 0) == 0) clipped = &t;
  ASSERT_TRUE(clipped);
  EXPECT_LE(clipped->frame.maxX(), 60);
  EXPECT_FALSE(find("看不见的字"));
  const auto fields = page->textFields();
  ASSERT_EQ(fields.size(), 2u);
  EXPECT_EQ(fields[0].shownText, "页码");
  EXPECT_EQ(fields[1].shownText, "");
}

// What a page paints: each filled box and border line with its colour, and
// each text with where it starts.
struct PaintedControls : HtmlCanvas {
  struct Painted {
    Rect rect;
    Color color;
  };
  std::vector<Painted> fills, lines;
  std::vector<std::pair<std::string, Point>> texts;
  void fillRect(const Rect& rect, const Color& color, double) override { fills.push_back({rect, color}); }
  void strokeLine(Point from, Point to, double, const Color& color, HtmlBorderStyle) override {
    lines.push_back({Rect(std::min(from.x, to.x), std::min(from.y, to.y), std::fabs(to.x - from.x), std::fabs(to.y - from.y)), color});
  }
  void drawText(const std::string& text, const HtmlFont&, const Color&, Point origin) override {
    texts.emplace_back(text, origin);
  }
  void drawImage(const Image&, const Rect&) override {}
  void drawListMarker(HtmlListMarker, const Rect&, const Color&) override {}
  void pushClip(const Rect&) override {}
  void popClip() override {}
};

constexpr char kNightPageStyle[] = "<style>body{background:#242529;color:#a5afbb}</style>";

// Every kind of control a page may leave without sizes of its own, laid out
// as a browser lays it out by default (in CSS pixels, the page's points):
// a text input about 150 wide and 20 high, a textarea of two lines, buttons
// and selects as wide as their labels; each with a border and its inside
// padded, on its own background: white by day, grey on a dark page.
TEST(HtmlDocumentTest, EveryControlWithoutSizesOfItsOwnTakesABrowsersDefaultBoxByDayAndByNight) {
  struct Case {
    const char* markup;
    const char* type;  // as the control reports it
    double minWidth, maxWidth, minHeight, maxHeight;
  } cases[] = {
      {"<input name=c>", "", 150, 170, 18, 26},
      {"<input type=text name=c>", "text", 150, 170, 18, 26},
      {"<input type=TEL name=c>", "tel", 150, 170, 18, 26},
      {"<input type=number name=c>", "number", 150, 170, 18, 26},
      {"<input type=email name=c>", "email", 150, 170, 18, 26},
      {"<input type=password name=c>", "password", 150, 170, 18, 26},
      {"<input type=search name=c>", "search", 150, 170, 18, 26},
      {"<input type=url name=c>", "url", 150, 170, 18, 26},
      {"<textarea name=c></textarea>", "", 170, 200, 30, 45},
      {"<select name=c><option>北京</option><option selected>广州市</option></select>", "", 40, 120, 16, 26},
      {"<button name=c>获取验证码</button>", "submit", 60, 110, 16, 26},
      {"<input type=submit name=c value=确定>", "submit", 30, 60, 16, 26},
      {"<input type=checkbox name=c>", "checkbox", 13, 17, 13, 17},
      {"<input type=radio name=c>", "radio", 13, 17, 13, 17},
  };
  for (const bool dark : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.markup) + (dark ? " by night" : " by day"));
      auto page = HtmlDocument::parse(std::string("<html><head>") + (dark ? kNightPageStyle : "") +
                                          "</head><body><p>手机号：" + c.markup + "</p></body></html>",
                                      kBase);
      EXPECT_EQ(page->isDark(), dark);
      page->layout(320);
      const auto controls = page->controls();
      ASSERT_EQ(controls.size(), 1u);
      const auto& control = controls[0];
      EXPECT_EQ(control.name, "c");
      EXPECT_EQ(control.type, c.type);
      const Rect frame = control.frame;
      EXPECT_GE(frame.width(), c.minWidth);
      EXPECT_LE(frame.width(), c.maxWidth);
      EXPECT_GE(frame.height(), c.minHeight);
      EXPECT_LE(frame.height(), c.maxHeight);
      auto tapped = page->controlAt(frame.center());
      ASSERT_TRUE(tapped);
      EXPECT_EQ(tapped->index, control.index);
      EXPECT_EQ(page->textFieldAt(frame.center()).has_value(), control.takesText());

      page->setTypedText(control.index, "13800138000");
      PaintedControls painted;
      page->draw(painted, Rect(0, 0, 320, page->contentSize().height));
      // Its background inside its border, and its border all round it.
      const Color background = dark ? Color::rgb255(0x3b, 0x3b, 0x3b) : Color::white();
      const bool button = control.tag == "button" || control.type == "submit";
      const bool filled = std::any_of(painted.fills.begin(), painted.fills.end(), [&](const auto& fill) {
        return frame.contains(fill.rect.center()) && fill.rect.width() >= frame.width() - 2 &&
               (button || fill.color.sameAs(background));
      });
      EXPECT_TRUE(filled);
      const Color border = dark ? Color::rgb255(0x85, 0x85, 0x85) : Color::rgb255(0x76, 0x76, 0x76);
      int sides = 0;
      for (const auto& line : painted.lines)
        if (line.color.sameAs(border) && frame.contains(line.rect.center())) ++sides;
      // A radio's border is a ring: a round fill of the border's colour under its inside.
      const bool ringed = std::any_of(painted.fills.begin(), painted.fills.end(), [&](const auto& fill) {
        return fill.color.sameAs(border) && fill.rect.width() >= frame.width() - 0.5 &&
               frame.contains(fill.rect.center());
      });
      EXPECT_GE(control.type == "radio" && ringed ? 4 : sides, 4);
      // What was typed is drawn inside the field, clear of its border.
      auto typed = std::find_if(painted.texts.begin(), painted.texts.end(),
                                [](const auto& text) { return text.first == "13800138000"; });
      if (control.takesText() && control.type != "password") {
        ASSERT_NE(typed, painted.texts.end());
        EXPECT_GE(typed->second.x, frame.minX() + 2);
        EXPECT_GE(typed->second.y, frame.minY());
      } else {
        EXPECT_EQ(typed, painted.texts.end());
      }
    }
  }
}

// Links the page leaves uncoloured: the engine's blue on a light page, on a
// dark page a light blue that reads there (6.8:1 against #242529); a page's
// own link colour stays, by day and by night.
TEST(HtmlDocumentTest, LinksAPageLeavesUncolouredTakeTheColourThatReadsOnItsBackground) {
  struct Case {
    const char* style;
    bool dark;
    Color link;
    Color background;
  } cases[] = {
      {"", false, Color::rgb255(0x1a, 0x56, 0xc4), Color::white()},
      {"body{background:#ececec}", false, Color::rgb255(0x1a, 0x56, 0xc4), Color::rgb255(0xec, 0xec, 0xec)},
      {"body{background:#242529}", true, Color::rgb255(0x79, 0xb0, 0xf2), Color::rgb255(0x24, 0x25, 0x29)},
      {"html{background-color:#1d1e22}", true, Color::rgb255(0x79, 0xb0, 0xf2), Color::rgb255(0x1d, 0x1e, 0x22)},
      {"body{background:#242529} a{color:#6fb0dc}", true, Color::rgb255(0x6f, 0xb0, 0xdc),
       Color::rgb255(0x24, 0x25, 0x29)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    auto page = HtmlDocument::parse(std::string("<html><head><style>") + c.style +
                                        "</style></head><body><p><a href=\"#\">获取验证码</a></p></body></html>",
                                    kBase);
    EXPECT_EQ(page->isDark(), c.dark);
    page->layout(320);
    const auto texts = page->readTexts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_FALSE(texts[0].link.empty());
    EXPECT_TRUE(texts[0].color.sameAs(c.link));
    EXPECT_TRUE(texts[0].background.sameAs(c.background));
  }
}

// A form sends its named controls' values in document order: what was typed
// in place of a field's markup value, its hidden inputs, the selected option,
// the checked boxes and the button pressed (no other), as the query of a GET
// or the body of a POST to its action; a control outside a form sends nothing.
TEST(HtmlDocumentTest, AFormSendsWhatWasTypedAndChosenInItsFields) {
  auto page = HtmlDocument::parse(
      "<body><form action=\"/bbs/forgotPassWord.php?old=1\"><input type=hidden name=step value=1>"
      "<input type=tel name=mobile value=139><input name=note value=\"春 季\">"
      "<select name=city><option value=1>北京</option><option value=2 selected>广州</option></select>"
      "<input type=checkbox name=agree checked><input type=checkbox name=news value=y>"
      "<button name=go value=send>获取验证码</button><input type=submit name=other value=不按></form>"
      "<form method=post><textarea name=say>原话</textarea><input type=submit value=发></form>"
      "<input name=outside></body>",
      kBase);
  page->layout(320);
  const auto controls = page->controls();
  ASSERT_EQ(controls.size(), 10u);
  page->setTypedText(0, "13800138000");
  const auto get = page->formSubmission(5);
  ASSERT_TRUE(get);
  EXPECT_EQ(get->method, "GET");
  EXPECT_EQ(get->address,
            "http://portal.test/bbs/forgotPassWord.php?step=1&mobile=13800138000&note=%E6%98%A5%20%E5%AD%A3&city=2&"
            "agree=on&go=send");
  EXPECT_EQ(page->formSubmission(0)->address, get->address.substr(0, get->address.find("&go=send"))) << "a field's return";

  const auto post = page->formSubmission(8);
  ASSERT_TRUE(post);
  EXPECT_EQ(post->method, "POST");
  EXPECT_EQ(post->address, kBase);
  EXPECT_EQ(post->body, "say=%E5%8E%9F%E8%AF%9D");
  page->setTypedText(7, "新话");
  EXPECT_EQ(page->formSubmission(8)->body, "say=%E6%96%B0%E8%AF%9D");
  EXPECT_FALSE(page->formSubmission(9)) << "outside any form";
}

}  // namespace
}  // namespace platform::testing
