#include "view/canvas.h"

#include <QPainter>
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "view/viewfont.h"

namespace view {

QRgb ToRgb(TColor color)
{
    return qRgb(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                static_cast<int>((color >> 16) & 0xFF));
}

TColor FromRgb(QRgb rgb)
{
    return static_cast<TColor>(qRed(rgb)) | static_cast<TColor>(qGreen(rgb)) << 8 |
           static_cast<TColor>(qBlue(rgb)) << 16;
}

Canvas::Canvas(int width, int height) : image_(width, height, QImage::Format_RGB32)
{
    image_.fill(ToRgb(clWhite));
}

Canvas::Canvas(const QImage& picture) : image_(picture.convertToFormat(QImage::Format_RGB32))
{
    image_.detach();
}

int Canvas::Width() const { return image_.width(); }
int Canvas::Height() const { return image_.height(); }

TColor Canvas::Pixel(int x, int y) const
{
    if (!Inside(x, y)) {
        return 0;
    }
    return FromRgb(reinterpret_cast<const QRgb*>(image_.constScanLine(y))[x]);
}

void Canvas::SetPixel(int x, int y, TColor color)
{
    std::lock_guard guard(mutex_);
    Drawn();
    if (Inside(x, y)) {
        Row(y)[x] = ToRgb(color);
    }
}

void Canvas::MoveTo(int x, int y)
{
    std::lock_guard guard(mutex_);
    penX_ = x;
    penY_ = y;
}

// Integer stepping along the longer axis (Bresenham): every pixel from the pen
// position up to, but not including, (x, y). Pixels outside the image are skipped;
// a line that lies wholly inside is stepped without the per-pixel test.
void Canvas::LineTo(int x, int y)
{
    std::lock_guard guard(mutex_);
    Drawn();
    const int x0 = penX_;
    const int y0 = penY_;
    penX_ = x;
    penY_ = y;
    const int dx = std::abs(x - x0);
    const int dy = std::abs(y - y0);
    const int sx = x >= x0 ? 1 : -1;
    const int sy = y >= y0 ? 1 : -1;
    const int steps = std::max(dx, dy);
    if (steps == 0) {
        return;
    }
    const QRgb rgb = ToRgb(Pen.Color);
    // The painted pixels span the major axis up to one step short of the end and the
    // minor axis up to the end itself.
    const bool inside = Inside(x0, y0) && (dx >= dy ? Inside(x - sx, y) : Inside(x, y - sy));
    uchar* const bits = image_.bits();
    const qsizetype stride = image_.bytesPerLine();
    // With the longer axis as "major", err tracks twice the distance of the minor
    // coordinate from the ideal line, scaled by the major length.
    const int major = steps;
    const int minor = std::min(dx, dy);
    const bool xMajor = dx >= dy;
    int err = 2 * minor - major;
    int px = x0;
    int py = y0;
    for (int i = 0; i < major; ++i) {
        if (inside || Inside(px, py)) {
            reinterpret_cast<QRgb*>(bits + py * stride)[px] = rgb;
        }
        if (err > 0) {
            if (xMajor) {
                py += sy;
            } else {
                px += sx;
            }
            err -= 2 * major;
        }
        err += 2 * minor;
        if (xMajor) {
            px += sx;
        } else {
            py += sy;
        }
    }
}

void Canvas::Rectangle(int x1, int y1, int x2, int y2)
{
    std::lock_guard guard(mutex_);
    Drawn();
    if (x2 <= x1 || y2 <= y1) {
        return;
    }
    const QRgb pen = ToRgb(Pen.Color);
    Fill(x1, y1, x2, y1 + 1, pen);
    Fill(x1, y2 - 1, x2, y2, pen);
    Fill(x1, y1 + 1, x1 + 1, y2 - 1, pen);
    Fill(x2 - 1, y1 + 1, x2, y2 - 1, pen);
    Fill(x1 + 1, y1 + 1, x2 - 1, y2 - 1, ToRgb(Brush.Color));
}

// The interior is every pixel whose centre lies inside the ellipse inscribed in the
// box; the outline is each of those pixels that has a 4-neighbour outside it.
void Canvas::Ellipse(int x1, int y1, int x2, int y2)
{
    std::lock_guard guard(mutex_);
    Drawn();
    const int w = x2 - x1;
    const int h = y2 - y1;
    if (w <= 0 || h <= 0) {
        return;
    }
    // Row r covers x1 + inset[r] .. x2 - 1 - inset[r]; inset w means the row is empty.
    const long long w2 = static_cast<long long>(w) * w;
    const long long h2 = static_cast<long long>(h) * h;
    std::vector<int> inset(static_cast<std::size_t>(h) + 2, w);
    for (int r = 0; r < h; ++r) {
        const long long cy = 2LL * r + 1 - h;
        int n = 0;
        while (n < (w + 1) / 2) {
            const long long cx = 2LL * n + 1 - w;
            if (cx * cx * h2 + cy * cy * w2 <= w2 * h2) {
                break;
            }
            ++n;
        }
        inset[static_cast<std::size_t>(r) + 1] = 2 * n >= w ? w : n;
    }
    const QRgb pen = ToRgb(Pen.Color);
    const QRgb brush = ToRgb(Brush.Color);
    for (int r = 0; r < h; ++r) {
        const int own = inset[static_cast<std::size_t>(r) + 1];
        if (own >= w) {
            continue;
        }
        const int y = y1 + r;
        const int left = x1 + own;
        const int right = x2 - own;  // exclusive
        // Interior: inside this row's span shrunk by one, and inside both neighbours' spans.
        const int inner = std::max({own + 1, inset[static_cast<std::size_t>(r)],
                                    inset[static_cast<std::size_t>(r) + 2]});
        const int innerLeft = x1 + inner;
        const int innerRight = x2 - inner;
        if (innerLeft < innerRight) {
            Fill(left, y, innerLeft, y + 1, pen);
            Fill(innerLeft, y, innerRight, y + 1, brush);
            Fill(innerRight, y, right, y + 1, pen);
        } else {
            Fill(left, y, right, y + 1, pen);
        }
    }
}

void Canvas::FillRect(const TRect& rect)
{
    std::lock_guard guard(mutex_);
    Drawn();
    Fill(rect.Left, rect.Top, rect.Right, rect.Bottom, ToRgb(Brush.Color));
}

void Canvas::TextOut(int x, int y, const QString& text)
{
    std::lock_guard guard(mutex_);
    Drawn();
    const QFont font = ViewFont(Font.Bold);
    const QFontMetrics metrics(font);
    Fill(x, y, x + metrics.horizontalAdvance(text), y + metrics.height(), ToRgb(Brush.Color));
    DrawText(QRect(0, 0, Width(), Height()), x, y, text);
}

void Canvas::TextRect(const TRect& rect, int x, int y, const QString& text)
{
    std::lock_guard guard(mutex_);
    Drawn();
    Fill(rect.Left, rect.Top, rect.Right, rect.Bottom, ToRgb(Brush.Color));
    const QRect clip = QRect(QPoint(rect.Left, rect.Top), QPoint(rect.Right - 1, rect.Bottom - 1));
    DrawText(clip.intersected(QRect(0, 0, Width(), Height())), x, y, text);
}

bool Canvas::Inside(int x, int y) const
{
    return static_cast<unsigned>(x) < static_cast<unsigned>(image_.width()) &&
           static_cast<unsigned>(y) < static_cast<unsigned>(image_.height());
}

QRgb* Canvas::Row(int y) { return reinterpret_cast<QRgb*>(image_.scanLine(y)); }

void Canvas::Drawn() { changes_.fetch_add(1, std::memory_order_relaxed); }

void Canvas::Fill(int x1, int y1, int x2, int y2, QRgb rgb)
{
    x1 = std::max(x1, 0);
    y1 = std::max(y1, 0);
    x2 = std::min(x2, image_.width());
    y2 = std::min(y2, image_.height());
    if (x1 >= x2) {
        return;
    }
    for (int y = y1; y < y2; ++y) {
        std::fill(Row(y) + x1, Row(y) + x2, rgb);
    }
}

void Canvas::DrawText(const QRect& clip, int x, int y, const QString& text)
{
    if (clip.isEmpty()) {
        return;
    }
    QPainter painter(&image_);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    painter.setFont(ViewFont(Font.Bold));
    painter.setPen(QColor(ToRgb(Font.Color)));
    painter.setClipRect(clip);
    painter.drawText(QPoint(x, y + QFontMetrics(painter.font()).ascent()), text);
}

}  // namespace view
