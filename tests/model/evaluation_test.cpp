// The evaluation behind the hit-ratio bars: exact sums in sample order, however many
// threads compute the passes, and the current sample and the network left as they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <cstring>
#include <string>

#include "model/evaluation.h"
#include "model/network.h"
#include "model/random.h"
#include "model/samples.h"

namespace {

using evaluation::Levels;
using evaluation::RatioLevels;


// One pass over the samples, one after the other, as written out in words.
RatioLevels PlainEvaluation()
{
    using namespace samples;
    Extended sums[4] = {};  // training correct, training wrong, test correct, test wrong
    auto evaluate = [&](Extended& correct, Extended& wrong) {
        LoadCurrentSample();
        network::CalculateNeuralNetwork();
        const int d = SampleAt(CurrentSample).Digit;
        if (d >= 1 && d <= 10) {
            correct += network::Outputs[d];
        }
        Extended largest = 0.0L;
        for (int i = 1; i <= 10; ++i) {
            if (i != d && network::Outputs[i] > largest) {
                largest = network::Outputs[i];
            }
        }
        wrong += largest;
    };
    if (TrainCount >= 1) {
        for (CurrentSample = 1; CurrentSample <= TrainCount; ++CurrentSample) {
            evaluate(sums[0], sums[1]);
        }
    }
    Extended allCorrect = sums[0];
    Extended allWrong = sums[1];
    if (UsedCount >= TrainCount + 1) {
        for (CurrentSample = TrainCount + 1; CurrentSample <= UsedCount; ++CurrentSample) {
            evaluate(sums[2], sums[3]);
        }
    }
    allCorrect += sums[2];
    allWrong += sums[3];
    RatioLevels levels;
    if (TrainCount > 0) {
        levels.Training = {sums[0] / TrainCount * 100.0L, sums[1] / TrainCount * 100.0L};
    }
    if (UsedCount != TrainCount) {
        const Word tests = UsedCount - TrainCount;
        levels.Test = {sums[2] / tests * 100.0L, sums[3] / tests * 100.0L};
    }
    if (UsedCount > 0) {
        levels.All = {allCorrect / UsedCount * 100.0L, allWrong / UsedCount * 100.0L};
    }
    return levels;
}

struct State {
    RatioLevels levels;
    Word current;
    Extended inputs[network::InputCount + 1];
    Extended outputs[network::OutputCount + 1];
};

State Capture(const RatioLevels& levels)
{
    State s{levels, samples::CurrentSample, {}, {}};
    std::memcpy(s.inputs, network::Inputs, sizeof s.inputs);
    std::memcpy(s.outputs, network::Outputs, sizeof s.outputs);
    return s;
}

void ExpectSame(const Levels& a, const Levels& b, const char* group)
{
    EXPECT_TRUE(numbers::SameBits(a.Correct, b.Correct)) << group << " correct";
    EXPECT_TRUE(numbers::SameBits(a.Wrong, b.Wrong)) << group << " wrong";
}

// Both paths of the evaluation: the weights as pairs of doubles or (when one does not
// fit) 80-bit.
struct Path {
    bool PairsFit;
};

class EvaluateSamples : public ::testing::TestWithParam<Path> {};

TEST_P(EvaluateSamples, EqualsOnePlainPassBitForBit)
{
    const Path path = GetParam();
    samples::ReadSampleFile(SZ_DATA_DIR "/optdigits-7x6.dcd");
    samples::Samples[5].Digit = 0;  // a sample whose label was no digit
    rng::RandSeed(21);
    network::RandomizeWeights();
    if (!path.PairsFit) {
        network::InputWeights[3][9] = 0x1p-1030L;  // too small for a pair of doubles
    }

    // Enough samples for every thread of the pool, a few for one, and the odd splits.
    const struct {
        Word train;
        Word used;
    } splits[] = {{898, 1797}, {1797, 1797}, {0, 1797}, {3, 7}, {0, 0}, {1, 1}, {0, 1}};
    for (const auto& split : splits) {
        SCOPED_TRACE(testing::Message() << split.train << " training, " << split.used << " used");
        samples::TrainCount = split.train;
        samples::UsedCount = split.used;
        const RatioLevels plain = PlainEvaluation();
        // The sample and the network as a step between two evaluations leaves them.
        samples::CurrentSample = 77;
        samples::LoadCurrentSample();
        network::CalculateNeuralNetwork();
        const State before = Capture({});
        const State fast = Capture(evaluation::EvaluateSamples());
        ExpectSame(fast.levels.Training, plain.Training, "training");
        ExpectSame(fast.levels.Test, plain.Test, "test");
        ExpectSame(fast.levels.All, plain.All, "all");
        EXPECT_EQ(fast.current, 77);
        EXPECT_TRUE(std::equal(std::begin(fast.inputs), std::end(fast.inputs), std::begin(before.inputs), numbers::SameBits));
        EXPECT_TRUE(std::equal(std::begin(fast.outputs), std::end(fast.outputs), std::begin(before.outputs), numbers::SameBits));
    }
}

// Random networks on random sample sets, against the plain pass: weights of the
// program's size and larger (outputs near 0 and 1), labels with and without a digit,
// sparse and dense cells, splits that leave a part of the pool's work short.
TEST(EvaluateSamplesAtRandom, EqualsOnePlainPassBitForBit)
{
    const struct {
        std::uint64_t seed;
        Extended scale;  // of the random weights
        int cellsInEight;  // cells set, in eighths
        Word train;
        Word used;
    } cases[] = {
        {1, 1.0L, 4, 5000, 10000}, {2, 40.0L, 2, 4321, 9999}, {3, 7.5L, 7, 65, 129},
        {4, 300.0L, 1, 0, 2047},   {5, 0.01L, 4, 1000, 1000}, {6, 3.0L, 3, 63, 64},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "seed " << c.seed);
        rng::RandSeed(c.seed);
        network::RandomizeWeights();
        network::ForEachWeight([&](Extended& w, network::Layer, int, int) { w *= c.scale; });
        for (int n = 1; n <= c.used; ++n) {
            samples::SampleRecord& sample = samples::Samples[n];
            sample.Digit = static_cast<std::uint8_t>(rng::Random(11));  // 0: no digit
            for (int k = 1; k <= samples::CellCount; ++k) {
                sample.Pixels[k] = rng::Random(8) < static_cast<std::uint32_t>(c.cellsInEight) ? 1 : 0;
            }
        }
        samples::TrainCount = c.train;
        samples::UsedCount = c.used;
        const RatioLevels plain = PlainEvaluation();
        const RatioLevels fast = evaluation::EvaluateSamples();
        ExpectSame(fast.Training, plain.Training, "training");
        ExpectSame(fast.Test, plain.Test, "test");
        ExpectSame(fast.All, plain.All, "all");
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, EvaluateSamples,
                         ::testing::Values(Path{true}, Path{false}),
                         [](const ::testing::TestParamInfo<Path>& info) {
                             return std::string(info.param.PairsFit ? "Pairs" : "Extended");
                         });

}  // namespace
