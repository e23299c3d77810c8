// The spin editor: value and text, clamping, the change handler's timing and nesting,
// bounds, arrows, typed text and double-clicks.
#include <QCoreApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>
#include <vector>

#include "ui/spinedit.h"

namespace {

// Drives a spin editor through its setters, its arrows and its inner line edit, and compares the
// resulting text with the texts its change handler saw. The fixture sets the bounds 0 to 10 before
// it installs the handler, and most tests then narrow or widen them. Tests that need some starting
// value set it first and clear the list, so that only the later runs count. The setter, typing and
// loss of focus each treat bounds and unchanged text differently, which is what the cases tell
// apart.
struct SpinEditTest : testing::Test {
    ui::SpinEdit edit;
    std::vector<QString> seen;  // the text at each run of the change handler

    SpinEditTest()
    {
        edit.SetMinValue(0);
        edit.SetMaxValue(10);
        edit.OnChange = [this](ui::SpinEdit* sender) { seen.push_back(sender->Text()); };
    }
    void Type(const QString& text)
    {
        // With everything selected, the first key replaces the old text; each further key is an
        // edit of its own.
        edit.lineEdit()->selectAll();
        QTest::keyClicks(edit.lineEdit(), text);
    }
};

TEST_F(SpinEditTest, ValueIsTheTextOrMinValueWhenNotAnInteger)
{
    edit.SetMinValue(3);
    const struct {
        const char* text;
        int value;
    } cases[] = {{"7", 7}, {"007", 7}, {"-2", -2}, {"", 3}, {"-", 3}, {"x1", 3}, {"12345678901", 3}};
    for (const auto& c : cases) {
        // Text set this way is not clamped as typed text is: -2 is read back as -2 although the
        // minimum is 3. The last case has too many digits for an int and so counts as no integer.
        edit.lineEdit()->setText(QString::fromLatin1(c.text));
        EXPECT_EQ(edit.Value(), c.value) << c.text;
    }
}

TEST_F(SpinEditTest, SetValueClampsUnlessTheBoundsAreEqual)
{
    edit.SetMinValue(2);
    edit.SetMaxValue(5);
    edit.SetValue(9);
    EXPECT_EQ(edit.Text(), "5");
    edit.SetValue(-4);
    EXPECT_EQ(edit.Text(), "2");
    edit.SetMinValue(0);
    edit.SetMaxValue(0);
    // Both bounds are 0 here, which the setter takes as no limit, so 9 stays.
    edit.SetValue(9);
    EXPECT_EQ(edit.Text(), "9");
}

TEST_F(SpinEditTest, SetValueRunsTheHandlerBeforeReturningOnlyWhenTheTextChanges)
{
    edit.SetValue(4);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], "4");
    edit.SetValue(4);
    edit.SetValue(40);  // clamped to 10: a change
    edit.SetValue(11);  // clamped to 10 again: no change
    EXPECT_EQ(seen, (std::vector<QString>{"4", "10"}));
}

TEST_F(SpinEditTest, HandlersNestInsideTheSetter)
{
    ui::SpinEdit other;
    other.SetMaxValue(100);
    std::vector<QString> order;
    edit.OnChange = [&](ui::SpinEdit*) {
        order.push_back("edit begins");
        other.SetValue(edit.Value() * 2);
        order.push_back("edit ends");
    };
    other.OnChange = [&](ui::SpinEdit* sender) { order.push_back("other " + sender->Text()); };
    // The handler runs inside SetValue, and so does the inner one: 3 * 2 gives "other 6" before
    // "edit ends". A handler queued for later would come last.
    edit.SetValue(3);
    EXPECT_EQ(order, (std::vector<QString>{"edit begins", "other 6", "edit ends"}));
}

TEST_F(SpinEditTest, BoundsReclampNothingAndRunNothing)
{
    edit.SetValue(8);
    seen.clear();
    edit.SetMaxValue(3);
    // For a moment the minimum 9 is above the maximum 3, and 8 breaks both; the text still waits
    // for the next set or edit.
    edit.SetMinValue(9);
    EXPECT_EQ(edit.Text(), "8");
    EXPECT_TRUE(seen.empty());
}

