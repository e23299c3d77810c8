// The view's text, glyph by glyph: each character of the view font is rendered once
// through QPainter (no antialiasing) and kept as a mask, so that writing a text is
// a few cheap pixel copies instead of a text layout per call. Characters are taken
// one UTF-16 unit at a time, which covers every text the view writes.
#pragma once

#include <QImage>
#include <QString>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace view {

class TextGlyphs {
public:
    // One character: its advance and the mask of its inked pixels, placed relative
    // to the top-left corner of its text cell.
    struct Glyph {
        int Advance = 0;
        int Left = 0;
        int Top = 0;
        int Width = 0;
        int Height = 0;
        std::vector<std::uint8_t> Ink;  // Width x Height, 1 where the glyph is inked
    };

    // The glyphs of the bold or the regular view font.
    explicit TextGlyphs(bool bold);

    // Height of a text cell.
    int Height() const { return height_; }
    // Width of the text cell of text: the sum of its characters' advances.
    int Width(const QString& text);
    // Writes text in rgb with its cell's top-left corner at (x, y), only within
    // clip (which must lie inside image).
    void Draw(QImage& image, const QRect& clip, int x, int y, const QString& text, QRgb rgb);

private:
    const Glyph& GlyphOf(QChar ch);

    bool bold_;
    int height_ = 0;
    int ascent_ = 0;
    std::unordered_map<char16_t, Glyph> glyphs_;
};

}  // namespace view
