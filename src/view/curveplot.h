// The learning curve's picture, drawn from the record (never from the main window's
// images): against the step number, the misses among the last 101 (where a pixel
// column holds many steps, a band from their least to their most and a line through
// their mean) and the correct and wrong levels of the training, test and all samples
// of every evaluation behind the bars, with the axes, a legend, the latest figures as
// text and what the pointer is over.
//
// Numbers are written as in the main window's fields, with a decimal point; step
// numbers have their thousands set apart by a no-break space ("12 345").
#pragma once

#include <QPainter>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "model/learningcurve.h"

namespace view {

// Where the parts of the picture lie in a picture of a given size, and which steps
// the plot spans: step XFrom at the plot's left edge, XTo at its right, the axis
// labelled every XTick steps.
struct CurveFrame {
    QRect Plot;
    std::uint64_t XFrom = 0;
    std::uint64_t XTo = 100;
    std::uint64_t XTick = 10;
};
CurveFrame PlaceCurve(const learningcurve::Snapshot& snapshot, QSize size, const QFontMetrics& metrics);

// The pixel column of the plot (0 at its left edge) that the steps from `step` on
// fall into; a bucket belongs to the column of its first step.
int CurveColumn(const CurveFrame& frame, std::uint64_t step);

// The values of the buckets of one pixel column, all channels together.
template <int Channels>
struct ColumnValues {
    int Column = 0;
    learningcurve::Bucket<Channels> Values;
};
// The buckets gathered by column, left to right; columns without a bucket are left out.
template <int Channels>
std::vector<ColumnValues<Channels>> GatherColumns(const CurveFrame& frame,
                                                  const std::vector<learningcurve::Bucket<Channels>>& buckets);

// The whole picture, on `painter` over (0, 0, size), in the painter's font; with a
// cursor, a grey line over the pixel column of that step.
void DrawLearningCurve(QPainter& painter, QSize size, const learningcurve::Snapshot& snapshot,
                       std::optional<std::uint64_t> cursor = {});

// The latest figures, two lines: the steps and the misses of the last 101, and the
// three correct levels of the latest evaluation (with its step when a later step was
// taken since).
QString CurveFigures(const learningcurve::Snapshot& snapshot);
// The same for a screen reader, in sentences.
QString CurveDescription(const learningcurve::Snapshot& snapshot);
// What the plot shows at `point` of a picture of `size`: the steps of the pixel column
// nearest the pointer that holds any, their misses (least, most and mean) and the
// levels of the nearest evaluation. Empty outside the plot.
QString CurveTip(const learningcurve::Snapshot& snapshot, QSize size, const QFontMetrics& metrics, QPoint point);

}  // namespace view
