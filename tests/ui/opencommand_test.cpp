// The open command through its dialog seam: the counts and editors after a good file,
// a file of one sample, a file beyond the store, a cancelled dialog, files that are
// refused or fail, a second open, and the browse mode's effect on the current sample.
#include <QDir>
#include <QLabel>
#include <functional>
#include <sys/stat.h>
#include <algorithm>
#include <iterator>

#include "ui/imagewidget.h"
#include "window_fixture.h"

namespace {

using uitest::WindowTest;

// A copy of all input weights, to tell whether the network was restarted.
std::vector<Extended> Weights()
{
    std::vector<Extended> weights;
    for (const auto& row : network::InputWeights) {
        weights.insert(weights.end(), std::begin(row), std::end(row));
    }
    return weights;
}

void ExpectEditor(const ui::SpinEdit* spin, const char* text, int min, int max)
{
    EXPECT_EQ(spin->Text(), text) << spin->objectName().toStdString();
    EXPECT_EQ(spin->MinValue(), min) << spin->objectName().toStdString();
    EXPECT_EQ(spin->MaxValue(), max) << spin->objectName().toStdString();
}

bool SampleControlsEnabled(const ui::TForm1& form)
{
    return form.SpeedButton2->isEnabled() && form.SpeedButton3->isEnabled() && form.SpeedButton4->isEnabled() &&
           form.SpinEdit1->isEnabled() && form.SpinEdit2->isEnabled();
}

TEST_F(WindowTest, OpeningSevenSamplesSplitsThemThreeAndFour)
{
    const QString path = WriteSamples(7);
    Open(path);
    EXPECT_EQ(form->windowTitle(), "Számjegy felismerés mesterséges neuronhálózattal [" + path + "]");
    EXPECT_EQ(form->Label3->text(), "7");
    ExpectEditor(form->SpinEdit1, "3", 0, 3);
    ExpectEditor(form->SpinEdit2, "4", 1, 4);
    EXPECT_TRUE(SampleControlsEnabled(*form));
    EXPECT_EQ(samples::TrainCount, 3);
    EXPECT_EQ(samples::UsedCount, 7);
    EXPECT_EQ(samples::CurrentSample, 1);
    EXPECT_TRUE(InputsHold(1));
    EXPECT_EQ(view::RatioColumn, 2);  // one column of bars drawn
    EXPECT_TRUE(messages.empty());
}

TEST_F(WindowTest, OneSampleIsATestSampleAndCannotBeTrained)
{
    Open(WriteSamples(1));
    ExpectEditor(form->SpinEdit1, "0", 0, 0);
    ExpectEditor(form->SpinEdit2, "1", 1, 1);
    EXPECT_EQ(samples::TrainCount, 0);
    EXPECT_EQ(samples::UsedCount, 1);
    form->SpeedButton3->click();
    EXPECT_FALSE(form->RunActive());
    EXPECT_FALSE(training::TrainingActive);
    EXPECT_FALSE(form->SpeedButton3->isEnabled());
}

// The start button is enabled exactly while there is a training sample to start on;
// while disabled for want of one, its tooltip says why.
TEST_F(WindowTest, TheStartButtonNeedsATrainingSampleAndSaysSo)
{
    const struct {
        const char* step;
        std::function<void()> act;
        bool enabled;
        const char* why;
    } cases[] = {
        {"no file yet", [] {}, false, "előbb nyisson meg egy mintaadatbázist"},
        {"seven samples", [&] { Open(WriteSamples(7)); }, true, nullptr},
        {"training count 0", [&] { form->SpinEdit1->SetValue(0); }, false, "a „Tanulóminta:” mezőben"},
        {"training count 2", [&] { form->SpinEdit1->SetValue(2); }, true, nullptr},
        {"one sample", [&] { Open(WriteSamples(1)); }, false, "a fájl egyetlen mintája tesztminta"},
        {"an empty file, refused", [&] { Open(WriteSamples(0)); }, false, "a fájl egyetlen mintája tesztminta"},
        {"seven again", [&] { Open(WriteSamples(7)); }, true, nullptr},
    };
    for (const auto& c : cases) {
        c.act();
        EXPECT_EQ(form->SpeedButton3->isEnabled(), c.enabled) << c.step;
        const QString tip = form->SpeedButton3->toolTip();
        EXPECT_TRUE(tip.startsWith("Tanulás (F5)")) << c.step;
        if (c.why) {
            EXPECT_TRUE(tip.contains(QString::fromUtf8(c.why))) << c.step << ": " << tip.toStdString();
        } else {
            EXPECT_EQ(tip, "Tanulás (F5)") << c.step;
        }
    }
    // F5 acts only while the button is enabled.
    Open(WriteSamples(1));
    QTest::keyClick(form.get(), Qt::Key_F5);
    EXPECT_FALSE(form->RunActive());
}

// A binary file is read by the reader's rules, and the user is told that it does not
// look like a sample database and how many samples it gave.
TEST_F(WindowTest, ABinaryFileIsReadButToldAsSuch)
{
    QByteArray bytes("\x7f" "ELF\x02\x01\x01", 7);
    bytes += QByteArray(3648, '\0');  // 3655 bytes: 85 samples of 43 characters
    const QString path = dir.filePath(QStringLiteral("program"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    Open(path);
    EXPECT_EQ(samples::SampleCount, 85);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].contains(path)) << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains("nem mintaadatbázisnak látszik")) << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains("nullás bájtokat")) << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains("85 mintát olvastam be")) << messages[0].toStdString();
    EXPECT_EQ(form->Label3->text(), "85");

    messages.clear();
    Open(WriteSamples(7));  // a sample database says nothing
    EXPECT_TRUE(messages.empty());
}

