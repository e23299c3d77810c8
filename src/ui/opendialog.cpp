// The open dialog: Qt's own file dialog (the same on every desktop), in Hungarian
// whatever the system's locale, writing nothing to disk and changing no file.
#include <QAction>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QToolButton>
#include <QTreeView>
#include <algorithm>

#include "ui/filenames.h"
#include "ui/hungarian.h"
#include "ui/mainwindow.h"
#include "ui/samplefolder.h"

namespace ui {
namespace {

// Qt's folder model writes sizes and dates in the system's locale (under the C locale
// "0 bytes", "16 Dec 2026") and a folder's type in English; these columns are written
// again in the dialog's language.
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
        case kTypeColumn:
            // Qt's Hungarian translation leaves a folder's type in English.
            return files->isDir(source) ? QStringLiteral("Mappa") : QIdentityProxyModel::data(index, role);
        case kDateColumn:
            return locale_.toString(files->lastModified(source), QLocale::ShortFormat);
        default:
            return QIdentityProxyModel::data(index, role);
        }
    }

private:
    static constexpr int kSizeColumn = 1;
    static constexpr int kTypeColumn = 2;
    static constexpr int kDateColumn = 3;
    QLocale locale_;
};

// Qt's dialog, which takes also a file whose name Qt cannot hold, typed as the note
// below the list writes it (see filenames.h): Qt itself would say it was not found.
class FileDialog : public QFileDialog {
public:
    using QFileDialog::QFileDialog;

protected:
    void accept() override
    {
        const QStringList files = selectedFiles();
        if (files.size() == 1 && !QFileInfo::exists(files[0]) && NamesAFile(files[0])) {
            QDialog::accept();
            return;
        }
        QFileDialog::accept();
    }
};

// Names the files of folder that the list cannot show, so that they can be typed; hidden
// when there are none.
void ShowUnlisted(QLabel& note, const QString& folder)
{
    const QStringList names = UnlistedNames(folder);
    note.setVisible(!names.isEmpty());
    note.setText(QStringLiteral("A lista nem mutatja azokat a fájlokat, amelyek neve nem érvényes UTF-8 (más "
                                "kódolású rendszeren kapták a nevüket). Így beírva megnyithatók: %1")
                     .arg(names.join(QStringLiteral(", "))));
}

// The dialog only opens: Qt's read-only mode makes its folder model refuse every change
// (renaming in place, dropping files on a folder) and disables the delete key, the
// context menu's "Átnevezés" and "Törlés" and the "Új mappa" button; here those go from
// sight as well, so the context menu holds only "Rejtett fájlok megjelenítése", and the
// new-folder command, which the read-only mode leaves working, is disabled. The name
// field's completion list goes too: after a folder was typed and entered it stayed open
// over the filter, listing the folder left, and took an Esc of its own.
void MakeReadOnly(QFileDialog& dialog)
{
    dialog.setOption(QFileDialog::ReadOnly);
    for (const char* name : {"qt_rename_action", "qt_delete_action", "qt_new_folder_action"}) {
        if (auto* action = dialog.findChild<QAction*>(QString::fromLatin1(name))) {
            action->setVisible(false);
            action->setEnabled(false);
        }
    }
    if (auto* newFolder = dialog.findChild<QToolButton*>(QStringLiteral("newFolderButton"))) {
        newFolder->hide();
    }
    if (auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
        name->setCompleter(nullptr);
    }
}

const QString kSampleFilter = QStringLiteral("Digital Character Database (*.dcd)");
const QString kAllFilesName = QStringLiteral("Minden fájl");

}  // namespace

QString AllFilesFilter() { return kAllFilesName + QStringLiteral(" (*)"); }

QString ExecuteOpenDialog(QWidget* parent)
{
    // Qt's file dialog keeps its history and last folder in the user's settings and
    // cannot be told not to; the program keeps no state on disk, so those settings go
    // where nothing can be written (a path below a device file can never be created).
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("/dev/null"));
    FileDialog dialog(parent);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    MakeReadOnly(dialog);
    dialog.setLocale(HungarianLocale());
    dialog.setProxyModel(new LocalisedColumns(dialog.locale(), &dialog));
    dialog.setNameFilters({kSampleFilter, AllFilesFilter()});
    dialog.setOption(QFileDialog::HideNameFilterDetails);  // shows "Digital Character Database"
    // ".dcd" is added to a name without extension while sample databases are listed;
    // with every file listed, a name is taken as it is.
    dialog.setDefaultSuffix(QStringLiteral("dcd"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setDirectory(OpenDialogFolder());
    auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    auto* buttons = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    QPushButton* open = buttons != nullptr ? buttons->button(QDialogButtonBox::Open) : nullptr;
    // Qt's dialog enables its open button only for a name its folder list shows, and
    // that list leaves out what the filter hid when it was read: a typed name of an
    // existing file (not a folder) enables the button all the same.
    const auto judgeTypedName = [&dialog, name, open] {
        if (name == nullptr || open == nullptr || open->isEnabled() || name->text().isEmpty()) {
            return;
        }
        const QStringList files = dialog.selectedFiles();
        open->setEnabled(!files.isEmpty() && std::all_of(files.begin(), files.end(), NamesAFile));
    };
    if (name != nullptr) {
        QObject::connect(name, &QLineEdit::textChanged, &dialog, judgeTypedName);
    }
    // The signal carries the filter as the list shows it, without its pattern.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog, judgeTypedName](const QString& filter) {
        const bool allFiles = filter == AllFilesFilter() || filter == kAllFilesName;
        dialog.setDefaultSuffix(allFiles ? QString() : QStringLiteral("dcd"));
        // Setting the mode has the dialog judge a typed name again, under the new suffix.
        dialog.setFileMode(QFileDialog::ExistingFile);
        judgeTypedName();
    });
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
        auto* note = new QLabel(&dialog);
        note->setObjectName(QStringLiteral("unlistedNote"));
        note->setWordWrap(true);
        note->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        grid->addWidget(note, grid->rowCount(), 0, 1, grid->columnCount());
        ShowUnlisted(*note, dialog.directory().absolutePath());
        if (auto* files = qobject_cast<QFileSystemModel*>(dialog.proxyModel()->sourceModel())) {
            QObject::connect(files, &QFileSystemModel::rootPathChanged, note,
                             [note](const QString& folder) { ShowUnlisted(*note, folder); });
        }
    }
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
