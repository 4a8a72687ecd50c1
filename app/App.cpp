// Command line and the run loop of the program.
#include "app/App.h"

#include <cstdio>

namespace fw::app {
int Main(int, char**) {
  std::puts("fistway");
  return 0;
}
}  // namespace fw::app
