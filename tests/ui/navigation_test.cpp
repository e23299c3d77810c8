// Moving through the samples: previous and next in the three browse modes, the mode
// buttons and their refusals, the count editors and their nested handlers, the jump by
// double-click, and the keys of the network view.
#include <QFocusEvent>
#include <QLineEdit>

#include "ui/imagewidget.h"
#include "window_fixture.h"

namespace {

class NavigationTest : public uitest::WindowTest {
protected:
    // Opens count samples, split in half, in browse mode `mode`.
    void OpenInMode(int count, int mode)
    {
        Open(WriteSamples(count));
        ClickMode(mode);
        ASSERT_EQ(ui::BrowseMode, mode);
    }
    void ClickMode(int mode)
    {
        ui::SpeedButton* buttons[] = {nullptr, form->SpeedButton10, form->SpeedButton8, form->SpeedButton5};
        buttons[mode]->click();
    }
    // The mode that the pressed button of group 3 shows; 0 when none or several are down.
    int ButtonMode() const
    {
        const bool down[] = {form->SpeedButton10->Down(), form->SpeedButton8->Down(), form->SpeedButton5->Down()};
        const int pressed = down[0] + down[1] + down[2];
        return pressed != 1 ? 0 : down[0] ? 1 : down[1] ? 2 : 3;
    }
    void DoubleClick(ui::SpinEdit* spin) { QTest::mouseDClick(spin->lineEdit(), Qt::LeftButton); }
};

TEST_F(NavigationTest, PreviousAndNextWrapWithinTheBrowsedSamples)
{
    // Ten samples split 5 + 5.
    const struct {
        int mode;
        int from;
        bool next;
        int to;
    } cases[] = {
        {1, 10, true, 1}, {1, 1, false, 10}, {1, 4, true, 5},   {2, 5, true, 1},  {2, 1, false, 5},
        {3, 10, true, 6}, {3, 6, false, 10}, {3, 1, true, 2},   {3, 1, false, 10}, {3, 5, true, 6},
    };
    OpenInMode(10, 1);
    for (const auto& c : cases) {
        ClickMode(c.mode);
        samples::CurrentSample = static_cast<Word>(c.from);
        (c.next ? form->SpeedButton4 : form->SpeedButton2)->click();
        EXPECT_EQ(samples::CurrentSample, c.to) << "mode " << c.mode << " from " << c.from;
        EXPECT_TRUE(InputsHold(c.to)) << "mode " << c.mode << " from " << c.from;
    }
}

TEST_F(NavigationTest, ModeButtonsMoveIntoTheirGroupOrLeaveTheSampleAlone)
{
    const struct {
        int fromMode;
        int from;
        int clicked;
        int to;
    } cases[] = {
        {1, 7, 2, 1},  // a test sample: training mode moves to sample 1
        {1, 3, 2, 3},  // already a training sample
        {1, 3, 3, 6},  // a training sample: test mode moves to the first test sample
        {1, 8, 3, 8},
        {2, 4, 1, 4},  // all samples: nothing moves
    };
    OpenInMode(10, 1);
    for (const auto& c : cases) {
        ClickMode(c.fromMode);
        samples::CurrentSample = static_cast<Word>(c.from);
        ClickMode(c.clicked);
        EXPECT_EQ(ui::BrowseMode, c.clicked);
        EXPECT_EQ(ButtonMode(), c.clicked);
        EXPECT_EQ(samples::CurrentSample, c.to) << "from " << c.from << " to mode " << c.clicked;
    }
}

TEST_F(NavigationTest, AModeWithoutSamplesIsRefusedAndTheCurrentButtonIsDownAgain)
{
    OpenInMode(1, 1);  // no training sample
    form->SpeedButton8->click();
    EXPECT_EQ(ui::BrowseMode, 1);
    EXPECT_EQ(ButtonMode(), 1);
    ClickMode(3);
    form->SpeedButton8->click();
    EXPECT_EQ(ui::BrowseMode, 3);
    EXPECT_EQ(ButtonMode(), 3);
}

TEST_F(NavigationTest, TheTestCountMovesTheTrainingLimitAndBack)
{
    OpenInMode(10, 1);
    form->SpinEdit2->SetValue(3);
    EXPECT_EQ(samples::UsedCount, 8);
    EXPECT_EQ(form->SpinEdit1->MaxValue(), 7);
    form->SpinEdit1->SetValue(7);
    EXPECT_EQ(samples::TrainCount, 7);
    EXPECT_EQ(samples::UsedCount, 10);
    EXPECT_EQ(form->SpinEdit2->MaxValue(), 3);
}

TEST_F(NavigationTest, TheTestSamplesMoveWithTheBoundary)
{
    OpenInMode(10, 1);
    samples::CurrentSample = 10;
    form->SpinEdit1->SetValue(3);
    EXPECT_EQ(samples::UsedCount, 8);
    EXPECT_EQ(form->SpinEdit2->MaxValue(), 7);
    EXPECT_EQ(samples::CurrentSample, 10);  // mode 1 leaves it, though it is no longer used
    form->SpeedButton4->click();
    EXPECT_EQ(samples::CurrentSample, 1);
}

TEST_F(NavigationTest, TestSamplesThatNoLongerFitAreClampedByTheNestedHandler)
{
    OpenInMode(10, 1);
    form->SpinEdit2->SetValue(2);           // 5 + 2, SpinEdit1 up to 8
    form->SpinEdit1->SetValue(8);           // 8 + 2 fills the store
    EXPECT_EQ(form->SpinEdit2->Text(), "2");
    EXPECT_EQ(samples::UsedCount, 10);
    EXPECT_LE(samples::UsedCount, samples::SampleCount);
}

TEST_F(NavigationTest, TrainingCountZeroInTrainingModeSwitchesToTestMode)
{
    OpenInMode(10, 2);
    form->SpeedButton4->click();
    form->SpeedButton4->click();
    ASSERT_EQ(samples::CurrentSample, 3);
    form->SpinEdit1->SetValue(0);
    EXPECT_EQ(ui::BrowseMode, 3);
    EXPECT_EQ(ButtonMode(), 3);
    EXPECT_EQ(samples::CurrentSample, 3);
    // Only the input grid is redrawn: the lit cells of sample 3 now show as a test sample.
    const int k = 3;  // cell (1, 3) is set in sample 3
    ASSERT_TRUE(uitest::CellSet(3, k));
    EXPECT_EQ(form->Image1Canvas().Pixel(30 * k + 12, 30 + 72), view::clRed);
}

TEST_F(NavigationTest, DoubleClicksJumpToTheLastSampleOfTheirGroupAndSwitchMode)
{
    OpenInMode(100, 2);
    form->SpinEdit2->SetValue(10);
    ASSERT_EQ(samples::UsedCount, 60);
    DoubleClick(form->SpinEdit2);
    EXPECT_EQ(samples::CurrentSample, 60);
    EXPECT_EQ(ui::BrowseMode, 3);
    EXPECT_EQ(ButtonMode(), 3);
    DoubleClick(form->SpinEdit1);
    EXPECT_EQ(samples::CurrentSample, 50);
    EXPECT_EQ(ui::BrowseMode, 2);
    EXPECT_EQ(ButtonMode(), 2);
    EXPECT_TRUE(InputsHold(50));
}

TEST_F(NavigationTest, ADoubleClickOnAnEmptyTrainingGroupShowsSampleOne)
{
    OpenInMode(10, 3);
    form->SpinEdit1->SetValue(0);
    samples::CurrentSample = 7;
    DoubleClick(form->SpinEdit1);
    EXPECT_EQ(samples::CurrentSample, 1);
    EXPECT_EQ(ui::BrowseMode, 2);
}

TEST_F(NavigationTest, ADoubleClickOnTextThatIsNoNumberChangesNothing)
{
    OpenInMode(10, 1);
    samples::CurrentSample = 4;
    form->SpinEdit1->lineEdit()->setText("-");
    DoubleClick(form->SpinEdit1);
    EXPECT_EQ(samples::CurrentSample, 4);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].contains("nem érvényes egész szám"));
}

