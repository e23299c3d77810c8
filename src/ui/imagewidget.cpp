#include "ui/imagewidget.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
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

int ImageWidget::Scale() const { return std::max(1, static_cast<int>(std::floor(devicePixelRatioF()))); }

void ImageWidget::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    const qreal ratio = devicePixelRatioF();
    const int scale = Scale();
    painter.fillRect(rect(), palette().window());
    painter.scale(1.0 / ratio, 1.0 / ratio);
    std::lock_guard<std::recursive_mutex> lock(canvas_.Mutex());
    painted_ = canvas_.Changes();
    const QImage& image = canvas_.Image();
    painter.drawImage(QRect(0, 0, image.width() * scale, image.height() * scale), image);
}

void ImageWidget::mousePressEvent(QMouseEvent* event)
{
    const qreal factor = devicePixelRatioF() / Scale();
    leftPressed_ = event->button() == Qt::LeftButton;
    if (OnMouseDown) {
        OnMouseDown(static_cast<int>(std::floor(event->position().x() * factor)),
                    static_cast<int>(std::floor(event->position().y() * factor)));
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
