// The network's weights as exact pairs of doubles, a working copy for the hot loops:
// two 64-bit loads and an addition give a weight back bit for bit, where an 80-bit
// load or store costs several times more.
//
// A weight w is kept as Hi = w rounded to double and Lo = w - Hi. The 64-bit mantissa
// of w ends at most 11 bits below Hi's, so Lo has at most 11 significant bits, and a
// double holds it exactly whenever w is a whole multiple of 2^-1074 (true of 0 and of
// every |w| >= 2^-1011); Hi + Lo, added at the x87's 64-bit precision, is then w
// exactly. A sum of two such multiples rounded to 64 bits is again one, so a weight
// stays exact under a change whose size is 0 or at least 2^-1011. Weights that would
// leave this range (or -0, which the pair would give back as +0) are never kept here:
// whoever uses the pairs checks first and takes the 80-bit path instead.
#pragma once

#include "model/network.h"

namespace network {

struct WeightPair {
    double Hi;
    double Lo;
};

// Weights of this magnitude or more are not kept as pairs, so that a weight and the
// changes of a few steps never come near the largest double.
inline constexpr int kPairLimitExponent = 1000;
inline constexpr Extended kPairLimit = 0x1p1000L;
// Changes and weights of this magnitude or more (or exactly 0) stay exact as pairs.
inline constexpr int kPairFloorExponent = -1011;
inline constexpr Extended kPairFloor = 0x1p-1011L;

// Pairs pay where an 80-bit load or store is slow: on the x87. The software type reads
// its fields at no cost, and a pair would cost it an addition per weight read, so its
// steps and evaluations keep to the 80-bit weights (the same bits either way).
inline constexpr bool kPairsPay = !SZ_SOFT_EXTENDED;

// Whether pairs give weights back bit for bit on this machine: the x87 must add at its
// full 64-bit precision. Checked once at start-up on a few fixed weights; Load refuses
// every weight when the check failed, so the 80-bit weights are used throughout.
bool PairsExact();

struct PairWeights {
    // Input[k][h] = InputWeights[h][k]: the eleven weights of one input side by side.
    WeightPair Input[InputCount + 1][HiddenCount + 1];
    // An upper bound on the magnitude of every weight held.
    Extended Bound = 0.0L;

    // Output()[h][o] = OutputWeights[o][h]. Two sets are kept, one of them current: a
    // training step writes the changed output weights into the spare set and makes it
    // current once the step can no longer be refused, so that a refused step has
    // nothing to put back.
    using OutputRows = WeightPair[HiddenCount + 1][OutputCount + 1];
    const OutputRows& Output() const { return outputs_[current_]; }
    OutputRows& SpareOutput() { return outputs_[1 - current_]; }
    void TakeSpareOutput() { current_ = 1 - current_; }

    // Takes the weights from InputWeights and OutputWeights. Returns false, keeping
    // nothing usable, when a weight cannot be held exactly (or pairs are not exact here).
    bool Load();
    // Writes the weights back into InputWeights and OutputWeights.
    void Store() const;

private:
    OutputRows outputs_[2];
    int current_ = 0;
};

// Stores w into the pair p: w rounded to double, then the difference (exact). On the
// x87 written out so that the compiler does not gather the two halves in a vector
// register, a detour through memory that costs several times more.
inline void SetPair(WeightPair& p, Extended w)
{
#if SZ_SOFT_EXTENDED
    p.Hi = static_cast<double>(w);
    p.Lo = static_cast<double>(w - p.Hi);
#else
    asm("fstl %0" : "=m"(p.Hi) : "t"(w));
    const Extended lo = w - p.Hi;
    asm("fstpl %0" : "=m"(p.Lo) : "t"(lo) : "st");
#endif
}

inline Extended FromPair(const WeightPair& p) { return static_cast<Extended>(p.Hi) + p.Lo; }

// The forward pass with the weights of `weights`: every sum, product and activation
// bit for bit those of ForwardPass. Arrays numbered from 1, as there; active lists the
// inputs that are not 0 (see ActiveInputs). With onlyOnes every listed input is exactly
// 1 (a set cell) and inputs is not read.
void PairForwardPass(const PairWeights& weights, const Extended* inputs, const int* active, int activeCount,
                     bool onlyOnes, Extended* hidden, Extended* outputs);

}  // namespace network
