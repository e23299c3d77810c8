// A trained network as text, so that a run can be continued or tried on other samples:
// the weights, the random generator's state and the statistics of training (the ring of
// results it saves), in a small versioned format described in szamjegy-trainer's man
// page. Reading and writing the file itself is the caller's.
//
//   szamjegy-network 2
//   inputs 42 hidden 11 outputs 10
//   steps 40000                      (training::StepsDone)
//   generator 123 456 ... 312        (the random generator's whole state)
//   ring 57 1 0100...                (RingPos, RingFilled, MissRing[1..101])
//   samples "data/optdigits-7x6.dcd" (the sample file it was trained on, as a JSON string; not read back)
//   seed 7                           (the seed that drew the first weights, or "unknown")
//   rate 0xb.333333333333333p-5 0.35 (the parameters of the run that took the latest steps)
//   limit 0xb.ep+3 95
//   error-minimum 0
//   input 1 1 -0x8.3126e978d4fdf3bp-10 -0.008
//   ...                              (InputWeights[h][k], h = 1..11, k = 1..42,
//   output 1 1 0x9.d495182a9930be1p-8 0.0384
//   ...                               then OutputWeights[o][h]: network::ForEachWeight)
//   check 89abcdef                   (CRC-32 of every byte before this line)
//
// A number is written as an exact hexadecimal float of its 80-bit value and, beside it,
// as the shortest decimal that reads back to the same value; the two must agree.
// Version 1 files (without the run's parameters and the check) are still read.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

#include "model/types.h"

namespace networkfile {

// The parameters that shape training, as a saved network records them.
struct RunParameters {
    std::optional<std::uint64_t> Seed;  // none: not known (continued from a version 1 file)
    Extended Rate = 0.0L;
    Extended LimitPercent = 0.0L;
    Word ErrorMinimum = 0;
};

// The text of the network as the model holds it now: the weights, the generator's
// state, StepsDone, the ring of the latest results and the run's parameters.
std::string NetworkText(const std::string& samplesName, const RunParameters& run);

// A network file refused: "PATH, line N: reason".
struct NetworkFileError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Puts the network of text (read from path) into the model: the weights, the
// generator's state, StepsDone and the ring, the rest of the statistics fresh as
// training::PrepareRun leaves them, and gives the parameters it records (nothing for a
// version 1 file). So a continued run starts from it as a new one from PrepareRun. Throws NetworkFileError, the model unchanged, for
// text that is not such a network or is damaged: a number whose two spellings differ,
// a generator that would draw only zeros, a ring that does not follow from the steps
// done, a step count of 2^63 or more, or (version 2) a check that does not match.
std::optional<RunParameters> LoadNetworkText(const std::string& text, const std::string& path);

}  // namespace networkfile
