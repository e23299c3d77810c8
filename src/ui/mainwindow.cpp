#include "ui/mainwindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLineEdit>
#include <QScreen>
#include <QStatusBar>
#include <mutex>

#include "model/network.h"
#include "model/samples.h"
#include "ui/aboutbox.h"
#include "ui/errordisplay.h"
#include "ui/hints.h"
#include "ui/imagewidget.h"
#include "ui/paramfields.h"
#include "ui/speedbutton.h"
#include "ui/spinedit.h"
#include "view/errorgraph.h"
#include "view/networkview.h"
#include "view/ratiobars.h"
#include "view/splash.h"

namespace ui {

QString MainCaption() { return QStringLiteral("Számjegy felismerés mesterséges neuronhálózattal"); }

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
      image1_(view::StartupPicture().copy(0, 0, 626, 396)),
      image2_(626, 100),
      image3_(135, 65),
      image4_(135, 65),
      image5_(135, 65)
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
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        move(screen->availableGeometry().center() - rect().center());
    }
    Hints = new HintTracker(this);
    BindEvents();
    FormCreate();
}

TForm1::~TForm1()
{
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
    Image1->OnClick = handler(&TForm1::Image1Click);
    CreateShortcuts();
    startTip_ = SpeedButton3->toolTip();
    EnableStartButton(false);
    connect(Open1, &QAction::triggered, this, handler(&TForm1::SpeedButton9Click));
    new FollowEnabled(SpeedButton9, Open1);
    connect(Exit1, &QAction::triggered, this, handler(&TForm1::Exit1Click));
    connect(About1, &QAction::triggered, this, handler(&TForm1::About1Click));
}

void TForm1::Exit1Click() { close(); }

void TForm1::FormCreate()
{
    Hints->OnHint = [this] { DisplayHint(); };
    samples::UsedCount = samples::SampleCount;
    samples::CurrentSample = 1;
    training::ResetTrainingStatistics();
    network::InitializeNeuralNetwork();
    {
        std::lock_guard lock(image1_.Mutex());
        image1_.Font.Bold = true;
    }
    view::ResetErrorGraph(image2_);
    view::ClearRatioImages(image3_, image4_, image5_);
}

void TForm1::DrawNeuralNetwork() { view::DrawNeuralNetwork(image1_); }

void TForm1::EraseEdges() { view::EraseEdges(image1_); }

void TForm1::DrawInput() { view::DrawInput(image1_); }

void TForm1::DrawProgressBar() { view::DrawProgressBar(image3_, image4_, image5_); }

void TForm1::RedrawNetworkView() { view::RedrawNetworkView(image1_); }

void TForm1::DisplayHint()
{
    const QString text = LongHint(Hints->Hint());
    if (text.isEmpty()) {
        StatusBar1->clearMessage();
    } else {
        StatusBar1->showMessage(text);
    }
}

void TForm1::Image1MouseDown(int x, int y) { view::Image1MouseDown(image1_, x, y); }

// The first click replaces the start-up picture by the network; during a run the
// worker owns the view, so the click waits until the run is over.
void TForm1::Image1Click()
{
    if (!runActive_) {
        view::Image1Click(image1_);
    }
}

namespace {

// Light red behind a field whose text is not the number in use.
const QColor kNotInUse(255, 214, 214);

}  // namespace

// The parameter fields store their text on every change. While the text is only the
// beginning of a number, or is no number at all, the variable keeps its value and the
// field is tinted; for a beginning the status bar says why, for text that can never be
// a number the conversion error shows its message as well.
template <typename T, typename Convert>
bool TForm1::TakeField(QLineEdit* edit, Convert convert, T& variable)
{
    std::optional<T> value;
    try {
        value = convert(edit->text());
    } catch (const ConversionError&) {
        MarkField(edit, false);
        throw;
    }
    MarkField(edit, value.has_value());
    if (value) {
        variable = *value;
    } else {
        StatusBar1->showMessage(
            QStringLiteral("A beírt „%1” még nem teljes szám; addig az előző érték marad érvényben.").arg(edit->text()));
    }
    return value.has_value();
}

void TForm1::MarkField(QLineEdit* edit, bool inUse)
{
    if (inUse == !edit->property("notInUse").toBool()) {
        return;
    }
    edit->setProperty("notInUse", !inUse);
    QPalette palette = Panel4->palette();
    if (!inUse) {
        palette.setColor(QPalette::Base, kNotInUse);
    }
    edit->setPalette(palette);
    if (inUse) {
        DisplayHint();  // the status bar goes back to the hint under the mouse
    }
}

void TForm1::Edit1Change() { TakeField(Edit1, LearningRateField, network::LearningRate); }

// While the start-up picture is shown the limit is stored but nothing is drawn over it.
void TForm1::Edit2Change()
{
    if (TakeField(Edit2, RecognitionLimitField, network::RecognitionLimit) && !view::SplashShown) {
        DrawNeuralNetwork();
    }
}

void TForm1::Edit3Change() { TakeField(Edit3, WordField, training::ErrorMinimum); }

void TForm1::Edit4Change() { TakeField(Edit4, IntegerField, training::DrawDelay); }

void TForm1::Edit5Change() { TakeField(Edit5, WordField, training::RatioStep); }

void TForm1::About1Click()
{
    if (Form2 != nullptr) {
        Form2->exec();
    }
}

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
