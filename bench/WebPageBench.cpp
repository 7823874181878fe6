// A 60 KB article laid out and painted by the HTML engine, its 20 pictures
// already at hand (decoded, as the picture cache gives them): the layout time,
// the first full paint of the screen it opens on, and the ratio of that paint
// to the plain text column web pages were drawn in before the engine, painted
// in the same run. Goals in a release build: layout under 15 ms, paint under 8 ms,
// the paint both as the mean and as the process's first one: cold, as a person
// opening an article meets it, with the text system started (fonts found and
// loaded, as the launch's screens leave it) but none of the article's glyphs
// drawn at its sizes yet.
// Each page goes the way a web view takes it: parsed and laid out, then its
// text prepared on a worker thread (the glyphs of the screen it opens on made
// in the text library's shared caches, as the web view's worker does before the
// main loop sees the page), and only then painted on the bench's own thread,
// which is timed alone. The parse, layout and preparation are timed too, on the
// thread's CPU: these are the worker's part, which the reader also waits for
// before the page shows. And articles of 50, 200 and 400 KB loaded into a web
// view as a screen does: the longest main-loop task (goal: under 8 ms).
#include <benchmark/benchmark.h>

#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <future>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "BenchGoal.h"
#include "platform/foundation/RunLoop.h"
#include "platform/render/BuiltinPainters.h"
#include "platform/render/HtmlCairoCanvas.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextPainter.h"
#include "platform/ui/HtmlDocument.h"
#include "platform/ui/Image.h"
#include "platform/ui/WebView.h"

namespace {

using namespace platform;

constexpr double kWidth = 320;
constexpr double kHeight = 568;
constexpr double kScale = 2;
constexpr int kPictures = 20;
constexpr std::size_t kArticleBytes = 60 * 1024;
constexpr char kBase[] = "http://portal.test/cms/interface/5.0/iPhone_news.php?type=ios&id=1001";

std::string pictureAddress(int i) { return "http://portal.test/pic/296x180/bench-" + std::to_string(i) + ".jpg"; }

// Headings, paragraphs, a list and a table between 20 pictures without sizes
// in their markup (so each one counts in the layout), about 60 KB of markup
// unless told otherwise.
std::string article(std::size_t bytes = kArticleBytes) {
  std::string html =
      "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>沃恩轿跑长测报告</title><style>"
      "body{margin:0;padding:0 12px;font-size:16px;line-height:1.6;color:#333}"
      "h2{font-size:17px;border-left:4px solid #35a0d9;padding-left:8px}"
      ".pic{text-align:center;margin:12px 0}.caption{font-size:12px;color:#888}"
      "table{width:100%;border-collapse:collapse}td,th{border:1px solid #ddd;padding:4px}"
      "</style></head><body><h1>沃恩轿跑长测报告</h1>";
  const std::string paragraph =
      "<p>提车一年，表显里程两万公里。新车前脸采用贯穿式日间行车灯，进气格栅改为点阵式装饰，"
      "车身侧面延续溜背造型，19英寸轮毂为本次改款的亮点。冬季冷启动顺畅，暖风来得快，"
      "雪地模式下起步很稳，<a href=\"/cms/interface/5.0/iPhone_news.php?type=ios&amp;id=1002\">相关阅读</a>。</p>";
  int section = 0;
  while (html.size() < bytes) {
    html += "<h2>第" + std::to_string(++section) + "部分</h2>";
    for (int k = 0; k < 3 && html.size() < bytes; ++k) html += paragraph;
    if (section <= kPictures) {
      html += "<div class=\"pic\"><img src=\"" + pictureAddress(section - 1) +
              "\"><p class=\"caption\">图" + std::to_string(section) + "</p></div>";
    }
    if (section % 4 == 0) html += "<ul><li>全系标配L2级驾驶辅助</li><li>前排座椅加热与通风</li><li>全景天窗</li></ul>";
    if (section % 6 == 0)
      html += "<table><tr><th>车型</th><th>指导价</th></tr><tr><td>时尚版</td><td>16.98</td></tr>"
              "<tr><td>旗舰版</td><td>21.58</td></tr></table>";
  }
  for (; section < kPictures; ++section) html += "<img src=\"" + pictureAddress(section) + "\">";
  return html + "</body></html>";
}

std::shared_ptr<Image> picture() {
  std::vector<std::uint8_t> px;
  for (int y = 0; y < 180; ++y)
    for (int x = 0; x < 296; ++x)
      px.insert(px.end(), {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 160, 255});
  return Image::create(296, 180, 1, std::move(px));
}

std::shared_ptr<HtmlDocument> pageWithPictures(const std::string& html) {
  auto page = HtmlDocument::parse(html, kBase);
  static const auto shown = picture();
  for (const std::string& address : std::set<std::string>(page->wantedImages())) page->setImage(address, shown);
  return page;
}

double millisecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// A screen-sized surface at the screen's scale, white.
struct Surface {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(kWidth * kScale), int(kHeight * kScale));
  cairo_t* cr = cairo_create(surface);
  Surface() {
    cairo_scale(cr, kScale, kScale);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
  }
  ~Surface() {
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  }
  render::PaintContext context() { return render::PaintContext{cr, 0, kScale}; }
};

