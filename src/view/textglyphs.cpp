#include "view/textglyphs.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

#include "view/viewfont.h"

namespace view {

TextGlyphs::TextGlyphs(bool bold) : bold_(bold)
{
    const QFontMetrics metrics(ViewFont(bold));
    height_ = metrics.height();
    ascent_ = metrics.ascent();
}

int TextGlyphs::Width(const QString& text)
{
    int width = 0;
    for (const QChar ch : text) {
        width += GlyphOf(ch).Advance;
    }
    return width;
}

void TextGlyphs::Draw(QImage& image, const QRect& clip, int x, int y, const QString& text, QRgb rgb)
{
    for (const QChar ch : text) {
        const Glyph& glyph = GlyphOf(ch);
        const int left = x + glyph.Left;
        const int top = y + glyph.Top;
        const int fromX = std::max(left, clip.left());
        const int toX = std::min(left + glyph.Width, clip.right() + 1);
        const int fromY = std::max(top, clip.top());
        const int toY = std::min(top + glyph.Height, clip.bottom() + 1);
        for (int py = fromY; py < toY; ++py) {
            const std::uint8_t* ink = glyph.Ink.data() + (py - top) * glyph.Width;
            auto* row = reinterpret_cast<QRgb*>(image.scanLine(py));
            for (int px = fromX; px < toX; ++px) {
                if (ink[px - left] != 0) {
                    row[px] = rgb;
                }
            }
        }
        x += glyph.Advance;
    }
}

// Renders ch once, white on black with a margin of a cell height all round, and
// keeps the bounding box of its inked pixels.
const TextGlyphs::Glyph& TextGlyphs::GlyphOf(QChar ch)
{
    const auto found = glyphs_.find(ch.unicode());
    if (found != glyphs_.end()) {
        return found->second;
    }
    const QFont font = ViewFont(bold_);
    const QFontMetrics metrics(font);
    Glyph glyph;
    glyph.Advance = metrics.horizontalAdvance(ch);
    const int margin = height_;
    QImage canvas(glyph.Advance + 2 * margin, height_ + 2 * margin, QImage::Format_RGB32);
    canvas.fill(Qt::black);
    {
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::TextAntialiasing, false);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(QPoint(margin, margin + ascent_), QString(ch));
    }
    int minX = canvas.width(), minY = canvas.height(), maxX = -1, maxY = -1;
    for (int py = 0; py < canvas.height(); ++py) {
        for (int px = 0; px < canvas.width(); ++px) {
            if (canvas.pixel(px, py) != qRgb(0, 0, 0)) {
                minX = std::min(minX, px);
                maxX = std::max(maxX, px);
                minY = std::min(minY, py);
                maxY = std::max(maxY, py);
            }
        }
    }
    if (maxX >= 0) {
        glyph.Left = minX - margin;
        glyph.Top = minY - margin;
        glyph.Width = maxX - minX + 1;
        glyph.Height = maxY - minY + 1;
        glyph.Ink.resize(static_cast<std::size_t>(glyph.Width) * glyph.Height);
        for (int py = 0; py < glyph.Height; ++py) {
            for (int px = 0; px < glyph.Width; ++px) {
                glyph.Ink[static_cast<std::size_t>(py * glyph.Width + px)] =
                    canvas.pixel(minX + px, minY + py) != qRgb(0, 0, 0);
            }
        }
    }
    return glyphs_.emplace(ch.unicode(), std::move(glyph)).first->second;
}

}  // namespace view
