// The hit-ratio bars (Image3 training, Image4 test, Image5 all samples): one narrow
// column per evaluation, the mean output of the right digit (green) against the mean
// largest output of a wrong digit (red), nine columns side by side.
#pragma once

#include <cstdint>

#include "model/evaluation.h"
#include "model/types.h"
#include "view/canvas.h"

namespace view {

// The column (1..9) that the next DrawProgressBar paints. Starts at 1.
extern std::uint8_t RatioColumn;

// Paints column c of one ratio image for the correct level pc and the wrong level pw
// (percentages), under the image's lock. A level that is NaN counts as 0, and levels
// are kept within 0..100 before they become heights.
void DrawRatioColumn(Canvas& image, int c, Extended pc, Extended pw);
// Paints column RatioColumn in the three images (training, test, all) with the levels
// of one evaluation, each image under its own lock, then advances RatioColumn.
void DrawProgressBar(const evaluation::RatioLevels& levels, Canvas& image3, Canvas& image4, Canvas& image5);
// Fills the three images with their brush colour (white).
void ClearRatioImages(Canvas& image3, Canvas& image4, Canvas& image5);
// The value line of the column under x (columns 15 pixels apart), as the image's record
// keeps the two levels each column was drawn with and the steps it was drawn after:
// "3. oszlop, 12 345 lépés után: helyes kimenet átlaga 87.35 %, legnagyobb hibás
// kimenet átlaga 12.10 %"; empty over a column not drawn since the images were
// cleared. Takes the lock.
QString RatioValueAt(Canvas& image, int x, int y);

}  // namespace view
