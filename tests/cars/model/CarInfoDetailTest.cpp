// The model table's loader over the demo portal: what it asks, how replies of
// every shape reach its delegate, the stored table after a failure, and a
// superseded load's reply dropped.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cars/model/CarInfoDetail.h"
#include "net/Vorn5APIClient.h"
#include "support/VornTest.h"

namespace vorn {
namespace {

// What the delegate heard: each delivered table as "title:name=value,..." lines.
class Recorder : public CarInfoDetailDelegate {
 public:
  // Values are written as JSON, so text keeps its quotes and "0" differs from the number 0. A
  // group without entries leaves just its name and a colon.
  void getCarInfoDetail(const CarInfoDetailGroups& groups, const platform::Value& country) override {
    std::vector<std::string> lines;
    for (const auto& group : groups) {
      std::string line = group.typeName + ":";
      for (const auto& entry : group.result)
        line += entry->infoTitle() + "=" + (entry->parameters().is_null() ? "null" : entry->parameters().dump()) + ",";
      lines.push_back(line);
    }
    // One table and one country are added per call, so the same index in both belongs to the same
    // delivery.
    tables.push_back(lines);
    countries.push_back(country);
  }
  void getCarInfoDetailFailure() override { ++failures; }

  std::vector<std::vector<std::string>> tables;
  std::vector<platform::Value> countries;
  int failures = 0;
};

// Sets a loader against the portal with a recorder as its delegate. The fixture holds both for the
// whole test, so late replies still have someone to reach.
class CarInfoDetailTest : public test::VornTest {
 protected:
  void SetUp() override {
    VornTest::SetUp();
    Vorn5APIClient::resetSharedClient();
    loader->setCarInfoDetailDelegate(recorder);
  }
  // Replaces the route's earlier answer, so a test can change the reply between two loads.
  void answerWith(const std::string& body) {
    portal::RouteOverride answer;
    answer.body = body;
    portal().overrideRoute(kGetCarDetailByIdPath, answer);
  }
  // Loads `carId` and waits for the delegate to hear of it.
  void load(int carId) {
    // Tables and failures are added together, so either outcome ends the wait. Comparing with the
    // earlier sum keeps a previous delivery from passing for this one.
    const std::size_t heard = recorder->tables.size() + static_cast<std::size_t>(recorder->failures);
    loader->getCarInfoDetailData(carId);
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_TRUE(runUntil([&] {
      return recorder->tables.size() + static_cast<std::size_t>(recorder->failures) > heard;
    }));
  }

  std::shared_ptr<CarInfoDetail> loader = std::make_shared<CarInfoDetail>();
  std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
};

// Covers the gaps an entry may have: a missing name becomes an empty title, a missing value
// becomes empty text, a null value stays null, and the number 162 arrives as the text "162". A
// group without entries is kept.
TEST_F(CarInfoDetailTest, AsksForTheModelAloneAndHandsOnTheGroupsInReplyOrder) {
  answerWith(R"json({"country": {"id": 1}, "extra": 5, "config": [
      {"typename": "基本参数", "result": [{"langname": "级别", "value": "中型车"}, {"langname": "质保", "value": null}]},
      {"typename": "空组", "result": []},
      {"typename": "发动机", "result": [{"value": "0"}, {"langname": "最大功率(kW)", "value": 162},
                                       {"langname": "缺值"}]}]})json");
  load(30001);
  const auto requests = portal().requestsTo(kGetCarDetailByIdPath);
  ASSERT_EQ(requests.size(), 1u);
  // The whole query is compared, so any further parameter would fail the test.
  EXPECT_EQ(requests[0].query, "carId=30001");
  ASSERT_EQ(recorder->tables.size(), 1u);
  EXPECT_EQ(recorder->tables[0], (std::vector<std::string>{"基本参数:级别=\"中型车\",质保=null,", "空组:",
                                                           "发动机:=\"0\",最大功率(kW)=\"162\",缺值=\"\","}));
  EXPECT_EQ(recorder->countries[0], platform::Value::parse(R"json({"id": 1})json"));
  EXPECT_EQ(loader->carDetailInfoArray().size(), 3u);
}

