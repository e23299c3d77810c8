// The confusion table: each sample's verdict (its largest output, unrecognised below
// the limit or when shared), the tally of the used samples published by the bars'
// evaluation, and a run that publishes it changing nothing of the training.
#include <gtest/gtest.h>

#include <algorithm>

#include "model/confusion.h"
#include "model/evaluation.h"
#include "model/network.h"
#include "model/random.h"
#include "model/samples.h"
#include "model/training.h"
#include "training_fake_host.h"

namespace {

using confusion::UnrecognisedColumn;
using confusion::Verdict;

struct JudgeCase {
    const char* Name;
    int Digit;                 // the sample's digit code
    Extended Outputs[11];      // outputs 1..10 (slot 0 unused)
    Extended Limit;
    int Row;
    int Column;
};

class Judge : public ::testing::TestWithParam<JudgeCase> {};

TEST_P(Judge, TakesTheLargestOutputThatReachesTheLimitAlone)
{
    const JudgeCase& c = GetParam();
    const Verdict verdict = confusion::Judge(c.Digit, c.Outputs, c.Limit);
    EXPECT_EQ(verdict.Row, c.Row);
    EXPECT_EQ(verdict.Column, c.Column);
    const Extended* largest = std::max_element(c.Outputs + 1, c.Outputs + 11);
    EXPECT_EQ(verdict.Largest, static_cast<float>(*largest));
    EXPECT_EQ(verdict.Top, (largest - c.Outputs) % 10);
    EXPECT_EQ(verdict.Own, digitcode::IsDigit(c.Digit) ? static_cast<float>(c.Outputs[c.Digit]) : 0.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Judge,
    ::testing::Values(
        JudgeCase{"RightDigit", 3, {0, .1L, .2L, .97L, .1L, 0, 0, 0, 0, 0, 0}, .95L, 3, 3},
        JudgeCase{"WrongDigit", 8, {0, 0, 0, .97L, 0, 0, 0, 0, .4L, 0, 0}, .95L, 8, 3},
        JudgeCase{"OutputTenIsTheDigitZero", 10, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, .99L}, .95L, 0, 0},
        JudgeCase{"ExactlyAtTheLimitReachesIt", 1, {0, .5L, .2L, 0, 0, 0, 0, 0, 0, 0, 0}, .5L, 1, 1},
        JudgeCase{"BelowTheLimitIsUnrecognised", 1, {0, .94L, .2L, 0, 0, 0, 0, 0, 0, 0, 0}, .95L, 1,
                  UnrecognisedColumn},
        JudgeCase{"SharedLargestIsUnrecognised", 2, {0, .2L, .98L, 0, 0, 0, .98L, 0, 0, 0, 0}, .95L, 2,
                  UnrecognisedColumn},
        JudgeCase{"SharedBelowTheLargestCountsNot", 2, {0, .3L, .98L, .3L, 0, 0, 0, 0, 0, 0, 0}, .95L, 2, 2},
        JudgeCase{"NoLimitTakesAnyLargest", 5, {0, 0, 0, .01L, 0, .02L, 0, 0, 0, 0, 0}, confusion::NoLimit, 5, 5},
        JudgeCase{"NoLimitStillSeesTies", 5, {0, .5L, .5L, .5L, .5L, .5L, .5L, .5L, .5L, .5L, .5L}, confusion::NoLimit,
                  5, UnrecognisedColumn},
        JudgeCase{"WithoutADigitTheRowIsTen", 0, {0, 0, 0, 0, 0, 0, 0, .99L, 0, 0, 0}, .95L, digitcode::NoDigitIndex,
                  7}),
    training_test::CaseName());

// An independent count: every sample's outputs by the network's own forward pass on
// its inputs, the column found by a search of its own.
confusion::Matrix CountByHand(Word first, Word last, Extended limit)
{
    confusion::Matrix m;
    for (Word n = first; n <= last; ++n) {
        samples::CurrentSample = n;
        samples::LoadCurrentSample();
        network::CalculateNeuralNetwork();
        const Extended* out = network::Outputs;
        const Extended* top = std::max_element(out + 1, out + 11);
        const bool alone = std::count(out + 1, out + 11, *top) == 1;
        const int digit = samples::Samples[n].Digit;
        const int row = digit == 0 ? 10 : digit % 10;
        m.Counts[row][alone && *top >= limit ? (top - out) % 10 : 10]++;
    }
    return m;
}

void ExpectSameCounts(const confusion::Matrix& a, const confusion::Matrix& b)
{
    for (int row = 0; row < digitcode::TallySize; ++row) {
        for (int column = 0; column < digitcode::TallySize; ++column) {
            EXPECT_EQ(a.Counts[row][column], b.Counts[row][column]) << "row " << row << " column " << column;
        }
    }
}

class ConfusionTable : public training_test::TrainingTest {
protected:
    void TearDown() override
    {
        samples::EmptyStore();
        TrainingTest::TearDown();
    }
};

TEST_F(ConfusionTable, EvaluationPublishesTheCountsOfAnIndependentCountWithTheSameLevels)
{
    ReadShippedSamples();
    samples::UsedCount = 1500;  // 898 training, 602 test, the rest unused
    network::RecognitionLimit = 0.3L;
    ASSERT_EQ(samples::TrainCount, 898);
    // A few thousand steps make the weights recognise some digits and confuse others.
    training_test::FakeHost host;
    host.StopAfter = 3000;
    host.BarsDown = false;
    Run(host);

    const evaluation::RatioLevels plain = evaluation::EvaluateSamples();
    const std::uint64_t before = confusion::LatestSerial();
    const evaluation::RatioLevels published = evaluation::EvaluateSamples(evaluation::Confusions::Publish);
    EXPECT_EQ(confusion::LatestSerial(), before + 1);
    EXPECT_TRUE(SameBits(plain.Training.Correct, published.Training.Correct));
    EXPECT_TRUE(SameBits(plain.Test.Wrong, published.Test.Wrong));
    EXPECT_TRUE(SameBits(plain.All.Correct, published.All.Correct));

    confusion::Table table;
    ASSERT_TRUE(confusion::TakeLatest(table));
    EXPECT_FALSE(confusion::TakeLatest(table));  // nothing newer
    EXPECT_EQ(table.TrainCount, 898);
    EXPECT_EQ(table.UsedCount, 1500);
    const confusion::Matrix training = CountByHand(1, 898, 0.3L);
    const confusion::Matrix test = CountByHand(899, 1500, 0.3L);
    ExpectSameCounts(table.Training, training);
    ExpectSameCounts(table.Test, test);
    EXPECT_EQ(table.Training.Total(), 898);
    EXPECT_EQ(table.Test.Total(), 602);
    // Some of each kind: right, wrong and unrecognised.
    int unrecognised = 0;
    for (const auto& row : test.Counts) {
        unrecognised += row[UnrecognisedColumn];
    }
    EXPECT_GT(test.RecognisedTotal(), 0);
    EXPECT_GT(unrecognised, 0);
    EXPECT_LT(test.RecognisedTotal() + unrecognised, 602);
    // The trainer's tally on arrays of its own agrees, and each sample's verdict lies
    // in the cell that counts it.
    ExpectSameCounts(confusion::ConfuseSamples(899, 1500, 0.3L), test);
    confusion::Matrix fromVerdicts;
    for (int n = 899; n <= 1500; ++n) {
        EXPECT_EQ(table.Verdicts[n].Row, digitcode::TallyIndex(samples::Samples[n].Digit));
        fromVerdicts.Add(table.Verdicts[n]);
    }
    ExpectSameCounts(fromVerdicts, test);
}

// The confusions a host asks for come from the bars' own evaluation: the weights, the
// random generator and the steps are those of a run without them, bit for bit.
TEST_F(ConfusionTable, ARunPublishingThemTrainsTheSameWeights)
{
    ReadShippedSamples();
    struct Wanting : training_test::FakeHost {
        bool ConfusionsWanted() override { return true; }
    };
    training::PrepareRun(5);
    training_test::FakeHost plain;
    plain.StopAfter = 2000;
    Run(plain);
    const training_test::Weights without = training_test::Weights::Current();
    const std::uint32_t nextDraw = rng::Random(1u << 30);

    const std::uint64_t before = confusion::LatestSerial();
    training::StopRequested = false;
    training::PrepareRun(5);
    Wanting wanting;
    wanting.StopAfter = 2000;
    Run(wanting);
    EXPECT_EQ(training_test::DifferentWeights(without, training_test::Weights::Current()), 0);
    EXPECT_EQ(rng::Random(1u << 30), nextDraw);
    // Every 100 steps, and once more at the end of the run.
    EXPECT_EQ(confusion::LatestSerial(), before + 2000 / 100 + 1);
    confusion::Table table;
    confusion::TakeLatest(table);
    ExpectSameCounts(table.Training, CountByHand(1, samples::TrainCount, network::RecognitionLimit));
}

TEST(ConfusionPublish, StopsAtTheStoreWhateverTheCounts)
{
    for (int n = 0; n <= samples::MaxSamples; ++n) {
        confusion::Draft()[n] = {};
        confusion::Draft()[n].Row = 4;
        confusion::Draft()[n].Column = 4;
    }
    confusion::Publish(65000, 65535, 0.5L);
    confusion::Table table;
    ASSERT_TRUE(confusion::TakeLatest(table));
    EXPECT_EQ(table.UsedCount, samples::MaxSamples);
    EXPECT_EQ(table.TrainCount, samples::MaxSamples);
    EXPECT_EQ(table.Training.Recognised(4), samples::MaxSamples);
    EXPECT_EQ(table.Test.Total(), 0);
}

}  // namespace
