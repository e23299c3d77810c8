#include "ui/spinedit.h"

#include <QAccessible>
#include <QEvent>
#include <QLineEdit>
#include <algorithm>

#include "ui/paramfields.h"

namespace ui {
namespace {

// Nine digits always fit a 32-bit integer, so a typed number never overflows.
constexpr int kMaxDigits = 9;

// value within min..max; when min > max, max wins.
int Clamp(int value, int min, int max) { return std::min(std::max(value, min), max); }

}  // namespace

SpinEdit::SpinEdit(QWidget* parent) : QAbstractSpinBox(parent)
{
    setAccelerated(false);
    setKeyboardTracking(true);
    lineEdit()->setText(QStringLiteral("0"));
    lineEdit()->installEventFilter(this);
    connect(lineEdit(), &QLineEdit::textEdited, this, [this](const QString& text) { TextEdited(text); });
    // The spin box answers Enter with its text field's returnPressed.
    connect(lineEdit(), &QLineEdit::returnPressed, this, [this] {
        if (isEnabled() && OnDblClick) {
            OnDblClick(this);
        }
    });
}

int SpinEdit::Value() const { return ToInteger(Text()).value_or(min_); }

QString SpinEdit::Text() const { return lineEdit()->text(); }

void SpinEdit::SetValue(int value)
{
    if (min_ != max_) {
        value = Clamp(value, min_, max_);
    }
    const QString text = QString::number(value);
    if (text == Text()) {
        return;
    }
    lineEdit()->setText(text);
    RunChange();
}

void SpinEdit::stepBy(int steps)
{
    const int step = steps > 0 ? 1 : -1;
    SetValue(Clamp(Value() + step, min_, max_));
}

QAbstractSpinBox::StepEnabled SpinEdit::stepEnabled() const
{
    if (isReadOnly()) {
        return StepNone;
    }
    StepEnabled enabled = StepNone;
    if (Value() < max_) {
        enabled |= StepUpEnabled;
    }
    if (Value() > min_) {
        enabled |= StepDownEnabled;
    }
    return enabled;
}

QValidator::State SpinEdit::validate(QString& input, int& /*pos*/) const
{
    qsizetype digits = 0;
    for (qsizetype i = 0; i < input.size(); ++i) {
        const QChar c = input[i];
        const bool sign = i == 0 && (c == u'-' || c == u'+');
        if (!sign && (c < u'0' || c > u'9')) {
            return QValidator::Invalid;
        }
        digits += sign ? 0 : 1;
    }
    return digits <= kMaxDigits ? QValidator::Acceptable : QValidator::Invalid;
}

void SpinEdit::focusOutEvent(QFocusEvent* event)
{
    QAbstractSpinBox::focusOutEvent(event);
    SetValue(Value());
}

void SpinEdit::TextEdited(const QString& text)
{
    if (const std::optional<std::int32_t> typed = ToInteger(text)) {
        const int clamped = Clamp(*typed, min_, max_);
        if (clamped != *typed) {
            lineEdit()->setText(QString::number(clamped));
        }
    }
    RunChange();
}

void SpinEdit::RunChange()
{
    update();
    QAccessibleValueChangeEvent event(this, Value());
    QAccessible::updateAccessibility(&event);
    if (OnChange) {
        OnChange(this);
    }
}

bool SpinEdit::eventFilter(QObject* watched, QEvent* event)
{
    // A disabled editor takes no double-click: the filter sees the event before Qt
    // would drop it.
    if (watched == lineEdit() && event->type() == QEvent::MouseButtonDblClick && isEnabled() && OnDblClick) {
        OnDblClick(this);
    }
    return QAbstractSpinBox::eventFilter(watched, event);
}

}  // namespace ui
