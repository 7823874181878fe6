#pragma once
// The title bar the model screens show until they are built in full.
#include <string>

namespace platform {
class View;
}

namespace vorn {

void addModelScreenTitle(platform::View& root, const std::string& title);

}  // namespace vorn
