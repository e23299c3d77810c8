// Where the open dialog starts: where the user opened a file last, else beside the
// shipped sample database, so that a freshly installed program offers it at once.
#pragma once

#include <QString>

namespace ui {

// The folder that holds the shipped sample database for a program whose binary lies in
// applicationDir, or an empty text when there is none:
// - an installed program finds it at the installed data folder's place relative to its
//   bin folder (bin/../share/szamjegy by default), so any prefix and a tree moved as a
//   whole (a DESTDIR, a copied /opt folder) work without a configuration file;
// - a program in the build tree takes the source tree's data folder, so running from
//   the build tree offers the same database as an installed copy does.
// A folder counts only when it holds the database file itself.
QString SampleFolder(const QString& applicationDir);

// The open dialog's start folder: the folder of the file chosen last in this run while
// it still exists; else this program's SampleFolder; else the current folder (the
// dialog's own default). Nothing is kept across runs.
QString OpenDialogFolder();

// Remembers the folder of a file chosen in the open dialog; an empty path forgets it.
void RememberOpenedFile(const QString& path);

}  // namespace ui
