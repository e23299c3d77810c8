#include "ui/speedbutton.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPainter>
#include <QShortcutEvent>
#include <QTimer>

namespace ui {
namespace {

// How long a key's click shows the button pressed.
constexpr int kPressedLookMs = 80;

class SpeedButtonAccessible : public QAccessibleWidget {
public:
    explicit SpeedButtonAccessible(SpeedButton* button) : QAccessibleWidget(button), button_(button) {}

    QAccessible::Role role() const override
    {
        if (button_->GroupIndex() == 0) {
            return QAccessible::Button;
        }
        return button_->AllowAllUp() ? QAccessible::CheckBox : QAccessible::RadioButton;
    }
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.pressed = button_->isDown();
        if (button_->GroupIndex() != 0) {
            state.checkable = true;
            state.checked = button_->Down();
        }
        return state;
    }
    QStringList actionNames() const override { return {Action()}; }
    void doAction(const QString& actionName) override
    {
        if (actionName == Action() && button_->isEnabled()) {
            button_->click();
        }
    }
    QStringList keyBindingsForAction(const QString& actionName) const override
    {
        QStringList keys;
        if (actionName == Action()) {
            for (const QKeySequence& key : button_->Keys()) {
                keys << key.toString(QKeySequence::NativeText);
            }
        }
        return keys;
    }

private:
    QString Action() const
    {
        return role() == QAccessible::CheckBox ? QAccessibleActionInterface::toggleAction()
                                               : QAccessibleActionInterface::pressAction();
    }

    SpeedButton* button_;
};

QAccessibleInterface* SpeedButtonInterface(const QString& /*className*/, QObject* object)
{
    auto* button = dynamic_cast<SpeedButton*>(object);
    return button != nullptr ? new SpeedButtonAccessible(button) : nullptr;
}

}  // namespace

SpeedButton::SpeedButton(QWidget* parent, int left, int top, const QIcon& glyph)
    : QToolButton(parent)
{
    static const bool accessibleInstalled = (QAccessible::installFactory(SpeedButtonInterface), true);
    (void)accessibleInstalled;
    setGeometry(left, top, 24, 23);
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
    setIcon(glyph);
    setIconSize(QSize(16, 16));
    connect(this, &QToolButton::clicked, this, [this] {
        if (OnClick) {
            OnClick();
        }
    });
}

void SpeedButton::SetGroupIndex(int index)
{
    groupIndex_ = index;
    setCheckable(index != 0);
}

void SpeedButton::SetDown(bool down)
{
    if (down && groupIndex_ != 0 && parentWidget()) {
        for (SpeedButton* other : parentWidget()->findChildren<SpeedButton*>(Qt::FindDirectChildrenOnly)) {
            if (other != this && other->groupIndex_ == groupIndex_) {
                other->down_ = false;
                other->setChecked(false);
            }
        }
    }
    down_ = down;
    setChecked(down);
}

void SpeedButton::SetKeys(const QList<QKeySequence>& keys)
{
    for (const int id : extraShortcutIds_) {
        releaseShortcut(id);
    }
    extraShortcutIds_.clear();
    keys_ = keys;
    setShortcut(keys.value(0));
    for (qsizetype i = 1; i < keys.size(); ++i) {
        extraShortcutIds_ << grabShortcut(keys[i]);
    }
}

// The toolkit would animate a click on a shortcut and merge a second press inside the
// animation into the first; here every press clicks at once.
bool SpeedButton::event(QEvent* event)
{
    if (event->type() != QEvent::Shortcut) {
        return QToolButton::event(event);
    }
    if (isEnabled()) {
        click();
        setDown(true);
        QTimer::singleShot(kPressedLookMs, this, [this] { setDown(false); });
    }
    return true;
}

void SpeedButton::nextCheckState()
{
    if (groupIndex_ == 0) {
        return;
    }
    if (!Down()) {
        SetDown(true);
    } else if (allowAllUp_) {
        SetDown(false);
    }
}

QColor SpeedButton::DownFill(bool hovered) { return hovered ? QColor(176, 198, 226) : QColor(196, 214, 236); }

void SpeedButton::paintEvent(QPaintEvent* event)
{
    if (!Down()) {
        QToolButton::paintEvent(event);
        return;
    }
    QPainter painter(this);
    const QRect r = rect();
    painter.fillRect(r, DownFill(underMouse()));
    // A sunken bevel: shadow along the top and left, light along the bottom and right.
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawLine(r.topLeft(), r.topRight());
    painter.drawLine(r.topLeft(), r.bottomLeft());
    painter.setPen(palette().color(QPalette::Light));
    painter.drawLine(r.bottomLeft(), r.bottomRight());
    painter.drawLine(r.topRight(), r.bottomRight());
    // The glyph one pixel down and to the right of its place on a raised button.
    const QRect glyph(QPoint((r.width() - 16) / 2 + 1, (r.height() - 16) / 2 + 1), QSize(16, 16));
    icon().paint(&painter, glyph, Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);
}

}  // namespace ui
