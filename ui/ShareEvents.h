#pragma once
// The usage events a share sheet reports: opening it, then the way chosen.

namespace vorn {

inline constexpr char kShareEvent[] = "fenxiang";
inline constexpr char kShareWeiboEvent[] = "xinlangweibo";
inline constexpr char kShareWeChatEvent[] = "weixinhaoyou";
inline constexpr char kShareMomentsEvent[] = "weixinpengyouquan";
inline constexpr char kShareCopyLinkEvent[] = "fuzhilianjiedizhi";

// The scope every Weibo authorisation asks for, to share or to sign in.
inline constexpr char kWeiboScope[] = "all";

} // namespace vorn
