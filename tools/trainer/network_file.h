// A trained network on disk, so that a run can be continued or tried on other samples:
// a small versioned text format of the trainer's own, described in its man page.
//
//   szamjegy-network 1
//   inputs 42 hidden 11 outputs 10
//   steps 40000                      (training::StepsDone)
//   generator 123 456 ... 312        (the random generator's whole state)
//   ring 57 1 0100...                (RingPos, RingFilled, MissRing[1..101])
//   samples data/optdigits-7x6.dcd   (the sample file it was trained on; not read back)
//   input 1 1 -0x8.3126e978d4fdf3bp-10 -0.008
//   ...                              (InputWeights[h][k], h = 1..11, k = 1..42)
//   output 1 1 0x9.d495182a9930be1p-8 0.0384
//   ...                              (OutputWeights[o][h], o = 1..10, h = 1..11)
//
// A weight is written as an exact hexadecimal float of its 80-bit value and, beside it,
// as a decimal for people, which is not read back.
#pragma once

#include <stdexcept>
#include <string>

namespace trainer {

// The text of the network as the model holds it now: the weights, the generator's
// state, StepsDone and the ring of the latest results.
std::string NetworkText(const std::string& samplesName);

// A network file refused: "PATH, line N: reason".
struct NetworkFileError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Puts the network of text (read from path) into the model: the weights, the
// generator's state, StepsDone and the ring. Throws NetworkFileError, the model
// unchanged, for text that is not such a network or is damaged.
void LoadNetworkText(const std::string& text, const std::string& path);

}  // namespace trainer
