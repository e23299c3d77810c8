// Text written glyph by glyph must come out pixel for pixel as QPainter writes the
// whole string with the view font, for every kind of text the view shows.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QPainter>

#include "view/canvas.h"
#include "view/viewfont.h"

namespace {

// The same text through QPainter: cell in the brush colour, text at its baseline.
QImage Reference(const QString& text, bool bold)
{
    QImage image(160, 30, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    const QFont font = view::ViewFont(bold);
    const QFontMetrics metrics(font);
    painter.fillRect(5, 6, metrics.horizontalAdvance(text), metrics.height(), QColor(0xEF, 0xCD, 0xAB));
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    painter.setFont(font);
    painter.setPen(QColor(0x30, 0x20, 0x10));
    painter.drawText(QPoint(5, 6 + metrics.ascent()), text);
    return image;
}

QImage ByGlyphs(const QString& text, bool bold)
{
    view::Canvas canvas(160, 30);
    canvas.Font.Bold = bold;
    canvas.Font.Color = 0x00102030;
    canvas.Brush.Color = 0x00ABCDEF;
    canvas.TextOut(5, 6, text);
    return canvas.Image().copy();
}

QStringList ViewTexts()
{
    QStringList texts = {QStringLiteral("0.00 %"), QStringLiteral("100.00 %"), QStringLiteral("#1    "),
                         QStringLiteral("#12345    "), QStringLiteral("0    "), QStringLiteral("nan %"),
                         QStringLiteral("inf %")};
    for (int digit = 0; digit <= 9; ++digit) {
        texts << QString::number(digit);
    }
    for (int hundredths = 0; hundredths <= 10000; hundredths += 37) {
        texts << QString::number(hundredths / 100.0, 'f', 2) + QStringLiteral(" %");
    }
    return texts;
}

TEST(TextGlyphs, GlyphByGlyphEqualsTheWholeStringThroughQPainter)
{
    for (const bool bold : {false, true}) {
        for (const QString& text : ViewTexts()) {
            EXPECT_EQ(ByGlyphs(text, bold), Reference(text, bold)) << text.toStdString() << " bold " << bold;
        }
    }
}

}  // namespace
