// The window without a mouse: every command's key acts as a click on its button, at
// once and once per press, while the button is enabled and not at all while it is
// disabled; the network view's cell cursor moves, stops at the grid's edges and presses
// its cell with Space; the focus survives a run; and what a screen reader is told about
// the controls and the pictures.
#include <QAccessible>
#include <QAccessibleInterface>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QStatusBar>
#include <algorithm>

#include "ui/imagewidget.h"
#include "window_fixture.h"

namespace {

class KeyboardTest : public uitest::ActiveWindowTest {
protected:
    // A key pressed with the focus in the window.
    void Key(QKeySequence key)
    {
        const QKeyCombination combination = key[0];
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : form.get(), combination.key(),
                        combination.keyboardModifiers());
    }
    // A button's key: it clicks the button after showing it pressed for a moment, so
    // wait until no button is shown pressed any more.
    void Press(QKeySequence key)
    {
        Key(key);
        QTest::qWait(10);
        const QList<ui::SpeedButton*> buttons = form->findChildren<ui::SpeedButton*>();
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return std::none_of(buttons.begin(), buttons.end(), [](const ui::SpeedButton* b) { return b->isDown(); });
        }));
    }
    static QString Accessible(QObject* control, QAccessible::Text what)
    {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(control);
        return face != nullptr ? face->text(what) : QStringLiteral("(none)");
    }
};

TEST_F(KeyboardTest, CtrlOOpensAndPageUpAndPageDownStepFromAnywhere)
{
    chosen = WriteSamples(10);
    Press(Qt::CTRL | Qt::Key_O);
    ASSERT_EQ(samples::SampleCount, 10);
    form->Edit1->setFocus();
    Press(Qt::Key_PageDown);
    EXPECT_EQ(samples::CurrentSample, 2);
    form->Image1->setFocus();
    Press(Qt::Key_PageUp);
    Press(Qt::Key_PageUp);
    EXPECT_EQ(samples::CurrentSample, 10);
    EXPECT_EQ(network::Inputs[1], uitest::CellSet(10, 1) ? 1.0L : 0.0L);
}

TEST_F(KeyboardTest, ButtonKeysActOnlyWhileTheirButtonIsEnabled)
{
    // Before a file: previous, next and start are disabled and their keys do nothing.
    Press(Qt::Key_PageDown);
    Press(Qt::Key_F5);
    EXPECT_EQ(samples::CurrentSample, 1);
    EXPECT_FALSE(form->RunActive());

    Open(WriteSamples(10));
    const struct {
        QKeySequence key;
        ui::SpeedButton* button;
        bool downAfter;
    } toggles[] = {
        {Qt::ALT | Qt::Key_1, form->SpeedButton7, true},  {Qt::ALT | Qt::Key_2, form->SpeedButton1, false},
        {Qt::ALT | Qt::Key_3, form->SpeedButton11, false}, {Qt::ALT | Qt::Key_5, form->SpeedButton8, true},
        {Qt::ALT | Qt::Key_6, form->SpeedButton5, true},  {Qt::ALT | Qt::Key_4, form->SpeedButton10, true},
    };
    for (const auto& [key, button, downAfter] : toggles) {
        Press(key);
        EXPECT_EQ(button->Down(), downAfter) << button->objectName().toStdString();
    }
    EXPECT_EQ(ui::BrowseMode, 1);

    training::ErrorMinimum = 101;  // only the stop key ends this run
    Press(Qt::Key_F5);
    ASSERT_TRUE(form->RunActive());
    Press(Qt::ALT | Qt::Key_5);  // the browse modes are disabled during a run
    EXPECT_EQ(ui::BrowseMode, 1);
    Press(Qt::Key_PageDown);  // so are previous and next
    Press(Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !form->RunActive(); }, 20000));
    EXPECT_EQ(samples::CurrentSample, 1);  // where the end of the run puts it
    Press(Qt::Key_F5);
    ASSERT_TRUE(form->RunActive());
    Press(Qt::SHIFT | Qt::Key_F5);
    EXPECT_TRUE(QTest::qWaitFor([this] { return !form->RunActive(); }, 20000));
}

