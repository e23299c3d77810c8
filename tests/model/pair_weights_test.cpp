// The weights as exact pairs of doubles: which weights they hold and give back bit for
// bit, which they refuse, and the forward pass on them against the 80-bit one.
#include <gtest/gtest.h>

#include <cmath>
// The x87's precision control is set through glibc's header.
#if defined(__GLIBC__) && (defined(__x86_64__) || defined(__i386__))
#define SZ_X87_CONTROL_WORD 1
#include <fpu_control.h>
#endif
#include <limits>

#include "model/network.h"
#include "model/pairweights.h"
#include "model/random.h"

namespace {

using namespace network;


void FillWeights(Extended w)
{
    for (int h = 1; h <= HiddenCount; ++h) {
        for (int k = 1; k <= InputCount; ++k) {
            InputWeights[h][k] = 0.01L;
        }
    }
    for (int o = 1; o <= OutputCount; ++o) {
        for (int h = 1; h <= HiddenCount; ++h) {
            OutputWeights[o][h] = 0.01L;
        }
    }
    InputWeights[5][17] = w;
    OutputWeights[9][3] = 0.0L - w;
}

struct PairCase {
    const char* Name;
    Extended Weight;
    bool Held;
};

class PairRange : public ::testing::TestWithParam<PairCase> {};

TEST_P(PairRange, HeldWeightsComeBackBitForBitOthersAreRefused)
{
    const PairCase c = GetParam();
    FillWeights(c.Weight);
    PairWeights pairs;
    ASSERT_EQ(pairs.Load(), c.Held);
    if (c.Held) {
        FillWeights(0.5L);
        pairs.Store();
        EXPECT_TRUE(numbers::SameBits(InputWeights[5][17], c.Weight));
        EXPECT_TRUE(numbers::SameBits(OutputWeights[9][3], 0.0L - c.Weight));
        EXPECT_TRUE(numbers::SameBits(InputWeights[1][1], 0.01L));
    }
}

constexpr Extended kFullMantissa = 1.0L + 0x1p-63L + 0x1p-40L + 0x1p-11L;  // 64 significant bits

INSTANTIATE_TEST_SUITE_P(
    Weights, PairRange,
    ::testing::Values(PairCase{"Zero", 0.0L, true}, PairCase{"FullMantissa", kFullMantissa * 0.0123L, true},
                      PairCase{"RandomGrid", -0.09999L, true},
                      PairCase{"AtTheFloor", numbers::Ldexp(kFullMantissa, -1011), true},
                      PairCase{"BelowTheFloor", numbers::Ldexp(kFullMantissa, -1012), false},
                      PairCase{"SmallestDouble", 0x1p-1074L, false},  // held exactly, yet below the floor
                      PairCase{"JustBelowTheLimit", numbers::Ldexp(kFullMantissa, 999), true},
                      PairCase{"AtTheLimit", 0x1p1000L, false},
                      PairCase{"BeyondDoubles", 0x1p5000L, false},
                      PairCase{"Infinite", std::numeric_limits<Extended>::infinity(), false},
                      PairCase{"NaN", std::numeric_limits<Extended>::quiet_NaN(), false}),
    [](const ::testing::TestParamInfo<PairCase>& info) { return std::string(info.param.Name); });

TEST(PairRange, MinusZeroIsRefused)  // the pair would give it back as +0
{
    FillWeights(0.5L);
    InputWeights[2][2] = -0.0L;
    PairWeights pairs;
    EXPECT_FALSE(pairs.Load());
}

#ifdef SZ_X87_CONTROL_WORD
// Another platform, simulated: an x87 that rounds to double precision. The start-up
// check must find out, so that the run takes the 80-bit weights.
TEST(StartUpCheck, FailsOnAnX87RoundingToDoublePrecision)
{
    EXPECT_TRUE(PairsExact());
    fpu_control_t saved;
    _FPU_GETCW(saved);
    const fpu_control_t doublePrecision = (saved & ~_FPU_EXTENDED) | _FPU_DOUBLE;
    _FPU_SETCW(doublePrecision);
    const bool pairsExact = PairsExact();
    _FPU_SETCW(saved);
    EXPECT_EQ(pairsExact, SZ_SOFT_EXTENDED != 0);  // the software type never uses the x87
}
#endif

TEST(PairForwardPass, MatchesThe80BitPassBitForBit)
{
    rng::RandSeed(17);
    for (int round = 0; round < 200; ++round) {
        // Weights of every size the pairs hold, cells, cleared cells and other inputs.
        auto weight = [] {
            const Extended m = (static_cast<Extended>(rng::Random(2000001)) - 1000000.0L) / 3333.0L;
            return numbers::Ldexp(m, static_cast<int>(rng::Random(60)) - 30);
        };
        for (int h = 1; h <= HiddenCount; ++h) {
            for (int k = 1; k <= InputCount; ++k) {
                InputWeights[h][k] = weight();
            }
        }
        for (int o = 1; o <= OutputCount; ++o) {
            for (int h = 1; h <= HiddenCount; ++h) {
                OutputWeights[o][h] = weight();
            }
        }
        // Odd rounds: cells, with the products by 1 left out; even: inputs of every kind.
        const bool cells = round % 2 == 1;
        Extended inputs[InputCount + 1] = {};
        for (int k = 1; k <= InputCount; ++k) {
            const auto r = rng::Random(4);
            inputs[k] = r == 0 ? 0.0L : r == 1 || cells ? 1.0L : r == 2 ? -0.0L : 0.3L;
        }
        PairWeights pairs;
        ASSERT_TRUE(pairs.Load());
        Extended hidden[HiddenCount + 1], outputs[OutputCount + 1];
        Extended pairHidden[HiddenCount + 1], pairOutputs[OutputCount + 1];
        ForwardPass(inputs, hidden, outputs);
        int active[InputCount];
        const int activeCount = ActiveInputs(inputs, active);
        PairForwardPass(pairs, inputs, active, activeCount, cells, pairHidden, pairOutputs);
        for (int h = 1; h <= HiddenCount; ++h) {
            ASSERT_TRUE(numbers::SameBits(pairHidden[h], hidden[h])) << "round " << round << ", hidden " << h;
        }
        for (int o = 1; o <= OutputCount; ++o) {
            ASSERT_TRUE(numbers::SameBits(pairOutputs[o], outputs[o])) << "round " << round << ", output " << o;
        }
    }
}

}  // namespace
