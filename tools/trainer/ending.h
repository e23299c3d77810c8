// How the trainer ends before its report: a message on standard error, in the form
// "szamjegy-trainer: ...", any temporary file removed, and status 2 (or, stopped while
// waiting for a reader, the signal's status).
#pragma once

#include <functional>
#include <string>

#include "tools/common/checked_output.h"

namespace trainer {

enum ExitStatus { kDone = 0, kFloatingPointError = 1, kBadInput = 2 };

// Writes "szamjegy-trainer: message" on standard error.
void Say(const std::string& message);

// Removes the temporary files, says message and ends with status 2, flushing nothing
// into a removed dump or a broken output.
[[noreturn]] void Fail(const std::string& message);

// Ends with the message of a failed output.
void FailIfFailed(const common::CheckedOutput& out);

// An output that is a FIFO no one reads yet: the trainer says once that it waits for a
// reader, and a stop signal ends the wait (the run has not begun: no report).
std::function<bool()> WaitForReader(const std::string& path);

// Ends the trainer after an open that failed: stopped while it waited for a reader, or
// the system's reason.
[[noreturn]] void FailToOpen(const std::string& path, int error);

}  // namespace trainer
