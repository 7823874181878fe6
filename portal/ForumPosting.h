#pragma once
// The forum's posting flow on the demo portal: photo uploads (kept and served
// back), new threads (each answered with a fresh thread id) and replies, also
// to a floor, which only threads 2001 and 2002 accept.
namespace vorn::portal {

class DemoPortal;

class ForumPosting {
 public:
  ForumPosting() = delete;

  // Registers the handlers of the flow on the portal.
  static void install(DemoPortal& portal);
};

}  // namespace vorn::portal
