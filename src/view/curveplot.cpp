/*
 * Draws the learning curve from a snapshot and puts the same data into words for the latest
 * figures, a description and the tooltip. PlaceCurve fixes the plot's rectangle and step scale,
 * GatherColumns merges the snapshot's buckets per pixel column, and X and Y turn columns and
 * percentages into painter coordinates. DrawLearningCurve and CurveTip both go this way, so the
 * tip matches the picture as long as both get the same snapshot, size and font metrics. Nothing is
 * kept between calls.
 */
#include "view/curveplot.h"

#include <QFontMetrics>
#include <algorithm>
#include <cmath>

#include "model/training.h"
#include "view/errorgraph.h"

namespace view {

using learningcurve::LevelBucket;
using learningcurve::MissBucket;
using learningcurve::Snapshot;

namespace {

constexpr int kMargin = 8;
constexpr QChar kNoBreak(0x00a0);
// The plot spans at least this many steps, so that the first steps of a run do not
// stretch over the whole width.
constexpr std::uint64_t kShortestSpan = 100;

// Orange, apart from the groups' colours and from the black of the legend's line styles.
const QColor kMissLine(215, 105, 0);
const QColor kMissBand(255, 222, 188);
const QColor kGrid(225, 225, 225);

// The three groups, in the colours of the main window's samples (training green,
// test red) and blue for all of them, with the channels of their two levels.
struct Group {
    const char* Name;        // in the legend and the tooltip
    const char* ShortName;   // in the latest figures
    QColor Colour;
    // Correct and Wrong are channel indices, used both for a bucket's Mean and for the Values of
    // the latest evaluation.
    int Correct;
    int Wrong;
};
// The order counts: the texts list the groups this way, and where lines cross, a later group is
// painted over an earlier one.
const Group kGroups[] = {
    {"Tanulóminták", "tanulóminták", QColor(0, 128, 0), learningcurve::TrainingCorrect, learningcurve::TrainingWrong},
    {"Tesztminták", "tesztminták", QColor(210, 0, 0), learningcurve::TestCorrect, learningcurve::TestWrong},
    {"Összes minta", "összes minta", QColor(0, 0, 255), learningcurve::AllCorrect, learningcurve::AllWrong},
};

const char* const kMissName = "Hibás az utolsó 101-ből";
const char* const kCorrectName = "helyes kimenet átlaga";
const char* const kWrongName = "legnagyobb hibás kimenet átlaga";

QString Utf8(const char* text) { return QString::fromUtf8(text); }

QString Percent(double value) { return QString::number(value, 'f', 1) + kNoBreak + u'%'; }

// Puts miss counts on the same 0 to 100 axis as the levels: 37 misses of 101 become 36.6.
double MissPercent(double misses) { return 100.0 * misses / training::RingSize; }

// One entry of the legend: its sample line and its text.
enum class Sample { Band, Solid, Dashed };
struct LegendEntry {
    Sample Kind;
    QColor Colour;
    QString Text;
};

std::vector<LegendEntry> Legend()
{
    std::vector<LegendEntry> entries{{Sample::Band, kMissLine, Utf8(kMissName)}};
    for (const Group& g : kGroups) {
        entries.push_back({Sample::Solid, g.Colour, Utf8(g.Name)});
    }
    // The black entries are no series of their own; they explain the line style that each group
    // uses in its own colour.
    entries.push_back({Sample::Solid, Qt::black, Utf8(kCorrectName)});
    entries.push_back({Sample::Dashed, Qt::black, Utf8(kWrongName)});
    return entries;
}

constexpr int kSampleWidth = 24;
constexpr int kEntryGap = 16;

// The legend's entries left to right, wrapping at the picture's width: the top-left
// corner of each, and the height of all.
std::vector<QPoint> PlaceLegend(const std::vector<LegendEntry>& entries, int width, const QFontMetrics& metrics,
                                int& height)
{
    std::vector<QPoint> at;
    int x = kMargin;
    int y = kMargin;
    for (const LegendEntry& e : entries) {
        const int w = kSampleWidth + 6 + metrics.horizontalAdvance(e.Text);
        // Without the test on x, an entry wider than the picture would leave an empty row above it
        // when it comes first.
        if (x > kMargin && x + w > width - kMargin) {
            x = kMargin;
            y += metrics.height() + 2;
        }
        at.emplace_back(x, y);
        x += w + kEntryGap;
    }
    height = y + metrics.height() - kMargin;
    return at;
}

// The smallest of 1, 2, 5, 10, 20, 50 ... steps that is at least `least`.
std::uint64_t RoundTick(std::uint64_t least)
{
    // The candidates rise from one try to the next, so the first that is large enough is the
    // smallest: 13 gives 20 and 247 gives 500.
    for (std::uint64_t decade = 1;; decade *= 10) {
        for (const std::uint64_t m : {1, 2, 5}) {
            if (m * decade >= least) {
                return m * decade;
            }
        }
    }
}

std::uint64_t LastStep(const Snapshot& snapshot)
{
    // A negative LastMisses means that no step has a result yet. Taking the later of step and
    // evaluation keeps both within the axis.
    std::uint64_t last = snapshot.LastMisses >= 0 ? snapshot.LastStep : 0;
    if (snapshot.LastLevels) {
        last = std::max(last, snapshot.LastLevels->Step);
    }
    return last;
}

// The half gives the centre of the pixel column, so that an antialiased line one pixel wide does
// not blur over two.
double X(const CurveFrame& frame, int column) { return frame.Plot.left() + column + 0.5; }

double Y(const CurveFrame& frame, double percent)
{
    // 100 % falls on the centre of the top row and 0 % on that of the bottom row. With 203 rows
    // from top 40, 50 % gives 40 + 101 + 0.5 = 141.5.
    return frame.Plot.top() + (100.0 - percent) / 100.0 * (frame.Plot.height() - 1) + 0.5;
}

// When an evaluation was made: before the first step or after so many.
QString After(std::uint64_t step)
{
    return step == 0 ? QStringLiteral("a tanulás előtt") : CountText(step) + QStringLiteral(" lépés után");
}

QString StepRange(std::uint64_t first, std::uint64_t last)
{
    return first == last ? CountText(first) : CountText(first) + QChar(0x2013) + CountText(last);
}

// The column nearest to `column` among those gathered, or nullptr when there is none.
template <int Channels>
const ColumnValues<Channels>* Nearest(const std::vector<ColumnValues<Channels>>& columns, int column)
{
    const ColumnValues<Channels>* best = nullptr;
    for (const ColumnValues<Channels>& c : columns) {
        // Of two equally near columns the earlier wins: with columns 10 and 14, a pointer at 12
        // gets 10. The result points into `columns` and lasts no longer than it.
        if (best == nullptr || std::abs(c.Column - column) < std::abs(best->Column - column)) {
            best = &c;
        }
    }
    return best;
}

void DrawAxes(QPainter& painter, const CurveFrame& frame, const QFontMetrics& metrics)
{
    const QRect& plot = frame.Plot;
    const int yStep = plot.height() >= 250 ? 10 : 20;
    for (int p = 0; p <= 100; p += yStep) {
        const double y = Y(frame, p);
        painter.setPen(QPen(kGrid, 1));
        painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right() + 1, y));
        painter.setPen(Qt::black);
        const QString label = QString::number(p) + kNoBreak + u'%';
        painter.drawText(QRectF(0, y - metrics.height() / 2.0, plot.left() - 6, metrics.height()),
                         Qt::AlignRight | Qt::AlignVCenter, label);
    }
    // XTo is a whole number of ticks, so the last pass lands on it exactly, and CurveColumn puts
    // that line in the last column.
    for (std::uint64_t s = frame.XFrom; s <= frame.XTo; s += frame.XTick) {
        const double x = X(frame, CurveColumn(frame, s));
        painter.setPen(QPen(kGrid, 1));
        painter.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom() + 1));
        painter.setPen(Qt::black);
        painter.drawLine(QPointF(x, plot.bottom() + 1), QPointF(x, plot.bottom() + 5));
        const QString label = CountText(s);
        const int w = metrics.horizontalAdvance(label);
        painter.drawText(QPointF(x - w / 2.0, plot.bottom() + 6 + metrics.ascent()), label);
    }
    painter.setPen(Qt::black);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(plot).adjusted(0, 0, 0.5, 0.5));
    const QString title = QStringLiteral("Lépések");
    painter.drawText(QPointF(plot.center().x() - metrics.horizontalAdvance(title) / 2.0,
                             plot.bottom() + 8 + metrics.height() + metrics.ascent()),
                     title);
}

