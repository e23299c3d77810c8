// A picture control that shows a canvas's image. It paints under the canvas lock and
// looks for new drawing at display rate (about 60 times a second), so a worker thread
// that draws never waits for the screen and many drawings coalesce into one repaint.
// The image is drawn from its top-left corner, unscaled and cut at the control's
// edges, one image pixel per logical pixel; on a high-DPI screen each image pixel
// covers whole device pixels and is never blended with its neighbours.
#pragma once

#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <functional>

#include "view/canvas.h"

namespace ui {

class ImageWidget : public QWidget {
public:
    // Shows canvas (which must outlive the widget) at geometry on parent.
    ImageWidget(view::Canvas& canvas, QWidget* parent, const QRect& geometry);

    view::Canvas& Canvas() { return canvas_; }

    // Repaints now if the canvas has changed since the last paint (the timer does this).
    void RefreshIfChanged();

    // A mouse button went down at (x, y) in image pixels.
    std::function<void(int x, int y)> OnMouseDown;
    // The left button was pressed and released over the control (after OnMouseDown).
    std::function<void()> OnClick;
    // A key was pressed while the control had focus; true when it was used.
    std::function<bool(int key)> OnKey;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    view::Canvas& canvas_;
    QTimer timer_;
    std::uint64_t painted_ = 0;
    bool leftPressed_ = false;
};

}  // namespace ui
