// The confusion window: its counts against a count of the test's own, its refresh
// during and after a run and when the split or the limit changes, the samples of a
// cell, and a sample chosen there made current (and refused during a run).
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <algorithm>
#include <array>

#include "model/confusion.h"
#include "model/evaluation.h"
#include "ui/confusionwindow.h"
#include "window_fixture.h"

namespace {

using Counts = std::array<std::array<int, 11>, 11>;  // [digit 0..9, 10 none][digit 0..9, 10 unrecognised]

// Each sample's column by a search of the test's own over the outputs of the
// network's forward pass: the largest output alone and at least the limit.
int ColumnByHand(int n)
{
    samples::CurrentSample = static_cast<Word>(n);
    samples::LoadCurrentSample();
    network::CalculateNeuralNetwork();
    const Extended* out = network::Outputs;
    const Extended* top = std::max_element(out + 1, out + 11);
    const bool alone = std::count(out + 1, out + 11, *top) == 1;
    return alone && *top >= network::RecognitionLimit ? static_cast<int>(top - out) % 10 : 10;
}

int RowOf(int n)
{
    const int digit = samples::Samples[n].Digit;
    return digit == 0 ? 10 : digit % 10;
}

Counts CountByHand(int first, int last)
{
    Counts counts{};
    for (int n = first; n <= last; ++n) {
        ++counts[static_cast<std::size_t>(RowOf(n))][static_cast<std::size_t>(ColumnByHand(n))];
    }
    return counts;
}

// The table's place of a digit 0..9: the digits run 1..9 and then 0.
int PlaceOf(int digit) { return digit == 0 ? 9 : digit - 1; }

// The counts a table shows (an empty cell is 0).
Counts CountsShown(const QTableWidget& table)
{
    Counts counts{};
    for (int row = 0; row <= 10; ++row) {
        for (int column = 0; column <= 10; ++column) {
            const int r = row == 10 ? 10 : PlaceOf(row);
            const int c = column == 10 ? 10 : PlaceOf(column);
            counts[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] =
                table.item(r, c)->text().toInt();
        }
    }
    return counts;
}

class ConfusionWindowTest : public uitest::WindowTest {
protected:
    void SetUp() override
    {
        uitest::WindowTest::SetUp();
        window = form->Confusions;
    }
    void TearDown() override
    {
        training::ErrorMinimum = 0;
        uitest::WindowTest::TearDown();
    }

    // Makes the cell of digit row and column the table's current cell: the digits
    // 0..9, then 10 felismeretlen, 11 the count, 12 the share.
    void ChooseCell(QTableWidget* table, int digit, int column)
    {
        table->setCurrentCell(PlaceOf(digit), column >= 10 ? column : PlaceOf(column));
    }
    // Makes the list's entry of sample n current and presses Enter on it.
    void ChooseListed(int n)
    {
        const std::vector<int> listed = window->Listed();
        const auto at = std::find(listed.begin(), listed.end(), n);
        ASSERT_NE(at, listed.end()) << n;
        window->SampleList->setCurrentIndex(window->SampleList->model()->index(static_cast<int>(at - listed.begin()), 0));
        QTest::keyClick(window->SampleList, Qt::Key_Return);
    }
    // Opens the window from the menu and waits until it has the focus, which takes its
    // first table's first cell as the current cell.
    void OpenWindow()
    {
        form->ConfusionMatrix1->trigger();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }
    bool WaitForEnd() { return QTest::qWaitFor([this] { return !form->RunActive(); }, 20000); }

