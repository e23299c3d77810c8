// The worker thread: the start and stop commands, and a run that draws while another
// thread reads the images under their locks (run under ThreadSanitizer too).
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <vector>

#include "model/network.h"
#include "model/samples.h"
#include "model/training.h"
#include "training_fake_host.h"

namespace training_test {
namespace {

// An image as the window holds it: pixels behind a re-entrant lock. The host paints
// the network's pixels without taking the lock itself: the run must hold the view
// (BeginNetworkFrame to EndNetworkFrame) around the erase, the load and the drawing.
struct Image {
    std::recursive_mutex Mutex;
    std::vector<std::uint32_t> Pixels = std::vector<std::uint32_t>(64 * 64);

    void Paint(std::uint32_t value)
    {
        for (std::uint32_t& p : Pixels) {
            p = value;
        }
    }
    // What a repaint of the window would show: one whole frame, never an erased one.
    bool ShowsAWholeFrame()
    {
        std::lock_guard lock(Mutex);
        for (std::uint32_t p : Pixels) {
            if (p != Pixels[0]) {
                return false;
            }
        }
        return Pixels[0] != kErased;
    }
    static constexpr std::uint32_t kErased = 0;
};

// Draws frames into the network image from the worker; the toggles may change at any time.
class DrawingHost : public training::TrainingHost {
public:
    Image Network;
    std::atomic<bool> NetworkDown{true}, GraphDown{true}, BarsDown{true};
    std::atomic<int> Frames{0};
    std::atomic<int> Columns{0};
    std::atomic<int> Bars{0};
    std::atomic<int> Ends{0};
    std::atomic<bool> EndedByStop{false};

    bool DrawNetworkDown() override { return NetworkDown; }
    bool DrawGraphDown() override { return GraphDown; }
    bool DrawBarsDown() override { return BarsDown; }
    void BeginNetworkFrame() override { Network.Mutex.lock(); }
    void EndNetworkFrame() override { Network.Mutex.unlock(); }
    void EraseEdges() override { Network.Paint(Image::kErased); }
    void DrawNeuralNetwork() override
    {
        network::CalculateNeuralNetwork();
        Network.Paint(static_cast<std::uint32_t>(++Frames));
    }
    void DrawGraphColumn(int, int) override { ++Columns; }
    void DrawProgressBar(const evaluation::RatioLevels&) override { ++Bars; }
    void RedrawNetworkView() override
    {
        std::lock_guard lock(Network.Mutex);
        Network.Paint(1);
    }
    void RunEnded(EndReason reason) override
    {
        EndedByStop = reason == EndReason::StopRequested;
        ++Ends;
    }
};

class TrainingThread : public TrainingTest {};

TEST_F(TrainingThread, StartWithoutTrainingSamplesDoesNothing)
{
    UseSamples({{1, {1}}}, 0);
    training::StopRequested = true;
    FakeHost host;
    EXPECT_FALSE(training::StartTraining(host));
    training::JoinTraining();
    EXPECT_FALSE(training::TrainingActive);
    EXPECT_TRUE(training::StopRequested);
    EXPECT_EQ(host.Steps, 0);
    EXPECT_FALSE(host.Ended);
}

TEST_F(TrainingThread, RunDrawsWhileTheWindowReadsTheImagesUntilStopped)
{
    ReadShippedSamples();
    training::ErrorMinimum = 101;
    training::RatioStep = 10;
    training::StopRequested = true;  // left over from an earlier stop: the start clears it
    DrawingHost host;
    host.Network.Paint(1);  // the picture before the run
    ASSERT_TRUE(training::StartTraining(host));
    EXPECT_TRUE(training::TrainingActive);
    EXPECT_FALSE(training::StartTraining(host));  // a second run never starts beside it

    int reads = 0;
    while (host.Frames < 200 && training::TrainingActive) {
        EXPECT_TRUE(host.Network.ShowsAWholeFrame());
        host.GraphDown = ++reads % 3 != 0;
        host.BarsDown = reads % 5 != 0;
    }
    training::StopTraining();
    training::JoinTraining();

    EXPECT_GE(host.Frames, 200);
    EXPECT_GT(host.Columns, 0);
    EXPECT_GT(host.Bars, 0);
    EXPECT_FALSE(training::TrainingActive);
    EXPECT_EQ(host.Ends, 1);
    EXPECT_TRUE(host.EndedByStop);
    EXPECT_EQ(samples::CurrentSample, 1);
    for (int h = 1; h <= network::HiddenCount; ++h) {
        for (int k = 1; k <= network::InputCount; ++k) {
            ASSERT_TRUE(numbers::IsFinite(network::InputWeights[h][k]));
        }
    }
}

}  // namespace
}  // namespace training_test
