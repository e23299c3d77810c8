// The open command: a sample database replaces the samples and restarts the network.
#include <QLabel>
#include <algorithm>
#include <iterator>

#include "model/samples.h"
#include "ui/errordisplay.h"
#include "ui/filenames.h"
#include "ui/mainwindow.h"
#include "ui/speedbutton.h"
#include "ui/spinedit.h"
#include "view/images.h"

namespace ui {

namespace {

// The store as it was before a file began to replace it, put back when the file fails.
struct {
    samples::SampleRecord Samples[samples::MaxSamples + 1];
    Word SampleCount, TrainCount, UsedCount, CurrentSample;
} Kept;

void KeepStore()
{
    std::copy(std::begin(samples::Samples), std::end(samples::Samples), std::begin(Kept.Samples));
    Kept.SampleCount = samples::SampleCount;
    Kept.TrainCount = samples::TrainCount;
    Kept.UsedCount = samples::UsedCount;
    Kept.CurrentSample = samples::CurrentSample;
}

void RestoreStore()
{
    std::copy(std::begin(Kept.Samples), std::end(Kept.Samples), std::begin(samples::Samples));
    samples::SampleCount = Kept.SampleCount;
    samples::TrainCount = Kept.TrainCount;
    samples::UsedCount = Kept.UsedCount;
    samples::CurrentSample = Kept.CurrentSample;
}

}  // namespace

// The steps in order: choose the file; read it; fresh bars, graph, statistics and
// weights, and the caption with the file's path; evaluate and draw the first column of
// bars; show sample 1; count the samples; enable the controls; and set the two count
// editors, whose change handlers take the counts from them.
//
// A file that is refused or fails costs nothing: it is read whole before anything is
// reset, and until then the store is kept aside, so that a pipe or a device (refused at
// once, never waited on), a file that cannot be opened, one that fails in the middle and
// one without samples each leave the samples, the trained network, its statistics, the
// drawings and the caption as they were, and say why. Beyond the form (the button is
// disabled while a run is active): a file that looks binary is read by the same rules,
// and the user is told how many samples that gave; a file of more than 10000 samples is
// read up to the 10000th and the user is told that the rest was not read.
void TForm1::SpeedButton9Click()
{
    const QString path = OpenDialog1();
    if (path.isEmpty()) {
        return;
    }
    KeepStore();
    samples::ReadOutcome outcome;
    try {
        outcome = samples::ReadSampleFile(FileNameBytes(path).toStdString(), {}, nullptr,
                                          samples::Accept::RegularFileOnly);
    } catch (const samples::FileError&) {
        RestoreStore();
        throw;
    }
    if (samples::SampleCount == 0) {
        RestoreStore();
        ShowNotice(this, QStringLiteral("A(z) „%1” fájl egyetlen mintát sem tartalmaz, ezért nem olvastam be: "
                                        "minden maradt a régiben.")
                             .arg(path));
        return;
    }
    view::NewBarsAndGraph(images_);
    training::PrepareRun(std::nullopt);
    runEnd_.clear();  // the figures of the last run were the old network's
    DisplayHint();
    setWindowTitle(MainCaption() + QStringLiteral(" [") + path + QStringLiteral("]"));
    training::ShowFirstSample(*this);
    Label3->setText(QString::number(samples::UsedCount));
    EnableSampleControls();
    SpinEdit1->SetMaxValue(samples::MaxSamples);
    SpinEdit2->SetMaxValue(samples::MaxSamples);
    SpinEdit2->SetMinValue(1);
    SpinEdit1->SetValue(samples::TrainCount);
    SpinEdit2->SetValue(samples::UsedCount - samples::TrainCount);
    SpinEdit1->SetMaxValue(samples::TrainCount);
    SpinEdit2->SetMaxValue(samples::UsedCount - samples::TrainCount);
    // "Training samples only" stays only while there is one: when the training count
    // shown did not change, its handler did not turn the mode as it does for a count of 0.
    if (BrowseMode == 2 && samples::TrainCount == 0) {
        SetBrowseMode(3);
    }
    if (outcome.LooksBinary()) {
        ShowNotice(this, QStringLiteral("A(z) „%1” fájl nem mintaadatbázisnak látszik: %2. A minták szabályai "
                                        "szerint %3 mintát olvastam be belőle, de ezek valószínűleg értelmetlenek.")
                             .arg(path,
                                  outcome.NulBytes > 0 ? QStringLiteral("nullás bájtokat tartalmaz")
                                                       : QStringLiteral("karaktereinek nagy része nem "
                                                                        "mintaadatbázisba való"))
                             .arg(samples::SampleCount));
    }
    if (outcome.Truncated) {
        ShowNotice(this, QStringLiteral("A(z) „%1” fájl %2-nél több mintát tartalmaz: csak az első %2 "
                                        "mintát olvastam be, a többit nem.")
                             .arg(path)
                             .arg(samples::MaxSamples));
    }
}

void TForm1::EnableSampleControls()
{
    for (QWidget* control : std::initializer_list<QWidget*>{SpeedButton2, SpeedButton4, SpinEdit1, SpinEdit2}) {
        control->setEnabled(true);
    }
    EnableStartButton(true);
}

}  // namespace ui