TEST_F(NavigationTest, TypedCountsStayWithinTheSamples)
{
    OpenInMode(10, 1);
    QLineEdit* text = form->SpinEdit1->lineEdit();
    text->selectAll();
    QTest::keyClicks(text, "99");
    EXPECT_EQ(form->SpinEdit1->Text(), "5");
    EXPECT_EQ(samples::TrainCount, 5);
    EXPECT_EQ(samples::UsedCount, 10);
    text = form->SpinEdit2->lineEdit();
    text->selectAll();
    QTest::keyClicks(text, "2");
    EXPECT_EQ(samples::UsedCount, 7);
    text = form->SpinEdit1->lineEdit();
    text->selectAll();
    QTest::keyClicks(text, "9");  // at most 10 - 2
    EXPECT_EQ(samples::TrainCount, 8);
    EXPECT_EQ(samples::UsedCount, 10);
    text->selectAll();
    QTest::keyClick(text, Qt::Key_Delete);  // empty: the handler does nothing
    EXPECT_EQ(samples::TrainCount, 8);
}

// "-" in the test count editor means one test sample (its MinValue); when the editor
// loses the focus it says so.
TEST_F(NavigationTest, ACountEditorShowsTheCountInUseWhenLeft)
{
    OpenInMode(10, 1);
    QLineEdit* text = form->SpinEdit2->lineEdit();
    text->selectAll();
    QTest::keyClicks(text, "-");
    EXPECT_EQ(samples::UsedCount, 6);
    EXPECT_EQ(form->SpinEdit2->Text(), "-");
    QFocusEvent focusOut(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(form->SpinEdit2, &focusOut);
    EXPECT_EQ(form->SpinEdit2->Text(), "1");
    EXPECT_EQ(samples::UsedCount, 6);
}

}  // namespace