    ui::ConfusionWindow* window = nullptr;
};

TEST_F(ConfusionWindowTest, TheMenuOpensItAsAWindowOfItsOwnThatCanBeResized)
{
    const QList<QAction*> menus = form->menuBar()->actions();
    ASSERT_EQ(menus.size(), 3);
    EXPECT_EQ(menus[1]->text(), "&Nézet");
    EXPECT_TRUE(menus[1]->menu()->actions().contains(form->ConfusionMatrix1));
    EXPECT_EQ(form->ConfusionMatrix1->text(), "&Tévesztési mátrix");
    EXPECT_EQ(form->ConfusionMatrix1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_M));
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(form->ConfusionsWanted());  // a closed window costs the run nothing
    OpenWindow();
    ASSERT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isWindow());
    EXPECT_FALSE(window->isModal());
    EXPECT_EQ(window->windowTitle(), "Tévesztési mátrix");
    EXPECT_TRUE(form->ConfusionsWanted());
    EXPECT_LT(window->minimumWidth(), window->maximumWidth());
    EXPECT_LT(window->minimumHeight(), window->maximumHeight());
    window->resize(window->width() + 200, window->height() + 100);
    QTest::qWait(10);
    EXPECT_GT(window->TrainingTable->width(), 0);
    // A table published and not yet taken: the worker publishes no other meanwhile.
    evaluation::EvaluateSamples(evaluation::Confusions::Publish);
    EXPECT_FALSE(form->ConfusionsWanted());
    window->Refresh();
    EXPECT_TRUE(form->ConfusionsWanted());
    window->close();
    EXPECT_FALSE(form->ConfusionsWanted());
}

TEST_F(ConfusionWindowTest, ItsCountsAreThoseOfEachSamplesOutputsAgainstTheLimit)
{
    // A short run, which ends once 40 of the last 101 steps missed, leaves weights that
    // recognise many samples, confuse some and leave some below the limit.
    Open(QStringLiteral(SZ_DATA_DIR "/optdigits-7x6.dcd"));
    training::ErrorMinimum = 40;
    form->SpeedButton3->click();
    ASSERT_TRUE(WaitForEnd());
    form->Edit2->setText("60");
    OpenWindow();
    const int train = samples::TrainCount, used = samples::UsedCount;
    const Counts training = CountByHand(1, train);
    const Counts test = CountByHand(train + 1, used);
    EXPECT_EQ(CountsShown(*window->TrainingTable), training);
    EXPECT_EQ(CountsShown(*window->TestTable), test);
    int recognised = 0, confused = 0, unrecognised = 0;
    for (int d = 0; d <= 9; ++d) {
        for (int c = 0; c <= 9; ++c) {
            (c == d ? recognised : confused) += test[d][c];
        }
        unrecognised += test[d][10];
    }
    EXPECT_GT(recognised, 0);  // the case shows every kind
    EXPECT_GT(confused, 0);
    EXPECT_GT(unrecognised, 0);
    // The totals: a row's count and share, the columns' sums, the group's share.
    const QTableWidget& table = *window->TestTable;
    const int three = PlaceOf(3);
    int threes = 0, takenForThree = 0;
    for (int c = 0; c <= 10; ++c) {
        threes += test[3][c];
    }
    for (int d = 0; d <= 10; ++d) {
        takenForThree += test[d][3];
    }
    EXPECT_EQ(table.item(three, 11)->text().toInt(), threes);
    EXPECT_EQ(table.item(three, 12)->text(), QString::number(100.0 * test[3][3] / threes, 'f', 1) + " %");
    EXPECT_EQ(table.item(11, three)->text().toInt(), takenForThree);
    EXPECT_EQ(table.item(11, 11)->text().toInt(), used - train);
    EXPECT_EQ(table.item(11, 12)->text(), QString::number(100.0 * recognised / (used - train), 'f', 1) + " %");
    EXPECT_TRUE(window->TestTitle->text().contains(QStringLiteral("ebből felismerve %1").arg(recognised)))
        << window->TestTitle->text().toStdString();
    EXPECT_TRUE(table.isRowHidden(10));  // every sample has a digit
    // A screen reader hears what a cell counts.
    EXPECT_EQ(table.item(three, PlaceOf(3))->data(Qt::AccessibleTextRole).toString(),
              QStringLiteral("Számjegy 3, felismert 3: %1 minta").arg(test[3][3]));
    EXPECT_EQ(table.item(three, 10)->data(Qt::AccessibleTextRole).toString(),
              QStringLiteral("Számjegy 3, felismeretlen: %1 minta").arg(test[3][10]));
    EXPECT_FALSE(window->TestTable->accessibleName().isEmpty());
    EXPECT_FALSE(window->SampleList->accessibleName().isEmpty());

    // Each cell lists its own samples.
    std::vector<int> columns(static_cast<std::size_t>(used) + 1);
    for (int n = train + 1; n <= used; ++n) {
        columns[static_cast<std::size_t>(n)] = ColumnByHand(n);
    }
    for (int digit = 0; digit <= 9; ++digit) {
        for (int column = 0; column <= 10; ++column) {
            ChooseCell(window->TestTable, digit, column);
            std::vector<int> expected;
            for (int n = train + 1; n <= used; ++n) {
                if (RowOf(n) == digit && columns[static_cast<std::size_t>(n)] == column) {
                    expected.push_back(n);
                }
            }
            EXPECT_EQ(window->Listed(), expected) << digit << " " << column;
        }
    }
    // An unrecognised sample's line names the digit it came nearest to.
    ChooseCell(window->TestTable, 8, 10);
    ASSERT_FALSE(window->Listed().empty());
    const int n = window->Listed().front();
    ColumnByHand(n);
    const Extended* top = std::max_element(network::Outputs + 1, network::Outputs + 11);
    const QAbstractItemModel& list = *window->SampleList->model();
    EXPECT_EQ(list.index(0, 0).data().toString(), QStringLiteral("#%1").arg(n));
    EXPECT_EQ(list.index(0, 1).data().toString(), "8");
    EXPECT_EQ(list.index(0, 2).data().toString(), "felismeretlen");
    const double percent = static_cast<double>(100 * *top);
    EXPECT_EQ(list.index(0, 4).data().toString(),
              QStringLiteral("%1: %2 %").arg((top - network::Outputs) % 10).arg(percent, 0, 'f', 1));
}

