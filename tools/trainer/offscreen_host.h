// A training run's surroundings without a window: the three drawing toggles as given,
// a stop after a fixed number of steps, and, when drawing, the program's own view
// functions on its own set of the window's five images, the network view starting white.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

#include "model/training.h"
#include "tools/trainer/toggles.h"
#include "view/errorgraph.h"
#include "view/images.h"
#include "view/networkview.h"
#include "view/ratiobars.h"

namespace trainer {

class OffscreenHost : public training::TrainingHost, public view::Images {
public:
    // Without drawing the toggles are all up and the end sequence draws nothing (nor
    // evaluates the samples for the bars), so no application object is needed; with
    // it, a QGuiApplication must exist.
    OffscreenHost(Toggles toggles, bool drawing) : toggles_(drawing ? toggles : Toggles{}), drawing_(drawing)
    {
        if (drawing_) {
            view::SplashShown = false;
            view::NewBarsAndGraph(*this);
        }
    }

    std::uint64_t StepLimit = 0;   // a stop is requested during this step (0: never)
    std::uint64_t Steps = 0;       // steps begun
    std::function<void()> OnStep;  // called as each step begins, its sample drawn
    // A screen that shows a frame this often (a 60 Hz screen: 1/60 s); zero: every frame.
    std::chrono::nanoseconds FrameInterval{0};
    // Not zero: the network is drawn only in the steps after which the network's steps
    // done (training::StepsDone) are a multiple of this, the frames written as pictures,
    // whatever FrameInterval says. Only for speed: each frame erases what the last one
    // drawn drew, so the pictures are the same as with every step drawn.
    std::uint64_t FrameEvery = 0;
    // When the last step of the latest run ended, before its end sequence.
    std::chrono::steady_clock::time_point StepsEndedAt{};

    void StepBegins() override
    {
        ++Steps;
        if (OnStep) {
            OnStep();
        }
        if (Steps == StepLimit) {
            training::StopRequested = true;
        }
    }
    bool DrawNetworkDown() override { return toggles_.Network; }
    bool NetworkFrameWanted() override
    {
        if (FrameEvery > 0) {
            return (training::StepsDone + 1) % FrameEvery == 0;  // StepsDone counts this step once it is done
        }
        const auto now = std::chrono::steady_clock::now();
        if (now - lastFrame_ < FrameInterval) {
            return false;
        }
        lastFrame_ = now;
        return true;
    }
    bool DrawGraphDown() override { return toggles_.Graph; }
    bool DrawBarsDown() override { return toggles_.Bars; }
    void EraseEdges() override { view::EraseEdges(Image1); }
    void DrawNeuralNetwork() override { view::DrawNeuralNetwork(Image1); }
    void DrawGraphColumn(int x, int missCount) override { view::DrawErrorGraphColumn(Image2, x, missCount); }
    void DrawProgressBar(const evaluation::RatioLevels& levels) override
    {
        if (drawing_) {
            view::DrawProgressBar(levels, Image3, Image4, Image5);
        }
    }
    void RedrawNetworkView() override
    {
        if (drawing_) {
            view::RedrawNetworkView(Image1);
        }
    }
    bool BarsShown() override { return drawing_; }
    void StepsEnded() override { StepsEndedAt = std::chrono::steady_clock::now(); }
    void RunEnded(training::EndReason) override {}

private:
    Toggles toggles_;
    bool drawing_;
    std::chrono::steady_clock::time_point lastFrame_{};
};

}  // namespace trainer
