// The trainer's pictures are the window's: the same run, taken in the window on its own
// images with its own toggles, gives the pixels of the trainer's PNG files, at the end of
// the run and in the frames between.
#include <QImage>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "model/random.h"
#include "ui/imagewidget.h"
#include "program_process.h"
#include "window_fixture.h"

namespace {

// The window's drawing, for a run of a fixed number of steps on this thread; a frame
// of the network is wanted in the steps that are a multiple of frameEvery.
class WindowSteps : public training::TrainingHost {
public:
    WindowSteps(ui::TForm1& form, std::uint64_t limit, std::uint64_t frameEvery)
        : form_(form), limit_(limit), frameEvery_(frameEvery)
    {
    }
    std::function<void(std::uint64_t step)> AfterStep;  // called as the next step begins

    void StepBegins() override
    {
        if (steps_ > 0 && AfterStep) {
            AfterStep(steps_);
        }
        if (++steps_ == limit_) {
            training::StopRequested = true;
        }
    }
    bool DrawNetworkDown() override { return form_.DrawNetworkDown(); }
    bool NetworkFrameWanted() override { return steps_ % frameEvery_ == 0; }
    bool DrawGraphDown() override { return form_.DrawGraphDown(); }
    bool DrawBarsDown() override { return form_.DrawBarsDown(); }
    void EraseEdges() override { form_.EraseEdges(); }
    void DrawNeuralNetwork() override { form_.DrawNeuralNetwork(); }
    void BeginNetworkFrame() override { form_.BeginNetworkFrame(); }
    void EndNetworkFrame() override { form_.EndNetworkFrame(); }
    void DrawGraphColumn(int x, int missCount) override { form_.DrawGraphColumn(x, missCount); }
    void DrawProgressBar(const evaluation::RatioLevels& levels) override { form_.DrawProgressBar(levels); }
    void RedrawNetworkView() override { form_.RedrawNetworkView(); }
    void RunEnded(training::EndReason) override {}

private:
    ui::TForm1& form_;
    std::uint64_t limit_;
    std::uint64_t frameEvery_;
    std::uint64_t steps_ = 0;
};

class TrainerPictures : public uitest::WindowTest {
protected:
    // The trainer's run with the given options, its pictures in the temporary folder.
    void RunTrainer(std::vector<std::string> options)
    {
        options.insert(options.begin(), {SZ_DATA_DIR "/optdigits-7x6.dcd", "--seed", "5", "--steps",
                                          std::to_string(steps), "--images", folder});
        const program_test::Result ended = program_test::RunTrainer(options);
        ASSERT_EQ(ended.Status, 0) << ended.Err;
    }
    // The same run in the window: the weights drawn by the same seed as the file opens.
    void RunWindow(std::uint64_t frameEvery, const std::function<void(std::uint64_t)>& afterStep = {})
    {
        rng::RandSeed(5);
        Open(QStringLiteral(SZ_DATA_DIR "/optdigits-7x6.dcd"));
        WindowSteps host(*form, steps, frameEvery);
        host.AfterStep = afterStep;
        training::StopRequested = false;
        training::RunOnThisThread(host);
    }
    // Each of the window's images against the trainer's picture of it: those of the
    // end, or the frame after a step.
    void ExpectWindowsPictures(std::optional<std::uint64_t> step = std::nullopt)
    {
        const std::string suffix = step ? QString::asprintf("-%08llu", static_cast<unsigned long long>(*step)).toStdString() : "";
        const std::pair<const char*, ui::ImageWidget*> images[] = {
            {"network", form->Image1},   {"graph", form->Image2},  {"bars-training", form->Image3},
            {"bars-test", form->Image4}, {"bars-all", form->Image5},
        };
        for (const auto& [name, widget] : images) {
            const std::string path = folder + "/" + name + suffix + ".png";
            const QImage picture(QString::fromStdString(path));
            ASSERT_FALSE(picture.isNull()) << path;
            EXPECT_TRUE(picture.convertToFormat(QImage::Format_RGB32) == widget->Canvas().Image()) << path;
        }
    }
    std::string folder = dir.filePath(QStringLiteral("képek")).toStdString();
    std::uint64_t steps = 1200;
};

TEST_F(TrainerPictures, WithoutDrawTheEndPicturesAreThoseOfANewWindow)
{
    RunTrainer({});
    RunWindow(1);
    ExpectWindowsPictures();
}

// The last step has a frame too, the end's pictures, though 1000 is no multiple of 400.
TEST_F(TrainerPictures, FramesShowTheWindowAfterTheirStepsWithTheNetworkDrawn)
{
    steps = 1000;
    RunTrainer({"--draw", "network,graph,bars", "--images-every", "400"});
    form->SpeedButton7->click();
    ASSERT_TRUE(form->DrawNetworkDown());
    int frames = 0;
    RunWindow(400, [&](std::uint64_t step) {
        if (step % 400 == 0) {
            ExpectWindowsPictures(step);
            ++frames;
        }
    });
    EXPECT_EQ(frames, 2);  // 400 and 800; 1000 is the end
    ExpectWindowsPictures();
    ExpectWindowsPictures(1000);
}

}  // namespace