void DrawLegend(QPainter& painter, QSize size, const QFontMetrics& metrics)
{
    const std::vector<LegendEntry> entries = Legend();
    int height = 0;
    // The same entries, width and metrics as in PlaceCurve give the same rows, so the legend fits
    // the height left for it.
    const std::vector<QPoint> at = PlaceLegend(entries, size.width(), metrics, height);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const LegendEntry& e = entries[i];
        const double middle = at[i].y() + metrics.height() / 2.0;
        const QRectF sample(at[i].x(), middle - 5, kSampleWidth, 10);
        if (e.Kind == Sample::Band) {
            painter.fillRect(sample, kMissBand);
        }
        painter.setPen(QPen(e.Colour, e.Kind == Sample::Band ? 1.5 : 2, e.Kind == Sample::Dashed ? Qt::DashLine
                                                                                                  : Qt::SolidLine));
        painter.drawLine(QPointF(sample.left(), middle), QPointF(sample.right(), middle));
        painter.setPen(Qt::black);
        painter.drawText(QPointF(at[i].x() + kSampleWidth + 6, at[i].y() + metrics.ascent()), e.Text);
    }
}

// A line through the points, with a dot on each when they stand far apart.
void DrawSeries(QPainter& painter, const std::vector<QPointF>& points, const QPen& pen, bool dots)
{
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // A polyline needs two points to show anything, so a lone point gets a dot even where the
    // caller asked for none.
    if (points.size() == 1) {
        dots = true;
    }
    painter.drawPolyline(points.data(), static_cast<int>(points.size()));
    if (dots) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(pen.color());
        for (const QPointF& p : points) {
            painter.drawEllipse(p, 2.5, 2.5);
        }
    }
}

}  // namespace

