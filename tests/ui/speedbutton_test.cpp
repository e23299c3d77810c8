// The tool-bar buttons: plain clicks, radio groups, all-up toggles and Down from code.
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <string>

#include "ui/glyphs.h"
#include "ui/speedbutton.h"

namespace {

// Sends mouse clicks, click() and SetDown calls to four buttons on one parent widget and reads
// back their Down states, handler calls, glyphs and pixels. Buttons a, b and c share group 3,
// where one stays down; toggle is alone in group 2, which may be all up. The handlers of a, b and
// toggle write to a shared log the states they see while running, so a test can tell whether the
// group had changed before the handler ran. Each test starts with a down, which States() gives as
// "100".
struct SpeedButtonTest : testing::Test {
    QWidget bar;
    ui::SpeedButton a{&bar, 0, 0, ui::MakeGlyph(ui::Glyph::AllSamples)};
    ui::SpeedButton b{&bar, 24, 0, ui::MakeGlyph(ui::Glyph::TrainingSamples)};
    ui::SpeedButton c{&bar, 48, 0, ui::MakeGlyph(ui::Glyph::TestSamples)};
    ui::SpeedButton toggle{&bar, 72, 0, ui::MakeGlyph(ui::Glyph::ErrorGraph)};
    std::string log;  // each handler appends its button and the group's Down states

    SpeedButtonTest()
    {
        for (ui::SpeedButton* button : {&a, &b, &c}) {
            button->SetGroupIndex(3);
        }
        toggle.SetGroupIndex(2);
        toggle.SetAllowAllUp(true);
        a.SetDown(true);
        a.OnClick = [this] { Note('a', States()); };
        b.OnClick = [this] { Note('b', States()); };
        toggle.OnClick = [this] { Note('t', toggle.Down() ? "1" : "0"); };
    }
    void Note(char button, const std::string& states)
    {
        log += button;
        log += states;
        log += ' ';
    }
    std::string States() const
    {
        return std::string(a.Down() ? "1" : "0") + (b.Down() ? "1" : "0") + (c.Down() ? "1" : "0");
    }
};

TEST_F(SpeedButtonTest, IsAFlatButtonOfTheToolBarSize)
{
    EXPECT_EQ(a.geometry(), QRect(0, 0, 24, 23));
    EXPECT_TRUE(a.autoRaise());
    EXPECT_EQ(a.iconSize(), QSize(16, 16));
}

TEST_F(SpeedButtonTest, AClickOnAnUpButtonPressesItAndReleasesTheGroupBeforeTheHandler)
{
    QTest::mouseClick(&b, Qt::LeftButton);
    EXPECT_EQ(log, "b010 ");
    EXPECT_EQ(States(), "010");
}

TEST_F(SpeedButtonTest, AClickOnTheDownButtonOfARadioGroupKeepsItDownAndRunsTheHandler)
{
    QTest::mouseClick(&a, Qt::LeftButton);
    QTest::mouseClick(&a, Qt::LeftButton);
    EXPECT_EQ(log, "a100 a100 ");
}

TEST_F(SpeedButtonTest, AllUpGroupsToggle)
{
    toggle.SetDown(true);
    // The first click releases the button that code put down, and the second presses it again,
    // hence t0 before t1.
    QTest::mouseClick(&toggle, Qt::LeftButton);
    QTest::mouseClick(&toggle, Qt::LeftButton);
    EXPECT_EQ(log, "t0 t1 ");
    EXPECT_EQ(States(), "100");  // other groups are not touched
}

TEST_F(SpeedButtonTest, DownFromCodeRunsNoHandler)
{
    // Pressing c also releases a through the group, and a's handler stays silent.
    c.SetDown(true);
    EXPECT_EQ(States(), "001");
    EXPECT_EQ(log, "");
}

TEST_F(SpeedButtonTest, ADisabledButtonIgnoresClicks)
{
    b.setEnabled(false);
    QTest::mouseClick(&b, Qt::LeftButton);
    // click() takes the path from code, without a mouse event, and must be refused as well.
    b.click();
    EXPECT_EQ(log, "");
    EXPECT_EQ(States(), "100");
}

TEST(Glyphs, EveryCommandHasAPictureAndAGreyDisabledLook)
{
    // The loop ends at TestSamples, so a glyph with a higher value would not be checked.
    for (int g = 0; g <= static_cast<int>(ui::Glyph::TestSamples); ++g) {
        const QIcon icon = ui::MakeGlyph(static_cast<ui::Glyph>(g));
        const QImage normal = icon.pixmap(16, 16, QIcon::Normal).toImage();
        const QImage disabled = icon.pixmap(16, 16, QIcon::Disabled).toImage();
        int painted = 0;
        int coloured = 0;
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                const QRgb p = disabled.pixel(x, y);
                painted += qAlpha(normal.pixel(x, y)) > 127;
                // Pixels at most half opaque are skipped. A grey has three equal parts:
                // 128,128,128 adds 0 and 128,128,0 adds 1.
                coloured += qAlpha(p) > 127 && !(qRed(p) == qGreen(p) && qGreen(p) == qBlue(p));
            }
        }
        EXPECT_GT(painted, 20) << "glyph " << g;
        EXPECT_EQ(coloured, 0) << "glyph " << g;
    }
}

}  // namespace

namespace {

// The look of a button: one that is down is tinted and sunken, under the mouse or not;
// one that is up shows no tint, also under the mouse.
TEST_F(SpeedButtonTest, APressedButtonIsSunkenAndTintedHoveredOrNot)
{
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    for (const bool hovered : {false, true}) {
        for (ui::SpeedButton* button : {&a, &b}) {
            // Setting the attribute by hand gives the hovered look without moving a real pointer.
            button->setAttribute(Qt::WA_UnderMouse, hovered);
        }
        const QImage down = a.grab().toImage();
        const QImage up = b.grab().toImage();
        // A centred 16 x 16 icon in a 24 x 23 button starts at about 4,3, so pixel 2,2 shows the
        // fill, not the glyph.
        EXPECT_EQ(down.pixel(2, 2), ui::SpeedButton::DownFill(hovered).rgb()) << hovered;
        EXPECT_EQ(down.pixel(0, 10), a.palette().color(QPalette::Dark).rgb()) << hovered;
        // Column 23 is the last of 24; dark at the left and light at the right make the edge look
        // sunken.
        EXPECT_EQ(down.pixel(23, 10), a.palette().color(QPalette::Light).rgb()) << hovered;
        EXPECT_NE(up.pixel(2, 2), ui::SpeedButton::DownFill(hovered).rgb()) << hovered;
        EXPECT_NE(up.pixel(2, 2), ui::SpeedButton::DownFill(!hovered).rgb()) << hovered;
    }
}

}  // namespace
