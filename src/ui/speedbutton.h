// Our flat tool-bar button: 24 x 23 with a 16 x 16 glyph, optionally one of a group of
// toggles.
//
//  - GroupIndex 0: a plain push button; a click runs OnClick.
//  - GroupIndex n > 0: the buttons with the same parent and the same n form a group.
//    A click on a button that is up presses it, releases the others of its group and
//    then runs OnClick. A click on the button that is down releases it when the group
//    allows all up (AllowAllUp), and otherwise leaves it down; OnClick runs either way.
//  - SetDown from code presses (or releases) the button, releasing the others of its
//    group, and runs no handler.
//  - Down() may be read from any thread: a training run reads the drawing toggles.
//  - A button that is down looks sunken and tinted, hovered or not (a hovered button
//    that is up only rises), so a pressed toggle is told at a glance.
//  - Its keys (SetKeys) act as a click at once, before the key event returns, once per
//    press and once per repeat of a held key, while the button is enabled; the button
//    shows a short pressed look afterwards that nothing waits for.
//  - A screen reader hears a plain button as a push button, a group that always keeps
//    one button down as radio buttons and a group that allows all up as check boxes,
//    each with its state and every one of its keys.
#pragma once

#include <QIcon>
#include <QKeySequence>
#include <QList>
#include <QToolButton>
#include <atomic>
#include <functional>

namespace ui {

class SpeedButton : public QToolButton {
public:
    // A button at (left, top) on parent, carrying glyph.
    SpeedButton(QWidget* parent, int left, int top, const QIcon& glyph);

    int GroupIndex() const { return groupIndex_; }
    void SetGroupIndex(int index);
    bool AllowAllUp() const { return allowAllUp_; }
    void SetAllowAllUp(bool allow) { allowAllUp_ = allow; }

    bool Down() const { return down_.load(); }
    // Presses or releases the button without running OnClick.
    void SetDown(bool down);

    // The keys that click the button anywhere in its window; the first is its shortcut.
    void SetKeys(const QList<QKeySequence>& keys);
    const QList<QKeySequence>& Keys() const { return keys_; }

    // Runs after the group's state has followed the click.
    std::function<void()> OnClick;

    // The fill of a button that is down: a light steel blue, a shade deeper under the mouse.
    static QColor DownFill(bool hovered);

protected:
    bool event(QEvent* event) override;
    void nextCheckState() override;
    void paintEvent(QPaintEvent* event) override;

private:
    int groupIndex_ = 0;
    bool allowAllUp_ = false;
    std::atomic<bool> down_{false};
    QList<QKeySequence> keys_;
    QList<int> extraShortcutIds_;
};

}  // namespace ui
