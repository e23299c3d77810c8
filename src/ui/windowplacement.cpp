#include "ui/windowplacement.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <vector>

namespace ui {

double FittingScale(QSize availableDevicePixels, double screenScale, QSize window)
{
    const double across = static_cast<double>(availableDevicePixels.width() - kFrameAllowance.width()) / window.width();
    const double down = static_cast<double>(availableDevicePixels.height() - kFrameAllowance.height()) / window.height();
    const double fits = std::floor(std::min(across, down) * 4.0) / 4.0;
    return std::max(1.0, std::min(screenScale, fits));
}

QByteArray ScaleFactorSetting(double screenScale, double fitting, const QByteArray& current)
{
    if (fitting >= screenScale) {
        return {};
    }
    bool ok = false;
    const double global = current.toDouble(&ok);
    return QByteArray::number((ok && global > 0 ? global : 1.0) * fitting / screenScale, 'g', 17);
}

void ChooseStartScale(int argc, char** argv)
{
    // The probe may take Qt's own options out of its copy of the arguments.
    int probeArgc = argc;
    std::vector<char*> probeArgv(argv, argv + argc);
    probeArgv.push_back(nullptr);
    QByteArray setting;
    {
        QGuiApplication probe(probeArgc, probeArgv.data());
        const QScreen* screen = QGuiApplication::primaryScreen();
        if (screen == nullptr) {
            return;
        }
        const double scale = screen->devicePixelRatio();
        const QSize available = screen->availableGeometry().size() * scale;
        setting = ScaleFactorSetting(scale, FittingScale(available, scale, kWindowSize), qgetenv("QT_SCALE_FACTOR"));
    }
    if (!setting.isEmpty()) {
        qputenv("QT_SCALE_FACTOR", setting);
    }
}

QPoint FramePosition(const QRect& available, QSize frame)
{
    return available.topLeft() + QPoint(std::max(0, (available.width() - frame.width()) / 2),
                                        std::max(0, (available.height() - frame.height()) / 2));
}

void PlaceOnScreen(QWidget& window)
{
    const QScreen* screen = window.screen();
    if (screen == nullptr) {
        return;
    }
    const double scale = screen->devicePixelRatio();
    const QSize frame = window.size() + QSize(std::lround(kFrameAllowance.width() / scale),
                                              std::lround(kFrameAllowance.height() / scale));
    window.move(FramePosition(screen->availableGeometry(), frame));
}

}  // namespace ui
