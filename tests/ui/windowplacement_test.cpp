// The fixed-size window's scale and place on screens of several sizes and scales.
#include <gtest/gtest.h>

#include "ui/windowplacement.h"

namespace {

constexpr QSize kWindow = ui::kWindowSize;

// The windows beside the main window, where there is room: on the side asked for, else
// on the other, else below, else over it at the screen's bottom right; never past the
// available area.
TEST(PlaceBeside, BesideTheMainWindowWhereThereIsRoom)
{
    using ui::Side;
    const QSize wanted(720, 440), least(360, 240), frame(8, 30);
    const struct {
        const char* Name;
        QRect Available;
        QRect Main;
        Side First;
        QRect Expected;
    } cases[] = {
        {"RoomRight", {0, 0, 1920, 1050}, {100, 100, 800, 600}, Side::Right, {900, 100, 720, 440}},
        {"NarrowedRight", {0, 0, 1920, 1050}, {560, 200, 800, 600}, Side::Right, {1360, 200, 552, 440}},
        {"NarrowedLeft", {0, 0, 1366, 738}, {500, 50, 800, 600}, Side::Right, {0, 50, 492, 440}},
        {"LeftFirst", {0, 0, 1920, 1050}, {560, 200, 800, 600}, Side::Left, {0, 200, 552, 440}},
        {"LeftFirstWithoutRoomThere", {0, 0, 1920, 1050}, {100, 100, 800, 600}, Side::Left, {900, 100, 720, 440}},
        {"Below", {0, 0, 1024, 1200}, {100, 0, 800, 600}, Side::Right, {100, 600, 720, 440}},
        {"BelowMovedInFromTheRightEdge", {0, 0, 1024, 1200}, {300, 0, 700, 600}, Side::Right,
         {1024 - 8 - 720, 600, 720, 440}},
        {"NoRoomAnywhere", {0, 0, 1024, 768}, {100, 50, 800, 620}, Side::Left,
         {1024 - 8 - 720, 768 - 30 - 440, 720, 440}},
        {"RaisedToFitTheHeight", {0, 0, 1920, 1050}, {100, 700, 800, 300}, Side::Right,
         {900, 1050 - 30 - 440, 720, 440}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ui::PlaceBeside(c.Available, c.Main, wanted, least, frame, c.First), c.Expected) << c.Name;
    }
}

}  // namespace

// The screen's scale when the window fits at it; else the largest quarter step that
// fits, never below 1.
TEST(WindowPlacement, TakesTheLargestScaleTheWindowFitsAt)
{
    const struct {
        QSize available;  // device pixels
        double screenScale;
        double scale;
    } screens[] = {
        {{1366, 768}, 1.5, 1.25},   // 1188 x 858 would not fit
        {{1920, 1080}, 1.5, 1.5},
        {{1280, 1024}, 1.0, 1.0},
        {{3840, 2160}, 2.0, 2.0},
        {{2560, 1440}, 2.5, 2.25},  // a little too low at 2.5
        {{1024, 600}, 1.0, 1.0},    // too small even at 1: never below
        {{1366, 768}, 1.0, 1.0},
    };
    for (const auto& s : screens) {
        EXPECT_DOUBLE_EQ(ui::FittingScale(s.available, s.screenScale, kWindow), s.scale)
            << s.available.width() << "x" << s.available.height() << " at " << s.screenScale;
    }
}

// Centred in the available area; where the frame is larger, its top-left corner (the
// title bar) stays at the area's top-left, never above or left of it.
TEST(WindowPlacement, CentresTheFrameButNeverAboveOrLeftOfTheArea)
{
    const struct {
        QRect available;  // logical pixels
        QSize frame;
        QPoint topLeft;
    } cases[] = {
        {{0, 0, 1280, 1024}, {800, 600}, {240, 212}},
        {{0, 0, 910, 512}, {800, 604}, {55, 0}},     // 1366 x 768 at 1.5 without the lower scale
        {{0, 24, 1024, 576}, {1100, 620}, {0, 24}},  // a panel on top, a frame larger both ways
        {{1920, 0, 1280, 1024}, {800, 600}, {2160, 212}},  // the second screen
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ui::FramePosition(c.available, c.frame), c.topLeft);
    }
}
