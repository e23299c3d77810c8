// Reducing a picture of a digit to the 7 x 6 cells of a sample: the ink is told from
// the background (dark on light or light on dark), cropped to its bounding box with
// the aspect kept and centred, averaged over each cell's area and thresholded.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "model/grid.h"

namespace dcdtool {

// Cells row by row from the top, each row from the left: 0 clear, 1 set.
using CellGrid = std::array<std::uint8_t, grid::CellCount>;

// A grey picture, row by row from the top: 0 black, 255 white.
struct GreyImage {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint8_t> Grey;
    int At(int x, int y) const { return Grey[static_cast<std::size_t>(y) * Width + x]; }
};

// The share of a cell's area that must be ink for the cell to be set, unless told.
inline constexpr double kDefaultThreshold = 0.3;

// The cells of the digit in image, or nothing when the image has no ink: no pixel
// stands out from the background by a sixth of the grey scale or more.
//
// The background is the median grey of the image's border: light means dark ink,
// dark means light ink. A pixel's ink is how far it stands from the background,
// scaled so that the strongest pixel is 1. The digit's box holds every pixel of ink
// 1/2 or more; it is widened (or heightened) about its centre to the grid's aspect of
// 6 wide to 7 high, so the digit keeps its shape, and split into 7 x 6 equal cells.
// A cell is set when the mean ink over its area, pixels counted by the part of them it
// covers and anything outside the image as background, is threshold or more.
std::optional<CellGrid> ReduceToCells(const GreyImage& image, double threshold = kDefaultThreshold);

}  // namespace dcdtool
