// The pixel rules of our canvas: lines without their end point, rectangles and
// ellipses within their bounding box minus the right column and bottom row, opaque
// text cells, clipping at the image's edges and the re-entrant lock.
#include <gtest/gtest.h>

#include <string>

#include <QFontMetrics>
#include <algorithm>
#include <cstdlib>
#include <future>
#include <string>
#include <vector>

#include "view/canvas.h"
#include "view/viewfont.h"

using view::Canvas;
using view::TColor;

namespace {

constexpr TColor kPen = 0x00123456;
constexpr TColor kBrush = 0x00ABCDEF;
constexpr TColor kFont = 0x00102030;

struct Point {
    int x;
    int y;
    bool operator==(const Point&) const = default;
};

// Every pixel of the canvas that is not white.
std::vector<Point> Painted(const Canvas& canvas)
{
    std::vector<Point> points;
    for (int y = 0; y < canvas.Height(); ++y) {
        for (int x = 0; x < canvas.Width(); ++x) {
            if (canvas.Pixel(x, y) != view::clWhite) {
                points.push_back({x, y});
            }
        }
    }
    return points;
}

void Line(Canvas& canvas, int x0, int y0, int x1, int y1)
{
    canvas.Pen.Color = kPen;
    canvas.MoveTo(x0, y0);
    canvas.LineTo(x1, y1);
}

struct LineCase {
    Point from;
    Point to;
};

void PrintTo(const LineCase& c, std::ostream* os)
{
    *os << "(" << c.from.x << ", " << c.from.y << ") to (" << c.to.x << ", " << c.to.y << ")";
}

class LineRule : public testing::TestWithParam<LineCase> {};

// A line paints its start point, one pixel per step along its longer axis, never its
// end point, each pixel one step from the last, and stays within its bounding box.
TEST_P(LineRule, PaintsStartNotEndOnePixelPerStep)
{
    const auto [from, to] = GetParam();
    Canvas canvas(40, 40);
    Line(canvas, from.x, from.y, to.x, to.y);
    const int steps = std::max(std::abs(to.x - from.x), std::abs(to.y - from.y));
    const std::vector<Point> painted = Painted(canvas);
    ASSERT_EQ(static_cast<int>(painted.size()), steps);
    if (steps == 0) {
        return;
    }
    EXPECT_EQ(canvas.Pixel(from.x, from.y), kPen);
    EXPECT_EQ(canvas.Pixel(to.x, to.y), view::clWhite);
    for (const Point p : painted) {
        EXPECT_GE(p.x, std::min(from.x, to.x));
        EXPECT_LE(p.x, std::max(from.x, to.x));
        EXPECT_GE(p.y, std::min(from.y, to.y));
        EXPECT_LE(p.y, std::max(from.y, to.y));
    }
    // Walking from the start, each next pixel is a neighbour of the previous one.
    std::vector<Point> rest = painted;
    Point at = from;
    rest.erase(std::find(rest.begin(), rest.end(), at));
    while (!rest.empty()) {
        const auto next = std::find_if(rest.begin(), rest.end(), [&](Point p) {
            return std::abs(p.x - at.x) <= 1 && std::abs(p.y - at.y) <= 1;
        });
        ASSERT_NE(next, rest.end()) << "gap after " << at.x << "," << at.y;
        at = *next;
        rest.erase(next);
    }
}

INSTANTIATE_TEST_SUITE_P(Lines, LineRule,
                         testing::Values(LineCase{{2, 5}, {9, 5}},     // right
                                         LineCase{{9, 5}, {2, 5}},     // left
                                         LineCase{{4, 1}, {4, 30}},    // down
                                         LineCase{{4, 30}, {4, 1}},    // up
                                         LineCase{{1, 1}, {21, 21}},   // diagonal
                                         LineCase{{30, 2}, {3, 12}},   // shallow, leftwards
                                         LineCase{{5, 35}, {12, 3}},   // steep, upwards
                                         LineCase{{0, 0}, {39, 1}},    // nearly flat
                                         LineCase{{7, 7}, {8, 8}},     // one step
                                         LineCase{{7, 7}, {7, 7}}),    // no step: nothing
                         [](const testing::TestParamInfo<LineCase>& info) {
                             const LineCase& c = info.param;
                             return "From" + std::to_string(c.from.x) + "_" + std::to_string(c.from.y) + "To" +
                                    std::to_string(c.to.x) + "_" + std::to_string(c.to.y);
                         });

TEST(Canvas, HorizontalLineCoversStartUpToOneBeforeEnd)
{
    Canvas canvas(12, 3);
    Line(canvas, 2, 1, 8, 1);
    EXPECT_EQ(Painted(canvas), (std::vector<Point>{{2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}}));
}

TEST(Canvas, ConsecutiveLinesJoinAtTheCorner)
{
    Canvas canvas(10, 10);
    Line(canvas, 1, 1, 5, 1);
    canvas.LineTo(5, 4);
    EXPECT_EQ(Painted(canvas), (std::vector<Point>{{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {5, 2}, {5, 3}}));
}

TEST(Canvas, LinesAreClippedAtTheEdges)
{
    Canvas canvas(10, 10);
    Line(canvas, 5, -1, 5, 4);   // from above the image
    Line(canvas, 0, 8, 10, 8);   // to just past the right edge
    Line(canvas, 10, 0, 10, 9);  // wholly outside
    Line(canvas, -3, -3, 30, 30);
    std::vector<Point> expected;
    for (int y = 0; y < 4; ++y) {
        expected.push_back({5, y});
    }
    for (int x = 0; x < 10; ++x) {
        expected.push_back({x, 8});
    }
    for (int i = 0; i < 10; ++i) {
        expected.push_back({i, i});
    }
    std::vector<Point> painted = Painted(canvas);
    auto less = [](Point a, Point b) { return a.y != b.y ? a.y < b.y : a.x < b.x; };
    std::sort(expected.begin(), expected.end(), less);
    expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
    EXPECT_EQ(painted, expected);
}

TEST(Canvas, RectangleOutlinesItsBoxWithoutRightColumnAndBottomRow)
{
    Canvas canvas(12, 12);
    canvas.Pen.Color = kPen;
    canvas.Brush.Color = kBrush;
    canvas.Rectangle(2, 3, 7, 9);
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 12; ++x) {
            const bool inBox = x >= 2 && x <= 6 && y >= 3 && y <= 8;
            const bool outline = inBox && (x == 2 || x == 6 || y == 3 || y == 8);
            const TColor expected = outline ? kPen : inBox ? kBrush : view::clWhite;
            EXPECT_EQ(canvas.Pixel(x, y), expected) << x << "," << y;
        }
    }
}

