// The main window: the tool bar, the network view, the error graph, the parameter and
// hit-ratio panels, the status bar and the menu, with every command's handler. It owns
// the five images and is the training run's host: the worker draws straight into the
// images, and the end of a run reaches the window as a queued call.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "model/parameters.h"
#include "model/training.h"
#include "view/images.h"

class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QMessageBox;
class QStatusBar;
class QTimer;

namespace ui {

class ConfusionWindow;
class CurveWindow;
class HintTracker;
class ImageWidget;
class SpeedButton;
class SpinEdit;

// How previous and next move: 1 all samples, 2 training samples only, 3 test samples only.
extern std::uint8_t BrowseMode;

// The window's caption without a file.
QString MainCaption();

// The status line's figures while a run goes: "Tanulás: 12 345 lépés, az utolsó 101
// mintából 37 hibás".
QString RunFiguresText(const training::Progress& progress);
// Why a run ended by itself, with its figures: "A tanulás leállt 12 345 lépés után, az
// utolsó 101 mintából 0 hibás: elérte a Hibafüggvény értékét"; empty for a stop by the
// user, which the status line does not report.
QString RunEndText(training::EndReason reason, const training::Progress& progress);

// The open dialog: the sample database chosen, only existing files, ".dcd" added when
// the name has no extension while the sample filter is chosen; an empty text when the
// user cancels. Writes nothing to disk. Offers sample databases and AllFilesFilter().
// It starts in OpenDialogFolder(): where a file was chosen last, else beside the shipped database.
QString ExecuteOpenDialog(QWidget* parent);
QString AllFilesFilter();

class TForm1 : public QMainWindow, public training::TrainingHost {
public:
    // Builds the window and runs FormCreate.
    explicit TForm1(QWidget* parent = nullptr);
    // Stops and waits for a run that is still going before the images go away.
    ~TForm1() override;

    // The handlers and operations, in the order of the form's declaration.
    void Exit1Click();
    void FormCreate();
    void DrawNeuralNetwork() override;
    void EraseEdges() override;
    void DrawInput();
    void DrawProgressBar(const evaluation::RatioLevels& levels) override;
    void DisplayHint();
    void SpeedButton4Click();
    void SpeedButton2Click();
    void Image1MouseDown(int x, int y);
    void SpeedButton3Click();
    void SpeedButton6Click();
    void SpinEdit1Change();
    void SpinEdit2Change();
    void Edit1Change();
    void Edit2Change();
    void Edit3Change();
    void SpeedButton8Click();
    void SpeedButton5Click();
    void SpeedButton10Click();
    void SpeedButton9Click();
    void SpinEdit1DblClick(SpinEdit* sender);
    void Edit4Change();
    void Edit5Change();
    void Image1Click();
    void About1Click();
    // Shows the learning curve's window, made on first use, and brings it to the front.
    void LearningCurve1Click();

    // Drawing a digit: a drag that began with a press on a cell gives every cell the
    // pointer passes the state that press gave its cell.
    void Image1MouseDrag(int x, int y);
    // Clears every input cell (Delete on the network view).
    void ClearCells();

    // The rest of the training host: the drawing toggles, the full redraw, one graph
    // column (all on the worker thread) and the end of a run.
    bool DrawNetworkDown() override;
    bool NetworkFrameWanted() override;  // when the network view would show the frame
    bool DrawGraphDown() override;
    bool DrawBarsDown() override;
    void DrawGraphColumn(int x, int missCount) override;
    void BeginNetworkFrame() override;  // holds the network view's lock ...
    void EndNetworkFrame() override;    // ... until the frame is whole
    void RedrawNetworkView() override;
    void RunEnded(training::EndReason reason) override;
    bool ConfusionsWanted() override;  // while the confusion window is shown

    // Makes sample n current and shows it as the navigation does; a browse mode that
    // leaves it out follows it, as the count editors' jump does (a training sample turns
    // "test only" into "training only", a test sample the other way). Refused, with
    // nothing changed, during a run and for a number outside 1..UsedCount.
    bool ShowSample(Word n);
    // Shows the confusion window and brings it to the front.
    void ConfusionMatrix1Click();

    // True from the start command until the window has taken the end of the run.
    bool RunActive() const { return runActive_; }

    // OpenDialog1: returns the chosen file's full path, or an empty text when the user
    // cancels. Tests replace it to open files without the modal dialog.
    std::function<QString()> OpenDialog1;
    // The system's default beep at the end of a run; tests replace it to observe it.
    std::function<void()> Beep;

    // The images the window shows and the training run draws on.
    view::Canvas& Image1Canvas() { return images_.Image1; }
    view::Canvas& Image2Canvas() { return images_.Image2; }

