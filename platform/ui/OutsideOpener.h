#pragma once
// Where something stands in for the applications outside that open the
// addresses the application opens (the desktop window): told, on the main
// loop, of each address Application::openURL opened. None by default.
#include <functional>
#include <string>

namespace platform {

using OutsideOpener = std::function<void(const std::string& url)>;

void setOutsideOpener(OutsideOpener opener);
const OutsideOpener& outsideOpener();

}  // namespace platform