TEST_F(WindowTest, AFileBeyondTheStoreIsReadUpTo10000SamplesAndSaysSo)
{
    Open(WriteSamples(samples::MaxSamples + 1));
    EXPECT_EQ(samples::SampleCount, samples::MaxSamples);
    EXPECT_EQ(form->Label3->text(), "10000");
    ExpectEditor(form->SpinEdit1, "5000", 0, 5000);
    ExpectEditor(form->SpinEdit2, "5000", 1, 5000);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].contains("a többit nem")) << messages[0].toStdString();
}

TEST_F(WindowTest, CancellingTheDialogChangesNothing)
{
    const std::vector<Extended> before = Weights();
    const std::uint64_t graphChanges = form->Image2Canvas().Changes();
    Open(QString());
    EXPECT_EQ(Weights(), before);
    EXPECT_EQ(form->Image2Canvas().Changes(), graphChanges);
    EXPECT_EQ(form->windowTitle(), ui::MainCaption());
    EXPECT_TRUE(messages.empty());
}

// A file that is refused or fails, before or after it was opened, costs nothing: the
// samples, the trained network, the graph, the bars, the drawings, the caption and the
// controls stay as they were, and a message says why.
TEST_F(WindowTest, ARefusedOrFailedFileKeepsEverything)
{
    const QString fifo = dir.filePath(QStringLiteral("cső.dcd"));
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const struct {
        QString path;
        const char* said;
    } cases[] = {
        {dir.filePath("nincs ilyen.dcd"), "Nincs ilyen fájl"},
        {fifo, "nem közönséges fájl, hanem névvel ellátott csővezeték"},  // never waited on
        {QStringLiteral("/dev/zero"), "nem közönséges fájl, hanem karakteres eszköz"},
        {dir.filePath("mappa.dcd"), "Ez mappa, nem fájl."},
        {QStringLiteral("/proc/self/mem"), "nem olvasható be"},  // opens, but its first byte cannot be read
        {WriteSamples(0), "egyetlen mintát sem"},
    };
    ASSERT_TRUE(QDir(dir.path()).mkdir("mappa.dcd"));
    const QString path = WriteSamples(7);
    Open(path);
    form->Image1->OnClick();  // the network on the view, the start-up picture gone
    form->SpeedButton4->click();
    form->SpeedButton4->click();
    view::RatioColumn = 5;
    training::GraphX = 40;
    const std::vector<Extended> weights = Weights();
    const QImage view = form->Image1Canvas().Image();
    const QImage graph = form->Image2Canvas().Image();
    const QString caption = form->windowTitle();
    for (const auto& c : cases) {
        messages.clear();
        Open(c.path);
        ASSERT_EQ(messages.size(), 1u) << c.path.toStdString();
        EXPECT_TRUE(messages[0].contains(c.path)) << messages[0].toStdString();
        EXPECT_TRUE(messages[0].contains(QString::fromUtf8(c.said))) << messages[0].toStdString();
        EXPECT_EQ(Weights(), weights) << c.path.toStdString();
        EXPECT_EQ(form->Image1Canvas().Image(), view) << c.path.toStdString();
        EXPECT_EQ(form->Image2Canvas().Image(), graph) << c.path.toStdString();
        EXPECT_EQ(view::RatioColumn, 5);
        EXPECT_EQ(training::GraphX, 40);
        EXPECT_EQ(form->windowTitle(), caption);
        EXPECT_EQ(samples::SampleCount, 7);
        EXPECT_EQ(samples::TrainCount, 3);
        EXPECT_EQ(samples::UsedCount, 7);
        EXPECT_EQ(samples::CurrentSample, 3);
        EXPECT_TRUE(InputsHold(3));
        EXPECT_EQ(form->Label3->text(), "7");
        EXPECT_TRUE(SampleControlsEnabled(*form));
    }
    // Every sample is still the file's own, none partly overwritten.
    for (int n = 1; n <= 7; ++n) {
        samples::CurrentSample = static_cast<Word>(n);
        samples::LoadCurrentSample();
        EXPECT_TRUE(InputsHold(n)) << n;
        EXPECT_EQ(samples::Samples[n].Digit, digitcode::CodeOf(n % 10)) << n;
    }
}

