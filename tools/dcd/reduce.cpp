/*
 * Measures how far each pixel stands from the median grey of the border, finds the box of the
 * stronger ink and averages the ink over a grid laid on that box. The sizes are tested before any
 * pixel is read, and the contrast before the strongest ink serves as a divisor. Grey must hold
 * Width * Height values.
 */
#include "tools/dcd/reduce.h"

#include <algorithm>
#include <cmath>

namespace dcdtool {

namespace {

// Whole division gives 42, so a strongest ink of 42 passes and 41 does not.
constexpr int kMinimumContrast = 256 / 6;

int BorderMedian(const GreyImage& image)
{
    std::vector<std::uint8_t> border;
    for (int x = 0; x < image.Width; ++x) {
        border.push_back(static_cast<std::uint8_t>(image.At(x, 0)));
        border.push_back(static_cast<std::uint8_t>(image.At(x, image.Height - 1)));
    }
    // The corners were taken with the top and bottom rows, so the sides start one pixel in.
    for (int y = 1; y + 1 < image.Height; ++y) {
        border.push_back(static_cast<std::uint8_t>(image.At(0, y)));
        border.push_back(static_cast<std::uint8_t>(image.At(image.Width - 1, y)));
    }
    auto middle = border.begin() + static_cast<std::ptrdiff_t>(border.size() / 2);
    std::nth_element(border.begin(), middle, border.end());
    return *middle;
}

// The length of [a0, a1) that lies within [b0, b1).
double Overlap(double a0, double a1, double b0, double b1)
{
    return std::max(0.0, std::min(a1, b1) - std::max(a0, b0));
}

}  // namespace

std::optional<CellGrid> ReduceToCells(const GreyImage& image, double threshold)
{
    if (image.Width <= 0 || image.Height <= 0) {
        return std::nullopt;
    }
    const int background = BorderMedian(image);
    const bool darkInk = background >= 128;
    std::vector<int> ink(image.Grey.size());
    int strongest = 0;
    for (std::size_t i = 0; i < ink.size(); ++i) {
        // With dark ink on a background of 240, a pixel of 40 has ink 200, and one of 250 has 0
        // instead of -10.
        ink[i] = std::max(0, darkInk ? background - image.Grey[i] : image.Grey[i] - background);
        strongest = std::max(strongest, ink[i]);
    }
    if (strongest < kMinimumContrast) {
        return std::nullopt;
    }

    // The box of the pixels of ink 1/2 or more.
    int left = image.Width, right = -1, top = image.Height, bottom = -1;
    for (int y = 0; y < image.Height; ++y) {
        for (int x = 0; x < image.Width; ++x) {
            // The strongest pixel always passes, so the box is never empty.
            if (2 * ink[static_cast<std::size_t>(y) * image.Width + x] >= strongest) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    double boxWidth = right - left + 1;
    double boxHeight = bottom - top + 1;
    // A stroke 2 wide and 14 high compares 14 with 84, so its width grows to 14 * 6 / 7 = 12.
    if (boxWidth * grid::Rows > boxHeight * grid::Columns) {
        boxHeight = boxWidth * grid::Rows / grid::Columns;
    } else {
        boxWidth = boxHeight * grid::Columns / grid::Rows;
    }
    // Pixel x covers [x, x + 1), hence the + 1: columns 4 and 5 centre on 5, and a box 12 wide
    // then starts at -1, outside the image.
    const double boxLeft = (left + right + 1) / 2.0 - boxWidth / 2;
    const double boxTop = (top + bottom + 1) / 2.0 - boxHeight / 2;
    const double cellWidth = boxWidth / grid::Columns;
    const double cellHeight = boxHeight / grid::Rows;

    CellGrid cells{};
    for (int row = 0; row < grid::Rows; ++row) {
        const double y0 = boxTop + row * cellHeight;
        const double y1 = y0 + cellHeight;
        for (int column = 0; column < grid::Columns; ++column) {
            const double x0 = boxLeft + column * cellWidth;
            const double x1 = x0 + cellWidth;
            double sum = 0;
            for (int y = std::max(0, static_cast<int>(std::floor(y0))); y < std::min(image.Height, static_cast<int>(std::ceil(y1))); ++y) {
                const double dy = Overlap(y, y + 1, y0, y1);
                for (int x = std::max(0, static_cast<int>(std::floor(x0))); x < std::min(image.Width, static_cast<int>(std::ceil(x1))); ++x) {
                    sum += dy * Overlap(x, x + 1, x0, x1) * ink[static_cast<std::size_t>(y) * image.Width + x];
                }
            }
            // The divisor is the whole cell area, even where the cell leaves the image. With
            // strongest 200, a 2 by 2 cell holding two full pixels gives 400 / 200 / 4 = 0.5.
            const double mean = sum / strongest / (cellWidth * cellHeight);
            cells[static_cast<std::size_t>(row * grid::Columns + column)] = mean >= threshold ? 1 : 0;
        }
    }
    return cells;
}

}  // namespace dcdtool
