#pragma once
// A board's thread list as its hub opens it: board 12 of the demo portal
// (奥迪A4L论坛, no favourite of the demo members) pushed over what is in front
// of the container, once its list has come. `settle` lets the slide end, and
// `loaded` waits for real I/O, as a fixture's runUntil.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "core/ParentViewController.h"
#include "forum/boards/PostListViewController.h"

namespace vorn::test {

// The board; null, with a failure recorded, when its list did not come.
inline std::shared_ptr<PostListViewController> pushDemoBoard(
    ParentViewController& container, const std::function<void()>& settle,
    const std::function<bool(const std::function<bool()>&)>& loaded) {
  auto board = std::make_shared<PostListViewController>();
  board->setForumName("奥迪A4L论坛");
  board->setForumId("12");
  container.pushChildViewController(board);
  settle();
  if (!loaded([&board] { return !board->isLoading(); })) {
    ADD_FAILURE() << "the board's list did not come";
    return nullptr;
  }
  settle();
  return board;
}

}  // namespace vorn::test
