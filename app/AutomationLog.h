#pragma once
// The outputs of a scripted run: JSON lines of every request sent, notice
// shown, analytics event, address handed to the system and named picture
// missing from the resources, in the order they happened, each stamped with
// virtual seconds since launch.
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"

namespace vorn::shell {

class JsonLines {
 public:
  // Opens (truncates) `path`; an empty path writes no file. The lines are
  // also kept in memory, for a script to read back, unless `keep` is false.
  explicit JsonLines(const std::string& path = {}, bool keep = true);
  void append(const platform::Value& line);
  const std::vector<platform::Value>& lines() const { return lines_; }

 private:
  std::ofstream out_;
  bool keep_;
  std::vector<platform::Value> lines_;
};

class AutomationLog {
 public:
  // Writes requests.jsonl, notices.jsonl, opened-urls.jsonl and
  // missing-pictures.jsonl under `outDir` (no files for an empty one) and
  // starts listening to the HTTP layer, the application and the picture
  // look-up. `keepLines`: whether the requests, notices and addresses are also
  // kept in memory, for a script's expectations; a window, which reads none
  // of them, keeps none over a long session.
  explicit AutomationLog(const std::string& outDir, bool keepLines = true);
  ~AutomationLog();

  void setLaunchTime(double epochSeconds) { launchTime_ = epochSeconds; }
  double elapsed() const;

  void notice(platform::Value line);  // "kind", "title", "message", "buttons", "tag"
  const JsonLines& requests() const { return requests_; }
  const JsonLines& notices() const { return notices_; }
  const JsonLines& openedUrls() const { return opened_; }
  // The names of the pictures missed so far, each once.
  std::vector<std::string> missingPictures() const;

 private:
  double launchTime_;
  JsonLines requests_;
  JsonLines notices_;
  JsonLines opened_;
  mutable std::mutex missingMutex_;  // pictures are looked up on workers too
  JsonLines missing_;
  std::function<void(const std::string&)> previousMissingListener_;
};

// The address with the values of secret parameters (passwords, tokens) as "***".
std::string maskSecrets(const std::string& url);

}  // namespace vorn::shell
