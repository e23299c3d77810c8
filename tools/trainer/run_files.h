// The run's outputs besides the report: the dump, the log, the saved network and the
// pictures, each checked before the samples are read, begun before the first step,
// written as the steps go and finished after the last. An output that cannot be
// begun ends the trainer (ending.h).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/networkfile.h"
#include "tools/common/checked_output.h"
#include "tools/common/whole_file.h"
#include "tools/trainer/log_file.h"
#include "tools/trainer/offscreen_host.h"
#include "tools/trainer/pictures.h"
#include "tools/trainer/trainer_options.h"

namespace trainer {

// What the run starts from besides the samples.
struct Start {
    std::optional<networkfile::RunParameters> Trained;  // as the loaded network records them
    std::uint64_t StepsBefore = 0;                      // done in the loaded network
    std::optional<std::uint64_t> Seed;                  // that drew the first weights, as far as known
};

class RunFiles {
public:
    // Refuses outputs that would replace an input or each other, and a pictures folder
    // that cannot take them. The saved network's temporary file is made now: a folder
    // that is missing or takes no files, or a folder as the name, is told before the
    // run, not after it.
    explicit RunFiles(const Options& options);

    // The pictures' folder made, the dump's initial weights, the log's header; the log
    // last, as it replaces an existing log at once.
    void Open(const Start& start);

    // As a step begins, its sample drawn: the dump's sample, the log's row for the steps
    // before, the frame after the steps done so far. An output that cannot be completed
    // asks for a stop: no use going on.
    void StepBegins(const OffscreenHost& host);

    // An output that failed during the run cut it short: the trainer ends without a
    // report, as the run did not finish.
    void FailIfCutShort() const;

    // The dump's final weights, the log's last row, the saved network and the end's
    // pictures. Gives why each that failed did.
    std::vector<std::string> Finish(const OffscreenHost& host);

private:
    // The parameters that the saved network records: those of the run that took the
    // latest steps.
    networkfile::RunParameters SavedParameters(std::uint64_t steps) const;

    const Options& options_;
    Start start_;
    std::optional<Pictures> pictures_;
    std::unique_ptr<common::WholeFile> saveFile_;
    std::unique_ptr<common::WholeFile> dumpFile_;
    std::unique_ptr<common::CheckedOutput> dump_;
    std::unique_ptr<LogFile> log_;
    std::optional<std::uint64_t> logged_;  // the step of the log's last row
    std::string frameFailure_;             // a frame that could not be written ends the run
};

}  // namespace trainer