void BM_WebPageLayoutAndFirstPaint(benchmark::State& state) {
  RunLoop::main().adoptCurrentThread();
  RunLoop::main().useVirtualClock(1'765'373'400);
  const std::string html = article();
  if (html.size() < kArticleBytes) state.SkipWithError("the article is too short");
  // The same page as today's plain column sees it (loaded into a web view).
  auto web = WebView::create({0, 0, kWidth, kHeight});
  web->loadHTMLString(html, kBase);
  RunLoop::main().runUntil([&] { return web->hasLoadedPage(); });

  static double coldPaintMs = -1;
  if (coldPaintMs < 0) {
    // What the launch leaves: the fonts loaded, a few words of the tab bar drawn.
    Surface launch;
    auto launchContext = launch.context();
    render::drawTextLine(launchContext, "首页 资讯 论坛 找车 我的", Font::systemFont(10), Color::black(), {0, 0});
    render::drawTextLine(launchContext, "沃恩汽车", Font::boldSystemFont(20), Color::black(), {0, 20});
    cairo_surface_flush(launch.surface);
  }
  double layoutMs = 0, paintMs = 0, plainMs = 0, height = 0;
  static double coldPreparedMs = -1;
  vorn::bench::ThreadCpu parseCpu, layoutCpu, preparedCpu;
  for (auto _ : state) {
    parseCpu.start();
    auto page = pageWithPictures(html);
    parseCpu.stop();
    auto start = std::chrono::steady_clock::now();
    layoutCpu.start();
    page->layout(kWidth, kHeight);
    layoutCpu.stop();
    layoutMs += millisecondsSince(start);
    height = page->contentSize().height;
    // The worker's last step, on a worker as the web view has it done.
    std::promise<void> prepared;
    dispatchBackground([&] {
      preparedCpu.start();
      render::prepareHtmlText(*page, {0, 0, kWidth, kHeight}, kScale);
      preparedCpu.stop();
      prepared.set_value();
    });
    prepared.get_future().wait();
    if (coldPreparedMs < 0) coldPreparedMs = preparedCpu.totalMs();

    Surface engine;
    auto engineContext = engine.context();
    start = std::chrono::steady_clock::now();
    {
      render::HtmlCairoCanvas canvas(engineContext);
      page->draw(canvas, {0, 0, kWidth, kHeight});
    }
    cairo_surface_flush(engine.surface);
    const double paint = millisecondsSince(start);
    if (coldPaintMs < 0) coldPaintMs = paint;
    paintMs += paint;

    Surface plain;
    auto plainContext = plain.context();
    start = std::chrono::steady_clock::now();
    render::paintPlainPageColumn(plainContext, *web, {0, 0, kWidth, kHeight});
    cairo_surface_flush(plain.surface);
    plainMs += millisecondsSince(start);
  }
  double n = static_cast<double>(state.iterations());
  state.counters["article_kb"] = static_cast<double>(html.size()) / 1024;
  state.counters["page_height_pt"] = height;
  state.counters["layout_ms"] = layoutMs / n;
  state.counters["first_paint_ms"] = paintMs / n;
  state.counters["plain_column_paint_ms"] = plainMs / n;
  state.counters["paint_ratio_to_plain"] = plainMs > 0 ? paintMs / plainMs : 0;
  state.counters["layout_goal_left_ms"] = 15 - layoutMs / n;
  state.counters["paint_goal_left_ms"] = 8 - paintMs / n;
  const std::string what = "article of " + std::to_string(html.size() / 1024) + " KB";
  vorn::bench::reportAgainstGoal(state, what + ", parsed", parseCpu.perPartMs(), "ms", "of the thread's CPU", 0,
                                 "parse_cpu_ms");
  vorn::bench::reportAgainstGoal(state, what + ", laid out", layoutCpu.perPartMs(), "ms", "of the thread's CPU", 15,
                                 "layout_cpu_ms");
  vorn::bench::reportAgainstGoal(state, what + ", its text prepared on a worker", preparedCpu.perPartMs(), "ms",
                                 "of the thread's CPU", 0, "text_prepared_cpu_ms");
  vorn::bench::reportAgainstGoal(state, what + ", its text prepared on a worker, cold", coldPreparedMs, "ms",
                                 "of the thread's CPU", 0, "cold_text_prepared_cpu_ms");
  vorn::bench::reportAgainstGoal(state, what + ", first paint", paintMs / n, "ms", "(real time)", 8,
                                 "first_paint_goal_ms");
  vorn::bench::reportAgainstGoal(state, what + ", first paint, cold", coldPaintMs, "ms", "(real time)", 8,
                                 "cold_first_paint_ms");
}
BENCHMARK(BM_WebPageLayoutAndFirstPaint)->Unit(benchmark::kMillisecond);

// The article loaded into a web view: the main loop only takes the page the
// worker laid out, and starts its pictures' downloads (which do not arrive: the
// host does not answer). The longest main-loop task from the load to the
// finish and the turns after it that start the downloads (by the thread's CPU,
// as the loop times its tasks), and the main thread's CPU over it.
void BM_WebPageLoadMainLoopTasks(benchmark::State& state) {
  RunLoop& loop = RunLoop::main();
  loop.adoptCurrentThread();
  loop.useVirtualClock(1'765'373'400);
  const std::string html = article(static_cast<std::size_t>(state.range(0)) * 1024);
  vorn::bench::ThreadCpu mainThread;
  double longestMs = 0;
  for (auto _ : state) {
    auto web = WebView::create({0, 0, kWidth, kHeight});
    loop.settle(10);
    loop.resetTaskStatistics();
    loop.setTaskTiming(true);
    mainThread.start();
    web->loadHTMLString(html, "http://portal.test/article.html");
    const bool loaded = loop.runUntil([&] { return web->hasLoadedPage(); });
    loop.runUntilIdle();  // and the turns that start its pictures' downloads
    mainThread.stop();
    loop.setTaskTiming(false);
    longestMs = std::max(longestMs, loop.taskStatistics().longestSeconds * 1000);
    if (!loaded) {
      state.SkipWithError("the page did not load");
      break;
    }
  }
  const std::string what = "article of " + std::to_string(html.size() / 1024) + " KB loaded into a web view";
  vorn::bench::reportAgainstGoal(state, what + ", the main thread", mainThread.perPartMs(), "ms", "of CPU a load", 0,
                                 "main_thread_cpu_ms");
  vorn::bench::reportAgainstGoal(state, what + ", the longest main-loop task", longestMs, "ms", "(thread CPU)", 8,
                                 "longest_main_task_ms");
}
BENCHMARK(BM_WebPageLoadMainLoopTasks)->Arg(50)->Arg(200)->Arg(400)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
