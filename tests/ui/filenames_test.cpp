// File names that are not valid UTF-8: shown with \xHH for each stray byte, read back
// to the very bytes, named below the open dialog's list, and opened when typed so.
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <fcntl.h>
#include <unistd.h>

#include "open_dialog_driver.h"
#include "ui/filenames.h"
#include "ui/samplefolder.h"
#include "window_fixture.h"

namespace {

using uitest::WindowTest;

// Writes text to the file of the given raw name in folder.
bool WriteRaw(const QString& folder, const QByteArray& name, const QByteArray& text)
{
    const QByteArray path = QFile::encodeName(folder) + '/' + name;
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const bool written = fd >= 0 && ::write(fd, text.constData(), text.size()) == text.size();
    return ::close(fd) == 0 && written;
}

TEST(FileNames, StrayBytesAreShownAsHexAndReadBack)
{
    const struct {
        QByteArray name;
        const char* shown;
        bool valid;
    } cases[] = {
        {"café.dcd", "café.dcd", true},
        {"caf\xE9.dcd", "caf\\xE9.dcd", false},                   // Latin-1 or Latin-2 é
        {"\xF5r\xFCl.dcd", "\\xF5r\\xFCl.dcd", false},             // Latin-2 ő, ü
        {"a\xC3(.dcd", "a\\xC3(.dcd", false},                     // a lead byte without its continuation
        {"\xC0\xAF.dcd", "\\xC0\\xAF.dcd", false},                 // an overlong "/"
        {"\xED\xA0\x80.dcd", "\\xED\\xA0\\x80.dcd", false},        // a surrogate
        {"\xF0\x9F\x98\x80.dcd", "\xF0\x9F\x98\x80.dcd", true},    // a character beyond 16 bits
        {"x\\x41.dcd", "x\\x41.dcd", true},                       // a name that looks escaped stays itself
    };
    QTemporaryDir dir;
    QStringList unlisted;
    for (const auto& c : cases) {
        const QString shown = ui::ShownFileName(c.name);
        EXPECT_EQ(shown, QString::fromUtf8(c.shown)) << c.shown;
        ASSERT_TRUE(WriteRaw(dir.path(), c.name, "1"));
        EXPECT_EQ(ui::FileNameBytes(dir.filePath(shown)), QFile::encodeName(dir.path()) + '/' + c.name) << c.shown;
        EXPECT_TRUE(ui::NamesAFile(dir.filePath(shown))) << c.shown;
        if (!c.valid) {
            unlisted << shown;
        }
    }
    unlisted.sort();
    EXPECT_EQ(ui::UnlistedNames(dir.path()), unlisted);
    EXPECT_FALSE(ui::NamesAFile(dir.filePath("caf\\xE8.dcd")));  // no such file
    EXPECT_FALSE(ui::NamesAFile(dir.path()));                     // a folder
}

// The dialog names such a file below its list; typed as named, it opens, and the
// caption shows it so.
TEST_F(WindowTest, AFileWhoseNameIsNotUtf8Opens)
{
    ASSERT_TRUE(WriteRaw(dir.path(), "minta\xE9.dcd", uitest::SampleText(4)));
    ui::RememberOpenedFile(dir.filePath("x"));  // the dialog starts in that folder
    form->OpenDialog1 = [this] { return ui::ExecuteOpenDialog(form.get()); };
    uitest::OpenDialogDriver driver([&](QFileDialog& dialog) {
        const auto* note = dialog.findChild<QLabel*>(QStringLiteral("unlistedNote"));
        ASSERT_NE(note, nullptr);
        EXPECT_TRUE(note->isVisible());
        EXPECT_TRUE(note->text().contains("minta\\xE9.dcd")) << note->text().toStdString();
        auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        auto* buttons = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        ASSERT_TRUE(name && buttons);
        name->setFocus();
        QTest::keyClicks(name, "minta\\xE9.dcd");
        ASSERT_TRUE(buttons->button(QDialogButtonBox::Open)->isEnabled());
        buttons->button(QDialogButtonBox::Open)->click();
    });
    form->SpeedButton9->click();
    EXPECT_TRUE(driver.Handled());
    EXPECT_EQ(samples::SampleCount, 4);
    EXPECT_EQ(form->windowTitle(), ui::MainCaption() + " [" + dir.filePath("minta\\xE9.dcd") + "]");
    EXPECT_TRUE(messages.empty());
}

}  // namespace
