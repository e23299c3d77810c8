// The error display's texts: the file errors a user meets when opening a file are told
// in Hungarian, with the path; other errors keep the system's text.
#include <gtest/gtest.h>

#include <unistd.h>

#include <QTemporaryDir>
#include <cerrno>
#include <string>
#include <system_error>

#include "model/samples.h"
#include "ui/errordisplay.h"

namespace {

// What the open command shows for the file at path, read as it reads it.
QString MessageForOpening(const std::string& path)
{
    try {
        samples::ReadSampleFile(path);
    } catch (const samples::FileError& error) {
        return ui::ErrorMessage(error);
    }
    ADD_FAILURE() << path << " was read";
    return {};
}

// Each way a chosen name can fail to open, made for real, is told in Hungarian, not in
// the system's English.
TEST(ErrorDisplay, FileErrorsMetWhenOpeningAreToldInHungarian)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string folder = dir.path().toStdString();
    const std::string loop = folder + "/kör.dcd";
    ASSERT_EQ(symlink(loop.c_str(), loop.c_str()), 0);
    const std::string notFolder = folder + "/fájl";
    ASSERT_EQ(symlink("/dev/null", notFolder.c_str()), 0);

    const struct {
        std::string path;
        const char* text;
    } cases[] = {
        {folder + "/nincs.dcd", "Nincs ilyen fájl vagy mappa."},
        {folder, "Ez mappa, nem fájl."},
        {loop, "Túl sok szimbolikus hivatkozás követi egymást (talán körbe mutatnak)."},
        {folder + "/" + std::string(300, 'a'), "Túl hosszú a fájl neve vagy elérési útja."},
        {notFolder + "/minta.dcd", "Az elérési út egyik tagja nem mappa."},
    };
    for (const auto& [path, text] : cases) {
        EXPECT_EQ(MessageForOpening(path),
                  QStringLiteral("A(z) „%1” fájl nem olvasható be.\n\n%2").arg(QString::fromStdString(path),
                                                                                 QString::fromUtf8(text)))
            << path;
    }
}

TEST(ErrorDisplay, OtherSystemErrorsKeepTheSystemsText)
{
    EXPECT_EQ(ui::SystemErrorText(EMFILE), QString::fromStdString(std::generic_category().message(EMFILE)));
}

}  // namespace
