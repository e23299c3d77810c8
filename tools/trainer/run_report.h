// What a run came to, as the trainer tells it: the report as text or as one JSON
// object on standard output, and the rows of the --log file. Each evaluates the
// network as it is now, on the evaluation's own arrays, so a row made between two
// steps changes nothing of the run.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "tools/common/checked_output.h"
#include "tools/trainer/trainer_options.h"

namespace trainer {

struct Outcome {
    // "steps", "error minimum", "evaluation only", "floating-point error" or the stop
    // signal's name ("SIGINT").
    const char* EndedBy = "steps";
    // Ended otherwise than asked (a floating-point error or a signal): the text report
    // says so, "ended by: ... after step N".
    bool EndedEarly = false;
    std::uint64_t Steps = 0;        // taken in this run
    std::uint64_t StepsBefore = 0;  // in the loaded network
    double StepsPerSecond = 0.0;
    bool Truncated = false;             // part of the sample file was not read: samples beyond the
                                        // store's, or bytes after a Ctrl+Z
    std::optional<std::uint64_t> Seed;  // none: a loaded network whose seed is not known
};

// The report as text. The lines up to the recognition are kept as they were, for the
// scripts that read them; the tables per digit follow.
void PrintTextReport(common::CheckedOutput& out, const Options& options, const Outcome& outcome);
void PrintJsonReport(common::CheckedOutput& out, const Options& options, const Outcome& outcome);

// The log's first line, and its row for the weights after `step` steps.
extern const char* const LogHeader;
std::string LogRow(std::uint64_t step);

}  // namespace trainer
