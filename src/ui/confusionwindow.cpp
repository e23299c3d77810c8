/*
 * Shows one confusion::Table, table_, as two count tables and a list of the samples behind the
 * chosen cell. While the window is shown a timer calls Refresh and UpdateState. Refresh takes a
 * newer table or, between runs, has the samples evaluated when the one held no longer fits; Fill
 * then rewrites both count tables and ListCell rebuilds the list. Each cell carries a row key and
 * a column key, and Matches selects samples by the same keys. A chosen sample goes out through
 * ShowSample, and UpdateState tells the user how things stand.
 */
#include "ui/confusionwindow.h"

#include <QAbstractTableModel>
#include <QBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "model/evaluation.h"
#include "model/network.h"
#include "model/samples.h"
#include "model/training.h"
#include "ui/windowplacement.h"

namespace ui {
namespace {

using confusion::UnrecognisedColumn;
using digitcode::NoDigitIndex;

// The keys of a cell: its row is a digit's tally index or any; its column a column of
// the matrix, any (the count) or the diagonal (the recognised share).
constexpr int kAny = -1;
// Both special keys are negative, so they cannot equal a digit or an index into the matrix.
constexpr int kDiagonal = -2;
// The keys are stored in each table item under these roles when the window is built; ListCell
// reads them back, so it need not work out what a display position means.
constexpr int kRowKey = Qt::UserRole;
constexpr int kColumnKey = Qt::UserRole + 1;

// Display rows and columns 0..9 are the digits 1..9 and 0, as the outputs run.
constexpr int kNoDigitRow = 10;
constexpr int kTotalRow = 11;
constexpr int kUnrecognisedColumn = 10;
constexpr int kCountColumn = 11;
constexpr int kShareColumn = 12;

// DigitOf is given the output's number counted from 1, hence row + 1: display row 7 is output 8
// and digit 8, display row 9 is output 10 and digit 0.
int RowKey(int row) { return row < 10 ? digitcode::DigitOf(row + 1) : row == kNoDigitRow ? NoDigitIndex : kAny; }

// The same order as the rows for columns 0 to 9; then column 10 is the unrecognised samples, 11
// the count of the row and 12 the recognised share.
int ColumnKey(int column)
{
    if (column < 10) {
        return digitcode::DigitOf(column + 1);
    }
    return column == kUnrecognisedColumn ? UnrecognisedColumn : column == kCountColumn ? kAny : kDiagonal;
}

QString ColumnHeader(int column)
{
    switch (column) {
    case kUnrecognisedColumn:
        return QStringLiteral("felismeretlen");
    case kCountColumn:
        return QStringLiteral("Összesen");
    case kShareColumn:
        return QStringLiteral("Felismerve");
    default:
        return QString::number(ColumnKey(column));
    }
}

QString RowHeader(int row)
{
    if (row < 10) {
        return QString::number(RowKey(row));
    }
    return row == kNoDigitRow ? QStringLiteral("címke nélkül") : QStringLiteral("Összesen");
}

// Tells whether a sample belongs to a cell. The two keys are tested independently, so the total
// row with a digit's column gathers every sample taken for that digit, and a digit's row with the
// count column gathers all samples of that digit.
bool Matches(const confusion::Verdict& verdict, int rowKey, int columnKey)
{
    if (rowKey != kAny && verdict.Row != rowKey) {
        return false;
    }
    // On the diagonal the row must be a digit as well as equal to the column, so a sample without
    // a digit label never counts as recognised. In the total row this gives the recognised samples
    // of all digits together.
    if (columnKey == kDiagonal) {
        return verdict.Row < NoDigitIndex && verdict.Column == verdict.Row;
    }
    return columnKey == kAny || verdict.Column == columnKey;
}

// One decimal is kept: 66.667 reads "66.7 %".
QString PercentText(double percent) { return QString::number(percent, 'f', 1) + QStringLiteral(" %"); }

// How a cell's row and column read: "Számjegy 8" and "felismert 3".
QString RowName(int rowKey)
{
    if (rowKey == kAny) {
        return QStringLiteral("Összesen");
    }
    return rowKey == NoDigitIndex ? QStringLiteral("Címke nélkül") : QStringLiteral("Számjegy %1").arg(rowKey);
}

QString ColumnName(int columnKey)
{
    switch (columnKey) {
    case UnrecognisedColumn:
        return QStringLiteral("felismeretlen");
    case kAny:
        return QStringLiteral("összesen");
    case kDiagonal:
        return QStringLiteral("felismerve");
    default:
        return QStringLiteral("felismert %1").arg(columnKey);
    }
}

QString CellName(int rowKey, int columnKey) { return RowName(rowKey) + QStringLiteral(", ") + ColumnName(columnKey); }

const QColor kRight(214, 240, 214);    // the diagonal
const QColor kWrong(248, 214, 214);    // a digit taken for another
const QColor kUnknown(238, 238, 214);  // not recognised at all
const QColor kTotal(236, 236, 236);

constexpr QSize kStartSize{540, 900};

QString GroupName(bool test) { return test ? QStringLiteral("Tesztminták") : QStringLiteral("Tanulóminták"); }

// ChooseSample stores this text and UpdateState compares with it to see that a refusal was due to
// a run, so both must get it from here.
QString RunRefusal()
{
    return QStringLiteral("Tanulás közben nem lehet mintát választani: a tanulás maga váltogatja a mintákat. "
                          "Állítsa le a tanulást (Esc a főablakban), és válasszon újra.");
}

// The limit is a fraction and is shown as a percentage. The 'g' format drops trailing zeros, so
// 0.8 reads "80" and 0.125 reads "12.5".
QString Explaining(Extended limit)
{
    return QStringLiteral(
               "Sorok: a minta számjegye. Oszlopok: a számjegy, amelyet a háló felismer benne, vagyis a legnagyobb "
               "kimenet, ha eléri a felismerési minimumot (most %1 %); ha egyik kimenet sem éri el, vagy a legnagyobb "
               "értéken több kimenet osztozik: felismeretlen. Az átló (zöld) a jól felismert minták száma.")
        .arg(QString::number(static_cast<double>(limit * 100.0L), 'g', 6));
}

}  // namespace

// The samples of the chosen cell, one row each.
class SampleListModel : public QAbstractTableModel {
public:
    // The model keeps a reference to the window's table and holds only sample numbers itself. When
    // the table's contents are replaced, the rows read the new verdicts at once, and the numbers
    // have to be chosen again, which Refresh does through ListCell.
    SampleListModel(const confusion::Table& table, QObject* parent) : QAbstractTableModel(parent), table_(table) {}

