// The network drawn when a screen can show it: with no drawing delay a step draws only
// when the host wants a frame, each frame erases the lines of the frame before it
// whatever the steps in between loaded, a delay draws every step, and the weights come
// out the same to the bit whatever is drawn.
#include <gtest/gtest.h>
#include <set>
#include <vector>

#include "model/network.h"
#include "model/random.h"
#include "model/samples.h"
#include "model/training.h"
#include "training_fake_host.h"

namespace training_test {
namespace {

// Wants a frame at the steps in Wanted; notes where the network was drawn, which
// sample, and the set inputs whose lines each drawing erased first.
class FrameHost : public FakeHost {
public:
    std::set<int> Wanted;
    std::vector<int> DrawnAt;
    std::vector<Word> DrawnSamples;
    std::vector<std::vector<int>> Erased;

    bool NetworkFrameWanted() override { return Wanted.count(Steps) > 0; }
    void EraseEdges() override
    {
        std::vector<int> set;
        for (int k = 1; k <= network::InputCount; ++k) {
            if (network::Inputs[k] != 0.0L) {
                set.push_back(k);
            }
        }
        Erased.push_back(set);
    }
    void DrawNeuralNetwork() override
    {
        FakeHost::DrawNeuralNetwork();
        DrawnAt.push_back(Steps);
        DrawnSamples.push_back(samples::CurrentSample);
    }
};

class TrainingFrames : public TrainingTest {};

TEST_F(TrainingFrames, ADrawingStepWaitsForAWantedFrameAndErasesTheLastOneDrawn)
{
    // Sample n sets the single cell n, so the erased cells name the sample.
    UseSamples({{1, {1}}, {2, {2}}, {3, {3}}, {4, {4}}, {5, {5}}, {6, {6}}}, 6);
    for (int k = 1; k <= network::InputCount; ++k) {
        network::Inputs[k] = k == 40 ? 1.0L : 0.0L;  // what the view shows as the run starts
    }
    training::ErrorMinimum = 101;
    FrameHost host;
    host.NetworkDown = true;
    host.Wanted = {2, 5};
    host.StopAfter = 7;
    Run(host);
    ASSERT_EQ(host.DrawnAt, (std::vector<int>{2, 5}));
    ASSERT_EQ(host.Erased.size(), 2u);
    EXPECT_EQ(host.Erased[0], std::vector<int>{40});
    EXPECT_EQ(host.Erased[1], std::vector<int>{host.DrawnSamples[0]});
}

TEST_F(TrainingFrames, ADrawingDelayDrawsAndPausesEveryStep)
{
    UseSamples({{1, {1}}, {2, {2}}}, 2);
    training::ErrorMinimum = 101;
    training::DrawDelay = 1;
    FrameHost host;  // wants no frame at all
    host.NetworkDown = true;
    host.StopAfter = 3;
    Run(host);
    EXPECT_EQ(host.DrawnAt, (std::vector<int>{1, 2, 3}));
}

TEST_F(TrainingFrames, TheWeightsAreTheSameToTheBitWhateverIsDrawn)
{
    ReadShippedSamples();
    training::ErrorMinimum = 101;
    const Weights start = Weights::Current();
    const struct {
        const char* name;
        bool down;
        int every;  // a frame wanted every so many steps; 0: never
    } cases[] = {{"not drawn", false, 0}, {"every frame", true, 1}, {"every 7th", true, 7}, {"none wanted", true, 0}};
    std::vector<Weights> results;
    for (const auto& c : cases) {
        start.Restore();
        training::ResetTrainingStatistics();
        training::StopRequested = false;
        rng::RandSeed(5);
        FrameHost host;
        host.NetworkDown = c.down;
        for (int step = 1; c.every > 0 && step <= 500; step += c.every) {
            host.Wanted.insert(step);
        }
        host.StopAfter = 500;
        Run(host);
        EXPECT_EQ(host.Steps, 500) << c.name;
        results.push_back(Weights::Current());
    }
    for (std::size_t i = 1; i < results.size(); ++i) {
        EXPECT_EQ(DifferentWeights(results[0], results[i]), 0) << cases[i].name;
    }
    EXPECT_GT(DifferentWeights(start, results[0]), 100);
}

}  // namespace
}  // namespace training_test
