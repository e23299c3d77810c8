// The picture control: paints the canvas as it is, picks up new drawing by itself,
// and forwards presses and clicks in image pixels.
#include <QTest>
#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "ui/imagewidget.h"

namespace {

// Counts the paint events that reach a widget.
struct PaintCounter : QObject {
    int Paints = 0;
    bool eventFilter(QObject* /*watched*/, QEvent* event) override
    {
        Paints += event->type() == QEvent::Paint;
        return false;
    }
};

struct ImageWidgetTest : testing::Test {
    view::Canvas canvas{40, 30};
    QWidget window;
    ui::ImageWidget image{canvas, &window, QRect(5, 7, 40, 30)};

    ImageWidgetTest()
    {
        window.resize(60, 50);
        window.show();
    }
    // Renders the widget afresh (grab paints it directly, not through the refresh).
    QImage Shown() { return image.grab().toImage(); }
};

TEST_F(ImageWidgetTest, ShowsTheCanvasAndPicksUpNewDrawingWithinAFrame)
{
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(Shown().pixel(10, 10), qRgb(255, 255, 255));
    QCoreApplication::processEvents();
    PaintCounter counter;
    image.installEventFilter(&counter);
    {
        std::lock_guard lock(canvas.Mutex());
        canvas.SetPixel(10, 10, view::clRed);
    }
    // Nobody asks for a repaint: the control's own refresh must notice the drawing.
    EXPECT_TRUE(QTest::qWaitFor([&] { return counter.Paints > 0; }, 5000));
    EXPECT_EQ(Shown().pixel(10, 10), qRgb(255, 0, 0));
}

// Counts the timer events that reach any object of the application.
struct TimerCounter : QObject {
    int Timers = 0;
    bool eventFilter(QObject* /*watched*/, QEvent* event) override
    {
        Timers += event->type() == QEvent::Timer;
        return false;
    }
};

TEST_F(ImageWidgetTest, NothingRunsWhileNothingIsDrawn)
{
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::qWait(50);  // let the first paint settle
    TimerCounter timers;
    PaintCounter paints;
    QCoreApplication::instance()->installEventFilter(&timers);
    image.installEventFilter(&paints);
    QTest::qWait(300);
    QCoreApplication::instance()->removeEventFilter(&timers);
    EXPECT_EQ(timers.Timers, 0);
    EXPECT_EQ(paints.Paints, 0);
}

// A worker that completes frame after frame gets them shown at display rate, not once
// each, and the last one is shown.
TEST_F(ImageWidgetTest, FramesFromAnotherThreadCoalesceIntoRepaintsAtDisplayRate)
{
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::qWait(50);
    PaintCounter counter;
    image.installEventFilter(&counter);
    std::atomic<bool> done{false};
    int frames = 0;
    std::thread worker([&] {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
        while (std::chrono::steady_clock::now() < end) {
            std::lock_guard lock(canvas.Mutex());
            canvas.SetPixel(frames % 40, 0, view::clBlue);
            canvas.SetPixel(20, 20, frames % 2 ? view::clRed : view::clBlue);
            ++frames;
        }
        std::lock_guard lock(canvas.Mutex());
        canvas.SetPixel(20, 20, view::clGreen);
        done = true;
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return done.load(); }, 5000));
    worker.join();
    QTest::qWait(100);
    EXPECT_GT(frames, 1000);
    EXPECT_GE(counter.Paints, 1);
    EXPECT_LE(counter.Paints, 300 / 16 + 4);
    EXPECT_EQ(Shown().pixel(20, 20), qRgb(0, 128, 0));
}

TEST_F(ImageWidgetTest, ForwardsPressesInImagePixelsAndLeftClicksAfterThem)
{
    std::vector<QString> events;
    image.OnMouseDown = [&](int x, int y) { events.push_back(QString("down %1,%2").arg(x).arg(y)); };
    image.OnClick = [&] { events.push_back("click"); };
    QTest::mouseClick(&image, Qt::LeftButton, {}, QPoint(12, 20));
    QTest::mouseClick(&image, Qt::RightButton, {}, QPoint(3, 4));
    EXPECT_EQ(events, (std::vector<QString>{"down 12,20", "click", "down 3,4"}));
}

TEST_F(ImageWidgetTest, CutsALargerPictureAtItsEdges)
{
    view::Canvas large(80, 60);
    {
        std::lock_guard lock(large.Mutex());
        large.SetPixel(39, 29, view::clBlue);
    }
    ui::ImageWidget cut(large, &window, QRect(0, 0, 40, 30));
    const QImage shown = cut.grab().toImage();
    EXPECT_EQ(shown.size(), QSize(40, 30));
    EXPECT_EQ(shown.pixel(39, 29), qRgb(0, 0, 255));
}

// A worker asks before drawing whether the frame would be seen: not while the last one
// waits for its repaint, again once the repaint has taken it (or a display frame has
// passed).
TEST_F(ImageWidgetTest, WantsAFrameOnceTheLastOneIsTakenForARepaint)
{
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::qWait(50);
    EXPECT_TRUE(image.FrameWanted());
    {
        std::lock_guard lock(canvas.Mutex());
        canvas.SetPixel(1, 1, view::clRed);
    }
    EXPECT_FALSE(image.FrameWanted());
    EXPECT_TRUE(QTest::qWaitFor([&] { return image.FrameWanted(); }, 1000));
}

}  // namespace