TEST_F(ConfusionWindowTest, ItFollowsTheSplitAndTheLimitBetweenRuns)
{
    Open(WriteSamples(60));
    OpenWindow();
    EXPECT_EQ(window->Shown().Test.Total(), 30);
    form->SpinEdit2->SetValue(10);
    window->Refresh();
    EXPECT_EQ(window->Shown().UsedCount, 40);
    EXPECT_EQ(window->TestTable->item(11, 11)->text(), "10");
    form->Edit2->setText("100");  // no output reaches 100 %: nothing is recognised
    window->Refresh();
    EXPECT_EQ(CountsShown(*window->TrainingTable), CountByHand(1, 30));
    EXPECT_EQ(window->Shown().Training.RecognisedTotal(), 0);
    EXPECT_TRUE(window->Explanation->text().contains("most 100 %")) << window->Explanation->text().toStdString();
}

// Samples whose label was no digit get a row of their own, shown only when there are some.
TEST_F(ConfusionWindowTest, SamplesWithoutADigitShowInARowOfTheirOwn)
{
    QByteArray text = uitest::SampleText(20);
    for (const int n : {3, 14, 17}) {
        text[(n - 1) * 59] = 'x';  // each sample: its label and CR LF, then seven rows of six cells and CR LF
    }
    const QString path = dir.filePath(QStringLiteral("címkék.dcd"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    file.close();
    Open(path);
    ASSERT_EQ(samples::Samples[14].Digit, 0);
    OpenWindow();
    const QTableWidget& test = *window->TestTable;
    EXPECT_FALSE(test.isRowHidden(10));
    EXPECT_EQ(test.verticalHeaderItem(10)->text(), "címke nélkül");
    EXPECT_EQ(test.item(10, 11)->text(), "2");
    EXPECT_EQ(test.item(10, 12)->text(), "–");  // no digit can be recognised
    EXPECT_EQ(window->TrainingTable->item(10, 11)->text(), "1");
    window->TestTable->setCurrentCell(10, 11);
    EXPECT_EQ(window->Listed(), (std::vector<int>{14, 17}));
}

// During a run the table follows the bars; the end of the run leaves it that of the
// trained weights. Choosing a sample is refused meanwhile, and says why.
TEST_F(ConfusionWindowTest, ARunRefreshesItWithTheBarsAndRefusesAChoice)
{
    Open(QStringLiteral(SZ_DATA_DIR "/optdigits-7x6.dcd"));
    OpenWindow();
    const std::uint64_t before = window->Shown().Serial;
    ChooseCell(window->TestTable, 8, 11);  // every test sample of the digit 8
    ASSERT_FALSE(window->Listed().empty());
    window->SampleList->setCurrentIndex(window->SampleList->model()->index(0, 0));
    EXPECT_TRUE(window->ShowButton->isEnabled());

    training::ErrorMinimum = 101;  // only the stop ends the run
    form->SpeedButton3->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->Shown().Serial > before + 1; }, 20000));
    EXPECT_FALSE(window->ShowButton->isEnabled());
    EXPECT_TRUE(window->Status->text().contains("találati arányokkal együtt frissül"))
        << window->Status->text().toStdString();
    EXPECT_FALSE(form->ShowSample(1000));
    QTest::keyClick(window->SampleList, Qt::Key_Return);
    EXPECT_TRUE(window->Status->text().startsWith("Tanulás közben nem lehet mintát választani"))
        << window->Status->text().toStdString();
    // The reason stays while the table follows the run.
    const std::uint64_t refused = window->Shown().Serial;
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->Shown().Serial > refused; }, 20000));
    EXPECT_TRUE(window->Status->text().startsWith("Tanulás közben nem lehet mintát választani"))
        << window->Status->text().toStdString();
    const std::uint64_t during = window->Shown().Serial;
    form->SpeedButton6->click();
    ASSERT_TRUE(WaitForEnd());
    // the window's next look at the table
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->Shown().Serial > during; }, 5000));
    EXPECT_EQ(CountsShown(*window->TrainingTable), CountByHand(1, samples::TrainCount));
    EXPECT_EQ(CountsShown(*window->TestTable), CountByHand(samples::TrainCount + 1, samples::UsedCount));
    EXPECT_TRUE(window->ShowButton->isEnabled());
    EXPECT_FALSE(window->Status->text().startsWith("Tanulás közben")) << window->Status->text().toStdString();
}

