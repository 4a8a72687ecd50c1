// The fistway program: command line, then the desktop window or a headless run.
#include "app/App.h"

int main(int argc, char** argv) {
  return fw::app::Main(argc, argv);
}