    void Set(std::vector<int> numbers)
    {
        // A reset makes the view drop its current row and selection, so ListCell notes the current
        // sample beforehand and restores it afterwards.
        beginResetModel();
        numbers_ = std::move(numbers);
        endResetModel();
    }
    const std::vector<int>& Numbers() const { return numbers_; }

    int rowCount(const QModelIndex& parent) const override
    {
        // The list is flat: a valid parent is a row, and rows have no children.
        return parent.isValid() ? 0 : static_cast<int>(numbers_.size());
    }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : 5; }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role != Qt::DisplayRole || orientation != Qt::Horizontal) {
            return {};
        }
        static const char* const names[] = {"Minta", "Számjegy", "Felismert", "Saját kimenet", "Legnagyobb kimenet"};
        return QString::fromUtf8(names[section]);
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role == Qt::TextAlignmentRole) {
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        }
        if (role != Qt::DisplayRole || !index.isValid()) {
            return {};
        }
        // The row gives a place in the list, and the number found there indexes Verdicts directly,
        // with no shift by one.
        const int n = numbers_[static_cast<std::size_t>(index.row())];
        const confusion::Verdict& v = table_.Verdicts[static_cast<std::size_t>(n)];
        switch (index.column()) {
        case 0:
            return QStringLiteral("#%1").arg(n);
        case 1:
            return v.Row == NoDigitIndex ? QStringLiteral("nincs") : QString::number(v.Row);
        case 2:
            return v.Column == UnrecognisedColumn ? QStringLiteral("felismeretlen") : QString::number(v.Column);
        case 3:
            // Own is a fraction, so 0.873 reads "87.3 %". A sample without a digit label has no
            // output of its own to show and gets a dash.
            return v.Row == NoDigitIndex ? QStringLiteral("–") : PercentText(100.0 * v.Own);
        default:  // which digit's output it is: what an unrecognised sample came nearest to
            return QStringLiteral("%1: %2").arg(v.Top).arg(PercentText(100.0 * v.Largest));
        }
    }

