#pragma once
// One letter section of the brand catalogue: the letter as the portal spells it
// and the brand records under it, in reply order. Groups are shared: the brand
// list changes the first group in place (it adds the recently viewed entry),
// and the loader that made it sees the change.
#include <memory>
#include <string>
#include <vector>

namespace vorn {

class CarStroe;

struct CarLetterGroup {
  std::string Letter;
  std::vector<std::shared_ptr<CarStroe>> BrandList;
};

// The whole catalogue: letter groups in display order.
using CarCatalogue = std::vector<std::shared_ptr<CarLetterGroup>>;

}  // namespace vorn
