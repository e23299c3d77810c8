#include "ui/glyphs.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace ui {
namespace {

const QColor kGreen(0, 128, 0);
const QColor kRed(200, 0, 0);
const QColor kBlue(0, 0, 160);
const QColor kOutline(40, 40, 40);

void DrawCells(QPainter& p, const QColor& first, const QColor& second)
{
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            const bool firstPart = row * 3 + col < 5;
            p.setPen(kOutline);
            p.setBrush(firstPart ? first : second);
            p.drawRect(1 + col * 5, 1 + row * 5, 4, 4);
        }
    }
}

void DrawArrow(QPainter& p, bool right)
{
    const QPolygon shape = right ? QPolygon({{4, 2}, {12, 8}, {4, 14}}) : QPolygon({{11, 2}, {3, 8}, {11, 14}});
    p.setPen(kOutline);
    p.setBrush(kBlue);
    p.drawPolygon(shape);
}

void Draw(QPainter& p, Glyph glyph)
{
    switch (glyph) {
    case Glyph::Open:
        p.setPen(QColor(120, 90, 0));
        p.setBrush(QColor(230, 190, 60));
        p.drawPolygon(QPolygon({{1, 3}, {6, 3}, {7, 5}, {13, 5}, {13, 13}, {1, 13}}));
        p.setBrush(QColor(250, 220, 110));
        p.drawPolygon(QPolygon({{3, 7}, {15, 7}, {13, 13}, {1, 13}}));
        break;
    case Glyph::Start:
        p.setPen(kOutline);
        p.setBrush(kGreen);
        p.drawPolygon(QPolygon({{4, 2}, {13, 8}, {4, 14}}));
        break;
    case Glyph::Stop:
        p.setPen(kOutline);
        p.setBrush(kRed);
        p.drawRect(3, 3, 10, 10);
        break;
    case Glyph::DrawNetwork:
        p.setPen(QColor(200, 60, 60));
        for (int from = 0; from < 3; ++from) {
            for (int to = 0; to < 2; ++to) {
                p.drawLine(3, 3 + from * 5, 12, 5 + to * 6);
            }
        }
        p.setPen(kOutline);
        p.setBrush(Qt::white);
        for (int from = 0; from < 3; ++from) {
            p.drawEllipse(1, 1 + from * 5, 4, 4);
        }
        p.setBrush(QColor(255, 130, 130));
        for (int to = 0; to < 2; ++to) {
            p.drawEllipse(10, 3 + to * 6, 4, 4);
        }
        break;
    case Glyph::ErrorGraph: {
        p.setPen(kOutline);
        p.drawLine(1, 1, 1, 14);
        p.drawLine(1, 14, 14, 14);
        QPainterPath curve(QPointF(2.5, 2.5));
        curve.cubicTo(QPointF(5, 12), QPointF(8, 12), QPointF(14.5, 12.5));
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(50, 100, 150), 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawPath(curve);
        break;
    }
    case Glyph::HitRatio:
        p.setPen(kOutline);
        p.setBrush(kGreen);
        p.drawRect(2, 3, 4, 11);
        p.setBrush(kRed);
        p.drawRect(9, 9, 4, 5);
        break;
    case Glyph::Previous:
        DrawArrow(p, false);
        break;
    case Glyph::Next:
        DrawArrow(p, true);
        break;
    case Glyph::AllSamples:
        DrawCells(p, kGreen, kRed);
        break;
    case Glyph::TrainingSamples:
        DrawCells(p, kGreen, kGreen);
        break;
    case Glyph::TestSamples:
        DrawCells(p, kRed, kRed);
        break;
    }
}

// The disabled look: every painted pixel grey, with a white shadow one pixel lower
// right, as flat tool bars show an unavailable command.
QPixmap Disabled(const QImage& normal)
{
    QImage out(normal.size(), QImage::Format_ARGB32);
    out.fill(Qt::transparent);
    for (int y = 0; y < normal.height(); ++y) {
        for (int x = 0; x < normal.width(); ++x) {
            if (qAlpha(normal.pixel(x, y)) > 127) {
                if (x + 1 < out.width() && y + 1 < out.height()) {
                    out.setPixel(x + 1, y + 1, qRgb(255, 255, 255));
                }
            }
        }
    }
    for (int y = 0; y < normal.height(); ++y) {
        for (int x = 0; x < normal.width(); ++x) {
            if (qAlpha(normal.pixel(x, y)) > 127) {
                out.setPixel(x, y, qRgb(128, 128, 128));
            }
        }
    }
    return QPixmap::fromImage(out);
}

}  // namespace

QIcon MakeGlyph(Glyph glyph)
{
    QImage normal(16, 16, QImage::Format_ARGB32);
    normal.fill(Qt::transparent);
    {
        QPainter p(&normal);
        Draw(p, glyph);
    }
    QIcon icon;
    icon.addPixmap(QPixmap::fromImage(normal), QIcon::Normal);
    icon.addPixmap(Disabled(normal), QIcon::Disabled);
    return icon;
}

}  // namespace ui
