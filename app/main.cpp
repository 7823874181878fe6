#include "app/Shell.h"
#include "platform/foundation/Memory.h"
#include "platform/net/CurlLibrary.h"

int main(int argc, char** argv) {
  // Before any thread starts, so that they all share the one heap.
  platform::keepFreedMemoryForReuse();
  // libcurl loads while the first screen is laid out.
  platform::net::startLoadingCurl();
  return vorn::shell::main(argc, argv);
}
