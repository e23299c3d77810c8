#include "model/evaluation.h"

#include <algorithm>

#include "model/confusion.h"
#include "model/grid.h"
#include "model/network.h"
#include "model/pairweights.h"
#include "model/samples.h"
#include "model/workpool.h"

namespace evaluation {
namespace {

using network::OutputCount;

// What one sample adds to the sums of its group, and those sums.
struct Sums {
    Extended Correct = 0.0L;
    Extended Wrong = 0.0L;
};

// Per sample, filled before anything is added, so that the samples can be evaluated
// on every thread of the pool and still be summed in sample order, bit for bit as one
// thread would.
Sums contributions[samples::MaxSamples + 1];

// The weights of this evaluation as exact pairs, when every weight fits them; the
// passes then give the same bits faster.
network::PairWeights pairs;
bool pairsHeld = false;

// Where the passes put each sample's verdict, when the confusions are asked for.
confusion::Verdict* verdicts = nullptr;

Sums Score(int digit, const Extended* outputs)
{
    Sums c;
    if (digitcode::IsDigit(digit)) {
        c.Correct = outputs[digit];
    }
    for (int i = 1; i <= OutputCount; ++i) {
        if (i != digit && outputs[i] > c.Wrong) {
            c.Wrong = outputs[i];
        }
    }
    return c;
}

void EvaluateRange(int first, int last)
{
    Extended hidden[network::HiddenCount + 1];
    Extended outputs[OutputCount + 1];
    for (int n = first; n <= last; ++n) {
        const samples::SampleRecord& sample = samples::SampleAt(static_cast<Word>(n));
        // The inputs would be the cells, 1 where set and 0 elsewhere.
        int active[network::InputCount];
        const int activeCount = samples::SetCells(sample, active);
        if (pairsHeld) {
            network::PairForwardPass(pairs, nullptr, active, activeCount, true, hidden, outputs);
        } else {
            network::CellForwardPass(active, activeCount, hidden, outputs);
        }
        contributions[n] = Score(sample.Digit, outputs);
        if (verdicts != nullptr) {
            verdicts[n] = confusion::Judge(sample.Digit, outputs, network::RecognitionLimit);
        }
    }
}

// The samples of one part of the work: enough that a part costs far more than handing
// it to a thread, few enough that the parts spread evenly over the threads of a busy
// machine.
constexpr int kSamplesPerPart = 64;

void EvaluateAll(int count)
{
    pairsHeld = network::kPairsPay && pairs.Load();
    const int parts = (count + kSamplesPerPart - 1) / kSamplesPerPart;
    workpool::ForEachPart(parts, [count](int part) {
        const int first = part * kSamplesPerPart + 1;
        EvaluateRange(first, std::min(count, first + kSamplesPerPart - 1));
    });
}

Sums Add(Sums sums, int first, int last)
{
    for (int n = first; n <= last; ++n) {
        sums.Correct += contributions[n].Correct;
        sums.Wrong += contributions[n].Wrong;
    }
    return sums;
}

Levels Mean(const Sums& sums, Word count)
{
    if (count == 0) {
        return {};
    }
    return {sums.Correct / count * 100.0L, sums.Wrong / count * 100.0L};
}

}  // namespace

RatioLevels EvaluateSamples(Confusions confusions)
{
    using samples::TrainCount;
    using samples::UsedCount;

    const int last = std::max(TrainCount, UsedCount);
    verdicts = confusions == Confusions::Publish ? confusion::Draft() : nullptr;
    EvaluateAll(last);
    if (verdicts != nullptr) {
        confusion::Publish(TrainCount, UsedCount, network::RecognitionLimit);
    }

    const Sums training = Add({}, 1, TrainCount);
    const Sums test = Add({}, TrainCount + 1, UsedCount);
    Sums all = training;
    all.Correct += test.Correct;
    all.Wrong += test.Wrong;

    RatioLevels levels;
    levels.Training = Mean(training, TrainCount);
    levels.Test = UsedCount != TrainCount ? Mean(test, static_cast<Word>(UsedCount - TrainCount)) : Levels{};
    levels.All = Mean(all, UsedCount);

    return levels;
}

}  // namespace evaluation
