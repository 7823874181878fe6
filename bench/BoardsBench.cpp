// The forum boards' hot paths: one keystroke of the board search over a list
// of 3,000 boards (the search runs on every change of the field), and filling
// the twenty rows of a board's thread-list page.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "BenchHome.h"
#include "application/VornAppDelegate.h"
#include "core/StartupKeys.h"
#include "forum/boards/ForumHotPostCell.h"
#include "forum/boards/ForumListViewController.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Plist.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/TextField.h"

namespace {

void setUpHome() {
  static bool done = false;
  if (done) return;
  done = true;
  const auto& home = vorn::bench::enterBenchHome("boards");
  std::filesystem::create_directories(home / "Documents" / vorn::kForumListDir);
  vorn::AppDelegate::setSharedAppDelegate(std::make_shared<vorn::VornAppDelegate>());

  // 3,000 boards as the core keeps them: name, id, initials and pinyin.
  platform::Value boards = platform::Value::array();
  const char* brands[] = {"奥迪", "宝马", "奔驰", "大众", "丰田", "本田", "日产", "别克", "福特", "吉利"};
  const char* caps[] = {"ad", "bm", "bc", "dz", "ft", "bt", "rc", "bk", "ft", "jl"};
  const char* pinyin[] = {"AODI", "BAOMA", "BENCHI", "DAZHONG", "FENGTIAN", "BENTIAN", "RICHAN", "BIEKE", "FUTE", "JILI"};
  for (int i = 0; i < 3000; ++i) {
    const std::string n = std::to_string(i);
    boards.push_back(platform::Value{{"fname", std::string(brands[i % 10]) + n + "论坛"},
                                     {"fid", n},
                                     {"fCap", std::string(caps[i % 10]) + n + "lt"},
                                     {"fPinYin", std::string(pinyin[i % 10]) + n + "LUNTAN"}});
  }
  platform::writePlistFile((home / "Documents" / vorn::kForumListDir / vorn::kForumListFile).string(),
                           platform::Value{{vorn::kForumListArrayKey, boards}});
}

void SearchKeystroke(benchmark::State& state) {
  setUpHome();
  auto directory = std::make_shared<vorn::ForumListViewController>();
  directory->view();
  auto& field = *directory->inputtextField();
  const std::string typed[] = {"b", "bm", "bm1", "bm12"};
  std::size_t i = 0;
  for (auto _ : state) {
    field.setText(typed[i++ % 4]);
    directory->doTextFieldValueChanged();
    benchmark::DoNotOptimize(directory->searchArr().size());
  }
}
BENCHMARK(SearchKeystroke)->Unit(benchmark::kMicrosecond);

void FillThreadListPage(benchmark::State& state) {
  setUpHome();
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
  for (auto _ : state) {
    for (int i = 0; i < 20; ++i) {
      cells[i]->setListType(1);
      cells[i]->setModel(page[i]);
    }
  }
}
BENCHMARK(FillThreadListPage)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
