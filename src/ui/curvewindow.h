// The window "Tanulási görbe": the learning curve of the whole history since the file
// was opened, beside the main window, non-modal and resizable, during a run and after
// it. It draws from the model's record, which it reads a few times a second while it
// is shown (only when the record has changed) and not at all while it is hidden, so
// that it costs the run next to nothing. Under the picture, the latest figures as text;
// over the picture, a tooltip names the steps and the values under the pointer; a
// screen reader hears the latest figures as the picture's description. On the picture
// the arrow keys, Home and End move a cursor from pixel column to pixel column, and
// what the tooltip would say there is shown and is the description until the picture
// loses the focus. Esc closes the window.
#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <optional>

#include "model/learningcurve.h"

class QLabel;

namespace ui {

// The picture itself, painted from the last snapshot it was given.
class CurvePicture : public QWidget {
public:
    explicit CurvePicture(QWidget* parent);
    void SetSnapshot(learningcurve::Snapshot snapshot);
    const learningcurve::Snapshot& Snapshot() const { return snapshot_; }
    // The step of the key cursor's column, while there is one.
    std::optional<std::uint64_t> Cursor() const { return cursor_; }
    // What the plot shows at the key cursor; empty without one.
    QString ReadOut() const;
    QSize sizeHint() const override { return {720, 440}; }
    QSize minimumSizeHint() const override { return {360, 240}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // The key cursor's point: its column, half-way down the plot.
    QPoint CursorPoint() const;

    learningcurve::Snapshot snapshot_;
    std::optional<std::uint64_t> cursor_;
};

// Where a window of the wanted size (at least `least`, frame left out) goes beside the
// frame `beside` within `available`: right of it, else left of it, else below it,
// narrowed or lowered to the room there; where none has room, at the area's bottom
// right, over it. Gives its frame's top-left corner and its size without the frame,
// as move() and resize() take them. All in logical pixels; `frame` is the room a
// window frame takes.
QRect PlaceBeside(const QRect& available, const QRect& beside, QSize wanted, QSize least, QSize frame);

class CurveWindow : public QWidget {
public:
    // Made beside its parent, the main window.
    explicit CurveWindow(QWidget* parent);
    // Takes the record as it is now, when it has changed since the last look.
    void Refresh();

    CurvePicture* Picture = nullptr;
    QLabel* Figures = nullptr;  // the latest figures

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QTimer refreshTimer_;
    std::uint64_t version_ = ~std::uint64_t{0};  // of the record last taken
    QElapsedTimer sinceDescription_;             // since the description last changed
};

}  // namespace ui