private:
    const confusion::Table& table_;
    std::vector<int> numbers_;
};

// Builds the controls from top to bottom, then fills them. The order matters at the end: Fill and
// ListCell use the tables, the list, the button and the status line, so they run only when all of
// these exist.
ConfusionWindow::ConfusionWindow(QWidget* owner)
    : QWidget(owner, Qt::Window), table_(std::make_unique<confusion::Table>())
{
    setObjectName(QStringLiteral("ConfusionWindow"));
    setWindowTitle(QStringLiteral("Tévesztési mátrix"));
    setAttribute(Qt::WA_QuitOnClose, false);  // the program ends with its main window
    // Working defaults until the main window puts in its own functions; with this ShowSample every
    // choice is refused.
    RunActive = [] { return training::TrainingActive.load(); };
    BarsDown = [] { return true; };
    ShowSample = [](Word) { return false; };

    Explanation = new QLabel(this);
    Explanation->setWordWrap(true);
    Explanation->setObjectName(QStringLiteral("Explanation"));
    // One column, narrow enough to stand beside the main window on a 1920-pixel screen:
    // the explanation, the two tables, the list of a cell's samples, the state.
    auto* whole = new QVBoxLayout(this);
    whole->addWidget(Explanation);
    // The training table comes first, so it stands above the test table; both are built alike and
    // differ only in their names.
    for (const bool test : {false, true}) {
        auto* title = new QLabel(this);
        QFont bold = title->font();
        bold.setBold(true);
        title->setFont(bold);
        auto* table = new QTableWidget(kTotalRow + 1, kShareColumn + 1, this);
        table->setObjectName(test ? QStringLiteral("TestTable") : QStringLiteral("TrainingTable"));
        table->setAccessibleName(GroupName(test) + QStringLiteral(" tévesztési mátrixa"));
        table->setEditTriggers(QAbstractItemView::NoEditTriggers);
        table->setSelectionMode(QAbstractItemView::SingleSelection);
        table->setTabKeyNavigation(false);  // Tab goes on to the next control
        QStringList columns, rows;
        for (int c = 0; c <= kShareColumn; ++c) {
            columns << ColumnHeader(c);
        }
        for (int r = 0; r <= kTotalRow; ++r) {
            rows << RowHeader(r);
        }
        table->setHorizontalHeaderLabels(columns);
        table->setVerticalHeaderLabels(rows);
        for (int r = 0; r <= kTotalRow; ++r) {
            for (int c = 0; c <= kShareColumn; ++c) {
                // The items are made once, with their keys; Fill later changes only text, colour
                // and spoken text, so a refresh leaves the current cell where it is.
                auto* item = new QTableWidgetItem;
                item->setData(kRowKey, RowKey(r));
                item->setData(kColumnKey, ColumnKey(c));
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                // The grey of the totals is set here for good, as Fill recolours only the inner
                // cells.
                item->setBackground(r == kTotalRow || c >= kCountColumn ? kTotal : QColor(Qt::white));
                table->setItem(r, c, item);
            }
        }
        QHeaderView* header = table->horizontalHeader();
        header->setSectionResizeMode(QHeaderView::Stretch);
        for (int c = kUnrecognisedColumn; c <= kShareColumn; ++c) {
            header->setSectionResizeMode(c, QHeaderView::ResizeToContents);
        }
        // The rows share the height the window gives: a larger window, larger cells.
        table->verticalHeader()->setSectionResizeMode(QHeaderView::Stretch);
        // Hidden until Fill finds samples without a digit label.
        table->setRowHidden(kNoDigitRow, true);
        title->setBuddy(table);
        whole->addWidget(title);
        whole->addWidget(table, 2);
        (test ? TestTitle : TrainingTitle) = title;
        (test ? TestTable : TrainingTable) = table;
        // The signal comes for the mouse and the arrow keys alike, so the list follows the cursor
        // through the table without a separate confirmation.
        connect(table, &QTableWidget::currentCellChanged, this, [this, table] { ListCell(table); });
    }

    ListTitle = new QLabel(this);
    ListTitle->setWordWrap(true);
    list_ = new SampleListModel(*table_, this);
    SampleList = new QTableView(this);
    SampleList->setObjectName(QStringLiteral("SampleList"));
    SampleList->setAccessibleName(QStringLiteral("A kiválasztott cella mintái"));
    // setModel gives the view a new selection model, so it has to come before the connection to
    // selectionModel() below. Setting another model later would leave that connection behind.
    SampleList->setModel(list_);
    SampleList->setSelectionBehavior(QAbstractItemView::SelectRows);
    SampleList->setSelectionMode(QAbstractItemView::SingleSelection);
    SampleList->setTabKeyNavigation(false);
    SampleList->verticalHeader()->hide();
    SampleList->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    SampleList->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    SampleList->horizontalHeader()->setStretchLastSection(true);
    ListTitle->setBuddy(SampleList);
    // activated is what Enter or a double-click in the list sends; it takes the same path as the
    // button.
    connect(SampleList, &QTableView::activated, this, [this] { ChooseSample(); });
    // Another sample taken in the list forgets why the last one was refused; the list
    // made afresh by a refresh does not.
    connect(SampleList->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        if (!relisting_) {
            refusal_.clear();
        }
        UpdateState();
    });
    ShowButton = new QPushButton(QStringLiteral("Megjelenítés a &főablakban"), this);
    ShowButton->setObjectName(QStringLiteral("ShowButton"));
    connect(ShowButton, &QPushButton::clicked, this, [this] { ChooseSample(); });
    whole->addWidget(ListTitle);
    whole->addWidget(SampleList, 1);
    whole->addWidget(ShowButton);

    Status = new QLabel(this);
    Status->setObjectName(QStringLiteral("Status"));
    Status->setWordWrap(true);
    whole->addWidget(Status);

    setTabOrder(TrainingTable, TestTable);
    setTabOrder(TestTable, SampleList);
    setTabOrder(SampleList, ShowButton);
    // Closing only hides the window, since it is not set to be deleted on close; its table and
    // place are kept for the next showing.
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this, &QWidget::close);

    // The timer is only prepared here. showEvent starts it and hideEvent stops it, so a hidden
    // window does no work.
    poll_ = new QTimer(this);
    poll_->setInterval(250);
    connect(poll_, &QTimer::timeout, this, [this] {
        Refresh();
        UpdateState();
    });
    resize(kStartSize);
    Explanation->setText(Explaining(network::RecognitionLimit));
    Fill(TrainingTable, TrainingTitle, table_->Training, false);
    Fill(TestTable, TestTitle, table_->Test, true);
    // No cell is current yet, so this puts up the prompt to choose one. It also sets listedFrom_,
    // which Refresh uses to know which table to list again.
    ListCell(TrainingTable);
}

