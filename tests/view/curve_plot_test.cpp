// The learning curve's picture and texts: the step axis re-scales in round steps, each
// pixel column shows the least, most and mean of exactly its own steps (the tooltips
// of neighbouring columns tile the history without a gap or a step twice), the band
// and the mean line are where the values say, and the latest figures read as a
// teacher would say them.
#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <cstdint>

#include "model/learningcurve.h"
#include "model/training.h"
#include "view/curveplot.h"
#include "view/errorgraph.h"

namespace {

using learningcurve::Series;
using learningcurve::Snapshot;

const QSize kSize(720, 440);

// The text with its no-break spaces (in step numbers, before "%") as plain ones.
QString Plain(QString text) { return text.replace(QChar(0x00a0), u' '); }

QFont PinnedFont()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(11);
    return font;
}

// Misses value(step) for steps 1..steps; levels every `every` steps from 0 on, their
// correct levels 10, 20 and 30 % above the step's share of the whole, wrong 5 %.
template <typename Value>
Snapshot MakeSnapshot(std::uint64_t steps, Value value, std::uint64_t every)
{
    Series<1> misses;
    Series<learningcurve::LevelCount> levels;
    Snapshot s;
    for (std::uint64_t step = 1; step <= steps; ++step) {
        misses.Add(step, {static_cast<double>(value(step))});
        s.LastStep = step;
        s.LastMisses = value(step);
    }
    for (std::uint64_t step = 0; every > 0 && step <= steps; step += every) {
        learningcurve::LevelPoint p{step, {10, 5, 20, 5, 30, 5}};
        levels.Add(step, p.Values);
        s.LastLevels = p;
    }
    s.Misses = misses.Buckets();
    s.Levels = levels.Buckets();
    return s;
}

