// The parts of the trainer's report that go beyond the levels: how each digit fares by
// its largest output, and the report's text in JSON.
#pragma once

#include <string>

#include "model/confusion.h"
#include "model/types.h"

namespace trainer {

// The samples of a group by their digit and the digit of their largest output, with
// no limit: the column "=" holds the samples whose largest output two or more outputs
// share (confusion::UnrecognisedColumn).
confusion::Matrix ConfuseSamples(Word first, Word last);

// The text report's table: a row per digit (and one for the samples without a digit,
// when there are some) with its count, its recognised share and its confusion row.
std::string ConfusionTable(const confusion::Matrix& matrix);

// The group as a JSON object: counts, recognised shares (as the text rounds them),
// per digit and the matrix.
std::string ConfusionJson(const confusion::Matrix& matrix);

}  // namespace trainer
