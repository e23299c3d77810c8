#include "model/network.h"

#include <cmath>

#include "model/parameters.h"
#include "model/random.h"
#include "model/samples.h"

namespace network {

Extended Inputs[InputCount + 1];
Extended Hidden[HiddenCount + 1];
Extended Outputs[OutputCount + 1];
Extended InputWeights[HiddenCount + 1][InputCount + 1];
Extended OutputWeights[OutputCount + 1][HiddenCount + 1];

Extended LearningRate = parameters::Parameters{}.LearningRate;
Extended RecognitionLimit = parameters::LimitFraction(parameters::Parameters{}.LimitPercent);

namespace {

// The weighted sums of neurons first..first+N-1 over the listed inputs, side by side:
// the chains are independent, so the processor overlaps them. With Ones every listed
// value is exactly 1, and the weights are added without the product.
template <int N, bool Ones, int Width>
void Sums(const Extended (*weights)[Width], const Extended* values, const int* active, int activeCount,
          int first, Extended* sums)
{
    Extended acc[N];
    for (int j = 0; j < N; ++j) {
        acc[j] = 0.0L;
    }
    for (int i = 0; i < activeCount; ++i) {
        const int k = active[i];
        if constexpr (Ones) {
            for (int j = 0; j < N; ++j) {
                acc[j] = weights[first + j][k] + acc[j];
            }
        } else {
            const Extended value = values[k];
            for (int j = 0; j < N; ++j) {
                acc[j] = weights[first + j][k] * value + acc[j];
            }
        }
    }
    for (int j = 0; j < N; ++j) {
        sums[first + j] = acc[j];
    }
}

// The weighted sums of neurons 1..count, two at a time.
template <bool Ones = false, int Width>
void AllSums(const Extended (*weights)[Width], const Extended* values, const int* active, int activeCount,
             int count, Extended* sums)
{
    int n = 1;
    for (; n + 1 <= count; n += 2) {
        Sums<2, Ones>(weights, values, active, activeCount, n, sums);
    }
    if (n == count) {
        Sums<1, Ones>(weights, values, active, activeCount, n, sums);
    }
}

constexpr int kAllHidden[HiddenCount] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};

}  // namespace

int ActiveInputs(const Extended* inputs, int* active)
{
    int count = 0;
    for (int k = 1; k <= InputCount; ++k) {
        active[count] = k;  // kept only when the input is not 0 (of either sign); no branch to mispredict
        count += !numbers::FieldsOf(inputs[k]).IsZero();
    }
    return count;
}

bool OnlyOnes(const Extended* inputs, const int* active, int activeCount)
{
    bool ones = true;
    for (int i = 0; i < activeCount; ++i) {
        const numbers::ExtendedFields f = numbers::FieldsOf(inputs[active[i]]);
        ones &= f.Mantissa == 0x8000000000000000u && f.SignExponent == 0x3fff;
    }
    return ones;
}

namespace {

// The forward pass over the listed inputs, the others exactly 0 (see ForwardPass); with
// ones every listed input is exactly 1 and inputs is not read.
void ForwardPassOver(const Extended* inputs, const int* active, int activeCount, bool ones, Extended* hidden,
                     Extended* outputs)
{
    Extended sums[HiddenCount + 1];
    if (ones) {
        AllSums<true>(InputWeights, inputs, active, activeCount, HiddenCount, sums);
    } else {
        AllSums(InputWeights, inputs, active, activeCount, HiddenCount, sums);
    }
    for (int h = 1; h <= HiddenCount; ++h) {
        hidden[h] = Sigmoid(sums[h]);
    }
    AllSums(OutputWeights, hidden, kAllHidden, HiddenCount, OutputCount, sums);
    for (int o = 1; o <= OutputCount; ++o) {
        outputs[o] = Sigmoid(sums[o]);
    }
}

}  // namespace

void ForwardPass(const Extended* inputs, Extended* hidden, Extended* outputs)
{
    // Inputs that are exactly 0 are skipped, which changes no bit of any sum: their
    // product with a weight (always finite) is +0 or -0; a sum that starts at +0 never
    // becomes -0 (x + y is -0 only when both are -0); and adding +0 or -0 leaves every
    // other value unchanged. The remaining terms are added in the same ascending order.
    // Where they are all 1 (the set cells of a sample), each product is its weight bit
    // for bit (the weights are finite numbers), and the weights are added as they are.
    int active[InputCount];
    const int activeCount = ActiveInputs(inputs, active);
    ForwardPassOver(inputs, active, activeCount, OnlyOnes(inputs, active, activeCount), hidden, outputs);
}

void CellForwardPass(const int* active, int activeCount, Extended* hidden, Extended* outputs)
{
    ForwardPassOver(nullptr, active, activeCount, true, hidden, outputs);
}

void CalculateNeuralNetwork() { ForwardPass(Inputs, Hidden, Outputs); }

Word TargetValue(Word o, Word digit) { return o == digit ? 1 : 0; }

void RandomizeWeights()
{
    ForEachWeight([](Extended& weight, Layer, int, int) {
        weight = (static_cast<Extended>(rng::Random(19999)) - 9999.0L) / 100000.0L;
    });
}

void InitializeNeuralNetwork()
{
    rng::Randomize();
    RandomizeWeights();
    samples::CurrentSample = 1;
    samples::LoadCurrentSample();
    for (int h = 1; h <= HiddenCount; ++h) {
        Hidden[h] = 1.0L;
    }
    for (int o = 1; o <= OutputCount; ++o) {
        Outputs[o] = 1.0L;
    }
}

}  // namespace network
