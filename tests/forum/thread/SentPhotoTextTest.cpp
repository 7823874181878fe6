// A thread sent with photos, each with what its member wrote under it, as the
// composer sends it ("[img]address[/img]" and the description after it): the
// thread page draws the text first, then each photo with its own description
// under it, in the order sent, by day and by night.
#include <gtest/gtest.h>
#include <httplib.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ThreadPageFixture.h"
#include "core/Theme.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Value.h"
#include "platform/ui/HtmlCanvas.h"
#include "platform/ui/HtmlDocument.h"
#include "platform/ui/WebView.h"
#include "support/PortalClient.h"

namespace vorn::test {
namespace {

// What a page draws, where: its runs of text and its pictures.
class DrawnPageRecord : public platform::HtmlCanvas {
 public:
  // One drawing call. The y of its origin is what lines() groups by.
  struct Text {
    std::string text;
    platform::Point origin;
  };
  // Fills, lines, markers and clips are dropped because the test compares places of text and
  // pictures alone. Clipped content would thus still be recorded.
  void fillRect(const platform::Rect&, const platform::Color&, double) override {}
  void strokeLine(platform::Point, platform::Point, double, const platform::Color&, platform::HtmlBorderStyle) override {}
  void drawText(const std::string& text, const platform::HtmlFont&, const platform::Color&, platform::Point origin) override {
    texts.push_back({text, origin});
  }
  void drawImage(const platform::Image&, const platform::Rect& rect) override { images.push_back(rect); }
  void drawListMarker(platform::HtmlListMarker, const platform::Rect&, const platform::Color&) override {}
  void pushClip(const platform::Rect&) override {}
  void popClip() override {}

  // The top of the first line of text holding `part` (a line draws its
  // words, or its characters, as runs of their own).
  std::optional<double> topOf(const std::string& part) const {
    // Lines are searched in drawing order, and nullopt means that no single line holds the whole
    // of `part`.
    for (const auto& [top, line] : lines())
      if (line.find(part) != std::string::npos) return top;
    return std::nullopt;
  }
  // Joins consecutive runs with exactly the same y: "橙" and "色车" both at 240 become one line,
  // "橙色车". A run that returns to an earlier y after another line starts a new entry, so the result
  // follows drawing order and is not sorted by height.
  std::vector<std::pair<double, std::string>> lines() const {
    std::vector<std::pair<double, std::string>> drawnLines;
    for (const auto& t : texts) {
      if (drawnLines.empty() || drawnLines.back().first != t.origin.y) drawnLines.emplace_back(t.origin.y, "");
      drawnLines.back().second += t.text;
    }
    return drawnLines;
  }

  std::vector<Text> texts;
  std::vector<platform::Rect> images;
};

class SentPhotoTextTest : public ThreadPageTest {};

TEST_F(SentPhotoTextTest, EachPhotoShowsWhatWasWrittenUnderItInTheOrderSent) {
  // These exact strings go into the message and are later used to ask the document for its images,
  // so both uses must stay the same.
  const std::string first = portal().baseUrl() + "/pic/300x200/sent-orange.jpg";
  const std::string second = portal().baseUrl() + "/pic/300x200/sent-white.jpg";
  auto client = portalClient(portal().baseUrl());
  const auto sent = client.Post("/bbs/iphone5/post_api.php",
                                httplib::Params{{"fid", "15"},
                                                {"uid", kThreadMember},
                                                {"subject", "两台车的照片"},
                                                {"message", "正文第一段[img]" + first + "[/img]橙色车[img]" + second + "[/img]白色车"},
                                                {"type", "2"}});
  ASSERT_TRUE(sent && sent->status == 200);
  // A body that is not JSON becomes an empty Value here, and the check below prints the body to
  // show what came instead of an id.
  const std::string tid = platform::plainTextOf(platform::parseJson(sent->body).value_or(platform::Value()), "postid");
  ASSERT_FALSE(tid.empty()) << sent->body;

  for (const bool night : {false, true}) {
    SCOPED_TRACE(night ? "by night" : "by day");
    // Stored before the thread is opened, so that the page is loaded under this theme; the thread
    // itself is sent once and opened in both passes.
    platform::UserDefaults::standardUserDefaults().setObject(kThemeMode,
                                                             platform::Value(night ? kThemeModeBlack : kThemeModeNormal));
    auto thread = openThread(tid);
    ASSERT_TRUE(thread->webView()->document());
    // The document is fetched anew on each poll, since it may be absent or replaced while the page
    // loads. Layout must also be settled, or the places measured below could date from before the
    // photos took up their room.
    ASSERT_TRUE(runUntil([&] {
      const auto& document = thread->webView()->document();
      return document && document->hasImage(first) && document->hasImage(second) && !document->needsLayout();
    })) << "the photos arrive";
    runFor(0.2);
    const auto& document = thread->webView()->document();
    DrawnPageRecord drawn;
    // Draws the full content size, not just the visible part, so that text and photos further down
    // are recorded too.
    document->draw(drawn, {{0, 0}, document->contentSize()});
    const auto text = drawn.topOf("正文第一段"), orange = drawn.topOf("橙色车"), white = drawn.topOf("白色车");
    ASSERT_TRUE(text && orange && white) << "the text and both descriptions are drawn";
    // This would match only if both pieces were drawn on one line, so nullopt shows that the
    // description starts a line of its own.
    EXPECT_EQ(drawn.topOf("正文第一段橙色车"), std::nullopt) << "a description is no part of the text";
    ASSERT_EQ(drawn.images.size(), 2u);
    // The record keeps rectangles without addresses, so first and second here mean drawing order.
    const platform::Rect& top = drawn.images[0];
    const platform::Rect& bottom = drawn.images[1];
    EXPECT_LT(*text, top.origin.y) << "the text is above the first photo";
    // A photo drawn from y 40 with height 200 ends at 240, so its description must start at 240 or
    // lower.
    EXPECT_GE(*orange, top.origin.y + top.size.height) << "橙色车 is under the first photo";
    EXPECT_LT(*orange, bottom.origin.y) << "and above the second";
    EXPECT_GE(*white, bottom.origin.y + bottom.size.height) << "白色车 is under the second photo";
    // Takes this page off the container before the next pass opens the same thread under the other
    // theme.
    container_->popChildViewControllerWithAnimated(false);
    runFor(0.5);
  }
}

}  // namespace
}  // namespace vorn::test
