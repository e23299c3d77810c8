// Checking a sample database: reads it with the program's own reader and lists every
// place where it departs from the well-formed shape (a label line, then seven rows of
// six cell characters, each on a line of its own), with the split the program makes.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "model/grid.h"
#include "model/samples.h"

namespace dcdtool {

// Samples per digit: index 0..9 the digit, index NoDigitIndex (10) no digit code.
using DigitTally = std::array<int, digitcode::TallySize>;

enum class Departure {
    LabelNotDigit,      // a label byte that is no digit: the sample gets no code
    NoLabelCode,        // a line break read as a label: the sample gets no code
    CellNotRecognised,  // a cell byte outside . blank 0 # * 1: the cell keeps its value
    RowLength,          // a line that is not a label alone or a row of six cells
    EarlyEnd,           // a byte 26 with bytes after it, which are not read
    CutOff,             // the data ends inside the last sample
    LoneCharacter,      // a character after the last sample that begins no sample
    StoreFull,          // more than 10000 samples: the rest is not read
    NoSamples,          // nothing in the file makes a sample
};

struct Finding {
    Departure Kind;
    samples::TextPosition Where;  // for NoSamples line 1, column 1
    std::string Message;          // one line, without the path and position
};

struct CheckReport {
    int Samples = 0;
    int Training = 0;  // samples 1..Training train, the rest test
    // Samples per digit in each half.
    DigitTally TrainingPerDigit{};
    DigitTally TestPerDigit{};
    std::vector<Finding> Findings;
};

// Reads path into the (cleared) store with the program's reader and reports what came
// of it. Throws samples::FileError when the file cannot be opened or read.
CheckReport CheckFile(const std::string& path);

// A byte as a message names it: 'x' for a visible character, otherwise a name or its
// number ("a blank", "CR", "LF", "a tab", "byte 0").
std::string ByteName(int byte);

}  // namespace dcdtool
