// What a screen reader is told: the network view's cells as check boxes with their
// states and the events a move or a toggle sends, the count editors' values, the roles
// and keys of the tool-bar buttons, which label names which picture, why a tinted field
// is tinted, and no flood of description changes while a run draws (nor from the
// learning curve's window, which a screen reader hears the latest figures from).
#include <QAccessible>
#include <QAccessibleInterface>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QStatusBar>
#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>
#include <vector>

#include "model/learningcurve.h"
#include "ui/curvewindow.h"
#include "ui/imagewidget.h"
#include "view/curveplot.h"
#include "window_fixture.h"

namespace {

// Every accessibility event sent while it lives, as the platform's bridge would get it.
class EventLog {
public:
    // The event and its interface can only be relied on while the handler runs, so what the tests
    // need is copied into this record. The child is a cell's index, or negative when the event
    // concerns the widget itself.
    struct Event {
        QObject* object;
        int child;
        QAccessible::Event type;
        QAccessible::State changed;
        QString description;  // for a description change, the new one
    };
    // The list is static and shared, so it is emptied here and each log starts from nothing; two
    // logs alive at once would mix their events. Qt sends updates to a bridge only while
    // accessibility is active, which is why it is switched on for the log's lifetime.
    EventLog()
    {
        events_.clear();
        Platform()->setActive(true);
        previous_ = QAccessible::installUpdateHandler(&Record);
    }
    ~EventLog()
    {
        QAccessible::installUpdateHandler(previous_);
        Platform()->setActive(false);
    }
    // Matches object and type only, so events of different cells of one widget are counted
    // together.
    static int Count(QObject* object, QAccessible::Event type)
    {
        return static_cast<int>(std::count_if(events_.begin(), events_.end(), [&](const Event& e) {
            return e.object == object && e.type == type;
        }));
    }
    static const std::vector<Event>& Events() { return events_; }

private:
    static QPlatformAccessibility* Platform()
    {
        return QGuiApplicationPrivate::platformIntegration()->accessibility();
    }
    // Qt takes a plain function pointer as update handler, so this has to be static and store into
    // static data.
    static void Record(QAccessibleEvent* event)
    {
        Event e{event->object(), event->child(), event->type(), {}, {}};
        // The cast holds only because the type was checked first. The flags name the states that
        // flipped, not their new values.
        if (event->type() == QAccessible::StateChanged) {
            e.changed = static_cast<QAccessibleStateChangeEvent*>(event)->changedStates();
        }
        // The text is read at the moment of the event. Read later, it would give the description
        // of that later time, and a repeated announcement could not be told from a new one.
        if (event->type() == QAccessible::DescriptionChanged) {
            e.description = event->accessibleInterface()->text(QAccessible::Description);
        }
        events_.push_back(e);
    }
    static inline std::vector<Event> events_;
    QAccessible::UpdateHandler previous_ = nullptr;
};

class AccessibilityTest : public uitest::ActiveWindowTest {
protected:
    static QAccessibleInterface* Face(QObject* object) { return QAccessible::queryAccessibleInterface(object); }
    // Starts a run, stops it after two seconds, and waits for its end and then `settle`
    // ms for the last coalesced description change; returns the seconds it all took.
    double RunTwoSeconds(int settle)
    {
        QElapsedTimer clock;
        clock.start();
        form->SpeedButton3->click();
        QTest::qWait(2000);
        form->SpeedButton6->click();
        EXPECT_TRUE(QTest::qWaitFor([this] { return !form->RunActive(); }, 20000));
        QTest::qWait(settle);
        return static_cast<double>(clock.elapsed()) / 1000.0;
    }
    // The last description change of a picture in the log, each change checked to say
    // something new: a change is sent once.
    static QString LastDescription(QObject* picture)
    {
        QString last;
        for (const EventLog::Event& e : EventLog::Events()) {
            if (e.object == picture && e.type == QAccessible::DescriptionChanged) {
                EXPECT_NE(e.description, last) << picture->objectName().toStdString();
                last = e.description;
            }
        }
        return last;
    }
    QAccessibleInterface* Cell(int row, int column)
    {
        return Face(form->Image1)->tableInterface()->cellAt(row - 1, column - 1);
    }
    static QString Binding(QObject* object)
    {
        QAccessibleActionInterface* action = Face(object)->actionInterface();
        return action == nullptr ? QString() : action->keyBindingsForAction(action->actionNames().value(0)).join(", ");
    }
    // The picture is put away and the cursor is on the first cell.
    void FocusTheGrid()
    {
        Open(WriteSamples(10));
        form->Image1->setFocus();
        QTest::keyClick(form->Image1, Qt::Key_Space);
        QTest::keyClick(form->Image1, Qt::Key_Space);  // the first cell as it was
    }
};

TEST_F(AccessibilityTest, TheNetworkViewIsATableOfFortyTwoCheckBoxesNamedByRowAndColumn)
{
    FocusTheGrid();
    QAccessibleInterface* view = Face(form->Image1);
    ASSERT_EQ(view->role(), QAccessible::Table);
    ASSERT_EQ(view->childCount(), 42);
    EXPECT_EQ(view->tableInterface()->rowCount(), 7);
    EXPECT_EQ(view->tableInterface()->columnCount(), 6);
    for (int row = 1; row <= 7; ++row) {
        for (int column = 1; column <= 6; ++column) {
            QAccessibleInterface* cell = Cell(row, column);
            // Cells are numbered row by row from 1, six to a row: (2, 3) is 6 + 3 = 9, and its
            // child index is 8.
            const int k = (row - 1) * 6 + column;
            // The pointers are compared, so a cell must be the same interface object whether it is
            // reached through the table or as a child.
            ASSERT_EQ(cell, view->child(k - 1));
            EXPECT_EQ(cell->role(), QAccessible::CheckBox);
            EXPECT_EQ(cell->text(QAccessible::Name), QStringLiteral("%1. sor, %2. oszlop").arg(row).arg(column));
            EXPECT_EQ(cell->state().checked, uitest::CellSet(1, k)) << k;
            EXPECT_EQ(cell->tableCellInterface()->rowIndex(), row - 1);
            EXPECT_EQ(cell->parent(), view);
            // Both calls use screen coordinates, so a cell's own centre must lead back to that
            // cell.
            EXPECT_EQ(view->childAt(cell->rect().center().x(), cell->rect().center().y()), cell);
        }
    }
    EXPECT_EQ(Cell(3, 2)->rect().size(), QSize(25, 25));
    EXPECT_EQ(view->focusChild(), Cell(1, 1));
    EXPECT_TRUE(Cell(1, 1)->state().focused);
    EXPECT_FALSE(Cell(1, 2)->state().focused);
}

TEST_F(AccessibilityTest, ArrowsSendFocusEventsAndTogglesSendStateChanges)
{
    FocusTheGrid();
    // Made after the grid has the focus, so the events of the preparation stay out of the list.
    EventLog log;
    QTest::keyClick(form->Image1, Qt::Key_Right);
    QTest::keyClick(form->Image1, Qt::Key_Down);
    QTest::keyClick(form->Image1, Qt::Key_Up);
    QTest::keyClick(form->Image1, Qt::Key_Up);  // at the top edge: no move, no event
    QTest::keyClick(form->Image1, Qt::Key_Space);
    // The column sets x and the row sets y: the click lands at (132, 162).
    QTest::mouseClick(form->Image1, Qt::LeftButton, {}, QPoint(30 * 4 + 12, 30 * 3 + 72));  // cell (3, 4)
    std::vector<std::pair<QAccessible::Event, int>> seen;
    for (const EventLog::Event& e : log.Events()) {
        // A negative child means the view as a whole, such as its description changing while the
        // keys are handled; only events of single cells are compared.
        if (e.object == form->Image1 && e.child >= 0) {
            seen.emplace_back(e.type, e.child);
            // This says that the checked state is what changed, and holds for ticking and
            // unticking alike.
            if (e.type == QAccessible::StateChanged) {
                EXPECT_TRUE(e.changed.checked);
            }
        }
    }
    // The numbers are child indexes counted from 0, so (2, 2) is 6 + 1 = 7 and (3, 4) is 12 + 3 =
    // 15. The order counts too: a click must move the focus before it reports the toggle.
    const std::vector<std::pair<QAccessible::Event, int>> expected = {
        {QAccessible::Focus, 1},         // (1, 2)
        {QAccessible::Focus, 7},         // (2, 2)
        {QAccessible::Focus, 1},         // (1, 2)
        {QAccessible::StateChanged, 1},  // Space on (1, 2)
        {QAccessible::Focus, 15},        // the click puts the cursor on (3, 4) ...
        {QAccessible::StateChanged, 15}  // ... and toggles it
    };
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(Cell(1, 2)->state().checked, !uitest::CellSet(1, 2));
    EXPECT_EQ(Cell(3, 4)->state().checked, !uitest::CellSet(1, 15));
    // The view still says what the network makes of it.
    EXPECT_TRUE(QTest::qWaitFor(
        [this] { return Face(form->Image1)->text(QAccessible::Description).contains("Legnagyobb kimenet: "); }));
}

TEST_F(AccessibilityTest, ACellsToggleActionPressesIt)
{
    FocusTheGrid();
    QAccessibleActionInterface* action = Cell(2, 3)->actionInterface();
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->keyBindingsForAction(QAccessibleActionInterface::toggleAction()), QStringList{"Space"});
    action->doAction(QAccessibleActionInterface::toggleAction());
    // Cell (2, 3) is input 9. It started with the sample's value, so one toggle must give the
    // opposite.
    EXPECT_EQ(network::Inputs[9], uitest::CellSet(1, 9) ? 0.0L : 1.0L);
}

