#pragma once
// The screen an advert record opens by its "type": "1" an article, "2" a
// thread, "4" an event page carrying the advert's share record; null for any
// other type ("3", a picture set, is fetched by whoever shows the advert).
// Opening an article or a thread also resets the car section's entry brand.
#include <memory>

#include "platform/foundation/Value.h"

namespace platform {
class ViewController;
}

namespace vorn {

std::shared_ptr<platform::ViewController> advertTargetScreen(const platform::Value& record);

}  // namespace vorn
