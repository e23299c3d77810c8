#include "ui/focusframe.h"

#include <QApplication>
#include <QPainter>

namespace ui {

FocusFrame::FocusFrame(QWidget* target, int margin) : QWidget(target->parentWidget()), target_(target)
{
    setGeometry(target->geometry().adjusted(-margin, -margin, margin, margin));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    stackUnder(target);
    connect(qApp, &QApplication::focusChanged, this, [this] { update(); });
}

QColor FocusFrame::Colour() const { return palette().color(QPalette::Highlight); }

void FocusFrame::paintEvent(QPaintEvent* /*event*/)
{
    if (!target_->hasFocus()) {
        return;
    }
    QPainter painter(this);
    painter.setPen(QPen(Colour(), 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
}

}  // namespace ui
