// The main window fits small screens at large scales, with public means only: the
// program's start-up, run as a process on an offscreen screen of a given size and
// scale, takes the largest quarter-step scale at which the window and a frame fit; and
// at a fractional scale the view's one-pixel outlines stay black, without grey. The
// same for the scale asked for with --scale (a projector's).
#include <QFile>
#include <QRect>
#include <QSize>
#include <QTemporaryDir>
#include <QTextStream>
#include <gtest/gtest.h>

#include "program_process.h"
#include "ui/windowplacement.h"

namespace {

using namespace std::chrono_literals;

TEST(WindowFit, TheWindowFitsSmallScaledScreens)
{
    const struct {
        int width, height, dpi;
        const char* environment;  // a scale set by the user, "" for none
        const char* scaleOption;  // the program's --scale, "" for none
        double scale;             // the scale the window gets
    } screens[] = {
        {1366, 768, 144, "", "", 1.25},                     // 150 %: 1188 x 858 would not fit
        {1366, 768, 168, "", "", 1.25},                     // 175 %
        {1366, 768, 96, "QT_SCALE_FACTOR=1.5", "", 1.25},   // the user's own factor, lowered
        {1366, 768, 96, "QT_SCREEN_SCALE_FACTORS=1.75", "", 1.25},
        {1920, 1080, 144, "", "", 1.5},                     // fits at the screen's scale
        {1920, 1080, 168, "", "", 1.75},
        {1280, 1024, 96, "", "", 1.0},
        {1024, 600, 96, "", "", 1.0},                       // too small even at 1: never below
        {1920, 1080, 96, "", "1.5", 1.5},                   // a projector, the desktop entry's actions
        {1920, 1080, 96, "", "2", 1.75},                    // 1584 x 1146 would not fit
        {2560, 1600, 96, "", "2", 2.0},
        {1920, 1080, 96, "QT_SCALE_FACTOR=1.25", "1.5", 1.5},  // the option takes the variable's place
        {1366, 768, 96, "", "2", 1.25},
    };
    QTemporaryDir dir;
    for (const auto& s : screens) {
        const QString config = dir.filePath(QStringLiteral("screen-%1.json").arg(&s - screens));
        QFile file(config);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        QTextStream(&file) << QStringLiteral(R"({"screens": [{"name": "fit", "width": %1, "height": %2, )"
                                             R"("logicalDpi": %3, "logicalBaseDpi": 96}]})")
                                  .arg(s.width)
                                  .arg(s.height)
                                  .arg(s.dpi);
        file.close();
        // Started by fork and exec, as QProcess's way of starting a process fails under
        // an emulator (an arm64 build's tests under qemu).
        std::vector<std::pair<std::string, std::optional<std::string>>> environment{
            {"QT_QPA_PLATFORM", "offscreen:configfile=" + config.toStdString()},
            {"QT_SCALE_FACTOR", std::nullopt},
            {"QT_SCREEN_SCALE_FACTORS", std::nullopt}};
        if (const std::string setting = s.environment; !setting.empty()) {
            environment.emplace_back(setting.substr(0, setting.find('=')), setting.substr(setting.find('=') + 1));
        }
        std::vector<std::string> arguments;
        if (*s.scaleOption != '\0') {
            arguments = {"--scale", s.scaleOption};
        }
        program_test::ProgramProcess child(
            program_test::Spawn{arguments, environment, program_test::StandardOutput::Pipe, std::nullopt},
            SZ_WINDOW_FIT_CHILD);
        const int status = child.Wait(20s);
        const QString line = QString::fromStdString(child.out).trimmed();
        const QString what = QStringLiteral("%1 x %2 at %3 dpi %4 --scale %5: ")
                                 .arg(s.width)
                                 .arg(s.height)
                                 .arg(s.dpi)
                                 .arg(QString::fromLatin1(s.environment), QString::fromLatin1(s.scaleOption)) +
                             line;
        ASSERT_EQ(status, 0) << what.toStdString() << child.err;
        const QStringList f = line.split(u' ');
        ASSERT_EQ(f.size(), 17) << what.toStdString();
        EXPECT_DOUBLE_EQ(f[1].toDouble(), s.scale) << what.toStdString();
        EXPECT_EQ(QSize(f[13].toInt(), f[14].toInt()), ui::kWindowSize) << what.toStdString();
        const QRect available(f[3].toInt(), f[4].toInt(), f[5].toInt(), f[6].toInt());
        const QRect frame(f[8].toInt(), f[9].toInt(), f[10].toInt(), f[11].toInt());
        if (s.width >= 1280) {
            EXPECT_TRUE(available.contains(frame)) << what.toStdString();
        }
        EXPECT_EQ(f[16].toInt(), 0) << what.toStdString();  // every outline pixel black, never grey
        // Where nothing fits, the title bar still stays on the screen.
        EXPECT_GE(frame.x(), available.x()) << what.toStdString();
        EXPECT_GE(frame.y(), available.y()) << what.toStdString();
    }
}

}  // namespace
