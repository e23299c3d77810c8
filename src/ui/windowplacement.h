// Where the fixed-size main window goes on its screen, and at which scale.
//
// The window cannot be made smaller, so on a small screen at a large scale (150 % on
// 1366 x 768) it would reach past the screen's edges. Then the program takes the
// largest scale at which the window and its frame fit the screen's available area,
// never above the screen's own scale and never below 1 (the drawings' own size).
// Qt fixes the scale when the application starts, so the scale is chosen before: a
// short-lived first application object looks at the primary screen (its available
// area, and its scale as Qt works it out from Xft.dpi, QT_SCREEN_SCALE_FACTORS,
// QT_SCALE_FACTOR and the rest), and a lower scale is handed to the application proper
// through Qt's documented QT_SCALE_FACTOR, which multiplies the scale Qt finds. The
// window is then centred in the available area, its frame's top-left corner (the title
// bar) never above or left of it.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace ui {

// The main window's fixed size in logical pixels: its client area and its menu bar.
inline constexpr QSize kWindowSize{792, 573};

// The room, in device pixels, that a window manager's frame (title bar and borders)
// takes around a window: a generous guess, for the frame is known only once shown.
inline constexpr QSize kFrameAllowance{16, 48};

// The largest scale, in steps of a quarter, not above screenScale and never below 1,
// at which a window of the given logical size and its frame fit an available area of
// the given size in device pixels.
double FittingScale(QSize availableDevicePixels, double screenScale, QSize window);

// The QT_SCALE_FACTOR that brings a screen of the given scale, found under the given
// QT_SCALE_FACTOR (empty when unset), to the fitting scale; empty when the screen's
// own scale fits.
QByteArray ScaleFactorSetting(double screenScale, double fitting, const QByteArray& current);

// Before the application object exists: sets QT_SCALE_FACTOR so that the main window
// fits its screen (see above). argc and argv are the program's; they are not changed.
void ChooseStartScale(int argc, char** argv);

// The top-left corner of a frame of the given size centred in available (both in
// logical pixels), moved right and down where the frame is larger than the area.
QPoint FramePosition(const QRect& available, QSize frame);

// Moves the window to its place on its screen.
void PlaceOnScreen(QWidget& window);

// The side of the main window that a window beside it tries first: the learning curve
// takes the right, the confusions the left, so that on a wide screen the three stand
// side by side.
enum class Side { Right, Left };

// Where a window of the wanted size (at least `least`, frame left out) goes beside the
// frame `beside` within `available`: on the side `first`, else on the other, else below
// it, narrowed or lowered to the room there; where none has room, at the area's bottom
// right, over it. Gives its frame's top-left corner and its size without the frame, as
// move() and resize() take them. All in logical pixels; `frame` is the room a window
// frame takes.
QRect PlaceBeside(const QRect& available, const QRect& beside, QSize wanted, QSize least, QSize frame,
                  Side first = Side::Right);
// Places and sizes `window` so beside `owner` on the owner's screen.
void PlaceBeside(QWidget& window, const QWidget& owner, QSize wanted, Side first);

}  // namespace ui
