#pragma once
// The home folder of a bench program: made once under the temporary folder
// (with its preferences and documents folders), made the platform's home with
// its settings loaded, the main run loop on a virtual clock and the client's
// time zone set, as the client's session starts, and removed when the program
// ends.
#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

#include "platform/foundation/Date.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"

namespace vorn::bench {

// Enters the folder "vorn-NAME-bench-PID" the first time; later calls only
// answer it.
inline const std::filesystem::path& enterBenchHome(const std::string& name) {
  struct Home {
    std::filesystem::path path;
    explicit Home(const std::string& name)
        : path(std::filesystem::temp_directory_path() / ("vorn-" + name + "-bench-" + std::to_string(::getpid()))) {
      std::filesystem::create_directories(path / "Library" / "Preferences");
      std::filesystem::create_directories(path / "Documents");
      platform::setHomeDirectory(path.string());
      platform::UserDefaults::standardUserDefaults().load();
      auto& loop = platform::RunLoop::main();
      loop.adoptCurrentThread();
      loop.useVirtualClock(1796875200.0);
      platform::setTimeZone(platform::kDefaultTimeZone);
    }
    ~Home() {
      std::error_code ignored;
      std::filesystem::remove_all(path, ignored);
    }
  };
  static Home home(name);
  return home.path;
}

}  // namespace vorn::bench
