// The keyboard: every command has a key, shown in its button's tooltip after the hint,
// and acts exactly as a click on its button, only while the button is enabled. The
// network view takes the focus (a frame around it shows that), and a cursor on its
// input grid edits cells: the arrow keys move it and stop at the grid's edges, Space
// presses the cell under it as a click would. Page Up and Page Down step through the
// samples from anywhere in the window.
#include <QShortcut>
#include <algorithm>

#include "ui/focusframe.h"
#include "ui/hints.h"
#include "ui/imagewidget.h"
#include "ui/mainwindow.h"
#include "ui/speedbutton.h"
#include "ui/spinedit.h"
#include "view/networkview.h"

namespace ui {

void TForm1::CreateShortcuts()
{
    const struct {
        SpeedButton* button;
        QKeySequence key;
        const char* shown;
    } keys[] = {
        {SpeedButton9, QKeySequence(Qt::CTRL | Qt::Key_O), "Ctrl+O"},
        {SpeedButton3, QKeySequence(Qt::Key_F5), "F5"},
        {SpeedButton6, QKeySequence(Qt::Key_Escape), "Esc vagy Shift+F5"},
        {SpeedButton7, QKeySequence(Qt::ALT | Qt::Key_1), "Alt+1"},
        {SpeedButton1, QKeySequence(Qt::ALT | Qt::Key_2), "Alt+2"},
        {SpeedButton11, QKeySequence(Qt::ALT | Qt::Key_3), "Alt+3"},
        {SpeedButton2, QKeySequence(Qt::Key_PageUp), "Page Up"},
        {SpeedButton4, QKeySequence(Qt::Key_PageDown), "Page Down"},
        {SpeedButton10, QKeySequence(Qt::ALT | Qt::Key_4), "Alt+4"},
        {SpeedButton8, QKeySequence(Qt::ALT | Qt::Key_5), "Alt+5"},
        {SpeedButton5, QKeySequence(Qt::ALT | Qt::Key_6), "Alt+6"},
    };
    for (const auto& [button, key, shown] : keys) {
        button->setShortcut(key);
        const QString hint = ShortHint(OwnHint(button));
        button->setToolTip(hint + (hint.endsWith(u' ') ? QString() : QStringLiteral(" ")) +
                           QStringLiteral("(%1)").arg(QString::fromUtf8(shown)));
    }
    connect(new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F5), this), &QShortcut::activated, SpeedButton6,
            &SpeedButton::animateClick);

    new FocusFrame(Image1, 3);
    Image1->CursorRect = [this] {
        if (view::SplashShown) {
            return QRect();
        }
        // Just outside the cell's outline, in the five-pixel gap between two cells.
        return QRect(30 * cursorColumn_ - 3, 30 * cursorRow_ + 57, 31, 31);
    };
    Image1->OnKey = [this](int key) { return Image1Key(key); };
    setTabOrder(Image1, SpinEdit1);
}

bool TForm1::Image1Key(int key)
{
    int row = cursorRow_;
    int column = cursorColumn_;
    switch (key) {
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
    case Qt::Key_Space:
        Image1->OnMouseDown(30 * cursorColumn_ + 12, 30 * cursorRow_ + 72);
        Image1->OnClick();
        return true;
    default:
        return false;
    }
    cursorRow_ = std::clamp(row, 1, 7);
    cursorColumn_ = std::clamp(column, 1, 6);
    Image1->update();
    return true;
}

}  // namespace ui
