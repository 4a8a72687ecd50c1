// SIGTERM, SIGINT and SIGHUP (a logout, Ctrl-C, a closed terminal) end a run as its own end
// does: the frame under way finishes, the pending save lands, the reports are written.
#pragma once

namespace fw::app {

/// Installs the handlers. The first of these signals asks the run to stop after its frame; a
/// second one ends the program at once, as it would have without a handler (the stored
/// settings are replaced atomically, so even that leaves the old or the new file).
void CatchStopSignals();
/// The signal that asked the run to stop, or 0.
int StopSignal();
/// The exit status of a run that ended well: 0, or 128 + the signal that stopped it, as a
/// shell reports a program ended by that signal.
int StatusAfterRun();

}  // namespace fw::app
