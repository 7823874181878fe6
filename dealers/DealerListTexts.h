#pragma once
// What the dealer lists say about the city and the reader's position: the
// distance order's refusals and prompts and the offer of the located city.
namespace vorn {

inline constexpr char kNoCityChangeUnderDistance[] = "距离排序下无法切换其他城市";
inline constexpr char kSwitchToLocatedCityFormat[] = "您当前所在城市是%@，是否切换到%@？";
inline constexpr char kKeepBrowsingTitle[] = "继续浏览";
inline constexpr char kSwitchNowTitle[] = "立即切换";
inline constexpr char kLocationFailedTitle[] = "获取位置失败";
inline constexpr char kLocationPermissionFormat[] = "请在“设置-定位服务”中开启%@的使用权限";
inline constexpr char kNoPositionText[] = "暂时无法获取您的位置信息";
inline constexpr char kDistanceInOtherCityFormat[] = "您所在的城市为%@，如需使用距离排序，请切换为%@。";
inline constexpr char kDealerCancelTitle[] = "取消";
inline constexpr char kSwitchTitle[] = "切换";
inline constexpr char kOkTitle[] = "确定";

}  // namespace vorn
