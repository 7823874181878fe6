// A web page's text prepared on a worker, as a web view's worker prepares a
// new page before the main loop shows it: the worker and the main thread
// share the text library's fonts and caches, and while a worker prepares
// pages at new sizes and scales the main thread draws exactly what it draws
// alone.
#include <gtest/gtest.h>

#include <cairo.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/render/HtmlCairoCanvas.h"
#include "platform/ui/HtmlDocument.h"
#include "RenderTestFixture.h"

namespace platform::render::testing {
namespace {

constexpr char kPreparedPageBase[] = "http://portal.test/article.html";

// An article's first screen, its text `size` pixels: a bold title, headings,
// paragraphs with a link, a caption and a table.
std::string preparedArticle(int size = 16) {
  std::string html =
      "<html><head><style>body{margin:0;padding:0 12px;font-size:" + std::to_string(size) + "px;line-height:1.6}"
      "h2{font-size:17px}.caption{font-size:12px;color:#888}td{border:1px solid #ddd}</style></head>"
      "<body><h1>沃恩轿跑长测报告 " + std::to_string(size) + "</h1>";
  for (int i = 1; i <= 3; ++i) {
    html += "<h2>第" + std::to_string(i) + "部分</h2><p>提车一年，表显里程两万公里。冬季冷启动顺畅，暖风来得快，"
            "<a href=\"/next.html\">相关阅读</a>。Winter test, 19 inch wheels.</p><p class=caption>图" +
            std::to_string(i) + "</p>";
  }
  return html + "<table><tr><th>车型</th><th>指导价</th></tr><tr><td>时尚版</td><td>16.98</td></tr></table></body></html>";
}

// The page's first screen at scale 2, drawn on the calling thread.
std::vector<unsigned char> firstScreenOf(const HtmlDocument& page) {
  constexpr int kWidth = 640, kHeight = 1136;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_scale(cr, 2, 2);
  {
    PaintContext context{cr, 0, 2};
    HtmlCairoCanvas canvas(context);
    page.draw(canvas, {0, 0, 320, 568});
  }
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  std::vector<unsigned char> pixels(data, data + cairo_image_surface_get_stride(surface) * kHeight);
  cairo_surface_destroy(surface);
  return pixels;
}

class PageTextPreparationTest : public RenderTest {};

TEST_F(PageTextPreparationTest, AWorkerPreparingPagesLeavesWhatTheMainThreadDrawsAsItDrawsAlone) {
  auto page = HtmlDocument::parse(preparedArticle(), kPreparedPageBase);
  page->layout(320, 568);
  const std::vector<unsigned char> alone = firstScreenOf(*page);

  // The worker's pages each have their own text size, and it prepares them
  // at several scales, so that fonts and glyphs are made on the worker while
  // the main thread draws.
  std::vector<std::shared_ptr<HtmlDocument>> others;
  for (int size = 11; size < 19; ++size) {
    others.push_back(HtmlDocument::parse(preparedArticle(size), kPreparedPageBase));
    others.back()->layout(320, 568);
  }
  std::atomic<bool> mainDone{false};
  std::thread worker([&] {
    for (int round = 0; round < 400 && !mainDone; ++round)
      prepareHtmlText(*others[round % others.size()], {0, 0, 320, 568}, 1 + round % 7);
  });
  int differing = 0;
  for (int i = 0; i < 6; ++i) differing += firstScreenOf(*page) != alone;
  mainDone = true;
  worker.join();
  EXPECT_EQ(differing, 0);

  // Preparing the page itself leaves its drawing as it was too.
  std::thread([&] { prepareHtmlText(*page, {0, 0, 320, 568}, 2); }).join();
  EXPECT_TRUE(firstScreenOf(*page) == alone);
}

}  // namespace
}  // namespace platform::render::testing
