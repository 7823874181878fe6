// The model page's loader against the demo portal: what it sends, what a
// failed summary leaves, how it reads "currentCity", the dealer list emptied at
// once, the city-choice answer kept while the page sorts by distance, and a
// superseded dealer answer dropped.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "cars/model/CarInforViewControllerDetail.h"
#include "support/VornTest.h"

namespace vorn {
namespace {

using vorn::portal::RouteOverride;

// Exercises the model page's loader without a page: a listener counts the loader's three kinds of
// callback, and the tests wait on those counts before they read the loader's fields. The loader is
// built from a list of attributes, given new ones through updata, and then told to load the
// summary, the dealers or the dealers for a chosen city. A callback comes after a failure as well
// as after a success, so the flags and fields, not the callback, tell which it was. The listener
// also answers the loader's question about the current order, which decides whether a city choice
// may replace the list.
struct Listener : CarInforViewControllerDetailDeleget {
  void getCarInforDetailData() override { ++summaries; }
  void getCarInforDetailList() override { ++lists; }
  void getCarInforDetailListByPicker() override { ++pickerLists; }
  std::optional<int> getCurrentSortType() override { return sort; }
  int summaries = 0, lists = 0, pickerLists = 0;
  // Left empty, it means that the page names no order; the loader then keeps its list just as it
  // does under the distance order.
  std::optional<int> sort;
};

class ModelLoaderTest : public test::VornTest {
 protected:
  // The attributes are the model, the city and the order, in that sequence; numbers and text are
  // both accepted. The fixture holds the listener, so it is still there when a late answer
  // arrives.
  std::shared_ptr<CarInforViewControllerDetail> make(const platform::Value& attributes) {
    auto loader = CarInforViewControllerDetail::initWithAttributes(attributes);
    loader->setCarInforViewControllerDetailDeleget(listener);
    return loader;
  }
  // Applies to requests that reach the portal from now on; one already being answered keeps the
  // body it began with.
  void dealersAnswer(const std::string& body) {
    portal().overrideRoute(kGetDealersByCarIdPath, RouteOverride{200, body});
  }
  std::shared_ptr<Listener> listener = std::make_shared<Listener>();
};

TEST_F(ModelLoaderTest, TheSummaryIsAskedForTheModelAndCityAndFilled) {
  // Mixes text and a number on purpose: the city goes in as 475 and has to reach the portal as
  // "475".
  auto loader = make(platform::Value{"30022", 475, "2"});
  // True means that no summary is in yet, so it starts out true and turns false with a good
  // answer.
  EXPECT_TRUE(loader->NONetFlag());
  loader->getData();
  ASSERT_TRUE(runUntil([&] { return listener->summaries == 1; }));
  const auto request = portal().requestsTo(kGetCarInfoByIdNewPath).at(0);
  EXPECT_EQ(request.param("carId"), "30022");
  EXPECT_EQ(request.param("cityId"), "475");
  EXPECT_FALSE(loader->NONetFlag());
  EXPECT_EQ(loader->carInforName(), "宝马3系 2017款 320Li 时尚型");
  EXPECT_EQ(loader->imageNum(), "36");
  EXPECT_EQ(loader->vendorPrice(), "28.98万");
  EXPECT_EQ(loader->seriesId(), "1119");
  EXPECT_EQ(loader->seriesName(), "宝马3系");
  // The address is optional, and the next line reads through it, so a missing one has to stop the
  // test here.
  ASSERT_TRUE(loader->imageURL());
  EXPECT_NE(loader->imageURL()->find("/pic/240x180/s1119-30022.jpg"), std::string::npos);
  // New inputs mark the summary as not in, though its texts stay.
  loader->updata(platform::Value{"30023", "475", "1"});
  EXPECT_TRUE(loader->NONetFlag());
  EXPECT_EQ(loader->carInforName(), "宝马3系 2017款 320Li 时尚型");
  EXPECT_EQ(loader->CarID(), 30023);
}

TEST_F(ModelLoaderTest, AFailedSummaryEmptiesEveryTextAndStillTellsThePage) {
  auto loader = make(platform::Value{"30022", "475", "1"});
  // A good summary first, so that the empty texts below are known to have been cleared and not
  // just left unfilled.
  loader->getData();
  ASSERT_TRUE(runUntil([&] { return listener->summaries == 1; }));
  portal().overrideRoute(kGetCarInfoByIdNewPath, RouteOverride{500, "down"});
  // Another city: nothing stored for it.
  loader->updata(platform::Value{"30022", "1", "1"});
  loader->getData();
  // The count reaches 2 although the request failed: the page has to hear of a failure to stop
  // waiting.
  ASSERT_TRUE(runUntil([&] { return listener->summaries == 2; }));
  EXPECT_TRUE(loader->NONetFlag());
  for (const std::string* text : {&loader->carInforName(), &loader->imageNum(), &loader->structure(),
                                  &loader->engineName(), &loader->speedName(), &loader->vendorPrice(),
                                  &loader->seriesId(), &loader->seriesName()})
    EXPECT_EQ(*text, "");
  EXPECT_FALSE(loader->imageURL());
}

// Leading digits count and the rest is cut, so "12abc" reads "12", and the number 7 reads "7". A
// missing field, or a body that is not an object, reads "0".
TEST_F(ModelLoaderTest, TheCurrentCityReadsAsDecimalTextAndZeroWhenMissing) {
  struct Case {
    const char* body;
    const char* city;
  } cases[] = {{R"({"dealers": [], "dealerNum": "0", "currentCity": "0"})", "0"},
               {R"({"dealers": [], "dealerNum": "0", "currentCity": 7})", "7"},
               {R"({"dealers": [], "dealerNum": "0", "currentCity": "12abc"})", "12"},
               {R"({"dealers": [], "dealerNum": "0"})", "0"},
               {R"(["not", "an", "object"])", "0"}};
  auto loader = make(platform::Value{30001, 475, 1});
  int expected = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    dealersAnswer(c.body);
    loader->getDealersByCar();
    // The count must rise by exactly one on each pass, so the check below reads this case's answer
    // and not the previous one.
    ASSERT_TRUE(runUntil([&] { return listener->lists == expected + 1; }));
    ++expected;
    EXPECT_EQ(loader->currentCity(), c.city);
    // Even the body that is not an object counts as an answer; the flag is for requests that fail.
    EXPECT_FALSE(loader->ListNONetFlage());
  }
  const auto request = portal().requestsTo(kGetDealersByCarIdPath).back();
  EXPECT_EQ(request.param("carId"), "30001");
  EXPECT_EQ(request.param("cityId"), "475");
  EXPECT_EQ(request.param("type"), "1");
}

TEST_F(ModelLoaderTest, TheDealerListEmptiesAtOnceAndAFailureLeavesNone) {
  dealersAnswer(R"({"dealers": [{"id": "1"}, {"id": "2"}], "dealerNum": "2", "currentCity": "1"})");
  auto loader = make(platform::Value{30001, 475, 1});
  loader->getDealersByCar();
  ASSERT_TRUE(runUntil([&] { return listener->lists == 1; }));
  EXPECT_EQ(loader->CarInfor().size(), 2u);
  EXPECT_EQ(loader->dealerNum(), "2");
  portal().overrideRoute(kGetDealersByCarIdPath, RouteOverride{500, "down"});
  loader->updata(platform::Value{30001, 476, 1});
  loader->getDealersByCar();
  // Checked before any time has passed: the old dealers are gone as soon as the request starts, so
  // rows of the former city cannot be shown while waiting.
  EXPECT_TRUE(platform::isArray(loader->CarInfor()));
  EXPECT_TRUE(loader->CarInfor().empty());
  ASSERT_TRUE(runUntil([&] { return listener->lists == 2; }));
  EXPECT_TRUE(loader->ListNONetFlage());
  // An empty array means that the load is under way, and null that it failed. The city text
  // differs likewise: "" after a failure, "0" for an answer that lacks the field.
  EXPECT_TRUE(loader->CarInfor().is_null());
  EXPECT_EQ(loader->currentCity(), "");
}

TEST_F(ModelLoaderTest, ACityChoiceKeepsTheListWhileThePageSortsByDistance) {
  dealersAnswer(R"({"dealers": [{"id": "1"}], "dealerNum": "1", "currentCity": "1"})");
  auto loader = make(platform::Value{30001, 475, 1});
  loader->getDealersByCar();
  ASSERT_TRUE(runUntil([&] { return listener->lists == 1; }));
  dealersAnswer(R"({"dealers": [{"id": "5"}, {"id": "6"}, {"id": "7"}], "dealerNum": "3", "currentCity": "0"})");
  struct Case {
    std::optional<int> sort;
    std::size_t dealers;
  } cases[] = {{kSortByDistance, 1}, {std::nullopt, 1}, {2, 3}};
  int expected = 0;
  for (const auto& c : cases) {
    listener->sort = c.sort;
    loader->getDealersByCarWithPicker();
    // The old list stays until the answer.
    ASSERT_TRUE(runUntil([&] { return listener->pickerLists == expected + 1; }));
    ++expected;
    // The portal sends three dealers each time, so a size of 1 means that the answer arrived and
    // was set aside in favour of the list already there.
    EXPECT_EQ(loader->CarInfor().size(), c.dealers);
    EXPECT_FALSE(loader->ListNONetFlage());
  }
  EXPECT_EQ(loader->currentCity(), "0");
}

TEST_F(ModelLoaderTest, ASupersededDealerAnswerIsDropped) {
  RouteOverride held{200, R"({"dealers": [{"id": "old"}], "dealerNum": "1", "currentCity": "1"})"};
  // The portal stops after the first byte, which keeps the old request open while a newer one
  // overtakes it.
  held.holdAfterBytes = 1;
  portal().overrideRoute(kGetDealersByCarIdPath, held);
  auto loader = make(platform::Value{30001, 475, 1});
  loader->getDealersByCar();
  // The first request must have reached the portal before the route changes; otherwise it would be
  // given the new body and nothing would be left to supersede.
  ASSERT_TRUE(awaitWithoutTime([&] { return portal().requestsTo(kGetDealersByCarIdPath).size() == 1; }));
  dealersAnswer(R"({"dealers": [{"id": "new"}, {"id": "new2"}], "dealerNum": "2", "currentCity": "1"})");
  loader->updata(platform::Value{30001, 475, 2});
  loader->getDealersByCar();
  ASSERT_TRUE(runUntil([&] { return listener->lists == 1; }));
  EXPECT_EQ(loader->CarInfor().size(), 2u);
  releaseHeldAnswers();
  // Gives the released answer every chance to arrive. It must neither call the listener again nor
  // put its one dealer in place of the two.
  runUntilIdle();
  EXPECT_EQ(listener->lists, 1);
  EXPECT_EQ(loader->CarInfor().size(), 2u);
}

}  // namespace
}  // namespace vorn
