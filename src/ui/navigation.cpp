// Moving through the samples: previous and next, the three browse modes, the two count
// editors and the jump by double-click.
#include "model/samples.h"
#include "ui/mainwindow.h"
#include "ui/paramfields.h"
#include "ui/speedbutton.h"
#include "ui/spinedit.h"

namespace ui {

std::uint8_t BrowseMode = 1;

using samples::CurrentSample;
using samples::SampleCount;
using samples::TrainCount;
using samples::UsedCount;

void TForm1::SetBrowseMode(std::uint8_t mode)
{
    BrowseMode = mode;
    SpeedButton* buttons[] = {SpeedButton10, SpeedButton8, SpeedButton5};
    buttons[mode - 1]->SetDown(true);
}

void TForm1::ShowCurrentSample()
{
    EraseEdges();
    samples::LoadCurrentSample();
    DrawNeuralNetwork();
}

bool TForm1::ShowSample(Word n)
{
    if (runActive_ || n < 1 || n > UsedCount) {
        return false;
    }
    CurrentSample = n;
    if (n <= TrainCount && BrowseMode == 3) {
        SetBrowseMode(2);
    } else if (n > TrainCount && BrowseMode == 2) {
        SetBrowseMode(3);
    }
    ShowCurrentSample();
    return true;
}

// Next and previous read the mode from the buttons; a step past either end of the
// browsed samples wraps round to the other end.
void TForm1::SpeedButton4Click()
{
    if (UsedCount == 0) {
        return;
    }
    ++CurrentSample;
    if (SpeedButton8->Down() && CurrentSample > TrainCount) {
        CurrentSample = 1;
    }
    if (SpeedButton5->Down() && CurrentSample > UsedCount) {
        CurrentSample = TrainCount + 1;
    }
    if (CurrentSample > UsedCount) {
        CurrentSample = 1;
    }
    ShowCurrentSample();
}

void TForm1::SpeedButton2Click()
{
    if (UsedCount == 0) {
        return;
    }
    --CurrentSample;
    if (SpeedButton8->Down() && CurrentSample == 0) {
        CurrentSample = TrainCount;
    }
    if (SpeedButton5->Down() && CurrentSample < TrainCount + 1) {
        CurrentSample = UsedCount;
    }
    if (CurrentSample == 0) {
        CurrentSample = UsedCount;
    }
    ShowCurrentSample();
}

void TForm1::SpeedButton10Click() { BrowseMode = 1; }

// A mode without samples is refused: the button of the current mode goes down again
// (the click has pressed this one).
void TForm1::SpeedButton8Click()
{
    if (TrainCount == 0) {
        SetBrowseMode(BrowseMode);
        return;
    }
    BrowseMode = 2;
    if (CurrentSample > TrainCount) {
        CurrentSample = 1;
        ShowCurrentSample();
    }
}

void TForm1::SpeedButton5Click()
{
    if (UsedCount == TrainCount) {
        SetBrowseMode(BrowseMode);
        return;
    }
    BrowseMode = 3;
    if (CurrentSample <= TrainCount) {
        CurrentSample = TrainCount + 1;
        ShowCurrentSample();
    }
}

// The test samples keep their number and move with the boundary; when they no longer
// fit, SpinEdit2's clamp runs SpinEdit2Change inside this handler.
void TForm1::SpinEdit1Change()
{
    if (SpinEdit1->Text().isEmpty()) {
        return;
    }
    const Word oldTrainCount = TrainCount;
    TrainCount = static_cast<Word>(SpinEdit1->Value());
    SpinEdit2->SetMaxValue(static_cast<Word>(SampleCount - TrainCount));
    UsedCount = static_cast<Word>(UsedCount + (TrainCount - oldTrainCount));
    SpinEdit2->SetValue(static_cast<Word>(UsedCount - TrainCount));
    if (TrainCount == UsedCount && BrowseMode == 3) {
        SetBrowseMode(2);
        DrawInput();
        return;
    }
    if (TrainCount == 0 && BrowseMode == 2) {
        SetBrowseMode(3);
        DrawInput();
        return;
    }
    if (BrowseMode == 2 && CurrentSample > TrainCount) {
        CurrentSample = TrainCount;
    } else if (BrowseMode == 3 && CurrentSample <= TrainCount) {
        CurrentSample = TrainCount + 1;
    }
    ShowCurrentSample();
}

void TForm1::SpinEdit2Change()
{
    if (SpinEdit2->Text().isEmpty()) {
        return;
    }
    UsedCount = static_cast<Word>(TrainCount + SpinEdit2->Value());
    SpinEdit1->SetMaxValue(static_cast<Word>(SampleCount - (UsedCount - TrainCount)));
    if (UsedCount == TrainCount && BrowseMode == 3) {
        SetBrowseMode(2);
    }
    if (CurrentSample > UsedCount) {
        CurrentSample = UsedCount == 0 ? Word{1} : UsedCount;
    }
    ShowCurrentSample();
}

// Jumps to the sample numbered by the editor's text: within the training samples for
// SpinEdit1, within the test samples for SpinEdit2, switching the browse mode to match.
void TForm1::SpinEdit1DblClick(SpinEdit* sender)
{
    if (sender->Text().isEmpty()) {
        return;
    }
    const Word number = static_cast<Word>(StrToInt(sender->Text()));
    CurrentSample = number;
    if (sender->objectName() == QStringLiteral("SpinEdit2")) {
        CurrentSample = static_cast<Word>(CurrentSample + TrainCount);
        if (BrowseMode == 2) {
            SetBrowseMode(3);
        }
    }
    if (sender->objectName() == QStringLiteral("SpinEdit1") && BrowseMode == 3) {
        SetBrowseMode(2);
    }
    if (CurrentSample > UsedCount) {
        CurrentSample = UsedCount;
    }
    if (CurrentSample < 1) {
        CurrentSample = 1;
    }
    ShowCurrentSample();
}

}  // namespace ui
