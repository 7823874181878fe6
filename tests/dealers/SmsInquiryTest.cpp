// The price-inquiry request: which parameters it carries, when it is not sent,
// and how each sender reads the answer.
#include <gtest/gtest.h>

#include "dealers/SmsInquiry.h"

namespace vorn {
namespace {

TEST(SmsInquiryTest, AMissingValueLeavesOutOnlyItsOwnParameter) {
  // phoneNum is nullopt and dealerId is not set; both must be missing from the parameters, not
  // sent as empty text.
  SmsInquiry inquiry{.name = "王伟", .phoneNum = std::nullopt, .cityId = "475", .seriesId = "3001", .carId = "0",
                     .uid = "0"};
  const auto parameters = smsInquiryParameters(inquiry);
  ASSERT_TRUE(parameters);
  EXPECT_FALSE(parameters->contains("phoneNum"));
  EXPECT_EQ(parameters->value("cityId", ""), "475");
  EXPECT_EQ(parameters->value("serid", ""), "3001");
  EXPECT_EQ(parameters->value("uid", ""), "0");
  EXPECT_FALSE(parameters->contains("dealerId"));
}

TEST(SmsInquiryTest, WithoutSeriesOrModelNothingIsSent) {
  struct Case {
    std::optional<std::string> seriesId;
    std::optional<std::string> carId;
    bool sent;
  };
  // An inquiry needs a series id or a model id other than zero. "00" counts as zero just as "0"
  // does, so with an empty series it is not sent.
  const Case cases[] = {
      {std::nullopt, "0", false}, {"", "0", false},       {"", "00", false},     {"", std::nullopt, false},
      {"3001", "0", true},        {"", "80012", true},    {std::nullopt, "7", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.seriesId.value_or("(none)") + "/" + c.carId.value_or("(none)"));
    const auto parameters = smsInquiryParameters({.name = "王伟", .seriesId = c.seriesId, .carId = c.carId});
    EXPECT_EQ(parameters.has_value(), c.sent);
    // The rows sent with a model have an empty or absent series, which must not go out as a blank
    // serid.
    if (parameters && c.carId != "0") {
      EXPECT_FALSE(parameters->contains("serid"));
    }
  }
}

TEST(SmsInquiryTest, EachSenderReadsTheFirstElementItsWay) {
  struct Case {
    const char* answer;  // null: no JSON
    bool byText;
    bool byInteger;
  };
  // The text reading takes just the strings "1" and "0" as the first element. The integer reading
  // goes by value, so 1 and "01" pass as well, yet "abc" and null are refused instead of counting
  // as 0. Later elements do not matter: [0, 5] passes by its 0.
  const Case cases[] = {
      {"[\"1\"]", true, true},  {"[\"0\"]", true, true},   {"[\"2\"]", false, false}, {"[]", false, false},
      {"[1]", false, true},     {"[0, 5]", false, true},   {"[\"01\"]", false, true}, {"[\"abc\"]", false, false},
      {"[null]", false, false}, {"{\"a\": 1}", false, false}, {"\"1\"", false, false}, {nullptr, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer ? c.answer : "(none)");
    // A null answer stands for a body that gave no JSON, and both readings must refuse it.
    const ParsedAnswer answer = c.answer ? parsedAnswer(ApiAnswer::fromValue(platform::dataValue(std::string_view(c.answer))))
                                         : nullptr;
    EXPECT_EQ(inquiryAccepted(answer, InquiryAnswerReading::Text), c.byText);
    EXPECT_EQ(inquiryAccepted(answer, InquiryAnswerReading::Integer), c.byInteger);
  }
}

}  // namespace
}  // namespace vorn