// During a run the worker takes sample after sample into the network's inputs: the
// cells say what the view shows, which, with the network's drawing off, stays the
// sample shown before the run.
TEST_F(AccessibilityTest, DuringARunTheCellsAreThoseTheViewShows)
{
    FocusTheGrid();
    std::vector<bool> shown;
    for (int k = 1; k <= 42; ++k) {
        shown.push_back(uitest::CellSet(1, k));
    }
    const auto cells = [this] {
        std::vector<bool> checked;
        for (int k = 1; k <= 42; ++k) {
            checked.push_back(Cell((k - 1) / 6 + 1, (k - 1) % 6 + 1)->state().checked);
        }
        return checked;
    };
    ASSERT_EQ(cells(), shown);
    ASSERT_FALSE(form->SpeedButton7->Down());
    training::ErrorMinimum = 101;
    form->SpeedButton3->click();
    for (int pass = 0; pass < 20; ++pass) {
        EXPECT_EQ(cells(), shown) << pass;
        QTest::qWait(5);
    }
    form->SpeedButton6->click();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !form->RunActive(); }, 20000));
}

TEST_F(AccessibilityTest, TheCountEditorsGiveTheirValueAndRange)
{
    // 1797 % 1000 + 100 is 797 + 100 = 897. Half of that rounds down to 448 for training, and the
    // odd sample goes to the test set.
    Open(WriteSamples(1797 % 1000 + 100));  // 897 samples: 448 training, 449 test
    // Each editor starts at its maximum. The training count may go down to 0, the test count only
    // to 1.
    const struct {
        ui::SpinEdit* editor;
        int value, minimum, maximum;
    } cases[] = {{form->SpinEdit1, 448, 0, 448}, {form->SpinEdit2, 449, 1, 449}};
    for (const auto& [editor, value, minimum, maximum] : cases) {
        QAccessibleValueInterface* face = Face(editor)->valueInterface();
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(face->currentValue().toInt(), value);
        EXPECT_EQ(face->minimumValue().toInt(), minimum);
        EXPECT_EQ(face->maximumValue().toInt(), maximum);
    }
    // Started after the file is opened, so that only the change below is counted. 100 lies within
    // 1 to 449 and is taken as it is, with exactly one event.
    EventLog log;
    form->SpinEdit2->SetValue(100);
    EXPECT_EQ(Face(form->SpinEdit2)->valueInterface()->currentValue().toInt(), 100);
    EXPECT_EQ(log.Count(form->SpinEdit2, QAccessible::ValueChanged), 1);
}

