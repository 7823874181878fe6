#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>

#include "platform/foundation/Files.h"
#include "platform/foundation/Plist.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "TempHome.h"

using namespace platform;
using platform::testing::TempHome;

namespace {
// The values a preferences file holds, without the record of its write.
Value valuesIn(const std::string& path) {
  Value values = readPlistFile(path).value_or(Value());
  if (values.is_object()) values.erase(kWriteRecordKey);
  return values;
}

class UserDefaultsTest : public ::testing::Test {
 protected:
  void SetUp() override { defaults().load(); }
  static UserDefaults& defaults() { return UserDefaults::standardUserDefaults(); }
  TempHome home_;
};
}  // namespace

TEST_F(UserDefaultsTest, ValuesSurviveSynchronizeAndReload) {
  defaults().setObject("UserLoginInfo", Value{{"status", "1"}, {"uid", 42}, {"uname", "张三"}});
  defaults().setString("newsNum", "2026-12-10");
  defaults().setBool("isFirst", true);
  defaults().setInteger("count", 7);
  defaults().setDouble("ratio", 0.5);
  defaults().setObject("list", Value::array({"a", "b"}));
  defaults().setObject("blob", dataValue(std::string_view("\x00\x01", 2)));
  ASSERT_TRUE(defaults().synchronize());
  EXPECT_TRUE(isRegularFile(defaults().filePath()));
  EXPECT_EQ(defaults().filePath(), home_ / "Library/Preferences/vorn.plist");

  defaults().reset();
  EXPECT_TRUE(defaults().objectForKey("newsNum").is_null());
  defaults().load();
  EXPECT_EQ(textOf(defaults().objectForKey("UserLoginInfo"), "uname"), "张三");
  EXPECT_EQ(intValueOf(defaults().objectForKey("UserLoginInfo"), "uid"), 42);
  EXPECT_EQ(defaults().stringForKey("newsNum"), "2026-12-10");
  EXPECT_TRUE(defaults().boolForKey("isFirst"));
  EXPECT_EQ(defaults().integerForKey("count"), 7);
  EXPECT_DOUBLE_EQ(defaults().doubleForKey("ratio"), 0.5);
  EXPECT_EQ(defaults().arrayForKey("list"), Value::array({"a", "b"}));
  EXPECT_EQ(bytesAsString(defaults().dataForKey("blob").value_or(Value())), std::string("\x00\x01", 2));

  defaults().removeObject("newsNum");
  ASSERT_TRUE(defaults().synchronize());
  defaults().load();
  EXPECT_FALSE(defaults().hasObjectForKey("newsNum"));
  EXPECT_TRUE(defaults().hasObjectForKey("count"));
}

TEST_F(UserDefaultsTest, TypedGettersConvertAsThePlatformDid) {
  defaults().setObject("num", Value(12));
  defaults().setObject("text", Value("12abc"));
  defaults().setObject("yes", Value("YES"));
  defaults().setObject("one", Value("1"));
  defaults().setObject("no", Value("NO"));
  defaults().setObject("dict", Value{{"a", 1}});
  EXPECT_EQ(defaults().stringForKey("num"), "12");         // a number as its text
  EXPECT_EQ(defaults().stringForKey("dict"), std::nullopt);
  EXPECT_EQ(defaults().stringForKey("absent"), std::nullopt);
  EXPECT_EQ(defaults().integerForKey("text"), 12);
  EXPECT_EQ(defaults().integerForKey("dict"), 0);
  EXPECT_EQ(defaults().integerForKey("absent"), 0);
  EXPECT_TRUE(defaults().boolForKey("yes"));
  EXPECT_TRUE(defaults().boolForKey("one"));
  EXPECT_TRUE(defaults().boolForKey("num"));
  EXPECT_FALSE(defaults().boolForKey("no"));
  EXPECT_FALSE(defaults().boolForKey("absent"));
  EXPECT_EQ(defaults().arrayForKey("dict"), std::nullopt);
  EXPECT_TRUE(defaults().dictionaryForKey("dict"));
}

TEST_F(UserDefaultsTest, NullIsRefused) {
  defaults().setString("k", "v");
  defaults().setObject("k", Value());
  EXPECT_EQ(defaults().stringForKey("k"), "v");
  defaults().setObject("withNull", Value{{"a", nullptr}});  // a property list holds no null
  EXPECT_FALSE(defaults().hasObjectForKey("withNull"));
  EXPECT_TRUE(defaults().synchronize());

  // Changed where it lies: a list grows in place; a change that leaves a null
  // inside takes the list back to what the file holds, and one that leaves a
  // new record null keeps none.
  defaults().setObject("list", Value::array({"b"}));
  ASSERT_TRUE(defaults().synchronize());
  defaults().updateObject("list", [](Value& list) { list.insert(list.begin(), "a"); });
  EXPECT_EQ(defaults().arrayForKey("list"), Value::array({"a", "b"}));
  defaults().updateObject("list", [](Value& list) { list.push_back(nullptr); });
  EXPECT_EQ(defaults().arrayForKey("list"), Value::array({"b"}));
  defaults().updateObject("fresh", [](Value& v) { v = Value::array({"x"}); });
  EXPECT_EQ(defaults().arrayForKey("fresh"), Value::array({"x"}));
  defaults().updateObject("none", [](Value&) {});
  defaults().updateObject("nullInside", [](Value& v) { v = Value::array({nullptr}); });
  EXPECT_FALSE(defaults().hasObjectForKey("none"));
  EXPECT_FALSE(defaults().hasObjectForKey("nullInside"));
  // A record removed since the last write does not come back from it.
  defaults().removeObject("list");
  defaults().updateObject("list", [](Value&) {});
  EXPECT_FALSE(defaults().hasObjectForKey("list"));
  defaults().setObject("list", Value::array({"b"}));
  ASSERT_TRUE(defaults().synchronize());
  defaults().load();
  EXPECT_EQ(defaults().arrayForKey("list"), Value::array({"b"}));
  EXPECT_EQ(defaults().arrayForKey("fresh"), Value::array({"x"}));
}

