#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <utility>

#include "platform/foundation/Value.h"

using namespace platform;

namespace {

// An answer of many small records, as a long list of members comes: some
// 1.2 MB, hundreds of thousands of small blocks once parsed.
std::string manySmallRecords(int records = 22000) {
  std::string text = R"({"code":0,"list":[)";
  for (int i = 0; i < records; ++i) {
    const std::string n = std::to_string(100000 + i);
    if (i) text += ',';
    text += R"({"id":)" + n + R"(,"uid":")" + n + R"(","nick":"车友)" + n + R"(","on":1})";
  }
  return text + "]}";
}

void expectRecord(const Value& record, int i) {
  const std::string n = std::to_string(100000 + i);
  EXPECT_EQ(intValueOf(record, "id"), 100000 + i);
  EXPECT_EQ(textOf(record, "uid"), n);
  EXPECT_EQ(textOf(record, "nick"), "车友" + n);
}

}  // namespace

TEST(ValueArenaTest, ALargeAnswersTreeTakesStretchesOfItsOwnAndGivesThemAllBackWhenAnotherThreadFreesIt) {
  const auto before = value_arena::stretchesHeld();
  auto tree = parseJson(manySmallRecords());
  ASSERT_TRUE(tree);
  EXPECT_GT(value_arena::stretchesHeld(), before);
  ASSERT_EQ(countOf(valueFor(*tree, "list")), 22000u);
  expectRecord(valueAt(valueFor(*tree, "list"), 0), 0);
  expectRecord(valueAt(valueFor(*tree, "list"), 21999), 21999);

  std::thread([owned = std::move(tree)]() mutable { owned.reset(); }).join();
  EXPECT_EQ(value_arena::stretchesHeld(), before);
}

// A screen may move a record out of an answer, change the answer (its new
// blocks from the heap) and keep the record after the answer went.
TEST(ValueArenaTest, PartsOfALargeTreeOutliveItWhereverTheyAreMovedOrChanged) {
  const auto before = value_arena::stretchesHeld();
  Value kept;
  {
    auto tree = parseJson(manySmallRecords());
    ASSERT_TRUE(tree);
    auto& list = (*tree)["list"];
    kept = std::move(list[5]);
    list.erase(list.begin(), list.begin() + 100);
    list.push_back(Value{{"id", 1}, {"nick", std::string(40, 'x')}});
    (*tree)["more"] = Value::array({"a", "b"});  // (moves the members: `list` no longer names one)
    const auto& shorter = valueFor(*tree, "list");
    Value copy = shorter[0];
    expectRecord(copy, 100);
    EXPECT_EQ(countOf(shorter), 21901u);
  }
  EXPECT_GT(value_arena::stretchesHeld(), before) << "the kept record's stretch stays";
  expectRecord(kept, 5);
  kept["nick"] = "改名了";
  EXPECT_EQ(textOf(kept, "nick"), "改名了");
  kept = nullptr;
  EXPECT_EQ(value_arena::stretchesHeld(), before);
}

TEST(ValueArenaTest, OnlyTheParseOfALargeTextTakesStretches) {
  const auto before = value_arena::stretchesHeld();
  struct Case {
    const char* what;
    std::string text;
    bool parses;
  };
  const Case cases[] = {
      {"a small answer", manySmallRecords(50), true},
      {"a large answer cut short", manySmallRecords().substr(0, 900000), false},
      {"a large answer with a fault near its end", manySmallRecords() + ",}", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto parsed = parseJson(c.text);
    EXPECT_EQ(parsed.has_value(), c.parses);
    EXPECT_EQ(value_arena::stretchesHeld(), before);
  }
  // Values made by hand, however many, come from the heap.
  Value made = Value::array();
  for (int i = 0; i < 20000; ++i) made.push_back(Value{{"id", i}, {"nick", "车友"}});
  EXPECT_EQ(value_arena::stretchesHeld(), before);
  // Inside a scope they take a stretch, and the scope's end leaves it to them.
  {
    ValueArenaScope scope;
    made.push_back(Value{{"id", -1}});
    EXPECT_GT(value_arena::stretchesHeld(), before);
  }
  EXPECT_GT(value_arena::stretchesHeld(), before);
  made.erase(made.end() - 1);
  EXPECT_EQ(value_arena::stretchesHeld(), before);
}
