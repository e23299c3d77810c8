// A frame drawn around a control, outside its edges, while the control has the
// keyboard focus: the control's own pixels stay as they are.
#pragma once

#include <QWidget>

namespace ui {

class FocusFrame : public QWidget {
public:
    // A two-pixel frame whose outer edge lies margin pixels outside target, placed under
    // target on target's parent.
    FocusFrame(QWidget* target, int margin);

    // The frame's colour: the style's highlight.
    QColor Colour() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* target_;
};

}  // namespace ui
