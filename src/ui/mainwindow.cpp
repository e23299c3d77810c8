#include "ui/mainwindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QStatusBar>
#include <QTimer>

#include "model/network.h"
#include "model/samples.h"
#include "ui/aboutbox.h"
#include "ui/confusionwindow.h"
#include "ui/curvewindow.h"
#include "ui/errordisplay.h"
#include "ui/hints.h"
#include "ui/imagewidget.h"
#include "ui/paramfields.h"
#include "ui/speedbutton.h"
#include "ui/spinedit.h"
#include "ui/windowplacement.h"
#include "view/errorgraph.h"
#include "view/networkview.h"
#include "view/ratiobars.h"
#include "view/splash.h"

namespace ui {

QString MainCaption() { return QStringLiteral("Számjegy felismerés mesterséges neuronhálózattal"); }

QString RunFiguresText(const training::Progress& progress)
{
    return QStringLiteral("Tanulás: %1 lépés, %2").arg(view::CountText(progress.Steps), view::MissesText(progress.Misses));
}

QString RunEndText(training::EndReason reason, const training::Progress& progress)
{
    QString why;
    switch (reason) {
    case training::EndReason::StopRequested:
        return {};
    case training::EndReason::ErrorMinimumReached:
        why = QStringLiteral("elérte a Hibafüggvény értékét");
        break;
    case training::EndReason::FloatingPointError:
        why = QStringLiteral("lebegőpontos hiba történt");
        break;
    }
    return QStringLiteral("A tanulás leállt %1 lépés után, %2: %3")
        .arg(view::CountText(progress.Steps), view::MissesText(progress.Misses), why);
}

namespace {

// Keeps an action enabled exactly while a control is, whoever enables or disables it.
class FollowEnabled : public QObject {
public:
    FollowEnabled(QWidget* control, QAction* action) : QObject(action), action_(action)
    {
        action->setEnabled(control->isEnabled());
        control->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::EnabledChange) {
            action_->setEnabled(static_cast<QWidget*>(watched)->isEnabled());
        }
        return false;
    }

private:
    QAction* action_;
};

}  // namespace

TForm1::TForm1(QWidget* parent)
    : QMainWindow(parent),
      // The part of the start-up picture that the network view shows, at any scale.
      images_([](int scale) {
          return view::StartupPicture(scale).copy(QRect(QPoint(), view::Images::NetworkSize * scale));
      })
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(MainCaption());
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    // The window's font: 8 points at 96 dpi, in a face narrow enough that the longest
    // label ("Hibafüggvény:") stays clear of its editor and whose accents stay apart at
    // that size ("Ö" is not "Õ"). Liberation Sans, pinned, comes with the program's packages.
    // It is the application's font, so that the dialogs and message boxes use it too.
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(11);
    QApplication::setFont(font);
    OpenDialog1 = [this] { return ExecuteOpenDialog(this); };
    Beep = [] { QApplication::beep(); };

    CreateControls();
    setFixedSize(sizeHint());
    Confusions = new ConfusionWindow(this);
    Confusions->RunActive = [this] { return runActive_; };
    Confusions->BarsDown = [this] { return SpeedButton11->Down(); };
    Confusions->ShowSample = [this](Word n) { return ShowSample(n); };
    PlaceOnScreen(*this);
    Hints = new HintTracker(this);
    BindEvents();
    FormCreate();
}

TForm1::~TForm1()
{
    disconnect(qApp, nullptr, this, nullptr);  // no status text for focus moves while the controls go
    qApp->removeEventFilter(this);
    delete Hints;
    training::StopTraining();
    training::JoinTraining();
    // The picture controls go before the canvases they show (members, which would
    // otherwise die first).
    for (ImageWidget* image : {Image1, Image2, Image3, Image4, Image5}) {
        delete image;
    }
}

