#pragma once
// Scripts the screens run in their web pages.

namespace vorn {

// Run once a page has loaded: a long press on it shows no callout.
inline constexpr char kNoCalloutScript[] = "document.documentElement.style.webkitTouchCallout='none';";

}  // namespace vorn