TEST_F(ConfusionWindowTest, ARunWithTheBarsUpRefreshesItAtItsEnd)
{
    Open(QStringLiteral(SZ_DATA_DIR "/optdigits-7x6.dcd"));
    form->SpeedButton11->click();  // the bars' toggle up
    ASSERT_FALSE(form->SpeedButton11->Down());
    OpenWindow();
    const std::uint64_t before = window->Shown().Serial;
    training::ErrorMinimum = 101;
    form->SpeedButton3->click();
    QTest::qWait(400);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->Status->text().contains("csak a tanulás végén"); }, 5000))
        << window->Status->text().toStdString();
    EXPECT_EQ(window->Shown().Serial, before);
    form->SpeedButton6->click();
    ASSERT_TRUE(WaitForEnd());
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->Shown().Serial > before; }, 5000));
    EXPECT_EQ(CountsShown(*window->TestTable), CountByHand(samples::TrainCount + 1, samples::UsedCount));
}

TEST_F(ConfusionWindowTest, AChosenSampleBecomesCurrentAndTheBrowseModeFollowsIt)
{
    Open(WriteSamples(60));
    form->Edit2->setText("0");  // every sample is recognised as its largest output
    OpenWindow();
    form->SpeedButton8->click();  // training samples only
    ASSERT_EQ(ui::BrowseMode, 2);

    ChooseCell(window->TestTable, 7, 11);  // every test sample of the digit 7
    EXPECT_EQ(window->Listed(), (std::vector<int>{37, 47, 57}));
    ChooseListed(47);
    EXPECT_EQ(samples::CurrentSample, 47);
    EXPECT_TRUE(InputsHold(47));
    EXPECT_EQ(ui::BrowseMode, 3);
    EXPECT_TRUE(form->SpeedButton5->Down());
    EXPECT_EQ(form->Image1Canvas().Description().left(10), "Minta: #47");

    ChooseCell(window->TrainingTable, 2, 11);
    ChooseListed(12);
    EXPECT_EQ(samples::CurrentSample, 12);
    EXPECT_TRUE(InputsHold(12));
    EXPECT_EQ(ui::BrowseMode, 2);
    // All samples: the mode stays.
    form->SpeedButton10->click();
    window->ShowButton->click();
    EXPECT_EQ(samples::CurrentSample, 12);
    EXPECT_EQ(ui::BrowseMode, 1);
}

}  // namespace
