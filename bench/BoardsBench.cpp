// The forum boards' hot paths, timed by the main thread's CPU:
// - one keystroke of the board search (the search runs on every change of the
//   field) over 1,000, 3,000 and 10,000 boards; goal: under 2 ms a key (a
//   quarter of a frame, so that a search never crowds the frame it types in);
// - the first keystroke of a directory just opened, once the stored board list
//   read on a worker as it opened has been handed over (with the main-loop work
//   of that handing over); goal: under 8 ms over 10,000 boards;
// - a first keystroke typed before that list arrives, which waits for it
//   without reading it, and the main-loop task that takes the list as it
//   arrives and searches that key; goal: each under 8 ms over 10,000 boards;
// - filling the twenty rows of a board's thread-list page with no read marks
//   and with the full history of 500, in alternating rounds; goal: a page
//   costs the same with 500 marks as with none, within 10 % (the median of
//   the rounds).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "BenchGoal.h"
#include "BenchHome.h"
#include "application/VornAppDelegate.h"
#include "core/AppDelegateNetwork.h"
#include "core/StartupKeys.h"
#include "forum/boards/ForumHotPostCell.h"
#include "forum/boards/ForumListViewController.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Plist.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/TextField.h"

namespace {

constexpr double kFrameGoalMs = 8;
constexpr double kKeystrokeGoalMs = 2;
constexpr double kReadMarksGoalPercent = 10;
constexpr int kFullReadMarkHistory = 500;

const std::filesystem::path& setUpHome() {
  static bool done = false;
  const auto& home = vorn::bench::enterBenchHome("boards");
  if (done) return home;
  done = true;
  std::filesystem::create_directories(home / "Documents" / vorn::kForumListDir);
  vorn::AppDelegate::setSharedAppDelegate(std::make_shared<vorn::VornAppDelegate>());
  return home;
}

// The stored board list of `count` boards as the core keeps them: name, id,
// initials and pinyin.
void storeBoards(int count) {
  const auto& home = setUpHome();
  static int stored = 0;
  if (stored == count) return;
  stored = count;
  platform::Value boards = platform::Value::array();
  const char* brands[] = {"奥迪", "宝马", "奔驰", "大众", "丰田", "本田", "日产", "别克", "福特", "吉利"};
  const char* caps[] = {"ad", "bm", "bc", "dz", "ft", "bt", "rc", "bk", "ft", "jl"};
  const char* pinyin[] = {"AODI", "BAOMA", "BENCHI", "DAZHONG", "FENGTIAN", "BENTIAN", "RICHAN", "BIEKE", "FUTE", "JILI"};
  for (int i = 0; i < count; ++i) {
    const std::string n = std::to_string(i);
    boards.push_back(platform::Value{{"fname", std::string(brands[i % 10]) + n + "论坛"},
                                     {"fid", n},
                                     {"fCap", std::string(caps[i % 10]) + n + "lt"},
                                     {"fPinYin", std::string(pinyin[i % 10]) + n + "LUNTAN"}});
  }
  platform::writePlistFile((home / "Documents" / vorn::kForumListDir / vorn::kForumListFile).string(),
                           platform::Value{{vorn::kForumListArrayKey, boards}});
}

std::string boardsLabel(const char* what, benchmark::State& state) {
  return std::string("board directory: ") + what + ", " + std::to_string(state.range(0)) + " boards";
}

const char* const kTyped[] = {"b", "bm", "bm1", "bm12"};

void SearchKeystroke(benchmark::State& state) {
  storeBoards(static_cast<int>(state.range(0)));
  auto directory = std::make_shared<vorn::ForumListViewController>();
  directory->view();
  // The list read as the directory opens arrives and the first key takes it.
  platform::waitForBackgroundWork();
  platform::RunLoop::main().runUntilIdle();
  auto& field = *directory->inputtextField();
  field.setText("b");
  directory->doTextFieldValueChanged();
  if (directory->keyWaitsForBoardList() || directory->searchArr().empty())
    state.SkipWithError("the list read on opening did not arrive");
  std::size_t i = 0;
  vorn::bench::ThreadCpu cpu;
  for (auto _ : state) {
    field.setText(kTyped[i++ % 4]);
    cpu.start();
    directory->doTextFieldValueChanged();
    cpu.stop();
    if (directory->keyWaitsForBoardList()) state.SkipWithError("a key waited for the list");
    benchmark::DoNotOptimize(directory->searchArr().size());
  }
  vorn::bench::reportAgainstGoal(state, boardsLabel("a keystroke of the search", state), cpu.perPartMs(), "ms",
                                 "a key on the main thread's CPU", kKeystrokeGoalMs, "cpu_ms_per_key");
}
BENCHMARK(SearchKeystroke)->Arg(1000)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond);

