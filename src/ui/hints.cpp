#include "ui/hints.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QVariant>
#include <QWidget>

namespace ui {
namespace {
constexpr const char* kHintProperty = "szHint";
}

QString ShortHint(const QString& hint)
{
    const qsizetype bar = hint.indexOf(u'|');
    return bar < 0 ? hint : hint.left(bar);
}

QString LongHint(const QString& hint)
{
    const qsizetype bar = hint.indexOf(u'|');
    return bar < 0 ? hint : hint.mid(bar + 1);
}

void SetHint(QWidget* control, const QString& hint)
{
    control->setProperty(kHintProperty, hint);
    control->setToolTip(ShortHint(hint));
    // A label is named by the text it shows.
    if (!qobject_cast<QLabel*>(control)) {
        control->setAccessibleName(ShortHint(hint).trimmed());
    }
    control->setAccessibleDescription(LongHint(hint).trimmed());
}

QString OwnHint(const QWidget* control) { return control->property(kHintProperty).toString(); }

QString HintOf(const QWidget* control)
{
    for (const QWidget* w = control; w != nullptr; w = w->parentWidget()) {
        const QString hint = OwnHint(w);
        if (!hint.isEmpty()) {
            return hint;
        }
    }
    return {};
}

HintTracker::HintTracker(QWidget* window) : window_(window) { qApp->installEventFilter(this); }

HintTracker::~HintTracker() { qApp->removeEventFilter(this); }

void HintTracker::SetHint(const QString& hint)
{
    if (hint == hint_) {
        return;
    }
    hint_ = hint;
    if (OnHint) {
        OnHint();
    }
}

bool HintTracker::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if ((type == QEvent::Enter || type == QEvent::Leave) && watched->isWidgetType()) {
        auto* w = static_cast<QWidget*>(watched);
        if (w == window_ || window_->isAncestorOf(w)) {
            // Qt sends the Leave events (innermost first) before the Enter events, so
            // leaving a control for its parent ends with the parent's hint, and
            // entering another control overrides it.
            if (type == QEvent::Enter) {
                SetHint(HintOf(w));
            } else {
                SetHint(w == window_ ? QString() : HintOf(w->parentWidget()));
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace ui
