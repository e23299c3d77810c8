// Editing the input grid on the network view: a press sets or clears a cell, a drag
// that began on a cell paints every cell the pointer passes with the state the press
// gave the first one, Delete clears every cell, and the outputs follow each change. A
// press on a cell puts the cell cursor there; a screen reader hears of every cell
// that changes and of every move of the cursor. All of it is refused while a run owns
// the inputs or the start-up picture is shown, as the press itself is.
#include <QLine>
#include <algorithm>
#include <cmath>
#include <vector>

#include "model/grid.h"
#include "model/network.h"
#include "ui/imagewidget.h"
#include "ui/mainwindow.h"
#include "view/networkview.h"

namespace ui {

namespace {

Extended& Cell(QPoint cell) { return network::Inputs[grid::CellIndex(cell.y(), cell.x())]; }

}  // namespace

void TForm1::Image1MouseDown(int x, int y)
{
    dragValue_.reset();
    if (!view::CellsEditable()) {
        return;  // the worker owns the inputs; the first click is for the picture
    }
    view::Image1MouseDown(images_.Image1, x, y);
    if (const QPoint cell = view::InputCellAt(x, y); !cell.isNull()) {
        dragValue_ = Cell(cell);
        dragFrom_ = QPoint(x, y);
        MoveCellCursor(cell.y(), cell.x());
        Image1->CellChanged(cell.y(), cell.x());
    }
}

// The pointer may skip cells between two moves: every cell on the way counts.
void TForm1::Image1MouseDrag(int x, int y)
{
    if (!dragValue_ || !view::CellsEditable()) {
        return;
    }
    const QLine way(dragFrom_, QPoint(x, y));
    dragFrom_ = QPoint(x, y);
    const int steps = std::max(std::abs(way.dx()), std::abs(way.dy()));
    std::vector<QPoint> changed;
    for (int i = 1; i <= steps; ++i) {
        const QPoint cell = view::InputCellAt(way.x1() + way.dx() * i / steps, way.y1() + way.dy() * i / steps);
        const bool seen = std::find(changed.begin(), changed.end(), cell) != changed.end();
        if (!cell.isNull() && Cell(cell) != *dragValue_ && !seen) {
            changed.push_back(cell);
        }
    }
    if (!changed.empty()) {
        SetCells(changed, *dragValue_);
        MoveCellCursor(changed.back().y(), changed.back().x());
    }
}

void TForm1::ClearCells()
{
    if (!view::CellsEditable()) {
        return;
    }
    std::vector<QPoint> changed;
    for (int row = 1; row <= grid::Rows; ++row) {
        for (int column = 1; column <= grid::Columns; ++column) {
            if (Cell({column, row}) != 0.0L) {
                changed.emplace_back(column, row);
            }
        }
    }
    SetCells(changed, 0.0L);
}

void TForm1::SetCells(const std::vector<QPoint>& cells, Extended value)
{
    EraseEdges();
    for (const QPoint cell : cells) {
        Cell(cell) = value;
    }
    DrawNeuralNetwork();
    for (const QPoint cell : cells) {
        Image1->CellChanged(cell.y(), cell.x());
    }
}

void TForm1::MoveCellCursor(int row, int column)
{
    if (row == cursorRow_ && column == cursorColumn_) {
        return;
    }
    cursorRow_ = row;
    cursorColumn_ = column;
    Image1->update();
    Image1->CellCursorMoved();
}

// Space on a cell is a click on its middle: the press toggles it, the click puts away
// the start-up picture.
void TForm1::PressCell(int row, int column)
{
    const QPoint middle = view::InputCellRect(row, column).center();
    Image1->OnMouseDown(middle.x(), middle.y());
    Image1->OnClick();
}

}  // namespace ui
