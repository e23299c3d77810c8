#include "ui/glyphs.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace ui {
namespace {

// The colours of one look: the normal glyph in colour, the disabled one in greys
// (mid grey lines over light grey fills), as flat tool bars show an unavailable command.
struct Ink {
    bool disabled;
    QColor Line(const QColor& c) const { return disabled ? QColor(128, 128, 128) : c; }
    QColor Fill(const QColor& c) const { return disabled ? QColor(205, 205, 205) : c; }
};

const QColor kGreen(0, 128, 0);
const QColor kRed(200, 0, 0);
const QColor kBlue(0, 0, 160);
const QColor kOutline(40, 40, 40);

void DrawCells(QPainter& p, const Ink& ink, const QColor& first, const QColor& second)
{
    p.setPen(ink.Line(kOutline));
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            p.setBrush(ink.Fill(row * 3 + col < 5 ? first : second));
            p.drawRect(1 + col * 5, 1 + row * 5, 4, 4);
        }
    }
}

void DrawArrow(QPainter& p, const Ink& ink, bool right)
{
    const QPolygon shape = right ? QPolygon({{4, 2}, {12, 8}, {4, 14}}) : QPolygon({{11, 2}, {3, 8}, {11, 14}});
    p.setPen(ink.Line(kOutline));
    p.setBrush(ink.Fill(kBlue));
    p.drawPolygon(shape);
}

void Draw(QPainter& p, const Ink& ink, Glyph glyph)
{
    switch (glyph) {
    case Glyph::Open:
        p.setPen(ink.Line(QColor(120, 90, 0)));
        p.setBrush(ink.Fill(QColor(230, 190, 60)));
        p.drawPolygon(QPolygon({{1, 3}, {6, 3}, {7, 5}, {13, 5}, {13, 13}, {1, 13}}));
        p.setBrush(ink.Fill(QColor(250, 220, 110)));
        p.drawPolygon(QPolygon({{3, 7}, {15, 7}, {13, 13}, {1, 13}}));
        break;
    case Glyph::Start:
        p.setPen(ink.Line(kOutline));
        p.setBrush(ink.Fill(kGreen));
        p.drawPolygon(QPolygon({{4, 2}, {13, 8}, {4, 14}}));
        break;
    case Glyph::Stop:
        p.setPen(ink.Line(kOutline));
        p.setBrush(ink.Fill(kRed));
        p.drawRect(3, 3, 10, 10);
        break;
    case Glyph::DrawNetwork:
        p.setPen(ink.Line(QColor(200, 60, 60)));
        for (int from = 0; from < 3; ++from) {
            for (int to = 0; to < 2; ++to) {
                p.drawLine(3, 3 + from * 5, 12, 5 + to * 6);
            }
        }
        p.setPen(ink.Line(kOutline));
        p.setBrush(ink.Fill(Qt::white));
        for (int from = 0; from < 3; ++from) {
            p.drawEllipse(1, 1 + from * 5, 4, 4);
        }
        p.setBrush(ink.Fill(QColor(255, 130, 130)));
        for (int to = 0; to < 2; ++to) {
            p.drawEllipse(10, 3 + to * 6, 4, 4);
        }
        break;
    case Glyph::ErrorGraph: {
        p.setPen(ink.Line(kOutline));
        p.drawLine(1, 1, 1, 14);
        p.drawLine(1, 14, 14, 14);
        QPainterPath curve(QPointF(2.5, 2.5));
        curve.cubicTo(QPointF(5, 12), QPointF(8, 12), QPointF(14.5, 12.5));
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(ink.Line(QColor(50, 100, 150)), 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawPath(curve);
        break;
    }
    case Glyph::HitRatio:
        p.setPen(ink.Line(kOutline));
        p.setBrush(ink.Fill(kGreen));
        p.drawRect(2, 3, 4, 11);
        p.setBrush(ink.Fill(kRed));
        p.drawRect(9, 9, 4, 5);
        break;
    case Glyph::Previous:
        DrawArrow(p, ink, false);
        break;
    case Glyph::Next:
        DrawArrow(p, ink, true);
        break;
    case Glyph::AllSamples:
        DrawCells(p, ink, kGreen, kRed);
        break;
    case Glyph::TrainingSamples:
        DrawCells(p, ink, kGreen, kGreen);
        break;
    case Glyph::TestSamples:
        DrawCells(p, ink, kRed, kRed);
        break;
    }
}

QPixmap Picture(Glyph glyph, bool disabled)
{
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    Draw(p, Ink{disabled}, glyph);
    p.end();
    return QPixmap::fromImage(image);
}

}  // namespace

QIcon MakeGlyph(Glyph glyph)
{
    QIcon icon;
    icon.addPixmap(Picture(glyph, false), QIcon::Normal);
    icon.addPixmap(Picture(glyph, true), QIcon::Disabled);
    return icon;
}

}  // namespace ui
