// A long thread page as the reader opens it: from the page-information request
// to the page laid out and shown, for a 200 KB page of floors from the demo
// portal on loopback. The time is the main thread's CPU time; the pictures of
// the floors are left out (the page names none), so it is the page's own cost.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "application/VornAppDelegate.h"
#include "core/ParentViewController.h"
#include "forum/thread/PostContentViewController.h"
#include "net/PortalHosts.h"
#include "net/Vorn5APIClient.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "portal/DemoPortal.h"

namespace {

constexpr std::size_t kPageBytes = 200 * 1024;

std::string longThreadPage() {
  std::string html = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>长帖</title></head><body>";
  for (int floor = 1; html.size() < kPageBytes; ++floor) {
    const std::string n = std::to_string(floor);
    html += "<div class=\"floor\" id=\"anchor" + n + "\"><p><b>车友" + n + "</b> " + n +
            "楼</p><p>冬季自驾川西，经康定、新都桥到稻城亚丁，一路雪山草甸，冬季胎和防冻液一定要提前准备。</p>"
            "<p><a href=\"/bbs/iphone5/reply.php?quote_id=" + n + "&amp;tid=2001\">回复本楼</a></p></div>";
  }
  return html + "</body></html>";
}

void ThreadPageInfoToLoaded(benchmark::State& state) {
  const auto home = std::filesystem::temp_directory_path() / ("vorn-thread-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(home / "Library" / "Preferences");
  platform::setHomeDirectory(home.string());
  platform::UserDefaults::standardUserDefaults().load();
  auto& loop = platform::RunLoop::main();
  loop.adoptCurrentThread();
  loop.useVirtualClock(1796875200.0);

  vorn::portal::DemoPortal portal;
  if (!portal.start()) {
    state.SkipWithError("the demo portal did not start");
    return;
  }
  const std::string page = longThreadPage();
  portal.addHandler("/bbs/bbs_iphone_5.php", [&page](const vorn::portal::ReceivedRequest&) {
    vorn::portal::PortalAnswer answer;
    answer.contentType = "text/html; charset=utf-8";
    answer.body = page;
    return answer;
  });
  vorn::PortalHosts::setAllBaseUrls(portal.baseUrl());
  vorn::Vorn5APIClient::resetSharedClient();
  vorn::AppDelegate::setSharedAppDelegate(std::make_shared<vorn::VornAppDelegate>());
  auto window = platform::Window::create(platform::Screen::mainScreen().bounds());
  auto container = std::make_shared<vorn::ParentViewController>();
  window->setRootViewController(container);
  window->makeKeyAndVisible();

  for (auto _ : state) {
    auto thread = std::make_shared<vorn::PostContentViewController>();
    thread->setPost_Id("2001");
    thread->setPost_link(vorn::PortalHosts::urlWithId(vorn::PortalHost::MobileWeb, vorn::kThreadPagePathFormat, "2001"));
    thread->setCurrent_page(1);
    container->addChildViewController(thread);
    container->view()->addSubview(thread->view());
    const bool shown = loop.runUntil([&] {
      return thread->webView()->hasLoadedPage() && !thread->webView()->isLoading() &&
             !thread->loadingView()->isAnimating();
    });
    if (!shown) {
      state.SkipWithError("the page did not show");
      break;
    }
    thread->view()->removeFromSuperview();
    thread->removeFromParentViewController();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * page.size()));
  vorn::AppDelegate::setSharedAppDelegate(nullptr);
  portal.stop();
  std::filesystem::remove_all(home);
}
BENCHMARK(ThreadPageInfoToLoaded)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
