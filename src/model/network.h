// The 42-11-10 network: logistic neurons, no bias terms, all in extended precision.
// Arrays are numbered from 1 as the neurons are; slot 0 is never used.
#pragma once

#include "numbers/exponential.h"
#include "model/grid.h"
#include "model/types.h"

namespace network {

inline constexpr int InputCount = grid::CellCount;  // input k is the grid's cell k
inline constexpr int HiddenCount = 11;
inline constexpr int OutputCount = digitcode::CodeCount;  // output d: digit code d

extern Extended Inputs[InputCount + 1];
extern Extended Hidden[HiddenCount + 1];
extern Extended Outputs[OutputCount + 1];
// InputWeights[h][k] joins input k to hidden neuron h.
extern Extended InputWeights[HiddenCount + 1][InputCount + 1];
// OutputWeights[o][h] joins hidden neuron h to output neuron o.
extern Extended OutputWeights[OutputCount + 1][HiddenCount + 1];

// Factor of every weight change in a training step.
extern Extended LearningRate;
// A training sample counts as recognised when its own output reaches this value.
extern Extended RecognitionLimit;

// The logistic function 1 / (e^(-x) + 1). Saturates to 0 where e^(-x) would overflow
// the extended range (x < -LargestExpArgument), raising no floating-point flag: the
// true result there is below 1e-4932.
inline Extended Sigmoid(Extended x)
{
    if (x < -numbers::LargestExpArgument) {
        return 0.0L;
    }
    const Extended e = numbers::Exp(-x);
    return 1.0L / (e + 1.0L);
}

// Forward pass: all of Hidden from Inputs, then all of Outputs from Hidden. Every
// sum runs in ascending order with each product added to the running sum.
void CalculateNeuralNetwork();

// The same forward pass on arrays of the caller's (numbered from 1), with the
// network's weights; several threads may run it at once while the weights stay.
void ForwardPass(const Extended* inputs, Extended* hidden, Extended* outputs);

// The same for a sample's cells, 1 at the listed inputs (ascending, as SetCells gives
// them) and 0 elsewhere, without an array of inputs: the same bits as ForwardPass on
// those inputs.
void CellForwardPass(const int* active, int activeCount, Extended* hidden, Extended* outputs);

// Writes the numbers of the inputs that are not exactly 0 into active (room for
// InputCount), in ascending order, and returns how many there are.
int ActiveInputs(const Extended* inputs, int* active);

// Whether each of the listed inputs is exactly 1 (+1.0, the value of a set cell).
bool OnlyOnes(const Extended* inputs, const int* active, int activeCount);

// The desired value of output o for a sample with this digit code: 1 or 0.
Word TargetValue(Word o, Word digit);

inline constexpr int WeightCount = HiddenCount * InputCount + OutputCount * HiddenCount;

// The two layers of weights: Layer::Input is InputWeights[to][from] (from an input to
// a hidden neuron), Layer::Output is OutputWeights[to][from] (from a hidden neuron to
// an output).
enum class Layer { Input, Output };

// Calls visit(weight, layer, to, from) for each of the WeightCount weights once, in the
// network's one order of them: InputWeights[h][k] for h = 1..HiddenCount, each for
// k = 1..InputCount, then OutputWeights[o][h] for o = 1..OutputCount, each for
// h = 1..HiddenCount. The random draw, the dump and the saved network take this order.
template <typename Visit>
void ForEachWeight(Visit&& visit)
{
    for (int h = 1; h <= HiddenCount; ++h) {
        for (int k = 1; k <= InputCount; ++k) {
            visit(InputWeights[h][k], Layer::Input, h, k);
        }
    }
    for (int o = 1; o <= OutputCount; ++o) {
        for (int h = 1; h <= HiddenCount; ++h) {
            visit(OutputWeights[o][h], Layer::Output, o, h);
        }
    }
}

// Gives every weight, in the order of ForEachWeight, a new value (r - 9999) / 100000,
// r uniform in [0, 19999).
void RandomizeWeights();

// Start-up state: seeds the generator from the clock, randomises the weights, loads
// the (empty) sample slot 1 into the inputs and sets every activation to 1.0.
void InitializeNeuralNetwork();

}  // namespace network
