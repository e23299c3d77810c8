// The keyboard: every command has a key, shown in its button's tooltip after the hint,
// and acts exactly as a click on its button, at once and once per press, only while the
// button is enabled. The network view takes the focus (a frame around it shows that),
// and a cursor on its input grid edits cells: the arrow keys move it and stop at the
// grid's edges, Home and End go to the first and last cell of its row, Ctrl+Home and
// Ctrl+End to the first and last cell, Space presses the cell under it as a click
// would, and Delete clears every cell. A screen reader hears the cells as check boxes,
// the one under the cursor focused. Page Up and Page Down step through the samples from anywhere in the window;
// F10 opens the menu bar, and Esc on a menu leaves it; Enter in a count editor jumps
// as its double-click does.
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QTimer>
#include <algorithm>

#include "model/grid.h"
#include "model/network.h"
#include "ui/focusframe.h"
#include "ui/hints.h"
#include "ui/imagewidget.h"
#include "ui/mainwindow.h"
#include "ui/speedbutton.h"
#include "ui/spinedit.h"
#include "view/networkview.h"

namespace ui {

namespace {

// A tooltip: the short hint, then the keys in brackets.
QString WithKeys(const QString& hint, const char* keys)
{
    const QString shortHint = ShortHint(hint).trimmed();
    return QStringLiteral("%1 (%2)").arg(shortHint, QString::fromUtf8(keys));
}

}  // namespace

void TForm1::CreateShortcuts()
{
    const struct {
        SpeedButton* button;
        QList<QKeySequence> keys;
        const char* shown;
    } keys[] = {
        {SpeedButton9, {QKeySequence(Qt::CTRL | Qt::Key_O)}, "Ctrl+O"},
        {SpeedButton3, {QKeySequence(Qt::Key_F5)}, "F5"},
        {SpeedButton6, {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::SHIFT | Qt::Key_F5)}, "Esc vagy Shift+F5"},
        {SpeedButton7, {QKeySequence(Qt::ALT | Qt::Key_1)}, "Alt+1"},
        {SpeedButton1, {QKeySequence(Qt::ALT | Qt::Key_2)}, "Alt+2"},
        {SpeedButton11, {QKeySequence(Qt::ALT | Qt::Key_3)}, "Alt+3"},
        {SpeedButton2, {QKeySequence(Qt::Key_PageUp)}, "Page Up"},
        {SpeedButton4, {QKeySequence(Qt::Key_PageDown)}, "Page Down"},
        {SpeedButton10, {QKeySequence(Qt::ALT | Qt::Key_4)}, "Alt+4"},
        {SpeedButton8, {QKeySequence(Qt::ALT | Qt::Key_5)}, "Alt+5"},
        {SpeedButton5, {QKeySequence(Qt::ALT | Qt::Key_6)}, "Alt+6"},
    };
    for (const auto& [button, sequences, shown] : keys) {
        button->SetKeys(sequences);
        button->setToolTip(WithKeys(OwnHint(button), shown));
    }
    connect(new QShortcut(QKeySequence(Qt::Key_F10), this), &QShortcut::activated, this, [this] {
        menuBar()->setActiveAction(menuBar()->actions().value(0));
    });
    // Esc on an open menu closes it and leaves the menu bar altogether, the focus back
    // where it was: Qt would keep the bar waiting for keys, and so take the next Esc
    // (the stop key) for itself without showing why.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        if (now == menuBar() && old != nullptr) {
            focusBeforeMenu_ = old;
        }
    });
    for (QAction* item : menuBar()->actions()) {
        connect(item->menu(), &QMenu::aboutToHide, this, [this] {
            QTimer::singleShot(0, this, [this] {
                if (menuBar()->hasFocus() && QApplication::activePopupWidget() == nullptr) {
                    (focusBeforeMenu_ ? focusBeforeMenu_.data() : static_cast<QWidget*>(Image1))
                        ->setFocus(Qt::PopupFocusReason);
                }
            });
        });
    }
    for (SpinEdit* count : {SpinEdit1, SpinEdit2}) {
        count->setToolTip(WithKeys(OwnHint(count), "Enter vagy dupla kattintás: a csoport utolsó mintája"));
    }

    new FocusFrame(Image1, 3);
    // One key to a line: in one line the list would run past the window's edge.
    Image1->setToolTip(ShortHint(OwnHint(Image1)).trimmed() +
                       QStringLiteral("\nNyilak, Home, End, Ctrl+Home, Ctrl+End: a cellakurzor"
                                      "\nSzóköz: a cella be vagy ki"
                                      "\nDelete: minden cella ki"
                                      "\nHúzás: rajzolás"));
    // No cell cursor while there are no cells to edit: on the start-up picture, and
    // during a run, which refuses every edit.
    Image1->CursorRect = [this] {
        if (!view::CellsEditable()) {
            return QRect();
        }
        // Just outside the cell's outline, in the five-pixel gap between two cells.
        return view::InputCellRect(cursorRow_, cursorColumn_).adjusted(-3, -3, 3, 3);
    };
    Image1->Grid.Rows = grid::Rows;
    Image1->Grid.Columns = grid::Columns;
    Image1->Grid.CellRect = view::InputCellRect;
    // During a run the inputs are the worker's: the cells are then as the view shows them.
    Image1->Grid.IsSet = [this](int row, int column) {
        return training::TrainingActive ? view::InputCellShownSet(images_.Image1, row, column)
                                        : network::Inputs[grid::CellIndex(row, column)] == 1.0L;
    };
    Image1->Grid.Toggle = [this](int row, int column) { PressCell(row, column); };
    Image1->Grid.Cursor = [this] {
        return view::CellsEditable() ? QPoint(cursorColumn_, cursorRow_) : QPoint();
    };
    Image1->OnKey = [this](const QKeyEvent& event) { return Image1Key(event); };
    setTabOrder(Image1, SpinEdit1);
}

bool TForm1::Image1Key(const QKeyEvent& event)
{
    if (runActive_) {
        return false;
    }
    const bool control = event.modifiers() & Qt::ControlModifier;
    int row = cursorRow_;
    int column = cursorColumn_;
    switch (event.key()) {
    case Qt::Key_Up:
        --row;
        break;
    case Qt::Key_Down:
        ++row;
        break;
    case Qt::Key_Left:
        --column;
        break;
    case Qt::Key_Right:
        ++column;
        break;
    case Qt::Key_Home:
        row = control ? 1 : row;
        column = 1;
        break;
    case Qt::Key_End:
        row = control ? grid::Rows : row;
        column = grid::Columns;
        break;
    case Qt::Key_Space:
        PressCell(cursorRow_, cursorColumn_);
        return true;
    case Qt::Key_Delete:
        ClearCells();
        return true;
    default:
        return false;
    }
    MoveCellCursor(std::clamp(row, 1, grid::Rows), std::clamp(column, 1, grid::Columns));
    return true;
}

}  // namespace ui
