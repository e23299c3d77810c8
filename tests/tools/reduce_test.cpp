// Reducing pictures to cells, on pictures whose cells can be worked out by hand.
#include <gtest/gtest.h>

#include <string>

#include "tools/dcd/reduce.h"

namespace {

using dcdtool::GreyImage;

// A picture of the given size in background grey, with the rectangle
// [left, right) x [top, bottom) painted in ink grey.
GreyImage Block(int width, int height, int left, int top, int right, int bottom, int background, int ink)
{
    GreyImage image{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height,
                                                              static_cast<std::uint8_t>(background))};
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            image.Grey[static_cast<std::size_t>(y) * width + x] = static_cast<std::uint8_t>(ink);
        }
    }
    return image;
}

// The cells as seven rows of '#' and '.', joined by '/'.
std::string Rows(const std::optional<dcdtool::CellGrid>& cells)
{
    if (!cells) {
        return "no ink";
    }
    std::string text;
    for (int k = 0; k < grid::CellCount; ++k) {
        text += (*cells)[static_cast<std::size_t>(k)] ? '#' : '.';
        if (k % grid::Columns == grid::Columns - 1 && k + 1 < grid::CellCount) {
            text += '/';
        }
    }
    return text;
}

const std::string kTallBlock = ".####./.####./.####./.####./.####./.####./.####.";

// A block 6 wide and 14 high in a picture 12 x 14: its box is widened about its
// centre x = 3 to 14 * 6 / 7 = 12 pixels, x = -3 to 9, so each column of cells is 2
// pixels wide: [-3,-1) holds no ink, [-1,1) and [5,7) half ink, [1,3) and [3,5) all ink.
TEST(ReduceToCells, TallBlockWidenedToTheGridsAspect)
{
    const GreyImage dark = Block(12, 14, 0, 0, 6, 14, 255, 0);
    EXPECT_EQ(Rows(dcdtool::ReduceToCells(dark)), kTallBlock);                 // half ink is above 30 %
    EXPECT_EQ(Rows(dcdtool::ReduceToCells(dark, 0.5)), kTallBlock);            // and at 50 %
    EXPECT_EQ(Rows(dcdtool::ReduceToCells(dark, 0.6)), "..##../..##../..##../..##../..##../..##../..##..");
}

TEST(ReduceToCells, EitherPolarityAndAnyContrast)
{
    EXPECT_EQ(Rows(dcdtool::ReduceToCells(Block(12, 14, 0, 0, 6, 14, 0, 255))), kTallBlock);    // light on dark
    EXPECT_EQ(Rows(dcdtool::ReduceToCells(Block(12, 14, 0, 0, 6, 14, 200, 120))), kTallBlock);  // pencil on grey
    // Moved within a larger picture: the box follows the ink.
    EXPECT_EQ(Rows(dcdtool::ReduceToCells(Block(40, 30, 25, 9, 31, 23, 255, 0))), kTallBlock);
}

// A bar 12 wide and 2 high, rows 9 and 10 of a 20 x 20 picture: its box is heightened
// about its centre y = 10 to 12 * 7 / 6 = 14 pixels, y = 3 to 17, 2 pixels a row of
// cells, so the bar fills the fourth row exactly.
TEST(ReduceToCells, WideBarHeightenedToTheGridsAspect)
{
    EXPECT_EQ(Rows(dcdtool::ReduceToCells(Block(20, 20, 4, 9, 16, 11, 255, 0))),
              "....../....../....../######/....../....../......");
}

// A fringe fainter than half the strongest ink stays out of the box but counts in
// the cells it falls into.
TEST(ReduceToCells, FaintFringeOutsideTheBox)
{
    GreyImage image = Block(20, 20, 4, 9, 16, 11, 255, 0);
    for (int x = 4; x < 16; ++x) {
        image.Grey[static_cast<std::size_t>(8) * 20 + x] = 170;  // ink 1/3 in the row above the bar
    }
    // Box as before; the fringe lies in y = [8, 9), half of the third row of cells,
    // whose mean ink is so 1/6: below 30 %, above 10 %.
    EXPECT_EQ(Rows(dcdtool::ReduceToCells(image)), "....../....../....../######/....../....../......");
    EXPECT_EQ(Rows(dcdtool::ReduceToCells(image, 0.1)), "....../....../######/######/....../....../......");
}

TEST(ReduceToCells, BlankPicturesHaveNoInk)
{
    EXPECT_EQ(Rows(dcdtool::ReduceToCells(Block(10, 10, 0, 0, 0, 0, 255, 0))), "no ink");
    EXPECT_EQ(Rows(dcdtool::ReduceToCells(Block(10, 10, 3, 3, 6, 6, 255, 215))), "no ink");  // 40 levels: noise
    // 50 levels is ink; a square box is heightened within the square, which fills it.
    EXPECT_EQ(Rows(dcdtool::ReduceToCells(Block(10, 10, 3, 3, 6, 6, 255, 205))),
              "######/######/######/######/######/######/######");
    EXPECT_EQ(Rows(dcdtool::ReduceToCells(GreyImage{})), "no ink");
}

}  // namespace
