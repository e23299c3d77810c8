// The open dialog writes nothing to disk, not even when it is cancelled (Qt's own file
// dialog would keep its history and last folder in the user's settings).
#include <QApplication>
#include <QDirIterator>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include "ui/mainwindow.h"

namespace {

TEST(OpenDialog, ClosingTheDialogWritesNothing)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QByteArray savedHome = qgetenv("HOME");
    const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", home.path().toLocal8Bit());
    qunsetenv("XDG_CONFIG_HOME");
    for (int i = 0; i < 2; ++i) {
        QTimer::singleShot(0, [] {
            if (QWidget* dialog = QApplication::activeModalWidget()) {
                dialog->close();
            }
        });
        EXPECT_TRUE(ui::ExecuteOpenDialog(nullptr).isEmpty());
    }
    qputenv("HOME", savedHome);
    if (!savedConfig.isNull()) {
        qputenv("XDG_CONFIG_HOME", savedConfig);
    }
    QDirIterator written(home.path(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    EXPECT_FALSE(written.hasNext()) << written.next().toStdString();
}

}  // namespace
