// Makes the prebuilt series search table shipped among the resources from a
// brand catalogue answer (the demo portal's, by default):
//   make_series_table [CATALOGUE.json] [OUT.sqlite3]
// run from the source tree, it writes resources/data.sqlite3 from
// portal/fixtures/cars/brands.json.
#include <iostream>
#include <string>

#include "cars/series/CarStroe.h"
#include "cars/series/DatabaseQuery.h"
#include "platform/foundation/Files.h"

int main(int argc, char** argv) {
  const std::string source = platform::sourceDirectory();
  const std::string catalogue = argc > 1 ? argv[1] : platform::joinPath(source, "portal/fixtures/cars/brands.json");
  const std::string out = argc > 2 ? argv[2] : platform::joinPath(source, "resources/data.sqlite3");
  const auto text = platform::readFileText(catalogue);
  const auto answer = text ? platform::parseJson(*text) : std::nullopt;
  if (!answer) {
    std::cerr << "make_series_table: cannot read a catalogue from " << catalogue << "\n";
    return 1;
  }
  const auto groups = vorn::CarStroe::brandGroupsFromAnswer(*answer);
  if (!vorn::DatabaseQuery::rebuild(groups, out)) {
    std::cerr << "make_series_table: cannot write " << out << "\n";
    return 1;
  }
  std::cout << vorn::DatabaseQuery::rowsOf(groups).size() << " rows in " << out << "\n";
  return 0;
}