TEST_F(KeyboardTest, TheCellCursorMovesStopsAtTheEdgesAndSpacePressesItsCell)
{
    Open(WriteSamples(10));
    form->Image1->setFocus();
    ASSERT_TRUE(form->Image1->hasFocus());
    auto cursor = [this] { return form->Image1->CursorRect(); };
    EXPECT_EQ(cursor(), QRect(27, 87, 31, 31));  // around cell (1, 1): 30..54, 90..114
    Key(Qt::Key_Up);
    Key(Qt::Key_Left);
    EXPECT_EQ(cursor(), QRect(27, 87, 31, 31));  // stops at the top-left corner
    for (int i = 0; i < 8; ++i) {
        Key(Qt::Key_Right);
        Key(Qt::Key_Down);
    }
    EXPECT_EQ(cursor(), QRect(177, 267, 31, 31));  // cell (7, 6), the bottom-right corner
    Key(Qt::Key_Up);
    Key(Qt::Key_Left);  // cell (6, 5): input 35
    const Extended before = network::Inputs[35];
    const Extended output = network::Outputs[1];
    Key(Qt::Key_Space);
    EXPECT_EQ(network::Inputs[35], 1.0L - before);
    EXPECT_NE(network::Outputs[1], output);  // the outputs follow
    Key(Qt::Key_Space);
    EXPECT_EQ(network::Inputs[35], before);
}

// Keys delivered faster than any animation could show them: each one has stepped by
// the time its event returns, none is merged into another.
TEST_F(KeyboardTest, ABurstOfKeysRunsTheCommandOncePerKeyBeforeEachKeyReturns)
{
    Open(WriteSamples(30));
    form->Edit1->setFocus();
    for (int n = 2; n <= 11; ++n) {
        Key(Qt::Key_PageDown);
        ASSERT_EQ(samples::CurrentSample, n);
    }
    for (int n = 0; n < 3; ++n) {
        QTest::keyPress(form->Edit1, Qt::Key_PageUp);  // a held key: presses without releases
    }
    QTest::keyRelease(form->Edit1, Qt::Key_PageUp);
    EXPECT_EQ(samples::CurrentSample, 8);
    EXPECT_TRUE(InputsHold(8));
}

TEST_F(KeyboardTest, HomeEndAndCtrlMoveTheCellCursorAlongItsRowAndToTheCorners)
{
    Open(WriteSamples(10));
    form->Image1->setFocus();
    Key(Qt::Key_Space);  // the start-up picture goes
    auto cell = [this] { return form->Image1->Grid.Cursor(); };  // (column, row)
    const struct {
        QKeySequence key;
        QPoint expected;
    } moves[] = {
        {Qt::Key_Down, {1, 2}},       {Qt::Key_End, {6, 2}},  {Qt::Key_Home, {1, 2}},
        {Qt::CTRL | Qt::Key_End, {6, 7}}, {Qt::Key_Home, {1, 7}}, {Qt::CTRL | Qt::Key_Home, {1, 1}},
    };
    for (const auto& [key, expected] : moves) {
        Key(key);
        EXPECT_EQ(cell(), expected) << key.toString().toStdString();
    }
}

TEST_F(KeyboardTest, EnterInACountEditorJumpsAsItsDoubleClickDoes)
{
    Open(WriteSamples(10));
    form->SpeedButton8->click();  // browsing the training samples
    form->SpinEdit2->setFocus();
    Key(Qt::Key_Enter);
    EXPECT_EQ(samples::CurrentSample, 10);  // the last test sample
    EXPECT_EQ(ui::BrowseMode, 3);
    form->SpinEdit1->setFocus();
    Key(Qt::Key_Return);
    EXPECT_EQ(samples::CurrentSample, 5);  // the last training sample
    EXPECT_EQ(ui::BrowseMode, 2);
}

TEST_F(KeyboardTest, F10OpensTheMenuBar)
{
    Key(Qt::Key_F10);
    ASSERT_NE(form->menuBar()->activeAction(), nullptr);
    EXPECT_EQ(form->menuBar()->activeAction(), form->menuBar()->actions().value(0));
}

// Esc on an open menu closes it and leaves the menu bar, the focus back where it was,
// so that the next Esc stops a run at once; opened from a parameter field or during a run.
TEST_F(KeyboardTest, EscOnAMenuLeavesTheMenuBarSoTheNextEscStopsARun)
{
    Open(WriteSamples(10));
    training::ErrorMinimum = 101;  // only the stop key ends the run
    const auto escapeMenu = [this] {
        Key(Qt::Key_F10);
        QWidget* menu = QApplication::activePopupWidget();
        ASSERT_NE(menu, nullptr);
        QTest::keyClick(menu, Qt::Key_Escape);
        ASSERT_TRUE(QTest::qWaitFor([this] { return form->focusWidget() != form->menuBar(); }, 1000));
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        EXPECT_EQ(form->menuBar()->activeAction(), nullptr);
        // The offscreen platform leaves no window active once a popup has closed.
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([this] { return form->isActiveWindow(); }, 1000));
    };
    form->Edit3->setFocus();
    escapeMenu();
    EXPECT_TRUE(form->Edit3->hasFocus());
    Key(Qt::Key_F5);
    ASSERT_TRUE(form->RunActive());
    escapeMenu();
    EXPECT_TRUE(form->Image1->hasFocus());
    Key(Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([this] { return !form->RunActive(); }, 20000));
}

