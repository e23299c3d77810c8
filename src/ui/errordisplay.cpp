#include "ui/errordisplay.h"

#include <QMessageBox>

#include "model/samples.h"

namespace ui {
namespace {
std::function<void(const QString&)> errorSink;
}

QString ErrorMessage(const std::exception& error)
{
    if (const auto* file = dynamic_cast<const samples::FileError*>(&error)) {
        return QStringLiteral("A(z) „%1” fájl nem olvasható be.\n\n%2")
            .arg(QString::fromStdString(file->Path()),
                 QString::fromLocal8Bit(file->code().message()));
    }
    return QString::fromUtf8(error.what());
}

void ShowError(QWidget* parent, const QString& message)
{
    if (errorSink) {
        errorSink(message);
        return;
    }
    QMessageBox::critical(parent, QStringLiteral("Hiba"), message);
}

void ShowNotice(QWidget* parent, const QString& message)
{
    if (errorSink) {
        errorSink(message);
        return;
    }
    QMessageBox::information(parent, QStringLiteral("Figyelem"), message);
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