void TForm1::BindEvents()
{
    const auto handler = [this](void (TForm1::*method)()) {
        return [this, method] { RunHandler(this, [this, method] { (this->*method)(); }); };
    };
    SpeedButton9->OnClick = handler(&TForm1::SpeedButton9Click);
    SpeedButton3->OnClick = handler(&TForm1::SpeedButton3Click);
    SpeedButton6->OnClick = handler(&TForm1::SpeedButton6Click);
    SpeedButton2->OnClick = handler(&TForm1::SpeedButton2Click);
    SpeedButton4->OnClick = handler(&TForm1::SpeedButton4Click);
    SpeedButton10->OnClick = handler(&TForm1::SpeedButton10Click);
    SpeedButton8->OnClick = handler(&TForm1::SpeedButton8Click);
    SpeedButton5->OnClick = handler(&TForm1::SpeedButton5Click);
    // A change of the counts may leave no training sample, or bring the first one.
    SpinEdit1->OnChange = [this, run = handler(&TForm1::SpinEdit1Change)](SpinEdit*) {
        run();
        EnableStartButton(!runActive_);
    };
    SpinEdit2->OnChange = [this, run = handler(&TForm1::SpinEdit2Change)](SpinEdit*) {
        run();
        EnableStartButton(!runActive_);
    };
    const auto dblClick = [this](SpinEdit* sender) { RunHandler(this, [this, sender] { SpinEdit1DblClick(sender); }); };
    SpinEdit1->OnDblClick = dblClick;
    SpinEdit2->OnDblClick = dblClick;
    connect(Edit1, &QLineEdit::textChanged, this, handler(&TForm1::Edit1Change));
    connect(Edit2, &QLineEdit::textChanged, this, handler(&TForm1::Edit2Change));
    connect(Edit3, &QLineEdit::textChanged, this, handler(&TForm1::Edit3Change));
    connect(Edit4, &QLineEdit::textChanged, this, handler(&TForm1::Edit4Change));
    connect(Edit5, &QLineEdit::textChanged, this, handler(&TForm1::Edit5Change));
    Image1->OnMouseDown = [this](int x, int y) { RunHandler(this, [this, x, y] { Image1MouseDown(x, y); }); };
    Image1->OnMouseDrag = [this](int x, int y) { RunHandler(this, [this, x, y] { Image1MouseDrag(x, y); }); };
    Image1->OnClick = handler(&TForm1::Image1Click);
    // The values under the pointer, from the records the drawings keep of the pictures.
    Image1->ValueAt = [this](int x, int y) { return view::NetworkValueAt(images_.Image1, x, y); };
    Image2->ValueAt = [this](int x, int y) { return view::GraphValueAt(images_.Image2, x, y); };
    for (ImageWidget* bars : {Image3, Image4, Image5}) {
        bars->ValueAt = [bars](int x, int y) { return view::RatioValueAt(bars->Canvas(), x, y); };
    }
    // A few times a second the run's figures, where the status line shows them.
    figuresTimer_ = new QTimer(this);
    figuresTimer_->setInterval(250);
    connect(figuresTimer_, &QTimer::timeout, this, [this] { DisplayHint(); });
    CreateShortcuts();
    connect(qApp, &QApplication::focusChanged, this, [this] { DisplayHint(); });
    qApp->installEventFilter(this);  // the parameter fields' end of editing
    startTip_ = SpeedButton3->toolTip();
    EnableStartButton(false);
    connect(Open1, &QAction::triggered, this, handler(&TForm1::SpeedButton9Click));
    new FollowEnabled(SpeedButton9, Open1);
    connect(Exit1, &QAction::triggered, this, handler(&TForm1::Exit1Click));
    connect(About1, &QAction::triggered, this, handler(&TForm1::About1Click));
    connect(LearningCurve1, &QAction::triggered, this, handler(&TForm1::LearningCurve1Click));
    connect(ConfusionMatrix1, &QAction::triggered, this, handler(&TForm1::ConfusionMatrix1Click));
}

void TForm1::Exit1Click() { close(); }

void TForm1::FormCreate()
{
    Hints->OnHint = [this] {
        runEnd_.clear();
        DisplayHint();
    };
    samples::UsedCount = samples::SampleCount;
    samples::CurrentSample = 1;
    training::ResetTrainingStatistics();
    network::InitializeNeuralNetwork();
    view::NewBarsAndGraph(images_);
}