TEST_F(AccessibilityTest, ButtonsArePushRadioOrCheckButtonsWithEveryKey)
{
    // The keys are compared as one string, so their order and the comma between them matter.
    const struct {
        QWidget* button;
        QAccessible::Role role;
        const char* keys;
    } cases[] = {
        {form->SpeedButton9, QAccessible::Button, "Ctrl+O"},
        {form->SpeedButton3, QAccessible::Button, "F5"},
        {form->SpeedButton6, QAccessible::Button, "Esc, Shift+F5"},
        {form->SpeedButton7, QAccessible::CheckBox, "Alt+1"},
        {form->SpeedButton1, QAccessible::CheckBox, "Alt+2"},
        {form->SpeedButton11, QAccessible::CheckBox, "Alt+3"},
        {form->SpeedButton2, QAccessible::Button, "PgUp"},
        {form->SpeedButton4, QAccessible::Button, "PgDown"},
        {form->SpeedButton10, QAccessible::RadioButton, "Alt+4"},
        {form->SpeedButton8, QAccessible::RadioButton, "Alt+5"},
        {form->SpeedButton5, QAccessible::RadioButton, "Alt+6"},
    };
    for (const auto& [button, role, keys] : cases) {
        EXPECT_EQ(Face(button)->role(), role) << keys;
        EXPECT_EQ(Binding(button), QString::fromLatin1(keys));
    }
    // One button of the radio group is checked from the start. Being checkable is a separate
    // state, which a plain push button must not claim.
    EXPECT_TRUE(Face(form->SpeedButton10)->state().checked);
    EXPECT_FALSE(Face(form->SpeedButton8)->state().checked);
    EXPECT_TRUE(Face(form->SpeedButton1)->state().checkable);
    EXPECT_FALSE(Face(form->SpeedButton9)->state().checkable);
}