// Text sizes fix the margins, the plot takes the rest, and its width decides how many ticks fit.
// XFrom stays 0 and XTo is at least kShortestSpan, so CurveColumn never divides by zero.
CurveFrame PlaceCurve(const Snapshot& snapshot, QSize size, const QFontMetrics& metrics)
{
    int legendHeight = 0;
    PlaceLegend(Legend(), size.width(), metrics, legendHeight);
    const std::uint64_t last = std::max(LastStep(snapshot), kShortestSpan);
    const int left = kMargin + metrics.horizontalAdvance(QStringLiteral("100") + kNoBreak + u'%') + 6;
    const int right = size.width() - kMargin - metrics.horizontalAdvance(CountText(last)) / 2 - 1;
    const int top = kMargin + legendHeight + 12;
    const int bottom = size.height() - kMargin - 2 * metrics.height() - 8;
    CurveFrame frame;
    // A picture too small for its texts still gets a plot two pixels wide and high, which keeps
    // the tick count and the clamp in CurveColumn valid.
    frame.Plot = QRect(QPoint(left, top), QPoint(std::max(left + 1, right), std::max(top + 1, bottom)));
    // Labels with room between them.
    const int labelWidth = metrics.horizontalAdvance(CountText(last * 10)) + 24;
    // The label was measured for ten times the last step because rounding up can give XTo one more
    // digit: 990 steps may end at 1 000.
    const std::uint64_t ticks = std::max(2, frame.Plot.width() / labelWidth);
    // Both divisions round up. With 1 234 steps and room for 5 ticks, 1238 / 5 gives 247,
    // RoundTick makes that 500, and the axis ends at 1 500, with no more than `ticks` intervals.
    frame.XTick = RoundTick((last + ticks - 1) / ticks);
    frame.XTo = (last + frame.XTick - 1) / frame.XTick * frame.XTick;
    return frame;
}

int CurveColumn(const CurveFrame& frame, std::uint64_t step)
{
    // `step` must not lie before XFrom, as the difference is unsigned.
    const double share = static_cast<double>(step - frame.XFrom) / static_cast<double>(frame.XTo - frame.XFrom);
    const int width = frame.Plot.width();
    // XTo itself would give a column just past the plot, hence the clamp. With 600 columns for 1
    // 500 steps, step 1 234 falls into column 493 and step 1 500 into 599.
    return std::clamp(static_cast<int>(std::floor(share * width)), 0, width - 1);
}