TEST(Canvas, FillRectFillsLeftToRightMinusOneAndIsClipped)
{
    Canvas canvas(6, 6);
    canvas.Brush.Color = kBrush;
    canvas.FillRect({-4, 4, 3, 9});
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 6; ++x) {
            EXPECT_EQ(canvas.Pixel(x, y), x < 3 && y >= 4 ? kBrush : view::clWhite) << x << "," << y;
        }
    }
}

// The ellipse of the view's neurons: 25 x 25 on a 30-pixel pitch.
TEST(Canvas, EllipseTouchesEachSideOfItsBoxAndNoFurther)
{
    Canvas canvas(40, 40);
    canvas.Pen.Color = kPen;
    canvas.Brush.Color = kBrush;
    canvas.Ellipse(5, 6, 30, 31);
    int minX = 99, maxX = -1, minY = 99, maxY = -1;
    for (const Point p : Painted(canvas)) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    EXPECT_EQ(minX, 5);
    EXPECT_EQ(maxX, 29);
    EXPECT_EQ(minY, 6);
    EXPECT_EQ(maxY, 30);
    EXPECT_EQ(canvas.Pixel(5, 18), kPen);   // left, middle row
    EXPECT_EQ(canvas.Pixel(29, 18), kPen);  // right
    EXPECT_EQ(canvas.Pixel(17, 6), kPen);   // top, middle column
    EXPECT_EQ(canvas.Pixel(17, 30), kPen);  // bottom
    EXPECT_EQ(canvas.Pixel(17, 18), kBrush);
    EXPECT_EQ(canvas.Pixel(6, 18), kBrush);
    EXPECT_EQ(canvas.Pixel(5, 6), view::clWhite);  // the box's corners stay free
    EXPECT_EQ(canvas.Pixel(29, 30), view::clWhite);
    // Symmetric in both axes, and every brush pixel is enclosed by the outline.
    for (int y = 6; y <= 30; ++y) {
        for (int x = 5; x <= 29; ++x) {
            EXPECT_EQ(canvas.Pixel(x, y), canvas.Pixel(34 - x, y)) << x << "," << y;
            EXPECT_EQ(canvas.Pixel(x, y), canvas.Pixel(x, 36 - y)) << x << "," << y;
            if (canvas.Pixel(x, y) == kBrush) {
                for (const Point n : {Point{x - 1, y}, Point{x + 1, y}, Point{x, y - 1}, Point{x, y + 1}}) {
                    EXPECT_NE(canvas.Pixel(n.x, n.y), view::clWhite) << x << "," << y;
                }
            }
        }
    }
}

