/*
 * Records training misses and output levels as curves of bounded length that other threads can
 * copy while a run goes on. Each Series holds buckets of equal step width and, when a step falls
 * beyond its capacity, merges neighbours instead of growing. The Record functions, Reset,
 * TakeSnapshot and Version share one record and take its mutex; every change raises the version,
 * so a reader can tell whether a new snapshot is worth taking.
 */
#include "model/learningcurve.h"

#include <algorithm>
#include <cassert>
#include <mutex>

namespace learningcurve {

// First stays as it is, so other must be the later bucket. Merging single values 3 and 5 gives
// least 3, most 5, sum 8 and count 2, from which a mean can still be formed.
template <int Channels>
void Bucket<Channels>::Merge(const Bucket& other)
{
    Last = other.Last;
    Count += other.Count;
    for (int c = 0; c < Channels; ++c) {
        Least[c] = std::min(Least[c], other.Least[c]);
        Most[c] = std::max(Most[c], other.Most[c]);
        Sum[c] += other.Sum[c];
    }
}

template <int Channels>
void Series<Channels>::Add(std::uint64_t step, const std::array<double, Channels>& values)
{
    if (buckets_.empty()) {
        origin_ = step;
    }
    assert(buckets_.empty() || step >= buckets_.back().Last);
    // One halving may not be enough for a step far ahead, hence the loop. It runs before the
    // bucket lookup below because halving changes the indices.
    while (IndexOf(step) >= static_cast<std::uint64_t>(capacity_)) {
        Halve();
    }
    if (buckets_.empty() || IndexOf(buckets_.back().First) != IndexOf(step)) {
        buckets_.push_back({step, step, 1, values, values, values});
        return;
    }
    Bucket<Channels>& last = buckets_.back();
    last.Merge({step, step, 1, values, values, values});
}

// Doubles the width: the buckets that now share an index become one.
template <int Channels>
void Series<Channels>::Halve()
{
    ++shift_;
    // Compacts in place: kept never passes i, so no bucket is overwritten before it has been read.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < buckets_.size(); ++i) {
        if (kept > 0 && IndexOf(buckets_[kept - 1].First) == IndexOf(buckets_[i].First)) {
            buckets_[kept - 1].Merge(buckets_[i]);
        } else {
            buckets_[kept++] = buckets_[i];
        }
    }
    buckets_.resize(kept);
}

template <int Channels>
void Series<Channels>::Clear()
{
    buckets_.clear();
    origin_ = 0;
    shift_ = 0;
}

// The member templates are defined in this source file, so each channel count in use needs its
// instantiation here.
template struct Bucket<1>;
template struct Bucket<LevelCount>;
template class Series<1>;
template class Series<LevelCount>;

namespace {

// The record, made on first use: the training statistics reset it while the
// program's statics are still being made.
struct Record {
    std::mutex Mutex;
    Series<1> Misses;
    Series<LevelCount> Levels;
    Snapshot Latest;  // the last values; its series stay empty
    std::uint64_t Version = 0;
};

Record& TheRecord()
{
    static Record record;
    return record;
}

}  // namespace

void Reset()
{
    Record& r = TheRecord();
    const std::lock_guard lock(r.Mutex);
    r.Misses.Clear();
    r.Levels.Clear();
    r.Latest = {};
    // The version rises on a reset too, so that a reader notices the emptied curves.
    ++r.Version;
}

void RecordMisses(std::uint64_t step, int missCount)
{
    Record& r = TheRecord();
    const std::lock_guard lock(r.Mutex);
    r.Misses.Add(step, {static_cast<double>(missCount)});
    r.Latest.LastStep = step;
    r.Latest.LastMisses = missCount;
    ++r.Version;
}

void RecordLevels(std::uint64_t step, const evaluation::RatioLevels& ratio)
{
    LevelPoint point{step, {}};
    point.Values[TrainingCorrect] = static_cast<double>(ratio.Training.Correct);
    point.Values[TrainingWrong] = static_cast<double>(ratio.Training.Wrong);
    point.Values[TestCorrect] = static_cast<double>(ratio.Test.Correct);
    point.Values[TestWrong] = static_cast<double>(ratio.Test.Wrong);
    point.Values[AllCorrect] = static_cast<double>(ratio.All.Correct);
    point.Values[AllWrong] = static_cast<double>(ratio.All.Wrong);
    Record& r = TheRecord();
    const std::lock_guard lock(r.Mutex);
    r.Levels.Add(step, point.Values);
    r.Latest.LastLevels = point;
    ++r.Version;
}

Snapshot TakeSnapshot()
{
    Record& r = TheRecord();
    const std::lock_guard lock(r.Mutex);
    // Latest carries empty series, which the next two lines fill. Everything is copied under one
    // lock, so the last values belong to the same state as the curves.
    Snapshot copy = r.Latest;
    copy.Misses = r.Misses.Buckets();
    copy.Levels = r.Levels.Buckets();
    return copy;
}

std::uint64_t Version()
{
    Record& r = TheRecord();
    const std::lock_guard lock(r.Mutex);
    return r.Version;
}

}  // namespace learningcurve
