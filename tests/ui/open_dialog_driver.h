// Drives the window's real open dialog rather than the tests' replacement of it: the
// next file dialog that shows is handed to a function, which looks at it and may accept
// a file; a dialog still open after that is cancelled.
#pragma once

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace uitest {

class OpenDialogDriver {
public:
    explicit OpenDialogDriver(std::function<void(QFileDialog&)> handle) : handle_(std::move(handle))
    {
        QObject::connect(&poll_, &QTimer::timeout, [this] { Poll(); });
        poll_.start(10);
    }

    // True once a dialog has been handled.
    bool Handled() const { return handled_; }

private:
    void Poll()
    {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            if (++polls_ == 500) {
                poll_.stop();
                ADD_FAILURE() << "no file dialog showed within 5 s";
            }
            return;
        }
        poll_.stop();
        handled_ = true;
        handle_(*dialog);
        if (dialog->isVisible()) {
            dialog->reject();
        }
    }

    std::function<void(QFileDialog&)> handle_;
    QTimer poll_;
    int polls_ = 0;
    bool handled_ = false;
};

// Accepts file in the dialog as if the user had chosen it. A file that is not there is
// a failure and is not tried: the dialog would say so in a message box of its own.
inline void ChooseFile(QFileDialog& dialog, const QString& file)
{
    if (!QFileInfo(file).isFile()) {
        ADD_FAILURE() << "no file to choose: " << file.toStdString();
        return;
    }
    // Typed into the name field, as a user would: selectFile() would wait for the
    // dialog's folder model, which reads on a thread of its own.
    auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    name->setText(file);
    static_cast<QDialog&>(dialog).accept();  // QFileDialog's own accept checks the file, but is protected
}

}  // namespace uitest
