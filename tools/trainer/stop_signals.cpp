#include "tools/trainer/stop_signals.h"

#include <signal.h>
#include <unistd.h>

#include "model/training.h"
#include "tools/common/temporary_file.h"

namespace trainer {

std::atomic<int> StopSignal{0};

namespace {

// The signals that stop a run.
constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};
// Standard error is a terminal, so a progress line may stand on it.
bool ErrorIsTerminal = false;
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);

extern "C" void OnStopSignal(int signal)
{
    int none = 0;
    if (StopSignal.compare_exchange_strong(none, signal)) {
        training::StopRequested = true;
        return;
    }
    // A second request: end now, without the end sequence or the report.
    common::RemoveTemporary();
    if (ErrorIsTerminal) {
        [[maybe_unused]] const ssize_t ignored = write(STDERR_FILENO, "\n", 1);
    }
    _exit(128 + signal);
}

}  // namespace

void CatchStopSignals(bool errorIsTerminal)
{
    ErrorIsTerminal = errorIsTerminal;
    struct sigaction action{};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : kStopSignals) {
        struct sigaction old{};
        if (signal != SIGHUP || (sigaction(signal, nullptr, &old) == 0 && old.sa_handler != SIG_IGN)) {
            sigaction(signal, &action, nullptr);
        }
    }
    // Beyond a file size limit a write then fails with EFBIG, reported as any other.
    ::signal(SIGXFSZ, SIG_IGN);
}

const char* SignalName(int signal)
{
    switch (signal) {
    case SIGINT:
        return "SIGINT";
    case SIGTERM:
        return "SIGTERM";
    default:
        return "SIGHUP";
    }
}

}  // namespace trainer