// With no whole copy beside it, a file that does not read is kept aside, and
// empty preferences are written in its place.
TEST_F(UserDefaultsTest, DamagedFileWithoutACopyIsKeptAsideAndTheDefaultsStartEmpty) {
  const std::string path = defaults().filePath();
  auto nulKey = readFile(sourceDirectory() + "/fuzz/corpus/plist/plist-nul-key-crash.bin");
  ASSERT_TRUE(nulKey);
  struct Case { const char* what; std::string bytes; } cases[] = {
      {"cut-off XML", "<?xml version=\"1.0\"?><plist><dict><key>a</key>"},
      {"binary with a NUL in a key", std::string(nulKey->begin(), nulKey->end())},
      {"an array, not a dictionary", "<plist><array><string>a</string></array></plist>"},
      {"empty", ""},
      {"random bytes", std::string("\x89PNG\r\n\x1a\n\0\0", 10)},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    removeItem(path);
    removeItem(path + kDamagedFileSuffix);
    removeItem(defaults().lastGoodFilePath());
    ASSERT_TRUE(writeFileAtomically(path, c.bytes));
    defaults().load();
    EXPECT_TRUE(defaults().dictionaryRepresentation().empty());
    EXPECT_EQ(valuesIn(path), Value::object());
    EXPECT_EQ(readFileText(path + kDamagedFileSuffix), c.bytes);
    EXPECT_EQ(defaults().damagedFileSetAside(), path + kDamagedFileSuffix);

    defaults().setString("cityName", "北京");
    ASSERT_TRUE(defaults().synchronize());
    defaults().load();
    EXPECT_EQ(defaults().stringForKey("cityName"), "北京");
    EXPECT_FALSE(defaults().damagedFileSetAside());
  }
}

TEST_F(UserDefaultsTest, FailedSynchronizeKeepsTheFileAndTheChanges) {
  defaults().setString("a", "1");
  ASSERT_TRUE(defaults().synchronize());
  // Something in the way of the file: the write fails and says so.
  const std::string path = defaults().filePath();
  ASSERT_TRUE(removeItem(path));
  ASSERT_TRUE(createDirectory(path + "/blocker"));
  defaults().setString("a", "2");
  EXPECT_FALSE(defaults().synchronize());
  ASSERT_TRUE(removeItem(path));
  EXPECT_TRUE(defaults().synchronize());  // still pending, written now
  defaults().load();
  EXPECT_EQ(defaults().stringForKey("a"), "2");
}

// The file is written again only when what it would hold changes: values set
// back to what was last read or written (removed and set again, or set to the
// same) leave it alone, also after a reload.
TEST_F(UserDefaultsTest, ValuesSetBackToWhatTheFileHoldsWriteNothing) {
  auto inode = [&] {
    struct stat st {};
    return ::stat(defaults().filePath().c_str(), &st) == 0 ? st.st_ino : 0;
  };
  defaults().setString("adPicUrl", "http://a/1.jpg");
  defaults().setInteger("count", 1);
  ASSERT_TRUE(defaults().synchronize());
  const auto first = inode();
  ASSERT_NE(first, 0u);

  struct Step {
    const char* name;
    std::function<void()> change;
    bool writes;
  } steps[] = {
      {"the same value again", [&] { defaults().setString("adPicUrl", "http://a/1.jpg"); }, false},
      {"removed and set back", [&] { defaults().removeObject("adPicUrl"); defaults().setString("adPicUrl", "http://a/1.jpg"); }, false},
      {"after a reload", [&] { defaults().load(); defaults().setInteger("count", 1); }, false},
      {"a new value", [&] { defaults().setInteger("count", 2); }, true},
      {"back to the old value", [&] { defaults().setInteger("count", 1); }, true},
  };
  auto before = first;
  for (auto& step : steps) {
    SCOPED_TRACE(step.name);
    step.change();
    ASSERT_TRUE(defaults().synchronize());
    EXPECT_EQ(inode() != before, step.writes);
    before = inode();
  }
  defaults().load();
  EXPECT_EQ(defaults().integerForKey("count"), 1);
}

