// Start-up: the command line (a bad one: a message and exit status 2), a display to show
// the window on (without one, a message and exit status 1), the application, the main
// window (its FormCreate runs as it is built), the hidden About box, then the message
// loop until the main window closes.
#include <QApplication>
#include <QIcon>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "ui/aboutbox.h"
#include "ui/commandline.h"
#include "ui/display.h"
#include "ui/hungarian.h"
#include "ui/mainwindow.h"
#include "ui/windowplacement.h"

int main(int argc, char** argv)
{
    const std::string program = argc > 0 ? argv[0] : "szamjegy";
    ui::StartOptions options;
    if (const std::string refused = ui::ReadStartOptions(argc, argv, options); !refused.empty()) {
        std::fputs(refused.c_str(), stderr);
        return 2;
    }
    if (options.help) {
        std::fputs(ui::UsageText(program).c_str(), stdout);
        return 0;
    }
    const std::string noDisplay = ui::NoDisplayMessage(program, [](const char* name) { return std::getenv(name); });
    if (!noDisplay.empty()) {
        std::fputs(noDisplay.c_str(), stderr);
        return 1;
    }
    // --scale takes the place of a QT_SCALE_FACTOR of the user's own; on a screen too
    // small for it the window takes a lower scale (see windowplacement.h).
    if (options.scale > 0) {
        qputenv("QT_SCALE_FACTOR", QByteArray::number(options.scale, 'g', 17));
    }
    int qtArgc = static_cast<int>(options.rest.size());
    options.rest.push_back(nullptr);
    ui::ChooseStartScale(qtArgc, options.rest.data());
    QApplication app(qtArgc, options.rest.data());
    if (qtArgc > 1) {  // what neither the program nor Qt took
        std::fputs(ui::UnknownArgumentText(program, options.rest[1]).c_str(), stderr);
        return 2;
    }
    // The program's icon on its windows, and the desktop entry they belong to.
    QIcon icon;
    for (int size : {16, 32, 48, 64, 128, 256}) {
        icon.addFile(QStringLiteral(":/icons/%1x%1/apps/" SZ_APP_ID ".png").arg(size));
    }
    QApplication::setWindowIcon(icon);
    QGuiApplication::setDesktopFileName(QStringLiteral(SZ_APP_ID));
    // QApplication takes the user's locale for the C library too; numbers are read and
    // written by our own code, so the C library keeps the "C" numeric rules.
    std::setlocale(LC_NUMERIC, "C");
    // The whole program speaks Hungarian, Qt's own texts included, whatever the locale.
    ui::SpeakHungarian();
    ui::TForm1 form1;
    ui::TForm2 form2(&form1);
    ui::Form2 = &form2;
    form1.show();
    return app.exec();
}
