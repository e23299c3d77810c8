// The arithmetic of one training step: hand-checked values, the hit test, exactness
// against the plain order of operations, and the floating-point failure.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "model/network.h"
#include "model/random.h"
#include "model/samples.h"
#include "model/training.h"
#include "training_fake_host.h"
#include "model/plainstep.h"

namespace training_test {
namespace {

using network::HiddenCount;
using network::InputCount;
using network::OutputCount;
using training::PlainStep;

void ZeroWeights()
{
    std::memset(network::InputWeights, 0, sizeof network::InputWeights);
    std::memset(network::OutputWeights, 0, sizeof network::OutputWeights);
}

// With every weight 0 each activation is exactly 0.5, so one step gives exact binary
// fractions: output deltas +-0.125, output weights +-0.5 x 0.125 x 0.5, hidden deltas
// from the changed output weights 10 x 0.125 x 0.03125 x 0.25, input weights 0.5 times that.
struct HandCase {
    const char* Name;
    int Digit;
    Extended OwnOutputWeight;  // output neuron of the digit (for digit 0: output 10)
};

class HandCheckedStep : public TrainingTest, public ::testing::WithParamInterface<HandCase> {};

TEST_P(HandCheckedStep, ChangesEveryWeightAsTheRuleSays)
{
    const HandCase c = GetParam();
    const std::vector<int> cells{1, 7, 42};
    UseSamples({{c.Digit, cells}, {5, {2, 3, 4, 5}}}, 1);  // sample 2 is a test sample, never drawn
    ZeroWeights();
    network::LearningRate = 0.5L;
    FakeHost host;
    host.StopAfter = 1;
    Run(host);

    const int own = c.Digit == 0 ? OutputCount : c.Digit;
    for (int o = 1; o <= OutputCount; ++o) {
        for (int h = 1; h <= HiddenCount; ++h) {
            EXPECT_EQ(network::OutputWeights[o][h], o == own ? c.OwnOutputWeight : -0.03125L) << o << "," << h;
        }
    }
    for (int h = 1; h <= HiddenCount; ++h) {
        for (int k = 1; k <= InputCount; ++k) {
            const bool set = k == 1 || k == 7 || k == 42;
            EXPECT_EQ(network::InputWeights[h][k], set ? 0.0048828125L : 0.0L) << h << "," << k;
        }
    }
    EXPECT_EQ(training::MissRing[101], 1);  // 0.5 stays below 0.95
}

INSTANTIATE_TEST_SUITE_P(Digits, HandCheckedStep,
                         ::testing::Values(HandCase{"Digit3", 3, 0.03125L},
                                           HandCase{"Digit0", 10, 0.03125L},
                                           // no digit: every output is trained towards 0
                                           HandCase{"NoDigit", 0, -0.03125L}),
                         CaseName());

struct HitCase {
    const char* Name;
    int Digit;
    Extended Limit;
    int Recorded;  // 1 miss, 0 hit
};

class HitTest : public TrainingTest, public ::testing::WithParamInterface<HitCase> {};

TEST_P(HitTest, OnlyTheOwnOutputReachingTheLimitIsAHit)
{
    const HitCase c = GetParam();
    UseSamples({{c.Digit, {3}}}, 1);
    ZeroWeights();  // every output is exactly 0.5
    network::RecognitionLimit = c.Limit;
    FakeHost host;
    host.StopAfter = 1;
    Run(host);
    EXPECT_EQ(training::MissRing[101], c.Recorded);
}

INSTANTIATE_TEST_SUITE_P(Limits, HitTest,
                         ::testing::Values(HitCase{"EqualToTheLimit", 4, 0.5L, 0},
                                           HitCase{"JustBelowTheLimit", 4, numbers::NextAfter(0.5L, 1.0L), 1},
                                           HitCase{"AboveTheLimit", 4, 0.25L, 0},
                                           HitCase{"NoDigitAlwaysMisses", 0, 0.0L, 1}),
                         CaseName());

// The step's paths: the weights as pairs of doubles or (when a weight or a change would
// not stay exact as a pair) the 80-bit weights.
struct ExactCase {
    const char* Name;
    bool NetworkDrawn;
    Extended Rate = 0.35L;
    Extended OddWeight = 0.0L;  // if not 0: one input and one output weight take it
    bool ZeroWeights = false;   // every weight starts at 0
};

class ExactStep : public TrainingTest, public ::testing::WithParamInterface<ExactCase> {};

TEST_P(ExactStep, ThousandsOfStepsMatchThePlainOrderBitForBit)
{
    const ExactCase c = GetParam();
    constexpr int kSteps = 4000;
    ReadShippedSamples();
    samples::Samples[2].Digit = 0;  // a training slot without a digit takes part too
    training::ErrorMinimum = 101;
    training::RatioStep = 0;
    network::LearningRate = c.Rate;
    if (c.ZeroWeights) {
        std::memset(network::InputWeights, 0, sizeof network::InputWeights);
        std::memset(network::OutputWeights, 0, sizeof network::OutputWeights);
    }
    if (c.OddWeight != 0.0L) {
        network::InputWeights[4][20] = c.OddWeight;
        network::OutputWeights[7][4] = c.OddWeight;
    }
    const Weights initial = Weights::Current();

    FakeHost host;
    host.NetworkDown = c.NetworkDrawn;
    host.StopAfter = kSteps;
    rng::RandSeed(7);
    Run(host);
    const Weights fast = Weights::Current();

    initial.Restore();
    rng::RandSeed(7);
    for (int step = 1; step <= kSteps; ++step) {
        PlainStep(static_cast<Word>(rng::Random(samples::TrainCount) + 1));
    }
    const Weights plain = Weights::Current();

    EXPECT_EQ(host.Steps, kSteps);
    EXPECT_GT(DifferentWeights(initial, plain), 200);
    EXPECT_EQ(DifferentWeights(fast, plain), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, ExactStep,
    ::testing::Values(ExactCase{"Pairs", false}, ExactCase{"PairsDrawn", true},
                      // weights the pairs cannot hold from the start
                      ExactCase{"WeightBelowTheFloor", false, 0.35L, 0x1.8p-1040L},
                      ExactCase{"MinusZeroWeight", true, 0.35L, -0.0L * 1},
                      ExactCase{"HugeWeight", false, 0.35L, 0x1p1001L},
                      // changes the pairs cannot hold: too small, too large
                      ExactCase{"TinyChanges", false, 0x1p-1020L, 0.0L, true},
                      ExactCase{"HugeChanges", false, 0x1p990L},
                      // the largest weight 56 units of its last place below the pairs' limit:
                      // the bound on the weights, raised by 16 units with each layer's changes,
                      // reaches the limit with the input weights' changes of the second step,
                      // after the output weights' changes and a whole step on the pairs
                      ExactCase{"LimitReachedByTheInputChanges", false, 0.35L, 0x1p1000L - 56 * 0x1p936L}),
    [](const ::testing::TestParamInfo<ExactCase>& info) { return std::string(info.param.Name); });

// Records, whenever the host draws, whether the network's weights are those of the
// plain steps so far.
class WeightWatchingHost : public FakeHost {
public:
    std::vector<Weights>* Expected = nullptr;  // after 0, 1, 2, ... plain steps
    int Mismatches = 0;
    int Checks = 0;
    void Check(int completedSteps)
    {
        ++Checks;
        Mismatches += DifferentWeights(Weights::Current(), (*Expected)[completedSteps]) != 0;
    }
    void EraseEdges() override { Check(Steps - 1); }
    void DrawNeuralNetwork() override
    {
        Check(Steps - 1);
        FakeHost::DrawNeuralNetwork();
    }
    void DrawProgressBar(const evaluation::RatioLevels& levels) override
    {
        Check(Steps);
        FakeHost::DrawProgressBar(levels);
    }
    void RedrawNetworkView() override
    {
        Check(Steps);
        FakeHost::RedrawNetworkView();
    }
};

TEST_F(TrainingTest, TheWeightsAreCurrentWheneverTheHostDraws)
{
    constexpr int kSteps = 300;
    ReadShippedSamples();
    training::ErrorMinimum = 101;
    training::RatioStep = 7;
    const Weights initial = Weights::Current();
    std::vector<Weights> expected{initial};
    rng::RandSeed(3);
    for (int step = 1; step <= kSteps; ++step) {
        PlainStep(static_cast<Word>(rng::Random(samples::TrainCount) + 1));
        expected.push_back(Weights::Current());
    }

    initial.Restore();
    WeightWatchingHost host;
    host.Expected = &expected;
    host.NetworkDown = false;
    host.StopAfter = kSteps;
    // the network toggle goes down and up during the run
    host.NetworkDownFrom = 100;
    host.NetworkDownThrough = 200;
    rng::RandSeed(3);
    Run(host);
    EXPECT_GT(host.Checks, 200);
    EXPECT_EQ(host.Mismatches, 0);
}

// Remembers the weights and the ring as every step begins.
class SnapshotHost : public FakeHost {
public:
    SnapshotHost() { Snapshot(); }
    Weights Before;
    std::uint8_t RingBefore[training::RingSize + 1];
    void StepBegins() override
    {
        FakeHost::StepBegins();
        Snapshot();
    }

private:
    void Snapshot()
    {
        Before = Weights::Current();
        std::memcpy(RingBefore, training::MissRing, sizeof RingBefore);
    }
};

struct FailureCase {
    const char* Name;
    Extended Rate;
    int Steps;  // steps begun before the run ended
};

class FloatingPointFailure : public TrainingTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(FloatingPointFailure, EndsTheRunWithTheWeightsFromBeforeTheStep)
{
    const FailureCase c = GetParam();
    ReadShippedSamples();
    training::ErrorMinimum = 101;
    network::LearningRate = c.Rate;
    SnapshotHost host;
    host.StopAfter = 50;  // a safety net: the first step already fails
    const EndReason reason = Run(host);

    EXPECT_EQ(reason, EndReason::FloatingPointError);
    EXPECT_EQ(host.Ended, EndReason::FloatingPointError);
    EXPECT_EQ(host.Steps, c.Steps);
    EXPECT_EQ(DifferentWeights(host.Before, Weights::Current()), 0);
    EXPECT_EQ(std::memcmp(host.RingBefore, training::MissRing, sizeof host.RingBefore), 0);
    EXPECT_EQ(training::RingPos, 101);
    for (int h = 1; h <= HiddenCount; ++h) {
        for (int k = 1; k <= InputCount; ++k) {
            ASSERT_TRUE(numbers::IsFinite(network::InputWeights[h][k]));
        }
    }
    // the end sequence ran: the bars, sample 1 shown again, then the notice
    ASSERT_GE(host.Calls.size(), 3u);
    EXPECT_EQ(host.Calls.back().What, 'e');
    EXPECT_FALSE(host.Calls.back().Active);
    EXPECT_EQ(samples::CurrentSample, 1);
}

INSTANTIATE_TEST_SUITE_P(AbsurdLearningConstants, FloatingPointFailure,
                         ::testing::Values(FailureCase{"Rate1e4000", 1e4000L, 1},
                                           FailureCase{"RateInfinity", std::numeric_limits<Extended>::infinity(), 0},
                                           FailureCase{"RateNaN", std::numeric_limits<Extended>::quiet_NaN(), 0}),
                         CaseName());

}  // namespace
}  // namespace training_test