TEST_F(SpinEditTest, ArrowsStepByOneThroughTheSetterAndStopAtTheBounds)
{
    edit.SetMaxValue(2);
    edit.SetValue(1);
    seen.clear();
    edit.stepBy(1);
    edit.stepBy(1);
    QTest::keyClick(&edit, Qt::Key_Up);
    // Only the first step changes the text, from 1 to 2; the second step and the Up key meet the
    // bound and run nothing.
    EXPECT_EQ(seen, (std::vector<QString>{"2"}));
    QTest::keyClick(&edit, Qt::Key_Down);
    EXPECT_EQ(edit.Text(), "1");
    // With equal bounds the setter does not clamp, but an arrow still cannot leave them.
    edit.SetMinValue(1);
    edit.SetMaxValue(1);
    edit.stepBy(1);
    edit.stepBy(-1);
    EXPECT_EQ(edit.Text(), "1");
}

TEST_F(SpinEditTest, TypingRunsTheHandlerOnEveryEdit)
{
    edit.SetMaxValue(100);
    edit.SetValue(5);
    seen.clear();
    Type("42");
    QTest::keyClick(edit.lineEdit(), Qt::Key_Backspace);
    QTest::keyClick(edit.lineEdit(), Qt::Key_Backspace);
    // The emptied editor is reported as "" and not filled with the minimum while the user is still
    // typing.
    EXPECT_EQ(seen, (std::vector<QString>{"4", "42", "4", ""}));
}

TEST_F(SpinEditTest, TypedNumbersOutsideTheRangeAreClampedBeforeTheHandlerRuns)
{
    edit.SetMinValue(1);
    edit.SetMaxValue(7);
    Type("93");
    // The 9 becomes 7, and the 3 then makes a two-digit number that becomes 7 again. Unlike
    // SetValue, an edit runs the handler even when clamping restores the same text.
    EXPECT_EQ(seen, (std::vector<QString>{"7", "7"}));
    EXPECT_EQ(edit.Text(), "7");
    seen.clear();
    Type("0");
    EXPECT_EQ(seen, (std::vector<QString>{"1"}));
    // Equal bounds hold typed text too, so a count cannot pass its limit.
    edit.SetMinValue(0);
    edit.SetMaxValue(0);
    Type("5");
    EXPECT_EQ(edit.Text(), "0");
}

TEST_F(SpinEditTest, OnlyDigitsAndALeadingSignCanBeTyped)
{
    // The minimum must be below zero here, or the typed -1 would be clamped to 0.
    edit.SetMinValue(-10);
    Type("a-1b");
    EXPECT_EQ(edit.Text(), "-1");
}

// Leaving the editor turns its text into the number it stands for.
TEST_F(SpinEditTest, LosingTheFocusShowsTheValueInUse)
{
    edit.SetMinValue(1);
    const struct {
        const char* typed;
        const char* shown;
        bool handlerRuns;
    } cases[] = {{"-", "1", true}, {"", "1", true}, {"-0", "1", true}, {"+7", "7", true}, {"7", "7", false}};
    for (const auto& c : cases) {
        edit.lineEdit()->setText(QString::fromLatin1(c.typed));
        // Cleared after setText, so that only runs caused by the focus event are compared.
        seen.clear();
        QFocusEvent focusOut(QEvent::FocusOut, Qt::TabFocusReason);
        // The event goes straight to the editor, so the test needs no visible window or real
        // focus. "-0" is the number 0, raised to 1; "+7" keeps its value but its text changes, so
        // the handler runs.
        QCoreApplication::sendEvent(&edit, &focusOut);
        EXPECT_EQ(edit.Text(), c.shown) << c.typed;
        EXPECT_EQ(seen, c.handlerRuns ? std::vector<QString>{c.shown} : std::vector<QString>{}) << c.typed;
    }
}

TEST_F(SpinEditTest, DoubleClickRunsItsHandlerWithTheSender)
{
    edit.setObjectName("SpinEdit2");
    QString sender;
    edit.OnDblClick = [&](ui::SpinEdit* s) { sender = s->objectName(); };
    edit.show();
    // The inner line edit receives the double-click, yet the handler must be given the spin
    // editor, known here by its object name.
    QTest::mouseDClick(edit.lineEdit(), Qt::LeftButton);
    EXPECT_EQ(sender, "SpinEdit2");

    // Disabled (no file yet, or a run going on), it takes no double-click.
    sender.clear();
    edit.setEnabled(false);
    QTest::mouseDClick(edit.lineEdit(), Qt::LeftButton);
    EXPECT_TRUE(sender.isEmpty());
}

}  // namespace
