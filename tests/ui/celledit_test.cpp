// Drawing a digit on the network view: a drag paints the state of its first cell over
// every cell it passes, Delete clears the grid, the outputs follow, and a run or the
// start-up picture refuses all of it.
#include <QMouseEvent>
#include <algorithm>
#include <vector>

#include "ui/imagewidget.h"
#include "window_fixture.h"

namespace {

class CellEditTest : public uitest::ActiveWindowTest {
protected:
    // The picture is put away; every cell of the sample as the file has it.
    void ShowGrid()
    {
        Open(WriteSamples(10));
        QTest::mouseClick(form->Image1, Qt::LeftButton, {}, QPoint(300, 30));  // on no cell
        ASSERT_FALSE(view::SplashShown);
    }
    // A press at the first point, moves through the others with the left button held, a release.
    void Drag(const std::vector<QPoint>& points)
    {
        QWidget* view = form->Image1;
        auto send = [view](QEvent::Type type, QPoint at, Qt::MouseButtons held) {
            QMouseEvent event(type, at, view->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                              held, Qt::NoModifier);
            QApplication::sendEvent(view, &event);
        };
        send(QEvent::MouseButtonPress, points.front(), Qt::LeftButton);
        for (std::size_t i = 1; i < points.size(); ++i) {
            send(QEvent::MouseMove, points[i], Qt::LeftButton);
        }
        send(QEvent::MouseButtonRelease, points.back(), Qt::NoButton);
    }
    static QPoint Middle(int row, int column) { return view::InputCellRect(row, column).center(); }
    static Extended Input(int row, int column) { return network::Inputs[(row - 1) * 6 + column]; }
};

TEST_F(CellEditTest, ADragPaintsTheFirstCellsNewStateOverEveryCellItPasses)
{
    ShowGrid();
    // Sample 1 has cells 2, 5 (row 1) and 8, 11 (row 2) set. Row 2 starts at cell 7,
    // which is clear: the drag sets it and every cell to the end of the row, however
    // far the pointer jumps between two moves.
    const Extended output = network::Outputs[1];
    Drag({Middle(2, 1), Middle(2, 2), Middle(2, 6)});
    for (int column = 1; column <= 6; ++column) {
        EXPECT_EQ(Input(2, column), 1.0L) << column;
    }
    EXPECT_NE(network::Outputs[1], output);  // the outputs follow
    for (int column = 1; column <= 6; ++column) {
        EXPECT_EQ(Input(1, column), uitest::CellSet(1, column) ? 1.0L : 0.0L);  // row 1 untouched
    }
    EXPECT_EQ(form->Image1->Grid.Cursor(), QPoint(6, 2));  // the cursor follows the pen
}

TEST_F(CellEditTest, ADragThatStartsOnASetCellClears)
{
    ShowGrid();
    // Down the second column from row 1 (cell 2, set): cells 8, 14, 20, 26 go clear.
    Drag({Middle(1, 2), Middle(3, 2), Middle(5, 2)});
    for (int row = 1; row <= 5; ++row) {
        EXPECT_EQ(Input(row, 2), 0.0L) << row;
    }
    EXPECT_EQ(Input(6, 2), uitest::CellSet(1, 32) ? 1.0L : 0.0L);
}

TEST_F(CellEditTest, DeleteClearsEveryCell)
{
    ShowGrid();
    form->Image1->setFocus();
    const Extended output = network::Outputs[1];
    QTest::keyClick(form->Image1, Qt::Key_Delete);
    for (int k = 1; k <= 42; ++k) {
        EXPECT_EQ(network::Inputs[k], 0.0L) << k;
    }
    EXPECT_NE(network::Outputs[1], output);
}

TEST_F(CellEditTest, TheStartupPictureAndARunRefuseDrawing)
{
    Open(WriteSamples(10));
    view::SplashShown = true;
    form->Image1->setFocus();
    QTest::keyClick(form->Image1, Qt::Key_Delete);
    Drag({Middle(2, 1), Middle(2, 6)});
    EXPECT_TRUE(InputsHold(1));

    view::SplashShown = false;
    training::ErrorMinimum = 101;
    form->SpeedButton3->click();
    ASSERT_TRUE(form->RunActive());
    QTest::keyClick(form->Image1, Qt::Key_Delete);
    Drag({Middle(2, 1), Middle(2, 6)});
    form->SpeedButton6->click();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !form->RunActive(); }, 20000));
    EXPECT_TRUE(InputsHold(1));  // the end of the run shows sample 1 as the file has it
    QTest::keyClick(form->Image1, Qt::Key_Delete);
    EXPECT_FALSE(InputsHold(1));
}

// While a run pauses after drawing a step's sample, Delete and a drag leave that
// sample's cells as the step has them.
TEST_F(CellEditTest, ARunKeepsItsSampleWhileItIsShown)
{
    Open(WriteSamples(10));
    view::SplashShown = false;
    training::ErrorMinimum = 101;
    training::DrawDelay = 60000;  // every step draws the network, then waits a minute
    form->SpeedButton7->click();  // the network drawn in every step
    ASSERT_TRUE(form->SpeedButton7->Down());
    const auto changes = form->Image1Canvas().Changes();
    form->SpeedButton3->click();
    ASSERT_TRUE(form->RunActive());
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->Image1Canvas().Changes() > changes; }, 20000));
    QTest::qWait(100);  // the drawing done, the pause begun
    const std::vector<Extended> shown(network::Inputs + 1, network::Inputs + 43);
    ASSERT_NE(std::count(shown.begin(), shown.end(), 1.0L), 0);
    form->Image1->setFocus();
    QTest::keyClick(form->Image1, Qt::Key_Delete);
    Drag({Middle(2, 1), Middle(2, 6)});
    EXPECT_TRUE(form->RunActive());
    EXPECT_EQ(std::vector<Extended>(network::Inputs + 1, network::Inputs + 43), shown);
    form->SpeedButton6->click();  // the stop cuts the pause short
    ASSERT_TRUE(QTest::qWaitFor([this] { return !form->RunActive(); }, 20000));
}

}  // namespace
