// The open dialog writes nothing to disk, not even when it is cancelled (Qt's own file
// dialog would keep its history and last folder in the user's settings), and speaks
// Hungarian whatever the locale.
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <QAbstractProxyModel>
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QDialogButtonBox>
#include <QFileSystemModel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QToolButton>
#include <QTreeView>

#include "open_dialog_driver.h"
#include "ui/hungarian.h"
#include "ui/mainwindow.h"
#include "ui/samplefolder.h"
#include "window_fixture.h"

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

namespace {

using uitest::WindowTest;

// Picks "Minden fájl" in the dialog's list of filters with the keyboard, as a user would.
void ChooseAllFiles(QFileDialog& dialog)
{
    auto* filters = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    ASSERT_NE(filters, nullptr);
    filters->setFocus();
    QTest::keyClick(filters, Qt::Key_Down);
    ASSERT_EQ(filters->currentText(), "Minden fájl");
}

// A name typed without an extension gets ".dcd" while sample databases are listed, and
// is taken as it is while every file is, whether the name or the filter came first;
// the open button follows.
TEST_F(WindowTest, EveryFileTakesATypedNameAsItIs)
{
    QFile file(dir.filePath(QStringLiteral("noext")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(uitest::SampleText(3));
    file.close();
    ui::RememberOpenedFile(file.fileName());
    for (const bool filterFirst : {false, true}) {
        QString chosen;
        uitest::OpenDialogDriver driver([&](QFileDialog& dialog) {
            auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            auto* buttons = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
            ASSERT_TRUE(name && buttons);
            QPushButton* open = buttons->button(QDialogButtonBox::Open);
            if (filterFirst) {
                ChooseAllFiles(dialog);
                name->setFocus();
                QTest::keyClicks(name, "noext");
            } else {
                name->setFocus();
                QTest::keyClicks(name, "noext");
                EXPECT_FALSE(open->isEnabled());  // "noext.dcd" is not there
                ChooseAllFiles(dialog);
            }
            EXPECT_TRUE(open->isEnabled()) << filterFirst;
            EXPECT_EQ(name->text(), "noext");
            open->click();
        });
        chosen = ui::ExecuteOpenDialog(form.get());
        EXPECT_TRUE(driver.Handled());
        EXPECT_EQ(chosen, file.fileName()) << filterFirst;
    }
}

// The dialog speaks Hungarian under any locale (the test runs under whatever the
// machine has, the C locale on a bare one): Qt's own texts, sizes and dates; it offers
// every file beside the sample databases; it is Qt's own dialog in the window's font.
TEST_F(WindowTest, TheOpenDialogIsHungarianAndOffersEveryFile)
{
    ui::SpeakHungarian();
    const QString empty = dir.filePath(QStringLiteral("üres.dcd"));
    const QString other = dir.filePath(QStringLiteral("más"));
    for (const auto& [path, size] : {std::pair{empty, 0}, std::pair{other, 1500}}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(size, 'x'));
    }
    const QString folder = dir.filePath(QStringLiteral("almappa"));
    ASSERT_TRUE(QDir().mkdir(folder));
    ui::RememberOpenedFile(empty);  // the dialog starts in that folder
    form->OpenDialog1 = [this] { return ui::ExecuteOpenDialog(form.get()); };
    uitest::OpenDialogDriver driver([&](QFileDialog& dialog) {
        EXPECT_TRUE(dialog.testOption(QFileDialog::DontUseNativeDialog));
        EXPECT_EQ(dialog.nameFilters(), QStringList({"Digital Character Database (*.dcd)", "Minden fájl (*)"}));
        EXPECT_EQ(dialog.font().family(), "Liberation Sans");
        EXPECT_EQ(dialog.font().pixelSize(), 11);
        const auto* buttons = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        ASSERT_NE(buttons, nullptr);
        EXPECT_EQ(buttons->button(QDialogButtonBox::Open)->text(), "Megnyitás");
        EXPECT_EQ(buttons->button(QDialogButtonBox::Cancel)->text(), "Mégse");

        ChooseAllFiles(dialog);
        EXPECT_TRUE(dialog.defaultSuffix().isEmpty());  // "más" is taken as it is
        QAbstractProxyModel* columns = dialog.proxyModel();
        ASSERT_NE(columns, nullptr);
        const auto* files = qobject_cast<QFileSystemModel*>(columns->sourceModel());
        ASSERT_NE(files, nullptr);
        const QLocale hungarian = ui::HungarianLocale();
        const struct {
            QString path;
            QString size;
            QString type;  // empty: not looked at
        } cases[] = {{empty, QStringLiteral("0 bájt"), {}},
                     {other, hungarian.formattedDataSize(1500), {}},
                     {folder, QString(), QStringLiteral("Mappa")}};
        for (const auto& c : cases) {
            // The folder is read on a thread of the model's own: its rows come later.
            const auto shown = [&](int column) { return columns->mapFromSource(files->index(c.path, column)).data(); };
            EXPECT_TRUE(QTest::qWaitFor([&] { return shown(3).toString() ==
                                                     hungarian.toString(QFileInfo(c.path).lastModified(),
                                                                        QLocale::ShortFormat); }, 5000))
                << shown(3).toString().toStdString();
            EXPECT_EQ(shown(1).toString(), c.size);
            if (!c.type.isEmpty()) {
                EXPECT_EQ(shown(2).toString(), c.type);
            }
        }
        EXPECT_EQ(hungarian.formattedDataSize(1500), "1,46 KiB");  // the Hungarian decimal comma
        uitest::ChooseFile(dialog, other);
    });
    form->SpeedButton9->click();
    EXPECT_TRUE(driver.Handled());
    EXPECT_EQ(form->windowTitle(), ui::MainCaption() + " [" + other + "]");  // read as a sample database
}

// The dialog only opens: its context menu offers nothing that changes a file or a
// folder, on a file or on the empty list, and its hidden commands, run all the same, do
// nothing; there is no "Új mappa" button; the delete key deletes nothing, and renaming in
// place is refused; typing a folder into the name field leaves no completion list over
// the filter.
TEST_F(WindowTest, TheOpenDialogChangesNoFile)
{
    ui::SpeakHungarian();
    const QString sample = WriteSamples(3);
    ASSERT_TRUE(QDir().mkdir(dir.filePath(QStringLiteral("almappa"))));
    ui::RememberOpenedFile(sample);
    QStringList boxes;  // any box the dialog raises (a delete's question), answered No
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&boxes] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            boxes << box->text();
            box->reject();
        }
    });
    answer.start(10);
    uitest::OpenDialogDriver driver([&](QFileDialog& dialog) {
        EXPECT_TRUE(dialog.testOption(QFileDialog::ReadOnly));
        auto* files = qobject_cast<QFileSystemModel*>(dialog.proxyModel()->sourceModel());
        auto* list = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
        auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_TRUE(files && list && name);
        EXPECT_TRUE(files->isReadOnly());
        const auto* newFolder = dialog.findChild<QToolButton*>(QStringLiteral("newFolderButton"));
        ASSERT_NE(newFolder, nullptr);
        EXPECT_FALSE(newFolder->isVisibleTo(&dialog));

        const QPersistentModelIndex file = dialog.proxyModel()->mapFromSource(files->index(sample));
        ASSERT_TRUE(QTest::qWaitFor([&] { return file.isValid() && list->visualRect(file).isValid(); }, 5000));
        EXPECT_FALSE(files->flags(files->index(sample)).testFlag(Qt::ItemIsEditable));  // no renaming in place
        const struct {
            const char* where;
            QPoint at;
        } menus[] = {{"on a file", list->visualRect(file).center()},
                     {"on the empty list", QPoint(list->viewport()->width() - 5, list->viewport()->height() - 5)}};
        for (const auto& [where, at] : menus) {
            QStringList offered;
            QTimer::singleShot(0, [&offered] {
                if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                    for (const QAction* action : menu->actions()) {
                        if (action->isVisible() && !action->isSeparator()) {
                            offered << action->text().remove(u'&');
                        }
                    }
                    menu->close();
                }
            });
            emit list->customContextMenuRequested(at);
            EXPECT_EQ(offered.join(", ").toStdString(), "Rejtett fájlok megjelenítése") << where;
        }

        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        list->setFocus();
        list->setCurrentIndex(file);
        QTest::keyClick(list, Qt::Key_Delete);
        for (const char* command : {"qt_delete_action", "qt_rename_action", "qt_new_folder_action"}) {
            auto* action = dialog.findChild<QAction*>(QString::fromLatin1(command));
            ASSERT_NE(action, nullptr) << command;
            list->setCurrentIndex(file);
            action->trigger();
            QApplication::processEvents();
            for (const QLineEdit* editor : list->viewport()->findChildren<QLineEdit*>()) {
                EXPECT_FALSE(editor->isVisible()) << command << ": no name being edited";
            }
        }

        name->setFocus();
        QTest::keyClicks(name, dir.path() + QStringLiteral("/alm"));
        EXPECT_EQ(name->completer(), nullptr);
        for (const QWidget* popup : QApplication::topLevelWidgets()) {
            EXPECT_FALSE(popup->isVisible() && popup->windowType() == Qt::Popup) << popup->metaObject()->className();
        }
    });
    EXPECT_TRUE(ui::ExecuteOpenDialog(form.get()).isEmpty());
    EXPECT_TRUE(driver.Handled());
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();
    EXPECT_TRUE(QFileInfo::exists(sample));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).join(", ").toStdString(),
              "almappa, " + QFileInfo(sample).fileName().toStdString());
}

}  // namespace
