#include "ui/imagewidget.h"

#include <QAccessible>
#include <QDeadlineTimer>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QToolTip>
#include <algorithm>
#include <cmath>
#include <mutex>

#include "ui/imageaccessible.h"

namespace ui {

namespace {
constexpr qint64 kDisplayFrameMs = 16;
// A screen reader hears of a new description at most this often.
constexpr qint64 kDescriptionMs = 250;
// The control whose value tooltip shows, if any: only it may change the tooltip.
const ImageWidget* valueTipOwner = nullptr;
}  // namespace

ImageWidget::ImageWidget(view::Canvas& canvas, QWidget* parent, const QRect& geometry)
    : QWidget(parent), canvas_(canvas)
{
    static const bool accessibleInstalled = (QAccessible::installFactory(ImageWidgetInterface), true);
    (void)accessibleInstalled;
    setGeometry(geometry);
    setAttribute(Qt::WA_OpaquePaintEvent);
    sinceRepaint_.start();
    sinceDescription_.start();
    descriptionTimer_ = new QTimer(this);
    descriptionTimer_->setSingleShot(true);
    connect(descriptionTimer_, &QTimer::timeout, this, [this] { SyncDescription(); });
    canvas_.SetFrameListener([this] { FrameDrawn(); });
    FollowScreenScale();
}

void ImageWidget::FollowScreenScale() { canvas_.SetScale(view::ScaleAbove(devicePixelRatioF())); }

ImageWidget::~ImageWidget()
{
    canvas_.SetFrameListener({});
    if (valueTipOwner == this) {
        valueTipOwner = nullptr;
    }
}

void ImageWidget::FrameDrawn()
{
    if (!repaintAsked_.exchange(true)) {
        askedAt_ = QDeadlineTimer::current().deadline();
        QMetaObject::invokeMethod(this, &ImageWidget::ScheduleRepaint, Qt::QueuedConnection);
    }
}

bool ImageWidget::FrameWanted() const
{
    return !repaintAsked_ || QDeadlineTimer::current().deadline() - askedAt_ > kDisplayFrameMs;
}

void ImageWidget::ScheduleRepaint()
{
    const qint64 wait = std::max<qint64>(0, kDisplayFrameMs - sinceRepaint_.elapsed());
    QTimer::singleShot(wait, this, [this] {
        // Frames completed from here on ask again, so none is left unshown.
        repaintAsked_ = false;
        sinceRepaint_.restart();
        update();
        ScheduleDescription();
        RefreshValueTip();
    });
}

void ImageWidget::ScheduleDescription()
{
    if (descriptionTimer_->isActive()) {
        return;  // the pending one will take the latest text
    }
    const qint64 wait = kDescriptionMs - sinceDescription_.elapsed();
    if (wait <= 0) {
        SyncDescription();
    } else {
        descriptionTimer_->start(static_cast<int>(wait));
    }
}

// Setting the accessible description sends the screen reader its one change event.
void ImageWidget::SyncDescription()
{
    QString text;
    {
        std::lock_guard lock(canvas_.Mutex());
        text = canvas_.Description();
    }
    if (text.isEmpty() || text == accessibleDescription()) {
        return;
    }
    sinceDescription_.restart();
    setAccessibleDescription(text);
}

void ImageWidget::CellCursorMoved()
{
    const QPoint cursor = Grid.Cursor ? Grid.Cursor() : QPoint();
    if (cursor.isNull() || !hasFocus()) {
        return;
    }
    QAccessibleEvent event(this, QAccessible::Focus);
    event.setChild(Grid.ChildIndex(cursor.y(), cursor.x()));
    QAccessible::updateAccessibility(&event);
}

void ImageWidget::CellChanged(int row, int column)
{
    QAccessible::State changed;
    changed.checked = true;
    QAccessibleStateChangeEvent event(this, changed);
    event.setChild(Grid.ChildIndex(row, column));
    QAccessible::updateAccessibility(&event);
}

QColor ImageWidget::CursorColour() { return {255, 140, 0}; }

// The focus on the control is the focus on the cell under its cursor.
void ImageWidget::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    update();
    CellCursorMoved();
}

void ImageWidget::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}

bool ImageWidget::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        tipAt_ = help->pos();
        pointerValue_ = ValueAt ? ValueAt(tipAt_.x(), tipAt_.y()) : QString();
        valueTipOwner = pointerValue_.isEmpty() ? nullptr : this;
        if (!pointerValue_.isEmpty()) {
            QToolTip::showText(help->globalPos(), pointerValue_ + u'\n' + toolTip(), this);
            return true;
        }
    }
    return QWidget::event(event);
}

// A new frame under a value tooltip that still shows: the line follows the picture.
void ImageWidget::RefreshValueTip()
{
    if (valueTipOwner != this || !QToolTip::isVisible()) {
        return;
    }
    const QString value = ValueAt(tipAt_.x(), tipAt_.y());
    if (value != pointerValue_) {
        pointerValue_ = value;
        valueTipOwner = value.isEmpty() ? nullptr : this;
        QToolTip::showText(mapToGlobal(tipAt_), value.isEmpty() ? toolTip() : value + u'\n' + toolTip(), this);
    }
}

void ImageWidget::leaveEvent(QEvent* event)
{
    pointerValue_.clear();
    if (valueTipOwner == this) {
        valueTipOwner = nullptr;
    }
    QWidget::leaveEvent(event);
}

void ImageWidget::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    {
        std::lock_guard lock(canvas_.Mutex());
        FollowScreenScale();
        if (canvas_.Scale() == 1) {
            // One image pixel per device pixel.
            painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
            painter.drawImage(QPoint(0, 0), canvas_.Image());
        } else {
            // The drawing at the whole scale above the screen's, reduced by taking whole
            // pixels: a smooth reduction would turn a one-pixel outline into a black and
            // a grey device pixel, on whichever side the fraction falls.
            painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
            painter.drawImage(QRect(0, 0, canvas_.Width(), canvas_.Height()), canvas_.ScaledImage());
        }
    }
    const QRect cursor = hasFocus() && CursorRect ? CursorRect() : QRect();
    if (!cursor.isEmpty()) {
        painter.setPen(QPen(CursorColour(), 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(cursor).adjusted(1, 1, -1, -1));
    }
}

void ImageWidget::mousePressEvent(QMouseEvent* event)
{
    leftPressed_ = event->button() == Qt::LeftButton;
    if (OnMouseDown) {
        OnMouseDown(static_cast<int>(std::floor(event->position().x())),
                    static_cast<int>(std::floor(event->position().y())));
    }
}

void ImageWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (OnMouseDrag) {
        OnMouseDrag(static_cast<int>(std::floor(event->position().x())),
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
    if (!(OnKey && OnKey(*event))) {
        QWidget::keyPressEvent(event);
    }
}

}  // namespace ui