TEST(Canvas, PixelsOutsideTheImageAreIgnoredAndReadAsZero)
{
    Canvas canvas(4, 4);
    canvas.SetPixel(4, 0, kPen);
    canvas.SetPixel(-1, 2, kPen);
    canvas.SetPixel(3, 3, kPen);
    EXPECT_EQ(canvas.Pixel(3, 3), kPen);
    EXPECT_EQ(canvas.Pixel(4, 0), 0u);
    EXPECT_EQ(canvas.Pixel(0, -1), 0u);
    EXPECT_EQ(Painted(canvas).size(), 1u);
}

TEST(Canvas, ColoursAreBlueGreenRedWithRedInTheLowByte)
{
    EXPECT_EQ(view::ToRgb(0x00336699), qRgb(0x99, 0x66, 0x33));
    EXPECT_EQ(view::FromRgb(qRgb(0x99, 0x66, 0x33)), 0x00336699u);
    Canvas canvas(QImage(2, 1, QImage::Format_RGB888));
    canvas.SetPixel(1, 0, view::clRed);
    EXPECT_EQ(canvas.Image().pixel(1, 0), qRgb(255, 0, 0));
}

struct TextCell {
    int width;
    int height;
};

TextCell CellOf(const QString& text, bool bold)
{
    const QFontMetrics metrics(view::ViewFont(bold));
    return {metrics.horizontalAdvance(text), metrics.height()};
}

// A canvas in a third colour, so that untouched pixels can be told from the brush.
void MakeGrey(Canvas& canvas)
{
    canvas.Brush.Color = 0x00808080;
    canvas.FillRect(canvas.ClientRect());
    canvas.Brush.Color = kBrush;
    canvas.Font.Color = kFont;
}

TEST(Canvas, TextOutPaintsItsWholeCellInTheBrushAndTheTextInTheFontColour)
{
    for (const bool bold : {false, true}) {
        Canvas canvas(120, 40);
        MakeGrey(canvas);
        canvas.Font.Bold = bold;
        const QString text = QStringLiteral("#42 %    ");
        canvas.TextOut(10, 7, text);
        const TextCell cell = CellOf(text, bold);
        int inked = 0;
        for (int y = 0; y < 40; ++y) {
            for (int x = 0; x < 120; ++x) {
                const bool inCell = x >= 10 && x < 10 + cell.width && y >= 7 && y < 7 + cell.height;
                const TColor pixel = canvas.Pixel(x, y);
                if (inCell) {
                    // No antialiasing: a text pixel is the font colour or the brush, nothing between.
                    EXPECT_TRUE(pixel == kBrush || pixel == kFont) << x << "," << y;
                    inked += pixel == kFont;
                } else {
                    EXPECT_EQ(pixel, 0x00808080u) << x << "," << y;
                }
            }
        }
        EXPECT_GT(inked, 20);
        // The trailing spaces are background only.
        const int textEnd = 10 + CellOf(QStringLiteral("#42 %"), bold).width;
        for (int y = 7; y < 7 + cell.height; ++y) {
            for (int x = textEnd + 1; x < 10 + cell.width; ++x) {
                EXPECT_EQ(canvas.Pixel(x, y), kBrush) << x << "," << y;
            }
        }
    }
}

