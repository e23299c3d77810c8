// The program's own start-up (its main, compiled here under another name), and once its
// window is up, one line on what came of it: the screen's scale, its available area and
// the window's frame with the frame allowance, in logical pixels, the window's size, and
// how many device pixels of the first input cell's outline and surroundings on the
// network view are neither black nor white (a reduced drawing could blur them into
// grey). Run by the window-fit test on offscreen screens of several sizes and scales.
#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QScreen>
#include <QTimer>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "ui/aboutbox.h"
#include "ui/display.h"
#include "ui/hungarian.h"
#include "ui/imagewidget.h"
#include "ui/mainwindow.h"
#include "ui/windowplacement.h"

#define main ProgramMain
#include "ui/main.cpp"
#undef main

namespace {

void Report()
{
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
        return;  // the start-up's first, short-lived application object
    }
    ui::TForm1* form = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        form = form != nullptr ? form : dynamic_cast<ui::TForm1*>(widget);
    }
    if (form == nullptr) {
        QCoreApplication::exit(3);
        return;
    }
    const QScreen* screen = form->screen();
    const double scale = screen->devicePixelRatio();
    const QRect available = screen->availableGeometry();
    const QRect frame(form->pos(), form->size() + QSize(std::lround(ui::kFrameAllowance.width() / scale),
                                                        std::lround(ui::kFrameAllowance.height() / scale)));
    form->Image1Click();  // the network in place of the start-up picture: no sample, white cells
    const QImage cell = form->Image1->grab(QRect(27, 87, 31, 31)).toImage().convertToFormat(QImage::Format_RGB32);
    int mixed = 0;
    for (int y = 0; y < cell.height(); ++y) {
        for (int x = 0; x < cell.width(); ++x) {
            const QRgb pixel = cell.pixel(x, y);
            mixed += pixel != qRgb(0, 0, 0) && pixel != qRgb(255, 255, 255);
        }
    }
    std::printf("scale %g available %d %d %d %d frame %d %d %d %d size %d %d mixed %d\n", scale, available.x(),
                available.y(), available.width(), available.height(), frame.x(), frame.y(), frame.width(),
                frame.height(), form->width(), form->height(), mixed);
    std::fflush(stdout);
    QCoreApplication::exit(0);
}

// Every application object the start-up makes asks for the report once its loop runs.
void AskForTheReport() { QTimer::singleShot(0, &Report); }
Q_COREAPP_STARTUP_FUNCTION(AskForTheReport)

}  // namespace

int main(int argc, char** argv) { return ProgramMain(argc, argv); }
