// The network's arithmetic: the sigmoid, the forward pass in its stated order, the
// random weights and the start-up state.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "numbers/exponential.h"
#include "numbers/fpcheck.h"
#include "model/network.h"
#include "model/random.h"
#include "model/samples.h"

namespace {

using namespace network;

// x as the program meets it, computed at run time: the compiler cannot fold it.
Extended AtRunTime(Extended x)
{
    asm volatile("" : "+m"(x));
    return x;
}

TEST(Sigmoid, HalfAtZero) { EXPECT_EQ(Sigmoid(0.0L), 0.5L); }

TEST(Sigmoid, SaturatesWithoutRaisingAnError)
{
    const struct {
        Extended x;
        Extended expected;
    } cases[] = {
        {-20000.0L, 0.0L},
        {-11357.0L, 0.0L},
        {-HUGE_VALL, 0.0L},
        {20000.0L, 1.0L},
        {HUGE_VALL, 1.0L},
    };
    for (const auto& c : cases) {
        numbers::fpcheck::Clear();
        EXPECT_EQ(Sigmoid(c.x), c.expected) << "x = " << static_cast<double>(c.x);
        EXPECT_FALSE(numbers::fpcheck::Raised()) << "x = " << static_cast<double>(c.x);
    }
}

TEST(Sigmoid, CutsOffExactlyWhereTheExponentialOverflows)
{
    // The exponential's tests check that the edge is exact.
    const Extended edge = AtRunTime(-numbers::LargestExpArgument);  // e^(-edge) is the largest finite power
    const Extended below = numbers::NextAfter(edge, -HUGE_VALL);

    numbers::fpcheck::Clear();
    const Extended atEdge = Sigmoid(edge);
    EXPECT_FALSE(numbers::fpcheck::Raised());
    EXPECT_EQ(atEdge, 1.0L / (numbers::Exp(-edge) + 1.0L));
    EXPECT_GT(atEdge, 0.0L);
    EXPECT_LT(atEdge, std::numeric_limits<Extended>::min());  // subnormal, yet not 0

    numbers::fpcheck::Clear();
    EXPECT_EQ(Sigmoid(below), 0.0L);
    EXPECT_FALSE(numbers::fpcheck::Raised());
    // and the formula itself would overflow there
    numbers::fpcheck::Clear();
    EXPECT_TRUE(numbers::IsInf(numbers::Exp(-below)));
    EXPECT_TRUE(numbers::fpcheck::Raised());
    numbers::fpcheck::Clear();
}

TEST(TargetValue, OneOnlyForTheDigitsOwnOutput)
{
    EXPECT_EQ(TargetValue(10, 10), 1);
    EXPECT_EQ(TargetValue(7, 7), 1);
    for (Word o = 1; o <= 9; ++o) {
        EXPECT_EQ(TargetValue(o, 10), 0) << "output " << o;
        EXPECT_EQ(TargetValue(o, 0), 0) << "output " << o;
    }
}

// The forward pass written out plainly, in the stated order.
void ReferenceForwardPass(Extended hidden[], Extended outputs[])
{
    for (int h = 1; h <= HiddenCount; ++h) {
        Extended sum = 0.0L;
        for (int k = 1; k <= InputCount; ++k) {
            sum = InputWeights[h][k] * Inputs[k] + sum;
        }
        hidden[h] = 1.0L / (numbers::Exp(-sum) + 1.0L);
    }
    for (int o = 1; o <= OutputCount; ++o) {
        Extended sum = 0.0L;
        for (int h = 1; h <= HiddenCount; ++h) {
            sum = OutputWeights[o][h] * hidden[h] + sum;
        }
        outputs[o] = 1.0L / (numbers::Exp(-sum) + 1.0L);
    }
}

TEST(CalculateNeuralNetwork, MatchesThePlainOrderBitForBit)
{
    rng::RandSeed(7);
    for (int round = 0; round < 200; ++round) {
        // Weights well off the random grid and inputs of every kind: cells, cleared
        // cells, and the in-between values that repeated toggling never makes but
        // that the arithmetic must handle all the same.
        for (int h = 1; h <= HiddenCount; ++h) {
            for (int k = 1; k <= InputCount; ++k) {
                InputWeights[h][k] = (static_cast<Extended>(rng::Random(2000001)) - 1000000.0L) / 3333.0L;
            }
        }
        for (int o = 1; o <= OutputCount; ++o) {
            for (int h = 1; h <= HiddenCount; ++h) {
                OutputWeights[o][h] = (static_cast<Extended>(rng::Random(2000001)) - 1000000.0L) / 7777.0L;
            }
        }
        for (int k = 1; k <= InputCount; ++k) {
            const auto r = rng::Random(4);
            Inputs[k] = r == 0 ? 0.0L : r == 1 ? 1.0L : r == 2 ? -0.0L : 0.3L;
        }
        Extended hidden[HiddenCount + 1];
        Extended outputs[OutputCount + 1];
        ReferenceForwardPass(hidden, outputs);
        CalculateNeuralNetwork();
        for (int h = 1; h <= HiddenCount; ++h) {
            ASSERT_TRUE(numbers::SameBits(Hidden[h], hidden[h])) << "round " << round << ", hidden " << h;
        }
        for (int o = 1; o <= OutputCount; ++o) {
            ASSERT_TRUE(numbers::SameBits(Outputs[o], outputs[o])) << "round " << round << ", output " << o;
        }
    }
}

TEST(CalculateNeuralNetwork, AllZeroInputsGiveHiddenOneHalf)
{
    rng::RandSeed(3);
    RandomizeWeights();
    for (int k = 1; k <= InputCount; ++k) {
        Inputs[k] = 0.0L;
    }
    CalculateNeuralNetwork();
    for (int h = 1; h <= HiddenCount; ++h) {
        EXPECT_EQ(Hidden[h], 0.5L) << "hidden " << h;
    }
    for (int o = 1; o <= OutputCount; ++o) {
        Extended sum = 0.0L;
        for (int h = 1; h <= HiddenCount; ++h) {
            sum += OutputWeights[o][h];
        }
        EXPECT_EQ(Outputs[o], Sigmoid(0.5L * sum)) << "output " << o;
    }
}

TEST(RandomizeWeights, EveryWeightLiesOnTheGrid)
{
    rng::RandSeed(11);
    RandomizeWeights();
    auto check = [](Extended w) {
        ASSERT_GE(w, -0.09999L);
        ASSERT_LE(w, 0.09999L);
        const long steps = std::lround(static_cast<double>(w * 100000.0L));
        ASSERT_EQ(w, static_cast<Extended>(steps) / 100000.0L) << "weight " << static_cast<double>(w);
    };
    for (int h = 1; h <= HiddenCount; ++h) {
        for (int k = 1; k <= InputCount; ++k) {
            check(InputWeights[h][k]);
        }
    }
    for (int o = 1; o <= OutputCount; ++o) {
        for (int h = 1; h <= HiddenCount; ++h) {
            check(OutputWeights[o][h]);
        }
    }
}

TEST(RandomizeWeights, SameSeedSameWeights)
{
    rng::RandSeed(5);
    RandomizeWeights();
    const Extended first = InputWeights[4][17];
    const Extended last = OutputWeights[10][11];
    rng::RandSeed(5);
    RandomizeWeights();
    EXPECT_EQ(InputWeights[4][17], first);
    EXPECT_EQ(OutputWeights[10][11], last);
}

TEST(Random, StaysBelowItsBoundAndReachesBothEnds)
{
    rng::RandSeed(9);
    bool sawZero = false;
    bool sawTop = false;
    for (int i = 0; i < 400000; ++i) {  // each end missed with a chance of e^-20
        const auto r = rng::Random(19999);
        ASSERT_LT(r, 19999u);
        sawZero |= r == 0;
        sawTop |= r == 19998;
    }
    EXPECT_TRUE(sawZero);
    EXPECT_TRUE(sawTop);
    EXPECT_EQ(rng::Random(1), 0u);
}

TEST(InitializeNeuralNetwork, StartUpState)
{
    for (auto& slot : samples::Samples) {
        slot = samples::SampleRecord{};
    }
    for (int k = 1; k <= InputCount; ++k) {
        Inputs[k] = 1.0L;
    }
    InitializeNeuralNetwork();
    EXPECT_EQ(samples::CurrentSample, 1);
    for (int k = 1; k <= InputCount; ++k) {
        EXPECT_EQ(Inputs[k], 0.0L) << "input " << k;
    }
    for (int h = 1; h <= HiddenCount; ++h) {
        EXPECT_EQ(Hidden[h], 1.0L) << "hidden " << h;
    }
    for (int o = 1; o <= OutputCount; ++o) {
        EXPECT_EQ(Outputs[o], 1.0L) << "output " << o;
    }
    EXPECT_EQ(LearningRate, 0.35L);
    EXPECT_EQ(RecognitionLimit, 0.95L);
}

}  // namespace
