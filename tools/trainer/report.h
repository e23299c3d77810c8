// The parts of the trainer's report that go beyond the levels: how each digit fares by
// its largest output, and the report's text in JSON.
#pragma once

#include <string>
#include <string_view>

#include "model/grid.h"
#include "model/types.h"

namespace trainer {

// The samples of a group by their digit (the row, a tally index: 0..9, 10 without a
// digit) and the digit of their largest output (the column: 0..9, or TieColumn when
// two or more outputs share the largest value). A sample is recognised when its own
// digit's output alone is the largest, so the diagonal holds the recognised ones.
struct Confusion {
    static constexpr int TieColumn = digitcode::TallySize - 1;
    int Counts[digitcode::TallySize][digitcode::TallySize] = {};

    int Count(int row) const;
    int Recognised(int row) const { return row < digitcode::NoDigitIndex ? Counts[row][row] : 0; }
    int Total() const;
    int RecognisedTotal() const;
    // The recognised share in percent (0 for no samples).
    double Percent(int row) const;
    double Percent() const;
};

// Runs the network over samples first..last, on arrays of its own: CurrentSample and
// the network's activations stay as they are.
Confusion ConfuseSamples(Word first, Word last);

// The text report's table: a row per digit (and one for the samples without a digit,
// when there are some) with its count, its recognised share and its confusion row.
std::string ConfusionTable(const Confusion& confusion);

// The group as a JSON object: counts, recognised shares (as the text rounds them),
// per digit and the matrix.
std::string ConfusionJson(const Confusion& confusion);

}  // namespace trainer
