#pragma once
// Pinning a series to the home screen's car band: the stored car shortcut list
// gains {"seriesId", "seriesName"} unless a shortcut of the same series (ids
// compared as integers) is there; the screens that pin say so with a notice.
#include <string>

namespace vorn {

inline constexpr char kCarShortCutExistsText[] = "此车已经添加到首页了";

enum class ShortCutOutcome { AlreadyPinned, Pinned };

// Shows "此车已经添加到首页了" for a series already pinned; otherwise appends it,
// writes the list, shows "添加成功，长按可以删除" and lays the home screen's car
// band out again.
ShortCutOutcome pinSeriesToHome(const std::string& seriesId, const std::string& seriesName);

}  // namespace vorn
