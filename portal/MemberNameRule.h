#pragma once
// The one rule for the name a member goes by, at registration and at every
// rename alike: letters, digits, "_" and ideographs, an ideograph counting
// two, from 4 to 15 in all, and no name another member goes by, nor a label
// that signs what no member wrote (kNobodysLabels). A rename that
// bent it would give a member a name no one could register, and a world kept
// under it would not open again under the rule.
#include <functional>
#include <string>

namespace vorn::portal {

// The judgement, numbered as registration answers it under "1".
enum class NameJudgement { Accepted = 1, Empty = 2, IllegalCharacter = 3, TooLong = 4, TooShort = 5, Taken = 6 };

// What registration says of a refused name (the texts its form shows).
inline constexpr char kNameEmptyText[] = "用户名不能为空";
inline constexpr char kNameIllegalCharacterText[] = "用户名包含非法字符";
inline constexpr char kNameTooLongText[] = "用户名过长(中文最长7个字,英文最长15字符)";
inline constexpr char kNameTooShortText[] = "用户名过短(中文最短2个字,英文最短4个字符)";
inline constexpr char kNameTakenText[] = "这个用户名已经有人用了，换一个吧";
// What the portal signs a comment sent without signing in with: nobody's
// name, so that no member's comments and a guest's look alike.
inline constexpr char kGuestCommenterName[] = "沃恩网友";
// The labels that sign what no member wrote, each nobody's name and so taken
// for good: the guests' comments, and the hand-written comments every
// picture shows (photo/pic-comment.html). A label is never a member: a name
// anyone could register would make the newcomer their writer.
inline constexpr const char* kNobodysLabels[] = {kGuestCommenterName, "车友甲", "车友乙"};
bool isNobodysLabel(const std::string& name);

// `taken` is asked last, and only of a name the rest of the rule accepts.
NameJudgement judgeMemberName(const std::string& name, const std::function<bool(const std::string&)>& taken);
// The text of a refusal; "" for Accepted.
const char* nameRefusalText(NameJudgement judgement);

}  // namespace vorn::portal
