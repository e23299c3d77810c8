// The learning curve's window: Ctrl+G and Nézet › Tanulási görbe open one window
// beside the main window, non-modal and resizable; it shows the record's latest
// figures during and after a run, names the values under the pointer, gives the
// figures to a screen reader, reads nothing while hidden, and starts over with a file
// opened again.
#include <QAccessible>
#include <QHelpEvent>
#include <QLabel>
#include <QMenuBar>
#include <QRegularExpression>
#include <QToolTip>

#include "model/learningcurve.h"
#include "ui/curvewindow.h"
#include "view/curveplot.h"
#include "view/errorgraph.h"
#include "window_fixture.h"

namespace {


// The first and last step a tooltip or read-out names on its first line.
std::pair<std::uint64_t, std::uint64_t> StepsNamed(QString text)
{
    text.remove(QChar(0x00a0));
    const auto m = QRegularExpression(QStringLiteral("^Lépés: (\\d+)(?:–(\\d+))?\n")).match(text);
    EXPECT_TRUE(m.hasMatch()) << text.toStdString();
    const std::uint64_t first = m.captured(1).toULongLong();
    return {first, m.captured(2).isEmpty() ? first : m.captured(2).toULongLong()};
}

class CurveWindowTest : public uitest::ActiveWindowTest {
protected:
    // Opens the window with its key and waits until it is shown.
    ui::CurveWindow* OpenCurve()
    {
        QTest::keyClick(form.get(), Qt::Key_G, Qt::ControlModifier);
        EXPECT_NE(form->LearningCurve, nullptr);
        if (form->LearningCurve != nullptr) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(form->LearningCurve));
        }
        return form->LearningCurve;
    }
    // Runs training until `steps` steps are done, then stops and waits for the end.
    void RunFor(std::uint64_t steps)
    {
        training::ErrorMinimum = 101;
        form->SpeedButton3->click();
        // The record's step, read under its lock while the worker runs.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return learningcurve::TakeSnapshot().LastStep >= steps || !form->RunActive(); }, 20000));
        form->SpeedButton6->click();
        ASSERT_TRUE(QTest::qWaitFor([this] { return !form->RunActive(); }, 20000));
    }
    // The figures the window shows, with their no-break spaces as plain ones.
    static QString Shown(const ui::CurveWindow* w) { return w->Figures->text().replace(QChar(0x00a0), u' '); }
};

TEST_F(CurveWindowTest, TheKeyAndTheMenuOpenOneNonModalResizableWindow)
{
    const QList<QAction*> menus = form->menuBar()->actions();
    ASSERT_EQ(menus.size(), 3);
    EXPECT_TRUE(menus[1]->menu()->actions().contains(form->LearningCurve1));
    EXPECT_EQ(form->LearningCurve1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_G));
    EXPECT_EQ(form->LearningCurve, nullptr);  // made only when asked for
    const QSize mainSize = form->size();

    ui::CurveWindow* w = OpenCurve();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QString::fromUtf8("Tanulási görbe"));
    EXPECT_TRUE(w->isWindow());
    EXPECT_EQ(w->windowModality(), Qt::NonModal);
    EXPECT_LT(w->minimumSize().width(), w->maximumSize().width());
    EXPECT_LT(w->minimumSize().height(), w->maximumSize().height());
    EXPECT_EQ(w->Picture->accessibleName(), QString::fromUtf8("Tanulási görbe"));
    EXPECT_EQ(w->Picture->focusPolicy(), Qt::StrongFocus);
    // The main window keeps its size.
    EXPECT_EQ(form->size(), mainSize);
    w->resize(900, 600);
    QTest::qWait(50);
    EXPECT_EQ(w->size(), QSize(900, 600));

    // Esc closes it; the menu brings the same window back.
    QTest::keyClick(w, Qt::Key_Escape);
    EXPECT_FALSE(w->isVisible());
    form->LearningCurve1->trigger();
    EXPECT_EQ(form->LearningCurve, w);
    EXPECT_TRUE(w->isVisible());
}

TEST_F(CurveWindowTest, ShowsTheLatestFiguresDuringAndAfterARunAndStartsOverWithAFileOpened)
{
    ui::CurveWindow* w = OpenCurve();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(Shown(w), QString::fromUtf8("Még nem volt tanulási lépés."));
    Open(QStringLiteral(SZ_DATA_DIR "/optdigits-7x6.dcd"));
    // Within a refresh: the file's first evaluation, before any step.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Shown(w).startsWith("Lépés: 0\nHelyes kimenet átlaga: tanulóminták "); },
                                2000))
        << Shown(w).toStdString();

    // During a run the figures follow within a fraction of a second.
    training::ErrorMinimum = 101;
    form->SpeedButton3->click();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return w->Picture->Snapshot().LastStep > 1000 && Shown(w).contains("101-ből"); }, 20000))
        << Shown(w).toStdString();
    form->SpeedButton6->click();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !form->RunActive(); }, 20000));

    const learningcurve::Snapshot record = learningcurve::TakeSnapshot();
    ASSERT_EQ(record.LastStep, training::StepsDone);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->Figures->text() == view::CurveFigures(record); }, 2000));
    EXPECT_TRUE(Shown(w).startsWith("Lépés: " + view::CountText(training::StepsDone).replace(QChar(0x00a0), u' ') +
                                    " · hibás az utolsó 101-ből: " + QString::number(training::CountMisses()) +
                                    "\nHelyes kimenet átlaga: tanulóminták "))
        << Shown(w).toStdString();
    // The screen reader's description gives the same figures, within half a second.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->Picture->accessibleDescription() == view::CurveDescription(record); },
                                2000));
    EXPECT_TRUE(w->Picture->accessibleDescription().contains(QString::fromUtf8("nem ismerte fel")));

    // Opening the file again clears the history.
    Open(QStringLiteral(SZ_DATA_DIR "/optdigits-7x6.dcd"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Shown(w).startsWith("Lépés: 0\n"); }, 2000)) << Shown(w).toStdString();
    EXPECT_EQ(w->Picture->Snapshot().Misses.size(), 0u);
}

