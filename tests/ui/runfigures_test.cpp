// The run's figures on the status line: while a run goes where no hint shows, why a run
// ended by itself until the next hint, nothing special after a stop, the hints as ever
// over their controls, and texts that fit the line at every scale.
#include <QImage>
#include <QLineEdit>
#include <QRegularExpression>
#include <QStatusBar>
#include <limits>

#include "view/errorgraph.h"
#include "window_fixture.h"

namespace {

using uitest::Enter;
using uitest::Leave;

class RunFiguresTest : public uitest::ShippedDatabaseTest {
protected:
    QWidget* Control(const char* name) const { return form->findChild<QWidget*>(QString::fromLatin1(name)); }
    QString Line() const { return form->StatusBar1->currentMessage(); }
    // The step count of the figures on the status line, or -1 when it shows none.
    long long FiguresSteps() const
    {
        static const QRegularExpression figures(QStringLiteral("^Tanulás: ([0-9\\x{00A0}]+) lépés, az utolsó 101 "
                                                               "mintából ([0-9]+) hibás$"));
        const QRegularExpressionMatch match = figures.match(Line());
        if (!match.hasMatch() || match.captured(2).toInt() > 101) {
            return -1;
        }
        return match.captured(1).remove(QChar(0x00A0)).toLongLong();
    }
    bool WaitForEnd() { return QTest::qWaitFor([this] { return !form->RunActive(); }, 20000); }
};

TEST_F(RunFiguresTest, WhereNoHintShowsARunShowsItsFiguresAndTheHintsStayOverTheirControls)
{
    training::ErrorMinimum = 101;  // only the stop button ends this run
    Enter(Control("Panel6"));      // a spacer of the tool bar: no hint
    EXPECT_EQ(Line(), "");
    form->SpeedButton3->click();
    long long first = -1;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (first = FiguresSteps()) > 0; }, 5000)) << Line().toStdString();
    // Refreshed while the run goes.
    ASSERT_TRUE(QTest::qWaitFor([&] { return FiguresSteps() > first; }, 5000)) << Line().toStdString();
    Enter(form->SpeedButton6);
    EXPECT_EQ(Line(), "Tanulás megállítása");
    QTest::qWait(300);  // a refresh of the figures leaves the hint alone
    EXPECT_EQ(Line(), "Tanulás megállítása");
    Leave(form->SpeedButton6);
    EXPECT_GT(FiguresSteps(), first) << Line().toStdString();
    form->SpeedButton6->click();
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(Line(), "");  // a stop by the user: the hint rules, nothing of the run
}

TEST_F(RunFiguresTest, ARunThatEndsByItselfSaysWhyUntilTheNextHint)
{
    const struct {
        const char* learningRate;
        Word errorMinimum;
        const char* why;
    } cases[] = {
        {"1e4000", 101, "101 hibás: lebegőpontos hiba történt"},  // in its first step
        {"0.35", 90, "90 hibás: elérte a Hibafüggvény értékét"},
    };
    for (const auto& c : cases) {
        form->Edit1->setText(QString::fromLatin1(c.learningRate));
        training::ErrorMinimum = c.errorMinimum;
        messages.clear();
        Enter(form->SpeedButton3);  // the pointer stays on the start button
        form->SpeedButton3->click();
        ASSERT_TRUE(WaitForEnd());
        const QString expected = QStringLiteral("A tanulás leállt %1 lépés után, az utolsó 101 mintából %2")
                                     .arg(view::CountText(training::StepsDone), QString::fromUtf8(c.why));
        EXPECT_EQ(Line(), expected) << c.learningRate;
        QTest::qWait(300);
        EXPECT_EQ(Line(), expected) << c.learningRate;
        Leave(form->SpeedButton3);  // the next hint: none on the tool bar
        EXPECT_EQ(Line(), "") << c.learningRate;
        Enter(form->SpeedButton9);
        EXPECT_EQ(Line(), " Mintákat tartalmazó adatbázis megnyitása") << c.learningRate;
        Leave(form->SpeedButton9);
    }
}

// The longest texts the line can get, rendered at each scale: the last of their ink
// stays clear of the line's right margin, so nothing is cut off.
TEST_F(RunFiguresTest, TheTextsFitTheStatusLineAtEveryScale)
{
    const training::Progress most{std::numeric_limits<std::uint64_t>::max() >> 7, 101};
    const QString texts[] = {ui::RunFiguresText(most),
                             ui::RunEndText(training::EndReason::ErrorMinimumReached, most),
                             ui::RunEndText(training::EndReason::FloatingPointError, most)};
    QStatusBar* line = form->StatusBar1;
    for (const double scale : {1.0, 1.5, 2.0}) {
        const auto render = [&] {
            QImage image(line->size() * scale, QImage::Format_RGB32);
            image.setDevicePixelRatio(scale);
            image.fill(Qt::white);
            line->render(&image);
            return image;
        };
        line->clearMessage();
        const QImage blank = render();
        for (const QString& text : texts) {
            line->showMessage(text);
            const QImage shown = render();
            int last = -1;
            for (int x = 0; x < shown.width(); ++x) {
                for (int y = 0; y < shown.height(); ++y) {
                    if (shown.pixel(x, y) != blank.pixel(x, y)) {
                        last = x;
                    }
                }
            }
            EXPECT_GT(last, 300 * scale) << scale << ": " << text.toStdString();
            EXPECT_LT(last, (line->width() - 20) * scale) << scale << ": " << text.toStdString();
        }
    }
}

}  // namespace
