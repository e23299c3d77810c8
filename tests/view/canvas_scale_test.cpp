// The canvas on a scaled screen: its image stays exactly as at scale 1, and every
// operation is drawn again on the second image at the whole scale above the screen's.
#include <gtest/gtest.h>

#include <QColor>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>

#include "view/canvas.h"

using view::Canvas;

namespace {

constexpr QRgb kWhite = 0xFFFFFFFF;
const QRgb kPen = view::ToRgb(0x00123456);
const QRgb kBrush = view::ToRgb(0x00ABCDEF);

// Every kind of operation once, lines in all directions included.
void DrawEverything(Canvas& canvas)
{
    canvas.Pen.Color = 0x00123456;
    canvas.Brush.Color = 0x00ABCDEF;
    canvas.Font.Color = 0x00102030;
    canvas.MoveTo(3, 4);
    canvas.LineTo(57, 31);
    canvas.LineTo(50, 2);
    canvas.LineTo(-5, 20);
    canvas.Rectangle(5, 30, 30, 55);
    canvas.Ellipse(35, 30, 60, 55);
    canvas.FillRect({40, 5, 48, 12});
    canvas.SetPixel(1, 1, 0x000000FF);
    canvas.TextOut(8, 8, QStringLiteral("98.8 %"));
    canvas.TextRect({20, 20, 34, 32}, 18, 20, QStringLiteral("88"));
}

// The scaled pixels of one row (or column) that have the colour, as first and past-last.
struct Span {
    int first = -1;
    int end = -1;
};

Span SpanOf(const QImage& image, int index, bool row, QRgb colour)
{
    Span span;
    const int length = row ? image.width() : image.height();
    for (int i = 0; i < length; ++i) {
        if (image.pixel(row ? i : index, row ? index : i) == colour) {
            if (span.first < 0) {
                span.first = i;
            }
            span.end = i + 1;
        }
    }
    return span;
}

struct LineCase {
    int x0, y0, x1, y1;
};

// The line on a canvas at scale 2, in the pen colour.
void DrawLineAtScaleTwo(Canvas& canvas, const LineCase& l)
{
    canvas.SetScale(2);
    canvas.Pen.Color = 0x00123456;
    canvas.MoveTo(l.x0, l.y0);
    canvas.LineTo(l.x1, l.y1);
}

int CountOf(const QImage& image, QRgb colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            count += image.pixel(x, y) == colour;
        }
    }
    return count;
}

}  // namespace

TEST(CanvasScale, IsTheWholeScaleAtOrAboveTheDevicePixelRatio)
{
    const struct {
        double ratio;
        int scale;
    } cases[] = {{0.75, 1}, {1.0, 1}, {1.0 + 1e-9, 1}, {1.25, 2}, {1.5, 2}, {2.0, 2}, {2.25, 3}, {2.5, 3}, {3.0, 3}};
    for (const auto& c : cases) {
        EXPECT_EQ(view::ScaleAbove(c.ratio), c.scale) << c.ratio;
    }
}

TEST(CanvasScale, AtScaleOneThereIsNoSecondImage)
{
    Canvas canvas(60, 60);
    EXPECT_EQ(canvas.Scale(), 1);
    EXPECT_TRUE(canvas.ScaledImage().isNull());
    canvas.SetScale(2);
    EXPECT_EQ(canvas.ScaledImage().size(), QSize(120, 120));
    canvas.SetScale(1);
    EXPECT_TRUE(canvas.ScaledImage().isNull());
}

// The image, which the pixel rules, the tests and Pixel() read, is the same whether a
// second image is drawn beside it or not.
TEST(CanvasScale, TheImageIsTheSameAtEveryScale)
{
    Canvas plain(60, 60);
    DrawEverything(plain);
    for (const int scale : {2, 3}) {
        Canvas scaled(60, 60);
        scaled.SetScale(scale);
        DrawEverything(scaled);
        EXPECT_EQ(scaled.Image(), plain.Image()) << scale;
        EXPECT_EQ(scaled.ScaledImage().size(), QSize(60, 60) * scale);
    }
}

// A line along an axis covers exactly the doubled pixels of the image's line: two
// pixels wide, from the start's edge to the end's.
TEST(CanvasScale, AnAxisLineAtScaleTwoIsTheImagesLineDoubled)
{
    const LineCase lines[] = {{2, 5, 20, 5}, {20, 7, 2, 7}, {9, 1, 9, 18}, {11, 18, 11, 1}};
    for (const LineCase& l : lines) {
        Canvas canvas(24, 24);
        DrawLineAtScaleTwo(canvas, l);
        QImage expected = canvas.Image().scaled(48, 48);
        EXPECT_EQ(canvas.ScaledImage(), expected) << l.x0 << "," << l.y0 << " to " << l.x1 << "," << l.y1;
    }
}

