// The notice texts by type, by day and by night.
#include <string>

#include "messages/MessageScreenFixture.h"
#include "messages/SystemNotificationModel.h"

namespace vorn {
namespace {

using platform::Value;

// Builds notice models from portal-style dictionaries and compares the finished text, since the
// type selects the sentence and the stored theme its highlight colour. The theme is read from the
// shared user defaults, so each case sets it before building its model. A last test leaves out
// everything but the type.
class SystemNotificationModelTest : public test::MessageScreenTest {};

TEST_F(SystemNotificationModelTest, EachTypeHasItsTextInTheThemesHighlight) {
  struct Case {
    const char* type;
    bool night;
    const char* content;
    bool reply;
  };
  // Types 3 and 4 get the same rateNum of 5, so the sign comes from the type: +5 for 3 and -5 for
  // 4. An unknown or empty type gives an empty text, and the two ratings are the cases that count
  // as a reply.
  const Case cases[] = {
      {"1", false,
       "您的帖子:<font color='#35A0D9'>《川西自驾》</font> 已被沃恩设为精华帖并赠与5沃恩币以作鼓励。期待您分享更多的精彩内容。",
       false},
      {"2", true,
       "您的帖子:<font color='#3D84AA'>《川西自驾》</font> 已被沃恩取消精华，并扣除之前奖励的5沃恩币。希望您不要气馁，继续分享更多的精彩内容。",
       false},
      {"3", false,
       "恩友<font color='#35A0D9'>“山路车手”</font>对您的帖子:<font color='#35A0D9'>《川西自驾》</font>进行了评分（+5）。赶快去看看吧。",
       true},
      {"4", true,
       "恩友<font color='#3D84AA'>“山路车手”</font>对您的帖子:<font color='#3D84AA'>《川西自驾》</font>进行了评分（-5）。赶快去看看吧。",
       true},
      {"5", false, "", false},
      {"", true, "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.type) + (c.night ? " night" : " day"));
    platform::UserDefaults::standardUserDefaults().setObject(kThemeMode,
                                                             Value(c.night ? kThemeModeBlack : kThemeModeNormal));
    // Numbers enter as their text, as the portal sometimes sends them.
    auto model = SystemNotificationModel::systemNotificationModelFromDictionary(
        Value{{"type", c.type}, {"postId", 2001}, {"postName", "川西自驾"}, {"rateNum", 5},
              {"uId", "20002"}, {"uName", "山路车手"}, {"noticeTime", 1796875200}, {"page", "0"}, {"pid", "200105"}});
    EXPECT_EQ(model->content(), c.content);
    EXPECT_EQ(model->isReply(), c.reply);
    EXPECT_EQ(model->postId(), "2001");
    EXPECT_EQ(model->noticeTime(), "1796875200");
  }
}

TEST_F(SystemNotificationModelTest, MissingValuesNeverReadNull) {
  // Type 3 draws on the name, the title and the rating, so with all three absent its text would
  // show a missing value written out as "null".
  auto model = SystemNotificationModel::systemNotificationModelFromDictionary(Value{{"type", "3"}});
  EXPECT_EQ(model->content().find("null"), std::string::npos) << model->content();
  EXPECT_EQ(model->uName(), "");
}

}  // namespace
}  // namespace vorn
