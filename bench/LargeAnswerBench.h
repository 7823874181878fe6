#pragma once
// What the benches of one page under one large answer share: the demo portal,
// started once for the program with every host pointed at it, a fresh shared
// client, and one route answering the large body; and a step run as one task
// of the main loop followed by the layout a frame would do.
#include <functional>
#include <memory>
#include <string>

#include "net/PortalHosts.h"
#include "net/Vorn5APIClient.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/View.h"
#include "portal/DemoPortal.h"

namespace vorn::bench {

// The first call starts the portal and sets `path` to answer `body()`; later
// calls only answer it.
inline portal::DemoPortal& largeAnswerPortal(const char* path, const std::function<std::string()>& body) {
  static portal::DemoPortal demo;
  static bool started = [&] {
    if (!demo.start()) return false;
    PortalHosts::setAllBaseUrls(demo.baseUrl());
    Vorn5APIClient::resetSharedClient();
    portal::RouteOverride answer;
    answer.body = body();
    demo.overrideRoute(path, answer);
    return true;
  }();
  (void)started;
  return demo;
}

// Runs `step` as one task of the main loop, then lays `laidOut` out.
inline void asOneTask(platform::RunLoop& loop, const std::shared_ptr<platform::View>& laidOut,
                      std::function<void()> step) {
  platform::dispatchMain([laidOut, step = std::move(step)] {
    step();
    laidOut->layoutIfNeeded();
  });
  loop.runUntilIdle();
}

}  // namespace vorn::bench
