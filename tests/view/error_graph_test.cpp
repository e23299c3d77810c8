// The error graph: the reset picture and one column for the extreme and a middle
// miss count, with the cursor, the untouched curve pixel and the grid pixels.
#include <gtest/gtest.h>

#include "view/errorgraph.h"

using view::Canvas;
using view::TColor;

namespace {

constexpr TColor kMarker = 0x00123456;  // what the curve pixel held before

TColor Expected(int y, int level)
{
    if (y == 25 || y == 50 || y == 75) {
        return view::clBlue;
    }
    if (y == level) {
        return kMarker;
    }
    return y < level ? view::clWhite : view::clSteelBlue;
}

TEST(ErrorGraph, ResetLeavesWhiteWithThreeBlueGridLinesAndABlackPen)
{
    Canvas image2(626, 100);
    image2.Brush.Color = view::clBlack;
    image2.FillRect(image2.ClientRect());
    view::ResetErrorGraph(image2);
    for (int y = 0; y < 100; ++y) {
        const TColor line = (y == 25 || y == 50 || y == 75) ? view::clBlue : view::clWhite;
        for (int x = 0; x < 626; ++x) {
            ASSERT_EQ(image2.Pixel(x, y), line) << x << "," << y;
        }
    }
    EXPECT_EQ(image2.Pen.Color, view::clBlack);
}

TEST(ErrorGraph, ColumnIsWhiteAboveTheCurveAndSteelBlueBelow)
{
    for (const int missCount : {101, 0, 40, 75, 1}) {
        const int level = 100 - missCount;
        Canvas image2(626, 100);
        view::ResetErrorGraph(image2);
        for (int y = 0; y < 100; ++y) {
            image2.SetPixel(10, y, kMarker);
        }
        view::DrawErrorGraphColumn(image2, 10, missCount);
        for (int y = 0; y < 100; ++y) {
            EXPECT_EQ(image2.Pixel(10, y), Expected(y, level)) << "misses " << missCount << ", row " << y;
            EXPECT_EQ(image2.Pixel(11, y), view::clBlack) << "cursor row " << y;
            EXPECT_EQ(image2.Pixel(12, y), (y == 25 || y == 50 || y == 75) ? view::clBlue : view::clWhite);
        }
    }
}

// The last columns reach past the image: the cursor at 626 and the column at 626.
TEST(ErrorGraph, ColumnsAtTheRightEdgeAreClipped)
{
    Canvas image2(626, 100);
    view::ResetErrorGraph(image2);
    view::DrawErrorGraphColumn(image2, 625, 101);
    EXPECT_EQ(image2.Pixel(625, 10), view::clSteelBlue);
    const QImage before = image2.Image().copy();
    view::DrawErrorGraphColumn(image2, 626, 0);
    EXPECT_EQ(image2.Image(), before);
}

}  // namespace
