// The start and stop commands and the window's side of a training run.
#include <QFrame>
#include <QMetaObject>
#include <QTimer>

#include "model/samples.h"
#include "ui/confusionwindow.h"
#include "ui/errordisplay.h"
#include "ui/imagewidget.h"
#include "ui/mainwindow.h"
#include "ui/speedbutton.h"
#include "view/errorgraph.h"

namespace ui {

void TForm1::SpeedButton3Click()
{
    if (samples::TrainCount == 0) {
        return;
    }
    runActive_ = true;
    runEnd_.clear();
    CloseFieldError();
    // The run disables the panel: a focus inside it would go nowhere, so it waits on
    // the network view, which stays enabled, and comes back when the run ends.
    focusBeforeRun_ = focusWidget();
    SetRunControls(false);
    if (focusWidget() == nullptr || !focusWidget()->isEnabled()) {
        Image1->setFocus(Qt::OtherFocusReason);
    }
    auto giveBack = [this] {
        runActive_ = false;
        SetRunControls(true);
        RestoreFocus();
    };
    try {
        if (!training::StartTraining(*this)) {
            giveBack();
            return;
        }
    } catch (...) {
        giveBack();  // no worker thread to be had: the controls come back, the error shows
        throw;
    }
    figuresTimer_->start();
    DisplayHint();
}

void TForm1::SpeedButton6Click() { training::StopTraining(); }

void TForm1::SetRunControls(bool enabled)
{
    const std::initializer_list<QWidget*> controls = {SpeedButton2, SpeedButton4,  Panel4,
                                                      SpeedButton9, SpeedButton10, SpeedButton8, SpeedButton5};
    for (QWidget* control : controls) {
        control->setEnabled(enabled);
    }
    EnableStartButton(enabled);
    Image1->update();  // the cell cursor goes for the run and comes back after it
}

void TForm1::EnableStartButton(bool allowed)
{
    const bool enabled = allowed && samples::TrainCount > 0;
    SpeedButton3->setEnabled(enabled);
    QString why;
    if (runActive_) {
        why = QStringLiteral("A tanulás már fut: leállítani a „Tanulás megállítása” gombbal (Esc vagy Shift+F5) lehet.");
    } else if (samples::SampleCount == 0) {
        why = QStringLiteral("Nincs mit tanulni: előbb nyisson meg egy mintaadatbázist (Ctrl+O).");
    } else if (samples::TrainCount == 0) {
        why = samples::SampleCount == 1
                  ? QStringLiteral("Nincs tanulóminta: a fájl egyetlen mintája tesztminta.")
                  : QStringLiteral("Nincs tanulóminta: a „Tanulóminta:” mezőben legalább 1 legyen.");
    }
    SpeedButton3->setToolTip(enabled || why.isEmpty() ? startTip_ : startTip_ + u'\n' + why);
}

void TForm1::RestoreFocus()
{
    QWidget* back = focusBeforeRun_;
    focusBeforeRun_ = nullptr;
    if (back == nullptr || !back->isEnabled() || !back->isVisible() || back->focusPolicy() == Qt::NoFocus) {
        back = Image1;
    }
    back->setFocus(Qt::OtherFocusReason);
}

bool TForm1::DrawNetworkDown() { return SpeedButton7->Down(); }

bool TForm1::NetworkFrameWanted() { return Image1->FrameWanted(); }

bool TForm1::DrawGraphDown() { return SpeedButton1->Down(); }

bool TForm1::DrawBarsDown() { return SpeedButton11->Down(); }

void TForm1::BeginNetworkFrame() { images_.Image1.Lock(); }

void TForm1::EndNetworkFrame() { images_.Image1.Unlock(); }

void TForm1::DrawGraphColumn(int x, int missCount) { view::DrawErrorGraphColumn(images_.Image2, x, missCount); }

void TForm1::RunEnded(training::EndReason reason)
{
    QMetaObject::invokeMethod(this, [this, reason] { EndRun(reason); }, Qt::QueuedConnection);
}

void TForm1::EndRun(training::EndReason reason)
{
    // The worker's last call has come: it is returning, and once joined everything it
    // wrote is the window's to read and change (a join is also what a race checker sees).
    training::JoinTraining();
    runActive_ = false;
    figuresTimer_->stop();
    if (closing_) {
        return;
    }
    // The worker has finished: its figures are final.
    runEnd_ = RunEndText(reason, training::LatestProgress());
    SetRunControls(true);
    RestoreFocus();
    DisplayHint();
    Confusions->RunEnded();
    Beep();
    if (reason == training::EndReason::FloatingPointError) {
        ShowError(this, QStringLiteral("A tanulás leállt, mert lebegőpontos hiba történt (érvénytelen művelet, "
                                       "nullával való osztás vagy túlcsordulás). A súlyok a hibás lépés előtti "
                                       "értéküket tartják meg. Valószínűleg túl nagy a tanulási konstans."));
    }
}

}  // namespace ui
