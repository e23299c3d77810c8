// Starts as the program does (the scale chosen before the application exists, then
// the main window) and says what came of it on one line: the screen's scale, its
// available area and the window's frame with the frame allowance, in logical pixels,
// the window's size, and how many device pixels of the first input cell's outline and
// surroundings on the network view are neither black nor white (a reduced drawing
// could blur them into grey). Run by the window-fit test on offscreen screens of
// several sizes and scales.
#include <QApplication>
#include <QImage>
#include <QScreen>
#include <cmath>
#include <cstdio>

#include "ui/imagewidget.h"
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
    form.Image1Click();  // the network in place of the start-up picture: no sample, white cells
    const QImage cell = form.Image1->grab(QRect(27, 87, 31, 31)).toImage().convertToFormat(QImage::Format_RGB32);
    int mixed = 0;
    for (int y = 0; y < cell.height(); ++y) {
        for (int x = 0; x < cell.width(); ++x) {
            const QRgb pixel = cell.pixel(x, y);
            mixed += pixel != qRgb(0, 0, 0) && pixel != qRgb(255, 255, 255);
        }
    }
    std::printf("scale %g available %d %d %d %d frame %d %d %d %d size %d %d mixed %d\n", scale, available.x(),
                available.y(), available.width(), available.height(), frame.x(), frame.y(), frame.width(),
                frame.height(), form.width(), form.height(), mixed);
    return 0;
}
