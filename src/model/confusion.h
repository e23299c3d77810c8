// The confusions of a group of samples: each sample's digit against the digit the
// network recognises in it, tallied into a matrix; and the latest matrices of the used
// samples, handed from the evaluation (on whichever thread it runs) to a reader on
// another thread.
//
// The recognised digit is that of the largest output. A sample is unrecognised, in
// a column of its own, when its largest output stays below the limit or when two or
// more outputs share the largest value. With NoLimit only a shared largest output
// leaves a sample unrecognised (the trainer's report by largest output); the window
// passes RecognitionLimit, so that its table agrees with the "Felismerés" field: a
// digit counts as recognised only when its output reaches that limit.
#pragma once

#include <array>
#include <cstdint>

#include "model/grid.h"
#include "model/samples.h"
#include "model/types.h"

namespace confusion {

// The columns: 0..9 the recognised digit, UnrecognisedColumn none.
inline constexpr int UnrecognisedColumn = digitcode::TallySize - 1;
// A limit that every output reaches: an output is never below 0.
inline constexpr Extended NoLimit = 0.0L;

// What the network made of one sample.
struct Verdict {
    std::uint8_t Row = digitcode::NoDigitIndex;   // the sample's digit as a tally index (10: none)
    std::uint8_t Column = UnrecognisedColumn;     // the recognised digit, or UnrecognisedColumn
    std::uint8_t Top = 0;  // the digit of the largest output (of the first, when outputs share it)
    float Largest = 0.0f;  // the largest output
    float Own = 0.0f;      // the output of the sample's own digit (0 without a digit)
};

// The verdict on a sample with digit code `digit` whose outputs are outputs[1..10].
Verdict Judge(int digit, const Extended* outputs, Extended limit);

// Samples by their digit (the row: 0..9, 10 without a digit) and their column. The
// diagonal holds the recognised samples.
struct Matrix {
    int Counts[digitcode::TallySize][digitcode::TallySize] = {};

    void Add(const Verdict& verdict) { ++Counts[verdict.Row][verdict.Column]; }
    int Count(int row) const;
    int Recognised(int row) const { return row < digitcode::NoDigitIndex ? Counts[row][row] : 0; }
    int Total() const;
    int RecognisedTotal() const;
    // The recognised share in percent (0 for no samples).
    double Percent(int row) const;
    double Percent() const;
};

// Runs the network over samples first..last, on arrays of its own (CurrentSample and
// the network's activations stay as they are), and tallies them.
Matrix ConfuseSamples(Word first, Word last, Extended limit);

// The confusions of the used samples at one evaluation.
struct Table {
    std::uint64_t Serial = 0;  // 1 for the first published table, one more for each later one
    Word TrainCount = 0;       // the split and the limit they were made with
    Word UsedCount = 0;
    Extended Limit = 0.0L;
    Matrix Training;  // samples 1..TrainCount
    Matrix Test;      // samples TrainCount+1..UsedCount
    // Verdicts[n] for samples 1..UsedCount; bounded by the store, whatever the counts.
    std::array<Verdict, samples::MaxSamples + 1> Verdicts{};
};

// Room for the verdicts of one evaluation, samples 1..MaxSamples. Only one thread at a
// time evaluates (the worker during a run, the window's thread otherwise), so one
// draft serves them all.
Verdict* Draft();
// Makes the draft's verdicts of samples 1..usedCount the latest table: tallies them
// and stores them, under a lock, with the next serial.
void Publish(Word trainCount, Word usedCount, Extended limit);
// The serial of the latest table (0: none yet); any thread.
std::uint64_t LatestSerial();
// Copies the latest table into `into` when its serial differs from into.Serial;
// returns whether it did. Any thread.
bool TakeLatest(Table& into);

}  // namespace confusion
