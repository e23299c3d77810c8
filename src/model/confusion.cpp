/*
 * Turns a sample's network outputs into a verdict, tallies verdicts into matrices, and hands the
 * newest tables from the evaluating thread to a reader. The evaluation first fills the array
 * behind Draft, one entry per sample from index 1, and then calls Publish, which tallies it and
 * stores the result under a lock. A reader keeps its own Table and passes it to TakeLatest, which
 * copies only when the serials differ. ConfuseSamples stands apart: it runs the network itself and
 * touches neither the draft nor the latest table.
 */
#include "model/confusion.h"

#include <algorithm>
#include <atomic>
#include <mutex>

#include "model/network.h"

namespace confusion {

using digitcode::TallySize;

Verdict Judge(int digit, const Extended* outputs, Extended limit)
{
    int largest = 1;
    bool shared = false;
    for (int o = 2; o <= network::OutputCount; ++o) {
        // A strictly larger output clears an earlier tie, an equal one sets it and leaves the
        // first index standing. With outputs 0.2, 0.9, 0.9 and the rest lower, largest stays 2 and
        // shared ends true.
        if (outputs[o] > outputs[largest]) {
            largest = o;
            shared = false;
        } else if (outputs[o] == outputs[largest]) {
            shared = true;
        }
    }
    Verdict verdict;
    verdict.Row = static_cast<std::uint8_t>(digitcode::TallyIndex(digit));
    // An output equal to the limit still counts as recognised. Otherwise Column keeps its default,
    // UnrecognisedColumn, while Top below still names the strongest digit.
    if (!shared && !(outputs[largest] < limit)) {
        verdict.Column = static_cast<std::uint8_t>(digitcode::DigitOf(largest));
    }
    verdict.Top = static_cast<std::uint8_t>(digitcode::DigitOf(largest));
    verdict.Largest = static_cast<float>(static_cast<double>(outputs[largest]));
    verdict.Own = digitcode::IsDigit(digit) ? static_cast<float>(static_cast<double>(outputs[digit])) : 0.0f;
    return verdict;
}

int Matrix::Count(int row) const
{
    int count = 0;
    for (const int c : Counts[row]) {
        count += c;
    }
    return count;
}

int Matrix::Total() const
{
    int total = 0;
    for (int row = 0; row < TallySize; ++row) {
        total += Count(row);
    }
    return total;
}

int Matrix::RecognisedTotal() const
{
    int right = 0;
    for (int row = 0; row < TallySize; ++row) {
        right += Recognised(row);
    }
    return right;
}

double Matrix::Percent(int row) const
{
    const int count = Count(row);
    return count > 0 ? 100.0 * Recognised(row) / count : 0.0;
}

double Matrix::Percent() const
{
    const int total = Total();
    return total > 0 ? 100.0 * RecognisedTotal() / total : 0.0;
}

Matrix ConfuseSamples(Word first, Word last, Extended limit)
{
    Matrix matrix;
    Extended hidden[network::HiddenCount + 1];
    Extended outputs[network::OutputCount + 1];
    for (Word n = first; n <= last; ++n) {
        const samples::SampleRecord& sample = samples::SampleAt(n);
        int active[network::InputCount];
        const int activeCount = samples::SetCells(sample, active);
        network::CellForwardPass(active, activeCount, hidden, outputs);
        matrix.Add(Judge(sample.Digit, outputs, limit));
    }
    return matrix;
}

namespace {

Verdict draft[samples::MaxSamples + 1];

std::mutex latestLock;
Table latest;  // under latestLock
std::atomic<std::uint64_t> latestSerial{0};

// Copies the split, the matrices and the verdicts of the used samples: the verdicts
// beyond them mean nothing and would only cost the copy.
void CopyTable(const Table& from, Table& to)
{
    to.Serial = from.Serial;
    to.TrainCount = from.TrainCount;
    to.UsedCount = from.UsedCount;
    to.Limit = from.Limit;
    to.Training = from.Training;
    to.Test = from.Test;
    std::copy_n(from.Verdicts.begin(), from.UsedCount + 1, to.Verdicts.begin());
}

}  // namespace

Verdict* Draft() { return draft; }

void Publish(Word trainCount, Word usedCount, Extended limit)
{
    // The counts come from the window's fields and may pass the store: the verdicts
    // stop at its end, as the evaluation's samples do.
    const int used = std::min<int>(usedCount, samples::MaxSamples);
    // A training count beyond the used samples is cut to them: 50 trained of 30 used gives 30
    // training samples and an empty test matrix.
    const int train = std::min<int>(trainCount, used);
    Matrix training, test;
    for (int n = 1; n <= used; ++n) {
        (n <= train ? training : test).Add(draft[n]);
    }
    const std::lock_guard<std::mutex> hold(latestLock);
    latest.TrainCount = static_cast<Word>(train);
    latest.UsedCount = static_cast<Word>(used);
    latest.Limit = limit;
    latest.Training = training;
    latest.Test = test;
    std::copy_n(draft, used + 1, latest.Verdicts.begin());
    // The serial goes up last, when the rest of the table is in place. A reader that sees it early
    // waits at the lock until the table is complete.
    latest.Serial = latestSerial.load() + 1;
    latestSerial = latest.Serial;
}

std::uint64_t LatestSerial() { return latestSerial.load(); }

bool TakeLatest(Table& into)
{
    // Spares the lock when nothing is new. A fresh Table has serial 0, so this also returns false
    // before the first Publish.
    if (latestSerial.load() == into.Serial) {
        return false;
    }
    const std::lock_guard<std::mutex> hold(latestLock);
    CopyTable(latest, into);
    return true;
}

}  // namespace confusion
