// The error graph (Image2): one column per training step, white above the curve and
// steel blue below it, the curve standing higher the more of the last 101 steps missed.
#pragma once

#include <cstdint>

#include "view/canvas.h"

namespace view {

inline constexpr TColor clSteelBlue = 0x00966432;

// Each drawing also says in the canvas's description what the graph shows now: the
// steps taken so far and the misses among the last 101.

// White image with three blue grid lines at y = 75, 50 and 25; leaves the pen black.
void ResetErrorGraph(Canvas& image2);
// Paints the column at x for missCount (0..101) misses: the black cursor at x + 1,
// white from the top down to the curve row L = 100 - missCount, steel blue from the
// bottom up to it, and the three grid pixels. The curve pixel (x, L) keeps its colour.
void DrawErrorGraphColumn(Canvas& image2, int x, int missCount);

// A count with its digits in groups of three, a no-break space between ("12 345").
QString CountText(std::uint64_t count);
// The misses among the last 101 results in words: "az utolsó 101 mintából 37 hibás".
QString MissesText(int misses);
// The value line of the column under x, as the graph's record keeps it for each column
// drawn since the reset: "12 345 lépés után az utolsó 101 mintából 37 hibás"; empty
// where no column shows (not yet drawn, or under the black cursor). Takes the lock.
QString GraphValueAt(Canvas& image2, int x, int y);

}  // namespace view
