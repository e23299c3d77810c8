#include "view/canvas.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "view/viewfont.h"

namespace view {

int ScaleAbove(qreal devicePixelRatio)
{
    // A ratio a rounding error above a whole number is that number.
    return std::max(1, static_cast<int>(std::ceil(devicePixelRatio - 1e-6)));
}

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

Canvas::Canvas(int width, int height) : Canvas(QImage(width, height, QImage::Format_RGB32))
{
    image_.fill(ToRgb(clWhite));
}

Canvas::Canvas(const QImage& picture)
    : image_(picture.convertToFormat(QImage::Format_RGB32)),
      width_(image_.width()),
      height_(image_.height()),
      stride_(image_.bytesPerLine() / static_cast<qsizetype>(sizeof(QRgb)))
{
    image_.detach();
}

Canvas::Canvas(std::function<QImage(int scale)> pictureAt) : Canvas(pictureAt(1))
{
    pictureAt_ = std::move(pictureAt);
}

void Canvas::SetScale(int scale)
{
    std::lock_guard guard(mutex_);
    scale = std::max(scale, 1);
    if (scale == scale_) {
        return;
    }
    scale_ = scale;
    if (scale == 1) {
        scaled_ = QImage();
    } else if (pictureAt_ && Changes() == 0) {
        scaled_ = pictureAt_(scale).convertToFormat(QImage::Format_RGB32);
    } else {
        scaled_ = image_.scaled(width_ * scale, height_ * scale);
    }
}

void CanvasLock::unlock()
{
    if (--depth_ == 0 && drawn_) {
        drawn_ = false;
        if (frameDrawn_) {
            frameDrawn_();
        }
    }
    mutex_.unlock();
}

void Canvas::SetFrameListener(std::function<void()> listener)
{
    std::lock_guard guard(mutex_);
    mutex_.frameDrawn_ = std::move(listener);
}

TColor Canvas::Pixel(int x, int y) const
{
    if (!Inside(x, y)) {
        return 0;
    }
    return FromRgb(reinterpret_cast<const QRgb*>(image_.constBits())[y * stride_ + x]);
}

void Canvas::SetPixel(int x, int y, TColor color)
{
    std::lock_guard guard(mutex_);
    Drawn();
    if (Inside(x, y)) {
        Pixels()[y * stride_ + x] = ToRgb(color);
    }
    if (scale_ > 1) {
        FillScaled(x, y, x + 1, y + 1, ToRgb(color));
    }
}

void Canvas::MoveTo(int x, int y)
{
    std::lock_guard guard(mutex_);
    penX_ = x;
    penY_ = y;
}

// Integer stepping along the longer axis (Bresenham): every pixel from the pen
// position up to, but not including, (x, y). A line that lies wholly inside the
// image is stepped by pointer alone; any other tests each pixel.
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
    const bool xMajor = dx >= dy;
    // err tracks twice the distance of the minor coordinate from the ideal line,
    // scaled by the major length.
    const int major = xMajor ? dx : dy;
    const int minor = xMajor ? dy : dx;
    if (major == 0) {
        return;
    }
    const QRgb rgb = ToRgb(Pen.Color);
    if (scale_ > 1) {
        LineScaled(x0, y0, x, y, rgb);
    }
    QRgb* const pixels = Pixels();
    // The painted pixels span the major axis up to one step short of the end and the
    // minor axis up to the end itself.
    const bool inside = Inside(x0, y0) && (xMajor ? Inside(x - sx, y) : Inside(x, y - sy));
    if (inside) {
        const qsizetype xStep = sx;
        const qsizetype yStep = sy * stride_;
        const qsizetype majorStep = xMajor ? xStep : yStep;
        const qsizetype minorStep = xMajor ? yStep : xStep;
        QRgb* p = pixels + y0 * stride_ + x0;
        int err = 2 * minor - major;
        for (int i = 0; i < major; ++i) {
            *p = rgb;
            if (err > 0) {
                p += minorStep;
                err -= 2 * major;
            }
            err += 2 * minor;
            p += majorStep;
        }
        return;
    }
    const int majorX = xMajor ? sx : 0;
    const int majorY = xMajor ? 0 : sy;
    int px = x0;
    int py = y0;
    int err = 2 * minor - major;
    for (int i = 0; i < major; ++i) {
        if (Inside(px, py)) {
            pixels[py * stride_ + px] = rgb;
        }
        if (err > 0) {
            px += sx - majorX;
            py += sy - majorY;
            err -= 2 * major;
        }
        err += 2 * minor;
        px += majorX;
        py += majorY;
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
            FillImage(left, y, innerLeft, y + 1, pen);
            FillImage(innerLeft, y, innerRight, y + 1, brush);
            FillImage(innerRight, y, right, y + 1, pen);
        } else {
            FillImage(left, y, right, y + 1, pen);
        }
    }
    if (scale_ > 1) {
        EllipseScaled(x1, y1, x2, y2, pen, brush);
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
    TextGlyphs& glyphs = Glyphs();
    Fill(x, y, x + glyphs.Width(text), y + glyphs.Height(), ToRgb(Brush.Color));
    DrawText(QRect(0, 0, width_, height_), x, y, text);
}