void FirstKeystroke(benchmark::State& state) {
  storeBoards(static_cast<int>(state.range(0)));
  vorn::bench::ThreadCpu cpu, handover;
  for (auto _ : state) {
    state.PauseTiming();
    auto directory = std::make_shared<vorn::ForumListViewController>();
    directory->view();
    directory->inputtextField()->setText("b");
    platform::RunLoop::main().runUntilIdle();
    platform::waitForBackgroundWork();
    state.ResumeTiming();
    handover.start();
    platform::RunLoop::main().runUntilIdle();
    handover.stop();
    if (!directory->boardListWaiting()) state.SkipWithError("the list read on opening did not arrive");
    cpu.start();
    directory->doTextFieldValueChanged();
    cpu.stop();
    if (directory->keyWaitsForBoardList() || directory->searchArr().empty())
      state.SkipWithError("the first key was not searched");
    benchmark::DoNotOptimize(directory->searchArr().size());
  }
  vorn::bench::reportAgainstGoal(state, boardsLabel("the first keystroke, the list read on opening", state),
                                 cpu.perPartMs(), "ms", "on the main thread's CPU", kFrameGoalMs,
                                 "cpu_ms_first_key");
  vorn::bench::reportAgainstGoal(state, boardsLabel("the list read on opening handed over", state),
                                 handover.perPartMs(), "ms", "on the main thread's CPU", kFrameGoalMs,
                                 "cpu_ms_handover");
}
BENCHMARK(FirstKeystroke)->Arg(1000)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond);

void FirstKeystrokeBeforeTheListArrives(benchmark::State& state) {
  storeBoards(static_cast<int>(state.range(0)));
  vorn::bench::ThreadCpu key, arrival;
  for (auto _ : state) {
    state.PauseTiming();
    auto directory = std::make_shared<vorn::ForumListViewController>();
    directory->view();
    directory->inputtextField()->setText("b");
    state.ResumeTiming();
    key.start();
    directory->doTextFieldValueChanged();
    key.stop();
    if (!directory->keyWaitsForBoardList()) state.SkipWithError("the key did not wait for the list being read");
    state.PauseTiming();
    platform::waitForBackgroundWork();
    state.ResumeTiming();
    arrival.start();
    platform::RunLoop::main().runUntilIdle();
    arrival.stop();
    if (directory->keyWaitsForBoardList() || directory->searchArr().empty())
      state.SkipWithError("the key was not searched as the list arrived");
    benchmark::DoNotOptimize(directory->searchArr().size());
  }
  vorn::bench::reportAgainstGoal(state, boardsLabel("a first keystroke before the list arrives", state),
                                 key.perPartMs(), "ms", "on the main thread's CPU", kFrameGoalMs,
                                 "cpu_ms_first_key_early");
  vorn::bench::reportAgainstGoal(state, boardsLabel("the list arriving and the early key searched", state),
                                 arrival.perPartMs(), "ms", "on the main thread's CPU", kFrameGoalMs,
                                 "cpu_ms_early_key_searched");
}
BENCHMARK(FirstKeystrokeBeforeTheListArrives)->Arg(1000)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The thread read marks: none, or the full history of 500 written as the app
// writes them, with none of the page's threads among them (every row looks its
// thread up and misses). The full history is written once and kept aside; a
// round puts it in place or takes it away.
const std::string& fullReadMarkHistory() {
  static const std::string kept = [] {
    setUpHome();
    const std::string folder = platform::joinPath(platform::documentsDirectory(), vorn::kReadHistoryDir);
    std::filesystem::remove_all(folder);
    auto app = std::make_shared<vorn::VornAppDelegate>();
    vorn::AppDelegate::setSharedAppDelegate(app);
    for (int i = 0; i < kFullReadMarkHistory; ++i)
      app->saveNewsIDHistory(vorn::kPostIDHistoryFile, platform::Value(std::to_string(900000 + i)));
    const std::string aside = platform::joinPath(platform::documentsDirectory(), "full-read-marks.plist");
    std::filesystem::rename(platform::joinPath(folder, vorn::kPostIDHistoryFile), aside);
    return aside;
  }();
  return kept;
}