namespace {
// Background writes on the main loop's virtual clock, as the app asks them.
class UserDefaultsWritesTest : public UserDefaultsTest {
 protected:
  void SetUp() override {
    RunLoop::main().adoptCurrentThread();
    RunLoop::main().useVirtualClock(1.8e9);
    UserDefaultsTest::SetUp();
  }
  void TearDown() override { defaults().reset(); }
  // Runs one turn's task, then lets the loop run the end of that turn and the
  // write it handed over.
  static void inOneTurn(const std::function<void()>& task) {
    RunLoop::main().post(task);
    RunLoop::main().runUntilIdle();
  }
  static void settle() { ASSERT_TRUE(RunLoop::main().settle(10)); }
  Value fileContents() const { return valuesIn(defaults().filePath()); }
};
}  // namespace

TEST_F(UserDefaultsWritesTest, RequestsOfOneTurnBecomeOneWriteAndTurnsArriveInOrder) {
  const long before = defaults().writeCount();
  inOneTurn([] {
    defaults().setString("cityName", "北京");
    defaults().synchronizeInBackground();
    defaults().setInteger("cityId", 1);
    defaults().synchronizeInBackground();
  });
  settle();
  EXPECT_EQ(defaults().writeCount(), before + 1);
  EXPECT_EQ(fileContents(), (Value{{"cityName", "北京"}, {"cityId", 1}}));

  // Two turns, two writes (one when the first had not started when the second
  // was handed over); the file ends with the later one's values.
  inOneTurn([] {
    defaults().setInteger("cityId", 2);
    defaults().synchronizeInBackground();
  });
  inOneTurn([] {
    defaults().setInteger("cityId", 3);
    defaults().synchronizeInBackground();
  });
  settle();
  EXPECT_GE(defaults().writeCount(), before + 2);
  EXPECT_LE(defaults().writeCount(), before + 3);
  EXPECT_EQ(fileContents(), (Value{{"cityName", "北京"}, {"cityId", 3}}));

  // Asked and not yet handed over when the file is read again: written first.
  defaults().setInteger("cityId", 4);
  defaults().synchronizeInBackground();
  defaults().load();
  EXPECT_EQ(defaults().integerForKey("cityId"), 4);
}

// Turns that hand writes over faster than they are written: the writer
// takes each newer snapshot after the one it writes, and the last one lands.
TEST_F(UserDefaultsWritesTest, WritesHandedOverWhileOneIsWrittenEndWithTheLastValues) {
  const long before = defaults().writeCount();
  for (int turn = 1; turn <= 30; ++turn) {
    inOneTurn([turn] {
      defaults().setInteger("turn", turn);
      defaults().synchronizeInBackground();
    });
  }
  settle();
  EXPECT_EQ(fileContents(), (Value{{"turn", 30}}));
  EXPECT_LE(defaults().writeCount(), before + 30);
  // The writer is free again: the next turn's write lands too.
  inOneTurn([] {
    defaults().setInteger("turn", 31);
    defaults().synchronizeInBackground();
  });
  settle();
  EXPECT_EQ(fileContents(), (Value{{"turn", 31}}));
}

// What synchronize() reported as written is in the file at once, whole: a
// process killed right after it would find it there, also when background
// writes were asked before it.
TEST_F(UserDefaultsWritesTest, SynchronizedValuesAreInTheFileWhenItReturns) {
  inOneTurn([] {
    defaults().setString("a", "1");
    defaults().synchronizeInBackground();
  });
  for (int i = 0; i < 20; ++i) {
    defaults().setInteger("n", i);
    defaults().synchronizeInBackground();
    if (i % 3 == 0) RunLoop::main().runUntilIdle();  // some handed to the worker
    defaults().setInteger("m", i);
    ASSERT_TRUE(defaults().synchronize());
    EXPECT_EQ(fileContents(), (Value{{"a", "1"}, {"n", i}, {"m", i}})) << i;
  }
  settle();
  EXPECT_EQ(fileContents(), defaults().dictionaryRepresentation());
}

// A write that cannot be made (the preferences folder cannot exist) is never
// reported as made: synchronize() says so, a background write keeps the changes
// pending, and both are written once the folder can be made.
TEST_F(UserDefaultsWritesTest, FailedWritesAreReportedAndStayPending) {
  const std::string folder = preferencesDirectory();
  removeItem(folder);
  ASSERT_TRUE(writeFileAtomically(folder, std::string_view("in the way")));
  const long before = defaults().writeCount();

  defaults().setString("a", "1");
  EXPECT_FALSE(defaults().synchronize());
  inOneTurn([] {
    defaults().setString("b", "2");
    defaults().synchronizeInBackground();
  });
  settle();
  EXPECT_EQ(defaults().writeCount(), before);
  EXPECT_FALSE(defaults().synchronize());  // the background failure is still to be written

  ASSERT_TRUE(removeItem(folder));
  EXPECT_TRUE(defaults().synchronize());
  EXPECT_EQ(fileContents(), (Value{{"a", "1"}, {"b", "2"}}));
}
