// The error display's texts: the file errors a user meets when opening a file are told
// in Hungarian, with the path; other errors keep the system's text.
#include <gtest/gtest.h>

#include <cerrno>

#include "model/samples.h"
#include "ui/errordisplay.h"

namespace {

TEST(ErrorDisplay, FileErrorsAreToldInHungarian)
{
    const struct {
        int error;
        const char* text;
    } cases[] = {
        {ENOENT, "Nincs ilyen fájl vagy mappa."},
        {EACCES, "Nincs jogosultsága a fájl olvasásához."},
        {EISDIR, "Ez mappa, nem fájl."},
        {EIO, "Bemeneti/kimeneti hiba: az adathordozó nem olvasható."},
        {ENXIO, "Nincs ilyen eszköz, vagy nem érhető el."},
        {ELOOP, "Túl sok szimbolikus hivatkozás követi egymást (talán körbe mutatnak)."},
        {ENAMETOOLONG, "Túl hosszú a fájl neve vagy elérési útja."},
        {EFBIG, "Túl nagy a fájl."},
    };
    for (const auto& [error, text] : cases) {
        const QString message = ui::ErrorMessage(samples::FileError("/tmp/minták.dcd", error));
        EXPECT_EQ(message, QStringLiteral("A(z) „/tmp/minták.dcd” fájl nem olvasható be.\n\n") + QString::fromUtf8(text))
            << error;
    }
}

TEST(ErrorDisplay, OtherSystemErrorsKeepTheSystemsText)
{
    EXPECT_EQ(ui::SystemErrorText(EMFILE), QString::fromStdString(std::generic_category().message(EMFILE)));
}

}  // namespace