TEST(CurvePlot, StepNumbersHaveTheirThousandsSetApart)
{
    const struct {
        std::uint64_t Step;
        const char* Text;
    } cases[] = {{0, "0"},
                 {999, "999"},
                 {1000, "1\u00a0000"},
                 {12345, "12\u00a0345"},
                 {1234567, "1\u00a0234\u00a0567"},
                 {1'000'000'000, "1\u00a0000\u00a0000\u00a0000"}};
    for (const auto& c : cases) {
        EXPECT_EQ(view::CountText(c.Step), QString::fromUtf8(c.Text)) << c.Step;
    }
}

TEST(CurvePlot, TheStepAxisEndsAtTheFirstRoundTickPastTheLastStep)
{
    const QFontMetrics metrics(PinnedFont());
    for (const std::uint64_t last : {0ull, 1ull, 100ull, 101ull, 999ull, 12345ull, 802503ull, 1'000'000'000ull}) {
        Snapshot s;
        s.LastStep = last;
        s.LastMisses = last > 0 ? 5 : -1;
        for (const QSize size : {kSize, QSize(360, 240), QSize(1800, 900)}) {
            const view::CurveFrame f = view::PlaceCurve(s, size, metrics);
            const std::uint64_t shortest = std::max<std::uint64_t>(last, 100);
            EXPECT_GE(f.XTo, shortest) << last;
            EXPECT_LT(f.XTo, shortest + f.XTick) << last;
            EXPECT_EQ(f.XTo % f.XTick, 0u) << last;
            std::uint64_t mantissa = f.XTick;
            while (mantissa % 10 == 0) {
                mantissa /= 10;
            }
            EXPECT_TRUE(mantissa == 1 || mantissa == 2 || mantissa == 5) << f.XTick;
            // Room between the labels: at most one label per 50 pixels.
            EXPECT_LE(f.XTo / f.XTick, static_cast<std::uint64_t>(std::max(2, f.Plot.width() / 50))) << last;
            EXPECT_TRUE(QRect(QPoint(), size).contains(f.Plot)) << last;
        }
    }
}

// The steps and the misses a tooltip names: first, last, least, most (one value: both).
struct Tip {
    std::uint64_t First = 0, Last = 0;
    int Least = -1, Most = -1;
};

Tip ReadTip(const QString& text)
{
    QString plain = text;
    plain.remove(QChar(0x00a0));
    Tip tip;
    const auto steps = QRegularExpression(QStringLiteral("^Lépés: (\\d+)(?:–(\\d+))?$"),
                                          QRegularExpression::MultilineOption)
                           .match(plain);
    if (steps.hasMatch()) {
        tip.First = steps.captured(1).toULongLong();
        tip.Last = steps.captured(2).isEmpty() ? tip.First : steps.captured(2).toULongLong();
    }
    const auto many = QRegularExpression(QStringLiteral("legkevesebb (\\d+), legtöbb (\\d+)")).match(plain);
    const auto one = QRegularExpression(QStringLiteral("101-ből: (\\d+) \\(")).match(plain);
    if (many.hasMatch()) {
        tip.Least = many.captured(1).toInt();
        tip.Most = many.captured(2).toInt();
    } else if (one.hasMatch()) {
        tip.Least = tip.Most = one.captured(1).toInt();
    }
    return tip;
}

TEST(CurvePlot, NeighbouringColumnsTileTheHistoryEachWithItsOwnLeastAndMost)
{
    const QFontMetrics metrics(PinnedFont());
    // 300 000 steps, about 73 a bucket and 600 a pixel column; a single 0 at step
    // 123 457 and a single 101 at step 200 003 among values 30..40.
    const auto value = [](std::uint64_t step) {
        return step == 123457 ? 0 : step == 200003 ? 101 : static_cast<int>(30 + step % 11);
    };
    const Snapshot s = MakeSnapshot(300000, value, 100);
    const view::CurveFrame f = view::PlaceCurve(s, kSize, metrics);
    std::uint64_t next = 1;
    int zeros = 0, full = 0;
    for (int x = f.Plot.left(); x <= f.Plot.right(); ++x) {
        const Tip tip = ReadTip(view::CurveTip(s, kSize, metrics, QPoint(x, f.Plot.center().y())));
        if (tip.First < next) {
            continue;  // a column without a bucket of its own names the nearest one
        }
        ASSERT_EQ(tip.First, next) << x;
        next = tip.Last + 1;
        int least = 101, most = 0;
        for (std::uint64_t step = tip.First; step <= tip.Last; ++step) {
            least = std::min(least, value(step));
            most = std::max(most, value(step));
        }
        EXPECT_EQ(tip.Least, least) << x;
        EXPECT_EQ(tip.Most, most) << x;
        zeros += tip.Least == 0;
        full += tip.Most == 101;
    }
    EXPECT_EQ(next, 300001u);
    EXPECT_EQ(zeros, 1);
    EXPECT_EQ(full, 1);
}

TEST(CurvePlot, TheTooltipNamesTheStepItsMissesAndTheNearestEvaluation)
{
    const QFontMetrics metrics(PinnedFont());
    const Snapshot s = MakeSnapshot(50, [](std::uint64_t step) { return static_cast<int>(step % 7); }, 30);
    const view::CurveFrame f = view::PlaceCurve(s, kSize, metrics);
    ASSERT_EQ(f.XTo, 100u);
    // Step 20 has a column of its own; the evaluation of step 30 is nearer than step 0's.
    const int x = f.Plot.left() + view::CurveColumn(f, 20);
    EXPECT_EQ(Plain(view::CurveTip(s, kSize, metrics, QPoint(x, f.Plot.top() + 5))),
              QString::fromUtf8("Lépés: 20\n"
                                "Hibás az utolsó 101-ből: 6 (5.9 %)\n"
                                "Sávok 30 lépés után:\n"
                                "Tanulóminták: helyes 10.0 %, legnagyobb hibás 5.0 %\n"
                                "Tesztminták: helyes 20.0 %, legnagyobb hibás 5.0 %\n"
                                "Összes minta: helyes 30.0 %, legnagyobb hibás 5.0 %"));
    EXPECT_TRUE(view::CurveTip(s, kSize, metrics, QPoint(f.Plot.left() - 3, f.Plot.center().y())).isEmpty());
    EXPECT_TRUE(view::CurveTip(s, kSize, metrics, QPoint(x, f.Plot.bottom() + 3)).isEmpty());
    // Over the first column of a long history: the range of the steps it holds, and
    // the evaluations made before the first step.
    const Snapshot before = MakeSnapshot(0, [](std::uint64_t) { return 0; }, 1);
    EXPECT_EQ(view::CurveTip(before, kSize, metrics, QPoint(f.Plot.left(), f.Plot.center().y())).section(u'\n', 0, 0),
              QString::fromUtf8("Sávok a tanulás előtt:"));
    EXPECT_EQ(view::CurveTip(Snapshot{}, kSize, metrics, f.Plot.center()),
              QString::fromUtf8("Még nem volt tanulási lépés."));
}

TEST(CurvePlot, TheBandReachesFromTheLeastToTheMostAndTheLinePassesTheMean)
{
    QImage image(kSize, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setFont(PinnedFont());
    // Every other step 0 and 101 misses: each column spans the whole height, mean 50.5.
    const Snapshot s = MakeSnapshot(85000, [](std::uint64_t step) { return step % 2 == 0 ? 0 : 101; }, 0);
    view::DrawLearningCurve(painter, kSize, s);
    painter.end();
    const view::CurveFrame f = view::PlaceCurve(s, kSize, QFontMetrics(PinnedFont()));
    const int x = f.Plot.left() + f.Plot.width() / 3;
    const auto y = [&](double percent) {
        return static_cast<int>(f.Plot.top() + (100.0 - percent) / 100.0 * (f.Plot.height() - 1));
    };
    for (const double percent : {95.0, 75.0, 25.0, 5.0}) {
        EXPECT_EQ(QColor(image.pixel(x, y(percent))), QColor(255, 222, 188)) << percent;
    }
    EXPECT_LT(qBlue(image.pixel(x, y(50.5 * 100 / 101))), 100);  // the orange mean line
    // Right of the last step nothing is drawn but the grid.
    ASSERT_GT(f.XTo, 88000u);
    EXPECT_EQ(QColor(image.pixel(f.Plot.left() + view::CurveColumn(f, 88000), y(25))), QColor(Qt::white));
}

TEST(CurvePlot, TheLatestFiguresGiveTheStepsTheMissesAndTheThreeCorrectLevels)
{
    training::RatioStep = 100;
    const auto figures = [](std::uint64_t steps, std::uint64_t every) {
        return view::CurveFigures(MakeSnapshot(steps, [](std::uint64_t) { return 7; }, every));
    };
    const struct {
        QString Figures;
        const char* Expected;
    } cases[] = {
        {view::CurveFigures(Snapshot{}), "Még nem volt tanulási lépés."},
        // a file just opened: its first evaluation, no step yet
        {figures(0, 100), "Lépés: 0\nHelyes kimenet átlaga: tanulóminták 10.0 %, tesztminták 20.0 %, összes minta 30.0 %"},
        // during a run, the levels at most the bars' interval behind
        {figures(12345, 100), "Lépés: 12 345 · hibás az utolsó 101-ből: 7\n"
                              "Helyes kimenet átlaga: tanulóminták 10.0 %, tesztminták 20.0 %, összes minta 30.0 %"},
        // the bars off since step 1 000: how old the levels are
        {figures(12345, 1000), "Lépés: 12 345 · hibás az utolsó 101-ből: 7\n"
                               "Helyes kimenet átlaga 12 000 lépés után: tanulóminták 10.0 %, tesztminták 20.0 %, "
                               "összes minta 30.0 %"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Plain(c.Figures), QString::fromUtf8(c.Expected));
    }
}

}  // namespace
