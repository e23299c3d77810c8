// A fixed run on the shipped database gives the same 572 weights to the last bit on
// every machine: x86-64 with the processor's extended type, arm64 with the software
// one, Windows with its own C library. The golden file beside this test holds the
// weights an x86-64 build wrote once; with SZ_WRITE_GOLDEN set in its environment the
// test writes that file instead of comparing.
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "training_fake_host.h"

namespace {

using namespace training_test;

constexpr std::uint64_t kSeed = 2026;
constexpr int kSteps = 5000;

// One line a weight, in the order the network numbers them: its name and its 80 bits
// (sign and exponent, then the mantissa) in hexadecimal.
std::string WeightsText()
{
    std::ostringstream text;
    network::ForEachWeight([&text](const Extended& w, network::Layer layer, int i, int j) {
        const numbers::ExtendedFields f = numbers::FieldsOf(w);
        char buffer[80];
        std::snprintf(buffer, sizeof buffer, "%s[%d][%d] %04x %016" PRIx64 "\n",
                      layer == network::Layer::Input ? "InputWeights" : "OutputWeights", i, j, f.SignExponent,
                      f.Mantissa);
        text << buffer;
    });
    return text.str();
}

class SameWeights : public TrainingTest {};

TEST_F(SameWeights, AFixedRunOnTheShippedDatabaseGivesTheGoldenWeights)
{
    ReadShippedSamples();
    training::PrepareRun(kSeed);
    FakeHost host;
    host.GraphDown = false;
    host.BarsDown = false;
    host.StopAfter = kSteps;
    ASSERT_EQ(Run(host), EndReason::StopRequested);
    ASSERT_EQ(training::StepsDone, static_cast<std::uint64_t>(kSteps));

    const std::string actual = WeightsText();
    if (std::getenv("SZ_WRITE_GOLDEN")) {
        std::ofstream(SZ_GOLDEN_WEIGHTS, std::ios::binary) << actual;
        GTEST_SKIP() << "wrote " << SZ_GOLDEN_WEIGHTS;
    }
    std::ifstream file(SZ_GOLDEN_WEIGHTS, std::ios::binary);
    ASSERT_TRUE(file) << SZ_GOLDEN_WEIGHTS;
    const std::string golden(std::istreambuf_iterator<char>(file), {});
    if (actual != golden) {
        std::istringstream want(golden), have(actual);
        std::string w, h;
        while (std::getline(want, w) && std::getline(have, h) && w == h) {
        }
        ADD_FAILURE() << "the first weight that differs: " << h << ", golden " << w;
    }
}

}  // namespace
