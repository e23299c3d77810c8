#include "ui/speedbutton.h"

#include <QPainter>

namespace ui {

SpeedButton::SpeedButton(QWidget* parent, int left, int top, const QIcon& glyph)
    : QToolButton(parent)
{
    setGeometry(left, top, 24, 23);
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
    setIcon(glyph);
    setIconSize(QSize(16, 16));
    connect(this, &QToolButton::clicked, this, [this] {
        if (OnClick) {
            OnClick();
        }
    });
}

void SpeedButton::SetGroupIndex(int index)
{
    groupIndex_ = index;
    setCheckable(index != 0);
}

void SpeedButton::SetDown(bool down)
{
    if (down && groupIndex_ != 0 && parentWidget()) {
        for (SpeedButton* other : parentWidget()->findChildren<SpeedButton*>(Qt::FindDirectChildrenOnly)) {
            if (other != this && other->groupIndex_ == groupIndex_) {
                other->down_ = false;
                other->setChecked(false);
            }
        }
    }
    down_ = down;
    setChecked(down);
}

void SpeedButton::nextCheckState()
{
    if (groupIndex_ == 0) {
        return;
    }
    if (!Down()) {
        SetDown(true);
    } else if (allowAllUp_) {
        SetDown(false);
    }
}

QColor SpeedButton::DownFill(bool hovered) { return hovered ? QColor(176, 198, 226) : QColor(196, 214, 236); }

void SpeedButton::paintEvent(QPaintEvent* event)
{
    if (!Down()) {
        QToolButton::paintEvent(event);
        return;
    }
    QPainter painter(this);
    const QRect r = rect();
    painter.fillRect(r, DownFill(underMouse()));
    // A sunken bevel: shadow along the top and left, light along the bottom and right.
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawLine(r.topLeft(), r.topRight());
    painter.drawLine(r.topLeft(), r.bottomLeft());
    painter.setPen(palette().color(QPalette::Light));
    painter.drawLine(r.bottomLeft(), r.bottomRight());
    painter.drawLine(r.topRight(), r.bottomRight());
    // The glyph one pixel down and to the right of its place on a raised button.
    const QRect glyph(QPoint((r.width() - 16) / 2 + 1, (r.height() - 16) / 2 + 1), QSize(16, 16));
    icon().paint(&painter, glyph, Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);
}

}  // namespace ui
