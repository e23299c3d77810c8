// Making a sample current: its cells become the network's inputs.
#include <gtest/gtest.h>

#include "model/network.h"
#include "model/samples.h"

namespace {

TEST(LoadCurrentSample, CopiesTheCellsAsZeroOrOne)
{
    auto& slot = samples::Samples[3];
    for (int k = 1; k <= samples::CellCount; ++k) {
        slot.Pixels[k] = k % 5 == 0 ? 1 : 0;
    }
    samples::CurrentSample = 3;
    samples::LoadCurrentSample();
    for (int k = 1; k <= network::InputCount; ++k) {
        EXPECT_EQ(network::Inputs[k], k % 5 == 0 ? 1.0L : 0.0L) << "input " << k;
    }
}

TEST(LoadCurrentSample, OutsideTheStoreGivesAnEmptyGrid)
{
    // A current sample outside the store (0, or past the last of 10000 slots) has no cells.
    for (int k = 1; k <= network::InputCount; ++k) {
        network::Inputs[k] = 1.0L;
    }
    for (Word n : {Word{0}, Word{samples::MaxSamples + 1}, Word{65535}}) {
        samples::CurrentSample = n;
        samples::LoadCurrentSample();
        for (int k = 1; k <= network::InputCount; ++k) {
            EXPECT_EQ(network::Inputs[k], 0.0L) << "sample " << n << ", input " << k;
        }
        EXPECT_EQ(samples::SampleAt(n).Digit, 0);
    }
}

}  // namespace
