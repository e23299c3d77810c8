// A stand-in for the window around a training run: toggles from fields, every call
// recorded, and a fixture that puts the model into a known state.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/network.h"
#include "model/parameters.h"
#include "model/samples.h"
#include "model/training.h"

namespace training_test {

using training::EndReason;

// One of the calls outside the steps: the bars, the network redraw, the end notice.
struct Call {
    char What;  // 'b' DrawProgressBar, 'r' RedrawNetworkView, 'e' RunEnded
    int Step;   // steps begun before the call
    bool Active;
    Word CurrentSample;
};

class FakeHost : public training::TrainingHost {
public:
    bool NetworkDown = false;
    bool GraphDown = true;
    bool BarsDown = true;
    int BarsUpThrough = 0;  // the bar toggle is up during steps 1..BarsUpThrough
    int StopAfter = 0;      // a stop is requested during this step (0: never)
    int NetworkDownFrom = 0;     // the network toggle is also down during steps
    int NetworkDownThrough = 0;  // NetworkDownFrom..NetworkDownThrough
    bool ShowsBars = true;       // BarsShown

    int Steps = 0;
    std::vector<std::pair<int, int>> Columns;  // (x, missCount) of every graph column
    std::vector<Call> Calls;
    std::optional<EndReason> Ended;
    std::optional<std::size_t> StepsEndedAfter;  // the calls before StepsEnded

    void StepBegins() override
    {
        ++Steps;
        if (Steps == StopAfter) {
            training::StopRequested = true;
        }
    }
    bool DrawNetworkDown() override
    {
        return NetworkDown || (Steps >= NetworkDownFrom && Steps <= NetworkDownThrough);
    }
    bool DrawGraphDown() override { return GraphDown; }
    bool DrawBarsDown() override { return BarsDown && Steps > BarsUpThrough; }
    void EraseEdges() override {}
    void DrawNeuralNetwork() override { network::CalculateNeuralNetwork(); }
    void DrawGraphColumn(int x, int missCount) override { Columns.emplace_back(x, missCount); }
    void DrawProgressBar(const evaluation::RatioLevels&) override { Record('b'); }
    void RedrawNetworkView() override { Record('r'); }
    bool BarsShown() override { return ShowsBars; }
    void StepsEnded() override { StepsEndedAfter = Calls.size(); }
    void RunEnded(EndReason reason) override
    {
        Record('e');
        Ended = reason;
    }

    // The steps after which the bars were drawn, the end sequence's drawing left out.
    std::vector<int> BarSteps() const
    {
        std::vector<int> steps;
        for (std::size_t i = 0; i + 3 < Calls.size(); ++i) {
            if (Calls[i].What == 'b') {
                steps.push_back(Calls[i].Step);
            }
        }
        return steps;
    }

private:
    void Record(char what)
    {
        Calls.push_back({what, Steps, training::TrainingActive.load(), samples::CurrentSample});
    }
};

// Every weight of the network, to compare bit for bit.
struct Weights {
    Extended Input[network::HiddenCount + 1][network::InputCount + 1];
    Extended Output[network::OutputCount + 1][network::HiddenCount + 1];

    static Weights Current()
    {
        Weights w;
        std::memcpy(w.Input, network::InputWeights, sizeof w.Input);
        std::memcpy(w.Output, network::OutputWeights, sizeof w.Output);
        return w;
    }
    void Restore() const
    {
        std::memcpy(network::InputWeights, Input, sizeof Input);
        std::memcpy(network::OutputWeights, Output, sizeof Output);
    }
};

// Names each case of a parameterised test by the Name field of its parameter, so that
// ctest lists the same readable names at every discovery.
struct CaseName {
    template <typename Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const
    {
        return info.param.Name;
    }
};

// The 80 significant bits of two extended values are the same.

// The number of weights whose bits differ.
inline int DifferentWeights(const Weights& a, const Weights& b)
{
    int count = 0;
    for (int h = 1; h <= network::HiddenCount; ++h) {
        for (int k = 1; k <= network::InputCount; ++k) {
            count += !numbers::SameBits(a.Input[h][k], b.Input[h][k]);
        }
    }
    for (int o = 1; o <= network::OutputCount; ++o) {
        for (int h = 1; h <= network::HiddenCount; ++h) {
            count += !numbers::SameBits(a.Output[o][h], b.Output[o][h]);
        }
    }
    return count;
}

// Parameters at their start values, fresh statistics, seeded random weights.
class TrainingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        training::StopRequested = false;
        training::TrainingActive = false;
        parameters::Apply({});
        training::PrepareRun(1);
    }
    void TearDown() override { SetUp(); }

    // The shipped database, half of its samples for training.
    static void ReadShippedSamples() { samples::ReadSampleFile(SZ_DATA_DIR "/optdigits-7x6.dcd"); }

    // A store of the given samples (digit code, set cells), the first trainCount training.
    static void UseSamples(std::initializer_list<std::pair<int, std::vector<int>>> list, Word trainCount)
    {
        Word n = 0;
        for (const auto& [digit, cells] : list) {
            samples::SampleRecord& slot = samples::Samples[++n];
            slot = {};
            slot.Digit = static_cast<std::uint8_t>(digit);
            for (int k : cells) {
                slot.Pixels[k] = 1;
            }
        }
        samples::SampleCount = samples::UsedCount = n;
        samples::TrainCount = trainCount;
    }

    // Runs the loop on this thread, as the worker would, with a run in progress.
    static EndReason Run(FakeHost& host) { return training::RunOnThisThread(host); }
};

}  // namespace training_test