TEST_F(AccessibilityTest, PicturesAreToldApartAndLabelledByTheirRows)
{
    // Collects the names of the objects that label the control. They are joined, so a second,
    // unwanted label would make the comparison fail as surely as a missing one.
    auto labelledBy = [](QWidget* control) {
        QStringList labels;
        for (const auto& [label, relation] : Face(control)->relations(QAccessible::Label)) {
            labels << label->text(QAccessible::Name);
        }
        return labels.join(u'|');
    };
    // The last two rows share one label: it names both the picture and the number beside it.
    const struct {
        QWidget* control;
        const char* name;
        const char* label;
    } cases[] = {
        {form->Image3, "Tanulóminták találati aránya", "Tanulóminták:"},
        {form->Image4, "Tesztminták találati aránya", "Tesztminták:"},
        {form->Image5, "Összes minta találati aránya", "Összes minta:"},
        {form->Label3, "0", "Összes minta:"},
    };
    for (const auto& [control, name, label] : cases) {
        EXPECT_EQ(Face(control)->text(QAccessible::Name), QString::fromUtf8(name));
        EXPECT_EQ(labelledBy(control), QString::fromUtf8(label)) << name;
    }
    EXPECT_EQ(Face(form->Image3)->role(), QAccessible::Graphic);
}

TEST_F(AccessibilityTest, TheErrorGraphSaysWhatItShowsNow)
{
    // Asks afresh at each call, so the waits below see the text change.
    auto description = [this] { return Face(form->Image2)->text(QAccessible::Description); };
    EXPECT_TRUE(QTest::qWaitFor([&] { return description() == "Még nem volt tanulási lépés."; }))
        << description().toStdString();
    Open(WriteSamples(10));
    training::ErrorMinimum = 101;
    form->SpeedButton3->click();
    QTest::qWait(100);
    // The run may go on for a moment after the stop button, so its end is waited for before the
    // final text is checked.
    form->SpeedButton6->click();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !form->RunActive(); }, 20000));
    EXPECT_TRUE(QTest::qWaitFor([&] {
        // Anchored at both ends, so the whole sentence must fit. The step count may not start with
        // 0, which means at least one step was made.
        static const QRegularExpression said(
            QStringLiteral("^[1-9][0-9]* tanulási lépés után: az utolsó 101 lépésből [0-9]+ nem ismerte fel a "
                           "minta számjegyét\\.$"));
        return said.match(description()).hasMatch();
    })) << description().toStdString();
}

