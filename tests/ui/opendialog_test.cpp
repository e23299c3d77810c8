// The open dialog writes nothing to disk, not even when it is cancelled (Qt's own file
// dialog would keep its history and last folder in the user's settings).
#include <QApplication>
#include <QDialog>
#include <QDirIterator>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include "ui/mainwindow.h"

namespace {

TEST(OpenDialog, ClosingTheDialogWritesNothing)
{
    // Qt keeps a user's settings below XDG_CONFIG_HOME: an empty folder here, so that
    // anything written shows.
    QTemporaryDir config;
    ASSERT_TRUE(config.isValid());
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    for (int i = 0; i < 2; ++i) {
        QTimer::singleShot(0, [] {
            if (QWidget* dialog = QApplication::activeModalWidget()) {
                static_cast<QDialog*>(dialog)->reject();
            }
        });
        EXPECT_TRUE(ui::ExecuteOpenDialog(nullptr).isEmpty());
    }
    if (saved.isNull()) {
        qunsetenv("XDG_CONFIG_HOME");
    } else {
        qputenv("XDG_CONFIG_HOME", saved);
    }
    QDirIterator written(config.path(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    EXPECT_FALSE(written.hasNext()) << written.next().toStdString();
}

}  // namespace
