// Where the open dialog starts: the shipped database beside an installed program (found
// from its bin folder) or in the source tree for a program in the build tree, the folder
// of the file chosen last, and the window's real dialog starting there.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>
#include <vector>

#include "open_dialog_driver.h"
#include "ui/mainwindow.h"
#include "ui/samplefolder.h"

namespace {

// An empty file at each relative path below a temporary root.
class Tree {
public:
    explicit Tree(const std::vector<const char*>& files)
    {
        for (const char* file : files) {
            const QString path = root_.filePath(QString::fromUtf8(file));
            QDir().mkpath(QFileInfo(path).absolutePath());
            QFile(path).open(QIODevice::WriteOnly);
        }
    }
    // The absolute path of a relative one, or an empty text for an empty one.
    QString Path(const char* relative) const
    {
        return *relative ? QDir::cleanPath(root_.filePath(QString::fromUtf8(relative))) : QString();
    }

private:
    QTemporaryDir root_;
};

QString SourceData() { return QDir(QStringLiteral(SZ_DATA_DIR)).canonicalPath(); }
QString Canonical(const QString& folder) { return QDir(folder).canonicalPath(); }

struct InstalledCase {
    const char* name;
    std::vector<const char*> files;
    const char* applicationDir;
    const char* expected;  // empty: no sample folder
};

class InstalledSampleFolder : public testing::TestWithParam<InstalledCase> {};

// The temporary trees lie outside the build tree, so the source tree never stands in.
TEST_P(InstalledSampleFolder, IsFoundFromTheBinFolder)
{
    const InstalledCase& c = GetParam();
    const Tree tree(c.files);
    EXPECT_EQ(ui::SampleFolder(tree.Path(c.applicationDir)), tree.Path(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Trees, InstalledSampleFolder,
    testing::Values(
        InstalledCase{"UnderUsr", {"usr/bin/szamjegy", "usr/share/szamjegy/optdigits-7x6.dcd"}, "usr/bin",
                      "usr/share/szamjegy"},
        InstalledCase{"UnderAMovedPrefix", {"opt/sz/bin/szamjegy", "opt/sz/share/szamjegy/optdigits-7x6.dcd"},
                      "opt/sz/bin", "opt/sz/share/szamjegy"},
        InstalledCase{"DataFolderWithoutTheDatabase", {"usr/bin/szamjegy", "usr/share/szamjegy/README.md"},
                      "usr/bin", ""},
        InstalledCase{"DatabaseOnlyBesideTheProgram", {"usr/bin/szamjegy", "usr/bin/optdigits-7x6.dcd"}, "usr/bin",
                      ""},
        InstalledCase{"NothingInstalled", {"usr/bin/szamjegy"}, "usr/bin", ""}),
    [](const testing::TestParamInfo<InstalledCase>& info) { return std::string(info.param.name); });

TEST(SampleFolder, InTheBuildTreeIsTheSourceTreesDataFolder)
{
    EXPECT_EQ(Canonical(ui::SampleFolder(QCoreApplication::applicationDirPath())), SourceData());
}

TEST(OpenDialogFolder, IsTheFolderOfTheFileChosenLastWhileItExists)
{
    ui::RememberOpenedFile({});
    EXPECT_EQ(Canonical(ui::OpenDialogFolder()), SourceData());

    auto chosen = std::make_unique<Tree>(std::vector<const char*>{"saját minták/számok.dcd"});
    ui::RememberOpenedFile(chosen->Path("saját minták/számok.dcd"));
    EXPECT_EQ(ui::OpenDialogFolder(), chosen->Path("saját minták"));

    chosen.reset();
    EXPECT_EQ(Canonical(ui::OpenDialogFolder()), SourceData());
    ui::RememberOpenedFile({});
}

// The window's own dialog (the window tests replace it) starts beside the shipped
// database, and after a file was chosen, in that file's folder.
TEST(OpenDialogFolder, IsWhereTheOpenDialogStarts)
{
    ui::RememberOpenedFile({});
    const Tree other({"saját minták/számok.dcd"});
    const QString file = other.Path("saját minták/számok.dcd");
    QString start;
    {
        const uitest::OpenDialogDriver driver([&](QFileDialog& dialog) {
            start = dialog.directory().canonicalPath();
            uitest::ChooseFile(dialog, file);
        });
        EXPECT_EQ(ui::ExecuteOpenDialog(nullptr), file);
    }
    EXPECT_EQ(start, SourceData());
    {
        const uitest::OpenDialogDriver driver(
            [&](QFileDialog& dialog) { start = dialog.directory().canonicalPath(); });
        EXPECT_EQ(ui::ExecuteOpenDialog(nullptr), QString());  // cancelled
    }
    EXPECT_EQ(start, Canonical(other.Path("saját minták")));
    ui::RememberOpenedFile({});
}

}  // namespace
