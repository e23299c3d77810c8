// The learning curve of the whole history since the statistics were last reset (all
// runs since the file was opened): the miss count of the ring after every step, and
// the six levels of every evaluation behind the bars, each with the step it came at.
//
// Nothing is sampled away, and the memory stays bounded however long the history:
// each series keeps at most BucketCount buckets, bucket k holding the least, the most
// and the sum of the values of steps origin + k x width .. origin + (k + 1) x width - 1.
// When a value belongs past the last bucket, neighbouring buckets are merged pairwise
// and the width doubles. So every value lies in exactly one bucket, and the least,
// most and mean of any run of buckets are exact. After 10^9 steps a bucket spans 2^18
// steps; the two series take well under 1 MB together.
//
// The worker records, the window reads: every call takes the record's lock, which the
// worker holds for a few nanoseconds a step and a reader for the copy of a snapshot.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "model/evaluation.h"

namespace learningcurve {

inline constexpr int BucketCount = 4096;

// The levels of one evaluation, in this order, in percent.
enum Level { TrainingCorrect, TrainingWrong, TestCorrect, TestWrong, AllCorrect, AllWrong, LevelCount };

// The values of one series from steps First..Last: Count of them, and per channel their
// least, most and sum.
template <int Channels>
struct Bucket {
    std::uint64_t First = 0;
    std::uint64_t Last = 0;
    std::uint64_t Count = 0;
    std::array<double, Channels> Least{};
    std::array<double, Channels> Most{};
    std::array<double, Channels> Sum{};

    double Mean(int channel) const { return Sum[channel] / static_cast<double>(Count); }
    // Takes in the values of `other`, which come after this bucket's.
    void Merge(const Bucket& other);
};

using MissBucket = Bucket<1>;
using LevelBucket = Bucket<LevelCount>;

// Values at non-decreasing steps in at most `capacity` buckets of a power-of-two width.
template <int Channels>
class Series {
public:
    explicit Series(int capacity = BucketCount) : capacity_(capacity) {}
    void Add(std::uint64_t step, const std::array<double, Channels>& values);
    void Clear();
    // In step order, none empty.
    const std::vector<Bucket<Channels>>& Buckets() const { return buckets_; }
    std::uint64_t Width() const { return std::uint64_t{1} << shift_; }

private:
    std::uint64_t IndexOf(std::uint64_t step) const { return (step - origin_) >> shift_; }
    void Halve();

    int capacity_;
    std::vector<Bucket<Channels>> buckets_;
    std::uint64_t origin_ = 0;  // the step of the first value
    int shift_ = 0;             // the width is 2^shift_ steps
};

// One evaluation: its step and levels.
struct LevelPoint {
    std::uint64_t Step = 0;
    std::array<double, LevelCount> Values{};
};

// A copy of the record for a reader.
struct Snapshot {
    std::vector<MissBucket> Misses;
    std::vector<LevelBucket> Levels;
    std::uint64_t LastStep = 0;  // of the last miss count recorded
    int LastMisses = -1;         // the last miss count; -1 before the first step
    std::optional<LevelPoint> LastLevels;
};

// Forgets everything (training::ResetTrainingStatistics calls this).
void Reset();
// The miss count of the ring after step `step`.
void RecordMisses(std::uint64_t step, int misses);
// The levels of an evaluation made after step `step` (0: before the first).
void RecordLevels(std::uint64_t step, const evaluation::RatioLevels& levels);
Snapshot TakeSnapshot();
// Grows with every change of the record: a reader whose copy has the same number has
// the record as it is.
std::uint64_t Version();

}  // namespace learningcurve