    // The controls, named as on the form.
    QWidget* ToolBar1 = nullptr;
    SpeedButton* SpeedButton1 = nullptr;
    SpeedButton* SpeedButton2 = nullptr;
    SpeedButton* SpeedButton3 = nullptr;
    SpeedButton* SpeedButton4 = nullptr;
    SpeedButton* SpeedButton5 = nullptr;
    SpeedButton* SpeedButton6 = nullptr;
    SpeedButton* SpeedButton7 = nullptr;
    SpeedButton* SpeedButton8 = nullptr;
    SpeedButton* SpeedButton9 = nullptr;
    SpeedButton* SpeedButton10 = nullptr;
    SpeedButton* SpeedButton11 = nullptr;
    ImageWidget* Image1 = nullptr;
    ImageWidget* Image2 = nullptr;
    ImageWidget* Image3 = nullptr;
    ImageWidget* Image4 = nullptr;
    ImageWidget* Image5 = nullptr;
    QFrame* Panel4 = nullptr;
    QFrame* Panel7 = nullptr;
    QLabel* Label3 = nullptr;
    SpinEdit* SpinEdit1 = nullptr;
    SpinEdit* SpinEdit2 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QLineEdit* Edit3 = nullptr;
    QLineEdit* Edit4 = nullptr;
    QLineEdit* Edit5 = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QAction* Open1 = nullptr;  // the menu's open command: the open button's handler, enabled with it
    QAction* Exit1 = nullptr;
    QAction* About1 = nullptr;
    QAction* LearningCurve1 = nullptr;  // Nézet › Tanulási görbe (Ctrl+G)
    CurveWindow* LearningCurve = nullptr;  // made by the first LearningCurve1Click
    QAction* ConfusionMatrix1 = nullptr;  // Nézet › Tévesztési mátrix (Ctrl+M)
    ConfusionWindow* Confusions = nullptr;
    HintTracker* Hints = nullptr;

protected:
    // Closing during a run stops the run and waits for its end sequence first.
    void closeEvent(QCloseEvent* event) override;
    // Ends the editing of a parameter field when it loses the focus or when a click
    // lands elsewhere in the window.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Places every control as the form lays them out (mainlayout.cpp).
    void CreateControls();
    void CreateToolBar(QWidget* client);
    void CreateParameterPanel(QWidget* client);
    void CreateRatioPanel(QWidget* client);
    void CreateMenu();
    // Binds the controls' events to the handlers.
    void BindEvents();
    // The keys of the commands, the network view's focus frame and its cell cursor.
    void CreateShortcuts();
    // A key on the network view: the arrows, Home and End move the cell cursor, Space
    // presses its cell.
    bool Image1Key(const QKeyEvent& event);
    // Puts the cell cursor on (row, column) and tells a screen reader.
    void MoveCellCursor(int row, int column);
    // Presses the cell at (row, column) as a click on its middle would.
    void PressCell(int row, int column);
    // Gives the cells, each (column, row), value and redraws; a screen reader hears of each.
    void SetCells(const std::vector<QPoint>& cells, Extended value);

    // Stores the number of a parameter field's text in variable (one of fields_), puts
    // the five into the model and returns true; while the text is no number (yet) leaves
    // the variable, marks the field and returns false.
    template <typename T, typename Convert>
    bool TakeField(QLineEdit* edit, Convert convert, T& variable);
    // TakeField for a 16-bit field, which also says when the number in use is not the
    // number typed.
    void TakeWordField(QLineEdit* edit, Word& variable);
    // Shows 0 in a field left empty.
    void SettleField(QLineEdit* edit);
    // Tints a field whose text is not the number in use, saying why (problem), and
    // clears the tint when problem is empty.
    void MarkField(QLineEdit* edit, const QString& problem);
    // Why the field's text is not in use, or empty.
    static QString FieldProblem(const QWidget* field);
    // Shows problem, the message of edit's text that is no number, in the box that
    // follows the field's edits; CloseFieldError closes it.
    void ShowFieldError(QLineEdit* edit, const QString& problem);
    void CloseFieldError();
    // The field's name as its label gives it ("Éta").
    QString FieldName(const QLineEdit* edit) const;
    // Sets BrowseMode and presses its button, so the two always agree.
    void SetBrowseMode(std::uint8_t mode);
    // EraseEdges, LoadCurrentSample, DrawNeuralNetwork: how every move shows a sample.
    void ShowCurrentSample();
    // The end of a run on the GUI thread: controls back, beep, and a message for a
    // floating-point failure.
    void EndRun(training::EndReason reason);
    // Enables or disables what a run must not meet: the step buttons, the start
    // button, the parameter panel, the open button and the browse-mode buttons.
    void SetRunControls(bool enabled);
    // Gives the focus back to the control that had it when the run started, if it can
    // take it, else to the network view.
    void RestoreFocus();
    // Enables what needs samples: previous, next, start and the two count editors.
    void EnableSampleControls();
    // Enables the start button when allowed and there is a training sample; a disabled
    // button's tooltip says why: a run going on, or a lack of samples.
    void EnableStartButton(bool allowed);

    view::Images images_;
    bool runActive_ = false;
    QTimer* figuresTimer_ = nullptr;  // refreshes the run's figures on the status line
    QString runEnd_;                  // why the last run ended by itself, until the next hint
    QPointer<QWidget> focusBeforeRun_;   // where the focus goes back to when a run ends
    QPointer<QWidget> focusBeforeMenu_;  // ... and when a menu closed with Esc
    QPointer<QMessageBox> fieldErrorBox_;  // the message of a parameter field's text that is no number,
    QLineEdit* fieldErrorOf_ = nullptr;    // and that field (also when a test's sink took the message)
    bool closing_ = false;
    QString startTip_;      // the start button's tooltip with its key, as the shortcuts set it
    int cursorRow_ = 1;     // the cell cursor of the network view's input grid
    int cursorColumn_ = 1;
    std::optional<Extended> dragValue_;  // what a drag paints, while it paints
    QPoint dragFrom_;                    // where the pointer was at the last press or move
    parameters::Parameters fields_;      // the numbers in use of the five parameter fields
};

}  // namespace ui