// "Training samples only" is left when the file opened has no training sample, also
// when the training count shown (0) did not change and its handler did not run.
TEST_F(WindowTest, TrainingOnlyIsLeftWhenTheNewFileHasNoTrainingSample)
{
    const QString one = WriteSamples(1);
    Open(one);
    form->SpeedButton5->click();
    form->SpinEdit1DblClick(form->SpinEdit1);  // from "test only" a double-click turns on "training only" even so
    ASSERT_EQ(ui::BrowseMode, 2);
    Open(one);
    EXPECT_EQ(ui::BrowseMode, 3);
    EXPECT_TRUE(form->SpeedButton5->Down());
    EXPECT_FALSE(form->SpeedButton8->Down());
    // Training only on seven samples, an empty file refused (the mode stays, with its
    // samples), then the one-sample file.
    Open(WriteSamples(7));
    form->SpeedButton8->click();
    Open(WriteSamples(0));
    EXPECT_EQ(ui::BrowseMode, 2);
    EXPECT_TRUE(form->SpeedButton8->Down());
    Open(one);
    EXPECT_EQ(ui::BrowseMode, 3);
    EXPECT_TRUE(form->SpeedButton5->Down());
}

TEST_F(WindowTest, OpeningAgainRestartsTheNetworkAndTheStatistics)
{
    const QString path = WriteSamples(7);
    Open(path);
    training::GraphX = 40;
    training::RingFilled = true;
    const std::vector<Extended> first = Weights();
    Open(path);
    EXPECT_NE(Weights(), first);
    EXPECT_EQ(training::GraphX, 0);
    EXPECT_FALSE(training::RingFilled);
    EXPECT_EQ(samples::TrainCount, 3);
    EXPECT_EQ(samples::UsedCount, 7);
}

TEST_F(WindowTest, InTestModeTheCurrentSampleFollowsTheTrainingCountEditor)
{
    // Seven samples: the editor's number changes from 0 to 3, so the handler moves to
    // the first test sample; a second open shows the same numbers and moves nothing.
    const QString path = WriteSamples(7);
    form->SpeedButton5->SetDown(true);
    ui::BrowseMode = 3;
    Open(path);
    EXPECT_EQ(samples::CurrentSample, 4);
    EXPECT_TRUE(InputsHold(4));
    Open(path);
    EXPECT_EQ(samples::CurrentSample, 1);
    EXPECT_TRUE(InputsHold(1));
}

}  // namespace
