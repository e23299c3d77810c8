// The program's one pseudo-random generator: the weights of a fresh network and the
// samples that training draws come from the same sequence.
#pragma once

#include <cstdint>
#include <random>
#include <string>

namespace rng {

// Seeds the generator from the time of day. The program does this once, at start-up.
void Randomize();

// Seeds the generator with a fixed value, so that tests and benchmarks repeat.
void RandSeed(std::uint64_t seed);

// The generator's whole state as text (decimal numbers separated by spaces), and back:
// a generator given a state draws what the one it was taken from would have drawn.
// SetGeneratorState returns false, the generator unchanged, for text that is not a state.
std::string GeneratorState();
bool SetGeneratorState(const std::string& state);
// Takes the state of a generator read already.
void SetGenerator(const std::mt19937_64& state);

// A uniformly distributed integer r with 0 <= r < n; n must be at least 1.
std::uint32_t Random(std::uint32_t n);

}  // namespace rng
