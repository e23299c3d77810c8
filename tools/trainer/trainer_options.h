// The headless trainer's command line: its options, their defaults and the help text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "model/parameters.h"
#include "model/types.h"
#include "tools/trainer/toggles.h"

namespace trainer {

struct Options {
    std::string File;
    std::uint64_t Seed = 1;
    parameters::Parameters Run;  // --rate, --limit, --error-minimum, --delay, --ratio-step
    std::optional<std::uint64_t> Steps;
    Toggles Draw;  // all up unless --draw names them; with --images as a new window has them
    bool Drawing = false;
    std::string Images;             // --images: the pictures' folder
    std::uint64_t ImagesEvery = 0;  // --images-every: a frame every this many steps (0: none)
    std::string Dump;
    std::string Save;  // --save: the network at the end of the run
    std::string Load;  // --load: a saved network instead of drawn weights
    bool Force = false;  // --save may replace an existing file
    bool PrintSamples = false;
    bool Verbose = false;  // the training samples' table too
    bool Json = false;     // the report as one JSON object
    std::string Log;       // a CSV row every RatioStep steps

    // Training is asked for: no --steps, or a positive one (--steps 0 only evaluates).
    bool Trains() const { return !Steps || *Steps > 0; }
};

struct ParseOutcome {
    Options Parsed;
    bool Help = false;  // --help: print HelpText and end
    std::string Error;  // not empty: the command line is refused for this reason
};

// Reads the arguments after the program's name. The learning constant and the limit
// follow the window's parameter fields (straight to extended; NaN, infinities and
// numbers beyond the extended range refused); the integers must fit their variables.
ParseOutcome ParseOptions(int argc, const char* const* argv);

// The usage lines, with the name the trainer was started by (the last part of its
// path).
std::string UsageText(std::string_view program);
extern const char* const HelpText;

}  // namespace trainer
