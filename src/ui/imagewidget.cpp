#include "ui/imagewidget.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>
#include <mutex>

namespace ui {

ImageWidget::ImageWidget(view::Canvas& canvas, QWidget* parent, const QRect& geometry)
    : QWidget(parent), canvas_(canvas)
{
    setGeometry(geometry);
    setAttribute(Qt::WA_OpaquePaintEvent);
    timer_.setInterval(16);
    connect(&timer_, &QTimer::timeout, this, [this] { RefreshIfChanged(); });
    timer_.start();
}

void ImageWidget::RefreshIfChanged()
{
    if (canvas_.Changes() != painted_) {
        update();
    }
}

void ImageWidget::paintEvent(QPaintEvent* /*event*/)
{
    // Without smooth transformation the painter maps every image pixel to whole device
    // pixels (never blends neighbours), so the drawing stays sharp on any screen.
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    std::lock_guard<std::recursive_mutex> lock(canvas_.Mutex());
    painted_ = canvas_.Changes();
    painter.drawImage(QPoint(0, 0), canvas_.Image());
}

void ImageWidget::mousePressEvent(QMouseEvent* event)
{
    leftPressed_ = event->button() == Qt::LeftButton;
    if (OnMouseDown) {
        OnMouseDown(static_cast<int>(std::floor(event->position().x())),
                    static_cast<int>(std::floor(event->position().y())));
    }
}

void ImageWidget::mouseReleaseEvent(QMouseEvent* event)
{
    const bool click = leftPressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    leftPressed_ = false;
    if (click && OnClick) {
        OnClick();
    }
}

void ImageWidget::keyPressEvent(QKeyEvent* event)
{
    if (!(OnKey && OnKey(event->key()))) {
        QWidget::keyPressEvent(event);
    }
}

}  // namespace ui
