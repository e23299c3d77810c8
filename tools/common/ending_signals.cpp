#include "tools/common/ending_signals.h"

#include <time.h>

#include <atomic>

namespace common {

namespace {

// The threads that hold the signals now, and whether the program is ending.
std::atomic<int> Holders{0};
std::atomic<bool> Ending{false};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);

void Pause()
{
    const timespec millisecond{0, 1000000};
    ::nanosleep(&millisecond, nullptr);
}

}  // namespace

SignalsHeld::SignalsHeld()
{
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : kEndingSignals) {
        sigaddset(&set, signal);
    }
    ::pthread_sigmask(SIG_BLOCK, &set, &previous_);
    // Counted only once blocked, so that no handler runs on a thread that counts.
    ++Holders;
    while (Ending) {
        // Another thread is ending the program: nothing more is made.
        --Holders;
        Pause();
        ++Holders;
    }
}

SignalsHeld::~SignalsHeld()
{
    --Holders;
    ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

void WaitUntilNothingIsHeld() noexcept
{
    Ending = true;
    while (Holders != 0) {
        Pause();
    }
}

void CatchEndingSignals(void (*handler)(int))
{
    struct sigaction action{};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    for (const int signal : kEndingSignals) {
        struct sigaction old{};
        if (::sigaction(signal, nullptr, &old) == 0 && old.sa_handler == SIG_DFL) {
            ::sigaction(signal, &action, nullptr);
        }
    }
}

}  // namespace common
