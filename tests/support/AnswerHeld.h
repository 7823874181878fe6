#pragma once
// A portal that judges each request to one path (keeping what it takes) and
// then holds the answer, past the client's patience if need be, until let go:
// a paused server, not a killed one. A test sees the client between its
// request and the answer without racing the portal's thread.
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

#include "portal/DemoPortal.h"
#include "portal/PrivateMessages.h"

namespace vorn::test {

class AnswerHeld {
 public:
  AnswerHeld(portal::DemoPortal& portal, std::string heldPath) : portal_(portal) {
    portal_.rewriteEveryAnswer([state = state_, heldPath = std::move(heldPath)](
                                   const std::string& path, const std::string&, std::string body) {
      if (path != heldPath) return body;
      std::unique_lock lock(state->mutex);
      ++state->judged;
      state->changed.notify_all();
      state->changed.wait(lock, [&] { return state->released; });
      ++state->answered;
      state->changed.notify_all();
      return body;
    });
  }
  ~AnswerHeld() { release(); }
  AnswerHeld(const AnswerHeld&) = delete;
  AnswerHeld& operator=(const AnswerHeld&) = delete;

  // How many requests the portal has judged, and how many of those it has answered.
  int judged() const {
    std::lock_guard lock(state_->mutex);
    return state_->judged;
  }
  int answered() const {
    std::lock_guard lock(state_->mutex);
    return state_->answered;
  }
  void release() {
    {
      std::lock_guard lock(state_->mutex);
      state_->released = true;
    }
    state_->changed.notify_all();
    portal_.clearOverrides();
  }

 private:
  struct State {
    mutable std::mutex mutex;
    std::condition_variable changed;
    int judged = 0;
    int answered = 0;
    bool released = false;
  };
  portal::DemoPortal& portal_;
  std::shared_ptr<State> state_ = std::make_shared<State>();
};

// Each sent message's answer held.
class SendAnswerHeld : public AnswerHeld {
 public:
  explicit SendAnswerHeld(portal::DemoPortal& portal) : AnswerHeld(portal, portal::kSendMsgPath) {}
};

}  // namespace vorn::test
