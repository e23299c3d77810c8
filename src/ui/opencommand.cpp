// The open command: a sample database replaces the samples and restarts the network.
#include <QFile>
#include <QLabel>

#include "model/network.h"
#include "model/samples.h"
#include "ui/errordisplay.h"
#include "ui/mainwindow.h"
#include "ui/speedbutton.h"
#include "ui/spinedit.h"
#include "view/errorgraph.h"
#include "view/ratiobars.h"

namespace ui {

// The steps in order: choose the file; fresh bars, graph, statistics and weights; read
// the file (the caption takes its path as soon as it is open); evaluate and draw the
// first column of bars; show sample 1; count the samples; enable the controls; and set
// the two count editors, whose change handlers take the counts from them.
//
// Beyond the form (the button is disabled while a run is active): only a regular file
// is read (a pipe or a device is refused at once, never waited on); a file without
// samples, or one that fails in the middle, leaves an empty store (every count 0, the
// controls of the samples disabled) and says so; a file that looks binary is read by
// the same rules, and the user is told how many samples that gave; a file of more
// than 10000 samples is read up to the 10000th and the user is told that the rest was
// not read.
void TForm1::SpeedButton9Click()
{
    const QString path = OpenDialog1();
    if (path.isEmpty()) {
        return;
    }
    view::RatioColumn = 1;
    view::ResetErrorGraph(image2_);
    view::ClearRatioImages(image3_, image4_, image5_);
    training::ResetTrainingStatistics();
    network::RandomizeWeights();
    samples::ReadOutcome outcome;
    bool opened = false;
    try {
        outcome = samples::ReadSampleFile(
            QFile::encodeName(path).toStdString(),
            [this, &opened, &path] {
                opened = true;
                setWindowTitle(MainCaption() + QStringLiteral(" [") + path + QStringLiteral("]"));
            },
            nullptr, samples::Accept::RegularFileOnly);
    } catch (const samples::FileError&) {
        if (opened) {
            // The store now holds part of the new file under the old counts: forget it.
            ShowNoSamples();
        }
        throw;
    }
    if (samples::SampleCount == 0) {
        ShowNoSamples();
        ShowNotice(this, QStringLiteral("A(z) „%1” fájl egyetlen mintát sem tartalmaz.").arg(path));
        return;
    }
    training::ShowFirstSample(*this);
    Label3->setText(QString::number(samples::UsedCount));
    EnableSampleControls(true);
    SpinEdit1->SetMaxValue(samples::MaxSamples);
    SpinEdit2->SetMaxValue(samples::MaxSamples);
    SpinEdit2->SetMinValue(1);
    SpinEdit1->SetValue(samples::TrainCount);
    SpinEdit2->SetValue(samples::UsedCount - samples::TrainCount);
    SpinEdit1->SetMaxValue(samples::TrainCount);
    SpinEdit2->SetMaxValue(samples::UsedCount - samples::TrainCount);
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

void TForm1::ShowNoSamples()
{
    samples::SampleCount = 0;
    samples::TrainCount = 0;
    samples::UsedCount = 0;
    samples::Samples[1] = samples::SampleRecord{};
    samples::CurrentSample = 1;
    samples::LoadCurrentSample();
    RedrawNetworkView();
    Label3->setText(QStringLiteral("0"));
    EnableSampleControls(false);
    // Both ranges first, so that neither editor's handler can count a sample that is not there.
    for (SpinEdit* spin : {SpinEdit1, SpinEdit2}) {
        spin->SetMinValue(0);
        spin->SetMaxValue(0);
    }
    // The editors' handlers would turn "training only" into "test only" and back, as
    // each group empties; with no sample at all neither mode is better, so the user's
    // choice stays for the next file.
    const std::uint8_t mode = BrowseMode;
    SpinEdit1->SetValue(0);
    SpinEdit2->SetValue(0);
    SetBrowseMode(mode);
}

void TForm1::EnableSampleControls(bool enabled)
{
    for (QWidget* control : std::initializer_list<QWidget*>{SpeedButton2, SpeedButton4, SpinEdit1, SpinEdit2}) {
        control->setEnabled(enabled);
    }
    EnableStartButton(enabled);
}

}  // namespace ui
