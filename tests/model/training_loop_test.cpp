// The run loop: ring and graph timing, the two ways a run ends by itself, the bar
// redraw interval, the drawing pause and the end sequence.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "model/network.h"
#include "model/samples.h"
#include "model/training.h"
#include "training_fake_host.h"

namespace training_test {
namespace {

using Columns = std::vector<std::pair<int, int>>;

class TrainingLoop : public TrainingTest {
protected:
    void SetUp() override
    {
        TrainingTest::SetUp();
        ReadShippedSamples();
    }
    // A limit of 0 makes every step a hit; one above 1 makes every step a miss.
    static void EveryStepHits(bool hits) { network::RecognitionLimit = hits ? 0.0L : 2.0L; }
};

// After a reset step 1 writes ring entry 101, step n > 1 entry n - 1; with every step
// a hit the miss count after step n > 1 is 101 - n.
struct EndCase {
    const char* Name;
    Word ErrorMinimum;
    bool Hits;
    bool GraphDown;
    int Steps;  // steps of the run
    EndReason Reason;
};

class RunEnd : public TrainingLoop, public ::testing::WithParamInterface<EndCase> {};

TEST_P(RunEnd, FollowsTheMissCountFromTheSecondStep)
{
    const EndCase c = GetParam();
    training::ErrorMinimum = c.ErrorMinimum;
    EveryStepHits(c.Hits);
    FakeHost host;
    host.GraphDown = c.GraphDown;
    host.StopAfter = 300;
    EXPECT_EQ(Run(host), c.Reason);
    EXPECT_EQ(host.Steps, c.Steps);
    if (c.GraphDown) {
        ASSERT_EQ(host.Columns.size(), static_cast<std::size_t>(c.Steps - 1));  // none in step 1
        EXPECT_EQ(host.Columns.front(), std::make_pair(0, c.Hits ? 99 : 101));
    } else {
        EXPECT_TRUE(host.Columns.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RunEnd,
    ::testing::Values(
        // the count of 100 after step 1 is never tested
        EndCase{"Minimum100NeverAfterStep1", 100, true, true, 300, EndReason::StopRequested},
        EndCase{"Minimum99AtStep2", 99, true, true, 2, EndReason::ErrorMinimumReached},
        EndCase{"Minimum0AtStep101", 0, true, true, 101, EndReason::ErrorMinimumReached},
        EndCase{"Minimum0WithTheGraphOff", 0, true, false, 101, EndReason::ErrorMinimumReached},
        // above 100 only the stop button ends a run, even with all 101 missed
        EndCase{"Minimum101OnlyByStop", 101, false, true, 300, EndReason::StopRequested},
        EndCase{"Minimum65535OnlyByStop", 65535, false, true, 300, EndReason::StopRequested}),
    CaseName());

TEST_F(TrainingLoop, LastColumnOfARunEndingAtZeroMissesIsAllHits)
{
    EveryStepHits(true);
    FakeHost host;
    Run(host);
    EXPECT_EQ(host.Columns.back(), std::make_pair(99, 0));
}

TEST_F(TrainingLoop, ContinuedRunKeepsTheRingAndEndsAfterItsFirstStep)
{
    EveryStepHits(true);
    FakeHost first;
    ASSERT_EQ(Run(first), EndReason::ErrorMinimumReached);
    FakeHost second;
    EXPECT_EQ(Run(second), EndReason::ErrorMinimumReached);
    EXPECT_EQ(second.Steps, 1);
    EXPECT_EQ(second.Columns, (Columns{{100, 0}}));
}

// The ring holds 101 results: 101 hits, then 101 misses, and the miss count after every
// step says that each entry was written once per 101 steps, entry 101 too. Where the
// ring stands after each step is as RingAfter, which a saved network is checked by, says.
TEST_F(TrainingLoop, TheRingWrapsAfterItsHundredAndFirstEntry)
{
    struct HitsThenMisses : FakeHost {
        void StepBegins() override
        {
            FakeHost::StepBegins();
            EveryStepHits(Steps <= 101);
            const training::RingAt at = training::RingAfter(training::StepsDone);
            EXPECT_EQ(training::RingPos, at.Pos) << "after step " << training::StepsDone;
            EXPECT_EQ(training::RingFilled, at.Filled) << "after step " << training::StepsDone;
            for (int entry = at.FirstUnwritten; entry <= at.LastUnwritten; ++entry) {
                EXPECT_EQ(training::MissRing[entry], 1) << "entry " << entry << " after step " << training::StepsDone;
            }
        }
    } host;
    training::ErrorMinimum = 101;
    host.StopAfter = 2 * 101 + 1;
    Run(host);
    ASSERT_EQ(host.Columns.size(), 2u * 101);  // steps 2 to 203
    for (int step = 2; step <= 203; ++step) {
        const int misses = step <= 101 ? 101 - step : std::min(step - 101, 101);
        EXPECT_EQ(host.Columns[step - 2].second, misses) << "after step " << step;
    }
    EXPECT_EQ(training::RingPos, 1);  // step 203 wrote entry 101
}

TEST_F(TrainingLoop, GraphColumnsSweepFromZeroTo626)
{
    training::ErrorMinimum = 101;
    FakeHost host;
    host.StopAfter = 1 + 627 + 2;
    Run(host);
    ASSERT_EQ(host.Columns.size(), 629u);
    EXPECT_EQ(host.Columns[626].first, 626);
    EXPECT_EQ(host.Columns[627].first, 0);
    EXPECT_EQ(host.Columns[628].first, 1);
    EXPECT_EQ(training::GraphX, 2);
}

struct BarCase {
    const char* Name;
    Word RatioStep;
    int BarsUpThrough;
    int Steps;
    std::vector<int> Redraws;
};

class BarInterval : public TrainingLoop, public ::testing::WithParamInterface<BarCase> {};

TEST_P(BarInterval, FollowsTheSixteenBitStepCounter)
{
    const BarCase c = GetParam();
    training::ErrorMinimum = 101;
    training::RatioStep = c.RatioStep;
    FakeHost host;
    host.GraphDown = false;
    host.BarsUpThrough = c.BarsUpThrough;
    host.StopAfter = c.Steps;
    Run(host);
    EXPECT_EQ(host.BarSteps(), c.Redraws);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BarInterval,
    ::testing::Values(BarCase{"Every100", 100, 0, 400, {100, 199, 298, 397}},
                      // the counter restarts while the toggle is up too
                      BarCase{"Every100ToggleUpThrough150", 100, 150, 300, {199, 298}},
                      BarCase{"Every1ThenAfterTheWrap", 1, 0, 65540, {1, 65537}},
                      BarCase{"Every0FirstAfterTheWrap", 0, 0, 65540, {65536}},
                      BarCase{"Every2", 2, 0, 5, {2, 3, 4, 5}}),
    CaseName());

TEST_F(TrainingLoop, EndSequenceDrawsShowsSampleOneThenClearsTheFlagAndNotifies)
{
    EveryStepHits(true);
    FakeHost host;
    host.BarsDown = false;  // the end sequence draws the bars whatever the toggle
    Run(host);
    ASSERT_EQ(host.Calls.size(), 3u);
    EXPECT_EQ(host.Calls[0].What, 'b');
    EXPECT_TRUE(host.Calls[0].Active);
    EXPECT_EQ(host.Calls[1].What, 'r');
    EXPECT_TRUE(host.Calls[1].Active);
    EXPECT_EQ(host.Calls[1].CurrentSample, 1);
    EXPECT_EQ(host.Calls[2].What, 'e');
    EXPECT_FALSE(host.Calls[2].Active);
    EXPECT_EQ(host.Ended, EndReason::ErrorMinimumReached);
    for (int k = 1; k <= network::InputCount; ++k) {
        ASSERT_EQ(network::Inputs[k], samples::Samples[1].Pixels[k]) << k;
    }
}

// The steps end before the end sequence, whose bars (and their evaluation) only a host
// that shows them gets.
TEST_F(TrainingLoop, EndSequenceDrawsTheBarsOnlyForAHostThatShowsThemAfterTheStepsEnded)
{
    EveryStepHits(true);
    for (const bool shown : {true, false}) {
        SCOPED_TRACE(shown ? "bars shown" : "no bars shown");
        FakeHost host;
        host.BarsDown = false;
        host.ShowsBars = shown;
        Run(host);
        EXPECT_EQ(host.StepsEndedAfter, 0u);
        std::string calls;
        for (const Call& call : host.Calls) {
            calls += call.What;
        }
        EXPECT_EQ(calls, shown ? "bre" : "re");
    }
}

// Requests a stop from another thread while the worker sits in the pause of step 1.
class PausingHost : public FakeHost {
public:
    std::atomic<bool> Drawn{false};
    void DrawNeuralNetwork() override
    {
        FakeHost::DrawNeuralNetwork();
        Drawn = true;
    }
};

TEST_F(TrainingLoop, StopDuringThePauseEndsTheRunOnceThatStepIsComplete)
{
    training::ErrorMinimum = 101;
    training::DrawDelay = 3'600'000;  // an hour: the stop cuts it short
    training::RingFilled = true;      // so that step 1 draws a graph column
    training::RingPos = 1;
    EveryStepHits(true);
    const Weights before = Weights::Current();
    PausingHost host;
    host.NetworkDown = true;
    std::thread stopper([&host] {
        while (!host.Drawn) {
            std::this_thread::yield();
        }
        training::StopTraining();
    });
    const EndReason reason = Run(host);
    stopper.join();
    EXPECT_EQ(reason, EndReason::StopRequested);
    EXPECT_EQ(host.Steps, 1);
    EXPECT_GT(DifferentWeights(before, Weights::Current()), 100);
    EXPECT_EQ(training::MissRing[1], 0);
    EXPECT_EQ(host.Columns, (Columns{{0, 100}}));
    EXPECT_EQ(training::RingPos, 2);
}

TEST_F(TrainingLoop, NegativeDrawDelayMeansNoPause)
{
    training::ErrorMinimum = 101;
    training::DrawDelay = -1;
    FakeHost host;
    host.NetworkDown = true;
    host.StopAfter = 3;
    EXPECT_EQ(Run(host), EndReason::StopRequested);
    EXPECT_EQ(host.Steps, 3);
}

}  // namespace
}  // namespace training_test
