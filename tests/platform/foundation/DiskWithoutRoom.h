#pragma once
// Runs a write where no file may grow past 1 KiB, whoever runs the test (root
// included): write() then fails as on a disk that filled up in the middle of it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <functional>

namespace platform::testing {

inline bool writtenWithoutRoom(const std::function<bool()>& write) {
  struct rlimit old {};
  if (getrlimit(RLIMIT_FSIZE, &old) != 0) ADD_FAILURE() << "no file-size limit to lower";
  auto oldHandler = signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  small.rlim_cur = 1024;
  if (setrlimit(RLIMIT_FSIZE, &small) != 0) ADD_FAILURE() << "the file-size limit was not lowered";
  const bool written = write();
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, oldHandler);
  return written;
}

}  // namespace platform::testing
