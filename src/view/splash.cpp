#include "view/splash.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <random>
#include <vector>

#include "view/images.h"

namespace view {

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
// The part that the network view shows; the title is centred in it.
constexpr int kVisibleWidth = Images::NetworkSize.width();
constexpr int kVisibleHeight = Images::NetworkSize.height();

// Seven rows of six cells for the digits 0..9, as the sample files draw them.
constexpr const char* kDigitCells[10][7] = {
    {".####.", "##..##", "##..##", "##..##", "##..##", "##..##", ".####."},
    {"..##..", ".###..", "..##..", "..##..", "..##..", "..##..", ".####."},
    {".####.", "##..##", "....##", "...##.", "..##..", ".##...", "######"},
    {".####.", "##..##", "....##", "..###.", "....##", "##..##", ".####."},
    {"...##.", "..###.", ".#.##.", "#..##.", "######", "...##.", "...##."},
    {"######", "##....", "#####.", "....##", "....##", "##..##", ".####."},
    {".####.", "##....", "#####.", "##..##", "##..##", "##..##", ".####."},
    {"######", "....##", "...##.", "..##..", ".##...", ".##...", ".##..."},
    {".####.", "##..##", "##..##", ".####.", "##..##", "##..##", ".####."},
    {".####.", "##..##", "##..##", ".#####", "....##", "...##.", ".###.."},
};

void PaintGround(QPainter& painter)
{
    QLinearGradient ground(0, 0, kWidth * 0.35, kHeight);
    ground.setColorAt(0.0, QColor(8, 24, 52));
    ground.setColorAt(0.55, QColor(14, 58, 94));
    ground.setColorAt(1.0, QColor(10, 82, 98));
    painter.fillRect(0, 0, kWidth, kHeight, ground);

    QRadialGradient glow(kVisibleWidth / 2.0, kVisibleHeight * 0.42, kVisibleWidth * 0.55);
    glow.setColorAt(0.0, QColor(90, 170, 220, 70));
    glow.setColorAt(1.0, QColor(90, 170, 220, 0));
    painter.fillRect(0, 0, kWidth, kHeight, glow);
}

// A fine woven texture: faint diagonal threads in both directions.
void PaintWeave(QPainter& painter)
{
    painter.setPen(QPen(QColor(255, 255, 255, 10), 1));
    for (int d = -kHeight; d < kWidth; d += 6) {
        painter.drawLine(d, 0, d + kHeight, kHeight);
        painter.drawLine(d + kHeight, 0, d, kHeight);
    }
}

// Scattered digit grids in faint cells.
void PaintDigits(QPainter& painter, std::mt19937& random)
{
    std::uniform_int_distribution<int> digit(0, 9);
    std::uniform_int_distribution<int> cellSize(5, 11);
    std::uniform_int_distribution<int> alpha(14, 34);
    std::uniform_int_distribution<int> x(-20, kWidth - 20);
    std::uniform_int_distribution<int> y(-20, kHeight - 30);
    painter.setPen(Qt::NoPen);
    for (int n = 0; n < 38; ++n) {
        const int size = cellSize(random);
        const int left = x(random);
        const int top = y(random);
        const auto& cells = kDigitCells[digit(random)];
        painter.setBrush(QColor(190, 225, 255, alpha(random)));
        for (int r = 0; r < 7; ++r) {
            for (int c = 0; c < 6; ++c) {
                if (cells[r][c] == '#') {
                    painter.drawRect(left + c * size, top + r * size, size - 1, size - 1);
                }
            }
        }
    }
}

// A faint layered network: three columns of neurons joined by thin lines.
void PaintNetwork(QPainter& painter, std::mt19937& random)
{
    std::uniform_real_distribution<double> jitter(-14.0, 14.0);
    const int columns[] = {70, 250, 420, 580};
    const int counts[] = {9, 7, 7, 5};
    std::vector<std::vector<QPointF>> layers;
    for (int layer = 0; layer < 4; ++layer) {
        std::vector<QPointF> nodes;
        const double pitch = (kHeight - 80.0) / counts[layer];
        for (int n = 0; n < counts[layer]; ++n) {
            nodes.emplace_back(columns[layer] + jitter(random), 60.0 + pitch * (n + 0.5) + jitter(random));
        }
        layers.push_back(nodes);
    }
    std::uniform_int_distribution<int> tint(0, 2);
    const QColor tints[] = {QColor(255, 120, 120, 40), QColor(130, 160, 255, 44), QColor(255, 255, 255, 26)};
    for (std::size_t layer = 0; layer + 1 < layers.size(); ++layer) {
        for (const QPointF& from : layers[layer]) {
            for (const QPointF& to : layers[layer + 1]) {
                painter.setPen(QPen(tints[tint(random)], 1));
                painter.drawLine(from, to);
            }
        }
    }
    for (const auto& nodes : layers) {
        for (const QPointF& node : nodes) {
            painter.setPen(QPen(QColor(220, 240, 255, 110), 1.5));
            painter.setBrush(QColor(22, 70, 110, 230));
            painter.drawEllipse(node, 9, 9);
        }
    }
}

// The caption on two lines, centred in the visible part, with a soft shadow and a
// thin rule between the lines.
void PaintTitle(QPainter& painter)
{
    const QString lines[] = {QStringLiteral("Számjegy felismerés"),
                             QStringLiteral("mesterséges neuronhálózattal")};
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    font.setPixelSize(30);
    const QFontMetrics metrics(font);
    const int lineHeight = metrics.height() + 14;
    const int top = kVisibleHeight / 2 - lineHeight + metrics.ascent() - 10;

    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(4, 14, 32, 120));
    painter.drawRoundedRect(QRectF(28, top - metrics.ascent() - 26, kVisibleWidth - 56, 2 * lineHeight + 40), 14, 14);

    for (int i = 0; i < 2; ++i) {
        const int width = metrics.horizontalAdvance(lines[i]);
        const QPointF at((kVisibleWidth - width) / 2.0, top + i * lineHeight);
        QPainterPath path;
        path.addText(at, font, lines[i]);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 110));
        painter.drawPath(path.translated(2.5, 3));
        QLinearGradient fill(0, at.y() - metrics.ascent(), 0, at.y());
        fill.setColorAt(0.0, QColor(255, 255, 255));
        fill.setColorAt(1.0, QColor(196, 226, 255));
        painter.setBrush(fill);
        painter.drawPath(path);
    }
    const double ruleY = top + metrics.descent() + 7.5;
    QLinearGradient rule(60, 0, kVisibleWidth - 60, 0);
    rule.setColorAt(0.0, QColor(255, 110, 110, 0));
    rule.setColorAt(0.5, QColor(255, 140, 140, 220));
    rule.setColorAt(1.0, QColor(120, 150, 255, 0));
    painter.setPen(QPen(QBrush(rule), 2));
    painter.drawLine(QPointF(60, ruleY), QPointF(kVisibleWidth - 60, ruleY));
}

}  // namespace

QImage StartupPicture(int scale)
{
    QImage picture(kWidth * scale, kHeight * scale, QImage::Format_RGB32);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.scale(scale, scale);
    std::mt19937 random(1991);
    PaintGround(painter);
    PaintWeave(painter);
    PaintDigits(painter, random);
    PaintNetwork(painter, random);
    PaintTitle(painter);
    return picture;
}

}  // namespace view
