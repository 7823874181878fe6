#pragma once
// The series page for a series id (decimal text) and its name, made the way
// every opener makes it. A light header: openers that know many screens need
// not include the page's own.
#include <memory>
#include <string>

namespace platform {
class ViewController;
}

namespace vorn {

std::shared_ptr<platform::ViewController> makeSeriesPage(const std::string& seriesId, const std::string& seriesName);

}  // namespace vorn