template <int Channels>
std::vector<ColumnValues<Channels>> GatherColumns(const CurveFrame& frame,
                                                  const std::vector<learningcurve::Bucket<Channels>>& buckets)
{
    std::vector<ColumnValues<Channels>> columns;
    for (const learningcurve::Bucket<Channels>& b : buckets) {
        const int column = CurveColumn(frame, b.First);
        // Only the last column is compared, so the buckets must come in step order; otherwise one
        // pixel column could appear twice in the result.
        if (!columns.empty() && columns.back().Column == column) {
            columns.back().Values.Merge(b);
        } else {
            columns.push_back({column, b});
        }
    }
    return columns;
}

// The template's body is in this source file, so other files can link only to the versions
// instantiated here. Another channel count needs its own line.
template std::vector<ColumnValues<1>> GatherColumns(const CurveFrame&, const std::vector<MissBucket>&);
template std::vector<ColumnValues<learningcurve::LevelCount>> GatherColumns(const CurveFrame&,
                                                                            const std::vector<LevelBucket>&);

void DrawLearningCurve(QPainter& painter, QSize size, const Snapshot& snapshot, std::optional<std::uint64_t> cursor)
{
    const QFontMetrics metrics(painter.font());
    const CurveFrame frame = PlaceCurve(snapshot, size, metrics);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.fillRect(QRect(QPoint(), size), Qt::white);
    DrawAxes(painter, frame, metrics);
    DrawLegend(painter, size, metrics);
    // The axes and legend reach outside this clip, so they are drawn first. The 3 spare pixels
    // keep dots of radius 2.5 whole at 0 and 100 %.
    painter.setClipRect(frame.Plot.adjusted(-3, -3, 3, 3));

    const auto misses = GatherColumns(frame, snapshot.Misses);
    for (const auto& c : misses) {
        const double x = X(frame, c.Column);
        const double top = Y(frame, MissPercent(c.Values.Most[0]));
        const double bottom = Y(frame, MissPercent(c.Values.Least[0]));
        // A range of less than a pixel gets no band. In a plot 203 rows high one miss is 2 pixels,
        // so 3 to 7 misses make a band of 8.
        if (bottom - top >= 1.0) {
            painter.fillRect(QRectF(x - 0.5, top, 1.0, bottom - top), kMissBand);
        }
    }
    const auto levels = GatherColumns(frame, snapshot.Levels);
    // Dots are drawn while the evaluated columns would lie more than 8 pixels apart if spread over
    // the plot: at 600 pixels, up to 74 columns.
    const bool dots = levels.size() * 8 < static_cast<std::size_t>(frame.Plot.width());
    for (const Group& g : kGroups) {
        // Wrong comes first, so that a group's solid line covers its dashed one where they meet.
        for (const bool correct : {false, true}) {
            std::vector<QPointF> points;
            for (const auto& c : levels) {
                points.emplace_back(X(frame, c.Column), Y(frame, c.Values.Mean(correct ? g.Correct : g.Wrong)));
            }
            DrawSeries(painter, points, QPen(g.Colour, 1.5, correct ? Qt::SolidLine : Qt::DashLine), dots);
        }
    }
    std::vector<QPointF> means;
    for (const auto& c : misses) {
        means.emplace_back(X(frame, c.Column), Y(frame, MissPercent(c.Values.Mean(0))));
    }
    DrawSeries(painter, means, QPen(kMissLine, 1.5), false);
    if (cursor) {
        const double x = X(frame, CurveColumn(frame, *cursor));
        painter.setPen(QPen(QColor(96, 96, 96), 1));
        painter.drawLine(QPointF(x, frame.Plot.top()), QPointF(x, frame.Plot.bottom() + 1));
    }
    painter.restore();
}

