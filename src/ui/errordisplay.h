// The standard error display: a handler that fails shows one Hungarian message box
// and the program goes on. No exception ever crosses the Qt event loop.
#pragma once

#include <QString>
#include <exception>
#include <functional>

class QMessageBox;
class QWidget;

namespace ui {

// The system's error number as a Hungarian sentence, for the errors a user meets when
// opening a file; the system's own text for the rest.
QString SystemErrorText(int error);

// The Hungarian text that tells the user what went wrong.
QString ErrorMessage(const std::exception& error);

// Shows message in a modal box over parent. Tests replace the box through
// SetErrorSink so that nothing modal blocks them.
void ShowError(QWidget* parent, const QString& message);
void SetErrorSink(std::function<void(const QString&)> sink);

// Shows an informative message (not an error) over parent, through the same sink.
void ShowNotice(QWidget* parent, const QString& message);

// Shows message as ShowError does, but in a box that neither waits nor takes the
// focus: keys typed meanwhile still go where the user types, and the box stays until
// closed. Returns the box (null when a test's sink took the message).
QMessageBox* ShowErrorAside(QWidget* parent, const QString& message);

// Runs handler; whatever it throws is shown by ShowError. What the handler did
// before the error stays done.
void RunHandler(QWidget* parent, const std::function<void()>& handler);

}  // namespace ui
