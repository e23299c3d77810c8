#include "ui/windowplacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <private/qhighdpiscaling_p.h>

namespace ui {

double FittingScale(QSize availableDevicePixels, double screenScale, QSize window)
{
    const double across = static_cast<double>(availableDevicePixels.width() - kFrameAllowance.width()) / window.width();
    const double down = static_cast<double>(availableDevicePixels.height() - kFrameAllowance.height()) / window.height();
    const double fits = std::floor(std::min(across, down) * 4.0) / 4.0;
    return std::max(1.0, std::min(screenScale, fits));
}

QPoint FramePosition(const QRect& available, QSize frame)
{
    return available.topLeft() + QPoint(std::max(0, (available.width() - frame.width()) / 2),
                                        std::max(0, (available.height() - frame.height()) / 2));
}

namespace {

// The per-screen factor takes the place of the screen's own (from Xft.dpi or
// QT_SCREEN_SCALE_FACTORS) and is multiplied by the global QT_SCALE_FACTOR, which Qt
// does not tell: a known per-screen factor shows it.
void SetScreenScale(QScreen* screen, double scale)
{
    QHighDpiScaling::setScreenFactor(screen, 2.0);
    const double global = screen->devicePixelRatio() / 2.0;
    QHighDpiScaling::setScreenFactor(screen, scale / global);
}

}  // namespace

void FitToScreen(QWidget& window)
{
    QScreen* screen = window.screen();
    if (screen == nullptr) {
        return;
    }
    const double scale = screen->devicePixelRatio();
    const QSize available = screen->availableGeometry().size() * scale;
    const double fitting = FittingScale(available, scale, window.size());
    if (fitting < scale) {
        SetScreenScale(screen, fitting);
    }
    const double now = screen->devicePixelRatio();
    const QSize frame = window.size() + QSize(std::lround(kFrameAllowance.width() / now),
                                              std::lround(kFrameAllowance.height() / now));
    window.move(FramePosition(screen->availableGeometry(), frame));
}

}  // namespace ui
