// The training step in the plain order the rules are written, every sum ascending
// over all inputs: the reference that the fast step must match bit for bit, and the
// speed it is measured against. Not used by a run.
#pragma once

#include "model/network.h"
#include "model/samples.h"

namespace training {

inline void PlainForwardPass()
{
    using namespace network;
    for (int h = 1; h <= HiddenCount; ++h) {
        Extended sum = 0.0L;
        for (int k = 1; k <= InputCount; ++k) {
            sum = sum + InputWeights[h][k] * Inputs[k];
        }
        Hidden[h] = Sigmoid(sum);
    }
    for (int o = 1; o <= OutputCount; ++o) {
        Extended sum = 0.0L;
        for (int h = 1; h <= HiddenCount; ++h) {
            sum = sum + OutputWeights[o][h] * Hidden[h];
        }
        Outputs[o] = Sigmoid(sum);
    }
}

inline void PlainBackpropagation(Word d)
{
    using namespace network;
    Extended outputDelta[OutputCount + 1];
    Extended hiddenDelta[HiddenCount + 1];
    for (int o = 1; o <= OutputCount; ++o) {
        outputDelta[o] = (TargetValue(static_cast<Word>(o), d) - Outputs[o]) * ((1 - Outputs[o]) * Outputs[o]);
    }
    for (int h = 1; h <= HiddenCount; ++h) {
        for (int o = 1; o <= OutputCount; ++o) {
            OutputWeights[o][h] = LearningRate * outputDelta[o] * Hidden[h] + OutputWeights[o][h];
        }
    }
    for (int h = 1; h <= HiddenCount; ++h) {
        Extended s = 0.0L;
        for (int o = 1; o <= OutputCount; ++o) {
            s = s + outputDelta[o] * OutputWeights[o][h];
        }
        hiddenDelta[h] = s * ((1 - Hidden[h]) * Hidden[h]);
    }
    for (int k = 1; k <= InputCount; ++k) {
        for (int h = 1; h <= HiddenCount; ++h) {
            InputWeights[h][k] = LearningRate * hiddenDelta[h] * Inputs[k] + InputWeights[h][k];
        }
    }
}

// One plain step on the sample sampleNumber: load, forward pass, back-propagation.
inline void PlainStep(Word sampleNumber)
{
    samples::CurrentSample = sampleNumber;
    samples::LoadCurrentSample();
    PlainForwardPass();
    PlainBackpropagation(samples::Samples[sampleNumber].Digit);
}

}  // namespace training