void Canvas::TextRect(const TRect& rect, int x, int y, const QString& text)
{
    std::lock_guard guard(mutex_);
    Drawn();
    Fill(rect.Left, rect.Top, rect.Right, rect.Bottom, ToRgb(Brush.Color));
    const QRect clip = QRect(QPoint(rect.Left, rect.Top), QPoint(rect.Right - 1, rect.Bottom - 1));
    DrawText(clip.intersected(QRect(0, 0, width_, height_)), x, y, text);
}

int Canvas::TextWidth(const QString& text)
{
    std::lock_guard guard(mutex_);
    return Glyphs().Width(text);
}

int Canvas::TextHeight()
{
    std::lock_guard guard(mutex_);
    return Glyphs().Height();
}

// Writing through bits() detaches the image first if a reader still shares its data.
QRgb* Canvas::Pixels() { return reinterpret_cast<QRgb*>(image_.bits()); }

void Canvas::Drawn()
{
    changes_.fetch_add(1, std::memory_order_relaxed);
    mutex_.drawn_ = true;
}

void Canvas::Fill(int x1, int y1, int x2, int y2, QRgb rgb)
{
    FillImage(x1, y1, x2, y2, rgb);
    if (scale_ > 1) {
        FillScaled(x1, y1, x2, y2, rgb);
    }
}

void Canvas::FillImage(int x1, int y1, int x2, int y2, QRgb rgb)
{
    x1 = std::max(x1, 0);
    y1 = std::max(y1, 0);
    x2 = std::min(x2, width_);
    y2 = std::min(y2, height_);
    if (x1 >= x2 || y1 >= y2) {
        return;
    }
    QRgb* row = Pixels() + y1 * stride_;
    for (int y = y1; y < y2; ++y, row += stride_) {
        std::fill(row + x1, row + x2, rgb);
    }
}

void Canvas::DrawText(const QRect& clip, int x, int y, const QString& text)
{
    if (!clip.isEmpty()) {
        Glyphs().Draw(image_, clip, x, y, text, ToRgb(Font.Color));
        if (scale_ > 1) {
            TextScaled(clip, x, y, text, ToRgb(Font.Color));
        }
    }
}

TextGlyphs& Canvas::Glyphs()
{
    std::optional<TextGlyphs>& glyphs = glyphs_[Font.Bold ? 1 : 0];
    if (!glyphs) {
        glyphs.emplace(Font.Bold);
    }
    return *glyphs;
}

