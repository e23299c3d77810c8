// The window "Tévesztési mátrix": for the training and the test samples, each digit
// against the digit the network recognises in it (confusion.h), with counts and the
// recognised share; a cell chosen lists its samples, and a sample chosen becomes the
// main window's current sample.
//
// Decisions of this program:
//  - The recognised digit is the largest output, and only when it reaches the
//    recognition limit ("Felismerés") and no other output shares it; otherwise the
//    sample is "felismeretlen", in a column of its own. So the diagonal counts what
//    the program calls recognised, and a teacher who changes the limit sees the
//    column follow.
//  - Rows and columns run 1..9 and then 0, as the network's outputs do. A row for the
//    samples whose label was no digit shows only when there are some; a last row and
//    column give the totals.
//  - The table is that of the latest evaluation for the bars: during a run it follows
//    them (with the bars' toggle up, it waits for the end of the run); between runs it
//    is made afresh whenever the split or the limit has changed. The worker publishes
//    only while this window is shown, so a closed window costs a run nothing.
//  - A sample is chosen with Enter or a double-click in the list, or with the button.
//    During a run choosing is refused and the button says why: the run owns the current
//    sample. A training sample chosen while only the test samples are browsed turns the
//    browsing to the training samples, and a test sample the other way, as the jump of
//    the count editors does.
#pragma once

#include <QWidget>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "model/confusion.h"
#include "model/types.h"

class QLabel;
class QPushButton;
class QTableView;
class QTableWidget;
class QTimer;

namespace ui {

class SampleListModel;

class ConfusionWindow : public QWidget {
public:
    explicit ConfusionWindow(QWidget* owner);
    ~ConfusionWindow() override;

    // What the window needs of the main window: whether a run goes (and so owns the
    // network and the current sample), whether the bars are drawn during it, and the
    // command that makes a sample current and shows it (false when refused).
    std::function<bool()> RunActive;
    std::function<bool()> BarsDown;
    std::function<bool(Word)> ShowSample;

    // True while the window is shown and has taken the latest table; read by the worker
    // before each evaluation for the bars. So a run publishes no more tables than the
    // window shows (it looks four times a second), and the judging costs it next to
    // nothing, however often the bars are drawn.
    bool Wanted() const { return wanted_.load() && confusion::LatestSerial() == taken_.load(); }
    // The end of a run: the run's last table may not have been published, so the next
    // look makes the table of the trained weights.
    void RunEnded();

    // Takes the latest published table; between runs, when there is none yet or the
    // split or the limit has changed since, first evaluates the samples.
    void Refresh();
    // Makes the sample of the list's current row current in the main window, or says
    // why not.
    void ChooseSample();

    const confusion::Table& Shown() const { return *table_; }
    // The sample numbers the list shows, in its order.
    std::vector<int> Listed() const;

    QLabel* Explanation = nullptr;
    QLabel* TrainingTitle = nullptr;
    QLabel* TestTitle = nullptr;
    QTableWidget* TrainingTable = nullptr;
    QTableWidget* TestTable = nullptr;
    QLabel* ListTitle = nullptr;
    QTableView* SampleList = nullptr;
    QPushButton* ShowButton = nullptr;
    QLabel* Status = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void Fill(QTableWidget* table, QLabel* title, const confusion::Matrix& matrix, bool test);
    // Lists the samples of the current cell of table.
    void ListCell(QTableWidget* table);
    // The button and the status line as the run and the list stand.
    void UpdateState();

    std::unique_ptr<confusion::Table> table_;
    SampleListModel* list_ = nullptr;
    QTableWidget* listedFrom_ = nullptr;  // the table whose cell the list shows
    QString refusal_;  // why the last choice was refused, until another sample is taken
    bool relisting_ = false;  // the list is being made afresh for a refreshed table
    QTimer* poll_ = nullptr;
    bool placed_ = false;  // placed beside the main window at its first showing
    bool stale_ = false;   // the weights may have changed since the table was made (a run, a hidden window)
    std::atomic<std::uint64_t> taken_{0};  // the serial of the table shown
    std::atomic<bool> wanted_{false};
};

}  // namespace ui
