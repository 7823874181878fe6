#include "app/Shell.h"
#include "platform/foundation/Memory.h"
#include "platform/net/CurlLibrary.h"

int main(int argc, char** argv) {
  // Before any thread starts, so that they all share the one heap.
  platform::keepFreedMemoryForReuse();
  // libcurl loads while the first screen is laid out.
  platform::net::startLoadingCurl();
  const int status = vorn::shell::main(argc, argv);
  // A run that ends early (a refused home, an unreadable script) waits for the
  // load, so that the process never ends while libcurl initialises.
  platform::net::curlLibrary();
  return status;
}
