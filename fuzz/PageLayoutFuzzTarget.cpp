// Web pages as the HTML engine lays them out and draws them: any bytes parse,
// lay out at two widths and draw with balanced clips and finite boxes, and the
// link look-ups answer without failing.
#include <cmath>
#include <set>
#include <string>

#include "fuzz/FuzzTargets.h"
#include "platform/ui/HtmlCanvas.h"
#include "platform/ui/HtmlDocument.h"
#include "platform/ui/Image.h"

namespace vorn::fuzz {

namespace {

bool finite(const platform::Rect& r) {
  return std::isfinite(r.x()) && std::isfinite(r.y()) && std::isfinite(r.width()) && std::isfinite(r.height());
}

// Checks what the drawing pass asks of a canvas.
struct CheckingCanvas : platform::HtmlCanvas {
  int depth = 0;
  void fillRect(const platform::Rect& rect, const platform::Color&, double radius) override {
    require(finite(rect) && std::isfinite(radius), "a filled box has finite sides");
  }
  void strokeLine(platform::Point from, platform::Point to, double width, const platform::Color&,
                  platform::HtmlBorderStyle) override {
    require(std::isfinite(from.x) && std::isfinite(from.y) && std::isfinite(to.x) && std::isfinite(to.y) &&
                std::isfinite(width),
            "a border line has finite ends");
  }
  void drawText(const std::string&, const platform::HtmlFont& font, const platform::Color&,
                platform::Point origin) override {
    require(std::isfinite(origin.x) && std::isfinite(origin.y) && font.font.pointSize > 0,
            "text is drawn at a finite place in a real size");
  }
  void drawImage(const platform::Image&, const platform::Rect& rect) override {
    require(finite(rect), "a picture's box is finite");
  }
  void drawListMarker(platform::HtmlListMarker, const platform::Rect& rect, const platform::Color&) override {
    require(finite(rect), "a list marker's box is finite");
  }
  void pushClip(const platform::Rect&) override { ++depth; }
  void popClip() override {
    --depth;
    require(depth >= 0, "a clip is never popped that was not pushed");
  }
};

}  // namespace

int fuzzPageLayout(const std::uint8_t* data, std::size_t size) {
  const std::string html(reinterpret_cast<const char*>(data), size);
  auto page = platform::HtmlDocument::parse(html, "http://portal.test/news/page.html");
  // Every picture the page asks for arrives, small, so pictures lay out too.
  static const auto picture = platform::Image::create(8, 6);
  for (const std::string& address : std::set<std::string>(page->wantedImages())) page->setImage(address, picture);
  for (double width : {320.0, 120.0}) {
    page->layout(width);
    platform::Size content = page->contentSize();
    require(std::isfinite(content.width) && std::isfinite(content.height), "the page's size is finite");
    require(content.width >= width && content.height >= 0, "the page is at least as wide as its layout");
    CheckingCanvas canvas;
    page->draw(canvas, {0, 0, width, 2000});
    require(canvas.depth == 0, "every clip pushed is popped");
    for (const auto& link : page->links()) {
      require(finite(link.frame), "a link's frame is finite");
      if (!link.frame.isEmpty()) (void)page->linkAt({link.frame.midX(), link.frame.midY()});
    }
  }
  return 0;
}

}  // namespace vorn::fuzz

VORN_FUZZ_ENTRY(vorn::fuzz::fuzzPageLayout)
