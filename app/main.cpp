#include "app/Shell.h"
#include "platform/foundation/Memory.h"

int main(int argc, char** argv) {
  // Before any thread starts, so that they all share the one heap.
  platform::keepFreedMemoryForReuse();
  return vorn::shell::main(argc, argv);
}