void Canvas::FillScaled(int x1, int y1, int x2, int y2, QRgb rgb)
{
    const QRect box = QRect(QPoint(x1 * scale_, y1 * scale_), QPoint(x2 * scale_ - 1, y2 * scale_ - 1))
                          .intersected(scaled_.rect());
    for (int y = box.top(); y <= box.bottom(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(scaled_.scanLine(y));
        std::fill(row + box.left(), row + box.right() + 1, rgb);
    }
}

// The image's line at scale_ times the resolution: along its longer axis it covers
// the scaled pixels from the start's pixel edge up to the end's (the end's pixel
// excepted, as in the image); across it, scale_ pixels centred on the line through the
// pixel centres. So a line along an axis covers exactly the scaled pixels of the
// image's line, and every line is as thick as the image's, scale_ times over.
void Canvas::LineScaled(int x0, int y0, int x1, int y1, QRgb rgb)
{
    const bool xMajor = std::abs(x1 - x0) >= std::abs(y1 - y0);
    const int from = xMajor ? x0 : y0;
    const int to = xMajor ? x1 : y1;
    const long long minorFrom = xMajor ? y0 : x0;
    // The slope dMinor / dMajor with dMajor > 0.
    const long long dMajor = std::abs(to - from);
    const long long dMinor = (xMajor ? y1 - y0 : x1 - x0) * (to > from ? 1 : -1);
    const int first = to > from ? from * scale_ : (to + 1) * scale_;
    const int last = to > from ? to * scale_ - 1 : (from + 1) * scale_ - 1;
    // The first covered minor pixel at major pixel j is floor(n / d) with
    //   n = (2 minorFrom s + 1) dMajor + (2 j + 1 - (2 from + 1) s) dMinor,
    // d = 2 dMajor: the line's minor coordinate at the pixel's centre, less half the
    // width, rounded. n grows by 2 dMinor per pixel, so the quotient moves at most
    // one pixel per step.
    const long long s = scale_;
    const long long d = 2 * dMajor;
    long long n = (2 * minorFrom * s + 1) * dMajor + (2LL * first + 1 - (2LL * from + 1) * s) * dMinor;
    long long top = n >= 0 ? n / d : -((-n + d - 1) / d);
    long long rest = n - top * d;  // 0 <= rest < d
    const int majorSize = xMajor ? scaled_.width() : scaled_.height();
    const int minorSize = xMajor ? scaled_.height() : scaled_.width();
    QRgb* const pixels = reinterpret_cast<QRgb*>(scaled_.bits());
    const qsizetype stride = scaled_.bytesPerLine() / static_cast<qsizetype>(sizeof(QRgb));
    const qsizetype majorStep = xMajor ? 1 : stride;
    const qsizetype minorStep = xMajor ? stride : 1;
    for (int major = first; major <= last; ++major) {
        if (major >= 0 && major < majorSize) {
            const int low = static_cast<int>(std::max<long long>(top, 0));
            const int high = static_cast<int>(std::min<long long>(top + s, minorSize));
            for (int m = low; m < high; ++m) {
                pixels[major * majorStep + m * minorStep] = rgb;
            }
        }
        rest += 2 * dMinor;
        if (rest >= d) {
            rest -= d;
            ++top;
        } else if (rest < 0) {
            rest += d;
            --top;
        }
    }
}

// An outline one image pixel wide inside the box, the interior in the brush colour,
// without antialiasing.
void Canvas::EllipseScaled(int x1, int y1, int x2, int y2, QRgb pen, QRgb brush)
{
    QPainter painter(&scaled_);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.scale(scale_, scale_);
    QPen outline(QColor(pen), 1.0);
    outline.setCosmetic(false);
    painter.setPen(outline);
    painter.setBrush(QColor(brush));
    painter.drawEllipse(QRectF(x1 + 0.5, y1 + 0.5, x2 - x1 - 1.0, y2 - y1 - 1.0));
}

// The view font at scale_ times its size, antialiased, each character at the scaled
// place of its glyph in the image, so that the text fills the same cell.
void Canvas::TextScaled(const QRect& clip, int x, int y, const QString& text, QRgb rgb)
{
    const QFont font = ViewFont(Font.Bold);
    QFont scaledFont = font;
    scaledFont.setPixelSize(font.pixelSize() * scale_);
    scaledFont.setStyleStrategy(QFont::StyleStrategy(QFont::PreferAntialias | QFont::NoSubpixelAntialias));
    QPainter painter(&scaled_);
    painter.setClipRect(QRect(clip.topLeft() * scale_, clip.size() * scale_));
    painter.setFont(scaledFont);
    painter.setPen(QColor(rgb));
    const int baseline = (y + QFontMetrics(font).ascent()) * scale_;
    TextGlyphs& glyphs = Glyphs();
    for (const QChar ch : text) {
        painter.drawText(QPoint(x * scale_, baseline), QString(ch));
        x += glyphs.Width(QString(ch));
    }
}

}  // namespace view
