// The open dialog: Qt's own file dialog (the same on every desktop), in Hungarian
// whatever the system's locale, writing nothing to disk.
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QSettings>
#include <QTreeView>

#include "ui/hungarian.h"
#include "ui/mainwindow.h"
#include "ui/samplefolder.h"

namespace ui {
namespace {

// Qt's folder model writes sizes and dates in the system's locale (under the C locale
// "0 bytes", "16 Dec 2026"); these columns are written again in the dialog's locale.
class LocalisedColumns : public QIdentityProxyModel {
public:
    LocalisedColumns(const QLocale& locale, QObject* parent) : QIdentityProxyModel(parent), locale_(locale) {}

    QVariant data(const QModelIndex& index, int role) const override
    {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (role != Qt::DisplayRole || files == nullptr) {
            return QIdentityProxyModel::data(index, role);
        }
        const QModelIndex source = mapToSource(index);
        switch (index.column()) {
        case kSizeColumn:
            return files->isDir(source) ? QString() : locale_.formattedDataSize(files->size(source));
        case kDateColumn:
            return locale_.toString(files->lastModified(source), QLocale::ShortFormat);
        default:
            return QIdentityProxyModel::data(index, role);
        }
    }

private:
    static constexpr int kSizeColumn = 1;
    static constexpr int kDateColumn = 3;
    QLocale locale_;
};

const QString kSampleFilter = QStringLiteral("Digital Character Database (*.dcd)");

}  // namespace

QString AllFilesFilter() { return QStringLiteral("Minden fájl (*)"); }

QString ExecuteOpenDialog(QWidget* parent)
{
    // Qt's file dialog keeps its history and last folder in the user's settings and
    // cannot be told not to; the program keeps no state on disk, so those settings go
    // where nothing can be written (a path below a device file can never be created).
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("/dev/null"));
    QFileDialog dialog(parent);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setLocale(HungarianLocale());
    dialog.setProxyModel(new LocalisedColumns(dialog.locale(), &dialog));
    dialog.setNameFilters({kSampleFilter, AllFilesFilter()});
    dialog.setOption(QFileDialog::HideNameFilterDetails);  // shows "Digital Character Database"
    // ".dcd" is added to a name without extension while sample databases are listed;
    // with every file listed, a name is taken as it is.
    dialog.setDefaultSuffix(QStringLiteral("dcd"));
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& filter) {
        dialog.setDefaultSuffix(filter == AllFilesFilter() ? QString() : QStringLiteral("dcd"));
    });
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setDirectory(OpenDialogFolder());
    // Wide enough, and its columns fitted to their contents, so that no size, type or
    // date is cut short.
    dialog.resize(760, 460);
    if (auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        details->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    RememberOpenedFile(dialog.selectedFiles().constFirst());
    return dialog.selectedFiles().constFirst();
}

}  // namespace ui
