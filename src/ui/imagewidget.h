// A picture control that shows a canvas's image. It paints under the canvas lock and
// repaints only when the canvas says that a frame is complete: the notice comes from
// whichever thread drew, reaches the control as one queued call however many frames
// follow, and the repaint waits until a display frame (1/60 s) has passed since the
// last one. So a worker thread that draws never waits for the screen, many drawings
// coalesce into one repaint, and nothing at all runs while nothing is drawn.
// The image is drawn from its top-left corner, unscaled and cut at the control's
// edges, one image pixel per logical pixel. On a screen whose device pixel ratio is
// above 1 the control sets the canvas to the whole scale above that ratio (2 for 1.25
// to 2) and paints the canvas's scaled image reduced smoothly to the device's pixels
// (at a ratio of 2, pixel for pixel), so that lines, outlines and text are as clean as
// the widgets' own; it follows the ratio when the window moves to another screen. At a
// ratio of 1 it paints the image itself, pixel for pixel.
// While the control has the keyboard focus it can show a cursor: a rectangle drawn
// over the image on screen, never into it. Its accessible description follows the
// canvas's description of what it shows, taken with the repaints but at most four times
// a second (the last one always), so a run that draws all the time does not flood a
// screen reader. A control that carries a cell grid exposes the cells to a screen
// reader as a table of check boxes, the cell under the cursor as its focused child.
// Where the picture gives values under the pointer (ValueAt), the tooltip over them
// begins with that line, above the control's own tooltip, and follows the picture while
// it shows (a run redraws it); a screen reader gets the same line as the picture's help
// text, until the pointer leaves.
#pragma once

#include <QElapsedTimer>
#include <QWidget>
#include <atomic>
#include <functional>

#include "ui/cellgrid.h"
#include "view/canvas.h"

class QTimer;

namespace ui {

class ImageWidget : public QWidget {
public:
    // Shows canvas (which must outlive the widget) at geometry on parent.
    ImageWidget(view::Canvas& canvas, QWidget* parent, const QRect& geometry);
    ~ImageWidget() override;

    view::Canvas& Canvas() { return canvas_; }

    // True when a frame drawn now would reach the screen: the last one drawn has been
    // taken for a repaint, or has waited longer than a display frame. Any thread.
    bool FrameWanted() const;

    // The cursor's rectangle in image pixels, asked for at each paint while the control
    // has the focus; an empty rectangle (or none given) shows no cursor.
    std::function<QRect()> CursorRect;
    // The colour of the cursor's two-pixel outline.
    static QColor CursorColour();

    // A mouse button went down at (x, y) in image pixels.
    std::function<void(int x, int y)> OnMouseDown;
    // The pointer moved to (x, y) in image pixels with a button held.
    std::function<void(int x, int y)> OnMouseDrag;
    // The left button was pressed and released over the control (after OnMouseDown).
    std::function<void()> OnClick;
    // A key was pressed while the control had focus; true when it was used.
    std::function<bool(const QKeyEvent& event)> OnKey;
    // The values the picture shows at (x, y) in image pixels, in one line, or an empty
    // text where it shows none. Asked on the GUI thread when a tooltip is due.
    std::function<QString(int x, int y)> ValueAt;
    // The value line of the tooltip last shown, empty once the pointer has left.
    const QString& PointerValue() const { return pointerValue_; }

    // Sets the canvas to the scale of the screen the control is on (it also does so
    // when it paints).
    void FollowScreenScale();

    // The cells the picture shows, for a screen reader; none while Rows is 0.
    CellGrid Grid;
    // Tells a screen reader that the cursor has moved to another cell.
    void CellCursorMoved();
    // Tells a screen reader that the cell at (row, column) was set or cleared.
    void CellChanged(int row, int column);

protected:
    bool event(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // A frame is complete (any thread): asks the GUI thread for a repaint once.
    void FrameDrawn();
    // On the GUI thread: repaints when a display frame has passed since the last repaint.
    void ScheduleRepaint();
    // Takes the canvas's description as the accessible one (which tells a screen
    // reader), at once or, within a quarter of a second of the last, when that is over.
    void ScheduleDescription();
    void SyncDescription();
    // Gives a value tooltip that shows the values of the new frame.
    void RefreshValueTip();

    view::Canvas& canvas_;
    std::atomic<bool> repaintAsked_{false};
    std::atomic<qint64> askedAt_{0};  // when repaintAsked_ was set, in ms of a monotonic clock
    QElapsedTimer sinceRepaint_;
    QElapsedTimer sinceDescription_;
    QTimer* descriptionTimer_;
    bool leftPressed_ = false;
    QString pointerValue_;
    QPoint tipAt_;  // where the last tooltip was asked for, in image pixels
};

}  // namespace ui
