// Hints: each control may carry a text "short|long". The tooltip shows the short part,
// the status bar the long part. A control without a hint shows its nearest parent's;
// where no parent has one (panels, the tool bar, the window) the hint is empty.
#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QWidget;

namespace ui {

// The text before the first "|", or the whole text when there is none.
QString ShortHint(const QString& hint);
// The text after the first "|" (with the blank that follows it), or the whole text.
QString LongHint(const QString& hint);

// Gives control its hint; its tooltip becomes the short part. A screen reader names
// the control by the short part and describes it by the long one.
void SetHint(QWidget* control, const QString& hint);
// The hint of control itself, empty when it has none.
QString OwnHint(const QWidget* control);
// The hint of control or of its nearest parent that has one, or empty.
QString HintOf(const QWidget* control);

// The application's current hint: follows the mouse from control to control within
// one window and runs OnHint whenever the hint changes.
class HintTracker : public QObject {
public:
    // Watches the controls of window (installed on the application).
    explicit HintTracker(QWidget* window);
    ~HintTracker() override;

    const QString& Hint() const { return hint_; }
    // Makes hint the current one, running OnHint when it differs from the last.
    void SetHint(const QString& hint);

    std::function<void()> OnHint;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* window_;
    QString hint_;
};

}  // namespace ui
