// A training run started and stopped from the window: what is disabled during the run
// and enabled after it, the end redraw and beep, a run that fails on floating point,
// the pictures painted and read while the worker draws them, and closing the window
// while a run is going.
#include <QAccessible>
#include <QLineEdit>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <vector>

#include "ui/imagewidget.h"
#include "window_fixture.h"

namespace {

class TrainingRunTest : public uitest::WindowTest {
protected:
    void SetUp() override
    {
        uitest::WindowTest::SetUp();
        Open(QStringLiteral(SZ_DATA_DIR "/optdigits-7x6.dcd"));
        ASSERT_GT(samples::TrainCount, 0);
    }
    // The controls a run must not meet, each true when enabled.
    std::vector<bool> RunControls() const
    {
        std::vector<bool> enabled;
        for (const QWidget* w : std::initializer_list<const QWidget*>{
                 form->SpeedButton2, form->SpeedButton4, form->SpeedButton3, form->Panel4, form->SpeedButton9,
                 form->SpeedButton10, form->SpeedButton8, form->SpeedButton5}) {
            enabled.push_back(w->isEnabled());
        }
        return enabled;
    }
    bool WaitForEnd() { return QTest::qWaitFor([this] { return !form->RunActive(); }, 20000); }
};

TEST_F(TrainingRunTest, ARunDisablesWhatItOwnsAndGivesItBackWithABeep)
{
    training::ErrorMinimum = 101;  // only the stop button ends this run
    const std::uint64_t graphBefore = form->Image2Canvas().Changes();
    const QRect cursor = form->Image1->CursorRect();
    ASSERT_FALSE(cursor.isNull());
    form->SpeedButton3->click();
    // The run refuses every edit: no cell cursor, and the keys do not move it.
    EXPECT_TRUE(form->Image1->CursorRect().isNull());
    QTest::keyClick(form->Image1, Qt::Key_Right);
    EXPECT_TRUE(form->RunActive());
    EXPECT_TRUE(training::TrainingActive);
    EXPECT_EQ(RunControls(), std::vector<bool>(8, false));
    EXPECT_TRUE(form->SpeedButton6->isEnabled());
    EXPECT_TRUE(form->SpeedButton7->isEnabled());
    // The disabled start button says why, and how to stop.
    EXPECT_TRUE(form->SpeedButton3->toolTip().contains("A tanulás már fut")) << form->SpeedButton3->toolTip().toStdString();
    EXPECT_TRUE(form->SpeedButton3->toolTip().contains("Esc")) << form->SpeedButton3->toolTip().toStdString();

    // Let the worker fill the ring and draw graph columns before the stop.
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->Image2Canvas().Changes() > graphBefore; }, 20000));
    const std::uint64_t viewBefore = form->Image1Canvas().Changes();
    form->SpeedButton6->click();
    ASSERT_TRUE(WaitForEnd());
    EXPECT_FALSE(training::TrainingActive);
    EXPECT_EQ(RunControls(), std::vector<bool>(8, true));
    EXPECT_EQ(form->SpeedButton3->toolTip(), "Tanulás (F5)");
    EXPECT_EQ(form->Image1->CursorRect(), cursor);
    EXPECT_EQ(beeps, 1);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(samples::CurrentSample, 1);
    EXPECT_GT(form->Image1Canvas().Changes(), viewBefore);  // redrawn at the end
    EXPECT_GT(form->Image2Canvas().Changes(), graphBefore);  // the error graph was drawn
}

TEST_F(TrainingRunTest, AFloatingPointFailureEndsTheRunAndSaysWhy)
{
    form->Edit1->setText("1e4000");
    form->SpeedButton3->click();
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(beeps, 1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].contains("lebegőpontos hiba")) << messages[0].toStdString();
    EXPECT_EQ(RunControls(), std::vector<bool>(8, true));
}

// Every whole frame shows the 42 input cells with their black outlines; a frame caught
// between erasing the edges and drawing the next sample has white lines cut through the
// right outlines of the lit cells.
bool CellOutlinesWhole(const QImage& image)
{
    for (int r = 1; r <= 7; ++r) {
        for (int c = 1; c <= 6; ++c) {
            for (int y = 30 * r + 60; y < 30 * r + 85; ++y) {
                if (image.pixel(30 * c + 24, y) != qRgb(0, 0, 0)) {
                    return false;
                }
            }
        }
    }
    return true;
}

