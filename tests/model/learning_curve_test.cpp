// The learning curve's record: the buckets keep every value exactly once and the
// least, most and sum of each exact, in bounded memory; the training loop feeds it the
// miss count after every step and the levels of every evaluation behind the bars, and
// a reset of the statistics (opening a file) clears it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "model/learningcurve.h"
#include "model/samples.h"
#include "model/training.h"
#include "training_fake_host.h"

namespace training_test {
namespace {

using learningcurve::Bucket;
using learningcurve::Series;

// The values of a made-up series: some values at steps first, first + stride, ...
struct SeriesCase {
    const char* Name;
    int Capacity;
    std::uint64_t First;
    std::uint64_t Stride;
    int Values;
};

class BucketSeries : public ::testing::TestWithParam<SeriesCase> {};

double ValueAt(std::uint64_t step) { return static_cast<double>((step * 2654435761u) % 102); }

TEST_P(BucketSeries, HoldsEveryValueOnceWithExactLeastMostAndSum)
{
    const SeriesCase c = GetParam();
    Series<1> series(c.Capacity);
    std::map<std::uint64_t, double> added;
    for (int i = 0; i < c.Values; ++i) {
        const std::uint64_t step = c.First + static_cast<std::uint64_t>(i) * c.Stride;
        series.Add(step, {ValueAt(step)});
        added[step] = ValueAt(step);
    }
    const std::vector<Bucket<1>>& buckets = series.Buckets();
    ASSERT_LE(buckets.size(), static_cast<std::size_t>(c.Capacity));
    const std::uint64_t width = series.Width();
    std::uint64_t counted = 0;
    for (std::size_t i = 0; i < buckets.size(); ++i) {
        const Bucket<1>& b = buckets[i];
        // Each bucket lies within one aligned span of the width, after the one before.
        EXPECT_EQ((b.First - c.First) / width, (b.Last - c.First) / width) << i;
        if (i > 0) {
            EXPECT_GT((b.First - c.First) / width, (buckets[i - 1].First - c.First) / width) << i;
        }
        double least = 1e9, most = -1e9, sum = 0;
        std::uint64_t count = 0;
        for (auto it = added.lower_bound(b.First); it != added.end() && it->first <= b.Last; ++it) {
            least = std::min(least, it->second);
            most = std::max(most, it->second);
            sum += it->second;
            ++count;
        }
        EXPECT_EQ(b.Count, count) << i;
        EXPECT_EQ(b.Least[0], least) << i;
        EXPECT_EQ(b.Most[0], most) << i;
        EXPECT_EQ(b.Sum[0], sum) << i;
        EXPECT_TRUE(added.contains(b.First) && added.contains(b.Last)) << i;
        counted += b.Count;
    }
    EXPECT_EQ(counted, added.size());
    // Merging stops as soon as the values fit: at least half the buckets are in use
    // when every step has a value.
    if (c.Stride == 1 && static_cast<std::uint64_t>(c.Values) > static_cast<std::uint64_t>(c.Capacity)) {
        EXPECT_GT(buckets.size(), static_cast<std::size_t>(c.Capacity / 2));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BucketSeries,
    ::testing::Values(SeriesCase{"FewerValuesThanBuckets", 8, 1, 1, 5},
                      SeriesCase{"ExactlyFull", 8, 1, 1, 8},
                      SeriesCase{"OneMerge", 8, 1, 1, 9},
                      SeriesCase{"ManyMerges", 8, 1, 1, 1000},
                      SeriesCase{"OddCapacity", 7, 1, 1, 1000},
                      SeriesCase{"FromStepZero", 16, 0, 1, 777},
                      SeriesCase{"FromALoadedNetworksStep", 16, 40001, 1, 555},
                      SeriesCase{"EveryHundredSteps", 16, 0, 100, 300},
                      SeriesCase{"SparseAndFarApart", 4, 3, 1'000'003, 50},
                      SeriesCase{"TheWindowsBuckets", learningcurve::BucketCount, 1, 1, 100'000}),
    CaseName());

TEST(BucketSeriesBound, AThousandMillionStepsStayInTheBucketsAndTheMergesKeepCounts)
{
    Series<1> series;
    series.Add(1, {101});
    series.Add(2, {0});
    series.Add(1'000'000'000, {7});
    ASSERT_EQ(series.Buckets().size(), 2u);
    EXPECT_EQ(series.Buckets()[0].Count, 2u);
    EXPECT_EQ(series.Buckets()[0].Least[0], 0);
    EXPECT_EQ(series.Buckets()[0].Most[0], 101);
    EXPECT_EQ(series.Buckets()[1].First, 1'000'000'000u);
    // The smallest power of two that puts step 10^9 into the last of 4096 buckets.
    EXPECT_EQ(series.Width(), std::uint64_t{1} << 18);
    EXPECT_LT((1'000'000'000u - 1) >> 18, static_cast<std::uint64_t>(learningcurve::BucketCount));
}

// A host that keeps the levels of every drawing of the bars.
class LevelHost : public FakeHost {
public:
    std::vector<std::pair<int, evaluation::RatioLevels>> Drawn;  // steps begun, levels
    void DrawProgressBar(const evaluation::RatioLevels& levels) override
    {
        FakeHost::DrawProgressBar(levels);
        Drawn.emplace_back(Steps, levels);
    }
};

class CurveOfARun : public TrainingTest {
protected:
    void SetUp() override
    {
        TrainingTest::SetUp();
        ReadShippedSamples();
        training::ErrorMinimum = 101;  // only the stop ends a run
    }

    // Every miss count of the record, one bucket a step while they fit.
    static std::vector<std::pair<std::uint64_t, int>> RecordedMisses()
    {
        std::vector<std::pair<std::uint64_t, int>> misses;
        for (const learningcurve::MissBucket& b : learningcurve::TakeSnapshot().Misses) {
            EXPECT_EQ(b.First, b.Last);
            misses.emplace_back(b.First, static_cast<int>(b.Sum[0]));
        }
        return misses;
    }
};

TEST_F(CurveOfARun, KeepsTheMissCountAfterEveryStepAndTheLevelsOfEveryBarDrawing)
{
    // As the open command does: fresh statistics, then the first evaluation, at step 0.
    LevelHost host;
    training::ShowFirstSample(host);
    host.StopAfter = 1000;
    Run(host);

    // The graph's columns are the miss counts of steps 2 on; step 1 counts the ring
    // that still holds the 100 misses it started with.
    const auto misses = RecordedMisses();
    ASSERT_EQ(misses.size(), 1000u);
    EXPECT_EQ(misses[0].first, 1u);
    EXPECT_GE(misses[0].second, 100);
    for (std::size_t i = 1; i < misses.size(); ++i) {
        ASSERT_EQ(misses[i], std::make_pair(static_cast<std::uint64_t>(i + 1), host.Columns[i - 1].second)) << i;
    }
    const learningcurve::Snapshot snapshot = learningcurve::TakeSnapshot();
    EXPECT_EQ(snapshot.LastStep, 1000u);
    EXPECT_EQ(snapshot.LastMisses, training::CountMisses());

    // Step 0, every RatioStep-th, and the end of the run: one bucket a step, with the
    // levels of every drawing at that step.
    ASSERT_EQ(host.Drawn.size(), 12u);
    EXPECT_EQ(host.Drawn.front().first, 0);
    EXPECT_EQ(host.Drawn[1].first, 100);
    EXPECT_EQ(host.Drawn.back().first, 1000);
    std::size_t d = 0;
    for (const learningcurve::LevelBucket& b : snapshot.Levels) {
        ASSERT_LT(d, host.Drawn.size());
        EXPECT_EQ(b.First, static_cast<std::uint64_t>(host.Drawn[d].first));
        const evaluation::RatioLevels& drawn = host.Drawn[d].second;
        const std::array<Extended, learningcurve::LevelCount> expected{
            drawn.Training.Correct, drawn.Training.Wrong, drawn.Test.Correct,
            drawn.Test.Wrong,       drawn.All.Correct,    drawn.All.Wrong};
        for (int level = 0; level < learningcurve::LevelCount; ++level) {
            EXPECT_EQ(b.Least[level], static_cast<double>(expected[level])) << d << " " << level;
            EXPECT_EQ(b.Most[level], static_cast<double>(expected[level])) << d << " " << level;
        }
        d += b.Count;
    }
    EXPECT_EQ(d, host.Drawn.size());
    ASSERT_TRUE(snapshot.LastLevels.has_value());
    EXPECT_EQ(snapshot.LastLevels->Step, 1000u);
    EXPECT_EQ(snapshot.LastLevels->Values[learningcurve::AllCorrect],
              static_cast<double>(host.Drawn.back().second.All.Correct));
}

TEST_F(CurveOfARun, NoBarsNoLevels)
{
    FakeHost host;
    host.BarsDown = false;
    host.StopAfter = 250;
    Run(host);
    // Only the end of the run evaluates.
    const learningcurve::Snapshot snapshot = learningcurve::TakeSnapshot();
    ASSERT_EQ(snapshot.Levels.size(), 1u);
    EXPECT_EQ(snapshot.Levels[0].First, 250u);
    EXPECT_EQ(snapshot.Misses.size(), 250u);
}

TEST_F(CurveOfARun, KeepsEveryRunUntilTheStatisticsAreReset)
{
    const std::uint64_t before = learningcurve::Version();
    FakeHost first;
    first.StopAfter = 1;
    Run(first);
    EXPECT_GT(learningcurve::Version(), before);
    EXPECT_EQ(RecordedMisses(), (std::vector<std::pair<std::uint64_t, int>>{{1, training::CountMisses()}}));
    for (int steps : {299, 200}) {
        FakeHost next;
        next.StopAfter = steps;
        training::StopRequested = false;
        Run(next);
    }
    const auto misses = RecordedMisses();
    ASSERT_EQ(misses.size(), 500u);
    EXPECT_EQ(misses.back().first, 500u);

    const std::uint64_t beforeReset = learningcurve::Version();
    training::PrepareRun(1);  // the open command's fresh start
    const learningcurve::Snapshot snapshot = learningcurve::TakeSnapshot();
    EXPECT_TRUE(snapshot.Misses.empty());
    EXPECT_TRUE(snapshot.Levels.empty());
    EXPECT_EQ(snapshot.LastMisses, -1);
    EXPECT_FALSE(snapshot.LastLevels.has_value());
    EXPECT_NE(learningcurve::Version(), beforeReset);
}

}  // namespace
}  // namespace training_test
