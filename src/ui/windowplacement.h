// Where the fixed-size main window goes on its screen, and at which scale.
//
// The window cannot be made smaller, so on a small screen at a large scale (150 % on
// 1366 x 768) it would reach past the screen's edges. Then the program takes the
// largest scale at which the window and its frame fit the screen's available area,
// never above the screen's own scale and never below 1 (the drawings' own size).
// Qt fixes a screen's scale when the application starts (QT_SCALE_FACTOR, the X
// resource Xft.dpi, QT_SCREEN_SCALE_FACTORS); the screen's size is known only once
// the application has connected to the display, so the scale is changed there, before
// the window is shown, through Qt's per-screen factor. That is a private Qt interface
// (QHighDpiScaling, the one Qt's own tests use), built against the Qt the program is
// built with; on Qt 6.4 with X11 it changes every window's scale on that screen, the
// About box's too. The window is then centred in the available area, its frame's
// top-left corner (the title bar) never above or left of it.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace ui {

// The room, in device pixels, that a window manager's frame (title bar and borders)
// takes around a window: a generous guess, for the frame is known only once shown.
inline constexpr QSize kFrameAllowance{16, 48};

// The largest scale, in steps of a quarter, not above screenScale and never below 1,
// at which a window of the given logical size and its frame fit an available area of
// the given size in device pixels.
double FittingScale(QSize availableDevicePixels, double screenScale, QSize window);

// The top-left corner of a frame of the given size centred in available (both in
// logical pixels), moved right and down where the frame is larger than the area.
QPoint FramePosition(const QRect& available, QSize frame);

// Sets the scale of window's screen to the one the fixed-size window fits at, when
// that is below the screen's, and moves the window to its place there.
void FitToScreen(QWidget& window);

}  // namespace ui