void useReadMarks(bool full) {
  const std::string path =
      platform::joinPath(platform::joinPath(platform::documentsDirectory(), vorn::kReadHistoryDir), vorn::kPostIDHistoryFile);
  std::filesystem::remove(path);
  if (full) std::filesystem::copy_file(fullReadMarkHistory(), path);
}

// Filling the twenty rows of a board's thread-list page, in rounds: a round
// fills the page kPagesARound times with no read marks, then as many times
// with the full history (each after one untimed page, which reads the marks).
// Rounds alternate so that what else the machine does weighs on both alike;
// the figures are the medians of the rounds.
constexpr int kPagesARound = 40;

double median(std::vector<double> figures) {
  std::sort(figures.begin(), figures.end());
  return figures.empty() ? 0 : figures[figures.size() / 2];
}

void FillThreadListPage(benchmark::State& state) {
  fullReadMarkHistory();
  std::vector<std::shared_ptr<vorn::ForumHotPostCell>> cells;
  for (int i = 0; i < 20; ++i)
    cells.push_back(vorn::ForumHotPostCell::initWithStyle(platform::TableViewCellStyle::Default,
                                                          vorn::kPostListCellIdentifier));
  platform::Value page = platform::Value::array();
  for (int i = 0; i < 20; ++i)
    page.push_back(platform::Value{{"postId", std::to_string(5000 + i)},
                                   {"title", "第一次长途，一千二百公里的心得，写得有点长请耐心看完" + std::to_string(i)},
                                   {"author", "沃恩车友"},
                                   {"relayDate", 1796875200 - i * 600},
                                   {"hasImage", i % 2},
                                   {"replyNum", i},
                                   {"postType", i % 4}});
  auto fill = [&] {
    for (int i = 0; i < 20; ++i) {
      cells[i]->setListType(1);
      cells[i]->setModel(page[i]);
    }
  };
  auto timedPages = [&](bool full) {
    state.PauseTiming();
    useReadMarks(full);
    fill();
    state.ResumeTiming();
    vorn::bench::ThreadCpu cpu;
    for (int n = 0; n < kPagesARound; ++n) {
      cpu.start();
      fill();
      cpu.stop();
    }
    return cpu.perPartMs();
  };
  std::vector<double> none, full, over;
  for (auto _ : state) {
    none.push_back(timedPages(false));
    full.push_back(timedPages(true));
    over.push_back((full.back() / none.back() - 1) * 100);
  }
  const std::string label = "thread list: a page of 20 rows, ";
  vorn::bench::reportAgainstGoal(state, label + "0 read marks", median(none), "ms", "a page on the main thread's CPU",
                                 kFrameGoalMs, "cpu_ms_per_page");
  vorn::bench::reportAgainstGoal(state, label + std::to_string(kFullReadMarkHistory) + " read marks", median(full),
                                 "ms", "a page on the main thread's CPU", kFrameGoalMs, "cpu_ms_per_page_full");
  vorn::bench::reportAgainstGoal(state,
                                 label + std::to_string(kFullReadMarkHistory) + " read marks over none, by round",
                                 median(over), "%", "more", kReadMarksGoalPercent, "percent_over_no_marks");
}
BENCHMARK(FillThreadListPage)->Iterations(31)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