// A slanted line is two pixels across along its longer axis everywhere, centred on the
// line through the doubled pixel centres, each step touching the last, and runs from
// its start's pixel to (not into) its end's.
TEST(CanvasScale, ASlantedLineAtScaleTwoIsTwoPixelsAcrossAndContinuous)
{
    const LineCase lines[] = {{1, 2, 30, 13}, {30, 20, 2, 4}, {4, 1, 15, 29}, {25, 30, 3, 2}, {2, 30, 30, 2}};
    for (const LineCase& l : lines) {
        Canvas canvas(32, 32);
        DrawLineAtScaleTwo(canvas, l);
        const QImage& image = canvas.ScaledImage();
        const bool xMajor = std::abs(l.x1 - l.x0) >= std::abs(l.y1 - l.y0);
        const int from = xMajor ? std::min(l.x0, l.x1) : std::min(l.y0, l.y1);
        const int to = xMajor ? std::max(l.x0, l.x1) : std::max(l.y0, l.y1);
        // The covered major pixels: the start's up to the end's, the end's excepted.
        const int first = 2 * from + ((xMajor ? l.x1 < l.x0 : l.y1 < l.y0) ? 2 : 0);
        const int last = first + 2 * (to - from) - 1;
        const double slope = xMajor ? static_cast<double>(l.y1 - l.y0) / (l.x1 - l.x0)
                                    : static_cast<double>(l.x1 - l.x0) / (l.y1 - l.y0);
        const double majorStart = 2 * (xMajor ? l.x0 : l.y0) + 1;
        const double minorStart = 2 * (xMajor ? l.y0 : l.x0) + 1;
        Span previous;
        for (int major = 0; major < 64; ++major) {
            const Span span = SpanOf(image, major, !xMajor, kPen);
            if (major < first || major > last) {
                EXPECT_EQ(span.first, -1) << major;
                continue;
            }
            EXPECT_EQ(span.end - span.first, 2) << major;
            const double ideal = minorStart + (major + 0.5 - majorStart) * slope;
            EXPECT_LE(std::abs((span.first + span.end) / 2.0 - ideal), 0.5) << major;
            if (previous.first >= 0) {
                EXPECT_LE(std::abs(span.first - previous.first), 1) << major;
            }
            previous = span;
        }
        EXPECT_EQ(CountOf(image, kPen), 2 * (last - first + 1));
    }
}

// At scale 3 a line is three pixels across, not two or four: along an axis it is the
// image's line tripled, slanted it is three pixels across its longer axis everywhere.
TEST(CanvasScale, ALineAtScaleThreeIsThreePixelsAcross)
{
    const LineCase lines[] = {{2, 5, 20, 5}, {9, 18, 9, 1}, {1, 2, 20, 9}, {15, 20, 4, 1}};
    for (const LineCase& l : lines) {
        SCOPED_TRACE(testing::Message() << l.x0 << "," << l.y0 << " to " << l.x1 << "," << l.y1);
        Canvas canvas(24, 24);
        canvas.SetScale(3);
        canvas.Pen.Color = 0x00123456;
        canvas.MoveTo(l.x0, l.y0);
        canvas.LineTo(l.x1, l.y1);
        const QImage& image = canvas.ScaledImage();
        if (l.x0 == l.x1 || l.y0 == l.y1) {
            EXPECT_EQ(image, canvas.Image().scaled(72, 72));
            continue;
        }
        const bool xMajor = std::abs(l.x1 - l.x0) >= std::abs(l.y1 - l.y0);
        int covered = 0;
        for (int major = 0; major < 72; ++major) {
            const Span span = SpanOf(image, major, !xMajor, kPen);
            if (span.first >= 0) {
                EXPECT_EQ(span.end - span.first, 3) << major;
                ++covered;
            }
        }
        EXPECT_EQ(covered, 3 * std::max(std::abs(l.x1 - l.x0), std::abs(l.y1 - l.y0)));
        EXPECT_EQ(CountOf(image, kPen), 3 * covered);
    }
}

// Drawing the same thing twice gives the same pixels: an edge erased in white leaves
// nothing behind, and a circle redrawn in every frame keeps its outline.
TEST(CanvasScale, DrawingAgainGivesTheSamePixels)
{
    Canvas canvas(64, 64);
    canvas.SetScale(2);
    canvas.Pen.Color = 0x00123456;
    canvas.MoveTo(3, 60);
    canvas.LineTo(61, 7);
    ASSERT_GT(CountOf(canvas.ScaledImage(), kPen), 0);
    canvas.Pen.Color = view::clWhite;
    canvas.MoveTo(3, 60);
    canvas.LineTo(61, 7);
    EXPECT_EQ(CountOf(canvas.ScaledImage(), kWhite), 128 * 128);

    canvas.Pen.Color = view::clBlack;
    canvas.Brush.Color = 0x00ABCDEF;
    canvas.Ellipse(10, 10, 35, 35);
    const QImage once = canvas.ScaledImage().copy();
    canvas.Ellipse(10, 10, 35, 35);
    EXPECT_EQ(canvas.ScaledImage(), once);
}

