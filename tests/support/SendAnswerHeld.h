#pragma once
// A portal that judges each sent message (keeping it when it takes it) and
// then holds the answer past the client's patience, until let go: a paused
// server, not a killed one.
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

#include "portal/DemoPortal.h"
#include "portal/PrivateMessages.h"

namespace vorn::test {

class SendAnswerHeld {
 public:
  explicit SendAnswerHeld(portal::DemoPortal& portal) : portal_(portal) {
    portal_.rewriteEveryAnswer([state = state_](const std::string& path, const std::string&, std::string body) {
      if (path != portal::kSendMsgPath) return body;
      std::unique_lock lock(state->mutex);
      ++state->judged;
      state->changed.notify_all();
      state->changed.wait(lock, [&] { return state->released; });
      ++state->answered;
      state->changed.notify_all();
      return body;
    });
  }
  ~SendAnswerHeld() { release(); }
  SendAnswerHeld(const SendAnswerHeld&) = delete;
  SendAnswerHeld& operator=(const SendAnswerHeld&) = delete;

  // How many sends the portal has judged, and how many of those it has answered.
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

}  // namespace vorn::test