ConfusionWindow::~ConfusionWindow() = default;

void ConfusionWindow::showEvent(QShowEvent* event)
{
    // Placed at the first showing only, so a window the user has moved stays where it was put.
    // Without an owner there is nothing to stand beside, and the system chooses the place.
    if (!placed_ && parentWidget() != nullptr) {
        PlaceBeside(*this, *parentWidget(), kStartSize, Side::Left);
        placed_ = true;
    }
    // From here Wanted() may answer true, so a run in progress can begin to publish tables for the
    // window.
    wanted_ = true;
    QWidget::showEvent(event);
    // Between runs the table of the weights as they are now, whatever was published
    // while the window was closed: Refresh evaluates them once.
    stale_ = true;
    // During a run this only takes what has been published; stale_ then stays set, and the
    // evaluation follows at the first look after the run.
    Refresh();
    UpdateState();
    poll_->start();
}

void ConfusionWindow::hideEvent(QHideEvent* event)
{
    wanted_ = false;
    poll_->stop();
    QWidget::hideEvent(event);
}

void ConfusionWindow::RunEnded()
{
    // Set even while the window is hidden or the run still counts as active: Refresh clears the
    // flag only after it has evaluated the samples, so a later tick of the timer makes up for it.
    stale_ = true;
    if (isVisible()) {
        Refresh();
        UpdateState();
    }
}

