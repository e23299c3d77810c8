// The report's tally of the samples by digit and largest output.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "model/network.h"
#include "model/samples.h"
#include "tools/trainer/report.h"

namespace trainer {
namespace {

// Weights set by hand make the largest output known: equal outputs are a tie, which
// counts for no digit, and output 10 is the digit 0.
TEST(ConfuseSamples, CountsByDigitAndLargestOutputWithTiesApart)
{
    std::string path = "/tmp/confusion-XXXXXX";
    const int fd = mkstemp(path.data());
    ASSERT_GE(fd, 0);
    close(fd);
    const std::string cells(42, '0');
    std::ofstream(path) << "0" << cells << "\n3" << cells << "\n0" << cells << "\nx" << cells << "\n";
    samples::ReadSampleFile(path);
    std::remove(path.c_str());
    ASSERT_EQ(samples::SampleCount, 4);

    for (auto& row : network::InputWeights) {
        for (Extended& w : row) {
            w = 0.0L;
        }
    }
    for (auto& row : network::OutputWeights) {
        for (Extended& w : row) {
            w = 0.0L;
        }
    }
    const confusion::Matrix tied = ConfuseSamples(1, 4);
    EXPECT_EQ(tied.Counts[0][confusion::UnrecognisedColumn], 2);
    EXPECT_EQ(tied.Counts[3][confusion::UnrecognisedColumn], 1);
    EXPECT_EQ(tied.Counts[digitcode::NoDigitIndex][confusion::UnrecognisedColumn], 1);
    EXPECT_EQ(tied.Total(), 4);
    EXPECT_EQ(tied.RecognisedTotal(), 0);

    for (int h = 1; h <= network::HiddenCount; ++h) {
        network::OutputWeights[digitcode::ZeroCode][h] = 0.5L;  // hidden outputs are 0.5 > 0
    }
    const confusion::Matrix zeros = ConfuseSamples(1, 4);
    EXPECT_EQ(zeros.Counts[0][0], 2);
    EXPECT_EQ(zeros.Counts[3][0], 1);
    EXPECT_EQ(zeros.Counts[digitcode::NoDigitIndex][0], 1);
    EXPECT_EQ(zeros.Recognised(0), 2);
    EXPECT_DOUBLE_EQ(zeros.Percent(), 50.0);
    EXPECT_DOUBLE_EQ(zeros.Percent(3), 0.0);
    // Only the samples asked for.
    EXPECT_EQ(ConfuseSamples(2, 3).Total(), 2);
    EXPECT_EQ(ConfuseSamples(4, 3).Total(), 0);
    samples::EmptyStore();
}

}  // namespace
}  // namespace trainer
