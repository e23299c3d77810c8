#include "ui/errordisplay.h"

#include <QMessageBox>
#include <cerrno>
#include <system_error>

#include "model/samples.h"
#include "ui/filenames.h"

namespace ui {
namespace {
std::function<void(const QString&)> errorSink;
}

QString SystemErrorText(int error)
{
    switch (error) {
    case ENOENT:
        return QStringLiteral("Nincs ilyen fájl vagy mappa.");
    case EACCES:
    case EPERM:
        return QStringLiteral("Nincs jogosultsága a fájl olvasásához.");
    case EISDIR:
        return QStringLiteral("Ez mappa, nem fájl.");
    case EIO:
        return QStringLiteral("Bemeneti/kimeneti hiba: az adathordozó nem olvasható.");
    case ENXIO:
    case ENODEV:
        return QStringLiteral("Nincs ilyen eszköz, vagy nem érhető el.");
    case ELOOP:
        return QStringLiteral("Túl sok szimbolikus hivatkozás követi egymást (talán körbe mutatnak).");
    case ENAMETOOLONG:
        return QStringLiteral("Túl hosszú a fájl neve vagy elérési útja.");
    case EFBIG:
    case EOVERFLOW:
        return QStringLiteral("Túl nagy a fájl.");
    case ENOTDIR:
        return QStringLiteral("Az elérési út egyik tagja nem mappa.");
    default:
        return QString::fromLocal8Bit(std::generic_category().message(error));
    }
}

namespace {

// What a path that is no regular file names, as the end of a sentence.
QString KindText(samples::NotRegularFile::Kind kind)
{
    switch (kind) {
    case samples::NotRegularFile::Kind::Fifo:
        return QStringLiteral("névvel ellátott csővezeték (FIFO)");
    case samples::NotRegularFile::Kind::CharacterDevice:
        return QStringLiteral("karakteres eszköz");
    case samples::NotRegularFile::Kind::BlockDevice:
        return QStringLiteral("blokkos eszköz");
    case samples::NotRegularFile::Kind::Socket:
        return QStringLiteral("socket (hálózati végpont)");
    case samples::NotRegularFile::Kind::Other:
        break;
    }
    return QStringLiteral("különleges fájl");
}

}  // namespace

QString ErrorMessage(const std::exception& error)
{
    if (const auto* special = dynamic_cast<const samples::NotRegularFile*>(&error)) {
        return QStringLiteral("A(z) „%1” nem olvasható be: ez nem közönséges fájl, hanem %2.\n\n"
                              "A program csak közönséges fájlból olvas mintákat.")
            .arg(ShownFileName(QByteArray::fromStdString(special->Path())), KindText(special->FileKind()));
    }
    if (const auto* file = dynamic_cast<const samples::FileError*>(&error)) {
        return QStringLiteral("A(z) „%1” fájl nem olvasható be.\n\n%2")
            .arg(ShownFileName(QByteArray::fromStdString(file->Path())), SystemErrorText(file->code().value()));
    }
    return QString::fromUtf8(error.what());
}

namespace {
// A modal box with the given icon and title, or the sink that tests put in its place.
void Show(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& message)
{
    if (errorSink) {
        errorSink(message);
        return;
    }
    QMessageBox(icon, title, message, QMessageBox::Ok, parent).exec();
}
}  // namespace

void ShowError(QWidget* parent, const QString& message)
{
    Show(parent, QMessageBox::Critical, QStringLiteral("Hiba"), message);
}

void ShowNotice(QWidget* parent, const QString& message)
{
    Show(parent, QMessageBox::Information, QStringLiteral("Figyelem"), message);
}

QMessageBox* ShowErrorAside(QWidget* parent, const QString& message)
{
    if (errorSink) {
        errorSink(message);
        return nullptr;
    }
    auto* box = new QMessageBox(QMessageBox::Critical, QStringLiteral("Hiba"), message, QMessageBox::Ok, parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setAttribute(Qt::WA_ShowWithoutActivating);
    box->setWindowModality(Qt::NonModal);
    box->show();
    return box;
}

void SetErrorSink(std::function<void(const QString&)> sink) { errorSink = std::move(sink); }

void RunHandler(QWidget* parent, const std::function<void()>& handler)
{
    try {
        handler();
    } catch (const std::exception& error) {
        ShowError(parent, ErrorMessage(error));
    } catch (...) {
        ShowError(parent, QStringLiteral("Váratlan hiba történt."));
    }
}

}  // namespace ui