void ConfusionWindow::Refresh()
{
    // TakeLatest tells whether table_ was replaced. The result is kept apart from that of the
    // second call below, so a table brought by either one leads to a redraw.
    bool changed = confusion::TakeLatest(*table_);
    // During a run the worker owns the network, so the window must not evaluate the samples
    // itself.
    if (!RunActive()) {
        const Word used = std::min<Word>(samples::UsedCount, samples::MaxSamples);
        // The counts are brought into range before they are compared with the table's: with 100
        // samples used and a training count of 120, train is 100 and no test samples are left.
        const Word train = std::min(samples::TrainCount, used);
        if (stale_ || table_->Serial == 0 || table_->TrainCount != train || table_->UsedCount != used ||
            !numbers::SameBits(table_->Limit, network::RecognitionLimit)) {
            // Evaluates and publishes here, and the next line takes the result by the same route
            // as a table made by the worker.
            evaluation::EvaluateSamples(evaluation::Confusions::Publish);
            changed |= confusion::TakeLatest(*table_);
            stale_ = false;
        }
    }
    // Wanted() compares this with the latest serial, so storing it lets the worker publish again.
    // It stands before the early return so that it holds after every look.
    taken_ = table_->Serial;
    // Most ticks bring nothing new; leaving here spares rewriting every cell four times a second.
    if (!changed) {
        return;
    }
    // The limit comes from the table, not from the network, so the explanation agrees with the
    // counts beside it.
    Explanation->setText(Explaining(table_->Limit));
    Fill(TrainingTable, TrainingTitle, table_->Training, false);
    Fill(TestTable, TestTitle, table_->Test, true);
    if (listedFrom_ != nullptr) {
        ListCell(listedFrom_);
    }
}

