// The stop signals: one flag, set by the handler and read after every frame.
#include "app/Signals.h"

#include <csignal>
#include <initializer_list>

namespace fw::app {
namespace {

volatile std::sig_atomic_t stopSignal = 0;

void OnStop(int signal) {
  if (stopSignal != 0) {
    // The second one: the person means it.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
    return;
  }
  stopSignal = signal;
}

}  // namespace

void CatchStopSignals() {
#ifndef __EMSCRIPTEN__
  struct sigaction action {};
  action.sa_handler = OnStop;
  sigemptyset(&action.sa_mask);
  // Interrupted reads and writes (the save's) carry on rather than fail.
  action.sa_flags = SA_RESTART;
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) sigaction(signal, &action, nullptr);
#endif
}

int StopSignal() {
  return stopSignal;
}

int StatusAfterRun() {
  return stopSignal ? 128 + stopSignal : 0;
}

}  // namespace fw::app
