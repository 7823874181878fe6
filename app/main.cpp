#include <malloc.h>

#include "app/Shell.h"

int main(int argc, char** argv) {
  // One heap for all threads: the network, portal and worker threads allocate
  // little, and an arena of their own each leaves its pages resident.
  mallopt(M_ARENA_MAX, 1);
  return vorn::shell::main(argc, argv);
}
