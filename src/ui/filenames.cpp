#include "ui/filenames.h"

#include <QFile>
#include <dirent.h>
#include <memory>
#include <sys/stat.h>

namespace ui {
namespace {

bool Continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The length of the valid UTF-8 sequence that starts at text[i], or 0 when none does
// (a stray continuation byte, a lead byte without its continuation, an overlong form,
// a surrogate or a code point above U+10FFFF).
int SequenceLength(const QByteArray& text, qsizetype i)
{
    const auto at = [&](qsizetype k) { return k < text.size() ? static_cast<unsigned char>(text[k]) : 0; };
    const unsigned char c = at(i);
    if (c < 0x80) {
        return 1;
    }
    int length = 0;
    unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
    if (c >= 0xC2 && c <= 0xDF) {
        length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        length = 3;
        low = c == 0xE0 ? 0xA0 : 0x80;
        high = c == 0xED ? 0x9F : 0xBF;
    } else if (c >= 0xF0 && c <= 0xF4) {
        length = 4;
        low = c == 0xF0 ? 0x90 : 0x80;
        high = c == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (at(i + 1) < low || at(i + 1) > high) {
        return 0;
    }
    for (int k = 2; k < length; ++k) {
        if (!Continuation(at(i + k))) {
            return 0;
        }
    }
    return length;
}

bool Exists(const QByteArray& path)
{
    struct stat info {};
    return ::stat(path.constData(), &info) == 0;
}

int HexDigit(QChar c)
{
    const char16_t u = c.unicode();
    return u >= '0' && u <= '9' ? u - '0' : u >= 'a' && u <= 'f' ? u - 'a' + 10 : u >= 'A' && u <= 'F' ? u - 'A' + 10 : -1;
}

}  // namespace

QString ShownFileName(const QByteArray& name)
{
    QString shown;
    for (qsizetype i = 0; i < name.size();) {
        const int length = SequenceLength(name, i);
        if (length == 0) {
            const auto byte = static_cast<unsigned char>(name[i]);
            shown += QStringLiteral("\\x") + QString::number(byte, 16).toUpper().rightJustified(2, u'0');
            ++i;
        } else {
            shown += QString::fromUtf8(name.mid(i, length));
            i += length;
        }
    }
    return shown;
}

QByteArray FileNameBytes(const QString& path)
{
    const QByteArray literal = QFile::encodeName(path);
    if (Exists(literal) || !path.contains(QStringLiteral("\\x"))) {
        return literal;
    }
    QByteArray bytes;
    QString text;  // a run of plain text, converted whole (a character may take two QChars)
    for (qsizetype i = 0; i < path.size(); ++i) {
        if (path[i] == u'\\' && i + 3 < path.size() && path[i + 1] == u'x' && HexDigit(path[i + 2]) >= 0 &&
            HexDigit(path[i + 3]) >= 0) {
            bytes += text.toUtf8();
            text.clear();
            bytes += static_cast<char>(HexDigit(path[i + 2]) * 16 + HexDigit(path[i + 3]));
            i += 3;
        } else {
            text += path[i];
        }
    }
    bytes += text.toUtf8();
    return Exists(bytes) ? bytes : literal;
}

bool NamesAFile(const QString& path)
{
    struct stat info {};
    return !path.isEmpty() && ::stat(FileNameBytes(path).constData(), &info) == 0 && !S_ISDIR(info.st_mode);
}

QStringList UnlistedNames(const QString& folder)
{
    QStringList names;
    const QByteArray path = QFile::encodeName(folder);
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(path.constData()), ::closedir);
    if (!dir) {
        return names;
    }
    while (const dirent* entry = ::readdir(dir.get())) {
        const QByteArray name(entry->d_name);
        bool valid = true;
        for (qsizetype i = 0; i < name.size() && valid;) {
            const int length = SequenceLength(name, i);
            valid = length > 0;
            i += length;
        }
        struct stat info {};
        if (!valid && ::stat((path + '/' + name).constData(), &info) == 0 && !S_ISDIR(info.st_mode)) {
            names << ShownFileName(name);
        }
    }
    names.sort();
    return names;
}

}  // namespace ui
