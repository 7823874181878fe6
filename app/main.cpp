#include "app/Shell.h"
#include "platform/foundation/Memory.h"
#include "platform/net/CurlLibrary.h"

int main(int argc, char** argv) {
  // Before any thread starts, so that they all share the one heap.
  platform::keepFreedMemoryForReuse();
  // libcurl loads while the first screen is laid out.
  platform::net::startLoadingCurl();
  const int status = vorn::shell::main(argc, argv);
  // A run that ends early (a refused home, an unreadable script) ends as a
  // finished one does: after the load, its thread gone.
  platform::net::endCurlLoading();
  return status;
}