// The levels of the latest evaluation, with when it was made where that is more than
// the interval of the bars before the latest step (the bars were off, or the run is
// over): "Helyes kimenet átlaga 1 200 lépés után: tanulóminták 93.1 %, ...".
QString LatestLevels(const Snapshot& snapshot)
{
    const learningcurve::LevelPoint& l = *snapshot.LastLevels;
    const auto interval = static_cast<std::uint64_t>(training::BarsInterval());
    QString text = QStringLiteral("Helyes kimenet átlaga");
    // LastStep is at least l.Step, so this unsigned difference cannot wrap. With an interval of
    // 100, levels from step 12 000 get their step named at 12 345 but not at 12 050.
    if (LastStep(snapshot) - l.Step > interval) {
        text += u' ' + After(l.Step);
    }
    QStringList parts;
    for (const Group& g : kGroups) {
        parts << Utf8(g.ShortName) + u' ' + Percent(l.Values[g.Correct]);
    }
    return text + QStringLiteral(": ") + parts.join(QStringLiteral(", "));
}

QString CurveFigures(const Snapshot& snapshot)
{
    // An evaluation made before the first step is enough to get past this test; the text then
    // begins with step 0.
    if (snapshot.LastMisses < 0 && !snapshot.LastLevels) {
        return QStringLiteral("Még nem volt tanulási lépés.");
    }
    QString text = QStringLiteral("Lépés: ") + CountText(LastStep(snapshot));
    if (snapshot.LastMisses >= 0) {
        text += QStringLiteral(" · hibás az utolsó 101-ből: %1").arg(snapshot.LastMisses);
    }
    if (snapshot.LastLevels) {
        text += u'\n' + LatestLevels(snapshot);
    }
    return text;
}

QString CurveDescription(const Snapshot& snapshot)
{
    QStringList sentences;
    if (snapshot.LastMisses < 0) {
        sentences << QStringLiteral("Még nem volt tanulási lépés.");
    } else {
        sentences << QStringLiteral("%1 tanulási lépés után az utolsó %2 lépésből %3 nem ismerte fel a minta számjegyét.")
                         .arg(CountText(snapshot.LastStep))
                         .arg(training::RingSize)
                         .arg(snapshot.LastMisses);
    }
    if (snapshot.LastLevels) {
        sentences << LatestLevels(snapshot) + u'.';
    }
    return sentences.join(u' ');
}

QString CurveTip(const Snapshot& snapshot, QSize size, const QFontMetrics& metrics, QPoint point)
{
    const CurveFrame frame = PlaceCurve(snapshot, size, metrics);
    if (!frame.Plot.contains(point)) {
        return {};
    }
    const int column = point.x() - frame.Plot.left();
    const auto misses = GatherColumns(frame, snapshot.Misses);
    const auto levels = GatherColumns(frame, snapshot.Levels);
    // Misses and levels are searched apart, so the two parts of the tip can come from different
    // columns, and each names its own steps.
    const auto* m = Nearest(misses, column);
    const auto* l = Nearest(levels, column);
    if (m == nullptr && l == nullptr) {
        return QStringLiteral("Még nem volt tanulási lépés.");
    }
    QStringList lines;
    if (m != nullptr) {
        const MissBucket& b = m->Values;
        lines << QStringLiteral("Lépés: ") + StepRange(b.First, b.Last);
        // Holds for a single step and also for several with the same count, where least, most and
        // mean would repeat one number.
        if (b.Least[0] == b.Most[0]) {
            lines << Utf8(kMissName) + QStringLiteral(": %1 (%2)").arg(b.Least[0]).arg(Percent(MissPercent(b.Least[0])));
        } else {
            lines << Utf8(kMissName) + QStringLiteral(": legkevesebb %1, legtöbb %2, átlag %3 (%4 lépés)")
                                           .arg(b.Least[0])
                                           .arg(b.Most[0])
                                           .arg(QString::number(b.Mean(0), 'f', 1), CountText(b.Count));
        }
    }
    if (l != nullptr) {
        const LevelBucket& b = l->Values;
        lines << (b.Count == 1 ? QStringLiteral("Sávok %1:").arg(After(b.First))
                               : QStringLiteral("Sávok, %1 kiértékelés átlaga (%2. lépés):")
                                     .arg(CountText(b.Count), StepRange(b.First, b.Last)));
        for (const Group& g : kGroups) {
            lines << QStringLiteral("%1: helyes %2, legnagyobb hibás %3")
                         .arg(Utf8(g.Name), Percent(b.Mean(g.Correct)), Percent(b.Mean(g.Wrong)));
        }
    }
    return lines.join(u'\n');
}

}  // namespace view
