// Starts as the program does (the scale chosen before the application exists, then
// the main window) and says what came of it on one line: the screen's scale, its
// available area and the window's frame with the frame allowance, in logical pixels.
// Run by the window-fit test on offscreen screens of several sizes and scales.
#include <QApplication>
#include <QScreen>
#include <cmath>
#include <cstdio>

#include "ui/mainwindow.h"
#include "ui/windowplacement.h"

int main(int argc, char** argv)
{
    ui::ChooseStartScale(argc, argv);
    QApplication app(argc, argv);
    ui::TForm1 form;
    form.show();
    const QScreen* screen = form.screen();
    const double scale = screen->devicePixelRatio();
    const QRect available = screen->availableGeometry();
    const QRect frame(form.pos(), form.size() + QSize(std::lround(ui::kFrameAllowance.width() / scale),
                                                      std::lround(ui::kFrameAllowance.height() / scale)));
    std::printf("scale %g available %d %d %d %d frame %d %d %d %d size %d %d\n", scale, available.x(), available.y(),
                available.width(), available.height(), frame.x(), frame.y(), frame.width(), frame.height(),
                form.width(), form.height());
    return 0;
}
