// The rules the trainer's outputs (--dump, --save, --log and the pictures of --images)
// must keep before a run starts, so that none replaces an input or another output.
//
// Decisions of this tool:
//  - Names are compared through symbolic links (dangling ones too, see
//    tools/common/output_place.h), so "no two outputs may name one file" holds for a
//    link to another output, a link into the pictures' folder and a picture's name in
//    that folder that is a link to an input or an output.
//  - Outputs that are one device (/dev/null, a terminal) replace nothing of each other.
//  - --save may replace the network it continues (with --force); it may not replace
//    any other input or output.
#pragma once

#include <string>

#include "tools/trainer/trainer_options.h"

namespace trainer {

// Why the outputs of options cannot be written as asked, or "" when they can: one that
// would replace the sample file or the network to load, two that name one file, an
// output among the pictures, a picture that is a link to an input or an output, and a
// saved network that would replace a file without --force.
std::string RefusedOutputs(const Options& options);

}  // namespace trainer
