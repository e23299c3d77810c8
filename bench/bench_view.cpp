// Frames per second of a full network drawing (on a plain and on a scaled screen) and the time of one hit-ratio bar
// evaluation over 10000 samples. With --write-png DIR it instead writes the drawn
// network view (network.png) and the start-up picture (startup.png) into DIR.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <cstdlib>
#include <cstring>
#include <string>

#include "model/network.h"
#include "model/random.h"
#include "model/samples.h"
#include "view/canvas.h"
#include "view/networkview.h"
#include "view/ratiobars.h"
#include "view/splash.h"

namespace {

// Weights of a trained-looking network, large enough that every line has a level,
// and all inputs set, so that all 462 + 110 lines are drawn.
void TrainedLookingNetwork()
{
    rng::RandSeed(3);
    auto weight = [] {
        const Extended magnitude = 0.05L + static_cast<Extended>(rng::Random(400)) / 100.0L;
        return rng::Random(2) ? magnitude : -magnitude;
    };
    network::ForEachWeight([&weight](Extended& w, network::Layer layer, int, int) {
        w = layer == network::Layer::Input ? weight() / 4.0L : weight();
    });
    for (int k = 1; k <= network::InputCount; ++k) {
        network::Inputs[k] = 1.0L;
    }
    samples::Samples[1].Digit = 3;
    samples::CurrentSample = 1;
    samples::TrainCount = 1;
}

// The argument is the canvas's scale: 1 on a plain screen, 2 for 125 % to 200 %.
void BM_DrawNeuralNetwork(benchmark::State& state)
{
    TrainedLookingNetwork();
    view::Canvas image1(626, 396);
    image1.SetScale(static_cast<int>(state.range(0)));
    image1.Font.Bold = true;
    for (auto _ : state) {
        view::DrawNeuralNetwork(image1);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DrawNeuralNetwork)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// One percentage text as the output boxes write it: the part of a frame that is text.
void BM_TextOut(benchmark::State& state)
{
    view::Canvas image1(626, 396);
    image1.Font.Bold = true;
    for (auto _ : state) {
        image1.TextOut(520, 56, QStringLiteral("97.47 %"));
    }
}
BENCHMARK(BM_TextOut)->Unit(benchmark::kMicrosecond);

// 10000 random samples, half of them for training.
void TenThousandSamples()
{
    rng::RandSeed(4);
    for (int s = 1; s <= samples::MaxSamples; ++s) {
        samples::Samples[s].Digit = static_cast<std::uint8_t>(1 + rng::Random(10));
        for (int k = 1; k <= samples::CellCount; ++k) {
            samples::Samples[s].Pixels[k] = static_cast<std::uint8_t>(rng::Random(2));
        }
    }
    samples::SampleCount = samples::MaxSamples;
    samples::UsedCount = samples::MaxSamples;
    samples::TrainCount = samples::MaxSamples / 2;
}

void BM_DrawProgressBar(benchmark::State& state)
{
    TenThousandSamples();
    network::RandomizeWeights();
    view::Canvas image3(135, 65);
    view::Canvas image4(135, 65);
    view::Canvas image5(135, 65);
    for (auto _ : state) {
        view::DrawProgressBar(evaluation::EvaluateSamples(), image3, image4, image5);
    }
}
BENCHMARK(BM_DrawProgressBar)->Unit(benchmark::kMillisecond);

int WritePictures(const std::string& folder)
{
    TrainedLookingNetwork();
    for (int k = 1; k <= network::InputCount; ++k) {
        network::Inputs[k] = (k % 4 == 0 || k % 7 == 1) ? 1.0L : 0.0L;
    }
    view::Canvas image1(view::StartupPicture().copy(0, 0, 626, 396));
    image1.Font.Bold = true;
    view::RedrawNetworkView(image1);
    const bool written = image1.Image().save(QString::fromStdString(folder + "/network.png")) &&
                         view::StartupPicture().save(QString::fromStdString(folder + "/startup.png"));
    return written ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    if (argc == 3 && std::strcmp(argv[1], "--write-png") == 0) {
        return WritePictures(argv[2]);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
