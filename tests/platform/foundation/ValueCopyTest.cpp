/*
 * Checks that withoutNulls() returns a tree free of nulls, that sameContent() compares two trees,
 * and that shareValue() picks how a shared tree is freed. holdsNull() serves as the check on both
 * sides of the copy: true for the source, false for the result. The tests share no state, and each
 * builds its own values.
 */
#include <gtest/gtest.h>

#include <cstddef>

#include "platform/foundation/FreedOffMainLoop.h"
#include "platform/foundation/ValueCopy.h"

using namespace platform;

TEST(ValueCopyTest, NullsLeaveDictionariesAndArraysAtEveryDepthInOrder) {
  const Value answer = {{"id", 7}, {"gone", nullptr}, {"list", Value::array({1, nullptr, Value{{"x", nullptr}, {"y", "2"}}})},
                        {"empty", Value::object()}};
  EXPECT_TRUE(holdsNull(answer));
  const Value copy = withoutNulls(answer);
  // The null inside the list closes up rather than leaving a gap: [1, null, {..}] becomes [1,
  // {"y":"2"}]. The dictionary that was empty from the start stays.
  EXPECT_EQ(copy, (Value{{"id", 7}, {"list", Value::array({1, Value{{"y", "2"}}})}, {"empty", Value::object()}}));
  EXPECT_EQ(copy.begin().key(), "id");
  EXPECT_FALSE(holdsNull(copy));
  EXPECT_EQ(withoutNulls(Value("text")), Value("text"));
  // A null at the top has no container to leave, so it comes back as null.
  EXPECT_TRUE(withoutNulls(Value()).is_null());
}

TEST(ValueCopyTest, ValuesNestedFarDeeperThanAnyAnswerAreWalkedWithoutRecursion) {
  constexpr int kDepth = 200000;
  Value deep = nullptr;
  // Builds from the inside out, moving each level into the next so that no round copies the tree.
  // Even rounds wrap in a dictionary, odd ones in an array, so both kinds are walked.
  for (int i = 0; i < kDepth; ++i) {
    Value outer = (i % 2) ? Value::array() : Value::object();
    if (outer.is_array()) outer.push_back(std::move(deep));
    else outer["a"] = std::move(deep);
    deep = std::move(outer);
  }
  EXPECT_TRUE(holdsNull(deep));
  const Value copy = withoutNulls(deep);
  EXPECT_FALSE(holdsNull(copy));
  // Down the copy: the same containers, the innermost null gone.
  const Value* v = &copy;
  int depth = 0;
  while (!v->empty()) {
    v = &v->front();
    ++depth;
  }
  // The innermost {"a": null} has become {}, where the walk stops: 200000 containers take 199999
  // steps down. Had the null stayed, there would be at least one more.
  EXPECT_EQ(depth, kDepth - 1);
}

TEST(ValueCopyTest, SameContentIgnoresTheOrderOfKeysOnly) {
  const Value base = Value::parse(R"({"a":1,"b":{"x":[1,2],"y":"t"}})");
  struct Case {
    const char* other;
    bool same;
  } cases[] = {
      {R"({"b":{"y":"t","x":[1,2]},"a":1})", true},
      {R"({"a":1,"b":{"x":[2,1],"y":"t"}})", false},
      {R"({"a":1.5,"b":{"x":[1,2],"y":"t"}})", false},
      {R"({"a":"1","b":{"x":[1,2],"y":"t"}})", false},
      {R"({"a":1,"b":{"x":[1,2]}})", false},
      {R"({"a":1,"b":{"x":[1,2],"y":"t"},"c":null})", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.other);
    EXPECT_EQ(sameContent(base, Value::parse(c.other)), c.same);
    // Asked both ways round, since a comparison that went through the keys of one side alone would
    // miss the extra "c" in the last case.
    EXPECT_EQ(sameContent(Value::parse(c.other), base), c.same);
  }
}

// A value read from a large answer or file is shared so that its tree is let
// go off the main loop; a small one is shared plainly.
TEST(ValueCopyTest, OnlyAValueReadFromManyBytesIsSharedToBeFreedOffTheMainLoop) {
  const struct {
    std::size_t sourceBytes;
    bool freedOffMainLoop;
  } cases[] = {{0, false}, {platform::kLargeValueSourceBytes - 1, false}, {platform::kLargeValueSourceBytes, true}};
  for (const auto& c : cases) {
    // The tree is equally small in each case; the byte count passed beside it decides, and the
    // bound itself already counts as large.
    const auto shared = platform::shareValue(platform::Value{{"list", {1, 2, 3}}}, c.sourceBytes);
    EXPECT_EQ(platform::isFreedOffMainLoop(shared), c.freedOffMainLoop) << c.sourceBytes;
    EXPECT_EQ(shared->at("list").size(), 3u);
  }
}
