/*
 * Paints the error graph column by column and keeps the figures behind each column in the canvas's
 * record, from which GraphValueAt words the value under the pointer. Pixels, record and
 * description change together under the canvas's mutex. A reset drops the record, and the next
 * column drawn makes a new one.
 */
#include "view/errorgraph.h"

#include <algorithm>
#include <iterator>
#include <mutex>

#include "model/training.h"

namespace view {

namespace {

constexpr int kGridRows[] = {75, 50, 25};

// What each column x = 0..GraphWidth shows: the miss count drawn there (-1 for none)
// and the step count it was drawn after.
struct GraphShown {
    std::int8_t Misses[training::GraphWidth + 1];
    std::uint64_t Steps[training::GraphWidth + 1];
};

// The graph's record (under the caller's lock), made with no column shown.
GraphShown& Shown(Canvas& image2)
{
    auto* shown = std::any_cast<GraphShown>(&image2.Record());
    if (shown == nullptr) {
        shown = &image2.Record().emplace<GraphShown>();
        // A new record starts zeroed, and zero would read as a drawn column without misses, so
        // each entry is set to -1.
        std::fill(std::begin(shown->Misses), std::end(shown->Misses), std::int8_t{-1});
    }
    return *shown;
}

}  // namespace

void ResetErrorGraph(Canvas& image2)
{
    std::lock_guard lock(image2.Mutex());
    image2.Brush.Color = clWhite;
    image2.FillRect(image2.ClientRect());
    image2.Pen.Color = clBlue;
    for (const int y : kGridRows) {
        image2.MoveTo(0, y);
        image2.LineTo(image2.Width(), y);
    }
    image2.Pen.Color = clBlack;
    image2.SetDescription(QStringLiteral("Még nem volt tanulási lépés."));
    image2.Record().reset();
}

void DrawErrorGraphColumn(Canvas& image2, int x, int missCount)
{
    const int level = 100 - missCount;
    std::lock_guard lock(image2.Mutex());
    image2.Pen.Color = clBlack;
    image2.MoveTo(x + 1, 0);
    image2.LineTo(x + 1, 100);
    image2.Pen.Color = clWhite;
    // With 37 misses the level is 63: white covers the rows above it and blue those below. Neither
    // line paints its end point, so row 63 stays black from the cursor that the previous column
    // drew here, and these pixels form the curve.
    image2.MoveTo(x, -1);
    image2.LineTo(x, level);
    image2.Pen.Color = clSteelBlue;
    image2.MoveTo(x, 100);
    image2.LineTo(x, level);
    for (const int y : kGridRows) {
        image2.SetPixel(x, y, clBlue);
    }
    GraphShown& shown = Shown(image2);
    if (x >= 0 && x <= training::GraphWidth) {
        shown.Misses[x] = static_cast<std::int8_t>(missCount);
        shown.Steps[x] = training::StepsDone;
    }
    if (x + 1 >= 0 && x + 1 <= training::GraphWidth) {
        shown.Misses[x + 1] = -1;  // the cursor covers it
    }
    image2.SetDescription(
        QStringLiteral("%1 tanulási lépés után: az utolsó %2 lépésből %3 nem ismerte fel a minta számjegyét.")
            .arg(training::StepsDone)
            .arg(training::RingSize)
            .arg(missCount));
}

QString CountText(std::uint64_t count)
{
    QString digits = QString::number(count);
    // Working from the right keeps the positions still to come valid, and stopping at 0 avoids a
    // leading space: 12345 is split once, at 2, and 345 not at all.
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3) {
        digits.insert(at, QChar(0x00A0));
    }
    return digits;
}

QString MissesText(int misses)
{
    return QStringLiteral("az utolsó %1 mintából %2 hibás").arg(training::RingSize).arg(misses);
}

QString GraphValueAt(Canvas& image2, int x, int y)
{
    std::lock_guard lock(image2.Mutex());
    const auto* shown = std::any_cast<GraphShown>(&image2.Record());
    if (shown == nullptr || x < 0 || x >= image2.Width() || y < 0 || y >= image2.Height() || shown->Misses[x] < 0) {
        return {};
    }
    return QStringLiteral("%1 lépés után %2").arg(CountText(shown->Steps[x]), MissesText(shown->Misses[x]));
}

}  // namespace view