TEST(Canvas, TextRectPaintsItsRectangleAndClipsTheTextToIt)
{
    Canvas canvas(120, 40);
    MakeGrey(canvas);
    canvas.Font.Bold = true;
    const view::TRect rect{10, 5, 30, 25};
    canvas.TextRect(rect, 12, 8, QStringLiteral("88.88 %"));
    int inked = 0;
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 120; ++x) {
            const bool inRect = x >= 10 && x < 30 && y >= 5 && y < 25;
            const TColor pixel = canvas.Pixel(x, y);
            if (inRect) {
                EXPECT_TRUE(pixel == kBrush || pixel == kFont) << x << "," << y;
                inked += pixel == kFont;
            } else {
                EXPECT_EQ(pixel, 0x00808080u) << x << "," << y;
            }
        }
    }
    EXPECT_GT(inked, 10);
}

TEST(Canvas, TextIsClippedAtTheImageEdges)
{
    Canvas canvas(20, 8);
    MakeGrey(canvas);
    canvas.TextOut(12, 3, QStringLiteral("100.00 %"));
    canvas.TextOut(-30, -12, QStringLiteral("100.00 %"));
    for (const Point p : {Point{12, 3}, Point{19, 7}, Point{0, 0}}) {
        EXPECT_TRUE(canvas.Pixel(p.x, p.y) == kBrush || canvas.Pixel(p.x, p.y) == kFont) << p.x << "," << p.y;
    }
    EXPECT_EQ(canvas.Pixel(11, 7), 0x00808080u);
}

TEST(Canvas, EveryDrawingOperationCountsAsAChange)
{
    Canvas canvas(10, 10);
    std::uint64_t last = canvas.Changes();
    auto grew = [&] {
        const bool result = canvas.Changes() > last;
        last = canvas.Changes();
        return result;
    };
    canvas.MoveTo(1, 1);
    canvas.LineTo(5, 5);
    EXPECT_TRUE(grew());
    canvas.SetPixel(1, 1, kPen);
    EXPECT_TRUE(grew());
    canvas.Rectangle(0, 0, 4, 4);
    EXPECT_TRUE(grew());
    canvas.Ellipse(0, 0, 4, 4);
    EXPECT_TRUE(grew());
    canvas.FillRect({0, 0, 2, 2});
    EXPECT_TRUE(grew());
    canvas.TextOut(0, 0, QStringLiteral("1"));
    EXPECT_TRUE(grew());
    canvas.TextRect({0, 0, 5, 5}, 0, 0, QStringLiteral("1"));
    EXPECT_TRUE(grew());
}

TEST(Canvas, LockIsReentrantInOneThreadAndExcludesOthers)
{
    Canvas canvas(4, 4);
    canvas.Lock();
    canvas.Lock();
    canvas.SetPixel(0, 0, kPen);  // drawing under the lock takes it once more
    auto otherThreadGetsIt = [&] {
        return std::async(std::launch::async, [&] {
            const bool got = canvas.Mutex().try_lock();
            if (got) {
                canvas.Mutex().unlock();
            }
            return got;
        }).get();
    };
    EXPECT_FALSE(otherThreadGetsIt());
    canvas.Unlock();
    EXPECT_FALSE(otherThreadGetsIt());
    canvas.Unlock();
    EXPECT_TRUE(otherThreadGetsIt());
}

}  // namespace
