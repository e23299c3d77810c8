#include "ui/samplefolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace ui {

namespace {

// Set by the build: the data folder relative to the bin folder as installed, the build
// tree, the source tree's data folder and the database's file name.
constexpr const char* kInstalledFromBin = SZ_DATA_FROM_BINDIR;
constexpr const char* kBuildTree = SZ_BUILD_TREE;
constexpr const char* kSourceData = SZ_SOURCE_DATA;
constexpr const char* kDatabase = SZ_SAMPLE_DATABASE;

// The folder of the file chosen last in this run, empty before the first.
QString LastFolder;

bool HoldsDatabase(const QString& folder) { return QFileInfo(QDir(folder), QString::fromUtf8(kDatabase)).isFile(); }

bool InBuildTree(const QString& applicationDir)
{
    const QString tree = QDir(QString::fromUtf8(kBuildTree)).canonicalPath();
    const QString dir = QDir(applicationDir).canonicalPath();
    return !tree.isEmpty() && (dir == tree || dir.startsWith(tree + QLatin1Char('/')));
}

}  // namespace

QString SampleFolder(const QString& applicationDir)
{
    const QString installed = QDir::cleanPath(QDir(applicationDir).filePath(QString::fromUtf8(kInstalledFromBin)));
    if (HoldsDatabase(installed)) {
        return installed;
    }
    const QString source = QString::fromUtf8(kSourceData);
    if (InBuildTree(applicationDir) && HoldsDatabase(source)) {
        return source;
    }
    return {};
}

QString OpenDialogFolder()
{
    if (!LastFolder.isEmpty() && QFileInfo(LastFolder).isDir()) {
        return LastFolder;
    }
    const QString samples = SampleFolder(QCoreApplication::applicationDirPath());
    return samples.isEmpty() ? QDir::currentPath() : samples;
}

void RememberOpenedFile(const QString& path)
{
    LastFolder = path.isEmpty() ? QString() : QFileInfo(path).absolutePath();
}

}  // namespace ui
