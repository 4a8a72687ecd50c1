// Entry of the program: parses the command line and runs the game.
#pragma once

namespace fw::app {
int Main(int argc, char** argv);
}
