#pragma once
// What the two kinds of news list item share: the record keys they read, the
// count text, the read marks and opening an article from a tap.
#include <memory>
#include <string>

#include "platform/foundation/Value.h"

namespace platform {
class Label;
}

namespace vorn {

inline constexpr char kNewsIdKey[] = "newsId";
inline constexpr char kNewsLinkKey[] = "newsLink";
inline constexpr char kNewsTypeIdKey[] = "typeid";
inline constexpr char kNewsTitleKey[] = "newsTitle";
inline constexpr char kNewsCreateDateKey[] = "createDate";
inline constexpr char kNewsCommentKey[] = "comment";
inline constexpr char kNewsPictureHeightKey[] = "img_h_small";
inline constexpr char kNewsBigPictureKey[] = "newsImg_big";
inline constexpr char kNewsSmallPictureKey[] = "newsImg_small";
inline constexpr char kPromotedIdKey[] = "id";
inline constexpr char kPromotedKindKey[] = "newsType";
inline constexpr char kPromotedReadFormat[] = "%@end";
inline constexpr char kPromotedEvent[] = "zixunliebiaoguanggao";
inline constexpr char kEventPageTitle[] = "活动详情";
inline constexpr char kDefaultNewsType[] = "0";
// A tapped item takes the read colour this long after it opened its record.
inline constexpr double kReadColourDelay = 0.5;

// A comment or view count: "%d" below 100000, else tenths of ten thousands
// ("%.1fW+", the thousands cut off first: 123456 -> "12.3W+").
std::string newsCountText(long long count);

// The read-list entry of a promoted record's target.
std::string promotedReadMark(const platform::Value& record);
// Whether the read list holds the entry.
bool isRead(const std::string& mark);

// The part of an address before its first "?" (the whole address without one).
std::string addressBeforeQuery(const std::string& address);
// "typeid" as text, "0" when the record has none.
std::string newsTypeOf(const platform::Value& record);

// When the home screen has no section open, a tap only opens the news section
// (the item stays where it is) and this answers true.
bool tapOnlyOpensNewsSection();
// Pushes the article page onto the home container.
void openArticle(const std::string& newsURL, const std::string& newsId, const std::string& newsType);

}  // namespace vorn