// One bad piece empties the whole table: a text among the groups, or a number among the entries,
// drops the well-formed ones beside it as well. Such a reply still counts as a delivery, not as a
// failure.
TEST_F(CarInfoDetailTest, RepliesOfAnotherShapeArriveAsAnEmptyTable) {
  const char* replies[] = {
      "<html>不是JSON</html>",
      R"json({"country": "中国"})json",
      R"json({"config": []})json",
      R"json([{"typename": "基本参数", "result": []}])json",
      R"json({"config": {"typename": "基本参数"}})json",
      R"json({"config": [{"typename": "基本参数", "result": []}, "车身"]})json",
      R"json({"config": [{"typename": "基本参数", "result": [{"langname": "级别", "value": "中型车"}, 7]}]})json",
  };
  for (const char* reply : replies) {
    SCOPED_TRACE(reply);
    answerWith(reply);
    load(30001);
    ASSERT_FALSE(recorder->tables.empty());
    // Tables pile up over the loop, so the last one is the delivery for this reply.
    EXPECT_TRUE(recorder->tables.back().empty());
    EXPECT_TRUE(loader->carDetailInfoArray().empty());
  }
  EXPECT_EQ(recorder->failures, 0);
}

TEST_F(CarInfoDetailTest, AFailedLoadDeliversTheStoredTableOrReportsTheFailure) {
  load(30001);  // the demo portal's table, stored
  ASSERT_EQ(recorder->tables.size(), 1u);
  portal::RouteOverride gone;
  // The connection closes in place of an answer, which makes the load fail instead of delivering
  // an empty table.
  gone.closeConnection = true;
  portal().overrideRoute(kGetCarDetailByIdPath, gone);
  load(30001);
  ASSERT_EQ(recorder->tables.size(), 2u);
  // The delegate hears a stored table through the same call as a fresh one, with no failure
  // reported.
  EXPECT_EQ(recorder->tables[1], recorder->tables[0]);
  EXPECT_EQ(recorder->failures, 0);
  load(30002);  // nothing stored for it
  // Tables are stored per model: the one for 30001 does not stand in for 30002.
  EXPECT_EQ(recorder->failures, 1);
  EXPECT_EQ(recorder->tables.size(), 2u);
}

TEST_F(CarInfoDetailTest, TheReplyOfASupersededLoadIsDropped) {
  portal::RouteOverride held;
  held.body = R"json({"config": [{"typename": "迟到", "result": []}]})json";
  // The reply stops after its first byte until `releaseHeldAnswers()`, which keeps the first load
  // open while the second one runs.
  held.holdAfterBytes = 1;
  portal().overrideRoute(kGetCarDetailByIdPath, held);
  loader->getCarInfoDetailData(30001);
  // The first request has to reach the portal before the route is changed, or it could be given
  // the second answer.
  ASSERT_TRUE(awaitWithoutTime([&] { return portal().requestsTo(kGetCarDetailByIdPath).size() == 1; }));
  answerWith(R"json({"config": [{"typename": "新的", "result": []}]})json");
  load(30002);
  // Let go only after the second load has been delivered, so the old reply is certain to come
  // last.
  releaseHeldAnswers();
  runFor(1);
  // The second load gave the one table; a second entry would be the late reply.
  ASSERT_EQ(recorder->tables.size(), 1u);
  EXPECT_EQ(recorder->tables[0], (std::vector<std::string>{"新的:"}));
  // The loader's own table must be spared too, not just the delegate.
  EXPECT_EQ(loader->carDetailInfoArray().front().typeName, "新的");
}

}  // namespace
}  // namespace vorn
