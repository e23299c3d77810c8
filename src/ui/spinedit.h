// Our spin editor: a text field of an integer with up and down arrows.
//
//  - Value() is the text read as an integer; a text that is not one reads as MinValue.
//  - SetValue clamps to MinValue..MaxValue (unless the two bounds are equal), shows the
//    result as decimal text and, when that changes the shown text, runs OnChange at
//    once, before it returns, so change handlers can run nested in one another.
//  - Setting MinValue or MaxValue re-clamps nothing and runs nothing.
//  - The arrow buttons and the Up/Down keys step the value by 1 through SetValue,
//    within the bounds even when they are equal, and stop at them.
//  - A typed edit (keystroke, paste, deletion) runs OnChange every time. A typed number
//    outside MinValue..MaxValue is replaced at once by the nearest bound, also when the
//    bounds are equal, before OnChange runs, so the handler never sees an out-of-range
//    number and a count typed by the user can never pass its limit.
//  - Only digits and one leading sign can be typed.
//  - When the editor loses the focus, its text becomes the value it stands for: an
//    empty text or a lone sign turns into MinValue ("-0" into "0") through SetValue, so
//    the field always ends up showing the number the program uses.
//  - Enter runs OnDblClick, as a double-click in the text does.
//  - A screen reader reads the value and its range through the value interface and
//    hears of every change.
#pragma once

#include <QAbstractSpinBox>
#include <functional>

namespace ui {

class SpinEdit : public QAbstractSpinBox {
    Q_OBJECT
    // Named as the toolkit's accessibility reads them from a spin box.
    Q_PROPERTY(int value READ Value WRITE SetValue)
    Q_PROPERTY(int minimum READ MinValue)
    Q_PROPERTY(int maximum READ MaxValue)
    Q_PROPERTY(int singleStep READ SingleStep CONSTANT)

public:
    explicit SpinEdit(QWidget* parent = nullptr);

    // The shown text as an integer, or MinValue when it is not one.
    int Value() const;
    // Clamps, shows and, when the text changed, runs OnChange before returning.
    void SetValue(int value);

    int MinValue() const { return min_; }
    void SetMinValue(int value) { min_ = value; }
    int MaxValue() const { return max_; }
    void SetMaxValue(int value) { max_ = value; }
    static int SingleStep() { return 1; }

    // The text field inside (for tests that type into it).
    using QAbstractSpinBox::lineEdit;

    // The shown text.
    QString Text() const;

    // Runs whenever the shown text changes, by SetValue or by the user.
    std::function<void(SpinEdit* sender)> OnChange;
    // Runs on a double-click in the text and on Enter.
    std::function<void(SpinEdit* sender)> OnDblClick;

    void stepBy(int steps) override;
    QValidator::State validate(QString& input, int& pos) const override;

protected:
    StepEnabled stepEnabled() const override;
    void focusOutEvent(QFocusEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void TextEdited(const QString& text);
    void RunChange();

    int min_ = 0;
    int max_ = 0;
};

}  // namespace ui
