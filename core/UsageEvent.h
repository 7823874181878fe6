#pragma once
// Screens count what members do through the usage analytics service.
#include "platform/services/UsageAnalytics.h"

namespace vorn {

inline void reportUsageEvent(const char* event) { platform::services::UsageAnalytics::shared().event(event); }

}  // namespace vorn
