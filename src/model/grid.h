// The facts that every part shares about a digit: its grid of 7 rows by 6 columns and
// the code that names it. Rows, columns, cells and codes count from 1, as the arrays do.
#pragma once

namespace grid {

inline constexpr int Rows = 7;
inline constexpr int Columns = 6;
// Cells 1..42 row by row from the top; cell k is the network's input k.
inline constexpr int CellCount = Rows * Columns;

// The cell (and input) number of the cell in row `row` and column `column`.
constexpr int CellIndex(int row, int column) { return (row - 1) * Columns + column; }
// The row and the column of cell k.
constexpr int RowOf(int k) { return (k - 1) / Columns + 1; }
constexpr int ColumnOf(int k) { return (k - 1) % Columns + 1; }

}  // namespace grid

namespace digitcode {

// A sample's digit code: 1..9 for the digits 1..9 and 10 for the digit 0, so that code
// d names output neuron d; 0 while a slot never got a code, which names no output.
inline constexpr int NoCode = 0;
inline constexpr int ZeroCode = 10;
inline constexpr int CodeCount = 10;  // the codes that name a digit: 1..10

constexpr bool IsDigit(int code) { return code >= 1 && code <= CodeCount; }
// The digit 0..9 of a code 1..10.
constexpr int DigitOf(int code) { return code == ZeroCode ? 0 : code; }
// The code of a digit 0..9.
constexpr int CodeOf(int digit) { return digit == 0 ? ZeroCode : digit; }

// Counts per digit are kept by the digit itself, index 0..9, with one more place for
// the samples without a code. Not a code: index 10 there means "no digit".
inline constexpr int NoDigitIndex = 10;
inline constexpr int TallySize = NoDigitIndex + 1;
constexpr int TallyIndex(int code) { return IsDigit(code) ? DigitOf(code) : NoDigitIndex; }

}  // namespace digitcode