// However a run ends, the focus goes back where it was, or to the network view when
// that control cannot take it; during the run it waits on the view, never nowhere.
TEST_F(KeyboardTest, TheFocusComesBackAfterARun)
{
    Open(WriteSamples(10));
    training::ErrorMinimum = 101;  // only the stop key ends these runs
    const struct {
        QWidget* before;
        bool disableBefore;
        QWidget* after;
    } cases[] = {
        {form->Edit3, false, form->Edit3},
        {form->SpinEdit2, false, form->SpinEdit2},
        {form->Image1, false, form->Image1},
        {form->Edit4, true, form->Image1},
    };
    for (const auto& [before, disableBefore, after] : cases) {
        before->setFocus();
        ASSERT_TRUE(before->hasFocus()) << before->objectName().toStdString();
        Key(Qt::Key_F5);
        ASSERT_TRUE(form->RunActive());
        EXPECT_TRUE(form->Image1->hasFocus());
        before->setEnabled(!disableBefore);
        Key(Qt::Key_Escape);
        ASSERT_TRUE(QTest::qWaitFor([this] { return !form->RunActive(); }, 20000));
        EXPECT_TRUE(after->hasFocus()) << before->objectName().toStdString() << " -> "
                                       << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName()
                                                                       : QStringLiteral("nothing"))
                                              .toStdString();
        before->setEnabled(true);
    }
}

TEST_F(KeyboardTest, SpaceOnTheStartupPictureActsAsAClickOnIt)
{
    form->Image1->setFocus();
    EXPECT_TRUE(form->Image1->CursorRect().isEmpty());  // no cursor over the picture
    Key(Qt::Key_Space);
    EXPECT_FALSE(view::SplashShown);  // the picture is gone, no cell toggled
    EXPECT_EQ(network::Inputs[1], 0.0L);
    EXPECT_FALSE(form->Image1->CursorRect().isEmpty());
}

TEST_F(KeyboardTest, ScreenReadersHearHungarianNamesAndDescriptions)
{
    const struct {
        QWidget* control;
        const char* name;
        const char* description;
    } cases[] = {
        {form->SpeedButton3, "Tanulás", "Tanulás megkezdése"},
        {form->SpeedButton6, "Tanulás megállítása", "Tanulás megállítása"},
        {form->SpinEdit1, "Tanuló minta szám",
         "A tanuláshoz használt (a bemeneti file elején található és zölddel jelölt) minták száma"},
        {form->Edit1, "Tanulási konstans", "Tanuláskor a súlymódosításokat szorzó konstans"},
        {form->Image2, "Hibafüggvény",
         "Az utolsó 100 véletlen mintavételnél (a tanulóminták közül) a felismerés ennyi százalékban volt sikeres"},
        {form->Panel4, "Paraméterek", ""},
    };
    for (const auto& [control, name, description] : cases) {
        EXPECT_EQ(Accessible(control, QAccessible::Name), QString::fromUtf8(name)) << name;
        EXPECT_EQ(Accessible(control, QAccessible::Description), QString::fromUtf8(description)) << name;
    }
    EXPECT_EQ(Accessible(form->Label3, QAccessible::Name), "0");  // a label is named by what it shows
}

TEST_F(KeyboardTest, ThePicturesDescribeWhatTheyShow)
{
    auto described = [](QWidget* picture, const QString& part) {
        return QTest::qWaitFor([&] { return Accessible(picture, QAccessible::Description).contains(part); }, 2000);
    };
    Open(WriteSamples(10));
    EXPECT_TRUE(described(form->Image1, "Minta: #1, számjegye: 1. Legnagyobb kimenet: "))
        << Accessible(form->Image1, QAccessible::Description).toStdString();
    EXPECT_TRUE(described(form->Image3, "Helyes kimenet átlaga: "))
        << Accessible(form->Image3, QAccessible::Description).toStdString();
    form->SpeedButton4->click();
    EXPECT_TRUE(described(form->Image1, "Minta: #2, számjegye: 2."));
    form->SpeedButton2->click();
    form->SpeedButton2->click();
    EXPECT_TRUE(described(form->Image1, "Minta: #10, számjegye: 0."));
}

}  // namespace
