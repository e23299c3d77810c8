// A grid of cells drawn on a picture control that the user sets and clears: what a
// screen reader needs to know of it. Rows and columns count from 1.
#pragma once

#include <QPoint>
#include <QRect>
#include <functional>

namespace ui {

struct CellGrid {
    int Rows = 0;
    int Columns = 0;
    // The cell's rectangle in image pixels.
    std::function<QRect(int row, int column)> CellRect;
    std::function<bool(int row, int column)> IsSet;
    // Sets or clears the cell as a press on it would.
    std::function<void(int row, int column)> Toggle;
    // The cell under the cursor as (column, row), or a null point while there is none.
    std::function<QPoint()> Cursor;

    // The cell's place among a screen reader's children of the grid, row by row from 0.
    int ChildIndex(int row, int column) const { return (row - 1) * Columns + column - 1; }
};

}  // namespace ui
