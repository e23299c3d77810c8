// The signals whose default ends the program, and how both programs keep them from
// ending it between two steps that belong together (a temporary file made and
// registered for removal; unregistered and removed).
//
// A signal sent to the process is taken by any of its threads that does not block it,
// and a run has more than one thread (the evaluation's second, Qt's own), which this
// library does not start and whose masks it cannot set. So a hold is twofold: the
// holding thread blocks the signals (pthread_sigmask: sigprocmask blocks the calling
// thread only, and is unspecified where there are threads), and a handler taken by
// another thread waits, through WaitUntilNothingIsHeld, until every hold has ended;
// no hold begins after that, as the program is ending.
#pragma once

#include <signal.h>

namespace common {

inline constexpr int kEndingSignals[] = {SIGHUP,  SIGINT,  SIGQUIT, SIGPIPE, SIGALRM,   SIGTERM,
                                         SIGUSR1, SIGUSR2, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF};

// Holds the ending signals back for the whole process while it exists. What it holds
// must neither allocate nor wait for another thread: a handler may be waiting for it.
class SignalsHeld {
public:
    SignalsHeld();
    ~SignalsHeld();
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    sigset_t previous_;
};

// For a handler (or any code) that ends the program: waits until no thread holds the
// signals, and keeps any from holding them afterwards. Never called while holding
// them. Safe in a signal handler.
void WaitUntilNothingIsHeld() noexcept;

// Gives the ending signals that are at their default the handler; those ignored
// (nohup) or caught by the program itself stay as they are.
void CatchEndingSignals(void (*handler)(int));

}  // namespace common
