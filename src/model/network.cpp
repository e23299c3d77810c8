#include "model/network.h"

#include <cmath>

#include "model/random.h"
#include "model/samples.h"

namespace network {

Extended Inputs[InputCount + 1];
Extended Hidden[HiddenCount + 1];
Extended Outputs[OutputCount + 1];
Extended InputWeights[HiddenCount + 1][InputCount + 1];
Extended OutputWeights[OutputCount + 1][HiddenCount + 1];

Extended LearningRate = 0.35L;
Extended RecognitionLimit = 0.95L;

namespace {
// Beyond this, e^(-x) would overflow the extended range (ln of the largest value is
// 11356.52...); the true result there is below 1e-4932, so it is taken as 0.
constexpr Extended kSaturation = -11356.5L;
}

Extended Sigmoid(Extended x)
{
    if (x < kSaturation) {
        return 0.0L;
    }
    const Extended e = std::exp(-x);
    return 1.0L / (e + 1.0L);
}

void CalculateNeuralNetwork()
{
    for (int h = 1; h <= HiddenCount; ++h) {
        Extended sum = 0.0L;
        for (int k = 1; k <= InputCount; ++k) {
            sum = InputWeights[h][k] * Inputs[k] + sum;
        }
        Hidden[h] = Sigmoid(sum);
    }
    for (int o = 1; o <= OutputCount; ++o) {
        Extended sum = 0.0L;
        for (int h = 1; h <= HiddenCount; ++h) {
            sum = OutputWeights[o][h] * Hidden[h] + sum;
        }
        Outputs[o] = Sigmoid(sum);
    }
}

Word TargetValue(Word o, Word digit) { return o == digit ? 1 : 0; }

void RandomizeWeights()
{
    auto draw = [] { return (static_cast<Extended>(rng::Random(19999)) - 9999.0L) / 100000.0L; };
    for (int h = 1; h <= HiddenCount; ++h) {
        for (int k = 1; k <= InputCount; ++k) {
            InputWeights[h][k] = draw();
        }
    }
    for (int o = 1; o <= OutputCount; ++o) {
        for (int h = 1; h <= HiddenCount; ++h) {
            OutputWeights[o][h] = draw();
        }
    }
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
