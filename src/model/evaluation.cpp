#include "model/evaluation.h"

#include "model/network.h"
#include "model/samples.h"

namespace evaluation {
namespace {

struct Sums {
    Extended Correct = 0.0L;
    Extended Wrong = 0.0L;
};

// Adds the current sample's outputs to the sums of its group.
void EvaluateCurrent(Sums& sums)
{
    using network::Outputs;
    samples::LoadCurrentSample();
    network::CalculateNeuralNetwork();
    const int d = samples::SampleAt(samples::CurrentSample).Digit;
    if (d >= 1 && d <= network::OutputCount) {
        sums.Correct += Outputs[d];
    }
    Extended largest = 0.0L;
    for (int i = 1; i <= network::OutputCount; ++i) {
        if (i != d && Outputs[i] > largest) {
            largest = Outputs[i];
        }
    }
    sums.Wrong += largest;
}

Levels Mean(const Sums& sums, Word count)
{
    if (count == 0) {
        return {};
    }
    return {sums.Correct / count * 100.0L, sums.Wrong / count * 100.0L};
}

}  // namespace

RatioLevels EvaluateSamples()
{
    using samples::CurrentSample;
    using samples::TrainCount;
    using samples::UsedCount;

    Sums training;
    Sums test;
    if (TrainCount >= 1) {
        for (CurrentSample = 1; CurrentSample <= TrainCount; ++CurrentSample) {
            EvaluateCurrent(training);
        }
    }
    Sums all = training;
    if (UsedCount >= TrainCount + 1) {
        for (CurrentSample = TrainCount + 1; CurrentSample <= UsedCount; ++CurrentSample) {
            EvaluateCurrent(test);
        }
    }
    all.Correct += test.Correct;
    all.Wrong += test.Wrong;

    RatioLevels levels;
    levels.Training = Mean(training, TrainCount);
    levels.Test = UsedCount != TrainCount ? Mean(test, static_cast<Word>(UsedCount - TrainCount)) : Levels{};
    levels.All = Mean(all, UsedCount);
    return levels;
}

}  // namespace evaluation
