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

namespace {

// The room the window manager's frame takes around a window, in the screen's pixels.
QSize FrameRoom(const QScreen& screen)
{
    const double scale = screen.devicePixelRatio();
    return {static_cast<int>(std::lround(kFrameAllowance.width() / scale)),
            static_cast<int>(std::lround(kFrameAllowance.height() / scale))};
}

}  // namespace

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
    window.move(FramePosition(screen->availableGeometry(), window.size() + FrameRoom(*screen)));
}

QRect PlaceBeside(const QRect& available, const QRect& beside, QSize wanted, QSize least, QSize frame, Side first)
{
    const int width = std::min(wanted.width(), available.width() - frame.width());
    const int height = std::min(wanted.height(), available.height() - frame.height());
    const int top = std::clamp(beside.top(), available.top(), available.bottom() + 1 - height - frame.height());
    const int right = available.right() - beside.right() - frame.width();
    const int left = beside.left() - available.left() - frame.width();
    const int below = available.bottom() - beside.bottom() - frame.height();
    for (const Side side : {first, first == Side::Right ? Side::Left : Side::Right}) {
        if (side == Side::Right && right >= least.width()) {
            return {beside.right() + 1, top, std::min(width, right), height};
        }
        if (side == Side::Left && left >= least.width()) {
            const int w = std::min(width, left);
            return {beside.left() - frame.width() - w, top, w, height};
        }
    }
    if (below >= least.height()) {
        const int x = std::clamp(beside.left(), available.left(), available.right() + 1 - frame.width() - width);
        return {x, beside.bottom() + 1, width, std::min(height, below)};
    }
    return {available.right() + 1 - frame.width() - width, available.bottom() + 1 - frame.height() - height, width,
            height};
}

void PlaceBeside(QWidget& window, const QWidget& owner, QSize wanted, Side first)
{
    const QScreen* screen = owner.screen();
    if (screen == nullptr) {
        return;
    }
    const QRect place = PlaceBeside(screen->availableGeometry(), owner.frameGeometry(), wanted, window.minimumSizeHint(),
                                    FrameRoom(*screen), first);
    window.resize(place.size());
    window.move(place.topLeft());
}

}  // namespace ui
