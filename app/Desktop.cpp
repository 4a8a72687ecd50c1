// The desktop front end: a window, the renderer and sound. Filled in as they arrive.
#include <iostream>

#include "app/Run.h"

namespace fw::app {

#ifdef FISTWAY_DESKTOP
int RunDesktop(const Options&) {
  std::cout << "fistway: the desktop window arrives soon; use --headless for now\n";
  return 0;
}
#endif

}  // namespace fw::app