void TForm1::DrawNeuralNetwork() { view::DrawNeuralNetwork(images_.Image1); }

void TForm1::EraseEdges() { view::EraseEdges(images_.Image1); }

void TForm1::DrawInput() { view::DrawInput(images_.Image1); }

void TForm1::DrawProgressBar(const evaluation::RatioLevels& levels)
{
    view::DrawProgressBar(levels, images_.Image3, images_.Image4, images_.Image5);
}

void TForm1::RedrawNetworkView() { view::RedrawNetworkView(images_.Image1); }

// A field whose text is not in use says why while it has the focus; otherwise the
// status bar shows why the last run ended by itself, until the next hint; otherwise the
// hint under the mouse; where there is none, while a run goes, the run's figures.
void TForm1::DisplayHint()
{
    const QWidget* focus = focusWidget();
    QString text = focus != nullptr ? FieldProblem(focus) : QString();
    if (text.isEmpty()) {
        text = runEnd_;
    }
    if (text.isEmpty()) {
        text = LongHint(Hints->Hint());
    }
    if (text.isEmpty() && runActive_) {
        text = RunFiguresText(training::LatestProgress());
    }
    if (text == StatusBar1->currentMessage()) {
        return;
    }
    if (text.isEmpty()) {
        StatusBar1->clearMessage();
    } else {
        StatusBar1->showMessage(text);
    }
}

// The first click replaces the start-up picture by the network; during a run the
// worker owns the view, so the click waits until the run is over.
void TForm1::Image1Click()
{
    if (!runActive_) {
        view::Image1Click(images_.Image1);
    }
}

namespace {

// Light red behind a field whose text is not the number in use.
const QColor kNotInUse(255, 214, 214);

}  // namespace

// The parameter fields store their text on every change. While the text is only the
// beginning of a number, or is no number at all, the variable keeps its value and the
// field is tinted, saying why. Text that can never be a number also shows its message
// in a box (see ShowFieldError).
template <typename T, typename Convert>
bool TForm1::TakeField(QLineEdit* edit, Convert convert, T& variable)
{
    std::optional<T> value;
    try {
        value = convert(edit->text());
    } catch (const ConversionError& error) {
        const QString problem = NotInUseText(FieldName(edit), edit->text(), error.Reason(), FieldText(variable));
        MarkField(edit, problem);
        ShowFieldError(edit, problem);
        return false;
    }
    if (fieldErrorOf_ == edit) {
        CloseFieldError();
    }
    if (value) {
        variable = *value;
        parameters::Apply(fields_);
        MarkField(edit, QString());
    } else {
        MarkField(edit, NotInUseText(FieldName(edit), edit->text(), IncompleteReason(), FieldText(variable)));
    }
    return value.has_value();
}

// A 16-bit field keeps the low 16 bits of the number typed; when that is not the
// number itself, the field is tinted and says which number is in use.
void TForm1::TakeWordField(QLineEdit* edit, Word& variable)
{
    if (!TakeField(edit, WordField, variable)) {
        return;
    }
    if (const std::optional<std::int32_t> typed = ToInteger(edit->text()); typed && *typed != variable) {
        MarkField(edit, LowBitsText(FieldName(edit), *typed, variable));
    }
}

// The box opens when a field's text becomes one that no typing on can make a number,
// and then follows every edit of it. It neither waits nor takes the focus: the user
// goes on typing in the field. It closes when the text becomes a number or the
// beginning of one, when the field is left and when a run starts; closed by the user,
// it stays closed while the text stays bad and the field is not left.
void TForm1::ShowFieldError(QLineEdit* edit, const QString& problem)
{
    const bool told = fieldErrorOf_ == edit;  // this field's box is open, or was closed by the user
    if (!told) {
        CloseFieldError();
    }
    if (fieldErrorBox_) {
        fieldErrorBox_->setText(problem);
    } else if (!told) {
        fieldErrorBox_ = ShowErrorAside(this, problem);
    }
    fieldErrorOf_ = edit;
}

void TForm1::CloseFieldError()
{
    fieldErrorOf_ = nullptr;
    if (fieldErrorBox_) {
        fieldErrorBox_->close();  // deleted later
        fieldErrorBox_ = nullptr;
    }
}