TEST_F(TrainingRunTest, AReaderOfTheNetworkViewOnlyEverSeesWholeFrames)
{
    training::ErrorMinimum = 101;
    form->SpeedButton7->SetDown(true);  // the worker draws the network in every step
    view::Canvas& image1 = form->Image1Canvas();
    form->SpeedButton3->click();
    // Poll the lock as eagerly as a reader can, so that any gap the worker leaves open
    // between two drawing calls is found.
    int frames = 0;
    int torn = 0;
    // Two seconds at least, and longer on a loaded machine until enough frames were read.
    const auto start = std::chrono::steady_clock::now();
    const auto enough = [&] {
        const auto elapsed = std::chrono::steady_clock::now() - start;
        return (elapsed >= std::chrono::seconds(2) && frames > 100) || elapsed >= std::chrono::seconds(30);
    };
    while (!enough()) {
        if (!image1.Mutex().try_lock()) {
            continue;
        }
        const QImage frame = image1.Image().copy();
        image1.Mutex().unlock();
        ++frames;
        torn += CellOutlinesWhole(frame) ? 0 : 1;
    }
    form->SpeedButton6->click();
    ASSERT_TRUE(WaitForEnd());
    EXPECT_GT(frames, 100);
    EXPECT_EQ(torn, 0) << torn << " of " << frames << " frames were torn";
}

// The worker draws all three drawings while the window paints the five pictures and a
// screen reader reads what they show and the cells of the network view: every picture
// changes, and once the run is over each one's description is its canvas's last. (The
// ThreadSanitizer build runs this for any access between the two threads that the
// canvas locks leave open.)
TEST_F(TrainingRunTest, ThePicturesArePaintedAndReadWhileTheWorkerDrawsThem)
{
    training::ErrorMinimum = 101;
    training::RatioStep = 10;
    form->SpeedButton7->SetDown(true);
    ASSERT_TRUE(form->SpeedButton1->Down());
    ASSERT_TRUE(form->SpeedButton11->Down());
    const std::vector<ui::ImageWidget*> pictures = {form->Image1, form->Image2, form->Image3, form->Image4,
                                                    form->Image5};
    std::vector<std::uint64_t> before;
    for (ui::ImageWidget* picture : pictures) {
        before.push_back(picture->Canvas().Changes());
    }
    QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(form->Image1);
    ASSERT_EQ(grid->childCount(), 42);
    form->SpeedButton3->click();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (std::chrono::steady_clock::now() < end) {
        for (ui::ImageWidget* picture : pictures) {
            picture->repaint();
            EXPECT_FALSE(QAccessible::queryAccessibleInterface(picture)->text(QAccessible::Description).isEmpty());
        }
        for (int i = 0; i < grid->childCount(); ++i) {
            grid->child(i)->state();  // as a screen reader goes over the cells
        }
        QTest::qWait(5);  // the queued repaints and description changes
    }
    form->SpeedButton6->click();
    ASSERT_TRUE(WaitForEnd());
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        view::Canvas& canvas = pictures[i]->Canvas();
        EXPECT_GT(canvas.Changes(), before[i]) << i + 1;
        QString last;
        {
            std::lock_guard lock(canvas.Mutex());
            last = canvas.Description();
        }
        EXPECT_TRUE(QTest::qWaitFor([&] {
            return QAccessible::queryAccessibleInterface(pictures[i])->text(QAccessible::Description) == last;
        })) << i + 1 << ": " << last.toStdString();
    }
}

TEST_F(TrainingRunTest, ClosingTheWindowStopsTheRunAndWaitsForIt)
{
    training::ErrorMinimum = 101;
    form->SpeedButton7->SetDown(true);  // the worker draws the network in every step
    form->SpeedButton3->click();
    QTest::qWait(100);
    form->close();
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(training::TrainingActive);
    QTest::qWait(50);  // the end of the run arrives after the window closed
    EXPECT_EQ(beeps, 0);
    EXPECT_TRUE(messages.empty());
    form.reset();
}

TEST_F(TrainingRunTest, DestroyingTheWindowDuringARunIsSafe)
{
    training::ErrorMinimum = 101;
    form->SpeedButton3->click();
    QTest::qWait(50);
    form.reset();
    EXPECT_FALSE(training::TrainingActive);
}

}  // namespace
