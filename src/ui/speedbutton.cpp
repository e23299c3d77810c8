#include "ui/speedbutton.h"

namespace ui {

SpeedButton::SpeedButton(QWidget* parent, int left, int top, const QIcon& glyph)
    : QToolButton(parent)
{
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

}  // namespace ui
