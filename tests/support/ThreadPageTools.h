#pragma once
// A thread's first page as its board's list opens it: pushed onto the
// container and loaded (`loaded` waits for real I/O, as a fixture's runUntil).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "core/ParentViewController.h"
#include "forum/thread/PostContentViewController.h"
#include "net/PortalHosts.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/WebView.h"

namespace vorn::test {

inline std::shared_ptr<PostContentViewController> openThreadPage(
    ParentViewController& container, const std::string& tid,
    const std::function<bool(const std::function<bool()>&)>& loaded) {
  auto thread = std::make_shared<PostContentViewController>();
  thread->setPost_Id(tid);
  thread->setPost_link(PortalHosts::urlWithId(PortalHost::MobileWeb, kThreadPagePathFormat, tid));
  thread->setCurrent_page(1);
  container.pushChildViewController(thread);
  platform::RunLoop::main().runFor(0.6);
  EXPECT_TRUE(loaded([&] { return thread->webView()->hasLoadedPage() && !thread->webView()->isLoading(); }));
  platform::RunLoop::main().runFor(0.1);
  return thread;
}

}  // namespace vorn::test