// A field's name is its label's caption without the colon ("Éta").
QString TForm1::FieldName(const QLineEdit* edit) const
{
    for (const QLabel* label : Panel4->findChildren<QLabel*>()) {
        if (label->buddy() == edit) {
            QString name = label->text();
            return name.endsWith(u':') ? name.chopped(1) : name;
        }
    }
    return edit->objectName();
}

// An emptied field stands for 0: once the editing ends it shows it.
void TForm1::SettleField(QLineEdit* edit)
{
    if (edit->text().isEmpty()) {
        edit->setText(QStringLiteral("0"));
    }
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    // The five parameter fields are the line edits of the parameter panel.
    const auto field = [this](QObject* object) {
        auto* edit = qobject_cast<QLineEdit*>(object);
        return edit != nullptr && edit->parentWidget() == Panel4 ? edit : nullptr;
    };
    // The focus leaves a field for another control; not when the window as a whole
    // loses it (to the field's message box, say) or a menu opens.
    if (event->type() == QEvent::FocusOut && field(watched)) {
        SettleField(field(watched));
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (fieldErrorOf_ == watched && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            CloseFieldError();
        }
    }
    // A click elsewhere in the window ends the editing, even on a control that takes
    // no focus (a tool-bar button, a label).
    if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType() && field(focusWidget())) {
        auto* target = static_cast<QWidget*>(watched);
        if (target != focusWidget() && (target == this || isAncestorOf(target))) {
            SettleField(field(focusWidget()));
            if (fieldErrorOf_ == focusWidget()) {
                CloseFieldError();
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

QString TForm1::FieldProblem(const QWidget* field) { return field->property("notInUse").toString(); }

// A tinted field tells a screen reader why in its description (the toolkit has no
// "invalid entry" state to give it), and the status bar says it while the field has
// the focus; once the field holds a number in use, the hint comes back to both.
void TForm1::MarkField(QLineEdit* edit, const QString& problem)
{
    if (problem == FieldProblem(edit)) {
        return;
    }
    const bool tintChanges = problem.isEmpty() != FieldProblem(edit).isEmpty();
    edit->setProperty("notInUse", problem);
    if (tintChanges) {
        QPalette palette = Panel4->palette();
        if (!problem.isEmpty()) {
            palette.setColor(QPalette::Base, kNotInUse);
        }
        edit->setPalette(palette);
    }
    edit->setAccessibleDescription(problem.isEmpty() ? LongHint(OwnHint(edit)).trimmed() : problem);
    DisplayHint();
}

void TForm1::Edit1Change() { TakeField(Edit1, LearningRateField, fields_.LearningRate); }

// While the start-up picture is shown the limit is stored but nothing is drawn over it.
void TForm1::Edit2Change()
{
    if (TakeField(Edit2, RecognitionLimitField, fields_.LimitPercent) && !view::SplashShown) {
        DrawNeuralNetwork();
    }
}

void TForm1::Edit3Change() { TakeWordField(Edit3, fields_.ErrorMinimum); }

void TForm1::Edit4Change() { TakeField(Edit4, IntegerField, fields_.DrawDelay); }

void TForm1::Edit5Change() { TakeWordField(Edit5, fields_.RatioStep); }

void TForm1::About1Click()
{
    if (Form2 != nullptr) {
        Form2->exec();
    }
}

void TForm1::LearningCurve1Click()
{
    if (LearningCurve == nullptr) {
        LearningCurve = new CurveWindow(this);
    }
    LearningCurve->show();
    LearningCurve->raise();
    LearningCurve->activateWindow();
}

void TForm1::ConfusionMatrix1Click()
{
    Confusions->show();
    Confusions->raise();
    Confusions->activateWindow();
}

bool TForm1::ConfusionsWanted() { return Confusions->Wanted(); }

void TForm1::closeEvent(QCloseEvent* event)
{
    if (runActive_) {
        closing_ = true;
        training::StopTraining();
        training::JoinTraining();
    }
    event->accept();
}

}  // namespace ui
