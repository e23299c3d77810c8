#include "ui/curvewindow.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QShortcut>
#include <QToolTip>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <utility>

#include "ui/windowplacement.h"
#include "view/curveplot.h"

namespace ui {

namespace {
// The picture follows the record this often while the window is shown: a few times a
// second, as a teacher reads it; a picture of a long history takes a few ms to draw.
constexpr int kRefreshMs = 200;
// A screen reader hears of new figures at most this often.
constexpr qint64 kDescriptionMs = 500;
}  // namespace

CurvePicture::CurvePicture(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CurvePicture"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);  // so that a screen reader can be brought to it
    setAccessibleName(QStringLiteral("Tanulási görbe"));
}

void CurvePicture::SetSnapshot(learningcurve::Snapshot snapshot)
{
    snapshot_ = std::move(snapshot);
    update();
}

void CurvePicture::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    view::DrawLearningCurve(painter, size(), snapshot_, cursor_);
}

QPoint CurvePicture::CursorPoint() const
{
    const view::CurveFrame frame = view::PlaceCurve(snapshot_, size(), fontMetrics());
    return {frame.Plot.left() + view::CurveColumn(frame, cursor_.value_or(0)), frame.Plot.center().y()};
}

QString CurvePicture::ReadOut() const
{
    return cursor_ ? view::CurveTip(snapshot_, size(), fontMetrics(), CursorPoint()) : QString();
}

void CurvePicture::keyPressEvent(QKeyEvent* event)
{
    const view::CurveFrame frame = view::PlaceCurve(snapshot_, size(), fontMetrics());
    const auto columns = view::GatherColumns(frame, snapshot_.Misses);
    const int key = event->key();
    if (columns.empty() || (key != Qt::Key_Left && key != Qt::Key_Right && key != Qt::Key_Home && key != Qt::Key_End)) {
        QWidget::keyPressEvent(event);
        return;
    }
    const int last = static_cast<int>(columns.size()) - 1;
    int index = last;  // the first key puts the cursor on the latest steps
    if (cursor_) {
        const int column = view::CurveColumn(frame, *cursor_);
        index = static_cast<int>(std::find_if(columns.begin(), columns.end(),
                                              [column](const auto& c) { return c.Column >= column; }) -
                                 columns.begin());
        index = key == Qt::Key_Left ? index - 1 : key == Qt::Key_Right ? index + 1 : key == Qt::Key_Home ? 0 : last;
    }
    cursor_ = columns[std::clamp(index, 0, last)].Values.First;
    update();
    const QString text = ReadOut();
    QToolTip::showText(mapToGlobal(CursorPoint()), text, this);
    setAccessibleDescription(text);
}

void CurvePicture::focusOutEvent(QFocusEvent* event)
{
    cursor_.reset();
    update();
    QWidget::focusOutEvent(event);
}

bool CurvePicture::event(QEvent* event)
{
    if (event->type() != QEvent::ToolTip) {
        return QWidget::event(event);
    }
    const auto* help = static_cast<QHelpEvent*>(event);
    const QString tip = view::CurveTip(snapshot_, size(), fontMetrics(), help->pos());
    if (tip.isEmpty()) {
        QToolTip::hideText();
        event->ignore();
    } else {
        QToolTip::showText(help->globalPos(), tip, this);
    }
    return true;
}

QRect PlaceBeside(const QRect& available, const QRect& beside, QSize wanted, QSize least, QSize frame)
{
    const int width = std::min(wanted.width(), available.width() - frame.width());
    const int height = std::min(wanted.height(), available.height() - frame.height());
    const int top = std::clamp(beside.top(), available.top(), available.bottom() + 1 - height - frame.height());
    const int right = available.right() - beside.right() - frame.width();
    const int left = beside.left() - available.left() - frame.width();
    const int below = available.bottom() - beside.bottom() - frame.height();
    if (right >= least.width()) {
        return {beside.right() + 1, top, std::min(width, right), height};
    }
    if (left >= least.width()) {
        const int w = std::min(width, left);
        return {beside.left() - frame.width() - w, top, w, height};
    }
    if (below >= least.height()) {
        return {std::max(available.left(), beside.left()), beside.bottom() + 1, width, std::min(height, below)};
    }
    return {available.right() + 1 - frame.width() - width, available.bottom() + 1 - frame.height() - height, width,
            height};
}

CurveWindow::CurveWindow(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("CurveWindow"));
    setWindowTitle(QStringLiteral("Tanulási görbe"));
    Picture = new CurvePicture(this);
    Figures = new QLabel(this);
    Figures->setObjectName(QStringLiteral("CurveFigures"));
    Figures->setTextFormat(Qt::PlainText);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 6);
    layout->addWidget(Picture, 1);
    layout->addWidget(Figures);
    Figures->setContentsMargins(8, 0, 8, 0);
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this, &QWidget::close);
    refreshTimer_.setInterval(kRefreshMs);
    connect(&refreshTimer_, &QTimer::timeout, this, &CurveWindow::Refresh);
    if (parent != nullptr && parent->screen() != nullptr) {
        const double scale = parent->screen()->devicePixelRatio();
        const QSize frame(std::lround(kFrameAllowance.width() / scale), std::lround(kFrameAllowance.height() / scale));
        const QRect place = PlaceBeside(parent->screen()->availableGeometry(), parent->frameGeometry(), sizeHint(),
                                        minimumSizeHint(), frame);
        resize(place.size());
        move(place.topLeft());
    }
}

void CurveWindow::Refresh()
{
    const std::uint64_t version = learningcurve::Version();
    if (version != version_) {
        version_ = version;
        Picture->SetSnapshot(learningcurve::TakeSnapshot());
        Figures->setText(view::CurveFigures(Picture->Snapshot()));
    }
    // Setting the description sends the screen reader its one change event; the
    // timer brings the last figures of a run even when they came in between.
    const QString readOut = Picture->ReadOut();
    const QString description = readOut.isEmpty() ? view::CurveDescription(Picture->Snapshot()) : readOut;
    if (description != Picture->accessibleDescription() &&
        (!sinceDescription_.isValid() || sinceDescription_.elapsed() >= kDescriptionMs)) {
        sinceDescription_.start();
        Picture->setAccessibleDescription(description);
    }
}

void CurveWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    Refresh();
    refreshTimer_.start();
}

void CurveWindow::hideEvent(QHideEvent* event)
{
    refreshTimer_.stop();
    QWidget::hideEvent(event);
}

}  // namespace ui