void ConfusionWindow::Fill(QTableWidget* table, QLabel* title, const confusion::Matrix& matrix, bool test)
{
    // The samples are split in one run of numbers: with 80 for training out of 100 used, the
    // training table covers 1 to 80 and the test table 81 to 100.
    const int first = test ? table_->TrainCount + 1 : 1;
    const int last = test ? table_->UsedCount : table_->TrainCount;
    // An empty group gets words instead of a range, which would run backwards: with all 100
    // samples used for training, the test range would be #101–#100.
    if (matrix.Total() == 0) {
        title->setText(GroupName(test) + QStringLiteral(": nincs ilyen minta"));
    } else {
        title->setText(QStringLiteral("%1 (#%2–#%3): %4 minta, ebből felismerve %5 (%6)")
                           .arg(GroupName(test))
                           .arg(first)
                           .arg(last)
                           .arg(matrix.Total())
                           .arg(matrix.RecognisedTotal())
                           .arg(PercentText(matrix.Percent())));
    }
    table->setAccessibleDescription(title->text());
    table->setRowHidden(kNoDigitRow, matrix.Count(NoDigitIndex) == 0);
    for (int r = 0; r <= kTotalRow; ++r) {
        const int rowKey = RowKey(r);
        // The count of a cell, the total row summing its column.
        const auto count = [&](int column) {
            // The total row has no row of its own in the matrix, so its counts are summed over all
            // rows, those without a digit label included.
            if (rowKey != kAny) {
                return matrix.Counts[rowKey][column];
            }
            int sum = 0;
            for (const auto& row : matrix.Counts) {
                sum += row[column];
            }
            return sum;
        };
        const int rowCount = rowKey == kAny ? matrix.Total() : matrix.Count(rowKey);
        for (int c = 0; c <= kShareColumn; ++c) {
            QTableWidgetItem* item = table->item(r, c);
            const int columnKey = ColumnKey(c);
            QString text;
            QString spoken;
            if (columnKey == kDiagonal) {
                // A share needs samples to divide by and a digit to be recognised; without either
                // the cell shows a dash and is read out as "nincs".
                const bool none = rowCount == 0 || rowKey == NoDigitIndex;
                const double share = rowKey == kAny ? matrix.Percent() : matrix.Percent(rowKey);
                text = none ? QStringLiteral("–") : PercentText(share);
                spoken = none ? QStringLiteral("nincs") : text;
            } else {
                const int n = columnKey == kAny ? rowCount : count(columnKey);
                // A zero is left blank so that the mistakes stand out, while a screen reader still
                // hears "0 minta".
                text = n == 0 ? QString() : QString::number(n);
                spoken = QStringLiteral("%1 minta").arg(n);
                if (r != kTotalRow && c < kCountColumn) {
                    // A digit's diagonal cell stays green even at zero; the other inner cells turn
                    // white when empty, so a colour off the diagonal means that samples are there.
                    const bool right = columnKey == rowKey;
                    item->setBackground(n == 0 && !right ? QColor(Qt::white)
                                        : right           ? kRight
                                        : columnKey == UnrecognisedColumn ? kUnknown
                                                                          : kWrong);
                }
            }
            item->setText(text);
            item->setData(Qt::AccessibleTextRole, CellName(rowKey, columnKey) + QStringLiteral(": ") + spoken);
        }
    }
}

// Rebuilds the list for the table's current cell. It runs when the user moves to another cell and
// when Refresh has brought a new table, and in both cases it keeps the current sample if the new
// list still has it.
void ConfusionWindow::ListCell(QTableWidget* table)
{
    const QTableWidgetItem* item = table->currentItem();
    listedFrom_ = table;
    // Nothing has been chosen in this table yet, as when the window has just been built.
    if (item == nullptr) {
        list_->Set({});
        ListTitle->setText(QStringLiteral("Válasszon egy cellát: a mintái itt jelennek meg."));
        UpdateState();
        return;
    }
    // The cell listed is the one cell selected in both tables, also where the focus
    // made it current without selecting it.
    (table == TestTable ? TrainingTable : TestTable)->clearSelection();
    // This changes the selection but not the current cell, so currentCellChanged is not sent and
    // ListCell is not entered again.
    table->selectionModel()->select(table->currentIndex(), QItemSelectionModel::ClearAndSelect);
    const int rowKey = item->data(kRowKey).toInt();
    const int columnKey = item->data(kColumnKey).toInt();
    const bool test = table == TestTable;
    const int first = test ? table_->TrainCount + 1 : 1;
    const int last = test ? table_->UsedCount : table_->TrainCount;
    // Read before the list is replaced, since the reset loses the current row. 0 stands for none:
    // sample numbers start at 1, so the search below cannot find it.
    const int current = SampleList->currentIndex().isValid()
                            ? list_->Numbers()[static_cast<std::size_t>(SampleList->currentIndex().row())]
                            : 0;
    std::vector<int> numbers;
    for (int n = first; n <= last; ++n) {
        if (Matches(table_->Verdicts[static_cast<std::size_t>(n)], rowKey, columnKey)) {
            numbers.push_back(n);
        }
    }
    // Counted before the vector is moved into the model, after which its contents can no longer be
    // relied on.
    const int count = static_cast<int>(numbers.size());
    // Restoring the current row below reports a row change; the flag keeps that from clearing a
    // refusal the user may not have read yet.
    relisting_ = true;
    list_->Set(std::move(numbers));
    // The three texts fill %1 to %3 in one step, and the second arg then fills the lowest place
    // left, %4.
    ListTitle->setText(QStringLiteral("%1, %2 (%3): %4 minta. Enter vagy dupla kattintás: a minta a főablakban.")
                           .arg(RowName(rowKey), ColumnName(columnKey), GroupName(test).toLower())
                           .arg(count));
    // The sample that was current stays so when the table is refreshed.
    const auto& listed = list_->Numbers();
    const auto at = std::find(listed.begin(), listed.end(), current);
    if (at != listed.end()) {
        SampleList->setCurrentIndex(list_->index(static_cast<int>(at - listed.begin()), 0));
    }
    relisting_ = false;
    UpdateState();
}

