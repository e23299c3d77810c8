// The start and stop commands and the window's side of a training run.
#include <QMetaObject>

#include "model/samples.h"
#include "ui/errordisplay.h"
#include "ui/mainwindow.h"
#include "ui/speedbutton.h"
#include "view/errorgraph.h"

#include <QFrame>

namespace ui {

void TForm1::SpeedButton3Click()
{
    if (samples::TrainCount == 0 || runActive_) {
        return;
    }
    runActive_ = true;
    SetRunControls(false);
    if (!training::StartTraining(*this)) {
        runActive_ = false;
        SetRunControls(true);
    }
}

void TForm1::SpeedButton6Click() { training::StopTraining(); }

void TForm1::SetRunControls(bool enabled)
{
    for (QWidget* control : {static_cast<QWidget*>(SpeedButton2), static_cast<QWidget*>(SpeedButton4),
                             static_cast<QWidget*>(SpeedButton3), static_cast<QWidget*>(Panel4),
                             static_cast<QWidget*>(SpeedButton9), static_cast<QWidget*>(SpeedButton10),
                             static_cast<QWidget*>(SpeedButton8), static_cast<QWidget*>(SpeedButton5)}) {
        control->setEnabled(enabled);
    }
}

bool TForm1::DrawNetworkDown() { return SpeedButton7->Down(); }

bool TForm1::DrawGraphDown() { return SpeedButton1->Down(); }

bool TForm1::DrawBarsDown() { return SpeedButton11->Down(); }

void TForm1::DrawGraphColumn(int x, int missCount) { view::DrawErrorGraphColumn(image2_, x, missCount); }

void TForm1::RunEnded(training::EndReason reason)
{
    QMetaObject::invokeMethod(this, [this, reason] { EndRun(reason); }, Qt::QueuedConnection);
}

void TForm1::EndRun(training::EndReason reason)
{
    runActive_ = false;
    if (closing_) {
        return;
    }
    SetRunControls(true);
    Beep();
    if (reason == training::EndReason::FloatingPointError) {
        ShowError(this, QStringLiteral("A tanulás leállt, mert lebegőpontos hiba történt (érvénytelen művelet, "
                                       "nullával való osztás vagy túlcsordulás). A súlyok a hibás lépés előtti "
                                       "értéküket tartják meg. Valószínűleg túl nagy a tanulási konstans."));
    }
}

}  // namespace ui
