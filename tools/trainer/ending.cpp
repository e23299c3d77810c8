/*
 * Each way out removes the temporary files itself, because std::_Exit runs no destructors and
 * flushes no stdio buffers.
 */
#include "tools/trainer/ending.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "tools/common/temporary_file.h"
#include "tools/common/visible_text.h"
#include "tools/trainer/stop_signals.h"

namespace trainer {

using common::Visible;

void Say(const std::string& message) { std::fprintf(stderr, "szamjegy-trainer: %s\n", message.c_str()); }

void Fail(const std::string& message)
{
    common::RemoveTemporary();
    Say(message);
    std::_Exit(kBadInput);  // nothing is flushed into a removed dump or a broken output
}

void FailIfFailed(const common::CheckedOutput& out)
{
    if (out.Failed()) {
        Fail(out.Reason());
    }
}

std::function<bool()> WaitForReader(const std::string& path)
{
    // The flag lives in the closure, so repeated calls speak once; false tells the caller to stop
    // waiting.
    return [path, told = false]() mutable {
        if (!std::exchange(told, true)) {
            Say(Visible(path) + " is a FIFO that no one reads yet: waiting for a reader (Ctrl+C stops)");
        }
        return StopSignal == 0;
    };
}

void FailToOpen(const std::string& path, int error)
{
    // StopSignal is read once so that test, message and status agree; EINTR without a stop signal
    // falls through to Fail.
    if (const int signal = StopSignal; error == EINTR && signal != 0) {
        common::RemoveTemporary();
        Say("stopped by " + std::string(SignalName(signal)) + " while waiting for a reader of " +
            Visible(path) + "; nothing was run");
        // SIGINT, number 2, gives status 130.
        std::_Exit(128 + signal);
    }
    Fail(common::CannotWrite(path, error));
}

}  // namespace trainer
