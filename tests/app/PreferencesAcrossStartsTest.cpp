// The preferences across starts of the real client: damaged ones found by a
// start that then ends at once (a window with no display to open) come back
// whole at the next, as the copy beside them holds them; and a default city
// never becomes the choice, neither one a first run showed before its chooser
// was answered nor one standing in for a kept city id that names no city.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "VornRunFixture.h"
#include "core/PhoneData.h"
#include "core/UserData.h"
#include "dealers/AppInfoData.h"
#include "forum/compose/SendPostQueue.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Plist.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Value.h"

namespace vorn::test {
namespace {

// Where the demo portal's city lies: it names 上海 (542).
constexpr char kShanghai[] = "31.2304,121.4737";

class PreferencesAcrossStartsTest : public VornRunFixture {
 protected:
  std::string preferences() const {
    return (dir() / "home" / platform::kPreferencesFolder / platform::kUserDefaultsFileName).string();
  }

  // `vorn --window` where no display can be opened: it reads the preferences,
  // then ends with the status of a start that cannot go on.
  int windowWithoutADisplay() {
    std::vector<std::string> args = {VORN_BINARY, "--window", "--home", (dir() / "home").string(), "--now",
                                     kRunAfternoon};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::string driver = "SDL_VIDEODRIVER=no-such-display";
    std::vector<char*> env = {driver.data()};
    for (char** variable = environ; *variable; ++variable)
      if (std::string_view(*variable).rfind("SDL_VIDEODRIVER=", 0) != 0) env.push_back(*variable);
    env.push_back(nullptr);
    const std::string printed = (dir() / "window.txt").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, printed.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // The values a launch leaves under `keys`, printed one a line, in order.
  std::vector<platform::Value> launchedValues(const std::vector<std::string>& keys, const std::string& before,
                                              const std::vector<std::string>& arguments = {}) {
    std::string script = before + kLaunchToHome;
    for (const auto& key : keys) script += "defaults \"" + key + "\"\n";
    std::ofstream(dir() / "run.vs") << script;
    std::vector<std::string> args = {"--out", outDir().string(), "--script", (dir() / "run.vs").string()};
    args.insert(args.end(), arguments.begin(), arguments.end());
    const VornRun run = runVorn(args);
    EXPECT_EQ(run.status, 0) << run.err.substr(0, 600);
    std::vector<platform::Value> printed;
    for (std::size_t from = 0, end; (end = run.out.find('\n', from)) != std::string::npos; from = end + 1)
      if (auto v = platform::parseJson(std::string_view(run.out).substr(from, end - from))) printed.push_back(*v);
    EXPECT_EQ(printed.size(), keys.size()) << run.out;
    printed.resize(keys.size());
    return printed;
  }
};

// A member's preferences damaged in ways that still read (the reader then
// gives wrong values) or not; a start that finds them and ends before its
// launch leaves them whole for the next, which has every record as written.
TEST_F(PreferencesAcrossStartsTest, DamagedPreferencesFoundByAStartThatEndsAtOnceAreWholeAtTheNext) {
  const std::string drafts =
      R"([{"kTypeKey":"1","postTitle":"提车作业","postContent":"终于提车了","kTempId":"1"}])";
  const std::string login =
      R"({"status":"1","uid":"10002","uname":"沃恩车友","CookieId":"c0ffee","bbs_auth":"auth-token"})";
  const auto first = runScript(returningVisitor() + "defaults-set " + kDraftListKey + " " + drafts + "\n" +
                               "defaults-set " + kUserLoginInfo + " " + login + "\n" + "defaults-set " +
                               kChosenCityIDKey + " \"542\"\ndefaults-set " + kChosenCityNameKey + " \"上海\"\n" +
                               kLaunchToHome);
  ASSERT_EQ(first.status, 0) << first.err;
  const std::vector<std::string> keys = {kUserLoginInfo, kDraftListKey, kChosenCityIDKey, kChosenCityNameKey,
                                         kChosenCityFlagKey};

  struct Damage {
    const char* what;
    std::function<void(platform::Bytes&)> apply;
  } damages[] = {
      {"one 0x00 byte at offset 10", [](platform::Bytes& b) { b.at(10) = 0x00; }},
      {"20 bytes of one letter at byte 40", [](platform::Bytes& b) { std::fill_n(b.begin() + 40, 20, 'f'); }},
      {"cut to a third", [](platform::Bytes& b) { b.resize(b.size() / 3); }},
  };
  for (const auto& damage : damages) {
    SCOPED_TRACE(damage.what);
    // As the last launch left them.
    const platform::Bytes whole = *platform::readFile(preferences());
    const platform::Value written = *platform::parsePlist(whole);
    ASSERT_EQ(platform::textOf(written, kChosenCityNameKey), "上海");
    platform::Bytes bytes = whole;
    damage.apply(bytes);
    ASSERT_TRUE(platform::writeFileAtomically(preferences(), bytes));
    ASSERT_EQ(platform::readFile(preferences() + platform::kLastGoodFileSuffix), whole);

    EXPECT_EQ(windowWithoutADisplay(), 2);
    EXPECT_EQ(platform::readFile(preferences()), whole) << "written again from the copy";
    EXPECT_EQ(platform::readFile(preferences() + platform::kLastGoodFileSuffix), whole)
        << "the copy is never written from the damaged file";

    const auto values = launchedValues(keys, "");
    for (std::size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(values[i], platform::valueFor(written, keys[i])) << keys[i];
  }
  // Each damage is kept aside.
  std::size_t kept = 0;
  for (const auto& name : platform::listDirectory(platform::joinPath(
           (dir() / "home").string(), platform::kPreferencesFolder)))
    if (name.rfind(std::string(platform::kUserDefaultsFileName) + platform::kDamagedFileSuffix, 0) == 0) ++kept;
  EXPECT_EQ(kept, std::size(damages));
}

// A first run that ended while its city chooser was up leaves the default city
// it showed; the next start, located, takes the located city, never the
// default, as the choice.
TEST_F(PreferencesAcrossStartsTest, AFirstRunEndedBeforeItsChooserLeavesNoChoiceForTheNext) {
  const auto first = runScript("launch\nwait 1\n");
  ASSERT_EQ(first.status, 0) << first.err;
  const auto stored = platform::readPlistFile(preferences());
  ASSERT_TRUE(stored);
  EXPECT_EQ(platform::textOf(*stored, kChosenCityNameKey), kDefaultChosenCityName) << "the chooser showed the default";

  const auto values = launchedValues({kChosenCityIDKey, kChosenCityNameKey, kChosenCityFlagKey}, "",
                                     {"--location", kShanghai});
  EXPECT_EQ(values, (std::vector<platform::Value>{"542", "上海", "1"}));
}

// A chosen city whose id names no city of the catalogue: taken from its name
// when that names one, else the city is to be chosen again, and the located
// one is; never the default city.
TEST_F(PreferencesAcrossStartsTest, AKeptCityIdThatNamesNoCityNeverMakesTheDefaultTheChoice) {
  const AppInfoData catalogue(platform::sourceDirectory() + "/resources/" + kChinaCityResource + "." +
                              kChinaCityResourceType);
  std::string guangzhou;
  for (const auto& province : catalogue.getProvinceList())
    for (const auto& city : catalogue.getCityList(platform::plainTextOf(province, kProvinceIdKey)))
      if (platform::plainTextOf(city, kPlaceNameKey) == "广州") guangzhou = platform::plainTextOf(city, kCityIdKey);
  ASSERT_FALSE(guangzhou.empty());

  struct Case {
    const char* what;
    std::string kept;  // defaults-set lines
    std::vector<platform::Value> after;
  } cases[] = {
      {"id 0 beside the name 广州",
       std::string("defaults-set ") + kChosenCityIDKey + " \"0\"\ndefaults-set " + kChosenCityNameKey + " \"广州\"\n",
       {guangzhou, "广州", "1"}},
      // The returning visitor's name of 北京 cleared: no name.
      {"an id no city has, no name",
       std::string("defaults-set ") + kChosenCityIDKey + " \"99999\"\ndefaults-set " + kChosenCityNameKey + " \"\"\n",
       {"542", "上海", "1"}},
      {"id 0 beside an empty name",
       std::string("defaults-set ") + kChosenCityIDKey + " \"0\"\ndefaults-set " + kChosenCityNameKey + " \"\"\n",
       {"542", "上海", "1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    freshHome();
    // The settings a run before left, written before this start reads them.
    const auto before = runScript(returningVisitor() + c.kept);
    ASSERT_EQ(before.status, 0) << before.err;
    EXPECT_EQ(launchedValues({kChosenCityIDKey, kChosenCityNameKey, kChosenCityFlagKey}, "", {"--location", kShanghai}),
              c.after);
  }
}

}  // namespace
}  // namespace vorn::test
