/*
 * Draws the miss curve one column per call over a grid laid down by the reset; each call repaints
 * only column x and the cursor beside it, so earlier columns stay as history.
 */
#include "view/errorgraph.h"

#include <mutex>

#include "model/training.h"

namespace view {

namespace {
constexpr int kGridRows[] = {75, 50, 25};
}

void ResetErrorGraph(Canvas& image2)
{
    // Held throughout, so the frame listener hears of one finished frame, not of each stroke.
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
}

void DrawErrorGraphColumn(Canvas& image2, int x, int missCount)
{
    const int level = 100 - missCount;
    std::lock_guard lock(image2.Mutex());
    image2.Pen.Color = clBlack;
    image2.MoveTo(x + 1, 0);
    image2.LineTo(x + 1, 100);
    image2.Pen.Color = clWhite;
    image2.MoveTo(x, -1);
    // With 30 misses level is 70: white ends at row 69, steel blue at 71, and row 70 stays black
    // from the cursor if column x - 1 was drawn before.
    image2.LineTo(x, level);
    image2.Pen.Color = clSteelBlue;
    image2.MoveTo(x, 100);
    image2.LineTo(x, level);
    // Done last, as the strokes above cover the grid rows.
    for (const int y : kGridRows) {
        image2.SetPixel(x, y, clBlue);
    }
    image2.SetDescription(
        QStringLiteral("%1 tanulási lépés után: az utolsó %2 lépésből %3 nem ismerte fel a minta számjegyét.")
            .arg(training::StepsDone)
            .arg(training::RingSize)
            .arg(missCount));
}

}  // namespace view
