// The installed program finds its sample database. This test program is built from the
// same window code as the program and runs from the bin folder of an installed tree
// (the install checks copy it there), since the program itself has no command line
// through which a test could ask it: its window's open dialog starts in the installed
// data folder, and choosing the database there opens all of it.
#include <QCoreApplication>
#include <QDir>
#include <vector>

#include "model/samples.h"
#include "ui/errordisplay.h"
#include "ui/mainwindow.h"
#include "ui/open_dialog_driver.h"
#include "ui/speedbutton.h"

namespace {

TEST(InstalledProgram, OpensTheInstalledDatabaseFromWhereItsDialogStarts)
{
    const QString data = QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/szamjegy"));
    const QString database = data + QStringLiteral("/optdigits-7x6.dcd");
    ASSERT_TRUE(QFileInfo(database).isFile()) << database.toStdString();
    std::vector<QString> messages;
    ui::SetErrorSink([&](const QString& message) { messages.push_back(message); });
    ui::TForm1 form;
    form.show();
    QString start;
    {
        const uitest::OpenDialogDriver driver([&](QFileDialog& dialog) {
            start = dialog.directory().absolutePath();
            uitest::ChooseFile(dialog, dialog.directory().filePath(QStringLiteral("optdigits-7x6.dcd")));
        });
        form.SpeedButton9->click();
        EXPECT_TRUE(driver.Handled());
    }
    EXPECT_EQ(start, data);
    EXPECT_EQ(samples::SampleCount, 1797);
    EXPECT_EQ(form.windowTitle(), ui::MainCaption() + QStringLiteral(" [") + database + QStringLiteral("]"));
    EXPECT_TRUE(messages.empty());
    ui::SetErrorSink({});
}

}  // namespace
