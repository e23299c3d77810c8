// File names that are not valid UTF-8 (written on a system with another encoding, an
// old Latin-2 one for instance). Qt's text cannot hold them, and its folder listings
// leave them out. The program writes each byte of such a name that is no part of valid
// UTF-8 as \xHH, as file managers show it, and reads that form back, so that such a
// file can be named, opened and shown in a caption or a message.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace ui {

// A name or path as the program shows it: valid UTF-8 as text, any other byte as \xHH.
QString ShownFileName(const QByteArray& name);

// The bytes of a path the user chose or typed: the path itself when it names an
// existing file, else the path with every \xHH read back as its byte when that names
// one, else the path itself.
QByteArray FileNameBytes(const QString& path);

// True when path (see FileNameBytes) names an existing file that is not a folder.
bool NamesAFile(const QString& path);

// The names in folder that are not valid UTF-8 and are no folders, as ShownFileName
// writes them, sorted.
QStringList UnlistedNames(const QString& folder);

}  // namespace ui