// Outlines are two pixels wide on every side; an ellipse fills its scaled box and no
// more, round, with the brush inside.
TEST(CanvasScale, OutlinesAtScaleTwoAreTwoPixelsWide)
{
    Canvas canvas(40, 40);
    canvas.SetScale(2);
    canvas.Pen.Color = 0x00123456;
    canvas.Brush.Color = 0x00ABCDEF;
    canvas.Rectangle(5, 6, 30, 35);
    EXPECT_EQ(canvas.ScaledImage(), canvas.Image().scaled(80, 80));

    Canvas round(40, 40);
    round.SetScale(2);
    round.Pen.Color = 0x00123456;
    round.Brush.Color = 0x00ABCDEF;
    round.Ellipse(5, 6, 30, 31);  // 25 x 25 as the neurons, 50 x 50 scaled
    const QImage& image = round.ScaledImage();
    const Span middleRow = SpanOf(image, 37, true, kPen);
    EXPECT_EQ(middleRow.first, 10);
    EXPECT_EQ(middleRow.end, 60);
    const Span middleColumn = SpanOf(image, 35, false, kPen);
    EXPECT_EQ(middleColumn.first, 12);
    EXPECT_EQ(middleColumn.end, 62);
    EXPECT_EQ(image.pixel(35, 37), kBrush);
    // The outline across the middle row: two pen pixels at each side, then brush.
    for (const int x : {10, 11, 58, 59}) {
        EXPECT_EQ(image.pixel(x, 37), kPen) << x;
    }
    for (const int x : {12, 57}) {
        EXPECT_EQ(image.pixel(x, 37), kBrush) << x;
    }
    // Round: the box's corners stay white.
    for (const QPoint corner : {QPoint(11, 13), QPoint(58, 13), QPoint(11, 60), QPoint(58, 60)}) {
        EXPECT_EQ(image.pixel(corner), kWhite) << corner.x() << "," << corner.y();
    }
}

// Text is written at twice the size within its doubled cell: its cell in the brush,
// ink in the font colour with smooth edges between, nothing outside the cell.
TEST(CanvasScale, TextAtScaleTwoFillsItsDoubledCell)
{
    for (const bool bold : {false, true}) {
        Canvas canvas(80, 30);
        canvas.SetScale(2);
        canvas.Font.Bold = bold;
        canvas.Font.Color = view::clBlack;
        canvas.Brush.Color = 0x00ABCDEF;
        canvas.TextOut(6, 5, QStringLiteral("8"));
        const QRect cell(12, 10, 2 * canvas.TextWidth(QStringLiteral("8")), 2 * canvas.TextHeight());
        const QImage& image = canvas.ScaledImage();
        int ink = 0;
        int between = 0;
        QRect inked;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb pixel = image.pixel(x, y);
                if (!cell.contains(x, y)) {
                    ASSERT_EQ(pixel, kWhite) << x << "," << y;
                } else if (pixel == qRgb(0, 0, 0)) {
                    ++ink;
                    inked |= QRect(x, y, 1, 1);
                } else if (pixel != kBrush) {
                    ++between;
                }
            }
        }
        EXPECT_GT(ink, 30) << bold;
        EXPECT_GT(between, 10) << bold;
        // The glyph is about twice the height of the image's: an "8" of 8 pixels there.
        EXPECT_GE(inked.height(), 14) << bold;
    }
}

// A new second image starts as the canvas's picture drawn at that scale while nothing
// has been drawn; afterwards as the image enlarged, until it is drawn again.
TEST(CanvasScale, ASecondImageStartsAsThePictureAtThatScale)
{
    const auto picture = [](int scale) {
        QImage image(10 * scale, 8 * scale, QImage::Format_RGB32);
        image.fill(QColor(scale * 40, 0, 0));
        return image;
    };
    Canvas fresh(picture);
    EXPECT_EQ(fresh.Image(), picture(1));
    fresh.SetScale(3);
    EXPECT_EQ(fresh.ScaledImage(), picture(3));

    Canvas drawn(picture);
    drawn.SetPixel(2, 2, view::clWhite);
    drawn.SetScale(2);
    EXPECT_EQ(drawn.ScaledImage(), drawn.Image().scaled(20, 16));
}
