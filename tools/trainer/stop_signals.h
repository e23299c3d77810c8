// Ctrl+C, SIGTERM and SIGHUP act as the window's stop button: the handler only stores
// to lock-free atomics (and, at a second signal, removes a partial dump and ends with
// _exit), so the step in progress completes and the run ends through its normal end
// sequence. The other signals that end the trainer remove an unfinished dump through
// the temporary file's own handler (tools/common/ending_signals.h).
//
// A signal ignored when the trainer starts (nohup) stays ignored, but for SIGINT and
// SIGTERM, which always stop a run.
#pragma once

#include <atomic>

namespace trainer {

// The signal that asked for a stop (0: none yet).
extern std::atomic<int> StopSignal;

// Installs the stop signals' handler. errorIsTerminal: a progress line may stand on
// standard error, so an end at a second signal begins a new line first.
void CatchStopSignals(bool errorIsTerminal);

// "SIGINT", "SIGTERM" or "SIGHUP".
const char* SignalName(int signal);

}  // namespace trainer