TEST_F(AccessibilityTest, ATintedFieldSaysWhyToAScreenReaderAndInTheStatusBar)
{
    const QString hint = Face(form->Edit1)->text(QAccessible::Description);
    form->Edit1->setFocus();
    const struct {
        const char* text;
        const char* why;  // empty: the number is in use
    } cases[] = {
        {"1e", "Éta: „1e” még nem teljes szám; érvényben marad: 0.35"},
        {"abc", "Éta: „abc” nem szám; érvényben marad: 0.35"},
        {"0.5", ""},
    };
    for (const auto& [text, why] : cases) {
        form->Edit1->setText(QString::fromLatin1(text));
        const QString description = Face(form->Edit1)->text(QAccessible::Description);
        if (*why == '\0') {
            EXPECT_EQ(description, hint);
            EXPECT_TRUE(form->StatusBar1->currentMessage().isEmpty());
            continue;
        }
        EXPECT_TRUE(description.contains(QString::fromUtf8(why))) << description.toStdString();
        EXPECT_EQ(form->StatusBar1->currentMessage(), description);
        // The reason stays while the field has the focus, also after the focus was away.
        form->Edit2->setFocus();
        EXPECT_FALSE(form->StatusBar1->currentMessage().contains(QString::fromUtf8(why)));
        form->Edit1->setFocus();
        EXPECT_EQ(form->StatusBar1->currentMessage(), description) << text;
    }
}

// A run that draws everything at full speed: each picture's description changes reach
// a screen reader a few times a second at most, each once, and the last state arrives.
TEST_F(AccessibilityTest, ARunSendsAFewDescriptionChangesASecondEachOnce)
{
    Open(WriteSamples(100));
    form->SpeedButton7->SetDown(true);
    training::RatioStep = 1;
    training::ErrorMinimum = 101;
    EventLog log;
    const double seconds = RunTwoSeconds(600);
    for (QWidget* picture : {static_cast<QWidget*>(form->Image1), static_cast<QWidget*>(form->Image2),
                             static_cast<QWidget*>(form->Image3)}) {
        const int changes = log.Count(picture, QAccessible::DescriptionChanged);
        EXPECT_LE(changes, 5 * seconds + 1) << picture->objectName().toStdString();
        LastDescription(picture);
    }
    // The network view, which changes at every step, is heard while the run goes on, not
    // only at its end (on a loaded machine under a race checker, only a few times).
    EXPECT_GE(log.Count(form->Image1, QAccessible::DescriptionChanged), 2);
    EXPECT_EQ(Face(form->Image1)->text(QAccessible::Description), form->Image1Canvas().Description());
}

// The learning curve's picture, named, tells its latest figures twice a second at
// most during a run, each change once, and the run's last figures after it.
TEST_F(AccessibilityTest, TheLearningCurveTellsItsLatestFiguresAFewTimesASecond)
{
    Open(QStringLiteral(SZ_DATA_DIR "/optdigits-7x6.dcd"));
    training::ErrorMinimum = 101;
    EventLog log;
    form->LearningCurve1->trigger();
    QWidget* picture = form->LearningCurve->Picture;
    EXPECT_EQ(Face(picture)->text(QAccessible::Name), QString::fromUtf8("Tanulási görbe"));
    const double seconds = RunTwoSeconds(700);
    const int changes = log.Count(picture, QAccessible::DescriptionChanged);
    EXPECT_GE(changes, 3);
    EXPECT_LE(changes, 2 * seconds + 2);
    const QString last = LastDescription(picture);
    EXPECT_EQ(last, view::CurveDescription(learningcurve::TakeSnapshot()));
    EXPECT_EQ(Face(picture)->text(QAccessible::Description), last);
}

}  // namespace
