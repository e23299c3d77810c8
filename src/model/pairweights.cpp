#include "model/pairweights.h"

namespace network {

namespace {

// A weight the pairs hold exactly, with room for the changes of many steps.
bool Fits(Extended w)
{
    const Extended magnitude = numbers::Abs(w);
    return (w == 0.0L && !numbers::SignBit(w)) || (magnitude >= kPairFloor && magnitude < kPairLimit);
}

// Weights with all 64 significant bits in use, of the sizes the network has.
constexpr Extended kFullMantissa = 1.0L + 0x1p-11L + 0x1p-40L + 0x1p-63L;

}  // namespace

bool PairsExact()
{
    for (const Extended w : {kFullMantissa * 0x3.26p-8L, -kFullMantissa * 3.75L, kFullMantissa * 0x1p-1000L, -kFullMantissa * 0x1.99p-4L}) {
        WeightPair pair;
        SetPair(pair, w);
        const Extended back = FromPair(pair);
        if (!numbers::SameBits(back, w)) {
            return false;
        }
    }
    return true;
}

namespace {
const bool pairsExactHere = PairsExact();
}

bool PairWeights::Load()
{
    if (!pairsExactHere) {
        return false;
    }
    Extended bound = 0.0L;
    bool fits = true;
    auto take = [&](Extended w, WeightPair& pair) {
        if (!Fits(w)) {
            fits = false;  // and no conversion, which could raise a flag
            return;
        }
        const Extended magnitude = numbers::Abs(w);
        bound = magnitude > bound ? magnitude : bound;
        SetPair(pair, w);
    };
    for (int h = 1; h <= HiddenCount; ++h) {
        for (int k = 1; k <= InputCount; ++k) {
            take(InputWeights[h][k], Input[k][h]);
        }
    }
    OutputRows& output = outputs_[current_];
    for (int o = 1; o <= OutputCount; ++o) {
        for (int h = 1; h <= HiddenCount; ++h) {
            take(OutputWeights[o][h], output[h][o]);
        }
    }
    Bound = bound;
    return fits;
}

void PairWeights::Store() const
{
    for (int h = 1; h <= HiddenCount; ++h) {
        for (int k = 1; k <= InputCount; ++k) {
            InputWeights[h][k] = FromPair(Input[k][h]);
        }
    }
    for (int o = 1; o <= OutputCount; ++o) {
        for (int h = 1; h <= HiddenCount; ++h) {
            OutputWeights[o][h] = FromPair(Output()[h][o]);
        }
    }
}

namespace {

// The activations of neurons first..first+N-1: their weighted sums over the listed
// sources side by side (independent chains that the processor overlaps), each still in
// ascending order of its sources, then the sigmoid of each. rows[s][n] is the weight
// from source s to neuron n. With OnlyOnes every value is exactly 1, and the products
// (w * 1 = w) are left out.
template <int N, bool OnlyOnes, int Width>
void Activations(const WeightPair (*rows)[Width], const Extended* values, const int* sources, int count, int first,
                 Extended* activations)
{
    Extended acc[N];
    for (int j = 0; j < N; ++j) {
        acc[j] = 0.0L;
    }
    for (int i = 0; i < count; ++i) {
        const int s = sources[i];
        const WeightPair* row = &rows[s][first];
        if constexpr (OnlyOnes) {
            for (int j = 0; j < N; ++j) {
                acc[j] = FromPair(row[j]) + acc[j];
            }
        } else {
            const Extended value = values[s];
            for (int j = 0; j < N; ++j) {
                acc[j] = FromPair(row[j]) * value + acc[j];
            }
        }
    }
    // Straight from the registers: a detour through an array of sums would cost more
    // than the sums.
    for (int j = 0; j < N; ++j) {
        activations[first + j] = Sigmoid(acc[j]);
    }
}

constexpr int kAllHidden[HiddenCount] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};

}  // namespace

void PairForwardPass(const PairWeights& weights, const Extended* inputs, const int* active, int activeCount,
                     bool onlyOnes, Extended* hidden, Extended* outputs)
{
    // Inputs exactly 0 are skipped, as in ForwardPass (the reason is written there).
    // Every hidden sum is formed before the first output sum reads an activation.
    if (onlyOnes) {
        Activations<6, true>(weights.Input, inputs, active, activeCount, 1, hidden);
        Activations<5, true>(weights.Input, inputs, active, activeCount, 7, hidden);
    } else {
        Activations<6, false>(weights.Input, inputs, active, activeCount, 1, hidden);
        Activations<5, false>(weights.Input, inputs, active, activeCount, 7, hidden);
    }
    Activations<5, false>(weights.Output(), hidden, kAllHidden, HiddenCount, 1, outputs);
    Activations<5, false>(weights.Output(), hidden, kAllHidden, HiddenCount, 6, outputs);
}

}  // namespace network
