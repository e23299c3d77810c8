#include "view/ratiobars.h"

#include <mutex>

#include "model/training.h"
#include "view/errorgraph.h"
#include "view/images.h"
#include "view/networkview.h"

namespace view {

std::uint8_t RatioColumn = 1;

namespace {

constexpr int kHeight = Images::BarsSize.height();

// Trunc(level * 65 / 100): multiplied first, divided after, truncated toward zero.
int BarHeight(Extended level) { return static_cast<int>(level * kHeight / 100.0L); }

constexpr int kColumns = 9;

// What each column 1..9 shows: its two levels as drawn (kept within 0..100) and the
// step count it was drawn after.
struct BarsShown {
    struct Column {
        bool Drawn = false;
        Extended Correct = 0.0L;
        Extended Wrong = 0.0L;
        std::uint64_t Steps = 0;
    } Columns[kColumns + 1];
};

}  // namespace

void DrawRatioColumn(Canvas& image, int c, Extended pc, Extended pw)
{
    pc = ClampPercent(pc);
    pw = ClampPercent(pw);
    const int hc = BarHeight(pc);
    const int hw = BarHeight(pw);
    const int left = 15 * c - 15;
    const int right = 15 * c - 1;
    std::lock_guard lock(image.Mutex());
    // The marker at the left edge of the next column, painted over by the next call.
    image.Pen.Color = clBlack;
    image.MoveTo(15 * c, 0);
    image.LineTo(15 * c, kHeight);
    // The higher bar first and the lower one over it. The white above reaches one row
    // into the higher bar, so that bar shows h - 1 coloured rows.
    const bool correctHigher = pw < pc;
    const TColor firstColour = correctHigher ? clGreen : clRed;
    const TColor secondColour = correctHigher ? clRed : clGreen;
    const int first = correctHigher ? hc : hw;
    const int second = correctHigher ? hw : hc;
    image.Brush.Color = firstColour;
    image.FillRect({left, kHeight - first, right, kHeight});
    image.Brush.Color = secondColour;
    image.FillRect({left, kHeight - second, right, kHeight});
    image.Brush.Color = clWhite;
    image.FillRect({left, 0, right, kHeight + 1 - first});
    image.SetDescription(QStringLiteral("Helyes kimenet átlaga: %1, legnagyobb hibás kimenet átlaga: %2.")
                             .arg(PercentValueText(pc), PercentValueText(pw)));
    if (c >= 1 && c <= kColumns) {
        auto* shown = std::any_cast<BarsShown>(&image.Record());
        if (shown == nullptr) {
            shown = &image.Record().emplace<BarsShown>();
        }
        shown->Columns[c] = {true, pc, pw, training::StepsDone};
    }
}

void DrawProgressBar(const evaluation::RatioLevels& levels, Canvas& image3, Canvas& image4, Canvas& image5)
{
    DrawRatioColumn(image3, RatioColumn, levels.Training.Correct, levels.Training.Wrong);
    DrawRatioColumn(image4, RatioColumn, levels.Test.Correct, levels.Test.Wrong);
    DrawRatioColumn(image5, RatioColumn, levels.All.Correct, levels.All.Wrong);
    RatioColumn = RatioColumn >= 9 ? 1 : static_cast<std::uint8_t>(RatioColumn + 1);
}

void ClearRatioImages(Canvas& image3, Canvas& image4, Canvas& image5)
{
    for (Canvas* image : {&image3, &image4, &image5}) {
        std::lock_guard lock(image->Mutex());
        image->FillRect({0, 0, Images::BarsSize.width(), kHeight});
        image->SetDescription(QStringLiteral("Még nincs kiértékelés."));
        image->Record().reset();
    }
}

QString RatioValueAt(Canvas& image, int x, int y)
{
    std::lock_guard lock(image.Mutex());
    const auto* shown = std::any_cast<BarsShown>(&image.Record());
    const int c = x / 15 + 1;
    if (shown == nullptr || x < 0 || c > kColumns || y < 0 || y >= image.Height() || !shown->Columns[c].Drawn) {
        return {};
    }
    const BarsShown::Column& column = shown->Columns[c];
    return QStringLiteral("%1. oszlop, %2 lépés után: helyes kimenet átlaga %3, legnagyobb hibás kimenet átlaga %4")
        .arg(c)
        .arg(CountText(column.Steps), PercentValueText(column.Correct).trimmed(),
             PercentValueText(column.Wrong).trimmed());
}

}  // namespace view
