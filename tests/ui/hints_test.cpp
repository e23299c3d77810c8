// Hints: splitting "short|long", inheritance from parents, and the current hint
// following the mouse from control to control.
#include <QLabel>
#include <gtest/gtest.h>

#include "ui/hints.h"
#include "window_fixture.h"

namespace {

using uitest::Enter;
using uitest::Leave;

TEST(Hints, SplitAtTheFirstBar)
{
    const struct {
        const char* hint;
        const char* shortPart;
        const char* longPart;
    } cases[] = {
        {"Megnyitás | Mintákat tartalmazó adatbázis megnyitása", "Megnyitás ", " Mintákat tartalmazó adatbázis megnyitása"},
        {"Tanulás megállítása", "Tanulás megállítása", "Tanulás megállítása"},
        {"Találati arányok| Találati arányok a tesztminták esetében", "Találati arányok", " Találati arányok a tesztminták esetében"},
        {"a|b|c", "a", "b|c"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        const QString hint = QString::fromUtf8(c.hint);
        EXPECT_EQ(ui::ShortHint(hint), QString::fromUtf8(c.shortPart)) << c.hint;
        EXPECT_EQ(ui::LongHint(hint), QString::fromUtf8(c.longPart)) << c.hint;
    }
}

struct HintTrackerTest : testing::Test {
    QWidget window;
    QWidget panel{&window};
    QLabel label{&panel};
    QWidget inner{&label};
    QLabel other{&panel};
    ui::HintTracker tracker{&window};
    int changes = 0;

    HintTrackerTest()
    {
        ui::SetHint(&label, "Címke | A címke hosszú szövege");
        ui::SetHint(&other, "Másik");
        tracker.OnHint = [this] { ++changes; };
    }
};

TEST_F(HintTrackerTest, TooltipIsTheShortPart)
{
    EXPECT_EQ(label.toolTip(), "Címke ");
    EXPECT_EQ(other.toolTip(), "Másik");
}

TEST_F(HintTrackerTest, FollowsTheMouseAndFallsBackToTheNearestParent)
{
    Enter(&label);
    EXPECT_EQ(tracker.Hint(), "Címke | A címke hosszú szövege");
    Enter(&inner);  // no hint of its own: the label's
    EXPECT_EQ(tracker.Hint(), "Címke | A címke hosszú szövege");
    EXPECT_EQ(changes, 1);
    Leave(&inner);
    Leave(&label);  // back on the panel, which has none
    EXPECT_EQ(tracker.Hint(), "");
    Enter(&other);
    EXPECT_EQ(tracker.Hint(), "Másik");
    Leave(&other);
    Leave(&panel);
    Leave(&window);
    EXPECT_EQ(tracker.Hint(), "");
    EXPECT_EQ(changes, 4);
}

TEST_F(HintTrackerTest, IgnoresOtherWindows)
{
    QLabel stranger;
    ui::SetHint(&stranger, "Idegen");
    Enter(&stranger);
    EXPECT_EQ(tracker.Hint(), "");
    EXPECT_EQ(changes, 0);
}

}  // namespace