std::vector<int> ConfusionWindow::Listed() const { return list_->Numbers(); }

// Asks the main window to make the current sample its own. An earlier refusal is forgotten first,
// so the status line speaks of this attempt only.
void ConfusionWindow::ChooseSample()
{
    const QModelIndex index = SampleList->currentIndex();
    if (!index.isValid()) {
        return;
    }
    const int n = list_->Numbers()[static_cast<std::size_t>(index.row())];
    refusal_.clear();
    // The button is disabled during a run, but Enter and a double-click in the list still arrive
    // here, so the run is checked again, before ShowSample is called.
    if (RunActive()) {
        refusal_ = RunRefusal();
    } else if (!ShowSample(static_cast<Word>(n))) {
        refusal_ = QStringLiteral("Ez a minta (#%1) már nincs a használt minták között.").arg(n);
    }
    UpdateState();
}

// Called after each look, each new list and each choice, so that the button and the status line
// also follow a run that starts or ends without any action in this window.
void ConfusionWindow::UpdateState()
{
    const bool running = RunActive();
    // Only the refusal caused by a run lapses with it; one about a sample no longer in use stays
    // until another sample is taken or chosen.
    if (!running && refusal_ == RunRefusal()) {
        refusal_.clear();  // the run that refused it is over
    }
    const bool chosen = SampleList->currentIndex().isValid();
    ShowButton->setEnabled(chosen && !running);
    ShowButton->setToolTip(running ? QStringLiteral("Tanulás közben nem lehet mintát választani:\n"
                                                    "a tanulás maga váltogatja a mintákat.")
                                   : QStringLiteral("A kiválasztott minta lesz a főablak aktuális mintája\n"
                                                    "(Enter vagy dupla kattintás a listában)."));
    // A refusal takes precedence; without one the line tells during a run when the table will next
    // follow, and otherwise that it shows the present weights.
    QString text = refusal_;
    if (text.isEmpty() && running) {
        text = BarsDown() ? QStringLiteral("Tanulás közben a táblázat a találati arányokkal együtt frissül, "
                                           "%1 lépésenként.")
                                .arg(training::BarsInterval())
                          : QStringLiteral("A találati arányok kirajzolása ki van kapcsolva (Alt+3), ezért a "
                                           "táblázat csak a tanulás végén frissül.");
    } else if (text.isEmpty()) {
        text = QStringLiteral("A táblázat a háló mostani súlyaival készült.");
    }
    Status->setText(text);
}

}  // namespace ui