TEST_F(CurveWindowTest, AHiddenWindowReadsNothingAndCatchesUpWhenShown)
{
    ui::CurveWindow* w = OpenCurve();
    ASSERT_NE(w, nullptr);
    Open(QStringLiteral(SZ_DATA_DIR "/optdigits-7x6.dcd"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->Picture->Snapshot().LastLevels.has_value(); }, 2000));
    w->close();
    RunFor(500);
    QTest::qWait(250);
    EXPECT_EQ(w->Picture->Snapshot().LastMisses, -1);  // as it was when hidden
    form->LearningCurve1->trigger();
    EXPECT_EQ(w->Picture->Snapshot().LastStep, training::StepsDone);  // at once
}

TEST_F(CurveWindowTest, TheTooltipNamesTheStepAndTheValuesUnderThePointer)
{
    Open(QStringLiteral(SZ_DATA_DIR "/optdigits-7x6.dcd"));
    RunFor(300);
    ui::CurveWindow* w = OpenCurve();
    ASSERT_NE(w, nullptr);
    const learningcurve::Snapshot& shown = w->Picture->Snapshot();
    const view::CurveFrame frame = view::PlaceCurve(shown, w->Picture->size(), w->Picture->fontMetrics());
    const QPoint at(frame.Plot.left() + view::CurveColumn(frame, 150), frame.Plot.center().y());
    QHelpEvent help(QEvent::ToolTip, at, w->Picture->mapToGlobal(at));
    QApplication::sendEvent(w->Picture, &help);
    const QString tip = QToolTip::text();
    EXPECT_EQ(tip, view::CurveTip(shown, w->Picture->size(), w->Picture->fontMetrics(), at));
    const auto steps = StepsNamed(tip);
    EXPECT_LE(steps.first, 150u);
    EXPECT_GE(steps.second, 150u);
    EXPECT_TRUE(tip.contains(QString::fromUtf8("\nHibás az utolsó 101-ből: "))) << tip.toStdString();
    EXPECT_TRUE(tip.contains(QString::fromUtf8("Tanulóminták: helyes "))) << tip.toStdString();
    // Off the plot (over the legend) no tooltip.
    QHelpEvent legend(QEvent::ToolTip, QPoint(10, 10), w->Picture->mapToGlobal(QPoint(10, 10)));
    QApplication::sendEvent(w->Picture, &legend);
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000));
}

TEST_F(CurveWindowTest, TheArrowKeysReadTheCurveColumnByColumn)
{
    Open(QStringLiteral(SZ_DATA_DIR "/optdigits-7x6.dcd"));
    RunFor(300);
    ui::CurveWindow* w = OpenCurve();
    ASSERT_NE(w, nullptr);
    ui::CurvePicture* picture = w->Picture;
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    EXPECT_TRUE(picture->hasFocus());  // the window's one control
    EXPECT_FALSE(picture->Cursor().has_value());
    EXPECT_TRUE(picture->ReadOut().isEmpty());

    // The first key goes to the latest steps; each one reads its column as the
    // tooltip would, the next column's steps right after this one's.
    QTest::keyClick(picture, Qt::Key_Left);
    ASSERT_TRUE(picture->Cursor().has_value());
    auto steps = StepsNamed(picture->ReadOut());
    EXPECT_EQ(steps.second, training::StepsDone);
    EXPECT_EQ(picture->accessibleDescription(), picture->ReadOut());
    QTest::keyClick(picture, Qt::Key_Left);
    EXPECT_EQ(StepsNamed(picture->ReadOut()).second + 1, steps.first);
    QTest::keyClick(picture, Qt::Key_Home);
    steps = StepsNamed(picture->ReadOut());
    EXPECT_EQ(steps.first, 1u);
    QTest::keyClick(picture, Qt::Key_Left);
    EXPECT_EQ(StepsNamed(picture->ReadOut()), steps);  // it stops at the edges
    QTest::keyClick(picture, Qt::Key_Right);
    EXPECT_EQ(StepsNamed(picture->ReadOut()).first, steps.second + 1);
    EXPECT_EQ(picture->accessibleDescription(), picture->ReadOut());
    QTest::keyClick(picture, Qt::Key_End);
    EXPECT_EQ(StepsNamed(picture->ReadOut()).second, training::StepsDone);

    // Leaving the window puts the cursor away, and the latest figures come back.
    form->activateWindow();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !picture->Cursor().has_value(); }, 2000));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return picture->accessibleDescription() == view::CurveDescription(picture->Snapshot()); }, 2000));
}

}  // namespace
